/*
 * Checks the Windows-style path and name helpers: backslash handling, splitting and stepping
 * through folder paths, wildcard matching, folder-text normalising, counting and cutting UTF-8
 * text by whole characters, and refusing typed names that would leave a folder.
 */
#include <gtest/gtest.h>

#include "common/Error.h"
#include "common/Paths.h"

using namespace snapwell;

TEST(AddBackslash, Cases)
{
    // A backslash is added only when the text does not already end in one; a forward slash does
    // not count, and empty text becomes a lone backslash.
    const std::pair<std::string, std::string> cases[] = {
        {"A:\\", "A:\\"}, {"C:\\Pics", "C:\\Pics\\"}, {"", "\\"}, {"C:/x", "C:/x\\"}, {"C:\\\\", "C:\\\\"}};
    for (const auto& [in, out] : cases)
        EXPECT_EQ(AddBackslash(in), out) << in;
}

TEST(SplitFirstPart, TakesUpToSeparatorAndLeavesRest)
{
    // The returned piece keeps the separator, and p is left holding what follows it; with no
    // separator the call throws instead.
    std::string p = "C:\\Pics\\Trip\\";
    EXPECT_EQ(SplitFirstPart(p, '\\'), "C:\\");
    EXPECT_EQ(p, "Pics\\Trip\\");
    std::string none = "abc";
    EXPECT_THROW(SplitFirstPart(none, '\\'), ErrorException);
}

TEST(MakeFolderPathSteps, CreatesEachLevelInOrder)
{
    // Each step is a whole path ending in a backslash, the drive root itself is left out, and a
    // trailing backslash on the input changes nothing.
    EXPECT_EQ(MakeFolderPathSteps("D:\\Pics\\Trip"), (std::vector<std::string>{"D:\\Pics\\", "D:\\Pics\\Trip\\"}));
    EXPECT_TRUE(MakeFolderPathSteps("C:\\").empty());
    EXPECT_EQ(MakeFolderPathSteps("C:\\a\\b\\c\\"),
              (std::vector<std::string>{"C:\\a\\", "C:\\a\\b\\", "C:\\a\\b\\c\\"}));
    // A network-style path starts with pieces that are no folders.
    EXPECT_EQ(MakeFolderPathSteps("\\\\srv\\share").front(), "\\");
}

