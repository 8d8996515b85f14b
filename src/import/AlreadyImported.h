#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

// Which pictures of a medium are already in a destination folder under any
// name: sizes first, a content hash only where sizes match, and the hashes
// kept in a cache keyed by path, size and modification time.
namespace snapwell {

struct FileFacts {
    std::string path;       // host path
    std::uint64_t size = 0;
    std::int64_t mtimeNs = 0;  // modification time, nanoseconds since the epoch
};

// The 64-bit content hash, fed in pieces (a file read chunk by chunk).
class ContentHasher {
public:
    ContentHasher();
    void Add(const unsigned char* p, std::size_t n);
    std::uint64_t Finish() const;

private:
    void Stripe(const unsigned char* p);

    std::uint64_t m_v[4];
    unsigned char m_buffer[32] = {};
    std::size_t m_buffered = 0;
    std::uint64_t m_total = 0;
};

// The same hash over bytes in memory.
std::uint64_t HashBytes(const void* data, std::size_t size);

// A line of the hash cache and the import ledger: three fields, then the
// rest (a path or a name, which may hold tabs), split at the first three
// tabs. False when the line has fewer.
bool SplitRecordLine(const std::string& line, std::string (&fields)[3], std::string& rest);

class HashCache {
public:
    // A hash known for exactly this path, size and time.
    std::optional<std::uint64_t> Find(const FileFacts& file) const;
    void Put(const FileFacts& file, std::uint64_t hash);
    std::size_t Size() const { return m_entries.size(); }
    bool Changed() const { return m_changed; }
    // Forgets the entries of files inside `hostFolder` (not deeper) that are
    // not among `present`: files deleted or renamed since.
    void ForgetMissing(const std::string& hostFolder, const std::vector<FileFacts>& present);

    // Text form, one entry a line; lines that do not parse are skipped.
    static HashCache Parse(const std::string& text);
    std::string Serialize() const;
    void MarkSaved() { m_changed = false; }

private:
    struct Entry {
        std::uint64_t size = 0;
        std::int64_t mtimeNs = 0;
        std::uint64_t hash = 0;
    };
    std::unordered_map<std::string, Entry> m_entries;
    bool m_changed = false;
};

// The hash of a file's bytes; nullopt when it cannot be read (or the look
// was stopped).
using HashFunction = std::function<std::optional<std::uint64_t>(const std::string& hostPath)>;

// For each medium file: true when a destination file has the same size and
// the same content hash. Only files whose size occurs on both sides are
// hashed; hashes come from and go to `cache`.
std::vector<bool> FindAlreadyImported(const std::vector<FileFacts>& medium, const std::vector<FileFacts>& destination,
                                      HashCache& cache, const HashFunction& hash);
// The same look, naming for each medium file the destination file (index
// into `destination`) that holds its bytes; nullopt where none does.
std::vector<std::optional<std::size_t>> FindImportedCopies(const std::vector<FileFacts>& medium,
                                                           const std::vector<FileFacts>& destination, HashCache& cache,
                                                           const HashFunction& hash);

class ImportLedger;

// How a medium file stands against a destination folder: its bytes are
// there now, or were imported there once (the folder's ledger) and are gone
// since, or neither.
enum class ImportedMark { None, Present, Remembered };

// The present copies as FindImportedCopies finds them; then, of the files
// with none, those whose size and hash the ledger holds. Only files whose
// size occurs in the ledger are hashed for it.
std::vector<ImportedMark> FindImportedMarks(const std::vector<FileFacts>& medium,
                                            const std::vector<FileFacts>& destination, const ImportLedger& ledger,
                                            HashCache& cache, const HashFunction& hash);

}  // namespace snapwell
