/*
 * Checks the pure naming rules used when pictures are renamed and sorted, with no files touched.
 * It covers the rename from a typed answer, which names count as clips or printable pictures,
 * stepping back one folder, splitting a name for rename-all, building a rename-all name from its
 * options, the counter's upper bound, and the sample text shown for the options. Most tests walk a
 * table of cases and stream the input into each failure message, so a failing row names itself.
 */
#include <gtest/gtest.h>

#include <set>

#include "common/DateTime.h"
#include "common/Error.h"
#include "organize/RenameRules.h"

using namespace snapwell;

// The answer is followed by the old name's last four characters, and no dot is added: "a.jpeg"
// ends in "jpeg", so the answer "b" gives "bjpeg". A multi-byte character such as "€" counts as
// one of the four.
TEST(RenamedFileName, AnswerTakesTheLastFourCharactersOfTheOldName)
{
    const struct {
        const char* old;
        const char* answer;
        const char* expected;
    } cases[] = {
        {"PIC1.JPG", "holiday", "holiday.JPG"},
        {"a.jpeg", "b", "bjpeg"},
        {"mvc-001.mpg", "party", "party.mpg"},
        {"abc", "x", "xabc"},  // shorter than four: the whole old name follows
        // Characters, not bytes: "€" is three bytes, "é" two.
        {"ab\u20accd", "x", "xb\u20accd"},
        {"Bild.jp\u00e9", "Foto", "Foto.jp\u00e9"},
        {"\u00e9\u00e9", "x", "x\u00e9\u00e9"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RenamedFileName(c.old, c.answer), c.expected) << c.old;
}

// An extension counts only when it is written all in capitals or all in lower case, so "pic.Jpg"
// and "x.Cr3" are rejected. The cases also pin some odd outcomes: a bare "jpeg" is printable but a
// bare "heic" is not, and ".png" and ".tif" are neither clip nor printable.
TEST(OrganizerNameTests, ClipAndPrintableForms)
{
    const struct {
        const char* name;
        bool clip;
        bool printable;
    } cases[] = {
        {"MVC-001.MPG", true, false}, {"mvc-001.mpg", true, false}, {"mvc-001.Mpg", false, false},
        {"PIC.JPG", false, true},     {"pic.jpg", false, true},     {"pic.Jpg", false, false},
        {"photo.JPEG", false, true},  {"photo.jpeg", false, true},  {"photo.Jpeg", false, false},
        {"scan.bmp", false, true},    {"anim.GIF", false, true},    {"anim.Gif", false, false},
        {"movie.png", false, false},  {"", false, false},           {"jpeg", false, true},
        {"\u00e9.jpg", false, true},      {"clip\u00e9.mpg", true, false},
        // Phones and cameras of today: capitals or none, as the others.
        {"IMG_0001.HEIC", false, true}, {"img.heic", false, true},   {"img.Heic", false, false},
        {"a.heif", false, true},        {"a.AVIF", false, true},     {"heic", false, false},
        {"IMG_0001.CR3", false, true},  {"dsc.nef", false, true},    {"x.DNG", false, true},
        {"x.arw", false, true},         {"x.ORF", false, true},      {"x.rw2", false, true},
        {"x.RAF", false, true},         {"x.cr2", false, true},      {"x.Cr3", false, false},
        {"x.tif", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsClipName(c.name), c.clip) << c.name;
        EXPECT_EQ(IsPrintablePictureName(c.name), c.printable) << c.name;
    }
}

TEST(ParentAfterFolderRemoved, StepsBackOneFolder)
{
    // The result keeps its trailing backslash, so it can be passed straight back in for a further
    // step.
    EXPECT_EQ(ParentAfterFolderRemoved("C:\\pics\\sub\\"), "C:\\pics\\");
    EXPECT_EQ(ParentAfterFolderRemoved("C:\\pics\\"), "C:\\");
    EXPECT_EQ(ParentAfterFolderRemoved("D:\\a\\b\\c d\\"), "D:\\a\\b\\");
    // A root has no parent: the text comes back unchanged instead of a search without end.
    EXPECT_EQ(ParentAfterFolderRemoved("C:\\"), "C:\\");
}

// The cases fix where the split falls. A dot within the last four characters splits the name
// ("photo.c", "Bild.jpé", and the last dot of "ab.cd.e"). A five-character ".jpeg" stays in the
// base, and so does "a.jp", whose dot is its second character.
TEST(SplitForRenameAll, ExtensionByDotPosition)
{
    const struct {
        const char* name;
        const char* base;
        const char* ext;
    } cases[] = {
        {"PIC00003.JPG", "PIC00003", ".JPG"}, {"a.jpeg", "a.jpeg", ""}, {"photo.ab", "photo", ".ab"},
        {"photo.c", "photo", ".c"},           {"a.jp", "a.jp", ""},     {"abcd", "abcd", ""},
        {"x.y.tif", "x.y", ".tif"},           {"noextension", "noextension", ""},
        {".hidden", ".hidden", ""},           {"ab.cd.e", "ab.cd", ".e"},
        // Positions count characters: "é" is one, though two bytes.
        {"Foto.\u00e9\u00e9", "Foto", ".\u00e9\u00e9"},   {"Bild.jp\u00e9", "Bild", ".jp\u00e9"},
        {"\u00e9.jp", "\u00e9.jp", ""},                 {"ab\u20accd", "ab\u20accd", ""},
    };
    for (const auto& c : cases) {
        const SplitName s = SplitForRenameAll(c.name);
        EXPECT_EQ(s.base, c.base) << c.name;
        EXPECT_EQ(s.extension, c.ext) << c.name;
    }
}

TEST(RenameAllNewName, OptionsInOrder)
{
    // 7 January 1999, as the file's last-write time gives it.
    const FileTime jan7 = FileTimeFromUnix(915667200 + 3600, 0);
    // The stamp reads month, day and two-digit year, joined by underscores; every expected name
    // below embeds it.
    const std::string stamp = FileDateStamp(jan7);
    ASSERT_EQ(stamp, "01_07_99");

    RenameAllOptions all;
    // With every option on, the parts come in this order: prefix, date, "pic" with a five-digit
    // counter, then the whole old name. The old name already ends in ".JPG", so no second
    // extension is added.
    all.prefix = all.fileDate = all.zeros = all.appendOldName = true;
    all.prefixText = "x";
    const RenameAllOptions none;
    RenameAllOptions zeros;
    zeros.zeros = true;
    RenameAllOptions prefixOnly;
    prefixOnly.prefix = true;
    prefixOnly.prefixText = "Trip";
    RenameAllOptions oldName;
    oldName.appendOldName = true;
    RenameAllOptions unticked;  // a prefix text without its box counts for nothing
    unticked.prefixText = "ignored";

    const struct {
        const char* name;
        int n;
        const RenameAllOptions* options;
        const char* expected;
    } cases[] = {
        {"PIC00003.JPG", 12, &all, "x_01_07_99_pic00012_PIC00003.JPG"},
        {"PIC00003.JPG", 1, &none, "pic1.JPG"},
        {"PIC00004.JPG", 2, &none, "pic2.JPG"},
        {"a.jpeg", 1, &none, "pic1"},
        {"a.jpeg", 3, &oldName, "pic3_a.jpeg"},
        {"abcd", 7, &none, "pic7"},
        {"doc.tif", 9, &zeros, "pic00009.tif"},
        {"doc.tif", 10, &none, "pic10.tif"},
        {"doc.tif", 32767, &zeros, "pic32767.tif"},
        {"img.psd", 1, &prefixOnly, "Trip_pic1.psd"},
        {"img.psd", 1, &unticked, "pic1.psd"},
    };
    // The counter is 16-bit, so 32767 is the largest value a case can pass; it already has five
    // digits and gets no padding.
    for (const auto& c : cases)
        EXPECT_EQ(RenameAllNewName(c.name, static_cast<std::int16_t>(c.n), *c.options, stamp), c.expected)
            << c.name << " n=" << c.n;
}

// At the 16-bit maximum the next counter throws, and does not wrap to a negative number. The test
// expects error number 6.
TEST(NextRenameCounter, OverflowsPast32767)
{
    EXPECT_EQ(NextRenameCounter(1), 2);
    EXPECT_EQ(NextRenameCounter(32766), 32767);
    try {
        NextRenameCounter(32767);
        FAIL() << "no overflow";
    } catch (const ErrorException& e) {
        EXPECT_EQ(e.number(), 6);
    }
}

TEST(RenameAllSample, PartsJoinedAsShown)
{
    // The default sample shows only "pic5". Unlike a real name, the sample pads the counter to
    // four digits ("pic0005"), and its date part always reads "01_07_99".
    RenameAllSample s;
    EXPECT_EQ(s.Text(), "pic5");
    s.prefixPart = RenameAllSample::PrefixPart(true, "x");
    s.datePart = RenameAllSample::DatePart(true);
    s.counterPart = RenameAllSample::CounterPart(true);
    s.oldNamePart = RenameAllSample::OldNamePart(true);
    EXPECT_EQ(s.Text(), "x_01_07_99_pic0005_OldName");
    s.prefixPart = RenameAllSample::PrefixPart(false, "x");
    s.counterPart = RenameAllSample::CounterPart(false);
    s.oldNamePart = RenameAllSample::OldNamePart(false);
    EXPECT_EQ(s.Text(), "01_07_99_pic5");
}
