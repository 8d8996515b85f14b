/*
 * Tests the connection settings text format through its free functions. ConnectionSettingsText
 * writes the settings as key=value lines under a comment head, and ParseConnectionSettings reads
 * such text back. ConnectionValueProblem names a field whose value cannot be written, and
 * FtpProxyHostFor picks the proxy to use. The writer takes the password already in its stored
 * form, so the tests hand that text in rather than the field.
 */
#include <gtest/gtest.h>

#include "app/ConnectionSettingsFile.h"

namespace snapwell {
namespace {

ConnectionSettings Sample()
{
    ConnectionSettings c;
    c.MailUser = " ann@example.org";  // a leading blank is part of the name
    // This text is never written, because the password line comes from ConnectionSettingsText's
    // second argument; the expected value swaps it for that argument.
    c.MailPassword = "ignored: the stored form is handed in";
    c.mailSecurity = MailSecurity::Tls;
    c.ftpSecurity = FtpSecurity::Required;
    c.ftpDataMode = FtpDataMode::ActiveOnly;
    c.FtpProxyHost = "proxy.example.org:3128";
    c.removeLocation = false;
    c.webSizedCopies = false;
    return c;
}

TEST(ConnectionSettingsFile, TextAndReadingBack)
{
    const std::string text = ConnectionSettingsText(Sample(), "enc1:QUJD");
    EXPECT_EQ(text,
              "# SNAPWELL connection settings, written by the Connection Settings window.\n"
              "mail.user= ann@example.org\nmail.password=enc1:QUJD\nmail.security=tls\n"
              "ftp.security=required\nftp.data=active-only\nftp.proxy=proxy.example.org:3128\n"
              "ftp.location=keep\nftp.web-copies=no\n");
    ConnectionSettings expected = Sample();
    expected.MailPassword = "enc1:QUJD";
    EXPECT_EQ(ParseConnectionSettings(text), expected);

    // Every choice survives the round trip.
    for (int m = 0; m < 4; ++m)
        for (int f = 0; f < 4; ++f)  // SFTP too
            for (int d = 0; d < 4; ++d) {
                ConnectionSettings c;
                c.mailSecurity = static_cast<MailSecurity>(m);
                c.ftpSecurity = static_cast<FtpSecurity>(f);
                // The loops cover 4 mail choices, 4 FTP choices and 4 values of d, 64 cases in
                // all; d % 2 picks the data mode and web copies and d < 2 the location, so d = 0
                // to 3 gives each pairing of the two booleans once.
                c.ftpDataMode = static_cast<FtpDataMode>(d % 2);
                c.removeLocation = d < 2;
                c.webSizedCopies = d % 2 == 0;
                EXPECT_EQ(ParseConnectionSettings(ConnectionSettingsText(c, "")), c) << m << f << d;
            }
}

TEST(ConnectionSettingsFile, ForgivingReading)
{
    const ConnectionSettings defaults;
    EXPECT_EQ(ParseConnectionSettings(""), defaults);
    // CR LF lines (edited on Windows), comments, blanks around keys and
    // choices, unknown keys and values (a newer version's file).
    const ConnectionSettings c = ParseConnectionSettings(
        "# comment\r\n  mail.user =bob\r\nmail.security = starttls \r\nftp.security=sometimes\r\n"
        "colour=blue\r\nno equals sign\r\n\r\nftp.proxy=  p.example  \r\nftp.data=active-only");
    EXPECT_EQ(c.MailUser, "bob");
    EXPECT_EQ(c.mailSecurity, MailSecurity::StartTls);
    // An unknown security word leaves the default, Automatic.
    EXPECT_EQ(c.ftpSecurity, FtpSecurity::Automatic);
    EXPECT_EQ(c.FtpProxyHost, "p.example");
    EXPECT_EQ(c.ftpDataMode, FtpDataMode::ActiveOnly);  // last line without a line end
    EXPECT_EQ(ParseConnectionSettings("ftp.security=sftp\n").ftpSecurity, FtpSecurity::Sftp);
    // A value may hold "=" (a password's Base64 padding).
    EXPECT_EQ(ParseConnectionSettings("mail.password=enc1:QUI=\n").MailPassword, "enc1:QUI=");
    // A file from before the picture settings, or an unknown choice: the
    // location is removed and web-sized copies go.
    EXPECT_TRUE(defaults.removeLocation);
    EXPECT_TRUE(defaults.webSizedCopies);
    // Only the exact words "keep" and "no", blanks trimmed, turn these settings off; "maybe" or
    // "1" leaves them on.
    const ConnectionSettings odd = ParseConnectionSettings("ftp.location=maybe\nftp.web-copies=1\n");
    EXPECT_TRUE(odd.removeLocation);
    EXPECT_TRUE(odd.webSizedCopies);
    const ConnectionSettings kept = ParseConnectionSettings("ftp.location = keep \nftp.web-copies= no\n");
    EXPECT_FALSE(kept.removeLocation);
    EXPECT_FALSE(kept.webSizedCopies);
}

TEST(ConnectionSettingsFile, ValuesThatCannotBeStored)
{
    const struct {
        const char* what;
        void (*change)(ConnectionSettings&);
        const char* named;  // the field the message names; nullptr: accepted
    } cases[] = {
        {"plain values", [](ConnectionSettings&) {}, nullptr},
        {"quote and non-ASCII", [](ConnectionSettings& c) { c.MailUser = "\"Zoë\""; }, nullptr},
        {"line break in the user", [](ConnectionSettings& c) { c.MailUser = "ann\nmail.user=eve"; }, "Login User Name"},
        {"tab in the proxy", [](ConnectionSettings& c) { c.FtpProxyHost = "p\t"; }, "Proxy Server"},
        {"DEL in the proxy", [](ConnectionSettings& c) { c.FtpProxyHost = "p\x7f"; }, "Proxy Server"},
        {"anything in the password", [](ConnectionSettings& c) { c.MailPassword = "a\r\nb\"c"; }, nullptr},
    };
    for (const auto& t : cases) {
        ConnectionSettings c = Sample();
        t.change(c);
        // An empty string means every value can be stored; otherwise the message names the field
        // as the window labels it.
        const std::string problem = ConnectionValueProblem(c);
        if (!t.named)
            EXPECT_EQ(problem, "") << t.what;
        else
            EXPECT_NE(problem.find(t.named), std::string::npos) << t.what << ": " << problem;
    }
}

TEST(ConnectionSettingsFile, ProxyFromTheEnvironmentOverridesTheStoredOne)
{
    ConnectionSettings c;
    // With no stored proxy and no environment value the result is empty; a non-empty environment
    // value always wins.
    EXPECT_EQ(FtpProxyHostFor(c, ""), "");
    c.FtpProxyHost = "stored.example";
    EXPECT_EQ(FtpProxyHostFor(c, ""), "stored.example");
    EXPECT_EQ(FtpProxyHostFor(c, "env.example"), "env.example");
}

}  // namespace
}  // namespace snapwell
