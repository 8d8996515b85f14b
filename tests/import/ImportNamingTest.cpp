/*
 * Tests the import naming rules: BuildImportName turns a card file name, its list position, the
 * typed answer and a file time into a destination name, and PlanImportCopies applies it across a
 * list of entries to make source and destination copy steps. The tests fix which extensions are
 * renamed (recognised kinds in all-lower or all-upper case only), how a "DateTime" answer becomes
 * a bracketed stamp, how files sharing a camera name in one folder share one number and one time,
 * and that the time reader is asked only when stamps are needed. Times are built in UTC, so the
 * expected stamps hold in any local zone.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <set>
#include <string>
#include <vector>

#include "common/Paths.h"
#include "import/ImportNaming.h"

namespace snapwell {
namespace {

// Builds a FileTime from a UTC calendar date through timegm, so the stamps below do not depend on
// the machine's zone; seconds stay at zero.
FileTime Utc(int year, int month, int day, int hour, int minute)
{
    std::tm tm{};
    // std::tm counts years from 1900 and months from 0: 1999 and February become 99 and 1.
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    return FileTimeFromUnix(static_cast<std::int64_t>(timegm(&tm)), 0);
}

// One row of the naming table: card name, zero-based list position, typed answer and the name
// expected back.
struct NameCase {
    std::string name;
    std::size_t position;
    std::string answer;
    std::string expected;
};

// The number is the position plus one: position 2 gives _3 and 11 gives _12. "DateTime" on 4 Feb
// 1999 19:14 gives [02_04_99][19_14], with month first and a two-digit year.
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
        {"photo.jpeg", 0, "Trip", "Trip_1.jpeg"},
        // Extensions in mixed case, or of other kinds, keep their names.
        {"PIC.Jpg", 0, "Trip", "PIC.Jpg"},
        {"clip.mpeg", 0, "DateTime", "clip.mpeg"},
        {"readme.txt", 3, "DateTime", "readme.txt"},
        {"JPG", 0, "Trip", "JPG"},
        {".jpg", 0, "Trip", "Trip_1.jpg"},
        // Other spellings of DateTime are prefixes; the answer is used as typed.
        {"PIC.JPG", 0, "DATETIME", "DATETIME_1.JPG"},
        {"PIC.JPG", 0, "Datetime", "Datetime_1.JPG"},
        {"PIC.JPG", 4, " my-trip ", " my-trip _5.JPG"},
    };
    // The name and answer streamed after the check label any failing row.
    for (const auto& c : cases)
        EXPECT_EQ(BuildImportName(c.name, c.position, c.answer, feb4), c.expected)
            << c.name << " / " << c.answer;
}

// What a camera or phone card of today holds.
const char* const kCardExtensions[] = {".jpg", ".jpeg", ".heic", ".heif", ".avif", ".png", ".dng", ".cr2", ".cr3",
                                       ".nef", ".arw",  ".orf",  ".rw2",  ".raf",  ".mpg", ".mp4", ".mov", ".m4v"};

TEST(BuildImportName, EveryCardExtensionInEitherCaseIsListedAndKeptWhole)
{
    const FileTime feb4 = Utc(1999, 2, 4, 19, 14);
    // Each extension is tried lower- and upper-case; position 6 gives _7, and a name with folders
    // in front, as in a list over several folders, gets the bare new name without them.
    for (const char* e : kCardExtensions) {
        for (const std::string& ext : {ToLowerAscii(e), ToUpperAscii(e)}) {
            const std::string name = "IMG_0007" + ext;
            EXPECT_TRUE(MatchesPatterns(name, ImportDefaultPattern())) << name;
            EXPECT_EQ(BuildImportName(name, 6, "Trip", feb4), "Trip_7" + ext);
            EXPECT_EQ(BuildImportName(name, 6, "DateTime", feb4), "[02_04_99][19_14]_7" + ext);
            // An entry of a list over several folders is named the same way.
            EXPECT_EQ(BuildImportName("DCIM\\100CANON\\" + name, 6, "Trip", feb4), "Trip_7" + ext);
        }
    }
    // Mixed case, look-alikes and the cards' other files keep their names;
    // thumbnails keep the list's "*.*" only.
    const std::vector<std::string> kept{"IMG.Heic", "IMG.Cr3",  "clip.Mp4", "clip.mpeg", "IMG.tif",    "IMG.webp",
                                        "IMG.xmp",  "MVI.THM",  "IMG.jpg~", "IMG.heicx", "DCIM.X\\README", "heic"};
    for (const std::string& name : kept)
        EXPECT_EQ(BuildImportName(name, 0, "Trip", feb4), name);
    // A .411 thumbnail is outside the default pattern yet is still renamed, so renaming does not
    // follow that pattern.
    EXPECT_FALSE(MatchesPatterns("MVC-001F.411", ImportDefaultPattern()));
    EXPECT_EQ(BuildImportName("MVC-001F.411", 0, "Trip", feb4), "Trip_1.411");
}

// The choices come in this order, with the default pattern just before the closing "*.*".
TEST(ImportFileTypeChoices, KeepTheOldChoicesAndAddTodaysKindsBeforeEverything)
{
    EXPECT_EQ(ImportFileTypeChoices(),
              (std::vector<std::string>{"*.jpg", "*.jpg;*.mpg", "*.jpg;*.jpeg;*.heic;*.heif;*.avif;*.png",
                                        "*.dng;*.cr2;*.cr3;*.nef;*.arw;*.orf;*.rw2;*.raf", "*.mpg;*.mp4;*.mov;*.m4v",
                                        ImportDefaultPattern(), "*.*"}));
}

// A FileTime of 0 yields the stamp [01_01_01][00_00].
TEST(BuildImportName, UnreadableTimeGivesTheZeroStamp)
{
    EXPECT_EQ(BuildImportName("PIC.JPG", 6, "DateTime", 0), "[01_01_01][00_00]_7.JPG");
}

// Numbers come from an entry's place in the whole list, selected or not: B at index 1 gives Trip_2
// and E at index 4 gives Trip_5. Unselected entries make no step, and notes.txt keeps its name.
TEST(PlanImportCopies, NumbersByListPositionAndSkipsUnselected)
{
    const std::vector<ImportEntry> entries{
        {"A.JPG", false}, {"B.JPG", true}, {"C.MPG", false}, {"D.JPG", false}, {"E.411", true}, {"notes.txt", true}};
    // An empty time reader is passed, as a "Trip" answer needs no times.
    const auto steps = PlanImportCopies(entries, "A:\\", "C:\\Pics", "Trip", {});
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[0].source, "A:\\B.JPG");
    EXPECT_EQ(steps[0].destination, "C:\\Pics\\Trip_2.JPG");
    EXPECT_EQ(steps[1].source, "A:\\E.411");
    EXPECT_EQ(steps[1].destination, "C:\\Pics\\Trip_5.411");
    EXPECT_EQ(steps[2].destination, "C:\\Pics\\notes.txt");
}

// The reader records each path it is asked for: under "Trip" it is never called, and under
// "DateTime" only for renamed files, not info.txt. Both JPEGs get the same stamp yet stay apart by
// their numbers _1 and _2.
TEST(PlanImportCopies, ReadsTimesOnlyForDateTimeNamesAndKeepsEqualStampsApart)
{
    const FileTime same = Utc(2001, 7, 30, 8, 5);
    std::vector<std::string> asked;
    auto readTime = [&](const std::string& source) {
        asked.push_back(source);
        return same;
    };
    const std::vector<ImportEntry> entries{{"MVC-001F.JPG", true}, {"MVC-002F.JPG", true}, {"info.txt", true}};

    // Here the destination ends in a backslash, and the expected names show no second one is
    // added.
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

struct PairCase {
    const char* what;
    std::vector<ImportEntry> entries;    // in list order
    std::vector<std::string> expected;  // destination names of the selected entries
};

TEST(PlanImportCopies, FilesOfOneCameraNameInOneFolderShareTheFirstOnesNumber)
{
    const std::vector<PairCase> cases{
        {"RAW and JPEG",
         {{"IMG_0001.CR3", true}, {"IMG_0001.JPG", true}, {"IMG_0002.JPG", true}},
         {"Trip_1.CR3", "Trip_1.JPG", "Trip_3.JPG"}},
        {"HEIC and its live clip, a lone clip",
         {{"IMG_0005.HEIC", true}, {"IMG_0005.MOV", true}, {"IMG_0006.MP4", true}},
         {"Trip_1.HEIC", "Trip_1.MOV", "Trip_3.MP4"}},
        {"three files of one name",
         {{"DSC_0001.JPG", true}, {"DSC_0001.MOV", true}, {"DSC_0001.NEF", true}},
         {"Trip_1.JPG", "Trip_1.MOV", "Trip_1.NEF"}},
        {"camera names compared without case",
         {{"img_0001.cr3", true}, {"IMG_0001.JPG", true}},
         {"Trip_1.cr3", "Trip_1.JPG"}},
        {"numbered by each pair's first position",
         {{"A.JPG", true},
          {"IMG_0001.CR3", true},
          {"IMG_0001.JPG", true},
          {"IMG_0002.CR3", true},
          {"IMG_0002.JPG", true}},
         {"Trip_1.JPG", "Trip_2.CR3", "Trip_2.JPG", "Trip_4.CR3", "Trip_4.JPG"}},
        {"only the JPEG of a pair selected",
         {{"IMG_0001.CR3", false}, {"IMG_0001.JPG", true}},
         {"Trip_1.JPG"}},
        {"only the RAW of a pair selected",
         {{"IMG_0001.CR3", true}, {"IMG_0001.JPG", false}},
         {"Trip_1.CR3"}},
        {"one name in two folders is no pair",
         {{"100CANON\\IMG_0001.JPG", true}, {"101CANON\\IMG_0001.CR3", true}},
         {"Trip_1.JPG", "Trip_2.CR3"}},
        {"a pair in a list over several folders",
         {{"100CANON\\IMG_0001.CR3", true}, {"100CANON\\IMG_0001.JPG", true}, {"101CANON\\IMG_0001.JPG", true}},
         {"Trip_1.CR3", "Trip_1.JPG", "Trip_3.JPG"}},
        {"a file of another kind keeps its own name",
         {{"IMG_0001.CR3", true}, {"IMG_0001.JPG", true}, {"IMG_0001.XMP", true}},
         {"Trip_1.CR3", "Trip_1.JPG", "IMG_0001.XMP"}},
        {"a thumbnail keeps its own number",
         {{"MVC-001F.411", true}, {"MVC-001F.JPG", true}},
         {"Trip_1.411", "Trip_2.JPG"}},
        // Trip_1.JPG and Trip_1.jpg would be one file on a disk that ignores case.
        {"one extension in two cases",
         {{"IMG_0001.CR3", true}, {"IMG_0001.JPG", true}, {"IMG_0001.jpg", true}},
         {"Trip_1.CR3", "Trip_1.JPG", "Trip_3.jpg"}},
        {"names that only begin alike",
         {{"IMG_0001.JPG", true}, {"IMG_0001_1.JPG", true}, {"IMG_00011.CR3", true}},
         {"Trip_1.JPG", "Trip_2.JPG", "Trip_3.CR3"}},
    };
    for (const auto& c : cases) {
        // Sources here lie under A:\DCIM; only the destination names are compared, with the
        // "C:\Pics\" prefix cut off.
        const auto steps = PlanImportCopies(c.entries, "A:\\DCIM", "C:\\Pics", "Trip", {});
        std::vector<std::string> names;
        // No two destinations may differ only in case, since they would collide on a disk that
        // ignores case.
        std::set<std::string> distinct;  // without regard to case
        for (const auto& s : steps) {
            names.push_back(s.destination.substr(std::string("C:\\Pics\\").size()));
            distinct.insert(ToLowerAscii(names.back()));
        }
        EXPECT_EQ(names, c.expected) << c.what;
        EXPECT_EQ(distinct.size(), names.size()) << c.what;
    }
}

// A group's stamp comes from its first file's time, read once: IMG_0001.JPG is never asked, so the
// CR3's 12:59 names the JPG too, while the lone IMG_0002.JPG reads 13:00.
TEST(PlanImportCopies, DateTimeNamesOfAPairTakeTheFirstFilesTime)
{
    // The camera wrote the RAW at 12:59:59 and the JPEG a moment later.
    const std::pair<std::string, FileTime> times[] = {
        {"A:\\IMG_0001.CR3", Utc(2026, 3, 8, 12, 59)},
        {"A:\\IMG_0001.JPG", Utc(2026, 3, 8, 13, 0)},
        {"A:\\IMG_0002.JPG", Utc(2026, 3, 8, 13, 0)},
    };
    std::vector<std::string> asked;
    auto readTime = [&](const std::string& source) {
        asked.push_back(source);
        for (const auto& [path, t] : times)
            if (path == source)
                return t;
        // Any path not in the table reads as time 0.
        return FileTime{0};
    };
    std::vector<ImportEntry> entries{{"IMG_0001.CR3", true}, {"IMG_0001.JPG", true}, {"IMG_0002.JPG", true}};
    auto steps = PlanImportCopies(entries, "A:\\", "C:\\Pics", "DateTime", readTime);
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[0].destination, "C:\\Pics\\[03_08_26][12_59]_1.CR3");
    EXPECT_EQ(steps[1].destination, "C:\\Pics\\[03_08_26][12_59]_1.JPG");
    EXPECT_EQ(steps[2].destination, "C:\\Pics\\[03_08_26][13_00]_3.JPG");
    EXPECT_EQ(asked, (std::vector<std::string>{"A:\\IMG_0001.CR3", "A:\\IMG_0002.JPG"}));

    // The JPEG alone still takes the name its RAW gets when imported later.
    entries[0].selected = false;
    // With the RAW unselected the JPEG still gets 12:59 and _1, the name it shares with its RAW.
    steps = PlanImportCopies(entries, "A:\\", "C:\\Pics", "DateTime", readTime);
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0].destination, "C:\\Pics\\[03_08_26][12_59]_1.JPG");
}

// A list with nothing selected plans no steps.
TEST(PlanImportCopies, NothingSelectedPlansNothing)
{
    EXPECT_TRUE(PlanImportCopies({{"A.JPG", false}, {"B.JPG", false}}, "A:\\", "C:\\", "Trip", {}).empty());
}

}  // namespace
}  // namespace snapwell
