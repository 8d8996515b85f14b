#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

// What an import put into one destination folder, kept after the pictures
// are deleted there: the user's rejects then stay marked when the same
// medium comes back. Entries are found by size and content hash, so a
// picture renamed in the folder is still the one imported.
namespace snapwell {

struct LedgerEntry {
    std::uint64_t hash = 0;
    std::uint64_t size = 0;
    std::int64_t importedAt = 0;  // seconds since the epoch
    std::string name;             // its name on the medium
};

class ImportLedger {
public:
    // Entries this old are dropped when the ledger is written again.
    static constexpr std::int64_t kKeepSeconds = std::int64_t{5} * 366 * 24 * 3600;

    // An entry of the same bytes as one already there replaces it (the
    // newer import date counts).
    void Add(LedgerEntry entry);
    bool Has(std::uint64_t size, std::uint64_t hash) const { return m_keys.count({size, hash}) > 0; }
    bool HasSize(std::uint64_t size) const { return m_sizes.count(size) > 0; }
    const std::vector<LedgerEntry>& Entries() const { return m_entries; }
    // Drops entries imported before `now - kKeepSeconds`; returns how many.
    std::size_t DropOlderThanKept(std::int64_t now);

    // Text form: a header, the folder it belongs to, one entry a line.
    // A file of another form, or of another folder, gives an empty ledger;
    // lines that do not parse are skipped.
    static ImportLedger Parse(const std::string& text, const std::string& folder);
    std::string Serialize(const std::string& folder) const;
    // The folder a ledger's text names; empty when the text is no ledger.
    static std::string FolderOf(const std::string& text);

private:
    std::vector<LedgerEntry> m_entries;
    std::map<std::pair<std::uint64_t, std::uint64_t>, std::size_t> m_keys;  // size, hash: index in m_entries
    std::set<std::uint64_t> m_sizes;
};

// The import window's line under the list: how many remembered pictures are
// hidden (or shown), and the link that changes it. Empty for none.
std::string RememberedLineText(int count, bool shown);

}  // namespace snapwell
