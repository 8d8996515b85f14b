#include <gtest/gtest.h>

#include <string>

#include "app/SettingsFile.h"

namespace snapwell {
namespace {

std::string TenLines(const std::string& first = "1.964")
{
    return "\"" + first + "\"\r\n\"D:\\\"\r\n\"D:\\Pics\\SNAPWELL\\\"\r\n\"Ann Example\"\r\n\"ann@example.test\"\r\n"
           "\"mail.example.test\"\r\n\"ftp.example.test\"\r\n\"ann\"\r\n\"secret\"\r\n\"http://example.test/~ann/\"\r\n";
}

TEST(ReadSettings, GoodFileFillsTheTenFieldsInOrder)
{
    const auto s = ParseSettings(TenLines());
    ASSERT_TRUE(s);
    EXPECT_EQ(s->VersionTag, "1.964");
    EXPECT_EQ(s->PicturesDrive, "D:\\");
    EXPECT_EQ(s->PicturesLocation, "D:\\Pics\\SNAPWELL\\");
    EXPECT_EQ(s->UserName, "Ann Example");
    EXPECT_EQ(s->UserEmail, "ann@example.test");
    EXPECT_EQ(s->SmtpServer, "mail.example.test");
    EXPECT_EQ(s->FtpAddress, "ftp.example.test");
    EXPECT_EQ(s->FtpUserName, "ann");
    EXPECT_EQ(s->FtpPassword, "secret");
    EXPECT_EQ(s->WebSiteAddress, "http://example.test/~ann/");
}

TEST(ReadSettings, ShortFileIsTampered)
{
    std::string nine = TenLines();
    nine.erase(nine.rfind("\"http"));  // drop line 10, keep line 9's CR LF
    EXPECT_FALSE(ParseSettings(nine));
    EXPECT_FALSE(ParseSettings(""));
    // Whatever follows the tenth field is ignored.
    EXPECT_TRUE(ParseSettings(TenLines() + "\"extra\"\r\nmore,stuff\r\n"));
}

// The quoted-field rules, one text at a time.
TEST(ReadSettings, QuotedFieldRules)
{
    const struct {
        std::string text;
        std::vector<std::string> fields;
    } cases[] = {
        {"  \t\"a b \"\r\n", {"a b "}},                 // blanks before the quote skipped, inside kept
        {"\"abc\"def\r\n\"x\"\r\n", {"abc", "x"}},       // after the closing quote: skipped to the line end
        {"\"a,b\",\"c\"\r\n", {"a,b", "c"}},              // a comma inside quotes is text; outside it ends a field
        {"  plain text \t\r\n\"q\"", {"plain text", "q"}}, // unquoted: trimmed
        {"a\nb\rc\r\n", {"a", "b", "c"}},                 // LF, CR and CR LF each end a line
        {"\"\"\r\n\r\n\"z\"\r\n", {"", "", "z"}},         // empty quoted value, then an empty line
        {"ab\"c\r\n", {"ab\"c"}},                         // a quote inside an unquoted field is text
        {"\"open\r\nnext\"\r\n\"last\"\r\n", {"open\r\nnext", "last"}},  // a quote runs to the next quote
        {"\"unclosed\r\nrest", {"unclosed\r\nrest"}},     // ... or to the end of the file
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadQuotedFields(c.text, 10), c.fields) << c.text;
}

TEST(ReadSettings, OddQuotedFileShiftsFieldsAndCountsAsTampered)
{
    std::string text = TenLines();
    const auto pos = text.find("\"D:\\Pics");
    text.erase(text.find('"', pos + 1), 1);  // line 3 loses its closing quote
    EXPECT_FALSE(ParseSettings(text));
}

TEST(ReadSettings, Windows1252FileIsReadAsWindows1252)
{
    // "Zoë Müller" and a euro sign as Windows wrote them (one byte each).
    std::string text = TenLines();
    text.replace(text.find("Ann Example"), 11, "Zo\xEB M\xFCller \x80");
    const auto s = ParseSettings(text);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->UserName, "Zo\xC3\xAB M\xC3\xBCller \xE2\x82\xAC");
    // The same name already in UTF-8 is kept as it is.
    std::string utf8 = TenLines();
    utf8.replace(utf8.find("Ann Example"), 11, "Zo\xC3\xAB");
    EXPECT_EQ(ParseSettings(utf8)->UserName, "Zo\xC3\xAB");
}

TEST(DecodeSettingsBytes, InvalidUtf8FormsFallBackToWindows1252)
{
    const struct {
        std::string bytes;
        std::string text;
    } cases[] = {
        {"\xC0\xAF", "\xC3\x80\xC2\xAF"},                    // overlong "/"
        {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},    // surrogate
        {"\xE2\x82", "\xC3\xA2\xE2\x80\x9A"},                // cut short
        {"\x81\x9F", "\xC2\x81\xC5\xB8"},                    // unassigned 0x81 stays a C1 control
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecodeSettingsBytes(c.bytes), c.text);
}

OptionsValues Entered()
{
    return {"Ann Example", "ann@example.test", "mail.example.test", "ftp.example.test",
            "ann",         "secret",           "http://example.test/~ann", "D:\\Pics\\SNAPWELL\\"};
}

TEST(WriteSettings, ExactBytes)
{
    EXPECT_EQ(SettingsFileText(Entered(), "1.964", "enc1:QUJD"),
              "\"1.964\"\r\n\"D:\\\"\r\n\"D:\\Pics\\SNAPWELL\\\"\r\n\"Ann Example\"\r\n\"ann@example.test\"\r\n"
              "\"mail.example.test\"\r\n\"ftp.example.test\"\r\n\"ann\"\r\n\"enc1:QUJD\"\r\n"
              "\"http://example.test/~ann/\"\r\n");
}

TEST(WriteSettings, WebAddressGetsOneFinalSlash)
{
    const std::pair<std::string, std::string> cases[] = {
        {"http://a.test/x", "http://a.test/x/"}, {"http://a.test/x/", "http://a.test/x/"}, {"", "/"}};
    for (const auto& [in, out] : cases)
        EXPECT_EQ(WithFinalSlash(in), out);
}

TEST(WriteSettings, WrittenFileReadsBackAsEntered)
{
    OptionsValues v = Entered();
    v.UserName = "  Zo\xC3\xAB, M.  ";
    v.lblSelected = "\xC3\x89:\\x\\SNAPWELL\\";  // a non-ASCII first character: line 2 keeps whole characters
    const auto s = ParseSettings(SettingsFileText(v, "1.964", "pw"));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->UserName, v.UserName);
    EXPECT_EQ(s->PicturesDrive, "\xC3\x89:\\");
    EXPECT_EQ(s->PicturesLocation, v.lblSelected);
    EXPECT_EQ(s->FtpPassword, "pw");
}

