#include "platform/FileSystem.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <xxhash.h>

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

std::atomic<bool> g_noAtomicRename{false};

FileIdentity IdentityOf(const struct stat& st)
{
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
            static_cast<std::uint64_t>(st.st_size),
            static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

// Returns 0 when moved, -1 with errno set when refused (EEXIST: the target
// exists), -2 when this file system has no atomic way to move without replacing.
int RenameNoReplaceHost(const char* from, const char* to)
{
    if (g_noAtomicRename.load())
        return -2;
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

Result<std::vector<DirEntry>> FileSystem::List(const ProgramPath& folder, const std::string& patterns,
                                               const ListFilter& filter) const
{
    auto host = m_drives.ToHost(folder);
    if (!host)
        return host.error();
    const std::string dirPath = StripSlash(host->str());
    DIR* dir = ::opendir(dirPath.c_str());
    if (!dir)
        return errno == ENOENT ? Error{err::kPathNotFound, dirPath} : Errno(dirPath);
    std::vector<DirEntry> out;
    while (dirent* d = ::readdir(dir)) {
        const std::string name = d->d_name;
        if (name == "." || name == ".." || name.find('\\') != std::string::npos)
            continue;
        // A list of folders needs no look at each of the thousands of
        // pictures a folder may hold.
        if (d->d_type == DT_REG && !filter.normal && !filter.readOnly && !filter.hidden)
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

Error FileSystem::CheckFolder(const ProgramPath& folder) const
{
    const std::string& text = folder.str();
    if (text.size() < 3 || text[1] != ':')
        return Error{err::kPathNotFound, "bad folder " + text};
    const char letter = text[0];
    if (!m_drives.IsReady(letter))
        return Error{m_drives.Root(letter).empty() ? err::kDeviceUnavailable : err::kDiskNotReady,
                     std::string(1, letter) + ": not ready"};
    if (!IsFolder(folder))
        return Error{err::kPathNotFound, text + " not found"};
    return {};
}

bool FileSystem::Exists(const ProgramPath& path) const
{
    auto host = m_drives.ToHost(path);
    struct stat st {};
    return host && ::stat(StripSlash(host->str()).c_str(), &st) == 0;
}

bool FileSystem::IsFolder(const ProgramPath& path) const
{
    auto host = m_drives.ToHost(path);
    struct stat st {};
    return host && ::stat(StripSlash(host->str()).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::uint64_t FileSystem::FileSize(const ProgramPath& path) const
{
    auto host = m_drives.ToHost(path);
    struct stat st {};
    return host && ::stat(host->c_str(), &st) == 0 && S_ISREG(st.st_mode) ? static_cast<std::uint64_t>(st.st_size) : 0;
}

FileIdentity FileSystem::Identity(const ProgramPath& path) const
{
    auto host = m_drives.ToHost(path);
    struct stat st {};
    if (!host || ::stat(host->c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return {};
    return IdentityOf(st);
}

void FileSystem::SimulateNoAtomicRename(bool on)
{
    g_noAtomicRename = on;
}

namespace {

// The host path of a program path and what lstat (stat when `follow`) says of it.
struct HostFile {
    std::string path;
    struct stat st {};
};

Result<HostFile> StatHost(const Drives& drives, const std::string& path, bool follow)
{
    auto host = drives.ToHost(path);
    if (!host)
        return host.error();
    HostFile f{host->str()};
    if ((follow ? ::stat(f.path.c_str(), &f.st) : ::lstat(f.path.c_str(), &f.st)) != 0)
        return Errno(f.path);
    return f;
}

const char kCopyPrefix[] = ".snapwell-copy-";
constexpr std::size_t kCopyChunk = std::size_t{1} << 20;

// Digests bytes as they pass.
class Digester {
public:
    Digester() : m_state(XXH3_createState()) { XXH3_128bits_reset(m_state); }
    ~Digester() { XXH3_freeState(m_state); }
    Digester(const Digester&) = delete;
    Digester& operator=(const Digester&) = delete;
    void Add(const void* data, std::size_t size) { XXH3_128bits_update(m_state, data, size); }
    ContentDigest Finish()
    {
        XXH128_canonical_t c;
        XXH128_canonicalFromHash(&c, XXH3_128bits_digest(m_state));
        ContentDigest d{};
        std::memcpy(d.data(), c.digest, d.size());
        return d;
    }

private:
    XXH3_state_t* m_state;
};

// Copies every byte of `in` into `out`: in the kernel where the file
// systems allow it (no trip through our buffer), read and write otherwise.
// With a `digester`, always through our buffer, each chunk digested as read.
// `progress` hears of each chunk; false from it cancels.
Error CopyData(int in, int out, std::uint64_t total, const std::string& from, const std::string& to,
               const CopyProgress& progress, Digester* digester = nullptr)
{
    std::uint64_t done = 0;
    bool kernelCopy = digester == nullptr;
    std::vector<char> buf;
    for (;;) {
        ssize_t n;
        if (kernelCopy) {
            n = ::copy_file_range(in, nullptr, out, nullptr, kCopyChunk, 0);
            if (n < 0 && done == 0 &&
                (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP || errno == EBADF)) {
                kernelCopy = false;
                continue;
            }
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                return Errno(to);
            }
        } else {
            if (buf.empty())
                buf.resize(kCopyChunk);
            n = ::read(in, buf.data(), buf.size());
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                return Errno(from);
            }
            if (n > 0 && digester)
                digester->Add(buf.data(), static_cast<std::size_t>(n));
            if (n > 0 && !WriteAll(out, buf.data(), static_cast<std::size_t>(n)))
                return Errno(to);
        }
        if (n == 0)
            return {};
        done += static_cast<std::uint64_t>(n);
        if (progress && !progress(done, total))
            return Error{err::kPathFileAccess, "copy cancelled"};
    }
}

// Gives the copy its source's mode and times.
Error KeepModeAndTimes(int out, const struct stat& source, const std::string& to)
{
    ::fchmod(out, source.st_mode & 0777);
    const struct timespec times[2] = {source.st_atim, source.st_mtim};
    return ::futimens(out, times) == 0 ? Error{} : Errno(to);
}

// True when the two open files hold the same bytes, read with pread into
// two buffers that stay in the processor's cache (mapping the files was
// five times slower: page tables built and torn down for every file).
// Why reading through the page cache is a sound check of a copy: the pages
// it compares are the ones the sync then writes to the disk, and the sync
// reports a write that failed. It cannot see a device that stores other
// bytes than it was given: before a clear, ReadBackStaged reads the copy
// back from the device itself.
bool SameBytes(int a, int b, FileSystem::CompareBuffers& buffers)
{
    struct stat sa {}, sb {};
    if (::fstat(a, &sa) != 0 || ::fstat(b, &sb) != 0 || sa.st_size != sb.st_size)
        return false;
    constexpr std::size_t kBuffer = std::size_t{256} << 10;
    buffers.a.resize(kBuffer);
    buffers.b.resize(kBuffer);
    const auto size = static_cast<std::uint64_t>(sa.st_size);
    for (std::uint64_t at = 0; at < size;) {
        const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(kBuffer, size - at));
        const ssize_t na = ::pread(a, buffers.a.data(), want, static_cast<off_t>(at));
        const ssize_t nb = na > 0 ? ::pread(b, buffers.b.data(), static_cast<std::size_t>(na), static_cast<off_t>(at)) : -1;
        if (na < 0 && errno == EINTR)
            continue;
        if (na <= 0 || nb != na || std::memcmp(buffers.a.data(), buffers.b.data(), static_cast<std::size_t>(na)) != 0)
            return false;
        at += static_cast<std::uint64_t>(na);
    }
    return true;
}

}  // namespace

Error FileSystem::DeleteFile(const ProgramPath& path) const
{
    auto f = StatHost(m_drives, path, false);
    if (!f)
        return f.error();
    if (S_ISDIR(f->st.st_mode))
        return Error{err::kPathFileAccess, f->path + " is a folder"};
    if (::unlink(f->path.c_str()) != 0)
        return Errno(f->path);
    return {};
}

Error FileSystem::CreateFolder(const ProgramPath& path) const
{
    auto host = m_drives.ToHost(path);
    if (!host)
        return host.error();
    if (::mkdir(StripSlash(host->str()).c_str(), 0777) != 0)
        return errno == EEXIST ? Error{err::kPathFileAccess, host->str() + " exists"} : Errno(host->str());
    return {};
}

Error FileSystem::RemoveFolder(const ProgramPath& path) const
{
    auto host = m_drives.ToHost(path);
    if (!host)
        return host.error();
    if (::rmdir(StripSlash(host->str()).c_str()) != 0)
        return errno == ENOTEMPTY || errno == EEXIST ? Error{err::kPathFileAccess, host->str() + " not empty"} : Errno(host->str());
    return {};
}

Error FileSystem::SetNormalAttributes(const ProgramPath& path) const
{
    auto f = StatHost(m_drives, path, true);
    if (!f)
        return f.error();
    if (::chmod(f->path.c_str(), (f->st.st_mode & 07777) | S_IWUSR) != 0)
        return Errno(f->path);
    return {};
}

Error FileSystem::RenameNoReplace(const ProgramPath& from, const ProgramPath& to) const
{
    auto hf = StatHost(m_drives, from, false);
    if (!hf)
        return hf.error();
    auto ht = m_drives.ToHost(to);
    if (!ht)
        return ht.error();
    const int r = RenameNoReplaceHost(hf->path.c_str(), ht->c_str());
    if (r == 0)
        return {};
    if (r == -1)
        return errno == EEXIST ? Error{err::kFileExists, ht->str() + " exists"} : Errno(ht->str());
    // Neither renameat2 nor hard links (FAT through FUSE): create the target
    // exclusively, copy, then remove the source. Folders cannot go this way.
    if (S_ISDIR(hf->st.st_mode))
        return Error{err::kPathFileAccess, "cannot rename folder on this file system"};
    const int out = ::open(ht->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, hf->st.st_mode & 0777);
    if (out < 0)
        return errno == EEXIST ? Error{err::kFileExists, ht->str() + " exists"} : Errno(ht->str());
    const int in = ::open(hf->path.c_str(), O_RDONLY | O_CLOEXEC);
    Error e = in < 0 ? Errno(hf->path)
                     : CopyData(in, out, static_cast<std::uint64_t>(hf->st.st_size), hf->path, ht->str(), {});
    if (in >= 0)
        ::close(in);
    if (!e)
        e = KeepModeAndTimes(out, hf->st, ht->str());
    if (!e && ::fsync(out) != 0)
        e = Errno(ht->str());
    ::close(out);
    if (e) {
        ::unlink(ht->c_str());
        return e;
    }
    ::unlink(hf->path.c_str());
    return {};
}

namespace {

// Opens a host file to copy from: a regular file only.
Result<int> OpenSource(const std::string& from, struct stat& st)
{
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return Errno(from);
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        Error e = S_ISREG(st.st_mode) ? Errno(from) : Error{err::kPathFileAccess, from + " is not a file"};
        ::close(in);
        return e;
    }
#ifdef POSIX_FADV_SEQUENTIAL
    ::posix_fadvise(in, 0, 0, POSIX_FADV_SEQUENTIAL);
#endif
    return in;
}

// Copies the open source `in` (host file `from`, `st` its stat) into a new
// hidden temporary file in folder `dir`, mode and times kept, and returns
// the temporary's host path. `sync` makes it durable now; otherwise its
// write-back only starts, so the disk works while the next files copy and
// a later sync has little left to do.
Result<std::string> CopyToTemporary(int in, const struct stat& st, const std::string& from, const std::string& to,
                                    const std::string& dir, const CopyProgress& progress, bool sync,
                                    Digester* digester = nullptr)
{
    // The process id in the name tells a stale temporary (its process is
    // gone) from one a running import still owns.
    std::string tmpl = dir + "/" + kCopyPrefix + std::to_string(::getpid()) + "-XXXXXX";
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    const int out = ::mkostemp(name.data(), O_CLOEXEC);
    if (out < 0)
        return Errno(dir);
    const std::string tmp = name.data();
    Error e = CopyData(in, out, static_cast<std::uint64_t>(st.st_size), from, to, progress, digester);
    if (!e)
        e = KeepModeAndTimes(out, st, to);
    if (!e && sync && ::fsync(out) != 0)
        e = Errno(to);
    if (!e && !sync)
        ::sync_file_range(out, 0, 0, SYNC_FILE_RANGE_WRITE);  // errors come back from the sync
    if (::close(out) != 0 && !e)
        e = Errno(to);
    if (e) {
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

// Whether two host files hold the same bytes.
bool SameHostContents(const std::string& a, const std::string& b, FileSystem::CompareBuffers& buffers)
{
    const int fa = ::open(a.c_str(), O_RDONLY | O_CLOEXEC);
    const int fb = ::open(b.c_str(), O_RDONLY | O_CLOEXEC);
    const bool same = fa >= 0 && fb >= 0 && SameBytes(fa, fb, buffers);
    if (fa >= 0)
        ::close(fa);
    if (fb >= 0)
        ::close(fb);
    return same;
}

}  // namespace

namespace {

// A copy of program path `from` in a hidden temporary beside program path
// `to`, made by CopyToTemporary, with the source still open.
struct CopyBeside {
    std::string temporary;    // host path
    std::string destination;  // host path
    OpenFile source;
    FileIdentity sourceIdentity;
    std::optional<ContentDigest> digest;  // of the bytes read, when asked for
};

Result<CopyBeside> CopyNextTo(const Drives& drives, const std::string& from, const std::string& to,
                              const CopyProgress& progress, bool sync, bool digest = false)
{
    auto hf = drives.ToHost(from);
    if (!hf)
        return hf.error();
    auto ht = drives.ToHost(to);
    if (!ht)
        return ht.error();
    struct stat st {};
    auto in = OpenSource(hf->str(), st);
    if (!in)
        return in.error();
    const OpenFile source(new int(*in), [](const int* fd) {
        ::close(*fd);
        delete fd;
    });
    std::optional<Digester> digester;
    if (digest)
        digester.emplace();
    auto tmp = CopyToTemporary(*in, st, hf->str(), ht->str(), DirOf(ht->str()), progress, sync, digester ? &*digester : nullptr);
    if (!tmp)
        return tmp.error();
    CopyBeside copy{*tmp, ht->str(), source, IdentityOf(st), std::nullopt};
    if (digester) {
        // The digest stands for the source only if nothing wrote to it meanwhile.
        struct stat after {};
        if (::fstat(*in, &after) != 0 || IdentityOf(after) != copy.sourceIdentity) {
            ::unlink(tmp->c_str());
            return Error{err::kDeviceIo, hf->str() + ": the file changed while it was copied"};
        }
        copy.digest = digester->Finish();
    }
    return copy;
}

}  // namespace

Error FileSystem::CopyReplacing(const ProgramPath& from, const ProgramPath& to, const CopyProgress& progress) const
{
    auto copy = CopyNextTo(m_drives, from, to, progress, true);
    if (!copy)
        return copy.error();
    if (::rename(copy->temporary.c_str(), copy->destination.c_str()) != 0) {
        Error e = Errno(copy->destination);
        ::unlink(copy->temporary.c_str());
        return e;
    }
    SyncHostFolder(DirOf(copy->destination));
    return {};
}

Result<FileSystem::StagedCopy> FileSystem::StageCopy(const ProgramPath& from, const ProgramPath& to,
                                                     const CopyProgress& progress, bool digest) const
{
    auto copy = CopyNextTo(m_drives, from, to, progress, false, digest);
    if (!copy)
        return copy.error();
    const std::string name = copy->temporary.substr(copy->temporary.rfind('/') + 1);
    // The check reads the source through the descriptor the copy read: the
    // same file, even if its name went away since.
    StagedCopy staged{ProgramFolderOf(to) + name, to, from, copy->source, copy->sourceIdentity};
    staged.sourceDigest = copy->digest;
    if (digest)
        staged.sourceFile.reset();  // the digest stands for the source now
    return staged;
}

Error FileSystem::ReadBackStaged(StagedCopy& staged, CompareBuffers& buffers, bool& differs,
                                 const CopyProgress& progress, bool fromDevice) const
{
    differs = false;
    auto tmp = m_drives.ToHost(staged.temporary);
    if (!tmp)
        return tmp.error();
    const int fd = ::open(tmp->c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return Errno(staged.destination);
    struct stat st {};
    Error e;
    // The data on the device first (a write that failed shows here), then
    // the cached pages dropped, so the reads below come from the device.
    // Both were done for the file PrefetchReadBack readied: the pages
    // cached since came from the device.
    if (::fstat(fd, &st) != 0)
        e = Errno(staged.destination);
    const bool readied = !e && staged.prefetched.Known() && staged.prefetched == IdentityOf(st);
    if (!e && fromDevice && !readied && ::fdatasync(fd) != 0)
        e = Errno(staged.destination);
    if (!e && fromDevice && !readied)
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    if (!e)
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    Digester digester;
    const auto total = static_cast<std::uint64_t>(st.st_size);
    std::uint64_t done = 0;
    buffers.a.resize(kCopyChunk);
    while (!e) {
        const ssize_t n = ::read(fd, buffers.a.data(), buffers.a.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            e = Errno(staged.destination);
            break;
        }
        if (n == 0)
            break;
        digester.Add(buffers.a.data(), static_cast<std::size_t>(n));
        done += static_cast<std::uint64_t>(n);
        if (progress && !progress(done, total))
            e = Error{err::kPathFileAccess, "read-back cancelled"};
    }
    ::close(fd);
    if (!e && (!staged.sourceDigest || digester.Finish() != *staged.sourceDigest)) {
        differs = true;
        e = Error{err::kDeviceIo, staged.destination + ": the copy read back from the disk differs from " +
                                      staged.source};
    }
    if (e) {
        ::unlink(tmp->c_str());
        return e;
    }
    staged.checked = true;
    staged.readBackIdentity = IdentityOf(st);
    return {};
}

void FileSystem::PrefetchReadBack(StagedCopy& staged) const
{
    auto tmp = m_drives.ToHost(staged.temporary);
    if (!tmp)
        return;
    const int fd = ::open(tmp->c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat st {};
    if (::fdatasync(fd) == 0 && ::fstat(fd, &st) == 0 && ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED) == 0) {
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_WILLNEED);
        staged.prefetched = IdentityOf(st);
    }
    ::close(fd);
}

Error FileSystem::CheckStaged(StagedCopy& staged, CompareBuffers& buffers) const
{
    auto tmp = m_drives.ToHost(staged.temporary);
    if (!tmp)
        return tmp.error();
    const int copy = ::open(tmp->c_str(), O_RDONLY | O_CLOEXEC);
    const bool same = copy >= 0 && staged.sourceFile && SameBytes(*staged.sourceFile, copy, buffers);
    if (copy >= 0)
        ::close(copy);
    staged.sourceFile.reset();
    if (!same) {
        ::unlink(tmp->c_str());
        return Error{err::kDeviceIo, staged.destination + ": the copy differs from " + staged.source};
    }
    staged.checked = true;
    return {};
}

Error FileSystem::SyncFileSystem(const ProgramPath& folder) const
{
    auto host = m_drives.ToHost(folder);
    if (!host)
        return host.error();
    const int d = ::open(StripSlash(host->str()).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (d < 0)
        return Errno(host->str());
    const int r = ::syncfs(d);
    Error e = r == 0 ? Error{} : Errno(host->str());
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
    // Only a copy known to hold its source's bytes may take the name.
    if (!staged.checked) {
        ::unlink(tmp->c_str());
        return Error{err::kDeviceIo, staged.destination + ": the copy was never compared with its source"};
    }
    if (::rename(tmp->c_str(), ht->c_str()) != 0) {
        Error e = Errno(ht->str());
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

Error FileSystem::SyncFolder(const ProgramPath& folder) const
{
    auto host = m_drives.ToHost(folder);
    if (!host)
        return host.error();
    SyncHostFolder(StripSlash(host->str()));
    return {};
}


int FileSystem::RemoveStaleCopies(const ProgramPath& folder, const std::function<bool()>& stop) const
{
    auto host = m_drives.ToHost(folder);
    if (!host)
        return 0;
    const std::string dirPath = StripSlash(host->str());
    DIR* dir = ::opendir(dirPath.c_str());
    if (!dir)
        return 0;
    const std::string prefix = kCopyPrefix;
    int removed = 0;
    while (dirent* d = ::readdir(dir)) {
        if (stop && stop())
            break;
        const std::string name = d->d_name;
        if (name.compare(0, prefix.size(), prefix) != 0)
            continue;
        // ".snapwell-copy-<pid>-XXXXXX", the form our copies are made in.
        const std::string rest = name.substr(prefix.size());
        const auto dash = rest.find('-');
        if (dash == std::string::npos || dash == 0 || rest.size() != dash + 7 ||
            rest.find_first_not_of("0123456789") != dash)
            continue;
        const long pid = std::strtol(rest.substr(0, dash).c_str(), nullptr, 10);
        if (pid <= 0 || pid == ::getpid() || ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH)
            continue;
        const std::string full = dirPath + "/" + name;
        struct stat st {};
        if (::lstat(full.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
            continue;
        if (::unlink(full.c_str()) == 0)
            ++removed;
    }
    ::closedir(dir);
    return removed;
}

namespace {

// How many names the trash tries for one file before it gives up.
constexpr int kTrashAttempts = 64;

std::string PercentEncodePath(const std::string& path)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (const unsigned char c : path) {
        if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '/' || c == '-' ||
            c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

bool MakePrivateFolder(const std::string& dir)
{
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st {};
    return ::lstat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The trash folder for a file on device `dev`, and the form of its Path=
// line: absolute in the home trash, relative to the volume's top elsewhere.
struct TrashPlace {
    std::string folder;
    std::string topDir;  // empty for the home trash
};

std::optional<TrashPlace> FindTrash(const std::string& file, dev_t dev)
{
    std::string data;
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x == '/')
        data = x;
    else if (const char* h = std::getenv("HOME"); h && *h == '/')
        data = std::string(h) + "/.local/share";
    if (!data.empty()) {
        std::error_code ignored;
        std::filesystem::create_directories(data, ignored);
        struct stat st {};
        // A file on the home volume goes to the home trash or nowhere.
        if (::stat(data.c_str(), &st) == 0 && st.st_dev == dev) {
            const std::string home = data + "/Trash";
            return MakePrivateFolder(home) ? std::optional<TrashPlace>(TrashPlace{home, {}}) : std::nullopt;
        }
    }
    // The top of the file's volume: the highest folder on the same device.
    std::string top = DirOf(file);
    for (;;) {
        if (top == "/")
            break;
        const std::string up = DirOf(top);
        struct stat st {};
        if (::stat(up.c_str(), &st) != 0 || st.st_dev != dev)
            break;
        top = up;
    }
    const std::string uid = std::to_string(::getuid());
    const std::string prefix = top == "/" ? "" : top;
    struct stat shared {};
    const std::string sharedDir = prefix + "/.Trash";
    if (::lstat(sharedDir.c_str(), &shared) == 0 && S_ISDIR(shared.st_mode) && (shared.st_mode & S_ISVTX) != 0 &&
        MakePrivateFolder(sharedDir + "/" + uid))
        return TrashPlace{sharedDir + "/" + uid, top};
    const std::string own = prefix + "/.Trash-" + uid;
    struct stat st {};
    if (MakePrivateFolder(own) && ::lstat(own.c_str(), &st) == 0 && st.st_uid == ::getuid())
        return TrashPlace{own, top};
    return std::nullopt;
}

std::string TrashName(const std::string& base, int attempt)
{
    if (attempt == 0)
        return base;
    const auto dot = base.rfind('.');
    const std::string n = " (" + std::to_string(attempt) + ")";
    return dot == std::string::npos || dot == 0 ? base + n : base.substr(0, dot) + n + base.substr(dot);
}

}  // namespace

Error FileSystem::MoveToTrash(const ProgramPath& path) const
{
    auto host = m_drives.ToHost(path);
    if (!host)
        return host.error();
    const std::string file = StripSlash(host->str());
    struct stat st {};
    if (::lstat(file.c_str(), &st) != 0)
        return Errno(file);
    const auto place = FindTrash(file, st.st_dev);
    if (!place || !MakePrivateFolder(place->folder + "/files") || !MakePrivateFolder(place->folder + "/info"))
        return Error{err::kPathFileAccess, file + ": no trash can take it"};

    std::string shown = file;
    if (!place->topDir.empty())
        shown = file.substr(place->topDir == "/" ? 1 : place->topDir.size() + 1);
    char when[32] = {};
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    ::localtime_r(&now, &local);
    std::strftime(when, sizeof when, "%Y-%m-%dT%H:%M:%S", &local);
    const std::string info =
        "[Trash Info]\nPath=" + PercentEncodePath(shown) + "\nDeletionDate=" + when + "\n";

    const std::string base = file.substr(file.rfind('/') + 1);
    for (int attempt = 0; attempt < kTrashAttempts; ++attempt) {
        const std::string name = TrashName(base, attempt);
        const std::string infoPath = place->folder + "/info/" + name + ".trashinfo";
        const int fd = ::open(infoPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return Errno(infoPath);
        }
        const bool written = WriteAll(fd, info.data(), info.size());
        if (::close(fd) != 0 || !written) {
            Error e = Errno(infoPath);
            ::unlink(infoPath.c_str());
            return e;
        }
        const std::string target = place->folder + "/files/" + name;
        int moved = RenameNoReplaceHost(file.c_str(), target.c_str());
        if (moved == -2) {
            // No atomic way here (FAT through FUSE): the info file just taken
            // reserves this name, so a plain rename replaces nothing, as the
            // import's own commit does; a name someone took anyway is skipped.
            struct stat taken {};
            if (::lstat(target.c_str(), &taken) == 0)
                errno = EEXIST, moved = -1;
            else
                moved = ::rename(file.c_str(), target.c_str()) == 0 ? 0 : -1;
        }
        if (moved == 0)
            return {};
        const int e = errno;
        ::unlink(infoPath.c_str());
        if (e != EEXIST) {
            errno = e;
            return Errno(target);
        }
    }
    return Error{err::kPathFileAccess, file + ": the trash has no free name"};
}

bool FileSystem::SameContents(const ProgramPath& a, const ProgramPath& b) const
{
    auto ha = m_drives.ToHost(a);
    auto hb = m_drives.ToHost(b);
    CompareBuffers buffers;
    return ha && hb && SameHostContents(ha->str(), hb->str(), buffers);
}

bool FileSystem::SameFileSystem(const ProgramPath& a, const ProgramPath& b) const
{
    auto ha = m_drives.ToHost(a);
    auto hb = m_drives.ToHost(b);
    struct stat sa {}, sb {};
    return ha && hb && ::stat(StripSlash(ha->str()).c_str(), &sa) == 0 && ::stat(StripSlash(hb->str()).c_str(), &sb) == 0 &&
           sa.st_dev == sb.st_dev;
}

FileTime FileSystem::ReadLastWriteTime(const ProgramPath& path) const
{
    auto host = m_drives.ToHost(path);
    if (!host)
        return 0;
    // Only the time is read, so read-only pictures (protected on the camera)
    // keep their own date.
    struct stat st {};
    if (::stat(host->c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return 0;
    return FileTimeFromUnix(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
}

void FileSystem::MakeFolderPath(const ProgramPath& path) const
{
    for (const auto& step : MakeFolderPathSteps(path)) {
        auto host = m_drives.ToHost(step);
        if (host)
            ::mkdir(StripSlash(host->str()).c_str(), 0777);
    }
}

namespace {

std::string RealPath(const std::string& host)
{
    char* resolved = ::realpath(host.c_str(), nullptr);
    if (!resolved)
        return {};
    std::string out(resolved);
    std::free(resolved);
    return out;
}

}  // namespace

Result<HostPath> FileSystem::RealHostFolder(const ProgramPath& path) const
{
    auto host = m_drives.ToHost(path);
    if (!host)
        return host.error();
    const std::string real = RealPath(StripSlash(host->str()));
    if (real.empty())
        return Errno(host->str());
    return HostPath(real);
}

std::vector<HostPath> FileSystem::ProtectedHostFolders() const
{
    std::vector<HostPath> out;
    for (char letter : m_drives.Letters())
        if (std::string real = RealPath(m_drives.Root(letter)); !real.empty())
            out.emplace_back(real);
    std::string home;
    if (const char* h = std::getenv("HOME"); h && *h)
        home = h;
    else if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir)
        home = pw->pw_dir;
    if (std::string real = RealPath(home); !real.empty())
        out.emplace_back(real);
    return out;
}

bool FileSystem::TrashCanTake(const ProgramPath& path) const
{
    auto host = m_drives.ToHost(path);
    if (!host)
        return false;
    // A file that vanished is judged by its folder: the delete reports it.
    const std::string file = StripSlash(host->str());
    struct stat st {};
    if (::lstat(file.c_str(), &st) != 0 && ::stat(DirOf(file).c_str(), &st) != 0)
        return false;
    return FindTrash(file, st.st_dev).has_value();
}

}  // namespace snapwell
