#include "web/SshdServer.h"

#include <csignal>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

namespace snapwell::test {

namespace {

constexpr const char* kSshd = "/usr/sbin/sshd";

int FreePort()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost) ? probe.serverPort() : 0;
}

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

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
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("SSH_AUTH_SOCK"), AgentSocket());
    p.setProcessEnvironment(env);
    p.start(program, args);
    if (!input.isEmpty()) {
        p.write(input);
        p.closeWriteChannel();
    }
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        m_error = program + QStringLiteral(": ") + QString::fromLocal8Bit(p.readAll());
        return false;
    }
    if (out)
        *out = p.readAll();
    return true;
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
        if (!Run(QStringLiteral("useradd"), {"-M", "-d", Site(), "-s", "/bin/sh", m_user}))
            return;
        m_userMade = true;
        if (!Run(QStringLiteral("chpasswd"), {}, (m_user + ":" + kPassword + "\n").toUtf8()))
            return;
        m_password = QString::fromLatin1(kPassword);
        const passwd* pw = ::getpwnam(m_user.toLocal8Bit().constData());
        if (!pw || ::chown(QFile::encodeName(Site()).constData(), pw->pw_uid, pw->pw_gid) != 0) {
            m_error = QStringLiteral("cannot give the site folder to ") + m_user;
            return;
        }
        // sshd running as root keeps its unprivileged part here.
        if (!QFile::exists(QStringLiteral("/run/sshd")) && ::mkdir("/run/sshd", 0755) != 0) {
            m_error = QStringLiteral("cannot make /run/sshd");
            return;
        }
    } else {
        const passwd* pw = ::getpwuid(::geteuid());
        m_user = pw ? QString::fromLocal8Bit(pw->pw_name) : QString();
    }

    if (!Run(QStringLiteral("ssh-keygen"), {"-q", "-t", "ed25519", "-N", "", "-C", "", "-f", root + "/host_key"}) ||
        !Run(QStringLiteral("ssh-keygen"), {"-q", "-t", "ed25519", "-N", "", "-C", "", "-f", root + "/user_key"}))
        return;
    QByteArray listed;
    if (!Run(QStringLiteral("ssh-keygen"), {"-l", "-E", "sha256", "-f", root + "/host_key.pub"}, {}, &listed))
        return;
    m_fingerprint = QString::fromLatin1(listed).section(' ', 1, 1);
    QFile::copy(root + "/user_key.pub", root + "/authorized_keys");
    ::chmod(QFile::encodeName(root + "/authorized_keys").constData(), 0644);

    // The agent, in the foreground so its process id is the one to stop.
    m_agent.setStandardOutputFile(QProcess::nullDevice());
    m_agent.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    m_agent.start(QStringLiteral("/usr/bin/ssh-agent"), {"-D", "-a", AgentSocket()});
    QElapsedTimer waited;
    waited.start();
    while (!QFile::exists(AgentSocket()) && waited.elapsed() < 10000 && m_agent.state() != QProcess::NotRunning)
        QThread::msleep(20);
    if (!QFile::exists(AgentSocket())) {
        m_error = QStringLiteral("ssh-agent did not start");
        return;
    }
    if (!Run(QStringLiteral("ssh-add"), {"-q", root + "/user_key"}))
        return;

    const int port = FreePort();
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

    m_process.setProcessChannelMode(QProcess::ForwardedChannels);
    m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    m_process.start(QLatin1String(kSshd), {"-D", "-f", conf.fileName(), "-E", root + "/sshd.log"});
    if (!m_process.waitForStarted(10000)) {
        m_error = QStringLiteral("sshd did not start");
        return;
    }
    waited.restart();
    while (waited.elapsed() < 10000 && m_process.state() == QProcess::Running) {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port));
        if (probe.waitForConnected(500) && probe.waitForReadyRead(2000) && probe.readAll().startsWith("SSH-2.0")) {
            m_port = port;
            return;
        }
        QThread::msleep(50);
    }
    m_error = QStringLiteral("sshd did not answer on port %1: ").arg(port) +
              QString::fromLocal8Bit(ReadAll(root + "/sshd.log"));
}

SshdServer::~SshdServer()
{
    for (QProcess* p : {&m_process, &m_agent}) {
        if (p->state() != QProcess::NotRunning) {
            p->terminate();
            if (!p->waitForFinished(5000)) {
                p->kill();
                p->waitForFinished(5000);
            }
        }
    }
    if (m_userMade)
        Run(QStringLiteral("userdel"), {m_user});
}

QString SshdServer::KnownHostsLine() const
{
    const QString pub = QString::fromLatin1(ReadAll(m_dir.path() + "/host_key.pub")).trimmed();
    return QStringLiteral("[127.0.0.1]:%1 ").arg(m_port) + pub.section(' ', 0, 1);
}

QString SshdServer::OtherKeyLine()
{
    const QString file = m_dir.path() + "/other_key";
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
