/*
 * Starts a private CUPS daemon in a temporary folder through a shell script in the source tree,
 * then adds PDF queues to it and collects the PDF files its jobs leave there. Each external
 * command goes through RunProgram. A failed start keeps its reason, and queues, removal and the
 * destructor's stop then do nothing.
 */
#include "print/CupsPdfServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

namespace snapwell::test {

namespace {

struct Run {
    int code = -1;
    QString out;
    QString err;
};

Run RunProgram(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    Run r;
    // Waits at most 120 s; a command that hangs is killed and reported with code -1 and the error
    // text "timed out".
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        r.err = QStringLiteral("timed out");
        return r;
    }
    // A crash also gives -1, so callers need only test for zero.
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    r.err = QString::fromUtf8(p.readAllStandardError()).trimmed();
    return r;
}

}  // namespace

QString CupsPdfServer::Script() const
{
    return QStringLiteral(SNAPWELL_SOURCE_DIR "/tools/cups-pdf-queue.sh");
}

CupsPdfServer::CupsPdfServer()
{
    if (!m_dir.isValid()) {
        m_unavailable = QStringLiteral("no temporary folder");
        return;
    }
    // The script's trimmed standard output is the server address that CUPS_SERVER receives below.
    const Run r = RunProgram(Script(), {QStringLiteral("start"), m_dir.path()});
    if (r.code != 0) {
        m_unavailable = r.err.isEmpty() ? QStringLiteral("cupsd did not start") : r.err;
        return;
    }
    m_started = true;
    // Read by the print system's library at its first use in this process.
    qputenv("CUPS_SERVER", r.out.toUtf8());
}

CupsPdfServer::~CupsPdfServer()
{
    if (m_started)
        RunProgram(Script(), {QStringLiteral("stop"), m_dir.path()});
}

QString CupsPdfServer::AddPdfQueue(const QString& name)
{
    if (!m_started)
        return m_unavailable;
    const Run r = RunProgram(Script(), {QStringLiteral("add-queue"), m_dir.path(), name});
    // Empty means success; otherwise the script's error text, or a fixed reason when it printed
    // none.
    return r.code == 0 ? QString() : (r.err.isEmpty() ? QStringLiteral("the queue was not made") : r.err);
}

bool CupsPdfServer::RemoveQueue(const QString& name)
{
    // Talks to this daemon through its socket in the folder; false also when the daemon never
    // started.
    return m_started &&
           RunProgram(QStringLiteral("lpadmin"), {QStringLiteral("-h"), m_dir.filePath(QStringLiteral("cups.sock")),
                                                  QStringLiteral("-x"), name})
                   .code == 0;
}

QString CupsPdfServer::WaitForPdf(int timeoutMs)
{
    const QString sock = m_dir.filePath(QStringLiteral("cups.sock"));
    QElapsedTimer clock;
    clock.start();
    // Polls every 200 ms; lpstat asks this daemon's socket, and an empty listing with exit code 0
    // means no job is pending.
    while (clock.elapsed() < timeoutMs) {
        // Done when no job is left and a new file has arrived.
        const Run pending = RunProgram(QStringLiteral("lpstat"), {QStringLiteral("-h"), sock, QStringLiteral("-o")});
        if (pending.code == 0 && pending.out.isEmpty()) {
            const QFileInfoList files =
                QDir(m_dir.filePath(QStringLiteral("pdf"))).entryInfoList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Time);
            // Files come newest first; an empty file or one already in m_seen is passed over, so
            // repeated calls return successive jobs.
            for (const QFileInfo& f : files) {
                if (!m_seen.contains(f.filePath()) && f.size() > 0) {
                    m_seen << f.filePath();
                    return f.filePath();
                }
            }
        }
        QThread::msleep(200);
    }
    return {};
}

}  // namespace snapwell::test
