#include <gtest/gtest.h>

#include "common/Error.h"
#include "common/Paths.h"

using namespace snapwell;

TEST(AddBackslash, Cases)
{
    const std::pair<std::string, std::string> cases[] = {
        {"A:\\", "A:\\"}, {"C:\\Pics", "C:\\Pics\\"}, {"", "\\"}, {"C:/x", "C:/x\\"}, {"C:\\\\", "C:\\\\"}};
    for (const auto& [in, out] : cases)
        EXPECT_EQ(AddBackslash(in), out) << in;
}

TEST(SplitFirstPart, TakesUpToSeparatorAndLeavesRest)
{
    std::string p = "C:\\Pics\\Trip\\";
    EXPECT_EQ(SplitFirstPart(p, '\\'), "C:\\");
    EXPECT_EQ(p, "Pics\\Trip\\");
    std::string none = "abc";
    EXPECT_THROW(SplitFirstPart(none, '\\'), ErrorException);
}

TEST(MakeFolderPathSteps, CreatesEachLevelInOrder)
{
    EXPECT_EQ(MakeFolderPathSteps("D:\\Pics\\Trip"), (std::vector<std::string>{"D:\\Pics\\", "D:\\Pics\\Trip\\"}));
    EXPECT_TRUE(MakeFolderPathSteps("C:\\").empty());
    EXPECT_EQ(MakeFolderPathSteps("C:\\a\\b\\c\\"),
              (std::vector<std::string>{"C:\\a\\", "C:\\a\\b\\", "C:\\a\\b\\c\\"}));
    // A network-style path starts with pieces that are no folders.
    EXPECT_EQ(MakeFolderPathSteps("\\\\srv\\share").front(), "\\");
}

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
    };
    for (const auto& c : cases)
        EXPECT_EQ(MatchesPatterns(c.name, c.pattern), c.match) << c.name << " ~ " << c.pattern;
}

TEST(ParentFolder, Cases)
{
    EXPECT_EQ(ParentFolder("C:\\pics\\sub"), "C:\\pics\\");
    EXPECT_EQ(ParentFolder("C:\\pics\\sub\\"), "C:\\pics\\");
    EXPECT_EQ(ParentFolder("C:\\"), "C:\\");
}

TEST(NormaliseFolderText, TheFormTheListsGive)
{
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
