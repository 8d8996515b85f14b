#include "platform/PrivateFile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/ErrorNumbers.h"

namespace snapwell {

namespace {

Error FromErrno(int e)
{
    return Error{err::FromErrno(e), std::strerror(e)};
}

// Where the bytes go: the target of a link, resolved link by link (the
// target's folder need not be canonical).
std::string Destination(const std::string& path)
{
    std::string p = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return p;
        char buf[PATH_MAX];
        const ssize_t n = ::readlink(p.c_str(), buf, sizeof buf - 1);
        if (n <= 0)
            return p;
        std::string target(buf, static_cast<std::size_t>(n));
        if (target.front() != '/') {
            const std::size_t slash = p.rfind('/');
            target = (slash == std::string::npos ? std::string() : p.substr(0, slash + 1)) + target;
        }
        p = target;
    }
    return p;
}

}  // namespace

Error WritePrivateFile(const std::string& hostPath, const std::string& bytes)
{
    const std::string path = Destination(hostPath);
    const std::size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? std::string(".") : (slash == 0 ? "/" : path.substr(0, slash));

    mode_t mode = 0600;
    struct stat old {};
    if (::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode))
        mode = (old.st_mode & 0600) | 0400;  // never wider than 0600, always readable by us

    std::string tmp = dir + "/.snapwell-save-XXXXXX";
    const int fd = ::mkostemp(tmp.data(), O_CLOEXEC);  // created 0600
    if (fd < 0)
        return FromErrno(errno);
    std::size_t done = 0;
    int failed = 0;
    while (done < bytes.size()) {
        const ssize_t w = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0) {
            failed = w < 0 ? errno : ENOSPC;
            break;
        }
        done += static_cast<std::size_t>(w);
    }
    if (!failed && ::fchmod(fd, mode) != 0)
        failed = errno;
    if (!failed && ::fsync(fd) != 0)
        failed = errno;
    if (::close(fd) != 0 && !failed)
        failed = errno;
    if (!failed && ::rename(tmp.c_str(), path.c_str()) != 0)
        failed = errno;
    if (failed) {
        ::unlink(tmp.c_str());
        return FromErrno(failed);
    }
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return Error::None();
}

}  // namespace snapwell
