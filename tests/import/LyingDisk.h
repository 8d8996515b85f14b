#pragma once

#include <sys/types.h>

#include <QString>
#include <QStringList>

// A FUSE file system for tests that stores one byte wrong in every Nth file
// created while the kernel's page cache keeps the right bytes
// (lying_disk.py). Mounted by the constructor, unmounted and its process
// ended (by pid) by the destructor.
namespace snapwell::test {

class LyingDisk {
public:
    // Why FUSE cannot be used on this machine; empty when it can.
    static QString Unusable();

    // How it lies: one byte wrong in every Nth file, or full from the Nth
    // file on (writes taken but not stored, their sync failing with ENOSPC).
    enum class Mode { Spoil, Full };
    // Mounts over the empty folder `mount`, keeping the files in `backing`
    // (created); the byte at `offset` of every `everyNth` file goes wrong
    // (Mode::Full: the disk is full from the `everyNth` file on).
    LyingDisk(const QString& backing, const QString& mount, int everyNth, int offset, Mode mode = Mode::Spoil);
    ~LyingDisk();
    LyingDisk(const LyingDisk&) = delete;
    LyingDisk& operator=(const LyingDisk&) = delete;

    bool Mounted() const { return m_mounted; }
    // What went wrong starting it (with the file system's own output).
    QString Problem() const { return m_problem; }
    // The files it stored wrong (or did not store), as named when created
    // ("/.snapwell-copy-..."), in order.
    QStringList Spoiled() const;

private:
    QString m_backing;
    QString m_mount;
    QString m_log;
    QString m_output;
    pid_t m_pid = -1;
    bool m_mounted = false;
    QString m_problem;
};

}  // namespace snapwell::test