// Patterns split on semicolons with surrounding spaces trimmed and match the whole name without
// case; *.* accepts a name with no dot, and an empty pattern matches nothing.
TEST(MatchesPatterns, SeveralPartsWithoutCase)
{
    struct Case {
        const char* name;
        const char* pattern;
        bool match;
    } cases[] = {
        {"PIC001.JPG", "*.jpg;*.mpg", true}, {"mvc-001.mpg", "*.jpg;*.mpg", true}, {"a.411", "*.jpg;*.mpg", false},
        {"a.jpeg", "*.jpg", false},          {"noext", "*.*", true},               {"x.JpG", "*.JPG", true},
        {"abc.jpg", "a?c.jpg", true},        {"ab.jpg", "a?c.jpg", false},         {"a.jpg", "", false},
        {"a.jpg.bak", "*.jpg", false},       {"photo.gif", " *.bmp ; *.gif", true},
        // "?" stands for one character, also one of several bytes.
        {"a\u00e9c.jpg", "a?c.jpg", true},  {"a\u20acc.jpg", "a?c.jpg", true},
        {"a\u20acc.jpg", "a??c.jpg", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MatchesPatterns(c.name, c.pattern), c.match) << c.name << " ~ " << c.pattern;
}

TEST(ParentFolder, Cases)
{
    // A trailing backslash is ignored before stepping up, and a drive root is its own parent.
    EXPECT_EQ(ParentFolder("C:\\pics\\sub"), "C:\\pics\\");
    EXPECT_EQ(ParentFolder("C:\\pics\\sub\\"), "C:\\pics\\");
    EXPECT_EQ(ParentFolder("C:\\"), "C:\\");
}

TEST(NormaliseFolderText, TheFormTheListsGive)
{
    // The drive letter is upper-cased, forward slashes become backslashes, doubled ones collapse
    // and a trailing one is dropped, except that a bare drive gains one; outer spaces go.
    const std::pair<std::string, std::string> cases[] = {
        {"c:", "C:\\"}, {"C:\\", "C:\\"}, {"c:\\Pics\\", "C:\\Pics"}, {"C:/Pics//", "C:\\Pics"}, {" A: ", "A:\\"}};
    for (const auto& [in, out] : cases)
        EXPECT_EQ(NormaliseFolderText(in), out) << in;
}

TEST(FirstChars, CountsCharactersNotBytes)
{
    EXPECT_EQ(FirstChars("C:\\Pics\\", 3), "C:\\");
    EXPECT_EQ(FirstChars("\xC3\xA9t\xC3\xA9.jpg", 2), "\xC3\xA9t");  // "ét" stays whole
    EXPECT_EQ(FirstChars("ab", 5), "ab");
    EXPECT_EQ(FirstChars("", 3), "");
}

TEST(Characters, CountAndCutWholeCharacters)
{
    // ab€cd: five characters in seven bytes; "\xE9" alone is Latin-1, not UTF-8.
    const struct {
        std::string text;
        std::size_t count;
        std::string last2;
        std::string first3;
    } cases[] = {
        {"ab\u20accd", 5, "cd", "ab\u20ac"},
        {"Bild.jp\u00e9", 8, "p\u00e9", "Bil"},
        {"Foto.\u00e9\u00e9", 7, "\u00e9\u00e9", "Fot"},
        {"x\xE9y", 3, "\xE9y", "x\xE9y"},          // a stray byte is one character
        {"\xE2\x82", 2, "\xE2\x82", "\xE2\x82"},  // a cut-off sequence: two characters
        {"\U0001F4F7.jpg", 5, "pg", "\U0001F4F7.j"},
        {"", 0, "", ""},
    };
    // Counting, cutting and splitting all agree: the pieces rejoin to the input and their number
    // equals CharCount, so a four-byte emoji is one character.
    for (const auto& c : cases) {
        EXPECT_EQ(CharCount(c.text), c.count) << c.text;
        EXPECT_EQ(LastChars(c.text, 2), c.last2) << c.text;
        EXPECT_EQ(FirstChars(c.text, 3), c.first3) << c.text;
        std::string joined;
        for (const std::string& ch : SplitChars(c.text))
            joined += ch;
        EXPECT_EQ(joined, c.text);
        EXPECT_EQ(SplitChars(c.text).size(), c.count) << c.text;
    }
}

TEST(CheckTypedName, RefusesNamesThatLeaveTheFolder)
{
    // Only exactly . and .. are dot names, so ..a and .hidden pass; both slash kinds are
    // separators, and DEL and NUL count as control characters.
    const struct {
        std::string name;
        NameProblem problem;
    } cases[] = {
        {"holiday", NameProblem::None},
        {"Trip 2026", NameProblem::None},
        {"\u00e9t\u00e9", NameProblem::None},
        {"..a", NameProblem::None},
        {".hidden", NameProblem::None},
        {"x/y", NameProblem::Separator},
        {"..\\up", NameProblem::Separator},
        {"/", NameProblem::Separator},
        {"a\tb", NameProblem::ControlCharacter},
        {"a\r\nb", NameProblem::ControlCharacter},
        {"a\x7F", NameProblem::ControlCharacter},
        {std::string("a\0b", 3), NameProblem::ControlCharacter},
        {".", NameProblem::DotName},
        {"..", NameProblem::DotName},
        {"", NameProblem::Empty},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CheckTypedName(c.name), c.problem) << c.name;
        // A problem text is empty exactly when there is no problem.
        EXPECT_EQ(NameProblemText(c.problem).empty(), c.problem == NameProblem::None) << c.name;
    }
}
