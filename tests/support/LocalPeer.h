#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// A peer for tests and benchmarks (FTP, mail or web server) run by Debian's
// Python on 127.0.0.1 with a free port, and stopped by its process id, also
// when the test process dies first.
namespace snapwell::test {

class LocalPeer {
public:
    enum class Output { Forward, Discard };  // the peer's error output

    // `args` go to /usr/bin/python3 (a python3 earlier on PATH may lack the
    // servers' modules). The port comes from `portFile` when given, else
    // from the peer's output: a first line that is the number, or a
    // "... port N ..." line.
    explicit LocalPeer(const QStringList& args, const QString& portFile = {}, Output errors = Output::Forward);
    ~LocalPeer();
    LocalPeer(const LocalPeer&) = delete;
    LocalPeer& operator=(const LocalPeer&) = delete;

    bool Started() const { return m_port > 0; }
    int Port() const { return m_port; }
    QString Address() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }

private:
    QProcess m_process;
    int m_port = 0;
};

}  // namespace snapwell::test
