#include "platform/FileSystem.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QFile>
#include <QString>

#include "common/ErrorNumbers.h"
#include "common/Paths.h"

namespace snapwell {

namespace {

Error Errno(const std::string& what)
{
    const int e = errno;
    return Error{err::FromErrno(e), what + ": " + std::strerror(e)};
}

std::string StripSlash(std::string p)
{
    while (p.size() > 1 && p.back() == '/')
        p.pop_back();
    return p;
}

std::string DirOf(const std::string& p)
{
    const auto pos = p.rfind('/');
    if (pos == std::string::npos)
        return ".";
    return pos == 0 ? "/" : p.substr(0, pos);
}

// Writes all bytes, retrying short writes.
bool WriteAll(int fd, const char* data, std::size_t len)
{
    while (len > 0) {
        const ssize_t n = ::write(fd, data, len);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        len -= static_cast<std::size_t>(n);
    }
    return true;
}

int RenameNoReplaceHost(const char* from, const char* to)
{
#ifdef SYS_renameat2
    const long r = ::syscall(SYS_renameat2, AT_FDCWD, from, AT_FDCWD, to, 1 /* RENAME_NOREPLACE */);
    if (r == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return -1;
#endif
    // link + unlink: link fails with EEXIST when the target exists.
    if (::link(from, to) == 0) {
        if (::unlink(from) != 0) {
            const int e = errno;
            ::unlink(to);
            errno = e;
            return -1;
        }
        return 0;
    }
    if (errno == EEXIST)
        return -1;
    return -2;  // no atomic way on this file system
}

}  // namespace

Result<std::vector<DirEntry>> FileSystem::List(const std::string& folder, const std::string& patterns,
                                               const ListFilter& filter) const
{
    auto host = m_drives.ToHost(folder);
    if (!host)
        return host.error();
    const std::string dirPath = StripSlash(*host);
    DIR* dir = ::opendir(dirPath.c_str());
    if (!dir)
        return errno == ENOENT ? Error{err::kPathNotFound, dirPath} : Errno(dirPath);
    std::vector<DirEntry> out;
    while (dirent* d = ::readdir(dir)) {
        const std::string name = d->d_name;
        if (name == "." || name == ".." || name.find('\\') != std::string::npos)
            continue;
        struct stat st {};
        const std::string full = (dirPath == "/" ? "" : dirPath) + "/" + name;
        if (::lstat(full.c_str(), &st) != 0)
            continue;
        // A link is shown as what it points to.
        if (S_ISLNK(st.st_mode)) {
            struct stat target {};
            if (::stat(full.c_str(), &target) == 0)
                st = target;
        }
        DirEntry e;
        e.name = name;
        e.isFolder = S_ISDIR(st.st_mode);
        e.hidden = name[0] == '.';
        e.readOnly = (st.st_mode & S_IWUSR) == 0;
        e.system = !S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode);
        e.size = static_cast<std::uint64_t>(st.st_size);
        e.lastWrite = FileTimeFromUnix(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
        bool show;
        if (e.isFolder) {
            show = filter.folders && (!e.hidden || filter.hidden);
        } else if (e.system) {
            show = filter.system && (!e.hidden || filter.hidden);
        } else if (e.hidden) {
            show = filter.hidden;
        } else if (e.readOnly) {
            show = filter.readOnly;
        } else {
            show = filter.normal;
        }
        if (!show)
            continue;
        if (!e.isFolder && !MatchesPatterns(name, patterns))
            continue;
        out.push_back(std::move(e));
    }
    ::closedir(dir);
    if (filter.sorted)
        std::sort(out.begin(), out.end(), [](const DirEntry& a, const DirEntry& b) {
            const std::string la = ToLowerAscii(a.name), lb = ToLowerAscii(b.name);
            return la != lb ? la < lb : a.name < b.name;
        });
    return out;
}

Error FileSystem::CheckFolder(const std::string& folder) const
{
    if (folder.size() < 3 || folder[1] != ':')
        return Error{err::kPathNotFound, "bad folder " + folder};
    const char letter = folder[0];
    if (!m_drives.IsReady(letter))
        return Error{m_drives.Root(letter).empty() ? err::kDeviceUnavailable : err::kDiskNotReady,
                     std::string(1, letter) + ": not ready"};
    if (!IsFolder(folder))
        return Error{err::kPathNotFound, folder + " not found"};
    return {};
}

bool FileSystem::Exists(const std::string& path) const
{
    auto host = m_drives.ToHost(path);
    struct stat st {};
    return host && ::stat(StripSlash(*host).c_str(), &st) == 0;
}

bool FileSystem::IsFolder(const std::string& path) const
{
    auto host = m_drives.ToHost(path);
    struct stat st {};
    return host && ::stat(StripSlash(*host).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

Error FileSystem::DeleteFile(const std::string& path) const
{
    auto host = m_drives.ToHost(path);
    if (!host)
        return host.error();
    struct stat st {};
    if (::lstat(host->c_str(), &st) != 0)
        return Errno(*host);
    if (S_ISDIR(st.st_mode))
        return Error{err::kPathFileAccess, *host + " is a folder"};
    if (::unlink(host->c_str()) != 0)
        return Errno(*host);
    return {};
}

Error FileSystem::CreateFolder(const std::string& path) const
{
    auto host = m_drives.ToHost(path);
    if (!host)
        return host.error();
    if (::mkdir(StripSlash(*host).c_str(), 0777) != 0)
        return errno == EEXIST ? Error{err::kPathFileAccess, *host + " exists"} : Errno(*host);
    return {};
}

Error FileSystem::RemoveFolder(const std::string& path) const
{
    auto host = m_drives.ToHost(path);
    if (!host)
        return host.error();
    if (::rmdir(StripSlash(*host).c_str()) != 0)
        return errno == ENOTEMPTY || errno == EEXIST ? Error{err::kPathFileAccess, *host + " not empty"} : Errno(*host);
    return {};
}

Error FileSystem::SetNormalAttributes(const std::string& path) const
{
    auto host = m_drives.ToHost(path);
    if (!host)
        return host.error();
    struct stat st {};
    if (::stat(host->c_str(), &st) != 0)
        return Errno(*host);
    if (::chmod(host->c_str(), (st.st_mode & 07777) | S_IWUSR) != 0)
        return Errno(*host);
    return {};
}

Error FileSystem::RenameNoReplace(const std::string& from, const std::string& to) const
{
    auto hf = m_drives.ToHost(from);
    if (!hf)
        return hf.error();
    auto ht = m_drives.ToHost(to);
    if (!ht)
        return ht.error();
    struct stat st {};
    if (::lstat(hf->c_str(), &st) != 0)
        return Errno(*hf);
    const int r = RenameNoReplaceHost(hf->c_str(), ht->c_str());
    if (r == 0)
        return {};
    if (r == -1)
        return errno == EEXIST ? Error{err::kFileExists, *ht + " exists"} : Errno(*ht);
    // Neither renameat2 nor hard links (FAT through FUSE): create the target
    // exclusively, copy, then remove the source. Folders cannot go this way.
    if (S_ISDIR(st.st_mode))
        return Error{err::kPathFileAccess, "cannot rename folder on this file system"};
    const int out = ::open(ht->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 0777);
    if (out < 0)
        return errno == EEXIST ? Error{err::kFileExists, *ht + " exists"} : Errno(*ht);
    const int in = ::open(hf->c_str(), O_RDONLY | O_CLOEXEC);
    bool ok = in >= 0;
    std::vector<char> buf(1 << 20);
    while (ok) {
        const ssize_t n = ::read(in, buf.data(), buf.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        ok = WriteAll(out, buf.data(), static_cast<std::size_t>(n));
    }
    Error e = ok ? Error{} : Errno(*ht);
    if (in >= 0)
        ::close(in);
    if (ok && ::fsync(out) != 0)
        e = Errno(*ht), ok = false;
    ::close(out);
    if (!ok) {
        ::unlink(ht->c_str());
        return e;
    }
    struct timespec times[2] = {st.st_atim, st.st_mtim};
    ::utimensat(AT_FDCWD, ht->c_str(), times, 0);
    ::unlink(hf->c_str());
    return {};
}

namespace {

// Copies host file `from` into a new temporary file in folder `dir`
// (times and mode kept); fsync when `sync`. Returns the temporary's host path.
Result<std::string> CopyToTemporary(const std::string& from, const std::string& to, const std::string& dir,
                                    const CopyProgress& progress, bool sync)
{
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return Errno(from);
    struct stat st {};
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        Error e = S_ISREG(st.st_mode) ? Errno(from) : Error{err::kPathFileAccess, from + " is not a file"};
        ::close(in);
        return e;
    }
    std::string tmpl = dir + "/.snapwell-copy-XXXXXX";
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    const int out = ::mkostemp(name.data(), O_CLOEXEC);
    if (out < 0) {
        Error e = Errno(dir);
        ::close(in);
        return e;
    }
    const std::string tmp = name.data();
    auto fail = [&](Error e) {
        ::close(in);
        ::close(out);
        ::unlink(tmp.c_str());
        return e;
    };
#ifdef POSIX_FADV_SEQUENTIAL
    ::posix_fadvise(in, 0, 0, POSIX_FADV_SEQUENTIAL);
#endif
    const std::uint64_t total = static_cast<std::uint64_t>(st.st_size);
    std::uint64_t done = 0;
    // In-kernel copy where the file systems allow it (no trip through our
    // buffer); read and write otherwise.
    bool kernelCopy = true;
    std::vector<char> buf;
    for (;;) {
        ssize_t n;
        if (kernelCopy) {
            n = ::copy_file_range(in, nullptr, out, nullptr, 1 << 20, 0);
            if (n < 0 && done == 0 &&
                (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP || errno == EBADF)) {
                kernelCopy = false;
                continue;
            }
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                return fail(Errno(to));
            }
        } else {
            if (buf.empty())
                buf.resize(1 << 20);
            n = ::read(in, buf.data(), buf.size());
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                return fail(Errno(from));
            }
            if (n > 0 && !WriteAll(out, buf.data(), static_cast<std::size_t>(n)))
                return fail(Errno(to));
        }
        if (n == 0)
            break;
        done += static_cast<std::uint64_t>(n);
        if (progress && !progress(done, total))
            return fail(Error{err::kPathFileAccess, "copy cancelled"});
    }
    ::fchmod(out, st.st_mode & 0777);
    struct timespec times[2] = {st.st_atim, st.st_mtim};
    if (::futimens(out, times) != 0)
        return fail(Errno(to));
    if (sync && ::fsync(out) != 0)
        return fail(Errno(to));
    ::close(in);
    if (::close(out) != 0) {
        Error e = Errno(to);
        ::unlink(tmp.c_str());
        return e;
    }
    return tmp;
}

void SyncHostFolder(const std::string& dir)
{
    if (const int d = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); d >= 0) {
        ::fsync(d);
        ::close(d);
    }
}

// The program folder of a program path, with its trailing backslash.
std::string ProgramFolderOf(const std::string& path)
{
    const auto pos = path.find_last_of("\\/");
    return pos == std::string::npos ? std::string() : path.substr(0, pos + 1);
}

}  // namespace

Error FileSystem::CopyReplacing(const std::string& from, const std::string& to, const CopyProgress& progress) const
{
    auto hf = m_drives.ToHost(from);
    if (!hf)
        return hf.error();
    auto ht = m_drives.ToHost(to);
    if (!ht)
        return ht.error();
    const std::string dir = DirOf(*ht);
    auto tmp = CopyToTemporary(*hf, *ht, dir, progress, true);
    if (!tmp)
        return tmp.error();
    if (::rename(tmp->c_str(), ht->c_str()) != 0) {
        Error e = Errno(*ht);
        ::unlink(tmp->c_str());
        return e;
    }
    SyncHostFolder(dir);
    return {};
}

Result<FileSystem::StagedCopy> FileSystem::StageCopy(const std::string& from, const std::string& to,
                                                     const CopyProgress& progress) const
{
    auto hf = m_drives.ToHost(from);
    if (!hf)
        return hf.error();
    auto ht = m_drives.ToHost(to);
    if (!ht)
        return ht.error();
    auto tmp = CopyToTemporary(*hf, *ht, DirOf(*ht), progress, false);
    if (!tmp)
        return tmp.error();
    const std::string name = tmp->substr(tmp->rfind('/') + 1);
    return StagedCopy{ProgramFolderOf(to) + name, to};
}

Error FileSystem::SyncFileSystem(const std::string& folder) const
{
    auto host = m_drives.ToHost(folder);
    if (!host)
        return host.error();
    const int d = ::open(StripSlash(*host).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (d < 0)
        return Errno(*host);
    const int r = ::syncfs(d);
    Error e = r == 0 ? Error{} : Errno(*host);
    ::close(d);
    return e;
}

Error FileSystem::CommitStaged(const StagedCopy& staged) const
{
    auto tmp = m_drives.ToHost(staged.temporary);
    if (!tmp)
        return tmp.error();
    auto ht = m_drives.ToHost(staged.destination);
    if (!ht)
        return ht.error();
    if (::rename(tmp->c_str(), ht->c_str()) != 0) {
        Error e = Errno(*ht);
        ::unlink(tmp->c_str());
        return e;
    }
    return {};
}

void FileSystem::DiscardStaged(const StagedCopy& staged) const
{
    if (auto tmp = m_drives.ToHost(staged.temporary))
        ::unlink(tmp->c_str());
}

Error FileSystem::SyncFolder(const std::string& folder) const
{
    auto host = m_drives.ToHost(folder);
    if (!host)
        return host.error();
    SyncHostFolder(StripSlash(*host));
    return {};
}

Error FileSystem::MoveToTrash(const std::string& path) const
{
    auto host = m_drives.ToHost(path);
    if (!host)
        return host.error();
    QString where;
    if (!QFile::moveToTrash(QString::fromStdString(*host), &where))
        return Error{err::kPathFileAccess, *host + " could not be moved to the trash"};
    return {};
}

bool FileSystem::SameContents(const std::string& a, const std::string& b) const
{
    auto ha = m_drives.ToHost(a);
    auto hb = m_drives.ToHost(b);
    if (!ha || !hb)
        return false;
    std::FILE* fa = std::fopen(ha->c_str(), "rb");
    std::FILE* fb = std::fopen(hb->c_str(), "rb");
    bool same = fa && fb;
    if (same) {
        struct stat sa {}, sb {};
        same = ::fstat(fileno(fa), &sa) == 0 && ::fstat(fileno(fb), &sb) == 0 && sa.st_size == sb.st_size;
    }
    std::vector<char> ba(1 << 16), bb(1 << 16);
    while (same) {
        const std::size_t na = std::fread(ba.data(), 1, ba.size(), fa);
        const std::size_t nb = std::fread(bb.data(), 1, bb.size(), fb);
        if (na != nb || std::memcmp(ba.data(), bb.data(), na) != 0)
            same = false;
        if (na == 0)
            break;
    }
    if (fa)
        std::fclose(fa);
    if (fb)
        std::fclose(fb);
    return same;
}

FileTime FileSystem::ReadLastWriteTime(const std::string& path) const
{
    auto host = m_drives.ToHost(path);
    if (!host)
        return 0;
    // Opened read-write as the original did: a read-only file gives the zero time.
    const int fd = ::open(host->c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return 0;
    struct stat st {};
    const bool ok = ::fstat(fd, &st) == 0;
    ::close(fd);
    // root opens anything read-write; the read-only attribute still counts.
    if (!ok || (st.st_mode & S_IWUSR) == 0)
        return 0;
    return FileTimeFromUnix(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
}

void FileSystem::MakeFolderPath(const std::string& path) const
{
    for (const auto& step : MakeFolderPathSteps(path)) {
        auto host = m_drives.ToHost(step);
        if (host)
            ::mkdir(StripSlash(*host).c_str(), 0777);
    }
}

}  // namespace snapwell
