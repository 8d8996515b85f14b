#include "web/SshdServer.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include "support/ServerLauncher.h"

namespace snapwell::test {

namespace {

constexpr const char* kSshd = "/usr/sbin/sshd";

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

// An empty string means every required program is present.
QString SshdServer::CannotRun()
{
    if (!QFile::exists(QLatin1String(kSshd)))
        return QStringLiteral("no %1: ./tools/install-deps.sh --tests (openssh-server)").arg(QLatin1String(kSshd));
    if (!QFile::exists(QStringLiteral("/usr/bin/ssh-agent")) || !QFile::exists(QStringLiteral("/usr/bin/ssh-keygen")))
        return QStringLiteral("no ssh-agent or ssh-keygen (openssh-client)");
    return {};
}

bool SshdServer::Run(const QString& program, const QStringList& args, const QByteArray& input, QByteArray* out)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // ssh-add, run through here, talks to the private agent rather than one the caller may have.
    // The constructor returns on false without writing m_error itself.
    env.insert(QStringLiteral("SSH_AUTH_SOCK"), AgentSocket());
    return RunHelper(program, args, m_error, input, out, env);
}

SshdServer::SshdServer()
{
    m_error = CannotRun();
    if (!m_error.isEmpty() || !m_dir.isValid())
        return;
    const QString root = m_dir.path();
    ::chmod(QFile::encodeName(root).constData(), 0755);  // the user reads its keys through it
    QDir().mkpath(Site());
    const bool asRoot = ::geteuid() == 0;

    if (asRoot) {
        // A user of this test only, with a password sshd checks through PAM.
        m_user = QStringLiteral("swssh%1").arg(::getpid());
        if (!MakeTestUser(m_user, Site(), QString::fromLatin1(kPassword), m_userMade, m_error))
            return;
        m_password = QString::fromLatin1(kPassword);
        // sshd running as root keeps its unprivileged part here.
        if (!QFile::exists(QStringLiteral("/run/sshd")) && ::mkdir("/run/sshd", 0755) != 0) {
            m_error = QStringLiteral("cannot make /run/sshd");
            return;
        }
    } else {
        const passwd* pw = ::getpwuid(::geteuid());
        // If the effective user has no passwd entry, the name stays empty.
        m_user = pw ? QString::fromLocal8Bit(pw->pw_name) : QString();
    }

    // -N "" gives keys without a passphrase, and -C "" gives an empty comment.
    if (!Run(QStringLiteral("ssh-keygen"), {"-q", "-t", "ed25519", "-N", "", "-C", "", "-f", root + "/host_key"}) ||
        !Run(QStringLiteral("ssh-keygen"), {"-q", "-t", "ed25519", "-N", "", "-C", "", "-f", root + "/user_key"}))
        return;
    QByteArray listed;
    if (!Run(QStringLiteral("ssh-keygen"), {"-l", "-E", "sha256", "-f", root + "/host_key.pub"}, {}, &listed))
        return;
    // ssh-keygen -l prints the key size, the fingerprint, the comment and the type. The second
    // space-separated field is the "SHA256:..." fingerprint.
    m_fingerprint = QString::fromLatin1(listed).section(' ', 1, 1);
    QFile::copy(root + "/user_key.pub", root + "/authorized_keys");
    ::chmod(QFile::encodeName(root + "/authorized_keys").constData(), 0644);

    // The agent, in the foreground so its process id is the one to stop.
    m_agent.setStandardOutputFile(QProcess::nullDevice());
    StartBound(m_agent, QStringLiteral("/usr/bin/ssh-agent"), {"-D", "-a", AgentSocket()});
    QElapsedTimer waited;
    waited.start();
    // Polls every 20 ms for up to 10 s for the agent socket, and stops early if the agent exits.
    while (!QFile::exists(AgentSocket()) && waited.elapsed() < 10000 && m_agent.state() != QProcess::NotRunning)
        QThread::msleep(20);
    if (!QFile::exists(AgentSocket())) {
        m_error = QStringLiteral("ssh-agent did not start");
        return;
    }
    if (!Run(QStringLiteral("ssh-add"), {"-q", root + "/user_key"}))
        return;

    const int port = FreeLocalPort();
    // With StrictModes off, sshd does not reject the key files for their ownership or mode.
    // Password login and PAM are enabled only when running as root, because only then is a test
    // user with a password made.
    QStringList config = {
        QStringLiteral("Port %1").arg(port),
        "ListenAddress 127.0.0.1",
        "HostKey " + root + "/host_key",
        "PidFile " + root + "/sshd.pid",
        "AuthorizedKeysFile " + root + "/authorized_keys",
        "StrictModes no",
        "PermitRootLogin yes",  // CI runs as root; this server is the test's alone
        "AllowUsers " + m_user,
        QStringLiteral("PasswordAuthentication %1").arg(asRoot ? "yes" : "no"),
        "KbdInteractiveAuthentication no",
        QStringLiteral("UsePAM %1").arg(asRoot ? "yes" : "no"),
        "PubkeyAuthentication yes",
        "LogLevel DEBUG1",
        "Subsystem sftp internal-sftp -d " + Site(),
    };
    QFile conf(root + "/sshd_config");
    if (!conf.open(QIODevice::WriteOnly) || conf.write((config.join('\n') + '\n').toUtf8()) < 0) {
        m_error = QStringLiteral("cannot write ") + conf.fileName();
        return;
    }
    conf.close();

    // m_port is set only on success, so Started() stays false otherwise. On failure, the sshd log
    // is appended to the reason.
    if (StartServer(m_process, QLatin1String(kSshd), {"-D", "-f", conf.fileName(), "-E", root + "/sshd.log"}, port,
                    "SSH-2.0", m_error))
        m_port = port;
    else
        m_error += QStringLiteral(": ") + QString::fromLocal8Bit(ReadAll(root + "/sshd.log"));
}

SshdServer::~SshdServer()
{
    // sshd is stopped before the agent, and the test user is removed last.
    StopProcess(m_process);
    StopProcess(m_agent);
    if (m_userMade)
        RemoveTestUser(m_user);
}

QString SshdServer::KnownHostsLine() const
{
    const QString pub = QString::fromLatin1(ReadAll(m_dir.path() + "/host_key.pub")).trimmed();
    return QStringLiteral("[127.0.0.1]:%1 ").arg(m_port) + pub.section(' ', 0, 1);
}

QString SshdServer::OtherKeyLine()
{
    const QString file = m_dir.path() + "/other_key";
    // The other key is generated once and reused, so repeated calls return the same line.
    if (!QFile::exists(file + ".pub"))
        Run(QStringLiteral("ssh-keygen"), {"-q", "-t", "ed25519", "-N", "", "-C", "", "-f", file});
    const QString pub = QString::fromLatin1(ReadAll(file + ".pub")).trimmed();
    return QStringLiteral("[127.0.0.1]:%1 ").arg(m_port) + pub.section(' ', 0, 1);
}

QString SshdServer::Log() const
{
    return QString::fromLocal8Bit(ReadAll(m_dir.path() + "/sshd.log"));
}

}  // namespace snapwell::test
