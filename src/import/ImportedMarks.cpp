/*
 * Decides which medium files already have their bytes in a destination folder by first matching
 * sizes and then comparing content hashes. A State object holds a mutex, the cache folder, the
 * hash function and a lazily loaded HashCache, all behind a shared_ptr so that copies of the
 * handle share them. Look maps the medium files to host paths and reads their facts, lists the
 * destination, and hashes the needed files in parallel on a private copy of the cache. It then
 * applies FindImportedMarks, optionally checks a second folder, and merges the new hashes back.
 * FindCopies does its whole look under the lock, while Record hashes new copies outside it and
 * adds them to per-folder ledgers.
 */
#include "import/ImportedMarks.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_set>
#include <utility>

#include "common/Paths.h"
#include "platform/Drives.h"

namespace snapwell {

// Every handle copy points at the same State, so the lock and the cache are shared.
struct ImportedMarks::State {
    std::mutex mutex;  // one look or record at a time
    std::string cacheFolder;
    // The default reads the file's contents; SetFileHash replaces it.
    FileHash fileHash = [](const std::string& path, const StopAsked& stop) { return HashFileContents(path, stop); };
    std::optional<HashCache> hashes;  // loaded at the first look

    // Loads the cache on the first call. Every caller shown here holds the mutex.
    HashCache& Hashes()
    {
        if (!hashes)
            hashes = LoadHashCache(cacheFolder + "/content-hashes");
        return *hashes;
    }
    // Writes only when something changed, and marks the cache saved only after a successful write,
    // so a failed write is tried again at the next save.
    void SaveHashes()
    {
        if (hashes && hashes->Changed() && SaveHashCache(*hashes, cacheFolder + "/content-hashes"))
            hashes->MarkSaved();
    }
};

namespace {

// A lone "/" is kept, while "/a/b//" becomes "/a/b".
std::string WithoutTrailingSlash(std::string folder)
{
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

// "/x.jpg" gives "/" and "/a/b.jpg" gives "/a".
std::string HostFolderOf(const std::string& hostPath)
{
    const auto slash = hostPath.rfind('/');
    return slash == 0 ? std::string("/") : hostPath.substr(0, slash);
}

// The files a look will have to read, by the rule of FindImportedMarks:
// those whose size is on both sides, and the medium's whose size the
// ledger holds; less those the cache knows.
std::vector<const FileFacts*> FilesToRead(const std::vector<FileFacts>& medium,
                                          const std::vector<FileFacts>& destination, const ImportLedger& ledger,
                                          const HashCache& cache)
{
    // A file whose size appears only on one side cannot have a copy on the other, so it is never
    // read.
    std::unordered_set<std::uint64_t> mediumSizes, destinationSizes;
    for (const FileFacts& f : medium)
        mediumSizes.insert(f.size);
    for (const FileFacts& f : destination)
        destinationSizes.insert(f.size);
    // The pointers point into `medium` and `destination`, which must outlive the result.
    std::vector<const FileFacts*> out;
    for (const FileFacts& f : medium)
        if ((destinationSizes.count(f.size) || ledger.HasSize(f.size)) && !cache.Find(f))
            out.push_back(&f);
    for (const FileFacts& f : destination)
        if (mediumSizes.count(f.size) && !cache.Find(f))
            out.push_back(&f);
    return out;
}

// Reads `files` for their hashes on a few threads at once: one thread
// leaves the disk idle while it hashes, and a read from the page cache is
// bound by one core. Several reads in flight keep the device's queue full.
// Results are in the order of `files`; nullopt where one could not be read.
std::vector<std::optional<std::uint64_t>> HashAll(const std::vector<const FileFacts*>& files,
                                                  const ImportedMarks::FileHash& fileHash, const StopAsked& stop)
{
    // Each slot is written by exactly one thread, because indices come from the atomic counter, so
    // no lock is needed.
    std::vector<std::optional<std::uint64_t>> out(files.size());
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    // With 4 cores this gives 8 threads; with 3 files, 3 threads; with no files, no thread runs.
    const std::size_t threads = std::min<std::size_t>(files.size(), std::clamp(2 * cores, 2u, 8u));
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        // Once stop is asked, each thread returns and the slots not yet reached stay nullopt.
        for (std::size_t i; (i = next++) < files.size();) {
            if (stop && stop())
                return;
            out[i] = fileHash(files[i]->path, stop);
        }
    };
    std::vector<std::thread> pool;
    for (std::size_t t = 1; t < threads; ++t)
        pool.emplace_back(work);
    // The calling thread works too, so only threads - 1 extra threads are made.
    work();
    for (std::thread& t : pool)
        t.join();
    return out;
}

}  // namespace

ImportedMarks::ImportedMarks() : ImportedMarks(MarksCacheFolder()) {}

ImportedMarks::ImportedMarks(const std::string& cacheFolder) : m_state(std::make_shared<State>())
{
    m_state->cacheFolder = cacheFolder;
}

ImportedMarks::~ImportedMarks() = default;
// A copy shares m_state with the original rather than duplicating it.
ImportedMarks::ImportedMarks(const ImportedMarks&) = default;
ImportedMarks& ImportedMarks::operator=(const ImportedMarks&) = default;

void ImportedMarks::SetFileHash(FileHash hash)
{
    const std::lock_guard lock(m_state->mutex);
    // Look and Record take a copy of the function under this lock, so a change affects only later
    // calls.
    m_state->fileHash = std::move(hash);
}

std::string ImportedMarks::HashCacheFile() const { return m_state->cacheFolder + "/content-hashes"; }

std::string ImportedMarks::LedgerFolder() const { return m_state->cacheFolder + "/imported"; }

std::optional<std::vector<ImportedMark>> ImportedMarks::Look(const Drives& drives,
                                                             const std::vector<std::string>& files,
                                                             const std::string& destinationFolder,
                                                             const StopAsked& stop, const std::string& secondFolder)
{
    // Files with no host path or no facts keep None; `rows` maps each entry of `medium` back to
    // its row.
    std::vector<ImportedMark> marks(files.size(), ImportedMark::None);
    const auto stopped = [&stop] { return stop && stop(); };
    std::vector<FileFacts> medium;
    std::vector<std::size_t> rows;
    for (std::size_t i = 0; i < files.size(); ++i) {
        // Stop is checked only every 64 files, and stopping here returns nullopt.
        if (i % 64 == 0 && stopped())
            return std::nullopt;
        const auto host = drives.ToHost(files[i]);
        if (!host)
            continue;
        if (auto facts = StatFile(host->str())) {
            medium.push_back(std::move(*facts));
            rows.push_back(i);
        }
    }
    const auto destination = drives.ToHost(destinationFolder);
    // No host destination, or no readable medium file, gives all None rather than nullopt.
    if (!destination || medium.empty())
        return marks;
    const std::string hostFolder = WithoutTrailingSlash(destination->str());
    const auto present = FilesIn(hostFolder, stop);
    // A failed or stopped listing gives nullopt.
    if (!present)
        return std::nullopt;

    // The reading runs on a copy of the cache, so the import's record and
    // the clear's own look never wait for it; what it read goes back after.
    HashCache cache;
    FileHash fileHash;
    {
        const std::lock_guard lock(m_state->mutex);
        cache = m_state->Hashes();
        fileHash = m_state->fileHash;
    }
    // The ledger of this destination folder lets a size held only in the ledger still be read.
    const ImportLedger ledger = LoadLedger(LedgerFolder(), hostFolder);
    // Only the hashes of paths read during this look are merged back into the shared cache.
    std::unordered_set<std::string> read;
    // Every file the rule needs is read up front, in parallel; the rule
    // then finds their hashes in the cache and reads nothing again.
    const std::vector<const FileFacts*> toRead = FilesToRead(medium, *present, ledger, cache);
    const auto hashes = HashAll(toRead, fileHash, stop);
    std::unordered_set<std::string> unreadable;
    for (std::size_t i = 0; i < toRead.size(); ++i) {
        if (hashes[i]) {
            cache.Put(*toRead[i], *hashes[i]);
            read.insert(toRead[i]->path);
        } else {
            // These paths are not read again by the rule below; each counts as unhashed.
            unreadable.insert(toRead[i]->path);
        }
    }
    // A stop that arrived during the parallel reads already counts as an interruption.
    bool interrupted = stopped();
    // After an interruption every request returns nullopt without reading, and a failed read while
    // stop is asked also counts as one.
    const auto hash = [&](const std::string& path) -> std::optional<std::uint64_t> {
        if (interrupted || stopped()) {
            interrupted = true;
            return std::nullopt;
        }
        if (unreadable.count(path))
            return std::nullopt;
        auto h = fileHash(path, stop);
        interrupted = interrupted || (!h && stopped());
        if (h)
            read.insert(path);
        return h;
    };
    // The rule finds the hashes read above in `cache`, and calls `hash` only for files it still
    // lacks.
    auto found = FindImportedMarks(medium, *present, ledger, cache, hash);
    // The backups: a picture present in the destination but not in the
    // second folder (its backup failed, or the backup drive is not there)
    // is not marked.
    std::vector<FileFacts> backups;
    // The check of the second folder is skipped when there is no second folder or the look was
    // interrupted.
    if (!secondFolder.empty() && !interrupted) {
        std::vector<FileFacts> presentHere;
        std::vector<std::size_t> at;
        // `at` keeps each Present file's index in `found`, which runs parallel to `medium`.
        for (std::size_t k = 0; k < found.size(); ++k)
            if (found[k] == ImportedMark::Present) {
                presentHere.push_back(medium[k]);
                at.push_back(k);
            }
        // `backups` stays empty when the second folder has no host path or nothing is Present.
        if (const auto second = drives.ToHost(secondFolder); second && !presentHere.empty()) {
            const auto listed = FilesIn(WithoutTrailingSlash(second->str()), stop);
            // A failed listing of the second folder counts as an interruption.
            interrupted = interrupted || !listed;
            if (listed)
                backups = *listed;
        }
        const auto inSecond = FindImportedCopies(presentHere, backups, cache, hash);
        for (std::size_t j = 0; j < at.size(); ++j)
            if (!inSecond[j])
                found[at[j]] = ImportedMark::None;
    }
    {
        // The merge runs before the interruption check below, so hashes read by a stopped look are
        // not lost.
        const std::lock_guard lock(m_state->mutex);
        HashCache& shared = m_state->Hashes();
        // All three lists are walked to find the FileFacts of each path read, and this ends at
        // once when nothing was read.
        for (const std::vector<FileFacts>* side : {&std::as_const(medium), &std::as_const(*present), &std::as_const(backups)})
            for (std::size_t i = 0; !read.empty() && i < side->size(); ++i)
                if (const FileFacts& f = (*side)[i]; read.count(f.path))
                    if (const auto h = cache.Find(f))
                        shared.Put(f, *h);
        // ForgetMissing receives the fresh listing of the destination folder.
        shared.ForgetMissing(hostFolder, *present);
        m_state->SaveHashes();
    }
    if (interrupted)
        return std::nullopt;
    // `found` follows `medium`, and `rows` puts each mark back on its original row.
    for (std::size_t k = 0; k < rows.size(); ++k)
        marks[rows[k]] = found[k];
    return marks;
}

// A yes or no view of FindCopies: true where a copy was named.
std::vector<bool> ImportedMarks::Find(const Drives& drives, const std::vector<std::string>& files,
                                      const std::string& destinationFolder)
{
    const std::vector<std::string> copies = FindCopies(drives, files, destinationFolder);
    std::vector<bool> marks(files.size(), false);
    for (std::size_t i = 0; i < copies.size(); ++i)
        marks[i] = !copies[i].empty();
    return marks;
}

std::vector<std::string> ImportedMarks::FindCopies(const Drives& drives, const std::vector<std::string>& files,
                                                   const std::string& destinationFolder)
{
    std::vector<std::string> marks(files.size());
    std::vector<FileFacts> medium;
    std::vector<std::size_t> rows;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const auto host = drives.ToHost(files[i]);
        if (!host)
            continue;
        if (auto facts = StatFile(host->str())) {
            medium.push_back(std::move(*facts));
            rows.push_back(i);
        }
    }
    const auto destination = drives.ToHost(destinationFolder);
    if (!destination || medium.empty())
        return marks;
    const std::string hostFolder = WithoutTrailingSlash(destination->str());
    // A failed listing counts as an empty folder, so nothing is found and no nullopt is returned.
    const std::vector<FileFacts> present = FilesIn(hostFolder).value_or(std::vector<FileFacts>{});

