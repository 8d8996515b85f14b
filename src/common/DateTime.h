#pragma once

#include <cstdint>
#include <optional>
#include <string>

// File times and the fixed date-time texts used in names, pages and prints.
namespace snapwell {

// 100-nanosecond intervals since 1 January 1601 UTC: one wide integer
// type for every file time the naming rules compare and print. 0 is the "zero time" 1601-01-01 00:00:00.
using FileTime = std::int64_t;

inline constexpr FileTime kFileTimeUnixEpoch = 116444736000000000LL;  // 1970-01-01

struct SystemTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millisecond = 0;
    int dayOfWeek = 0;  // 0 = Sunday
};

// Seconds + nanoseconds since 1970 (a host modification time) -> FileTime.
FileTime FileTimeFromUnix(std::int64_t seconds, std::int64_t nanoseconds);

// FileTime -> calendar fields in UTC; empty when the value cannot be
// converted (negative, or beyond year 30827).
std::optional<SystemTime> FileTimeToSystemTime(FileTime t);

std::string FileDateStamp(FileTime t);     // "MM_DD_YY" or ""
std::string FileTimeStamp(FileTime t);     // "hh_mm" or ""
std::string FileDateTimeText(FileTime t);  // "MM/DD/YY hh:mm" or ""

// "Thursday, Feb 4 1999 at 7:14 PM". Day and month names are given by the
// caller (the user's locale); English names are used when they are empty.
struct LocalNow {
    int year, month, day, hour, minute, dayOfWeek;  // month 1..12, dayOfWeek 0 = Sunday
};
std::string FormatNowText(const LocalNow& now, const std::string& dayName = {},
                          const std::string& monthAbbrev = {});

}  // namespace snapwell
