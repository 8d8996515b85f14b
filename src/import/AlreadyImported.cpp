/*
 * Decides which files of a medium already have an identical copy in a destination folder. Files
 * are grouped by size, and a 64-bit content hash, computed through a caller-supplied HashFunction,
 * is taken only where sizes meet. Hashes are remembered in a HashCache keyed by path, size and
 * modification time. ContentHasher builds the hash piece by piece over 32-byte stripes, with a
 * carry buffer between Add calls, before one Finish. HashCache has a line-based text form read by
 * Parse and written by Serialize, and its changed flag tells the caller when a save is due.
 */
#include "import/AlreadyImported.h"

#include <algorithm>
#include <cstring>
#include <sstream>
#include <unordered_set>

#include "import/ImportLedger.h"

namespace snapwell {

namespace {

constexpr std::uint64_t kP1 = 0x9E3779B185EBCA87ULL;
constexpr std::uint64_t kP2 = 0xC2B2AE3D27D4EB4FULL;
constexpr std::uint64_t kP3 = 0x165667B19E3779F9ULL;
constexpr std::uint64_t kP4 = 0x85EBCA77C2B2AE63ULL;
constexpr std::uint64_t kP5 = 0x27D4EB2F165667C5ULL;
// Parse returns an empty cache unless the text's first line equals this exactly.
const char kHeader[] = "snapwell-content-hashes 1";

// Callers pass only r between 1 and 31, so neither shift is by 64, which would be undefined for a
// 64-bit value.
std::uint64_t Rotl(std::uint64_t v, int r) { return (v << r) | (v >> (64 - r)); }

// memcpy reads 8 bytes at any alignment, in the host's byte order.
std::uint64_t Read64(const unsigned char* p)
{
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

std::uint64_t Round(std::uint64_t acc, std::uint64_t input) { return Rotl(acc + input * kP2, 31) * kP1; }

std::uint64_t Merge(std::uint64_t acc, std::uint64_t lane) { return (acc ^ Round(0, lane)) * kP1 + kP4; }

}  // namespace

// 0 - kP1 wraps modulo 2^64, as unsigned arithmetic does.
ContentHasher::ContentHasher() : m_v{kP1 + kP2, kP2, 0, 0 - kP1} {}

// New bytes first top up the carry buffer, which is striped once it holds 32. Whole 32-byte blocks
// are then striped straight from p, and the rest (under 32) is carried. For example, with 20
// buffered and n = 50: 12 fill the buffer (one stripe), one block of 32 follows, and 6 stay
// buffered.
void ContentHasher::Add(const unsigned char* p, std::size_t n)
{
    m_total += n;
    if (m_buffered) {
        const std::size_t take = std::min(n, sizeof m_buffer - m_buffered);
        std::memcpy(m_buffer + m_buffered, p, take);
        m_buffered += take;
        p += take;
        n -= take;
        // Here take equaled n, so all input went into the buffer and nothing is left for the loop.
        if (m_buffered < sizeof m_buffer)
            return;
        Stripe(m_buffer);
        m_buffered = 0;
    }
    for (; n >= 32; p += 32, n -= 32)
        Stripe(p);
    std::memcpy(m_buffer, p, n);
    m_buffered = n;
}

// Const, so Finish may be called again and more bytes added after it. The lanes count only once 32
// or more bytes have passed, which means at least one stripe ran. Otherwise the hash starts from
// kP5. The buffered tail is then folded in 8 bytes at a time, then byte by byte, and the shifts
// and multiplies at the end spread every input bit over the result. For 40 bytes, that is one
// stripe and one 8-byte step.
std::uint64_t ContentHasher::Finish() const
{
    std::uint64_t h;
    if (m_total >= 32) {
        h = Rotl(m_v[0], 1) + Rotl(m_v[1], 7) + Rotl(m_v[2], 12) + Rotl(m_v[3], 18);
        for (std::uint64_t v : m_v)
            h = Merge(h, v);
    } else {
        h = kP5;
    }
    h += m_total;
    const unsigned char* p = m_buffer;
    std::size_t n = m_buffered;
    for (; n >= 8; p += 8, n -= 8)
        h = Rotl(h ^ Round(0, Read64(p)), 27) * kP1 + kP4;
    for (; n > 0; ++p, --n)
        h = Rotl(h ^ (*p * kP5), 11) * kP1;
    h ^= h >> 33;
    h *= kP2;
    h ^= h >> 29;
    h *= kP3;
    h ^= h >> 32;
    return h;
}

void ContentHasher::Stripe(const unsigned char* p)
{
    for (int i = 0; i < 4; ++i)
        m_v[i] = Round(m_v[i], Read64(p + 8 * i));
}

namespace {

// For a path with no slash this gives "", and so it does for "/a.jpg".
std::string FolderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace

std::uint64_t HashBytes(const void* data, std::size_t size)
{
    ContentHasher h;
    h.Add(static_cast<const unsigned char*>(data), size);
    return h.Finish();
}

// A changed size or modification time counts as changed content, so an old hash is not returned
// for rewritten bytes.
std::optional<std::uint64_t> HashCache::Find(const FileFacts& file) const
{
    const auto it = m_entries.find(file.path);
    if (it == m_entries.end() || it->second.size != file.size || it->second.mtimeNs != file.mtimeNs)
        return std::nullopt;
    return it->second.hash;
}

void HashCache::Put(const FileFacts& file, std::uint64_t hash)
{
    // A path with a line break cannot stand in the text form.
    if (file.path.find_first_of("\r\n") != std::string::npos)
        return;
    // A later Put for the same path replaces the entry, and it marks the cache changed even when
    // the values are equal.
    m_entries[file.path] = {file.size, file.mtimeNs, hash};
    m_changed = true;
}

// The parent folder is compared as text, so only direct children of hostFolder, written exactly as
// the paths' prefix, are candidates.
void HashCache::ForgetMissing(const std::string& hostFolder, const std::vector<FileFacts>& present)
{
    std::unordered_set<std::string> keep;
    for (const auto& f : present)
        keep.insert(f.path);
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (FolderOf(it->first) == hostFolder && !keep.count(it->first)) {
            // erase returns the next iterator, which allows removal while walking the map.
            it = m_entries.erase(it);
            m_changed = true;
        } else {
            ++it;
        }
    }
}

// Splits "1f\t10\t99\ta\tb.jpg" into "1f", "10", "99" and rest "a\tb.jpg". The rest may be empty.
bool SplitRecordLine(const std::string& line, std::string (&fields)[3], std::string& rest)
{
    std::size_t from = 0;
    for (std::string& field : fields) {
        const std::size_t tab = line.find('\t', from);
        if (tab == std::string::npos)
            return false;
        field = line.substr(from, tab - from);
        from = tab + 1;
    }
    rest = line.substr(from);
    return true;
}

HashCache HashCache::Parse(const std::string& text)
{
    HashCache cache;
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line) || line != kHeader)
        return cache;
    while (std::getline(in, line)) {
        // hash (hex) TAB size TAB mtime TAB path
        std::string fields[3], path;
        // Records with too few fields or an empty path are dropped.
        if (!SplitRecordLine(line, fields, path) || path.empty())
            continue;
        try {
            Entry e;
            // A malformed number throws and the line is skipped. Trailing characters after the
            // digits are accepted, because no end position is checked. For a repeated path, the
            // later line wins.
            e.hash = std::stoull(fields[0], nullptr, 16);
            e.size = std::stoull(fields[1]);
            e.mtimeNs = std::stoll(fields[2]);
            cache.m_entries[path] = e;
        } catch (const std::exception&) {
            continue;
        }
    }
    // A parsed cache starts unchanged, so nothing is saved back unless Put or ForgetMissing alter
    // it.
    return cache;
}