    // Unlike Look, the hashing here runs under the lock, so other looks and records wait for it.
    const std::lock_guard lock(m_state->mutex);
    HashCache& cache = m_state->Hashes();
    // Calls the hash function with no stop, so this look cannot be interrupted.
    const auto hash = [this](const std::string& path) { return m_state->fileHash(path, {}); };
    const auto found = FindImportedCopies(medium, present, cache, hash);
    cache.ForgetMissing(hostFolder, present);
    for (std::size_t k = 0; k < rows.size(); ++k)
        if (found[k]) {
            // found[k] indexes `present`; the file name of the copy is joined onto the program
            // path of the destination.
            const std::string& host = present[*found[k]].path;
            marks[rows[k]] = JoinPath(destinationFolder, host.substr(host.rfind('/') + 1));
        }
    m_state->SaveHashes();
    return marks;
}

// Runs in three steps: first it reads facts and cached hashes, then it reads the missing hashes
// without the lock, and last it writes the cache and ledgers under the lock.
int ImportedMarks::Record(const std::vector<ImportedCopy>& copies, std::int64_t now)
{
    struct Known {
        FileFacts facts;
        std::optional<std::uint64_t> hash;
        const ImportedCopy* copy;
    };
    std::vector<Known> known;
    for (const ImportedCopy& c : copies) {
        auto facts = StatFile(c.hostPath);
        if (!facts)
            continue;
        // A copy whose size or mtime differs from what the import left counts as changed and is
        // skipped; an unknown identity is accepted as it stands.
        if (c.identity.Known() && (facts->size != c.identity.size || facts->mtimeNs != c.identity.mtimeNs))
            continue;
        // `copy` points into `copies`, which outlives this call.
        known.push_back({std::move(*facts), std::nullopt, &c});
    }
    FileHash fileHash;
    {
        const std::lock_guard lock(m_state->mutex);
        for (Known& k : known)
            k.hash = m_state->Hashes().Find(k.facts);
        fileHash = m_state->fileHash;
    }
    // Read without the lock: a look or the clear's own look need not wait
    // for a whole import's bytes.
    for (Known& k : known)
        if (!k.hash)
            k.hash = fileHash(k.facts.path, {});

    const std::lock_guard lock(m_state->mutex);
    HashCache& cache = m_state->Hashes();
    std::map<std::string, std::vector<LedgerEntry>> byFolder;
    int recorded = 0;
    for (const Known& k : known) {
        // Copies that could not be hashed are left out of the ledgers and of the count.
        if (!k.hash)
            continue;
        cache.Put(k.facts, *k.hash);
        // Each entry goes to the ledger of the copy's own folder, so "/d/sub/a.jpg" is recorded
        // under "/d/sub".
        byFolder[HostFolderOf(k.facts.path)].push_back({*k.hash, k.facts.size, now, k.copy->originalName});
        ++recorded;
    }
    // Each ledger is loaded, extended and saved once, however many copies it gets.
    for (auto& [folder, entries] : byFolder) {
        ImportLedger ledger = LoadLedger(LedgerFolder(), folder);
        for (auto& e : entries)
            ledger.Add(std::move(e));
        SaveLedger(std::move(ledger), LedgerFolder(), folder, now);
    }
    // Runs after the saves, so the ledgers just written are in place when it runs.
    RemoveLedgersOfGoneFolders(LedgerFolder());
    m_state->SaveHashes();
    return recorded;
}

}  // namespace snapwell
