#pragma once

#include <algorithm>
#include <csignal>
#include <pwd.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

// What the tests' real servers (sshd, vsftpd) share to start and stop: a
// free port on 127.0.0.1, the helper programs run to their end, a local user
// of one test (root only), and the server in the foreground, ended with the
// test process and stopped by its process id. Header only, so the
// benchmarks that start these servers need nothing more in their lists.
namespace snapwell::test {

// A port nothing listens on now (a probe listens on it and lets it go).
inline int FreeLocalPort()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost) ? probe.serverPort() : 0;
}

// Runs a helper program (ssh-keygen, openssl, useradd ...) to its end.
// False with `error` set to the program and its output when it fails.
inline bool RunHelper(const QString& program, const QStringList& args, QString& error, const QByteArray& input = {},
                      QByteArray* out = nullptr,
                      const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setProcessEnvironment(env);
    p.start(program, args);
    if (!input.isEmpty()) {
        p.write(input);
        p.closeWriteChannel();
    }
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        error = program + QStringLiteral(": ") + QString::fromLocal8Bit(p.readAll());
        return false;
    }
    if (out)
        *out = p.readAll();
    return true;
}

// A local user of this test only (root only), with `password` checked
// through PAM and `home` given to it. `made` is set once useradd ran, so
// the caller removes it (RemoveTestUser) whatever failed after.
inline bool MakeTestUser(const QString& user, const QString& home, const QString& password, bool& made,
                         QString& error)
{
    if (!RunHelper(QStringLiteral("useradd"), {"-M", "-d", home, "-s", "/bin/sh", user}, error))
        return false;
    made = true;
    if (!RunHelper(QStringLiteral("chpasswd"), {}, error, (user + ":" + password + "\n").toUtf8()))
        return false;
    const passwd* pw = ::getpwnam(user.toLocal8Bit().constData());
    if (!pw || ::chown(QFile::encodeName(home).constData(), pw->pw_uid, pw->pw_gid) != 0) {
        error = QStringLiteral("cannot give ") + home + QStringLiteral(" to ") + user;
        return false;
    }
    return true;
}

inline void RemoveTestUser(const QString& user)
{
    QString ignored;
    RunHelper(QStringLiteral("userdel"), {user}, ignored);
}

// Starts a process that ends with the test process (a crashed test leaves
// no server behind).
inline void StartBound(QProcess& process, const QString& program, const QStringList& args)
{
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    process.start(program, args);
}

// Starts a server in the foreground (its process id is the one to stop)
// and waits until it greets on 127.0.0.1:`port` with a line that starts
// with `greeting`. False with `error` set when it does not within 10 s.
inline bool StartServer(QProcess& process, const QString& program, const QStringList& args, int port,
                        const QByteArray& greeting, QString& error)
{
    const QString name = program.section(QLatin1Char('/'), -1);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    StartBound(process, program, args);
    if (!process.waitForStarted(10000)) {
        error = name + QStringLiteral(" did not start");
        return false;
    }
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 10000 && process.state() == QProcess::Running) {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port));
        if (probe.waitForConnected(500) && probe.waitForReadyRead(2000) && probe.readAll().startsWith(greeting))
            return true;
        QThread::msleep(50);
    }
    error = name + QStringLiteral(" did not answer on port %1").arg(port);
    return false;
}

// Whether something takes a connection on 127.0.0.1:`port` now (a server
// that speaks TLS first, or waits for the client, gives no greeting).
inline bool AcceptsConnection(int port)
{
    QTcpSocket probe;
    probe.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port));
    const bool ok = probe.waitForConnected(200);
    probe.abort();
    return ok;
}

// Stops a process started here, by its process id: asked first, then killed.
inline void StopProcess(QProcess& process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

}  // namespace snapwell::test
