/*
 * Converts between 100-nanosecond file times and calendar fields, and builds the fixed date and
 * time texts from them. FileTimeFromUnix brings host modification times onto the file-time scale.
 * FileTimeToSystemTime is the one conversion the three stamp functions share, so any value it
 * refuses becomes an empty text in each of them. FormatNowText stands apart: it formats a local
 * time the caller has already split into fields.
 */
#include "common/DateTime.h"

#include <array>
#include <chrono>
#include <cstdio>

namespace snapwell {

namespace {

constexpr std::int64_t kTicksPerSecond = 10'000'000;
// File times at or above 0x8000000000000000 are refused; the calendar goes
// up to year 30827, like the stamps stored in older settings and names.
constexpr FileTime kMaxConvertible = 0x7FFFFFFFFFFFFFFFLL;

std::string Two(int v)
{
    char buf[8];
    // Only the last two digits are kept, zero-padded: 1999 gives "99" and 7 gives "07".
    std::snprintf(buf, sizeof buf, "%02d", v % 100);
    return buf;
}

}  // namespace

FileTime FileTimeFromUnix(std::int64_t seconds, std::int64_t nanoseconds)
{
    // Nanoseconds below 100 are dropped by the integer division: 0 seconds and 150 ns gives
    // kFileTimeUnixEpoch + 1.
    return kFileTimeUnixEpoch + seconds * kTicksPerSecond + nanoseconds / 100;
}

std::optional<SystemTime> FileTimeToSystemTime(FileTime t)
{
    if (t < 0 || t > kMaxConvertible)
        return std::nullopt;
    using namespace std::chrono;
    // Worked example: t = kFileTimeUnixEpoch gives 11644473600 seconds, which is exactly 134774
    // days with secOfDay 0. That lands on 1970-01-01 00:00, a Thursday, so dayOfWeek is 4.
    const std::int64_t totalSeconds = t / kTicksPerSecond;
    const std::int64_t days = totalSeconds / 86400;
    const std::int64_t secOfDay = totalSeconds % 86400;
    // days since 1601-01-01 -> civil date
    const sys_days epoch1601 = sys_days{year{1601} / January / 1};
    const sys_days d = epoch1601 + std::chrono::days{days};
    const year_month_day ymd{d};
    if (!ymd.ok())
        return std::nullopt;
    SystemTime st;
    st.year = static_cast<int>(ymd.year());
    st.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
    st.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
    st.hour = static_cast<int>(secOfDay / 3600);
    st.minute = static_cast<int>((secOfDay / 60) % 60);
    st.second = static_cast<int>(secOfDay % 60);
    // These are the ticks left below a whole second, at 10000 ticks per millisecond: a remainder
    // of 2345678 ticks gives 234 ms.
    st.millisecond = static_cast<int>((t % kTicksPerSecond) / 10000);
    st.dayOfWeek = static_cast<int>(weekday{d}.c_encoding());
    // The year cap is tested on the converted date, on top of the range test on t at the top.
    if (st.year > 30827)
        return std::nullopt;
    return st;
}

std::string FileDateStamp(FileTime t)
{
    const auto st = FileTimeToSystemTime(t);
    if (!st)
        return {};
    // Fields go in month, day, year order: 1999-02-04 gives "02_04_99".
    return Two(st->month) + "_" + Two(st->day) + "_" + Two(st->year);
}

std::string FileTimeStamp(FileTime t)
{
    const auto st = FileTimeToSystemTime(t);
    if (!st)
        return {};
    return Two(st->hour) + "_" + Two(st->minute);
}

std::string FileDateTimeText(FileTime t)
{
    const auto st = FileTimeToSystemTime(t);
    if (!st)
        return {};
    return Two(st->month) + "/" + Two(st->day) + "/" + Two(st->year) + " " + Two(st->hour) + ":" + Two(st->minute);
}

std::string FormatNowText(const LocalNow& now, const std::string& dayName, const std::string& monthAbbrev)
{
    static const std::array<const char*, 7> days = {"Sunday", "Monday", "Tuesday", "Wednesday",
                                                     "Thursday", "Friday", "Saturday"};
    static const std::array<const char*, 12> months = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::string dn = dayName.empty() ? days.at(static_cast<std::size_t>(now.dayOfWeek % 7)) : dayName;
    // Month 1 maps to index 0 ("Jan") and month 12 maps to index 11 ("Dec").
    const std::string mn = monthAbbrev.empty() ? months.at(static_cast<std::size_t>((now.month + 11) % 12)) : monthAbbrev;
    // Hour 0 shows as 12 AM, hour 12 as 12 PM, and hour 19 as 7 PM.
    int h12 = now.hour % 12;
    if (h12 == 0)
        h12 = 12;
    char buf[160];
    std::snprintf(buf, sizeof buf, "%s, %s %d %04d at %d:%02d %s", dn.c_str(), mn.c_str(), now.day, now.year, h12,
                  now.minute, now.hour < 12 ? "AM" : "PM");
    return buf;
}

}  // namespace snapwell
