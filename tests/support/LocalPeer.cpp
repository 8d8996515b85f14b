/*
 * Starts a Python peer and learns its port by polling a port file or parsing its output lines. It
 * gives up after 30 seconds or once the process ends, leaving the port 0; the destructor kills the
 * process.
 */
#include "support/LocalPeer.h"

#include <csignal>
#include <sys/prctl.h>

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QThread>

namespace snapwell::test {

namespace {

// A line that is only a number is the port; otherwise the first " port N" match counts, e.g.
// "serving on port 2121" gives 2121; anything else gives 0, meaning not known yet.
int PortIn(const QString& line)
{
    bool number = false;
    const int n = line.trimmed().toInt(&number);
    if (number)
        return n;
    const auto m = QRegularExpression(QStringLiteral(" port (\\d+)\\b")).match(line);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

int PortInFile(const QString& path)
{
    QFile f(path);
    // An empty or half-written file reads as 0, so the loop polls again after 50 ms.
    return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed().toInt() : 0;
}

}  // namespace

LocalPeer::LocalPeer(const QStringList& args, const QString& portFile, Output errors)
{
    if (errors == Output::Discard)
        m_process.setStandardErrorFile(QProcess::nullDevice());
    else
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    m_process.start(QStringLiteral("/usr/bin/python3"), args);
    if (!m_process.waitForStarted(10000))
        return;
    QElapsedTimer clock;
    clock.start();
    while (m_port <= 0 && clock.elapsed() < 30000 && m_process.state() == QProcess::Running) {
        if (!portFile.isEmpty()) {
            m_port = PortInFile(portFile);
            if (m_port <= 0)
                QThread::msleep(50);
        } else if (m_process.canReadLine() || m_process.waitForReadyRead(100)) {
            // Only whole lines are read, stopping at the first that yields a port; later lines
            // stay unread.
            while (m_port <= 0 && m_process.canReadLine())
                m_port = PortIn(QString::fromUtf8(m_process.readLine()));
        }
    }
}

LocalPeer::~LocalPeer()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // Our own child, by its process id. SIGKILL at once: a peer that handles
    // SIGTERM (pyftpdlib's loop) may take a second to notice, in every test.
    m_process.kill();
    m_process.waitForFinished(5000);
}

}  // namespace snapwell::test