TEST(ValidateOptions, MessagesResultsAndGroupsInOrder)
{
    using G = OptionsGroup;
    const struct {
        const char* what;
        void (*change)(OptionsValues&);
        int result;
        std::vector<G> groups;
    } cases[] = {
        {"all filled", [](OptionsValues&) {}, 0, {}},
        {"a name of one space", [](OptionsValues& v) { v.UserName = " "; }, 0, {}},
        {"no name", [](OptionsValues& v) { v.UserName.clear(); v.lblSelected.clear(); }, 2, {G::UserInformation}},
        {"no e-mail", [](OptionsValues& v) { v.UserEmail.clear(); }, 2, {G::UserInformation}},
        {"two Internet values empty", [](OptionsValues& v) { v.SMTPServer.clear(); v.WWWSite.clear(); }, 1,
         {G::InternetSetup}},
        {"no pictures folder", [](OptionsValues& v) { v.lblSelected.clear(); }, 2, {G::PicturesLocation}},
        {"both", [](OptionsValues& v) { v.FTPPassword.clear(); v.lblSelected.clear(); }, 2,
         {G::InternetSetup, G::PicturesLocation}},
        {"quote in a name", [](OptionsValues& v) { v.UserName = "Ann \"Nan\""; }, 2, {G::UserInformation}},
        // Line 9 is stored encoded: the password may hold anything.
        {"quote in the password", [](OptionsValues& v) { v.FTPPassword = "pa\"ss"; }, 0, {}},
        {"line break in the password", [](OptionsValues& v) { v.FTPPassword = "a\nb"; }, 0, {}},
        {"CR in the folder", [](OptionsValues& v) { v.lblSelected = "C:\\a\r"; }, 2, {G::PicturesLocation}},
    };
    for (const auto& c : cases) {
        OptionsValues v = Entered();
        c.change(v);
        const Validation r = ValidateOptions(v);
        EXPECT_EQ(r.result, c.result) << c.what;
        std::vector<G> groups;
        for (const auto& m : r.messages)
            groups.push_back(m.group);
        EXPECT_EQ(groups, c.groups) << c.what;
    }
    OptionsValues v = Entered();
    v.UserEmail.clear();
    EXPECT_EQ(ValidateOptions(v).messages.at(0).text, settings_text::kNameAndMail);
    v = Entered();
    v.FTPAddress.clear();
    v.lblSelected.clear();
    const Validation r = ValidateOptions(v);
    EXPECT_EQ(r.messages.at(0).text, settings_text::kInternetBlank);
    EXPECT_EQ(r.messages.at(1).text, settings_text::kNoLocation);
    // Every entry that holds a quote is refused, whatever its place.
    v = Entered();
    v.WWWSite = "http://a\".test/";
    EXPECT_NE(ValidateOptions(v).messages.at(0).text.find("Website Address"), std::string::npos);
    // Close writes nothing: a value Save refuses does not keep the window open,
    // while the checks of the Close action itself still hold.
    EXPECT_EQ(ValidateOptions(v, ValidationPurpose::Close).result, 0);
    v.UserName = "Ann \"Nan\"";
    v.lblSelected = "C:\\a\r";
    EXPECT_EQ(ValidateOptions(v, ValidationPurpose::Close).result, 0);
    v.UserEmail.clear();
    EXPECT_EQ(ValidateOptions(v, ValidationPurpose::Close).result, 2);
}

