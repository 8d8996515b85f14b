#include "web/VsftpdServer.h"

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

constexpr const char* kVsftpd = "/usr/sbin/vsftpd";

int FreePort()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost) ? probe.serverPort() : 0;
}

}  // namespace

QString VsftpdServer::CannotRun()
{
    if (::geteuid() != 0)
        return QStringLiteral("vsftpd runs its logins as root: run the tests as root");
    if (!QFile::exists(QLatin1String(kVsftpd)))
        return QStringLiteral("no %1: ./tools/install-deps.sh --tests").arg(QLatin1String(kVsftpd));
    return {};
}

bool VsftpdServer::Run(const QString& program, const QStringList& args, const QByteArray& input)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!input.isEmpty()) {
        p.write(input);
        p.closeWriteChannel();
    }
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        m_error = program + QStringLiteral(": ") + QString::fromLocal8Bit(p.readAll());
        return false;
    }
    return true;
}

VsftpdServer::VsftpdServer(const VsftpdSettings& settings)
{
    m_error = CannotRun();
    if (!m_error.isEmpty() || !m_dir.isValid())
        return;
    const QString root = m_dir.path();
    ::chmod(QFile::encodeName(root).constData(), 0755);  // the user reaches its home through it
    QDir().mkpath(root + "/empty");
    QDir().mkpath(Home());

    // A user of this test only, with a password vsftpd checks through PAM.
    m_user = QStringLiteral("swftp%1").arg(::getpid());
    if (!Run(QStringLiteral("useradd"), {"-M", "-d", Home(), "-s", "/bin/sh", m_user}))
        return;
    m_userMade = true;
    if (!Run(QStringLiteral("chpasswd"), {}, (m_user + ":" + kPassword + "\n").toUtf8()))
        return;
    const passwd* pw = ::getpwnam(m_user.toLocal8Bit().constData());
    if (!pw || ::chown(QFile::encodeName(Home()).constData(), pw->pw_uid, pw->pw_gid) != 0) {
        m_error = QStringLiteral("cannot give the home folder to ") + m_user;
        return;
    }

    m_certFile = settings.certFile;
    QString keyFile = settings.keyFile;
    if (m_certFile.isEmpty()) {
        m_certFile = root + "/server.pem";
        keyFile = root + "/server.key";
        if (!Run(QStringLiteral("openssl"), {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
                                             "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout",
                                             keyFile, "-out", m_certFile}))
            return;
    }

    const int port = FreePort();
    // Only what a private instance needs; every TLS setting not named here
    // is vsftpd's stock one (TLS forced for logins and data, session reuse
    // required on data connections).
    QStringList config = {
        "listen=YES",
        "listen_ipv6=NO",
        "listen_address=127.0.0.1",
        QStringLiteral("listen_port=%1").arg(port),
        "background=NO",
        "anonymous_enable=NO",
        "local_enable=YES",
        "write_enable=YES",
        "local_umask=022",
        "chroot_local_user=YES",
        "allow_writeable_chroot=YES",
        "secure_chroot_dir=" + root + "/empty",
        "pasv_enable=YES",
        QStringLiteral("pasv_min_port=%1").arg(port + 1),
        QStringLiteral("pasv_max_port=%1").arg(std::min(port + 200, 65535)),
        "ssl_enable=YES",
        "rsa_cert_file=" + m_certFile,
        "rsa_private_key_file=" + keyFile,
        "xferlog_enable=YES",
        "log_ftp_protocol=YES",
        "vsftpd_log_file=" + root + "/vsftpd.log",
    };
    if (!settings.requireSslReuse)
        config << "require_ssl_reuse=NO";
    QFile conf(root + "/vsftpd.conf");
    if (!conf.open(QIODevice::WriteOnly) || conf.write((config.join('\n') + '\n').toUtf8()) < 0) {
        m_error = QStringLiteral("cannot write ") + conf.fileName();
        return;
    }
    conf.close();

    m_process.setProcessChannelMode(QProcess::ForwardedChannels);
    m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    m_process.start(QLatin1String(kVsftpd), {conf.fileName()});
    if (!m_process.waitForStarted(10000)) {
        m_error = QStringLiteral("vsftpd did not start");
        return;
    }
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 10000 && m_process.state() == QProcess::Running) {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port));
        if (probe.waitForConnected(500) && probe.waitForReadyRead(2000) && probe.readAll().startsWith("220")) {
            m_port = port;
            return;
        }
        QThread::msleep(50);
    }
    m_error = QStringLiteral("vsftpd did not answer on port %1").arg(port);
}

VsftpdServer::~VsftpdServer()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    if (m_userMade)
        Run(QStringLiteral("userdel"), {m_user});
}

QString VsftpdServer::Log() const
{
    QFile f(m_dir.path() + "/vsftpd.log");
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

}  // namespace snapwell::test
