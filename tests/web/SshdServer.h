#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Debian's OpenSSH sshd with a private ed25519 host key and configuration,
// on 127.0.0.1 with a free port, its SFTP starting in a site folder of its
// own, stopped by its process id. As root it logs in a user of its own with
// a password (PAM) or a key; as any other user it logs in that user by key
// only. A private ssh-agent holding the key is started beside it.
namespace snapwell::test {

class SshdServer {
public:
    // Why it cannot run here (no sshd), or empty.
    static QString CannotRun();

    SshdServer();
    ~SshdServer();
    SshdServer(const SshdServer&) = delete;
    SshdServer& operator=(const SshdServer&) = delete;

    bool Started() const { return m_port > 0; }
    QString Error() const { return m_error; }
    int Port() const { return m_port; }
    QString Address() const { return QStringLiteral("sftp://127.0.0.1:%1").arg(m_port); }
    QString User() const { return m_user; }
    // Set when the user logs in with a password too (root only).
    QString Password() const { return m_password; }
    static constexpr const char* kPassword = "ssh-Test 9";
    QString Site() const { return m_dir.path() + QStringLiteral("/site"); }
    // "[127.0.0.1]:port ssh-ed25519 AAAA..." as a known_hosts line.
    QString KnownHostsLine() const;
    // The host key's fingerprint as ssh-keygen -l -E sha256 tells it.
    QString Fingerprint() const { return m_fingerprint; }
    // The agent's socket ($SSH_AUTH_SOCK), holding the user's key.
    QString AgentSocket() const { return m_dir.path() + QStringLiteral("/agent.sock"); }
    // The server's log (LogLevel DEBUG1).
    QString Log() const;
    // A client asked to log in (any method, "none" included).
    bool LoginAsked() const { return Log().contains(QStringLiteral("userauth-request")); }
    // Another ed25519 key in known_hosts form, for a changed key.
    QString OtherKeyLine();

private:
    bool Run(const QString& program, const QStringList& args, const QByteArray& input = {}, QByteArray* out = nullptr);

    QTemporaryDir m_dir;
    QProcess m_process;
    QProcess m_agent;
    QString m_user;
    QString m_password;
    QString m_fingerprint;
    bool m_userMade = false;
    int m_port = 0;
    QString m_error;
};

}  // namespace snapwell::test