std::string HashCache::Serialize() const
{
    std::ostringstream out;
    out << kHeader << '\n';
    for (const auto& [path, e] : m_entries)
        out << std::hex << e.hash << std::dec << '\t' << e.size << '\t' << e.mtimeNs << '\t' << path << '\n';
    return out.str();
}

std::vector<bool> FindAlreadyImported(const std::vector<FileFacts>& medium, const std::vector<FileFacts>& destination,
                                      HashCache& cache, const HashFunction& hash)
{
    const auto copies = FindImportedCopies(medium, destination, cache, hash);
    std::vector<bool> out(medium.size(), false);
    for (std::size_t i = 0; i < copies.size(); ++i)
        out[i] = copies[i].has_value();
    return out;
}

// bySize maps each size to the destination indices that have it. The first medium file of a size
// hashes all destination files of that size once, into hash → index. Later medium files of that
// size reuse the table. For example, with destination d0 and d2 at 100 bytes, medium files of 100
// bytes cause d0 and d2 to be hashed once, and a 50-byte medium file is never hashed.
std::vector<std::optional<std::size_t>> FindImportedCopies(const std::vector<FileFacts>& medium,
                                                           const std::vector<FileFacts>& destination, HashCache& cache,
                                                           const HashFunction& hash)
{
    std::vector<std::optional<std::size_t>> out(medium.size());
    std::unordered_map<std::uint64_t, std::vector<std::size_t>> bySize;
    for (std::size_t d = 0; d < destination.size(); ++d)
        bySize[destination[d].size].push_back(d);

    // Failed hashes are not cached, so a file that could not be read is tried again on the next
    // look.
    auto hashOf = [&](const FileFacts& f) -> std::optional<std::uint64_t> {
        if (auto known = cache.Find(f))
            return known;
        auto h = hash(f.path);
        if (h)
            cache.Put(f, *h);
        return h;
    };
    // Destination hashes of one size, computed once; of several copies the
    // first by path is named.
    std::unordered_map<std::uint64_t, std::unordered_map<std::uint64_t, std::size_t>> hashesOfSize;
    for (std::size_t i = 0; i < medium.size(); ++i) {
        const auto same = bySize.find(medium[i].size);
        if (same == bySize.end())
            continue;
        // fresh is true only the first time a size is met.
        auto [slot, fresh] = hashesOfSize.try_emplace(medium[i].size);
        if (fresh)
            for (const std::size_t d : same->second)
                if (auto h = hashOf(destination[d])) {
                    auto [at, added] = slot->second.try_emplace(*h, d);
                    // The smallest path wins among identical copies, whatever the order of
                    // destination.
                    if (!added && destination[d].path < destination[at->second].path)
                        at->second = d;
                }
        // When no destination file of this size could be hashed, the medium file is not hashed
        // either.
        if (slot->second.empty())
            continue;
        if (auto h = hashOf(medium[i]))
            if (const auto found = slot->second.find(*h); found != slot->second.end())
                out[i] = found->second;
    }
    return out;
}

std::vector<ImportedMark> FindImportedMarks(const std::vector<FileFacts>& medium,
                                            const std::vector<FileFacts>& destination, const ImportLedger& ledger,
                                            HashCache& cache, const HashFunction& hash)
{
    // Present takes precedence. The ledger is consulted only for files without a present copy, and
    // only those whose size it holds are hashed.
    const auto copies = FindImportedCopies(medium, destination, cache, hash);
    std::vector<ImportedMark> out(medium.size(), ImportedMark::None);
    for (std::size_t i = 0; i < medium.size(); ++i) {
        if (copies[i]) {
            out[i] = ImportedMark::Present;
            continue;
        }
        if (!ledger.HasSize(medium[i].size))
            continue;
        std::optional<std::uint64_t> h = cache.Find(medium[i]);
        // The hash is computed only on a cache miss, and a failed hash leaves h empty, so the mark
        // stays None.
        if (!h && (h = hash(medium[i].path)))
            cache.Put(medium[i], *h);
        if (h && ledger.Has(medium[i].size, *h))
            out[i] = ImportedMark::Remembered;
    }
    return out;
}

}  // namespace snapwell
