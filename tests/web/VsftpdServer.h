#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Debian's vsftpd with its stock TLS settings (TLS required for the login
// and the data, session reuse required, passive ports), started as root on
// 127.0.0.1 with a free port, a private configuration and a local user of
// its own, and stopped by its process id.
namespace snapwell::test {

struct VsftpdSettings {
    bool requireSslReuse = true;  // vsftpd's default
    // The server's certificate and key; unset: a self-signed RSA one for
    // 127.0.0.1 (the kind Debian's stock configuration names), in CertFile().
    QString certFile;
    QString keyFile;
};

class VsftpdServer {
public:
    // Why it cannot run here (not root, no vsftpd), or empty.
    static QString CannotRun();

    explicit VsftpdServer(const VsftpdSettings& settings = {});
    ~VsftpdServer();
    VsftpdServer(const VsftpdServer&) = delete;
    VsftpdServer& operator=(const VsftpdServer&) = delete;

    bool Started() const { return m_port > 0; }
    QString Error() const { return m_error; }
    QString Address() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }
    QString User() const { return m_user; }
    static constexpr const char* kPassword = "vs-Test 9";
    QString Home() const { return m_dir.path() + QStringLiteral("/home"); }
    QString CertFile() const { return m_certFile; }
    // The server's protocol log: commands and replies.
    QString Log() const;

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    QString m_user;
    QString m_certFile;
    bool m_userMade = false;
    int m_port = 0;
    QString m_error;
};

}  // namespace snapwell::test
