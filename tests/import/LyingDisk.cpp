/*
 * Starts the lying_disk.py FUSE file system under python3 as a child process, waits for it to
 * mount, and takes both down again. The constructor spawns the script with stdout and stderr going
 * to one output file in the folder that holds the backing folder. It then polls until the mount
 * point's device differs from its parent's, giving up after 15 seconds or when the child exits,
 * and puts the output file's text into the problem message. The destructor detaches the mount
 * before it reaps the child, and kills the child only if it outlives a five-second wait.
 */
#include "import/LyingDisk.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

extern char** environ;

namespace snapwell::test {

namespace {

dev_t DeviceOf(const QString& path)
{
    struct stat st {};
    // A failed stat yields 0, which the mount loop treats as "not mounted yet".
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_dev : 0;
}

QString ReadText(const QString& path)
{
    QFile f(path);
    // An unreadable or missing file gives an empty string.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Waits up to `ms` for the child to end; true when it did.
bool Reap(pid_t pid, int ms)
{
    QElapsedTimer clock;
    clock.start();
    do {
        int status = 0;
        // With WNOHANG a running child gives 0. ECHILD means there is no such child to wait for
        // any more, which also counts as ended. The loop polls every 10 ms.
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid || (r < 0 && errno == ECHILD))
            return true;
        QThread::msleep(10);
    } while (clock.elapsed() < ms);
    return false;
}

}  // namespace

QString LyingDisk::Unusable()
{
    // Being able to open the device read-write is the whole test; the descriptor is closed again
    // at once.
    const int fd = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return QStringLiteral("/dev/fuse cannot be opened here (%1): no FUSE file system can be mounted")
            .arg(QString::fromLocal8Bit(std::strerror(errno)));
    ::close(fd);
    return {};
}

LyingDisk::LyingDisk(const QString& backing, const QString& mount, int everyNth, int offset, Mode mode)
    : m_backing(backing), m_mount(mount)
{
    QDir().mkpath(backing);
    // absolutePath is the folder containing `backing`, so the log and output files sit beside the
    // stored files, not among them.
    const QString home = QFileInfo(backing).absolutePath();
    m_log = home + "/lying-disk.log";
    m_output = home + "/lying-disk.out";
    const QByteArray script = SNAPWELL_SOURCE_DIR "/tests/import/lying_disk.py";
    const QByteArray b = QFile::encodeName(backing), m = QFile::encodeName(mount);
    const QByteArray n = QByteArray::number(everyNth), o = QByteArray::number(offset);
    const QByteArray out = QFile::encodeName(m_output);
    // Arguments to the script, in order: backing folder, mount point, everyNth, offset, mode word.
    // The QByteArrays above must stay alive until posix_spawn has run, because argv points into
    // them.
    const char* argv[] = {"/usr/bin/python3", script.constData(), b.constData(), m.constData(), n.constData(),
                          o.constData(), mode == Mode::Full ? "full" : "spoil", nullptr};
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addopen(&actions, 1, out.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::posix_spawn_file_actions_adddup2(&actions, 1, 2);
    // posix_spawn reports failure through its return value, not errno, hence strerror(r) below.
    const int r = ::posix_spawn(&m_pid, argv[0], &actions, nullptr, const_cast<char**>(argv), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    if (r != 0) {
        // With no child, the destructor neither waits nor kills.
        m_pid = -1;
        m_problem = QStringLiteral("cannot start python3: ") + QString::fromLocal8Bit(std::strerror(r));
        return;
    }
    // Mounted once the folder is on a device of its own.
    const dev_t before = DeviceOf(QFileInfo(mount).absolutePath());
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 15000) {
        const dev_t now = DeviceOf(mount);
        if (now != 0 && now != before) {
            m_mounted = true;
            return;
        }
        int status = 0;
        // The child exited before mounting. It is reaped here and m_pid is cleared so the
        // destructor skips it, then its output is reported.
        if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            break;
        }
        QThread::msleep(20);
    }
    // Reached on timeout or early exit; m_mounted stays false.
    m_problem = QStringLiteral("the lying disk did not mount: ") + ReadText(m_output);
}

LyingDisk::~LyingDisk()
{
    // MNT_DETACH unmounts lazily, so a mount still in use does not block the teardown.
    if (m_mounted)
        ::umount2(QFile::encodeName(m_mount).constData(), MNT_DETACH);
    // Waits up to five seconds for the child to end after the unmount; only then is it killed and
    // reaped with a second five-second wait.
    if (m_pid > 0 && !Reap(m_pid, 5000)) {
        ::kill(m_pid, SIGKILL);
        Reap(m_pid, 5000);
    }
}

QStringList LyingDisk::Spoiled() const
{
    // One entry per non-empty line of the log.
    return ReadText(m_log).split('\n', Qt::SkipEmptyParts);
}

}  // namespace snapwell::test
