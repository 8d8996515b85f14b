/*
 * Checks how file times become underscore date and time stamps and slash text, how Unix time
 * becomes file-time ticks, and how a moment is spelled out in words.
 */
#include <gtest/gtest.h>

#include "common/DateTime.h"

using namespace snapwell;

namespace {
FileTime Utc(int y, int mo, int d, int h, int mi, int s)
{
    // days from civil (Howard Hinnant), relative to 1970
    y -= mo <= 2;
    // With January and February already counted toward the previous year, leap days fall last;
    // Utc(2000, 1, 1) gives y 1999, era 4, yoe 399, doy 306 and doe 146037, so 10957 days.
    const int era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (mo + (mo > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const long long days = era * 146097LL + doe - 719468;
    return FileTimeFromUnix(days * 86400 + h * 3600 + mi * 60 + s, 0);
}
}  // namespace

TEST(Stamps, Table)
{
    struct Case {
        FileTime t;
        const char* date;
        const char* time;
        const char* text;
    } cases[] = {
        {Utc(1999, 2, 4, 19, 14, 59), "02_04_99", "19_14", "02/04/99 19:14"},
        {Utc(2026, 12, 31, 23, 30, 0), "12_31_26", "23_30", "12/31/26 23:30"},  // UTC, never local
        {Utc(2000, 1, 1, 0, 0, 0), "01_01_00", "00_00", "01/01/00 00:00"},
        {0, "01_01_01", "00_00", "01/01/01 00:00"},  // the zero time, 1601
        {-1, "", "", ""},                            // cannot be converted
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FileDateStamp(c.t), c.date);
        EXPECT_EQ(FileTimeStamp(c.t), c.time);
        EXPECT_EQ(FileDateTimeText(c.t), c.text);
    }
}

TEST(Stamps, KeepsNanosecondsAsTicks)
{
    // The 123456789 nanoseconds become 1234567 ticks: each tick is 100 ns and the remaining 89
    // nanoseconds are dropped.
    EXPECT_EQ(FileTimeFromUnix(0, 123456789), kFileTimeUnixEpoch + 1234567);
}

TEST(NowText, FormatsLikeTheExample)
{
    // Hours run on a 12-hour clock, so hour 0 shows as 12 AM and hour 12 as 12 PM; seconds are not
    // shown.
    EXPECT_EQ(FormatNowText({1999, 2, 4, 19, 14, 4}), "Thursday, Feb 4 1999 at 7:14 PM");
    EXPECT_EQ(FormatNowText({2000, 1, 1, 0, 5, 6}), "Saturday, Jan 1 2000 at 12:05 AM");
    EXPECT_EQ(FormatNowText({2000, 1, 1, 12, 0, 6}), "Saturday, Jan 1 2000 at 12:00 PM");
}
