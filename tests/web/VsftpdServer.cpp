#include "web/VsftpdServer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>

#include "support/ServerLauncher.h"

namespace snapwell::test {

namespace {

constexpr const char* kVsftpd = "/usr/sbin/vsftpd";

}  // namespace

QString VsftpdServer::CannotRun()
{
    // vsftpd needs root to switch to the logged-in user.
    if (::geteuid() != 0)
        return QStringLiteral("vsftpd runs its logins as root: run the tests as root");
    if (!QFile::exists(QLatin1String(kVsftpd)))
        return QStringLiteral("no %1: ./tools/install-deps.sh --tests").arg(QLatin1String(kVsftpd));
    return {};
}

VsftpdServer::VsftpdServer(const VsftpdSettings& settings)
{
    m_error = CannotRun();
    // On any early return m_port stays 0. When only the temporary folder failed, Error() is empty.
    if (!m_error.isEmpty() || !m_dir.isValid())
        return;
    const QString root = m_dir.path();
    ::chmod(QFile::encodeName(root).constData(), 0755);  // the user reaches its home through it
    // The empty folder is the secure_chroot_dir named in the configuration below.
    QDir().mkpath(root + "/empty");
    QDir().mkpath(Home());

    // A user of this test only, with a password vsftpd checks through PAM.
    m_user = QStringLiteral("swftp%1").arg(::getpid());
    // m_userMade is passed in so the destructor removes only a user this server made, even when a
    // later step fails.
    if (!MakeTestUser(m_user, Home(), QString::fromLatin1(kPassword), m_userMade, m_error))
        return;

    m_certFile = settings.certFile;
    QString keyFile = settings.keyFile;
    if (m_certFile.isEmpty()) {
        m_certFile = root + "/server.pem";
        keyFile = root + "/server.key";
        if (!RunHelper(QStringLiteral("openssl"), {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
                                                   "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1",
                                                   "-keyout", keyFile, "-out", m_certFile},
                       m_error))
            return;
    }

    // The passive range starts just above the listen port and is capped at 65535. For example,
    // port 40000 gives 40001 to 40200.
    const int port = FreeLocalPort();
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
    // The option is written only to turn reuse off, since on is vsftpd's default.
    if (!settings.requireSslReuse)
        config << "require_ssl_reuse=NO";
    QFile conf(root + "/vsftpd.conf");
    // QFile::write returns -1 on failure, so a short write is not caught here.
    if (!conf.open(QIODevice::WriteOnly) || conf.write((config.join('\n') + '\n').toUtf8()) < 0) {
        m_error = QStringLiteral("cannot write ") + conf.fileName();
        return;
    }
    conf.close();

    // 220 is FTP's service-ready greeting.
    if (StartServer(m_process, QLatin1String(kVsftpd), {conf.fileName()}, port, "220", m_error))
        m_port = port;
}

VsftpdServer::~VsftpdServer()
{
    StopProcess(m_process);
    // The user is removed after the process stops.
    if (m_userMade)
        RemoveTestUser(m_user);
}

QString VsftpdServer::Log() const
{
    // The file named vsftpd_log_file in the configuration. The result is empty when it was never
    // written.
    QFile f(m_dir.path() + "/vsftpd.log");
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

}  // namespace snapwell::test
