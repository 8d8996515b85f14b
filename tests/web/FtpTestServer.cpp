#include "web/FtpTestServer.h"

#include <QDir>
#include <QFile>

namespace snapwell::test {

namespace {

QString Script(const char* name)
{
    return QStringLiteral(SNAPWELL_SOURCE_DIR "/tests/web/") + QString::fromLatin1(name);
}

}  // namespace

FtpTestServer::FtpTestServer()
{
    QDir().mkpath(Home());
    Start(Script("pyftpd_server.py"), {Home(), kUser, kPassword});
}

FtpTestServer::FtpTestServer(const QString& certFile, const QString& keyFile, bool required)
{
    QDir().mkpath(Home());
    Start(Script("pyftpd_server.py"), {Home(), kUser, kPassword, m_dir.path() + "/log", certFile, keyFile,
                                       required ? QStringLiteral("required") : QStringLiteral("offered")});
}

FtpTestServer::FtpTestServer(const QByteArray& listing, const QStringList& modes)
{
    QFile f(m_dir.path() + "/listing");
    if (f.open(QIODevice::WriteOnly))
        f.write(listing);
    f.close();
    Start(Script("scripted_ftp_server.py"), QStringList{f.fileName(), m_dir.path() + "/log"} + modes);
}

void FtpTestServer::Start(const QString& script, const QStringList& args)
{
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Debian's interpreter: it has pyftpdlib, a python3 earlier on PATH may not.
    m_process.start(QStringLiteral("/usr/bin/python3"), QStringList{script} + args);
    if (!m_process.waitForStarted(10000))
        return;
    while (!m_process.canReadLine() && m_process.state() == QProcess::Running)
        m_process.waitForReadyRead(10000);
    m_port = m_process.readLine().trimmed().toInt();
}

FtpTestServer::~FtpTestServer()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();  // our own child, by its process id
        m_process.waitForFinished(5000);
    }
}

QStringList FtpTestServer::Log() const
{
    QFile f(m_dir.path() + "/log");
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(f.readAll()).split('\n');
    lines.removeAll(QString());
    return lines;
}

}  // namespace snapwell::test
