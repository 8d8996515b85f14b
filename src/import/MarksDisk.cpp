/*
 * Reads files for the already-imported marks and keeps the hash cache and ledgers on disk. Hashing
 * streams a file through one buffer per thread, and the stop callback is polled between chunks.
 * FilesIn and StatFile give sizes and modification times in nanoseconds. Each destination folder's
 * ledger is named by a hash of the folder's path text, and RemoveLedgersOfGoneFolders uses that
 * name to tell real ledgers from other files.
 */
#include "import/MarksDisk.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include <QStandardPaths>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/PrivateFile.h"
#include "platform/QtText.h"

namespace fs = std::filesystem;

namespace snapwell {

namespace {

// Gives nullopt only when the file cannot be opened; otherwise the whole file is read as bytes.
std::optional<std::string> ReadWhole(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Parent folders are created first and their failure is ignored, because it then shows as a failed
// write. WritePrivateFile's result is true on failure, hence the negation.
bool WriteKept(const std::string& file, const std::string& bytes)
{
    std::error_code ec;
    fs::create_directories(fs::path(file).parent_path(), ec);
    return !WritePrivateFile(file, bytes);
}

// Gives sixteen lowercase hex digits, zero padded: 255 gives "00000000000000ff". The buffer holds
// the 16 digits and the terminator.
std::string Hex(std::uint64_t v)
{
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

// stat follows symlinks, and any stat failure counts as "not a folder".
bool IsFolder(const std::string& hostPath)
{
    struct stat st {};
    return ::stat(hostPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::optional<std::uint64_t> HashFileContents(const std::string& hostPath, const StopAsked& stop)
{
    const int fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    // One buffer for every file a thread reads: a look reads thousands.
    constexpr std::size_t kChunk = 1 << 20;
    // Allocated once per thread and never shared, so hashes running on several threads do not
    // overwrite each other's bytes.
    thread_local const std::unique_ptr<unsigned char[]> buffer(new unsigned char[kChunk]);
    ContentHasher h;
    for (;;) {
        // Stop is asked before each chunk, so at most 1 MiB is read between checks.
        if (stop && stop()) {
            ::close(fd);
            return std::nullopt;
        }
        const ssize_t n = ::read(fd, buffer.get(), kChunk);
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        // A read of 0 bytes is end of file; a read error returns nullopt.
        if (n == 0)
            break;
        h.Add(buffer.get(), static_cast<std::size_t>(n));
    }
    ::close(fd);
    return h.Finish();
}

std::optional<FileFacts> StatFile(const std::string& hostPath)
{
    struct stat st {};
    // stat follows symlinks, so a link to a regular file gives the facts of the target.
    if (::stat(hostPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    // Times are in nanoseconds: 2 s and 5 ns give 2000000005.
    return FileFacts{hostPath, static_cast<std::uint64_t>(st.st_size),
                     static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

std::optional<std::vector<FileFacts>> FilesIn(const std::string& hostFolder, const StopAsked& stop)
{
    std::vector<FileFacts> out;
    DIR* dir = ::opendir(hostFolder.c_str());
    // A folder that cannot be opened gives an empty list rather than nullopt, so nullopt only ever
    // means a stop.
    if (!dir)
        return out;
    const int dfd = ::dirfd(dir);
    // The root folder already ends in a slash, so paths do not begin with "//".
    const std::string prefix = hostFolder == "/" ? hostFolder : hostFolder + "/";
    std::size_t seen = 0;
    while (const dirent* e = ::readdir(dir)) {
        // Hidden files are no pictures of the folder (the import's own
        // temporary copies among them).
        if (e->d_name[0] == '.')
            continue;
        // Links and unknown types pass here because fstatat below, which follows links, settles
        // whether the entry is a regular file.
        if (e->d_type != DT_REG && e->d_type != DT_LNK && e->d_type != DT_UNKNOWN)
            continue;
        // Stop is asked only on every 256th candidate entry, which keeps the calls rare in folders
        // of thousands of files.
        if (++seen % 256 == 0 && stop && stop()) {
            ::closedir(dir);
            return std::nullopt;
        }
        struct stat st {};
        // Entries that vanish between readdir and fstatat, and links to non-files, are skipped.
        if (::fstatat(dfd, e->d_name, &st, 0) != 0 || !S_ISREG(st.st_mode))
            continue;
        out.push_back({prefix + e->d_name, static_cast<std::uint64_t>(st.st_size),
                       static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec});
    }
    ::closedir(dir);
    return out;
}

std::string MarksCacheFolder()
{
    return S(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/snapwell"));
}

HashCache LoadHashCache(const std::string& file)
{
    const auto text = ReadWhole(file);
    return text ? HashCache::Parse(*text) : HashCache();
}

bool SaveHashCache(const HashCache& cache, const std::string& file)
{
    return WriteKept(file, cache.Serialize());
}

std::string LedgerFile(const std::string& ledgerFolder, const std::string& hostFolder)
{
    // The same folder text always maps to the same file name, while a different spelling of the
    // same folder maps to a different ledger.
    return ledgerFolder + "/" + Hex(HashBytes(hostFolder.data(), hostFolder.size()));
}

ImportLedger LoadLedger(const std::string& ledgerFolder, const std::string& hostFolder)
{
    const auto text = ReadWhole(LedgerFile(ledgerFolder, hostFolder));
    return text ? ImportLedger::Parse(*text, hostFolder) : ImportLedger();
}

bool SaveLedger(ImportLedger ledger, const std::string& ledgerFolder, const std::string& hostFolder,
                std::int64_t now)
{
    // The ledger is taken by value, so dropping old entries leaves the caller's copy untouched.
    ledger.DropOlderThanKept(now);
    return WriteKept(LedgerFile(ledgerFolder, hostFolder), ledger.Serialize(hostFolder));
}

int RemoveLedgersOfGoneFolders(const std::string& ledgerFolder)
{
    int removed = 0;
    std::error_code ec;
    // Any iteration error ends the loop quietly, so a missing ledger folder gives 0.
    for (fs::directory_iterator it(ledgerFolder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string path = it->path().string();
        const std::string name = it->path().filename().string();
        // The saves' own temporaries are PrivateFile's to clear.
        if (name.front() == '.' || !it->is_regular_file(ec))
            continue;
        std::string folder;
        if (const auto text = ReadWhole(path))
            folder = ImportLedger::FolderOf(*text);
        // A file counts as foreign when it names no folder, or when its name does not match the
        // hash of the folder it names, such as a copied or renamed ledger.
        const bool foreign = folder.empty() || LedgerFile(ledgerFolder, folder) != path;
        // A folder counts as gone only when it is missing while its parent exists. When the parent
        // is missing too, as on a detached drive, the ledger is kept.
        const bool gone = !foreign && !IsFolder(folder) && IsFolder(fs::path(folder).parent_path().string());
        if (foreign || gone) {
            std::error_code rm;
            // Only files actually removed are counted, and removal errors are ignored.
            if (fs::remove(path, rm))
                ++removed;
        }
    }
    return removed;
}

}  // namespace snapwell
