/*
 * Checks the main window's pure rules without any window. These cover which hover band a point in
 * twips falls in, twips and dots-per-inch arithmetic, the large-fonts threshold, the front-page
 * text, and how COpSysInfo reads a version record. The cases are table-driven, and each failure
 * prints the inputs that produced it.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "app/COpSysInfo.h"
#include "app/MainWindowLogic.h"

namespace snapwell {
namespace {

// Bands are open intervals. Floppy needs 3000 < x < 6500 and 1400 < y < 2250; at x 4000, Organize
// needs 2250 < y < 2950 and Internet needs 2950 < y < 3600. Every boundary value itself, such as y
// 2250 or 2950, gives None.
TEST(HoverLineAt, BandsAreExclusiveAtEveryEdge)
{
    const struct {
        double x, y;
        HoverLine line;
    } cases[] = {
        {3001, 1401, HoverLine::Floppy},   {6499, 2249, HoverLine::Floppy},
        {3000, 1800, HoverLine::None},     {6500, 1800, HoverLine::None},
        {4000, 1400, HoverLine::None},     {4000, 2250, HoverLine::None},
        {4000, 2251, HoverLine::Organize}, {4000, 2949, HoverLine::Organize},
        {4000, 2950, HoverLine::None},     {4000, 2951, HoverLine::Internet},
        {4000, 3599, HoverLine::Internet}, {4000, 3600, HoverLine::None},
        {100, 100, HoverLine::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HoverLineAt(c.x, c.y), c.line) << c.x << "," << c.y;
}

TEST(MainWindowRules, TwipsLargeFontsAndOwnerLine)
{
    // There are 1440 twips per inch. So 150 pixels at 96 dpi is 150 × 1440 / 96 = 2250, and 120
    // pixels at 120 dpi is exactly one inch, 1440.
    EXPECT_DOUBLE_EQ(PixelsToTwips(150, 96), 2250);
    EXPECT_DOUBLE_EQ(PixelsToTwips(120, 120), 1440);
    // Large fonts means strictly above 96 dpi; 72 counts as small.
    EXPECT_FALSE(IsLargeFonts(96));
    EXPECT_TRUE(IsLargeFonts(97));
    EXPECT_FALSE(IsLargeFonts(72));
    EXPECT_EQ(FrontPageInfoText("Ann", "1.964", "Feb. 03, 1999"), "User: Ann       Version 1.964    Feb. 03, 1999");
    // No name: the blank after "User:" and the seven before "Version" stay.
    EXPECT_EQ(FrontPageInfoText("", "1.964", "Feb. 03, 1999"), "User:        Version 1.964    Feb. 03, 1999");
}

TEST(MainWindowRules, RealScaleIsFontDpiTimesPixelRatio)
{
    // The result is font dpi times pixel ratio, rounded to a whole number: 96 × 1.25 = 120. The
    // halves show that ties go to the even neighbour, 96.5 to 96 and 97.5 to 98, and zero input
    // gives 96.
    const struct {
        double dpi, ratio;
        int effective;
    } cases[] = {
        {96, 1, 96},    {96, 2, 192},  {96, 1.25, 120}, {120, 1, 120},
        {96.5, 1, 96},  {97.5, 1, 98}, {0, 0, 96},      {72, 1, 72},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EffectiveDotsPerInch(c.dpi, c.ratio), c.effective) << c.dpi << " x " << c.ratio;
    // Qt's 96 logical dots on a screen scaled by 1.01 or more is large fonts.
    EXPECT_TRUE(IsLargeFonts(EffectiveDotsPerInch(96, 1.01)));
    EXPECT_FALSE(IsLargeFonts(EffectiveDotsPerInch(96, 1.0)));
}

// Copies csd without a terminating zero. The build is taken unsigned so the cases can set its high
// bytes, then stored as a signed 32-bit value.
OsVersionRecord Record(int major, int minor, std::uint32_t build, int platform, const char* csd)
{
    OsVersionRecord r;
    r.majorVersion = major;
    r.minorVersion = minor;
    r.buildNumber = static_cast<std::int32_t>(build);
    r.platformId = platform;
    std::memcpy(r.csdVersion, csd, std::strlen(csd));
    return r;
}

// Builds are read as signed 16 bits: (4 << 24) | 950 gives 950, and 40000 gives 40000 − 65536 =
// −25536. On platform 1, minor 0 is 95 and minor 10 is 98. Platform 0 sets none of the three flags
// yet still reports Windows NT. The service-pack text is trimmed, so " a " becomes "a".
TEST(COpSysInfo, WindowsRecords)
{
    const struct {
        const char* what;
        OsVersionRecord record;
        std::int32_t build;
        bool nt, w95, w98;
        const char* platform;
        const char* version;
        const char* csd;
    } cases[] = {
        {"95", Record(4, 0, (4u << 24) | (0u << 16) | 950u, 1, " a "), 950, false, true, false, "Windows 95",
         "Windows 95 v4.0, Build 950", "a"},
        {"98", Record(4, 10, (4u << 24) | (10u << 16) | 1998u, 1, ""), 1998, false, false, true, "Windows 98",
         "Windows 98 v4.10, Build 1998", ""},
        {"NT 4", Record(4, 0, 1381, 2, "Service Pack 6"), 1381, true, false, false, "Windows NT",
         "Windows NT v4.0, Build 1381", "Service Pack 6"},
        {"XP", Record(5, 1, 2600, 2, "Service Pack 3"), 2600, true, false, false, "Windows NT",
         "Windows NT v5.1, Build 2600", "Service Pack 3"},
        {"build above 32767", Record(6, 0, 40000, 2, ""), 40000 - 65536, true, false, false, "Windows NT",
         "Windows NT v6.0, Build -25536", ""},
        {"unknown family", Record(3, 11, 300, 0, ""), 300, false, false, false, "Windows NT",
         "Windows NT v3.11, Build 300", ""},
    };
    for (const auto& c : cases) {
        const COpSysInfo info(c.record);
        EXPECT_EQ(info.MajorVersion(), c.record.majorVersion) << c.what;
        EXPECT_EQ(info.MinorVersion(), c.record.minorVersion) << c.what;
        EXPECT_EQ(info.PlatformID(), c.record.platformId) << c.what;
        EXPECT_EQ(info.BuildNumber(), c.build) << c.what;
        EXPECT_EQ(info.IsWinNT(), c.nt) << c.what;
        EXPECT_EQ(info.IsWin95(), c.w95) << c.what;
        EXPECT_EQ(info.IsWin98(), c.w98) << c.what;
        EXPECT_EQ(info.Platform(), c.platform) << c.what;
        EXPECT_EQ(info.Version(), c.version) << c.what;
        EXPECT_EQ(info.CSDVersion(), c.csd) << c.what;
    }
}

// The text ends at the first zero byte or, when there is none, at the array's end, and surrounding
// blanks are dropped. Three spaces, SP1 and padding give SP1.
TEST(COpSysInfo, ServicePackTextStopsAtTheFirstZero)
{
    OsVersionRecord r = Record(5, 0, 2195, 2, "SP4");
    r.csdVersion[4] = 'x';  // after the terminating zero: ignored
    EXPECT_EQ(COpSysInfo(r).CSDVersion(), "SP4");
    std::memset(r.csdVersion, ' ', sizeof r.csdVersion);  // padded, no zero at all
    std::memcpy(r.csdVersion + 3, "SP1", 3);
    EXPECT_EQ(COpSysInfo(r).CSDVersion(), "SP1");
}

}  // namespace
}  // namespace snapwell
