/*
 * Provides three kinds of mail peer for tests: SmtpTestServer runs an external Python script and
 * reads back the JSON lines it writes, ScriptedSmtp is an in-process Qt server that answers each
 * received line with chunks from a callback, and OpenSmtpd starts a real smtpd with a generated
 * configuration. StrictSmtp sits on ScriptedSmtp and supplies its callback, so every line
 * ScriptedSmtp cuts out of the socket goes through StrictSmtp::Answer. Its replies are queued and
 * sent one chunk at a time on a 15 ms timer. SmtpTestServer and OpenSmtpd keep all their files in
 * a QTemporaryDir that lives as long as the object.
 */
#include "web/SmtpTestServer.h"

#include <pwd.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTimer>

#include "support/ServerLauncher.h"
#include "support/TestCa.h"

namespace snapwell::test {

namespace {

// A missing file gives an empty list, and a line that is not valid JSON gives an empty object in
// its place. Blank lines, such as the one after the final newline, are skipped.
QList<QJsonObject> JsonLines(const QString& path)
{
    QList<QJsonObject> list;
    QFile f(path);
    if (f.open(QIODevice::ReadOnly))
        for (const QByteArray& line : f.readAll().split('\n'))
            if (!line.isEmpty())
                list << QJsonDocument::fromJson(line).object();
    return list;
}

}  // namespace

SmtpTestServer::SmtpTestServer(Mode mode, const TestCa* ca)
{
    // The script writes accepted mail to messages.jsonl and every command to log.jsonl, both
    // inside m_dir. They are re-read on each call to Messages() and Log().
    QStringList args{QStringLiteral(SNAPWELL_SOURCE_DIR "/tests/web/peers/smtp_peer.py"), "--out",
                     m_dir.path() + "/messages.jsonl", "--log", m_dir.path() + "/log.jsonl", "--mode"};
    args << (mode == Mode::Plain ? "plain" : mode == Mode::StartTls ? "starttls" : "tls");
    if (mode != Mode::Plain) {
        // Without a usable CA, m_peer stays null, so Started() is false and Port() is 0.
        if (!ca || !ca->Ok())
            return;
        args << "--cert" << ca->CertFile() << "--key" << ca->KeyFile() << "--user" << kUser << "--password"
             << kPassword;
    }
    m_peer = std::make_unique<LocalPeer>(args);
}

QList<QJsonObject> SmtpTestServer::Messages() const
{
    return JsonLines(m_dir.path() + "/messages.jsonl");
}

QList<QJsonObject> SmtpTestServer::Log() const
{
    return JsonLines(m_dir.path() + "/log.jsonl");
}

QString SmtpTestServer::LogText() const
{
    QFile f(m_dir.path() + "/log.jsonl");
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The one-argument script ignores `more` and is wrapped into the two-argument form.
ScriptedSmtp::ScriptedSmtp(QList<QByteArray> greeting, Reply reply)
    : ScriptedSmtp(std::move(greeting), ReplyAhead([reply](const QByteArray& line, bool) { return reply(line); }))
{
}

ScriptedSmtp::ScriptedSmtp(QList<QByteArray> greeting, ReplyAhead reply) : m_reply(std::move(reply))
{
    // Port 0 lets the system pick a free port, which Port() reads back from the server.
    server.listen(QHostAddress::LocalHost, 0);
    connect(&server, &QTcpServer::newConnection, this, [this, greeting] {
        // Each new connection replaces m_peer, so only the latest connection is answered. The
        // greeting is queued only after both handlers are connected.
        m_peer = server.nextPendingConnection();
        ++connections;
        connect(m_peer, &QTcpSocket::disconnected, this, [this] { closed = true; });
        connect(m_peer, &QTcpSocket::readyRead, this, [this] {
            const QByteArray in = m_peer->readAll();
            raw += in;
            m_in += in;
            int end;
            // Only complete CRLF-terminated lines are handled, and a partial line waits in m_in
            // for the next read. `more` is true when bytes follow the line. For example, "EHLO
            // a\r\nQUIT\r\n" arriving in one read gives EHLO with more=true and QUIT with
            // more=false.
            while ((end = m_in.indexOf("\r\n")) >= 0) {
                const QByteArray line = m_in.left(end);
                m_in.remove(0, end + 2);
                received << line;
                Queue(m_reply(line, !m_in.isEmpty()));
            }
        });
        Queue(greeting);
    });
}

// Chunks go out one by one with a pause, so each is its own arrival.
void ScriptedSmtp::Queue(const QList<QByteArray>& chunks)
{
    for (const QByteArray& c : chunks)
        m_out << c;
    if (!m_sending)
        SendNext();
}

void ScriptedSmtp::SendNext()
{
    // Clearing m_sending lets the next Queue() call restart the chain. A null m_peer (no
    // connection yet) also stops it.
    if (m_out.isEmpty() || !m_peer) {
        m_sending = false;
        return;
    }
    m_sending = true;
    const QByteArray c = m_out.takeFirst();
    // The "<close>" chunk disconnects instead of being written. Because it waits its turn in
    // m_out, the chunks queued before it go out first.
    if (c == "<close>") {
        m_peer->disconnectFromHost();
    } else {
        m_peer->write(c);
        m_peer->flush();
    }
    // The timer is tied to `this`, so no further send runs once the object is gone.
    QTimer::singleShot(15, this, [this] { SendNext(); });
}

StrictSmtp::StrictSmtp(StrictSmtpOptions options) : m_options(options)
{
    m_peer = std::make_unique<ScriptedSmtp>(QList<QByteArray>{"220 strict.test ESMTP ready\r\n"},
                                            [this](const QByteArray& line, bool more) { return Answer(line, more); });
}

QList<QByteArray> StrictSmtp::Answer(const QByteArray& line, bool more)
{
    // Every refusal is recorded trimmed, for example "554 5.6.0 ...", without CR LF.
    const auto refuse = [this](const QByteArray& reply) {
        refusals << reply.trimmed();
        return QList<QByteArray>{reply};
    };
    // In DATA mode each text line gets no reply. A leading dot is removed, so "..x" is stored as
    // ".x". The pipelining check below is skipped here because text lines normally arrive many at
    // a time.
    if (m_inData) {
        if (line != ".") {
            m_mail.data += (line.startsWith('.') ? line.mid(1) : line) + "\r\n";
            return {};
        }
        m_inData = false;
        bool eightBit = false;
        for (char c : m_mail.data)
            eightBit = eightBit || static_cast<unsigned char>(c) >= 0x80;
        // Any byte at or above 0x80 counts as 8-bit. Such a text is refused unless the MAIL line
        // carried BODY=8BITMIME.
        if (eightBit && !m_declared)
            return refuse("554 5.6.0 8-bit text not declared with BODY=8BITMIME\r\n");
        mails << m_mail;
        return {"250 2.0.0 queued\r\n"};
    }
    if (more && !m_options.pipelining)
        return refuse("500 5.5.1 Invalid command: Pipelining not supported\r\n");
    // The verb is compared case-insensitively, but the MAIL and RCPT patterns below require
    // upper-case keywords. A line such as "mail from:<a>" therefore gets 553.
    const QByteArray verb = line.left(4).toUpper();
    if (verb == "EHLO") {
        m_ehlo = true;
        QByteArray reply = "250-strict.test Hello\r\n";
        if (m_options.pipelining)
            reply += "250-PIPELINING\r\n";
        if (m_options.eightBitMime)
            reply += "250-8BITMIME\r\n";
        return {reply + "250 HELP\r\n"};
    }
    if (verb == "HELO")
        return m_ehlo ? refuse("503 5.5.1 Already identified\r\n") : QList<QByteArray>{"250 strict.test\r\n"};
    if (verb == "RSET") {
        m_mail = {};
        m_declared = false;
        return {"250 2.0.0 Reset state\r\n"};
    }
    static const QRegularExpression mailFrom("^MAIL FROM:<[^<> ]*>( BODY=(7BIT|8BITMIME))?$");
    static const QRegularExpression rcptTo("^RCPT TO:<[^<> ]+>$");
    if (verb == "MAIL") {
        const QRegularExpressionMatch m = mailFrom.match(QString::fromLatin1(line));
        if (!m.hasMatch())
            return refuse("553 5.1.7 Sender address syntax error\r\n");
        // Capture 2 is "7BIT", "8BITMIME" or empty. Only "8BITMIME" sets m_declared, and declaring
        // it is refused unless EHLO came first and the option offers it.
        m_declared = m.captured(2) == "8BITMIME";
        if (m_declared && !(m_ehlo && m_options.eightBitMime))
            return refuse("501 5.5.4 BODY=8BITMIME not offered\r\n");
        m_mail.mailFrom = line;
        return {"250 2.0.0 Ok\r\n"};
    }
    if (verb == "RCPT") {
        if (!rcptTo.match(QString::fromLatin1(line)).hasMatch())
            return refuse("501 5.1.3 Bad recipient address syntax\r\n");
        // This drops the 9 characters of "RCPT TO:<" and the closing '>'. For example, "RCPT
        // TO:<a@b>" (13 bytes) becomes mid(9, 3) = "a@b".
        m_mail.to << line.mid(9, line.size() - 10);
        return {"250 2.1.5 Destination address valid\r\n"};
    }
    if (verb == "DATA") {
        if (m_mail.to.isEmpty())
            return refuse("503 5.5.1 No recipients\r\n");
        m_inData = true;
        return {"354 Enter mail, end with \".\" on a line by itself\r\n"};
    }
    if (verb == "QUIT")
        return {"221 2.0.0 Bye\r\n", "<close>"};
    return refuse("500 5.5.1 Invalid command\r\n");
}

OpenSmtpd::OpenSmtpd()
{
    const QString program = QStringLiteral("/usr/sbin/smtpd");
    // Each check below that fails leaves its reason in m_unavailable and returns with m_process
    // null, so the destructor has nothing to stop.
    if (!QFile::exists(program)) {
        m_unavailable = "OpenSMTPD is not installed (Debian package opensmtpd: ./tools/install-deps.sh --tests)";
        return;
    }
    if (::geteuid() != 0) {
        m_unavailable = "OpenSMTPD has to be started as root";
        return;
    }
    const passwd* user = ::getpwnam("opensmtpd");
    if (!user) {
        m_unavailable = "OpenSMTPD's user opensmtpd does not exist";
        return;
    }
    m_port = FreeLocalPort();
    if (m_port == 0) {
        m_unavailable = "no free port on 127.0.0.1";
        return;
    }
    // The delivering user must reach the maildir inside our folder.
    const QString maildir = m_dir.path() + "/maildir";
    QDir().mkpath(maildir);
    // The folder becomes mode 0711: the delivering user may pass through it to the maildir but
    // cannot list it.
    QFile::setPermissions(m_dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                            QFileDevice::ExeGroup | QFileDevice::ExeOther);
    if (::chown(QFile::encodeName(maildir).constData(), user->pw_uid, user->pw_gid) != 0) {
        m_unavailable = "cannot hand the maildir to the user opensmtpd";
        return;
    }
    QFile conf(m_dir.path() + "/smtpd.conf");
    if (!conf.open(QIODevice::WriteOnly)) {
        m_unavailable = "cannot write smtpd.conf";
        return;
    }
    // The table maps every address to the user opensmtpd, so all mail lands in this one maildir.
    conf.write(QStringLiteral("table everyone { \"@\" = \"opensmtpd\" }\n"
                              "listen on 127.0.0.1 port %1\n"
                              "action \"deliver\" maildir \"%2\" user opensmtpd virtual <everyone>\n"
                              "match from any for any action \"deliver\"\n")
                   .arg(m_port)
                   .arg(maildir)
                   .toUtf8());
    conf.close();

    m_process = std::make_unique<QProcess>();
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    StartBound(*m_process, program, {"-d", "-f", conf.fileName()});
    // Ready when it takes a connection.
    QElapsedTimer clock;
    clock.start();
    // waitForFinished(100) serves as a 100 ms pause that ends early if smtpd exits. The loop gives
    // up after 10 s, and a success leaves m_unavailable empty.
    while (clock.elapsed() < 10000 && m_process->state() != QProcess::NotRunning) {
        if (AcceptsConnection(m_port))
            return;
        m_process->waitForFinished(100);
    }
    m_unavailable = "OpenSMTPD did not start: " + QString::fromUtf8(m_process->readAll()).trimmed();
}

OpenSmtpd::~OpenSmtpd()
{
    // By its process id; on SIGTERM it ends its own helper processes.
    if (m_process)
        StopProcess(*m_process);
}

QList<QByteArray> OpenSmtpd::Delivered(int count, const QByteArray& marker) const
{
    // smtpd delivers finished messages into maildir/new.
    const QDir fresh(m_dir.path() + "/maildir/new");
    const auto read = [&] {
        QList<QByteArray> out;
        for (const QString& name : fresh.entryList(QDir::Files, QDir::Name)) {
            QFile f(fresh.filePath(name));
            if (f.open(QIODevice::ReadOnly)) {
                const QByteArray message = f.readAll();
                if (message.contains(marker))
                    out << message;
            }
        }
        return out;
    };
    QElapsedTimer clock;
    clock.start();
    QList<QByteArray> out = read();
    // Polls every 50 ms for up to 10 s. The result can hold fewer than `count` messages after the
    // time runs out, or more than `count` if more have arrived.
    while (clock.elapsed() < 10000 && out.size() < count) {
        QThread::msleep(50);
        out = read();
    }
    return out;
}

}  // namespace snapwell::test
