/*
 * Starts the FTP test servers as child processes through LocalPeer, each with its own temporary
 * folder holding the home folder, the log and, for the scripted server, the listing file. The
 * constructors differ only in the script and arguments they hand to Start, which passes the
 * optional settings through the environment. Log reads the server's log file back as lines.
 */
#include "web/FtpTestServer.h"

#include <utility>

#include <QDir>
#include <QFile>

namespace snapwell::test {

namespace {

// SNAPWELL_SOURCE_DIR must expand to a string literal for the literal concatenation to compile.
QString Script(const char* name)
{
    return QStringLiteral(SNAPWELL_SOURCE_DIR "/tests/web/") + QString::fromLatin1(name);
}

}  // namespace

FtpTestServer::FtpTestServer(const PyftpdSettings& settings)
{
    // The home folder is created before start because its path is the script's first argument.
    QDir().mkpath(Home());
    Start(Script("pyftpd_server.py"), {Home(), kUser, kPassword, m_dir.path() + "/log"}, settings);
}

FtpTestServer::FtpTestServer(const QString& certFile, const QString& keyFile, bool required,
                             const PyftpdSettings& settings)
{
    QDir().mkpath(Home());
    Start(Script("pyftpd_server.py"),
          {Home(), kUser, kPassword, m_dir.path() + "/log", certFile, keyFile,
           required ? QStringLiteral("required") : QStringLiteral("offered")},
          settings);
}

FtpTestServer::FtpTestServer(const QByteArray& listing, const QStringList& modes)
{
    // The script reads the listing from this file. If the open fails, nothing is written, but
    // Start still runs.
    QFile f(m_dir.path() + "/listing");
    if (f.open(QIODevice::WriteOnly))
        f.write(listing);
    f.close();
    Start(Script("scripted_ftp_server.py"), QStringList{f.fileName(), m_dir.path() + "/log"} + modes);
}

void FtpTestServer::Start(const QString& script, const QStringList& args, const PyftpdSettings& settings)
{
    // The script reads these from its environment, which it inherits at start.
    const std::pair<const char*, QByteArray> environment[] = {
        {"PYFTPD_IDLE_TIMEOUT", settings.idleTimeoutSeconds > 0 ? QByteArray::number(settings.idleTimeoutSeconds)
                                                                 : QByteArray()},
        {"PYFTPD_PORT", settings.port > 0 ? QByteArray::number(settings.port) : QByteArray()},
        {"PYFTPD_READ_LIMIT", settings.readLimit > 0 ? QByteArray::number(settings.readLimit) : QByteArray()},
        {"PYFTPD_REFUSE_PROT_P", settings.refuseProtP ? QByteArray("1") : QByteArray()},
    };
    for (const auto& [name, value] : environment)
        if (!value.isEmpty())
            qputenv(name, value);
    // The child takes its environment when it is created here, so the variables are removed right
    // after and do not reach later servers.
    m_peer = std::make_unique<LocalPeer>(QStringList{script} + args);
    for (const auto& [name, value] : environment)
        qunsetenv(name);
}

QStringList FtpTestServer::Log() const
{
    QFile f(m_dir.path() + "/log");
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(f.readAll()).split('\n');
    // Drops empty lines, including the one that split leaves after a final newline.
    lines.removeAll(QString());
    return lines;
}

}  // namespace snapwell::test
