/*
 * Tests the mail helpers and the SMTP opening: Base64, RFC 2047 encoded words, RFC 5322 dates and
 * header lines, the choice of transport by port, and the SmtpOpening state machine. That state
 * machine greets, secures and logs in before handing the connection to the mail dialogue. Its
 * tests go through Drive, which feeds each scripted server reply to OnReply, or a finished
 * handshake to OnEncrypted. Drive then checks what the opening sends and whether it asks for
 * STARTTLS, hands over or fails. After a Failure, later replies to the same SmtpOpening send
 * nothing, and Done stays false.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "web/MailHeaders.h"
#include "web/SmtpOpening.h"

using namespace snapwell;
using Sends = std::vector<std::string>;

TEST(MailHeaders, Base64OfEveryRemainderLength)
{
    // One case per padding length: an input that leaves 0, 1 or 2 bytes over a multiple of three
    // gets no '=', two '=' or one '='.
    EXPECT_EQ(Base64(""), "");
    EXPECT_EQ(Base64("f"), "Zg==");
    EXPECT_EQ(Base64("fo"), "Zm8=");
    EXPECT_EQ(Base64("foo"), "Zm9v");
    // Embedded NUL bytes are encoded like any other byte; this is the AUTH PLAIN credential for
    // user ann that the opening tests below expect.
    EXPECT_EQ(Base64(std::string("\0ann\0s3cret", 11)), "AGFubgBzM2NyZXQ=");
    // High bytes must come out as unsigned values: 0xFF 0xFE gives //4=.
    EXPECT_EQ(Base64("\xFF\xFE"), "//4=");
}

TEST(MailHeaders, EncodedWordsOnlyForTextThatNeedsThem)
{
    // Plain ASCII text passes through unchanged, and an empty text stays empty.
    EXPECT_EQ(EncodedWords("Ann Have More Pics OnLine!"), "Ann Have More Pics OnLine!");
    EXPECT_EQ(EncodedWords(""), "");
    // A non-ASCII byte makes the text a UTF-8 B-encoded word.
    EXPECT_EQ(EncodedWords("\xC3\x84rger"), "=?UTF-8?B?w4RyZ2Vy?=");

    // A long text: words of at most 75 characters, folded, no character split.
    std::string long_;
    for (int i = 0; i < 40; ++i)
        long_ += "\xC3\xA9";  // é, 2 bytes
    // This gives 81 bytes in all. Each word carries 12 framing characters (=?UTF-8?B? and ?=), so
    // at most 63 Base64 characters fit in 75. Forty-five bytes give 60 characters (72 in all),
    // while 46 bytes would give 64.
    long_ = "x" + long_;        // so a 45-byte cut would fall inside a character
    const std::string enc = EncodedWords(long_);
    std::vector<std::string> words;
    for (std::size_t start = 0;;) {
        // Words are folded with CRLF followed by a space, so splitting on that gets each word
        // back.
        const std::size_t end = enc.find("\r\n ", start);
        words.push_back(enc.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 3;
    }
    ASSERT_EQ(words.size(), 2u);
    // The first word takes the first 45 bytes: the 'x' and 22 two-byte characters. The second
    // takes the remaining 36 bytes, which make 48 Base64 characters and 60 in all.
    EXPECT_EQ(words[0], "=?UTF-8?B?" + Base64("x" + long_.substr(1, 44)) + "?=");
    EXPECT_EQ(words[1], "=?UTF-8?B?" + Base64(long_.substr(45)) + "?=");
    for (const std::string& w : words)
        EXPECT_LE(w.size(), 75u);
}

TEST(MailHeaders, DateInRfc5322Form)
{
    // The second argument is the offset from UTC in minutes, east positive; the epoch itself falls
    // on a Thursday.
    EXPECT_EQ(MailDate(0, 0), "Thu, 1 Jan 1970 00:00:00 +0000");
    // The same instant at +60 and at -330 minutes differs by 390 minutes on the clock: 12:35:49
    // against 06:05:49.
    EXPECT_EQ(MailDate(1797420949, 60), "Wed, 16 Dec 2026 12:35:49 +0100");
    EXPECT_EQ(MailDate(1797420949, -330), "Wed, 16 Dec 2026 06:05:49 -0530");
    // A leap day checks the month and day arithmetic.
    EXPECT_EQ(MailDate(951782400, 0), "Tue, 29 Feb 2000 00:00:00 +0000");
}

TEST(MailHeaders, TheLinesEveryMailCarries)
{
    HeaderFields f;
    f.Date = "Wed, 16 Dec 2026 12:35:49 +0100";
    f.From = "ann@example.test";
    // AddressList drops the blanks around addresses and the empty entries, leaving two addresses,
    // which the To line joins with a comma and a space.
    f.To = AddressList(" bob@example.test,, cy@example.test ,");
    // The Message-ID takes its domain from the From address; BuildMailHeaders adds the angle
    // brackets.
    f.MessageId = MessageIdFor("abc123", f.From);
    // The fixed MIME lines follow the four given fields in this order, each ended by CRLF.
    EXPECT_EQ(BuildMailHeaders(f),
              "Date: Wed, 16 Dec 2026 12:35:49 +0100\r\n"
              "From: ann@example.test\r\n"
              "To: bob@example.test, cy@example.test\r\n"
              "Message-ID: <abc123@example.test>\r\n"
              "MIME-Version: 1.0\r\n"
              "Content-Type: text/plain; charset=UTF-8\r\n"
              "Content-Transfer-Encoding: 8bit\r\n");

    // No line break in a value ever starts a header of its own.
    f.To = {"bob@example.test\r\nBcc: eve@example.test"};
    // Both a CRLF and a bare LF are tried; the checks only require that neither leaves a line
    // starting with the injected header name.
    f.From = "ann@example.test\nX-Evil: 1";
    const std::string h = BuildMailHeaders(f);
    EXPECT_EQ(h.find("\nBcc:"), std::string::npos);
    EXPECT_EQ(h.find("\nX-Evil"), std::string::npos);

    // A list of only blanks and commas is empty, and an empty To becomes the
    // undisclosed-recipients group.
    f.To = AddressList(" , ");
    EXPECT_NE(BuildMailHeaders(f).find("To: undisclosed-recipients:;\r\n"), std::string::npos);
    // Without an '@', or with a '>' that would close the angle brackets early, the domain falls
    // back to snapwell.invalid.
    EXPECT_EQ(MessageIdFor("u", "no address"), "u@snapwell.invalid");
    EXPECT_EQ(MessageIdFor("u", "a@b>c"), "u@snapwell.invalid");
}

// On Automatic the port decides. Port 465 means TLS from the start, 587 requires STARTTLS, and
// other ports such as 25 or 2525 use STARTTLS only if the server offers it. An explicit security
// choice overrides the port, as 25 with Tls shows.
TEST(SmtpOpening, TransportByPortUnlessChosen)
{
    struct Case {
        std::uint16_t port;
        MailSecurity security;
        MailTransport transport;
    } cases[] = {
        {25, MailSecurity::Automatic, MailTransport::StartTlsIfOffered},
        {2525, MailSecurity::Automatic, MailTransport::StartTlsIfOffered},
        {587, MailSecurity::Automatic, MailTransport::StartTlsRequired},
        {465, MailSecurity::Automatic, MailTransport::ImplicitTls},
        {25, MailSecurity::Tls, MailTransport::ImplicitTls},
        {465, MailSecurity::StartTls, MailTransport::StartTlsRequired},
        {587, MailSecurity::None, MailTransport::Plain},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseMailTransport(c.port, c.security), c.transport) << c.port;
}

namespace {

// Drives an opening through replies; "<tls>" stands for a finished handshake.
struct Script {
    std::string in;      // a reply, or "<tls>"
    std::string sent;    // all sends joined
    std::string effect;  // "", "starttls", "handover", "fail"
};

std::string Drive(SmtpOpening& o, const std::vector<Script>& steps)
{
    std::string failure;
    for (const Script& s : steps) {
        // A step is either a server reply or the end of the TLS handshake, and each returns an
        // Action to check.
        const SmtpOpening::Action a = s.in == "<tls>" ? o.OnEncrypted() : o.OnReply(s.in);
        std::string sent;
        // All sends of one step are joined, so one expected text can hold several commands.
        for (const std::string& x : a.Sends)
            sent += x;
        EXPECT_EQ(sent, s.sent) << s.in;
        // Failure outranks HandOver, which outranks StartTls, so each step reports a single
        // effect.
        const std::string effect = a.Failure ? "fail" : a.HandOver ? "handover" : a.StartTls ? "starttls" : "";
        EXPECT_EQ(effect, s.effect) << s.in;
        // Only the last failure is kept; an empty result means no step failed.
        if (a.Failure)
            failure = *a.Failure;
    }
    return failure;
}

// This capability reply offers PIPELINING, STARTTLS and both AUTH mechanisms; kPlainCaps offers
// none of these, only 8BITMIME.
const std::string kCaps = "250-mail.example.test\r\n250-PIPELINING\r\n250-STARTTLS\r\n250 AUTH LOGIN PLAIN\r\n";
const std::string kPlainCaps = "250-mail.example.test\r\n250 8BITMIME\r\n";

}  // namespace

TEST(SmtpOpening, SecuresThenLogsInBeforeTheDialogue)
{
    const MailLogin login{"ann", "s3cret"};
    // StartTlsRequired with a login: TLS has to come before the credentials.
    SmtpOpening o(MailTransport::StartTlsRequired, login, "mail.example.test", "desk");
    // There is no refusal at construction, because this transport encrypts before the login.
    EXPECT_FALSE(o.Refusal());
    // EHLO is sent again after the handshake. AUTH PLAIN is chosen although LOGIN is listed first,
    // and the 235 reply hands over.
    Drive(o, {{"220 hi\r\n", "EHLO desk\r\n", ""},
            {kCaps, "STARTTLS\r\n", ""},
            {"220 go ahead\r\n", "", "starttls"},
            {"<tls>", "EHLO desk\r\n", ""},
            {kCaps, "AUTH PLAIN AGFubgBzM2NyZXQ=\r\n", ""},
            {"235 ok\r\n", "", "handover"}});
    EXPECT_TRUE(o.Done());
    EXPECT_TRUE(o.Secure());
    // The greeting kept is the first 220, not the reply to STARTTLS.
    EXPECT_EQ(o.Greeting(), "220 hi\r\n");
    // Session reflects the EHLO sent after TLS, whose reply here offered PIPELINING.
    EXPECT_TRUE(o.Session().Ehlo);
    EXPECT_TRUE(o.Session().Pipelining);

    SmtpOpening login_(MailTransport::ImplicitTls, login, "h", "desk");
    // With TLS from the start, the handshake comes before the greeting and sends nothing. The
    // AUTH=LOGIN form is recognised, and LOGIN answers each 334 with the user name and then the
    // password, in Base64.
    Drive(login_, {{"<tls>", "", ""},
                 {"220 hi\r\n", "EHLO desk\r\n", ""},
                 {"250-h\r\n250 AUTH=LOGIN\r\n", "AUTH LOGIN\r\n", ""},
                 {"334 VXNlcm5hbWU6\r\n", "YW5u\r\n", ""},
                 {"334 UGFzc3dvcmQ6\r\n", "czNjcmV0\r\n", ""},
                 {"235 ok\r\n", "", "handover"}});
}

TEST(SmtpOpening, WithoutALoginTheDialogueGreetsAsBefore)
{
    SmtpOpening plain(MailTransport::Plain, std::nullopt, "h", "desk");
    // Plain without a login hands over at the 220 greeting without sending EHLO, so the session
    // records no EHLO.
    Drive(plain, {{"220 hi\r\n", "", "handover"}});
    EXPECT_FALSE(plain.Session().Ehlo);

    // After TLS the server is asked again: what it offered before no longer holds.
    SmtpOpening offered(MailTransport::StartTlsIfOffered, std::nullopt, "h", "desk");
    // The capabilities from the second EHLO replace those from the first: the PIPELINING offered
    // before TLS is gone, and 8BITMIME is new.
    Drive(offered, {{"220 hi\r\n", "EHLO desk\r\n", ""},
                  {kCaps, "STARTTLS\r\n", ""},
                  {"220 go\r\n", "", "starttls"},
                  {"<tls>", "EHLO desk\r\n", ""},
                  {kPlainCaps, "", "handover"}});
    EXPECT_TRUE(offered.Session().Ehlo);
    EXPECT_FALSE(offered.Session().Pipelining);
    EXPECT_TRUE(offered.Session().EightBitMime);

    SmtpOpening notOffered(MailTransport::StartTlsIfOffered, std::nullopt, "h", "desk");
    // With STARTTLS not offered and no login, the opening hands over unencrypted after EHLO.
    Drive(notOffered, {{"220 hi\r\n", "EHLO desk\r\n", ""}, {kPlainCaps, "", "handover"}});
    EXPECT_TRUE(notOffered.Session().Ehlo) << "the dialogue stays in the session EHLO opened";

    SmtpOpening noEhlo(MailTransport::StartTlsIfOffered, std::nullopt, "h", "desk");
    // A refused EHLO without a login is no failure: the opening hands over with Ehlo false.
    Drive(noEhlo, {{"220 hi\r\n", "EHLO desk\r\n", ""}, {"502 what?\r\n", "", "handover"}});
    EXPECT_FALSE(noEhlo.Session().Ehlo) << "EHLO refused: HELO is still to come";

    SmtpOpening implicit(MailTransport::ImplicitTls, std::nullopt, "h", "desk");
    // Implicit TLS without a login hands over right after the EHLO reply and keeps its PIPELINING.
    Drive(implicit, {{"<tls>", "", ""}, {"220 hi\r\n", "EHLO desk\r\n", ""}, {kCaps, "", "handover"}});
    EXPECT_TRUE(implicit.Session().Pipelining);

    SmtpOpening refusedPlain(MailTransport::StartTlsIfOffered, std::nullopt, "h", "desk");
    // Where TLS is only wanted and there is no login, a refusing greeting is handed over rather
    // than failed.
    Drive(refusedPlain, {{"554 go away\r\n", "", "handover"}});  // the dialogue says its error
}

// Where TLS is wanted, a greeting other than 220 ends the mail before
// anything is sent; a 220 after it finds the opening closed.
TEST(SmtpOpening, OnlyAReadyGreetingLeadsOnWhereTlsIsWanted)
{
    const MailLogin login{"ann", "s3cret"};
    struct Case {
        const char* what;
        MailTransport transport;
        bool login;
        const char* greeting;
    } cases[] = {
        {"STARTTLS, 250 first", MailTransport::StartTlsRequired, false, "250 hi\r\n"},
        {"STARTTLS, busy", MailTransport::StartTlsRequired, false, "421 busy\r\n"},
        {"STARTTLS with a login", MailTransport::StartTlsRequired, true, "250 hi\r\n"},
        {"STARTTLS when offered, with a login", MailTransport::StartTlsIfOffered, true, "421 busy\r\n"},
        {"STARTTLS, refused", MailTransport::StartTlsRequired, false, "554 go away\r\n"},
        {"TLS from the start", MailTransport::ImplicitTls, true, "250 hi\r\n"},
        {"port 587 on automatic", ChooseMailTransport(587, MailSecurity::Automatic), false, "250 hi\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // In these cases TLS is required or a login is present, and that makes any greeting but
        // 220 a failure.
        SmtpOpening o(c.transport, c.login ? std::optional<MailLogin>(login) : std::nullopt, "h", "desk");
        // With implicit TLS, the handshake has to finish before a greeting counts.
        if (c.transport == MailTransport::ImplicitTls)
            Drive(o, {{"<tls>", "", ""}});
        // The failure text quotes the greeting without its trailing CRLF, hence the length minus
        // two.
        EXPECT_EQ(Drive(o, {{c.greeting, "", "fail"}}), "The mail server h did not say it was ready: " +
                                                           std::string(c.greeting, std::strlen(c.greeting) - 2));
        // After a failure, the opening sends nothing more and shows no effect, whatever arrives.
        Drive(o, {{"220 ready\r\n", "", ""}, {"250 ok\r\n", "", ""}});
        EXPECT_FALSE(o.Done());
    }
}

TEST(SmtpOpening, ThePasswordNeverGoesOverAPlainConnection)
{
    const MailLogin login{"ann", "s3cret"};
    struct Case {
        const char* what;
        MailTransport transport;
        std::vector<Script> script;
        const char* failure;
    } cases[] = {
        {"STARTTLS required, not offered", MailTransport::StartTlsRequired,
         {{"220 hi\r\n", "EHLO desk\r\n", ""}, {kPlainCaps, "", "fail"}},
         "The mail server h does not offer an encrypted connection (STARTTLS)."},
        {"a login needs TLS even when it is only wanted", MailTransport::StartTlsIfOffered,
         {{"220 hi\r\n", "EHLO desk\r\n", ""}, {"502 no\r\n", "", "fail"}},
         "The mail server h does not offer an encrypted connection (STARTTLS)."},
        {"STARTTLS refused", MailTransport::StartTlsRequired,
         {{"220 hi\r\n", "EHLO desk\r\n", ""}, {kCaps, "STARTTLS\r\n", ""}, {"454 TLS not available\r\n", "", "fail"}},
         "The mail server h refused to start an encrypted connection: 454 TLS not available"},
        {"text injected before the handshake", MailTransport::StartTlsRequired,
         {{"220 hi\r\n", "EHLO desk\r\n", ""}, {kCaps, "STARTTLS\r\n", ""}, {"220 go\r\n", "", "starttls"},
          {"250 injected\r\n", "", "fail"}},
         "The mail server h sent text before the encrypted connection began."},
        {"no known mechanism", MailTransport::ImplicitTls,
         {{"<tls>", "", ""}, {"220 hi\r\n", "EHLO desk\r\n", ""}, {"250-h\r\n250 AUTH CRAM-MD5\r\n", "", "fail"}},
         "The mail server h offers no login method SNAPWELL knows (PLAIN or LOGIN)."},
        {"login refused", MailTransport::ImplicitTls,
         {{"<tls>", "", ""}, {"220 hi\r\n", "EHLO desk\r\n", ""}, {kCaps, "AUTH PLAIN AGFubgBzM2NyZXQ=\r\n", ""},
          {"535 5.7.8 Authentication\x01 failed\r\n", "", "fail"}},
         "The mail server h refused the login for ann: 535 5.7.8 Authentication failed"},
    };
    // In the second case EHLO itself is refused, so STARTTLS cannot be offered; the login turns
    // that into a failure. In the last case the control byte 0x01 is dropped from the quoted
    // reply.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SmtpOpening o(c.transport, login, "h", "desk");
        EXPECT_EQ(Drive(o, c.script), c.failure);
        // None of these failures leaves the opening Done.
        EXPECT_FALSE(o.Done());
    }

    SmtpOpening none(MailTransport::Plain, login, "h", "desk");
    // The Plain transport with a login is refused at construction, before any reply is handled.
    EXPECT_TRUE(none.Refusal().has_value());
    SmtpOpening noUser(MailTransport::Plain, MailLogin{"", "x"}, "h", "desk");
    EXPECT_FALSE(noUser.Refusal().has_value()) << "an empty user name is no login";
}
