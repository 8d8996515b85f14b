/*
 * Replaces a settings file atomically and cleans up temporaries that interrupted saves left
 * behind. Both functions first follow links to the real target, so they work in the same folder.
 * WritePrivateFile writes into a prefixed temporary named with its process id, fixes the mode,
 * syncs and renames it over the target, then syncs the folder. RemoveStaleSaves scans that folder
 * for names with the same prefix. It deletes only regular files owned by the user whose process is
 * gone, or older-form files that have not been written for an hour.
 */
#include "platform/PrivateFile.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/ErrorNumbers.h"

namespace snapwell {

namespace {

// The writer and the cleaner must agree on this prefix.
const std::string kSavePrefix = ".snapwell-save-";

Error FromErrno(int e)
{
    return Error{err::FromErrno(e), std::strerror(e)};
}

// Where the bytes go: the target of a link, resolved link by link (the
// target's folder need not be canonical).
std::string Destination(const std::string& path)
{
    std::string p = path;
    // Stops after 40 links, so a loop of links ends with the last path reached.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return p;
        char buf[PATH_MAX];
        // readlink adds no terminator, so the target is built from the returned length n.
        const ssize_t n = ::readlink(p.c_str(), buf, sizeof buf - 1);
        if (n <= 0)
            return p;
        std::string target(buf, static_cast<std::size_t>(n));
        // A relative target is resolved against the link's folder. "/a/b/link" pointing to "x"
        // becomes "/a/b/x".
        if (target.front() != '/') {
            const std::size_t slash = p.rfind('/');
            target = (slash == std::string::npos ? std::string() : p.substr(0, slash + 1)) + target;
        }
        p = target;
    }
    return p;
}

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    // "/file" gives "/" and "file" gives ".".
    return slash == std::string::npos ? std::string(".") : (slash == 0 ? "/" : path.substr(0, slash));
}

bool AllOf(const std::string& s, const char* chars)
{
    return !s.empty() && s.find_first_not_of(chars) == std::string::npos;
}

// Whether a name in the folder is a save temporary no running save owns:
// ".snapwell-save-<pid>-XXXXXX" of a process that is gone, or the older
// ".snapwell-save-XXXXXX" an hour after it was last written.
bool IsStaleSave(const std::string& name, const struct stat& st)
{
    if (name.compare(0, kSavePrefix.size(), kSavePrefix) != 0)
        return false;
    const std::string rest = name.substr(kSavePrefix.size());
    static const char* const kTemplateChars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // Exactly six template characters marks the older form. It is stale once its modification time
    // is over 3600 seconds ago.
    if (rest.size() == 6 && AllOf(rest, kTemplateChars))
        return std::time(nullptr) - st.st_mtime > 3600;
    const auto dash = rest.find('-');
    // The pid form is digits, a dash, then exactly six template characters. For
    // ".snapwell-save-4242-aB3xYz", rest has 11 characters and the dash is at 4, so 11 equals 4 +
    // 7.
    if (dash == std::string::npos || rest.size() != dash + 7 || !AllOf(rest.substr(0, dash), "0123456789") ||
        !AllOf(rest.substr(dash + 1), kTemplateChars))
        return false;
    const long pid = std::strtol(rest.substr(0, dash).c_str(), nullptr, 10);
    // kill with signal 0 only probes the process. Only ESRCH counts as gone, so a living process
    // of another user (EPERM) keeps its file, and so does this process.
    return pid > 0 && pid != ::getpid() && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

}  // namespace

int RemoveStaleSaves(const std::string& hostPath)
{
    const std::string dir = FolderOf(Destination(hostPath));
    DIR* d = ::opendir(dir.c_str());
    if (!d)
        return 0;
    int removed = 0;
    while (const dirent* e = ::readdir(d)) {
        const std::string full = dir + "/" + e->d_name;
        struct stat st {};
        // lstat skips links. Only regular files owned by the effective user are considered.
        if (::lstat(full.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
            continue;
        if (IsStaleSave(e->d_name, st) && ::unlink(full.c_str()) == 0)
            ++removed;
    }
    ::closedir(d);
    return removed;
}

Error WritePrivateFile(const std::string& hostPath, const std::string& bytes)
{
    const std::string path = Destination(hostPath);
    const std::string dir = FolderOf(path);

    mode_t mode = 0600;
    struct stat old {};
    if (::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode))
        mode = (old.st_mode & 0600) | 0400;  // never wider than 0600, always readable by us

    // The process id tells a killed save's temporary from a running one.
    std::string tmp = dir + "/" + kSavePrefix + std::to_string(::getpid()) + "-XXXXXX";
    // mkostemp rewrites the XXXXXX in tmp, so tmp then holds the real name for the rename and
    // unlink.
    const int fd = ::mkostemp(tmp.data(), O_CLOEXEC);  // created 0600
    if (fd < 0)
        return FromErrno(errno);
    std::size_t done = 0;
    int failed = 0;
    // Partial writes continue and EINTR retries. A zero-byte write is treated as ENOSPC so the
    // loop cannot spin.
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
    // The mode is set before the rename, so the file appears under its final name already
    // restricted.
    if (!failed && ::fchmod(fd, mode) != 0)
        failed = errno;
    if (!failed && ::fsync(fd) != 0)
        failed = errno;
    if (::close(fd) != 0 && !failed)
        failed = errno;
    // The rename runs only if every earlier step succeeded. On any failure the temporary is
    // removed and the old file stays.
    if (!failed && ::rename(tmp.c_str(), path.c_str()) != 0)
        failed = errno;
    if (failed) {
        ::unlink(tmp.c_str());
        return FromErrno(failed);
    }
    // Syncing the folder makes the rename itself durable. Errors here are ignored because the file
    // is already in place.
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return Error::None();
}

}  // namespace snapwell
