#pragma once

#include <functional>
#include <memory>

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <QTemporaryDir>

#include "support/LocalPeer.h"

// Mail peers for tests: aiosmtpd run by Debian's Python on 127.0.0.1 with a
// free port, stopped by its process id.
namespace snapwell::test {

class TestCa;

class SmtpTestServer {
public:
    enum class Mode { Plain, StartTls, Tls };
    static constexpr const char* kUser = "ann.login";
    static constexpr const char* kPassword = "s3cret pass word";

    // Plain needs no certificate; the others use `ca`'s server certificate
    // and require the login above.
    explicit SmtpTestServer(Mode mode, const TestCa* ca = nullptr);
    ~SmtpTestServer() = default;
    SmtpTestServer(const SmtpTestServer&) = delete;
    SmtpTestServer& operator=(const SmtpTestServer&) = delete;

    bool Started() const { return m_peer && m_peer->Started(); }
    int Port() const { return m_peer ? m_peer->Port() : 0; }
    std::string Address() const { return "127.0.0.1:" + std::to_string(Port()); }
    // Accepted messages: from, to (list), data (Latin-1), tls, login.
    QList<QJsonObject> Messages() const;
    // Every command line the server read: verb, arg, tls; "<connect>" for a connection.
    QList<QJsonObject> Log() const;
    // Everything the server read, one text (to look for what must never arrive).
    QString LogText() const;

private:
    QTemporaryDir m_dir;
    std::unique_ptr<LocalPeer> m_peer;
};

// A mail server of our own whose replies come from a script: each command
// line gets the chunks `reply` returns, each written on its own after a
// short pause ("<close>" ends the connection). The two-argument script also
// learns whether more text had already arrived behind the line, which is
// how a command sent before the reply to the one before shows.
class ScriptedSmtp : public QObject {
public:
    using Reply = std::function<QList<QByteArray>(const QByteArray& line)>;
    using ReplyAhead = std::function<QList<QByteArray>(const QByteArray& line, bool more)>;

    ScriptedSmtp(QList<QByteArray> greeting, Reply reply);
    ScriptedSmtp(QList<QByteArray> greeting, ReplyAhead reply);
    int Port() const { return server.serverPort(); }
    std::string Address() const { return "127.0.0.1:" + std::to_string(Port()); }

    QTcpServer server;
    QList<QByteArray> received;  // command and text lines, without CR LF
    QByteArray raw;              // every byte that arrived
    int connections = 0;
    bool closed = false;  // the program ended the connection

private:
    void Queue(const QList<QByteArray>& chunks);
    void SendNext();

    ReplyAhead m_reply;
    class QTcpSocket* m_peer = nullptr;
    QByteArray m_in;
    QList<QByteArray> m_out;
    bool m_sending = false;
};

// A strict mail server on ScriptedSmtp: it refuses a command sent before
// the reply to the one before (unless it offers PIPELINING), HELO after
// EHLO, addresses without angle brackets, and an 8-bit text not declared
// with BODY=8BITMIME (or sent to it without 8BITMIME offered). Accepted
// mails land in `mails` (the text as received, dots unstuffed) with their
// MAIL FROM line.
struct StrictSmtpOptions {
    bool pipelining = false;
    bool eightBitMime = true;
};
struct StrictMail {
    QByteArray mailFrom;  // the whole command line
    QList<QByteArray> to;
    QByteArray data;
};
class StrictSmtp {
public:
    explicit StrictSmtp(StrictSmtpOptions options);
    ScriptedSmtp& Peer() { return *m_peer; }
    QList<StrictMail> mails;
    QList<QByteArray> refusals;  // every 5xx line it sent

private:
    QList<QByteArray> Answer(const QByteArray& line, bool more);

    StrictSmtpOptions m_options;
    bool m_ehlo = false;
    bool m_inData = false;
    bool m_declared = false;
    StrictMail m_mail;
    std::unique_ptr<ScriptedSmtp> m_peer;
};

// The real OpenSMTPD (Debian package opensmtpd) on 127.0.0.1 with a free
// port and a private configuration that takes mail for any address and
// delivers every copy into one maildir. It has to be started as root; a
// system instance must not be running (they share the spool and control
// socket). Stopped by its process id.
class OpenSmtpd {
public:
    OpenSmtpd();
    ~OpenSmtpd();
    OpenSmtpd(const OpenSmtpd&) = delete;
    OpenSmtpd& operator=(const OpenSmtpd&) = delete;

    // Empty when it runs, otherwise why not (for GTEST_SKIP).
    const QString& Unavailable() const { return m_unavailable; }
    int Port() const { return m_port; }
    std::string Address() const { return "127.0.0.1:" + std::to_string(m_port); }
    // The delivered copies (header lines the server added included), once
    // `count` of them arrived or after a few seconds.
    // The delivered messages that hold `marker`, once `count` of them have
    // arrived (or after 10 s). The spool is the system's: a message a killed
    // earlier run left queued may arrive here too, and is not counted.
    QList<QByteArray> Delivered(int count, const QByteArray& marker) const;

private:
    QTemporaryDir m_dir;
    std::unique_ptr<class QProcess> m_process;
    int m_port = 0;
    QString m_unavailable;
};

}  // namespace snapwell::test
