#pragma once

#include <memory>

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include "support/LocalPeer.h"

// FTP peers for tests and benchmarks, run by Debian's Python on 127.0.0.1
// with a free port, and stopped by their process id.
namespace snapwell::test {

// How the pyftpdlib server differs from its defaults.
struct PyftpdSettings {
    double idleTimeoutSeconds = 0;  // > 0: hangs up a connection idle this long
    int port = 0;                   // > 0: this port (a server "restarted" on it)
    int readLimit = 0;              // > 0: takes uploads at this many bytes a second (no TLS)
    bool refuseProtP = false;       // with TLS: takes AUTH TLS, refuses PROT P
};

class FtpTestServer {
public:
    // pyftpdlib with a temporary home folder and one user.
    static constexpr const char* kUser = "ann";
    static constexpr const char* kPassword = "s3cret pass";

    // pyftpdlib; Log() holds the commands and "<idle timeout>" when it hung
    // up an idle connection.
    explicit FtpTestServer(const PyftpdSettings& settings = {});
    // pyftpdlib with explicit TLS (AUTH TLS) on the certificate and key
    // given; `required`: no login or data without TLS. Log() holds the
    // commands, each followed by " tls=True" or " tls=False".
    FtpTestServer(const QString& certFile, const QString& keyFile, bool required,
                  const PyftpdSettings& settings = {});
    // The scripted server: answers NLST with `listing`; Log() holds the
    // commands. `modes`: "nopassive", "stall", ... (see scripted_ftp_server.py).
    explicit FtpTestServer(const QByteArray& listing, const QStringList& modes = {});
    ~FtpTestServer() = default;
    FtpTestServer(const FtpTestServer&) = delete;
    FtpTestServer& operator=(const FtpTestServer&) = delete;

    bool Started() const { return m_peer && m_peer->Started(); }
    int Port() const { return m_peer ? m_peer->Port() : 0; }
    QString Address() const { return QStringLiteral("127.0.0.1:%1").arg(Port()); }
    QString Home() const { return m_dir.path() + QStringLiteral("/home"); }
    // Kills the server at once (a server that went away); its folder stays.
    void Stop() { m_peer.reset(); }
    // The command lines the scripted server received, as Python bytes literals.
    QStringList Log() const;

private:
    void Start(const QString& script, const QStringList& args, const PyftpdSettings& settings = {});

    QTemporaryDir m_dir;
    std::unique_ptr<LocalPeer> m_peer;
};

}  // namespace snapwell::test
