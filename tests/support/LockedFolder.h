#pragma once

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace snapwell::test {

// A folder that refuses new entries for as long as this lives: immutable
// when the test runs as root (root ignores permissions), read-only
// otherwise. locked() is false when neither could be set (skip the test).
class LockedFolder {
public:
    explicit LockedFolder(std::string dir) : m_dir(std::move(dir))
    {
        m_immutable = ::geteuid() == 0;
        m_locked = m_immutable ? SetImmutable(true) : ::chmod(m_dir.c_str(), 0555) == 0;
    }
    ~LockedFolder()
    {
        if (!m_locked)
            return;
        if (m_immutable)
            SetImmutable(false);
        else
            ::chmod(m_dir.c_str(), 0700);
    }
    LockedFolder(const LockedFolder&) = delete;
    LockedFolder& operator=(const LockedFolder&) = delete;
    bool locked() const { return m_locked; }

private:
    bool SetImmutable(bool on) const
    {
        const int fd = ::open(m_dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return false;
        int flags = 0;
        bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (ok) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return ok;
    }

    std::string m_dir;
    bool m_immutable = false;
    bool m_locked = false;
};

}  // namespace snapwell::test
