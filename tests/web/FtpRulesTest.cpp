/*
 * Table-driven tests of the FTP rules: parsing a host with an optional port, deciding which names
 * may go into a command, splitting name listings, turning line ends into CR LF, wildcard matching
 * and building a session from the settings. The second half tests the maintenance selection:
 * picking the group of names that share a prefix of the first selected name, flipping all marks,
 * and reading the accuracy from text. Each case table pairs an input with the expected result, and
 * every failure prints the input.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "web/FtpRules.h"
#include "web/GroupSelect.h"

using namespace snapwell;

// Without a port the result is 21. A port must be 1 to 65535, with only digits after the colon. An
// IPv6 host comes in brackets, which are stripped. A scheme, a user part, a slash, a blank, a
// leading dash, an unclosed bracket and text after the bracket are all refused.
TEST(FtpAddress, HostWithOptionalPort)
{
    // host and port are compared only when ok is true; the refused cases fill them with
    // placeholders.
    struct Case {
        const char* text;
        bool ok;
        const char* host;
        int port;
    };
    const Case cases[] = {
        {"ftp.example.com", true, "ftp.example.com", 21},
        {"  ftp.example.com  ", true, "ftp.example.com", 21},
        {"127.0.0.1:2121", true, "127.0.0.1", 2121},
        {"[::1]:990", true, "::1", 990},
        {"[::1]", true, "::1", 21},
        {"host:65535", true, "host", 65535},
        {"host:0", false, "", 0},
        {"host:65536", false, "", 0},
        {"host:", false, "", 0},
        {"host:21x", false, "", 0},
        {"", false, "", 0},
        {"ftp://host", false, "", 0},
        {"user@host", false, "", 0},
        {"host/dir", false, "", 0},
        {"host name", false, "", 0},
        {"-oProxy", false, "", 0},
        {"[::1", false, "", 0},
        {"[::1]x", false, "", 0},
    };
    for (const Case& c : cases) {
        const auto parsed = ParseFtpAddress(c.text);
        // ASSERT ends the test at the first wrong verdict, so the dereferences below only run on a
        // value that is there.
        ASSERT_EQ(parsed.has_value(), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(parsed->host, c.host) << c.text;
            EXPECT_EQ(parsed->port, c.port) << c.text;
        }
    }
}

// A name passes when it is 1 to 255 characters long, is not . or .., and holds no slash, CR, LF,
// NUL, tab or DEL. The case with 255 a's passes and the one with 256 fails, and UTF-8 bytes above
// ASCII are allowed.
TEST(FtpNames, OnlyNamesThatCannotChangeACommand)
{
    struct Case {
        std::string name;
        bool safe;
    };
    const Case cases[] = {
        {"IMG_0001.JPG", true},
        {"my trip.htm", true},
        {".profile", true},  // the window leaves dot names out, the client does not
        {"caf\xC3\xA9.jpg", true},
        {std::string(255, 'a'), true},
        {std::string(256, 'a'), false},
        {"", false},
        {".", false},
        {"..", false},
        {"a/b", false},
        {"a\rb", false},
        {"a\nDELE b", false},
        {std::string("a\0b", 3), false},
        {"a\tb", false},
        {"a\x7F", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsSafeFtpName(c.name), c.safe) << c.name;
}

// The listing mixes CR LF lines with a name holding a bare CR, one holding a bare LF, dot entries,
// a NUL, a slash and an empty line. Only the four plain names remain, in listed order, including
// .hidden and a last name with no line end.
TEST(FtpNames, ListingSplitsOnCrLfAndDropsUnsafeNames)
{
    // The explicit length 7 keeps the embedded NUL, where a plain literal would end the string.
    const std::string listing = std::string("b.jpg\r\na.htm\r\nbad\rname\r\nlf\nname\r\n.\r\n..\r\n.hidden\r\n") +
                                std::string("nul\0x\r\n", 7) + "dir/x\r\n\r\nlast.jpg";
    const std::vector<std::string> expected = {"b.jpg", "a.htm", ".hidden", "last.jpg"};
    EXPECT_EQ(SplitNameListing(listing), expected);
    // In this LF-only listing the bare CR name and .. are dropped, so only b.jpg and a.htm remain.
    EXPECT_TRUE(SplitNameListing("").empty());
    // A server that ends its lines in LF alone; a CR still makes a name unsafe.
    EXPECT_EQ(SplitNameListing("b.jpg\na.htm\nbad\rname\n..\n"), (std::vector<std::string>{"b.jpg", "a.htm"}));
    // Once CR LF ends lines, a bare LF is part of a name.
    EXPECT_EQ(SplitNameListing("a\nb\r\nc.jpg\r\n"), std::vector<std::string>{"c.jpg"});
}

// Each CR LF, bare LF or bare CR becomes one CR LF, so LF followed by CR counts as two line ends.
// Text without a line end passes unchanged.
TEST(FtpText, EveryLineEndBecomesOneCrLf)
{
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"a\r\nb\r\n", "a\r\nb\r\n"},
        {"a\nb\n", "a\r\nb\r\n"},
        {"a\rb", "a\r\nb"},
        {"a\r\n\r\n\nb", "a\r\n\r\n\r\nb"},
        {"a\n\rb", "a\r\n\r\nb"},
        {"no end", "no end"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ToCrLfLines(c.in), c.out) << c.in;
}

// Matching ignores case and ? stands for exactly one character. *.* also matches a name without a
// dot, while *.htm does not match .html, so the pattern must cover the whole name.
TEST(FtpPattern, StarDotStarIsEveryName)
{
    EXPECT_TRUE(MatchesFtpPattern("README", "*.*"));
    EXPECT_TRUE(MatchesFtpPattern("a.jpg", "*.*"));
    EXPECT_TRUE(MatchesFtpPattern("IMG_1.JPG", "img_?.jpg"));
    EXPECT_FALSE(MatchesFtpPattern("IMG_12.JPG", "img_?.jpg"));
    EXPECT_TRUE(MatchesFtpPattern("pics_x.htm", "*.HTM"));
    EXPECT_FALSE(MatchesFtpPattern("pics_x.html", "*.htm"));
}

// Server, user and password come from AppSettings, security and data mode from ConnectionSettings,
// and the proxy flag and host from the last two arguments. The agent is a fixed string.
TEST(FtpSessionSettings, TakenFromTheSettings)
{
    AppSettings s;
    s.FtpAddress = "ftp.example.com";
    s.FtpUserName = "ann";
    s.FtpPassword = "secret";
    ConnectionSettings c;
    c.ftpSecurity = FtpSecurity::Required;
    c.ftpDataMode = FtpDataMode::ActiveOnly;
    const FtpSession session = MakeFtpSession(s, c, true, "proxy.example.com");
    EXPECT_EQ(session.Agent, "SNAPWELL_FTP");
    EXPECT_EQ(session.Options.security, FtpSecurity::Required);
    EXPECT_EQ(session.Options.dataMode, FtpDataMode::ActiveOnly);
    EXPECT_TRUE(session.UseProxy);
    EXPECT_EQ(session.ProxyHost, "proxy.example.com");
    EXPECT_EQ(session.Server, "ftp.example.com");
    EXPECT_EQ(session.UserName, "ann");
    EXPECT_EQ(session.Password, "secret");
}

// ---- maintenance selection ----

namespace {

// Any character other than x counts as unselected, so dots only mark positions.
std::vector<bool> Sel(const char* marks)  // "x.x" -> {true, false, true}
{
    std::vector<bool> v;
    for (const char* p = marks; *p; ++p)
        v.push_back(*p == 'x');
    return v;
}

}  // namespace

// SelectGroup takes the first selected name's first accuracy characters as a prefix. It selects
// every name starting with that prefix, ignoring case, and clears every other mark. If that name
// is shorter than the accuracy, only names equal to it match. For example, accuracy 3 with
// IMG_0001.JPG gives IMG, which selects entries 1 to 3 but not imx.jpg. With accuracy 1 and
// index.htm, i selects index.htm, the three img names, imx.jpg and im.
TEST(GroupSelect, GroupByPrefixOfFirstSelected)
{
    const std::vector<std::string> names = {"index.htm", "IMG_0001.JPG", "img_0002.jpg", "Img_trip.htm",
                                            "imx.jpg",   "ab",           "AB",           "abc.jpg",
                                            "im",        "caf\xC3\xA9" "1.jpg", "caf\xC3\xA9" "2.jpg"};
    struct Case {
        const char* selected;
        int accuracy;
        const char* expected;
    };
    const Case cases[] = {
        // accuracy 3 with IMG_0001.JPG first: every img... in any case, all others off
        {".x.x.......", 3, ".xxx......."},
        {".x...x.....", 3, ".xxx......."},
        {"x..........", 1, "xxxxx...x.."},
        // the first selected entry decides, the others are only replaced
        {".....x.x...", 3, ".....xx...."},
        {".......x...", 3, ".......x..."},
        // accuracy 5 with a 3-character name: only names equal to it, ignoring case
        {".....x.....", 5, ".....xx...."},
        // accuracy larger than every name: whole names, ignoring case
        {"........x..", 9, "........x.."},
        // characters, not bytes: the 4th character is the two-byte one
        {".........x.", 4, ".........xx"},
        {".........x.", 5, ".........x."},
        // nothing selected or accuracy 0: unchanged
        {"...........", 3, "..........."},
        {".x..x......", 0, ".x..x......"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SelectGroup(names, Sel(c.selected), c.accuracy), Sel(c.expected))
            << c.selected << " accuracy " << c.accuracy;
}

// If any mark is set, all are cleared, otherwise all are set; an empty list stays empty.
TEST(GroupSelect, PlusMinusAll)
{
    EXPECT_EQ(ToggleAll(Sel("..x.")), Sel("...."));
    EXPECT_EQ(ToggleAll(ToggleAll(Sel("..x."))), Sel("xxxx"));
    EXPECT_EQ(ToggleAll(Sel("xxxx")), Sel("...."));
    EXPECT_TRUE(ToggleAll({}).empty());
}

// Only digits, with optional blanks around them, are read. A sign, a fraction, letters or empty
// text give 0, and a value past the int range is held at 2147483647.
TEST(GroupSelect, AccuracyText)
{
    struct Case {
        const char* text;
        int value;
    };
    const Case cases[] = {
        {"3", 3}, {" 7 ", 7}, {"12", 12}, {"0", 0}, {"-2", 0}, {"2.5", 0},
        {"abc", 0}, {"", 0}, {"+3", 0}, {"99999999999999", 2147483647},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GroupAccuracyFromText(c.text), c.value) << c.text;
}
