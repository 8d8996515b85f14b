#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "import/ImportNaming.h"

namespace snapwell {
namespace {

FileTime Utc(int year, int month, int day, int hour, int minute)
{
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    return FileTimeFromUnix(static_cast<std::int64_t>(timegm(&tm)), 0);
}

struct NameCase {
    std::string name;
    std::size_t position;
    std::string answer;
    std::string expected;
};

TEST(BuildImportName, FollowsTheNamingTable)
{
    const FileTime feb4 = Utc(1999, 2, 4, 19, 14);
    const std::vector<NameCase> cases{
        {"PIC003.JPG", 2, "Trip", "Trip_3.JPG"},
        {"PIC003.JPG", 2, "DateTime", "[02_04_99][19_14]_3.JPG"},
        {"clip.mpg", 0, "datetime", "[02_04_99][19_14]_1.mpg"},
        {"MOV00021.MPG", 11, "Trip", "Trip_12.MPG"},
        {"MVC-001F.411", 9, "Trip", "Trip_10.411"},
        {"pic.jpg", 0, "Trip", "Trip_1.jpg"},
        // Only the five exact extensions are renamed.
        {"PIC.Jpg", 0, "Trip", "PIC.Jpg"},
        {"photo.jpeg", 0, "Trip", "photo.jpeg"},
        {"clip.mpeg", 0, "DateTime", "clip.mpeg"},
        {"readme.txt", 3, "DateTime", "readme.txt"},
        {"JPG", 0, "Trip", "JPG"},
        {".jpg", 0, "Trip", "Trip_1.jpg"},
        // Other spellings of DateTime are prefixes; the answer is used as typed.
        {"PIC.JPG", 0, "DATETIME", "DATETIME_1.JPG"},
        {"PIC.JPG", 0, "Datetime", "Datetime_1.JPG"},
        {"PIC.JPG", 4, " my-trip ", " my-trip _5.JPG"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BuildImportName(c.name, c.position, c.answer, feb4), c.expected)
            << c.name << " / " << c.answer;
}

TEST(BuildImportName, UnreadableTimeGivesTheZeroStamp)
{
    EXPECT_EQ(BuildImportName("PIC.JPG", 6, "DateTime", 0), "[01_01_01][00_00]_7.JPG");
}

TEST(PlanImportCopies, NumbersByListPositionAndSkipsUnselected)
{
    const std::vector<ImportEntry> entries{
        {"A.JPG", false}, {"B.JPG", true}, {"C.MPG", false}, {"D.JPG", false}, {"E.411", true}, {"notes.txt", true}};
    const auto steps = PlanImportCopies(entries, "A:\\", "C:\\Pics", "Trip", {});
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[0].source, "A:\\B.JPG");
    EXPECT_EQ(steps[0].destination, "C:\\Pics\\Trip_2.JPG");
    EXPECT_EQ(steps[1].source, "A:\\E.411");
    EXPECT_EQ(steps[1].destination, "C:\\Pics\\Trip_5.411");
    EXPECT_EQ(steps[2].destination, "C:\\Pics\\notes.txt");
}

TEST(PlanImportCopies, ReadsTimesOnlyForDateTimeNamesAndKeepsEqualStampsApart)
{
    const FileTime same = Utc(2001, 7, 30, 8, 5);
    std::vector<std::string> asked;
    auto readTime = [&](const std::string& source) {
        asked.push_back(source);
        return same;
    };
    const std::vector<ImportEntry> entries{{"MVC-001F.JPG", true}, {"MVC-002F.JPG", true}, {"info.txt", true}};

    const auto prefixed = PlanImportCopies(entries, "A:\\", "C:\\Pics\\", "Trip", readTime);
    EXPECT_TRUE(asked.empty());
    ASSERT_EQ(prefixed.size(), 3u);

    const auto stamped = PlanImportCopies(entries, "A:\\", "C:\\Pics\\", "DateTime", readTime);
    EXPECT_EQ(asked, (std::vector<std::string>{"A:\\MVC-001F.JPG", "A:\\MVC-002F.JPG"}));
    ASSERT_EQ(stamped.size(), 3u);
    EXPECT_EQ(stamped[0].destination, "C:\\Pics\\[07_30_01][08_05]_1.JPG");
    EXPECT_EQ(stamped[1].destination, "C:\\Pics\\[07_30_01][08_05]_2.JPG");
    EXPECT_EQ(stamped[2].destination, "C:\\Pics\\info.txt");
}

TEST(PlanImportCopies, NothingSelectedPlansNothing)
{
    EXPECT_TRUE(PlanImportCopies({{"A.JPG", false}, {"B.JPG", false}}, "A:\\", "C:\\", "Trip", {}).empty());
}

}  // namespace
}  // namespace snapwell
