/*
 * Tests of SmtpJob against local mail servers of several kinds: SmtpTestServer, scripted or strict
 * peers, bare QTcpServer sockets, and real OpenSMTPD and Dovecot when the machine has them. Each
 * test builds a MailJobRequest with Request and changes only what its case needs. RunJob then
 * spins the Qt event loop until the job emits Done or Failed, and gathers what it emitted into an
 * Outcome. The test compares that outcome with what the server logged or received. Tests that need
 * real servers skip when Unavailable() is not empty.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include <QDateTime>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QRegularExpression>
#include <QUuid>
#include <QTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtCore/qtestsupport_core.h>

#include "web/SmtpJob.h"
#include "support/TestCa.h"
#include "web/MailHeaders.h"
#include "web/MailSubmission.h"
#include "web/SmtpTestServer.h"

using namespace snapwell;
using namespace snapwell::test;
using Mode = SmtpTestServer::Mode;

namespace {

// Builds a request for two recipients plus a copy to the sender, so a delivering job sends three
// RCPT commands (bob, cy, then ann). The subject carries non-ASCII UTF-8 bytes, so the Subject
// header must be an encoded word.
MailJobRequest Request(const std::string& server)
{
    MailJobRequest r;
    r.Server = server;
    MailValues& v = r.Values;
    v.UserEmail = "ann@example.test";
    v.MailTo = "bob@example.test, cy@example.test";
    v.SendCopyToMe = true;
    // The recipient commands come from the same MailTo, copy flag and sender as the values above.
    // A test that changes any of these three has to rebuild this.
    v.RecipientCommands = RecipientCommands(v.MailTo, true, v.UserEmail);
    v.Subject = "Gr\xC3\xBC\xC3\x9F""e from the trip";
    // A line holding only a dot sits inside the text, so the job's dot handling is exercised.
    // kBody expects the dot to arrive as a plain dot, with a CRLF added after the last line.
    v.Message = "Hello,\r\n.\r\nsee you";
    v.LocalHostName = "desk";
    return r;
}

// What a finished job said.
struct Outcome {
    // done and failed are set by the Done and Failed signals. settled is set by Settled. message
    // holds the text of whichever ending signal came. title is filled only by Failed. statuses
    // collects every Status text in the order emitted.
    bool done = false;
    bool failed = false;
    bool settled = false;
    QString message;
    QString title;
    QStringList statuses;
};

// The job lives on this stack frame, so the lambdas may capture o by reference: the job and its
// connections are gone before o is returned. waitMs bounds the wait, 30 s unless a test needs
// another value.
Outcome RunJob(MailJobRequest request, int waitMs = 30000)
{
    Outcome o;
    SmtpJob job(std::move(request));
    QObject::connect(&job, &SmtpJob::Status, [&](const QString& s) { o.statuses << s; });
    QObject::connect(&job, &SmtpJob::Settled, [&] { o.settled = true; });
    QObject::connect(&job, &SmtpJob::Done, [&](const QString& m) {
        o.done = true;
        o.message = m;
    });
    QObject::connect(&job, &SmtpJob::Failed, [&](const QString& m, const QString& t) {
        o.failed = true;
        o.message = m;
        o.title = t;
    });
    job.Start();
    // qWaitFor runs the event loop, which lets the job's sockets and timers work. On a timeout
    // this only records a failure and returns an Outcome with done and failed both false, so
    // callers assert on one of them.
    EXPECT_TRUE(QTest::qWaitFor([&] { return o.done || o.failed; }, waitMs)) << "the job never ended";
    EXPECT_FALSE(job.Running());
    return o;
}

// One entry per log line, taken from its "verb" field. A connection shows up as "<connect>".
QStringList Verbs(const SmtpTestServer& server)
{
    QStringList verbs;
    for (const QJsonObject& line : server.Log())
        verbs << line["verb"].toString();
    return verbs;
}

// The exact bytes expected after the header lines: the blank separator line, then the message with
// its lone dot line intact and a final CRLF.
const char* kBody = "\r\n"
                    "Hello,\r\n"
                    ".\r\n"
                    "see you\r\n";

}  // namespace

// Each server kind gets the whole mail: envelope, header lines, body byte
// for byte; the login only ever travels inside TLS.
TEST(SmtpJobTest, DeliversOverEachKindOfConnection)
{
    // The TrustCa object lives for the whole test, so every case's TLS handshake checks against
    // this CA.
    TestCa ca;
    ASSERT_TRUE(ca.Ok()) << ca.Error().toStdString();
    TrustCa trust(ca.CaFile());
    struct Case {
        const char* what;
        Mode mode;
        MailSecurity security;
        bool login;
        // The exact command sequence the server must log. The STARTTLS case has a second EHLO
        // after the handshake. The MailSecurity::None case sends RSET before HELO and no EHLO.
        QStringList verbs;
    } cases[] = {
        {"STARTTLS and a login", Mode::StartTls, MailSecurity::StartTls, true,
         {"<connect>", "EHLO", "STARTTLS", "EHLO", "AUTH", "RSET", "MAIL", "RCPT", "RCPT", "RCPT", "DATA", "QUIT"}},
        {"TLS from the start and a login", Mode::Tls, MailSecurity::Tls, true,
         {"<connect>", "EHLO", "AUTH", "RSET", "MAIL", "RCPT", "RCPT", "RCPT", "DATA", "QUIT"}},
        {"a plain server, STARTTLS not offered", Mode::Plain, MailSecurity::Automatic, false,
         {"<connect>", "EHLO", "RSET", "MAIL", "RCPT", "RCPT", "RCPT", "DATA", "QUIT"}},
        {"no security chosen: the dialogue alone", Mode::Plain, MailSecurity::None, false,
         {"<connect>", "RSET", "HELO", "MAIL", "RCPT", "RCPT", "RCPT", "DATA", "QUIT"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new server for each case, so its log and messages hold only this case's dialogue.
        SmtpTestServer server(c.mode, &ca);
        ASSERT_TRUE(server.Started());
        MailJobRequest r = Request(server.Address());
        r.Connection.mailSecurity = c.security;
        if (c.login) {
            r.Connection.MailUser = SmtpTestServer::kUser;
            r.Connection.MailPassword = SmtpTestServer::kPassword;
        }
        const Outcome o = RunJob(r);
        EXPECT_TRUE(o.done) << o.message.toStdString();
        EXPECT_EQ(o.statuses.last(), "Mail sent successfully...click CLOSE to exit");
        EXPECT_EQ(o.message, "Your E-Mail Message was sent to: bob@example.test, cy@example.test\r\n\r\n"
                             "A Copy was Also sent to you at: ann@example.test");
        // The whole sequence is compared, so an extra, missing or reordered command fails the
        // case.
        EXPECT_EQ(Verbs(server), c.verbs);
        for (const QJsonObject& line : server.Log()) {
            // With a login, both AUTH and MAIL must have arrived over TLS. Without a login the
            // check passes whatever the tls flag says.
            if (line["verb"] == "AUTH" || line["verb"] == "MAIL") {
                EXPECT_TRUE(line["tls"].toBool() || !c.login) << line["verb"].toString().toStdString();
            }
        }

        const QList<QJsonObject> messages = server.Messages();
        ASSERT_EQ(messages.size(), 1);
        const QJsonObject& m = messages.front();
        EXPECT_EQ(m["from"].toString(), "ann@example.test");
        EXPECT_EQ(m["to"].toVariant().toStringList(),
                  (QStringList{"bob@example.test", "cy@example.test", "ann@example.test"}));
        // Only Mode::Plain runs without TLS. STARTTLS and TLS-from-the-start both end with the
        // mail taken over TLS.
        EXPECT_EQ(m["tls"].toBool(), c.mode != Mode::Plain);
        EXPECT_EQ(m["login"].toString(), c.login ? SmtpTestServer::kUser : "");
        const QByteArray data = m["data"].toString().toLatin1();
        // Header lines in this exact order: an RFC 5322 date with a numeric zone, From and To as
        // given, a Message-ID whose domain is example.test, MIME lines declaring 8-bit UTF-8 text,
        // and the subject as a base64 UTF-8 encoded word.
        const QRegularExpression head(
            "^Date: [A-Z][a-z]{2}, \\d{1,2} [A-Z][a-z]{2} \\d{4} \\d\\d:\\d\\d:\\d\\d [+-]\\d{4}\r\n"
            "From: ann@example.test\r\n"
            "To: bob@example.test, cy@example.test\r\n"
            "Message-ID: <[^@<>\\s]+@example.test>\r\n"
            "MIME-Version: 1.0\r\n"
            "Content-Type: text/plain; charset=UTF-8\r\n"
            "Content-Transfer-Encoding: 8bit\r\n"
            "Subject: =\\?UTF-8\\?B\\?R3LDvMOfZSBmcm9tIHRoZSB0cmlw\\?=\r\n");
        const QRegularExpressionMatch match = head.match(QString::fromLatin1(data));
        ASSERT_TRUE(match.hasMatch()) << data.toStdString();
        // The rest after the matched head must equal kBody, so an extra header line or any change
        // to the body fails here.
        EXPECT_EQ(data.mid(match.capturedLength()).toStdString(), kBody);
    }
}

// A certificate that is not trusted or names another host: the job says
// which host and why, and the server never sees a command, so neither the
// login nor the mail.
TEST(SmtpJobTest, ARefusedCertificateStopsBeforeAnythingIsSent)
{
    TestCa ours;
    TestCa stranger;
    TestCa elsewhere("DNS:mail.example.org");
    ASSERT_TRUE(ours.Ok() && stranger.Ok() && elsewhere.Ok());
    struct Case {
        const char* what;
        Mode mode;
        const TestCa* serverCa;
        const TestCa* trusted;
        MailSecurity security;
        // Matched without regard to case against the job's failure text.
        const char* reason;  // a piece of the reason
    } cases[] = {
        {"untrusted, STARTTLS", Mode::StartTls, &stranger, &ours, MailSecurity::StartTls, "issuer"},
        {"untrusted, TLS", Mode::Tls, &stranger, &ours, MailSecurity::Tls, "issuer"},
        {"another host's name, STARTTLS", Mode::StartTls, &elsewhere, &elsewhere, MailSecurity::StartTls,
         "host name"},
        {"another host's name, TLS", Mode::Tls, &elsewhere, &elsewhere, MailSecurity::Tls, "host name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Trust is set up inside the loop, so each case trusts only its own CA.
        TrustCa trust(c.trusted->CaFile());
        SmtpTestServer server(c.mode, c.serverCa);
        ASSERT_TRUE(server.Started());
        MailJobRequest r = Request(server.Address());
        r.Connection.mailSecurity = c.security;
        r.Connection.MailUser = SmtpTestServer::kUser;
        r.Connection.MailPassword = SmtpTestServer::kPassword;
        const Outcome o = RunJob(r);
        ASSERT_TRUE(o.failed);
        EXPECT_TRUE(o.settled);
        // The message names the host and then the reason, and ends with the not-sent line checked
        // below.
        EXPECT_TRUE(o.message.startsWith("The certificate of the mail server 127.0.0.1 was refused: "))
            << o.message.toStdString();
        EXPECT_TRUE(o.message.contains(c.reason, Qt::CaseInsensitive)) << o.message.toStdString();
        EXPECT_TRUE(o.message.endsWith("\r\n\r\nYour E-Mail Message was not sent."));
        EXPECT_EQ(o.statuses.last(), "Error sending mail...");
        // A refusal during the handshake must leave no mail, no AUTH and no MAIL in the server's
        // log.
        EXPECT_TRUE(server.Messages().isEmpty());
        const QStringList verbs = Verbs(server);
        EXPECT_FALSE(verbs.contains("AUTH"));
        EXPECT_FALSE(verbs.contains("MAIL"));
        // The password's base64 form is what an AUTH exchange would carry, so its absence shows
        // that no login bytes reached the server.
        EXPECT_FALSE(server.LogText().contains(QByteArray(SmtpTestServer::kPassword).toBase64()));
    }
}

TEST(SmtpJobTest, TheLoginIsNeverSentWithoutTls)
{
    SmtpTestServer server(Mode::Plain);
    ASSERT_TRUE(server.Started());
    // The AUTH PLAIN payload shape: a NUL, the user, a NUL, the password. Its base64 form is what
    // must never appear in the log.
    const std::string secret = std::string(1, '\0') + SmtpTestServer::kUser + '\0' + SmtpTestServer::kPassword;

    MailJobRequest r = Request(server.Address());
    r.Connection.MailUser = SmtpTestServer::kUser;
    r.Connection.MailPassword = SmtpTestServer::kPassword;
    // Request leaves the security at its default, so the job would use STARTTLS. The plain server
    // does not offer it, so the job stops after EHLO.
    Outcome o = RunJob(r);  // automatic: STARTTLS would be used, but is not offered
    ASSERT_TRUE(o.failed);
    EXPECT_EQ(o.message, "The mail server 127.0.0.1 does not offer an encrypted connection (STARTTLS).\r\n\r\n"
                         "Your E-Mail Message was not sent.");
    EXPECT_EQ(Verbs(server), (QStringList{"<connect>", "EHLO"}));

    // The same server and log are reused. The log still holding only the first run's two entries
    // shows that the second run never connected.
    r.Connection.mailSecurity = MailSecurity::None;  // refused before connecting
    o = RunJob(r);
    ASSERT_TRUE(o.failed);
    EXPECT_TRUE(o.message.startsWith("The mail login is only sent over an encrypted connection"));
    EXPECT_EQ(Verbs(server), (QStringList{"<connect>", "EHLO"}));
    EXPECT_FALSE(server.LogText().contains(Base64(secret).c_str()));
    EXPECT_TRUE(server.Messages().isEmpty());
}

// The user is valid and the password wrong, over STARTTLS, so the refusal comes from the AUTH
// reply. The expected text shows the login name followed by the server's 535 code.
TEST(SmtpJobTest, AWrongPasswordIsReportedAndNothingIsSent)
{
    TestCa ca;
    ASSERT_TRUE(ca.Ok());
    TrustCa trust(ca.CaFile());
    SmtpTestServer server(Mode::StartTls, &ca);
    ASSERT_TRUE(server.Started());
    MailJobRequest r = Request(server.Address());
    r.Connection.MailUser = SmtpTestServer::kUser;
    r.Connection.MailPassword = "wrong";
    const Outcome o = RunJob(r);
    ASSERT_TRUE(o.failed);
    EXPECT_TRUE(o.message.startsWith("The mail server 127.0.0.1 refused the login for ann.login: 535"))
        << o.message.toStdString();
    // The login status must have been shown before the refusal, so the job did reach AUTH.
    EXPECT_TRUE(o.statuses.contains("Logging in to mail server..."));
    EXPECT_FALSE(Verbs(server).contains("MAIL"));
    EXPECT_TRUE(server.Messages().isEmpty());
}

// A server that stops answering (a hang, or a greylisting 4xx the dialogue
// waits on) ends the job after the timeout with the pointer back.
TEST(SmtpJobTest, SilenceEndsTheJobAfterTheTimeout)
{
    // Two ways to fall silent. One server sends nothing at all. The other answers until RCPT and
    // then only with 451, and never replies to QUIT.
    struct Case {
        const char* what;
        QByteArray greeting;
        bool greylist;
        const char* lastStatus;
    } cases[] = {
        {"no greeting", "", false, "No answer from mail server..."},
        {"a 4xx to the recipients", "220 hi\r\n", true, "No answer from mail server..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTcpServer server;
        ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
        QByteArray received;
        // A bare QTcpServer, so the test controls every byte. received gathers what the job sent,
        // for the DATA check.
        QObject::connect(&server, &QTcpServer::newConnection, [&] {
            QTcpSocket* peer = server.nextPendingConnection();
            peer->write(c.greeting);
            QObject::connect(peer, &QTcpSocket::readyRead, [&, peer] {
                const QByteArray in = peer->readAll();
                received += in;
                if (!c.greylist)
                    return;
                // EHLO gets 502, so the job has to continue without it. Every other line gets one
                // "250 ok" per CRLF in the read, which also answers commands that arrive together
                // in one read. QUIT gets no answer.
                if (in.startsWith("EHLO"))
                    peer->write("502 no\r\n");
                else if (in.startsWith("RCPT"))
                    peer->write("451 greylisted\r\n");
                else if (!in.startsWith("QUIT"))
                    peer->write(QByteArray("250 ok\r\n").repeated(in.count("\r\n")));
            });
        });
        // Port 0 above let the system pick a free port, and the job is pointed at it here.
        MailJobRequest r = Request("127.0.0.1:" + std::to_string(server.serverPort()));
        // A short timeout keeps the test quick. The failure message must name the same 400 ms.
        r.ReplyTimeout = std::chrono::milliseconds(400);
        const Outcome o = RunJob(r);
        ASSERT_TRUE(o.failed);
        EXPECT_TRUE(o.settled);
        EXPECT_EQ(o.statuses.last(), c.lastStatus);
        EXPECT_EQ(o.message, "The mail server 127.0.0.1 did not answer for 400 milliseconds.\r\n\r\n"
                             "Your E-Mail Message was not sent.");
        // In neither case may the job reach DATA.
        EXPECT_EQ(received.contains("DATA"), false);
    }
}

namespace {

// A server that answers everything as if all were well, and records it.
QList<QByteArray> YesToEverything(const QByteArray& line)
{
    if (line.startsWith("DATA"))
        return {"354 go ahead\r\n"};
    if (line.startsWith("QUIT"))
        return {"221 bye\r\n", "<close>"};
    if (line.startsWith("EHLO"))
        return {"250-hostile\r\n250 AUTH PLAIN LOGIN\r\n"};
    if (line.startsWith("AUTH"))
        return {"235 ok\r\n"};
    return {"250 ok\r\n"};
}

}  // namespace

// Where TLS is wanted, a greeting other than 220 (and the 220 sent after
// it to lure the dialogue on) ends the mail before a byte goes out.
TEST(SmtpJobTest, WhereTlsIsWantedOnlyAReadyGreetingLeadsOn)
{
    // Each greeting is two pieces: first a reply that is not 220, then a 220. The job must stop on
    // the first piece and ignore the second.
    struct Case {
        const char* what;
        QList<QByteArray> greeting;
        MailSecurity security;
        bool login;
        // The first greeting line without its CRLF. The expected message quotes it.
        const char* line;  // the reply the message names
    } cases[] = {
        {"250 first, STARTTLS", {"250 hi\r\n", "220 ready\r\n"}, MailSecurity::StartTls, false, "250 hi"},
        {"busy first, STARTTLS and a login", {"421 busy\r\n", "220 ready\r\n"}, MailSecurity::StartTls, true,
         "421 busy"},
        {"250 first, a login on automatic", {"250 hi\r\n", "220 ready\r\n"}, MailSecurity::Automatic, true,
         "250 hi"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The scripted peer would accept anything the job sent, so only peer.raw shows whether the
        // job went on.
        ScriptedSmtp peer(c.greeting, YesToEverything);
        MailJobRequest r = Request(peer.Address());
        r.Connection.mailSecurity = c.security;
        if (c.login) {
            r.Connection.MailUser = SmtpTestServer::kUser;
            r.Connection.MailPassword = SmtpTestServer::kPassword;
        }
        const Outcome o = RunJob(r);
        ASSERT_TRUE(o.failed) << o.message.toStdString();
        EXPECT_EQ(o.message, QString("The mail server 127.0.0.1 did not say it was ready: ") + c.line +
                                 "\r\n\r\nYour E-Mail Message was not sent.");
        EXPECT_EQ(o.statuses.last(), "Error sending mail...");
        EXPECT_TRUE(o.settled);
        // Waits after the job has ended, so that any bytes the job sent in answer to the late 220
        // have time to arrive before raw is checked.
        QTest::qWait(100);  // the second greeting is out: nothing answers it
        EXPECT_EQ(peer.raw, QByteArray()) << "sent in clear: " << peer.raw.toStdString();
    }
}

// A reply is due within the time counted from its command: a server that
// drips it byte by byte, or line by line without ever ending it, is
// stopped on time.
TEST(SmtpJobTest, AReplyIsDueWithinTheTimeOfItsCommand)
{
    // Both servers keep sending but never finish a reply: a greeting with no line end, or endless
    // "250-" continuation lines. Either must still be stopped by the 400 ms reply timeout.
    struct Case {
        const char* what;
        QByteArray greeting;  // sent at once
        QByteArray drip;      // then this, again and again, a piece each 40 ms
        MailSecurity security;
    } cases[] = {
        {"a greeting one byte at a time", "", "2", MailSecurity::None},
        {"an EHLO answer that never ends", "220 ready\r\n", "250-still here\r\n", MailSecurity::Automatic},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTcpServer server;
        ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
        QTimer drip;
        QTcpSocket* peer = nullptr;
        // On connect, the greeting goes out at once and the 40 ms drip timer starts. Incoming
        // bytes are read and thrown away so the job's writes never back up.
        QObject::connect(&server, &QTcpServer::newConnection, [&] {
            peer = server.nextPendingConnection();
            peer->write(c.greeting);
            QObject::connect(peer, &QTcpSocket::readyRead, [&] { peer->readAll(); });
            drip.start(40);
        });
        QObject::connect(&drip, &QTimer::timeout, [&] {
            // The timer may still fire after the socket has closed, so it writes only while
            // connected.
            if (peer && peer->state() == QAbstractSocket::ConnectedState)
                peer->write(c.drip);
        });
        MailJobRequest r = Request("127.0.0.1:" + std::to_string(server.serverPort()));
        r.Connection.mailSecurity = c.security;
        r.ReplyTimeout = std::chrono::milliseconds(400);
        QElapsedTimer took;
        took.start();
        // RunJob may wait 5 s, but the job must end within 3 s. With a 400 ms limit, a timer reset
        // by each arriving piece would never fire.
        const Outcome o = RunJob(r, 5000);
        ASSERT_TRUE(o.failed);
        EXPECT_LT(took.elapsed(), 3000);
        EXPECT_EQ(o.message, "The mail server 127.0.0.1 did not finish its answer within 400 milliseconds.\r\n\r\n"
                             "Your E-Mail Message was not sent.");
        EXPECT_EQ(o.statuses.last(), "No answer from mail server...");
        // Stopped before the next case, whose server and peer replace this one.
        drip.stop();
    }
}

// A reply line that never ends is refused once it passes 64 KiB: the job
// stops reading, so the server cannot fill the program's memory.
TEST(SmtpJobTest, AnEndlessReplyLineIsRefusedAtOnce)
{
    // 100 MiB of one reply line sent in 256 KiB chunks. The 64 KiB limit is a quarter of one
    // chunk.
    constexpr qint64 kLine = 100LL * 1024 * 1024;
    constexpr qint64 kChunk = 256 * 1024;
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    qint64 written = 0;
    bool gone = false;
    const QByteArray chunk(kChunk, 'x');
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        QTcpSocket* peer = server.nextPendingConnection();
        // Called at the start and again on each bytesWritten. It tops the socket up while fewer
        // than two chunks (512 KiB) are queued, so the writer never holds the whole line.
        const auto more = [&, peer] {
            // Keep a little ahead of the reader, never the whole line in memory here.
            while (written < kLine && peer->bytesToWrite() < 2 * kChunk &&
                   peer->state() == QAbstractSocket::ConnectedState) {
                // The first chunk is "220 " plus 262140 bytes of 'x', exactly 262144 bytes like
                // the rest. It opens a reply line that never gets a CRLF.
                peer->write(written == 0 ? "220 " + chunk.mid(4) : chunk);
                written += kChunk;
            }
        };
        QObject::connect(peer, &QTcpSocket::bytesWritten, more);
        // The test waits on this flag so that the job is shown to close the connection itself.
        QObject::connect(peer, &QTcpSocket::disconnected, [&] { gone = true; });
        more();
    });
    MailJobRequest r = Request("127.0.0.1:" + std::to_string(server.serverPort()));
    r.Connection.mailSecurity = MailSecurity::None;
    r.ReplyTimeout = std::chrono::milliseconds(5000);
    const Outcome o = RunJob(r, 20000);
    ASSERT_TRUE(o.failed);
    EXPECT_EQ(o.message, "The mail server 127.0.0.1 sent a reply longer than 64 KiB.\r\n\r\n"
                         "Your E-Mail Message was not sent.");
    EXPECT_EQ(o.statuses.last(), "Error sending mail...");
    EXPECT_TRUE(QTest::qWaitFor([&] { return gone; }, 5000)) << "the connection ends with the job";
    // kLine / 4 is 25 MiB, about 100 chunks. Writing stalls only once the job stops reading, so a
    // job that kept reading would let this run toward 100 MiB.
    EXPECT_LT(written, kLine / 4) << "the job read on after the limit";
}

namespace {

// The quoted-printable text as the reader gets it back.
QByteArray FromQuotedPrintable(QByteArray text)
{
    text.replace("=\r\n", "");
    QByteArray out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '=' && i + 2 < text.size()) {
            out += char(QByteArray::fromHex(text.mid(i + 1, 2)).at(0));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace

// A strict server (no pipelining unless offered, no HELO after EHLO,
// addresses in brackets, 8-bit text only when declared) takes the mail,
// an 8-bit text declared where 8BITMIME is offered and quoted-printable
// where not, its lines as the 80-character cut made them.
TEST(SmtpJobTest, AStrictServerTakesTheMail)
{
    // é is two UTF-8 bytes, so word is 90 bytes but 45 characters.
    const QByteArray e = "\xC3\xA9";
    QByteArray word;
    for (int i = 0; i < 45; ++i)
        word += e;
    // Forty-five characters, a space and forty-five more make 91, past the 80-character limit.
    const QByteArray message = "Gr\xC3\xBC\xC3\x9F" "e, a = b\r\n.\r\n" + word + " " + word;
    // The text the reader sees: each line cut at 80 characters, the dot line unstuffed.
    const QByteArray body = "Gr\xC3\xBC\xC3\x9F" "e, a = b\r\n.\r\n" + word + " \r\n" + word + "\r\n";
    struct Case {
        const char* what;
        // The case names pair the first flag with PIPELINING being offered and the second with
        // 8BITMIME.
        StrictSmtpOptions options;
        MailSecurity security;
        const char* mailFrom;
        const char* encoding;
    } cases[] = {
        {"8BITMIME offered", {false, true}, MailSecurity::Automatic, "MAIL FROM:<ann@example.test> BODY=8BITMIME",
         "8bit"},
        {"8BITMIME not offered", {false, false}, MailSecurity::Automatic, "MAIL FROM:<ann@example.test>",
         "quoted-printable"},
        {"PIPELINING offered", {true, true}, MailSecurity::Automatic, "MAIL FROM:<ann@example.test> BODY=8BITMIME",
         "8bit"},
        {"no EHLO at all", {false, true}, MailSecurity::None, "MAIL FROM:<ann@example.test>", "quoted-printable"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StrictSmtp strict(c.options);
        MailJobRequest r = Request(strict.Peer().Address());
        r.Connection.mailSecurity = c.security;
        r.Values.Message = message.toStdString();
        const Outcome o = RunJob(r);
        EXPECT_TRUE(o.done) << o.message.toStdString();
        // The strict server records each rule the dialogue broke. Any entry fails the case.
        EXPECT_EQ(strict.refusals, QList<QByteArray>());
        ASSERT_EQ(strict.mails.size(), 1);
        const StrictMail& m = strict.mails.front();
        EXPECT_EQ(m.mailFrom, c.mailFrom);
        EXPECT_EQ(m.to, (QList<QByteArray>{"bob@example.test", "cy@example.test", "ann@example.test"}));
        // The first blank line splits the head from the text. The head keeps its last CRLF so the
        // search can end on "\r\n".
        const qsizetype end = m.data.indexOf("\r\n\r\n");
        ASSERT_GT(end, 0);
        const QByteArray head = m.data.left(end + 2);
        EXPECT_TRUE(head.contains(QByteArray("\r\nContent-Transfer-Encoding: ") + c.encoding + "\r\n"))
            << head.toStdString();
        const QByteArray text = m.data.mid(end + 4);
        if (QByteArray(c.encoding) == "8bit") {
            EXPECT_EQ(text, body);
        } else {
            // Splitting on '\n' leaves each '\r' on its line, so 77 bytes here is a 76-character
            // quoted-printable line plus its CR.
            for (const QByteArray& line : text.split('\n')) {
                EXPECT_LE(line.size(), 77) << line.toStdString();
                for (char ch : line)
                    EXPECT_LT(static_cast<unsigned char>(ch), 0x80) << line.toStdString();
            }
            EXPECT_EQ(FromQuotedPrintable(text), body);
        }
    }
}

// When the server refuses the mail, the message keeps its text and shows
// the server's line beneath it, whether the server then says goodbye,
// closes the connection or falls silent.
TEST(SmtpJobTest, ARefusalShowsTheServersLine)
{
    // Each case answers MAIL FROM with a 5xx refusal and then does one of three things: says
    // goodbye to QUIT, closes the connection, or stays silent. In every case the server's refusal
    // line must end the failure message.
    struct Case {
        const char* what;
        QList<QByteArray> answer;  // to MAIL FROM; "<silent>": none to QUIT
        const char* message;
    } cases[] = {
        {"refused, then goodbye", {"530 5.7.0 Must issue a STARTTLS command first\r\n"},
         "An Error Occured. Make sure the e-mail address you specified was correct. Also make sure you have the "
         "correct setting for the SMTP port. Close and try again.\r\n\r\n"
         "530 5.7.0 Must issue a STARTTLS command first"},
        {"refused, then closed", {"500 5.5.1 Invalid command: Pipelining not supported\r\n", "<close>"},
         "The mail server 127.0.0.1 closed the connection.\r\n\r\nYour E-Mail Message was not sent.\r\n\r\n"
         "500 5.5.1 Invalid command: Pipelining not supported"},
        {"refused, then silent", {"550 5.7.1 Relaying denied\r\n", "<silent>"},
         "The mail server 127.0.0.1 did not answer for 400 milliseconds.\r\n\r\nYour E-Mail Message was not sent."
         "\r\n\r\n550 5.7.1 Relaying denied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedSmtp peer({"220 ready\r\n"}, [&](const QByteArray& line) -> QList<QByteArray> {
            if (line.startsWith("MAIL")) {
                // "<silent>" is not bytes to send. It only marks that QUIT gets no reply, so it is
                // taken out of the MAIL answer.
                QList<QByteArray> answer = c.answer;
                answer.removeAll("<silent>");  // only says the QUIT gets no answer
                return answer;
            }
            if (line.startsWith("QUIT"))
                return c.answer.contains("<silent>") ? QList<QByteArray>{} : QList<QByteArray>{"221 bye\r\n", "<close>"};
            return {"250 ok\r\n"};
        });
        MailJobRequest r = Request(peer.Address());
        r.Connection.mailSecurity = MailSecurity::None;
        r.ReplyTimeout = std::chrono::milliseconds(400);
        const Outcome o = RunJob(r);
        ASSERT_TRUE(o.failed);
        // After a goodbye the message is the generic error text. After a close or silence it is
        // the closed or timeout text with the not-sent line. The refusal follows each after a
        // blank line.
        EXPECT_EQ(o.message, c.message);
        EXPECT_TRUE(o.settled);
    }
}

// The real OpenSMTPD on a plain port: it refuses commands sent ahead of
// their replies, a HELO after EHLO and addresses without brackets, so the
// mail only arrives when the dialogue keeps to the rules.
TEST(SmtpJobTest, OpenSmtpdTakesTheMail)
{
    // Needs a local OpenSMTPD, and skips with the reason Unavailable() gives when there is none.
    OpenSmtpd server;
    if (!server.Unavailable().isEmpty())
        GTEST_SKIP() << server.Unavailable().toStdString();
    MailJobRequest r = Request(server.Address());
    // This run's mail, told apart from any an earlier run left in the system's spool.
    const QByteArray marker = "run " + QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
    r.Values.Message = marker.toStdString() + "\r\nGr\xC3\xBC\xC3\x9F" "e,\r\n.\r\nsee you";
    const Outcome o = RunJob(r);
    EXPECT_TRUE(o.done) << o.message.toStdString();
    EXPECT_EQ(o.message, "Your E-Mail Message was sent to: bob@example.test, cy@example.test\r\n\r\n"
                         "A Copy was Also sent to you at: ann@example.test");
    // Three copies: one each for bob, cy and the copy to ann.
    const QList<QByteArray> copies = server.Delivered(3, marker);
    ASSERT_EQ(copies.size(), 3);
    QStringList deliveredTo;
    for (const QByteArray& copy : copies) {
        // Each copy names its recipient in a Delivered-To line. An optional CR before the line end
        // lets the same pattern match stored copies that end lines in CR-LF or LF alone.
        const QRegularExpressionMatch to = QRegularExpression("(?m)^Delivered-To: (\\S+)\r?$").match(copy);
        deliveredTo << to.captured(1);
        EXPECT_TRUE(copy.contains("\nFrom: ann@example.test\n") || copy.contains("\nFrom: ann@example.test\r\n"));
        EXPECT_TRUE(copy.contains("Content-Transfer-Encoding: 8bit")) << "8BITMIME is offered";
        // Everything from the Subject line on, so the check below covers the blank separator and
        // the whole text.
        const QByteArray body = copy.mid(copy.indexOf("Subject: "));
        EXPECT_TRUE(body.endsWith("\n\n" + marker + "\nGr\xC3\xBC\xC3\x9F" "e,\n.\nsee you\n") ||
                    body.endsWith("\r\n\r\n" + marker + "\r\nGr\xC3\xBC\xC3\x9F" "e,\r\n.\r\nsee you\r\n"))
            << body.toStdString();
    }
    // Sorted, because the copies need not come back in recipient order.
    deliveredTo.sort();
    EXPECT_EQ(deliveredTo, (QStringList{"ann@example.test", "bob@example.test", "cy@example.test"}));
}

namespace {

// A JSON value as a list of strings, for the header fields StrictlyParsedMail returns.
QStringList Strings(const QJsonValue& v)
{
    return v.toVariant().toStringList();
}

// OpenSMTPD delivering into a Maildir behind Dovecot's submission ports,
// with a private certificate this process trusts.
struct SubmissionServers {
    // Members are built in declaration order, so mta and ca exist before this body runs. If either
    // failed, trust and submission stay empty.
    SubmissionServers()
    {
        if (!mta.Unavailable().isEmpty() || !ca.Ok())
            return;
        // Trust is installed before the submission service is built with the mta's port, the CA
        // and the test login. Both live as long as this object.
        trust.emplace(ca.CaFile());
        submission = std::make_unique<DovecotSubmission>(mta.Port(), ca, SmtpTestServer::kUser,
                                                         SmtpTestServer::kPassword);
    }
    // Why the servers cannot run here; "" when they run (or the certificate failed).
    QString Unavailable() const
    {
        // The mta's reason comes first. An empty result with no submission means the CA failed,
        // which the tests then report through ca.Ok().
        if (!mta.Unavailable().isEmpty())
            return mta.Unavailable();
        return submission ? submission->Unavailable() : QString();
    }

    OpenSmtpd mta;
    TestCa ca;
    std::optional<TrustCa> trust;
    // Declared last, so it is destroyed first, before the trust, the CA and the mta it relays to.
    std::unique_ptr<DovecotSubmission> submission;
};

}  // namespace

// A provider's submission ports (Dovecot's submission service, relaying to
// OpenSMTPD): STARTTLS required or TLS from the first byte, and a login.
// Each mail security choice that fits the port delivers a mail that
// Python's email package reads in strict mode without a defect, with the
// program's header lines, text and envelope.
TEST(SmtpJobTest, ASubmissionServerWithALoginTakesTheMail)
{
    SubmissionServers servers;
    if (!servers.Unavailable().isEmpty())
        GTEST_SKIP() << servers.Unavailable().toStdString();
    ASSERT_TRUE(servers.ca.Ok()) << servers.ca.Error().toStdString();
    OpenSmtpd& mta = servers.mta;
    DovecotSubmission& submission = *servers.submission;
    struct Case {
        const char* what;
        std::string address;
        MailSecurity security;
    } cases[] = {
        {"STARTTLS required (587)", submission.StartTlsAddress(), MailSecurity::StartTls},
        {"automatic: STARTTLS as offered, the login needs it", submission.StartTlsAddress(), MailSecurity::Automatic},
        {"TLS from the start (465)", submission.TlsAddress(), MailSecurity::Tls},
    };
    QStringList messageIds;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MailJobRequest r = Request(c.address);
        r.Connection.mailSecurity = c.security;
        r.Connection.MailUser = SmtpTestServer::kUser;
        r.Connection.MailPassword = SmtpTestServer::kPassword;
        const QByteArray marker = "run " + QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
        r.Values.Message = marker.toStdString() + "\r\nGr\xC3\xBC\xC3\x9F" "e,\r\n.\r\nsee you";
        // Whole seconds before and after the run bracket the mail's Date. The one-second slack
        // below allows for rounding.
        const double before = static_cast<double>(QDateTime::currentSecsSinceEpoch());
        const Outcome o = RunJob(r);
        const double after = static_cast<double>(QDateTime::currentSecsSinceEpoch());
        ASSERT_TRUE(o.done) << o.message.toStdString() << "\n" << submission.Log().toStdString();
        EXPECT_TRUE(o.statuses.contains("Logging in to mail server..."));

        const QList<QByteArray> copies = mta.Delivered(3, marker);
        ASSERT_EQ(copies.size(), 3) << submission.Log().toStdString();
        QStringList deliveredTo;
        QStringList ids;
        for (const QByteArray& copy : copies) {
            // StrictlyParsedMail gives an "error" field when parsing fails. Otherwise it returns
            // header lists, defects, charset, text and date_epoch.
            const QJsonObject m = StrictlyParsedMail(copy);
            ASSERT_FALSE(m.contains("error")) << m["error"].toString().toStdString() << "\n" << copy.toStdString();
            EXPECT_EQ(Strings(m["defects"]), QStringList()) << copy.toStdString();
            EXPECT_EQ(Strings(m["From"]), QStringList{"ann@example.test"});
            EXPECT_EQ(Strings(m["To"]), QStringList{"bob@example.test, cy@example.test"});
            EXPECT_EQ(Strings(m["Subject"]), QStringList{QString::fromUtf8("Gr\xC3\xBC\xC3\x9F" "e from the trip")});
            EXPECT_EQ(Strings(m["MIME-Version"]), QStringList{"1.0"});
            EXPECT_EQ(m["charset"].toString(), "utf-8");
            // The delivered text has LF line ends, with the marker line first and the dot line
            // kept.
            EXPECT_EQ(m["text"].toString(),
                      QString::fromUtf8(marker + "\nGr\xC3\xBC\xC3\x9F" "e,\n.\nsee you\n"));
            const QStringList id = Strings(m["Message-ID"]);
            ASSERT_EQ(id.size(), 1);
            EXPECT_TRUE(QRegularExpression("^<[^@<>\\s]+@example\\.test>$").match(id.front()).hasMatch())
                << id.front().toStdString();
            ids << id.front();
            ASSERT_EQ(Strings(m["Date"]).size(), 1);
            const double date = m["date_epoch"].toDouble();
            EXPECT_GE(date, before - 1);
            EXPECT_LE(date, after + 1);
            // The envelope: MAIL FROM and the recipient of this copy.
            EXPECT_EQ(Strings(m["Return-Path"]), QStringList{"<ann@example.test>"});
            // One Delivered-To per copy. Collected and sorted after the loop, they must be the
            // three recipients.
            deliveredTo << Strings(m["Delivered-To"]);
            // The submission server took it over TLS after a login.
            EXPECT_TRUE(Strings(m["Received"]).join('\n').contains("by mail.test with ESMTPSA"))
                << Strings(m["Received"]).join('\n').toStdString();
        }
        deliveredTo.sort();
        EXPECT_EQ(deliveredTo, (QStringList{"ann@example.test", "bob@example.test", "cy@example.test"}));
        // The three copies of one mail must share one Message-ID.
        ids.removeDuplicates();
        EXPECT_EQ(ids.size(), 1) << "one mail, one Message-ID";
        messageIds << ids;
    }
    messageIds.removeDuplicates();
    // The three cases sent three mails, so three distinct IDs must remain after duplicates are
    // removed.
    EXPECT_EQ(messageIds.size(), 3) << "each mail its own Message-ID";
}

// A wrong password on either port is the program's failure message with
// the server's refusal, and nothing is relayed.
TEST(SmtpJobTest, ASubmissionServerRefusesAWrongPassword)
{
    // The same shared servers as the delivery test, checked on the STARTTLS port and on the
    // TLS-from-the-start port.
    SubmissionServers servers;
    if (!servers.Unavailable().isEmpty())
        GTEST_SKIP() << servers.Unavailable().toStdString();
    ASSERT_TRUE(servers.ca.Ok()) << servers.ca.Error().toStdString();
    OpenSmtpd& mta = servers.mta;
    DovecotSubmission& submission = *servers.submission;
    struct Case {
        const char* what;
        std::string address;
        MailSecurity security;
    } cases[] = {
        {"STARTTLS", submission.StartTlsAddress(), MailSecurity::StartTls},
        {"TLS from the start", submission.TlsAddress(), MailSecurity::Tls},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MailJobRequest r = Request(c.address);
        r.Connection.mailSecurity = c.security;
        r.Connection.MailUser = SmtpTestServer::kUser;
        r.Connection.MailPassword = "s3cret pass wore";
        const Outcome o = RunJob(r);
        ASSERT_TRUE(o.failed) << o.message.toStdString();
        EXPECT_FALSE(o.done);
        EXPECT_TRUE(o.message.startsWith("The mail server 127.0.0.1 refused the login for ann.login: 535"))
            << o.message.toStdString();
        EXPECT_TRUE(o.message.endsWith("\r\n\r\nYour E-Mail Message was not sent.")) << o.message.toStdString();
        EXPECT_EQ(o.statuses.last(), "Error sending mail...");
        EXPECT_TRUE(o.settled);
    }
    // The log is read once after both cases. It must show an authentication failure and no relayed
    // mail.
    const QString log = submission.Log();
    EXPECT_TRUE(log.contains("auth failed") || log.contains("Authentication failed")) << log.toStdString();
    EXPECT_FALSE(log.contains("relayed")) << log.toStdString();
}