TEST(LoadDecision, FirstRunCurrentUpgrade)
{
    const struct {
        bool exists;
        const char* tag;
        LoadDecision decision;
    } cases[] = {
        {false, "", LoadDecision::FirstRun},     {false, "1.964", LoadDecision::FirstRun},
        {true, "1.964", LoadDecision::Current},  {true, "1.9", LoadDecision::Current},
        {true, "1.9beta", LoadDecision::Current}, {true, "1.85", LoadDecision::Upgrade},
        {true, "1.", LoadDecision::Upgrade},     {true, "", LoadDecision::Upgrade},
        {true, "2.0", LoadDecision::Upgrade},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecideLoad(c.exists, c.tag), c.decision) << c.tag;
}

TEST(OptionsWindowRules, CloseGateOpeningCheckAndBrowse)
{
    EXPECT_TRUE(MustSaveBeforeClosing("9999", true));
    EXPECT_TRUE(MustSaveBeforeClosing("1.964", false));
    EXPECT_FALSE(MustSaveBeforeClosing("1.964", true));

    AppSettings s;
    s.VersionTag = "1.964";
    EXPECT_TRUE(OpeningFindsTamperedFile(s, true));
    EXPECT_FALSE(OpeningFindsTamperedFile(s, false));
    s.VersionTag = "9999";
    EXPECT_FALSE(OpeningFindsTamperedFile(s, true));
    s.VersionTag = "1.964";
    s.PicturesLocation = "C:\\SNAPWELL\\";
    EXPECT_FALSE(OpeningFindsTamperedFile(s, true));

    EXPECT_EQ(PicturesFolderFromBrowse("D:\\"), "D:\\SNAPWELL\\");
    EXPECT_EQ(PicturesFolderFromBrowse("D:\\Photos"), "D:\\Photos\\SNAPWELL\\");
}

}  // namespace
}  // namespace snapwell
