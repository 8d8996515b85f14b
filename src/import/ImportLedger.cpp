/*
 * Keeps one folder's ledger as a vector of entries, indexed by a map from (size, hash) to the
 * entry's position and by a set of sizes, so each pair of size and hash appears at most once. Add
 * keeps that rule, DropOlderThanKept rebuilds both indexes through it, and Parse feeds every
 * accepted line through it. The text form is a header line, a "folder" line, then one
 * tab-separated record per line; Parse reads only text whose folder line matches, and Serialize
 * writes the same form.
 */
#include "import/ImportLedger.h"

#include <algorithm>
#include <cctype>
#include <sstream>

#include "import/AlreadyImported.h"

namespace snapwell {

namespace {

const char kHeader[] = "snapwell-import-ledger 1";
const char kFolderTag[] = "folder\t";

// A name holding CR or LF would split its record over two lines in the text form, so Add empties
// such names.
bool Clean(const std::string& s) { return s.find_first_of("\r\n") == std::string::npos; }

bool AllOf(const std::string& s, int (*is)(int))
{
    return !s.empty() && std::all_of(s.begin(), s.end(), [is](char c) { return is(static_cast<unsigned char>(c)) != 0; });
}

}  // namespace

void ImportLedger::Add(LedgerEntry entry)
{
    // The name stands in the text form last, on its own line.
    if (!Clean(entry.name))
        entry.name.clear();
    // When the key is new, the index stored is the position the entry is about to take at the back
    // of m_entries.
    const auto [at, fresh] = m_keys.try_emplace({entry.size, entry.hash}, m_entries.size());
    m_sizes.insert(entry.size);
    if (!fresh) {
        // Equal or later import dates win: two entries of the same bytes dated 100 and 200 keep
        // the one dated 200 whatever order they arrive in.
        if (entry.importedAt >= m_entries[at->second].importedAt)
            m_entries[at->second] = std::move(entry);
        return;
    }
    m_entries.push_back(std::move(entry));
}

std::size_t ImportLedger::DropOlderThanKept(std::int64_t now)
{
    const std::int64_t oldest = now - kKeepSeconds;
    const std::size_t before = m_entries.size();
    std::vector<LedgerEntry> kept;
    for (auto& e : m_entries)
        if (e.importedAt >= oldest)
            kept.push_back(std::move(e));
    // Kept entries move to new positions, so the indexes are emptied and rebuilt by re-adding each
    // entry.
    m_entries.clear();
    m_keys.clear();
    m_sizes.clear();
    for (auto& e : kept)
        Add(std::move(e));
    return before - m_entries.size();
}

std::string ImportLedger::FolderOf(const std::string& text)
{
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line) || line != kHeader || !std::getline(in, line))
        return {};
    // sizeof counts the terminating NUL, so the tag length is 7; a folder line that holds only the
    // tag names no folder.
    const std::size_t tag = sizeof kFolderTag - 1;
    if (line.compare(0, tag, kFolderTag) != 0 || line.size() == tag)
        return {};
    return line.substr(tag);
}

ImportLedger ImportLedger::Parse(const std::string& text, const std::string& folder)
{
    ImportLedger ledger;
    // FolderOf returns empty for text that is no ledger, so an empty `folder` would otherwise
    // match such text.
    if (folder.empty() || FolderOf(text) != folder)
        return ledger;
    std::istringstream in(text);
    std::string line;
    // These two reads skip the header and folder lines that FolderOf has already checked.
    std::getline(in, line);
    std::getline(in, line);
    while (std::getline(in, line)) {
        // hash (hex) TAB size TAB imported-at TAB name
        std::string fields[3], name;
        if (!SplitRecordLine(line, fields, name))
            continue;
        // 16 hex digits and 19 decimal digits always fit in 64 bits unsigned, so stoull cannot
        // overflow on these fields.
        if (!AllOf(fields[0], std::isxdigit) || !AllOf(fields[1], std::isdigit) || fields[0].size() > 16 ||
            fields[1].size() > 19)
            continue;
        try {
            std::size_t used = 0;
            LedgerEntry e;
            e.hash = std::stoull(fields[0], nullptr, 16);
            e.size = std::stoull(fields[1]);
            e.importedAt = std::stoll(fields[2], &used);
            // Rejects a date with trailing characters, such as "12x"; a date out of range makes
            // stoll throw and the line is skipped.
            if (used != fields[2].size())
                continue;
            e.name = std::move(name);
            ledger.Add(std::move(e));
        } catch (const std::exception&) {
            continue;
        }
    }
    return ledger;
}

std::string ImportLedger::Serialize(const std::string& folder) const
{
    std::ostringstream out;
    out << kHeader << '\n' << kFolderTag << folder << '\n';
    for (const auto& e : m_entries)
        out << std::hex << e.hash << std::dec << '\t' << e.size << '\t' << e.importedAt << '\t' << e.name << '\n';
    return out.str();
}

std::string RememberedLineText(int count, bool shown)
{
    // Example: count 3 and shown true give "3 files imported here before and deleted since are
    // shown, marked." followed by a "Hide Them" link.
    if (count <= 0)
        return {};
    const bool one = count == 1;
    std::string text = std::to_string(count) + (one ? " file" : " files") +
                       " imported here before and deleted since " + (one ? "is " : "are ");
    if (shown)
        return text + "shown, marked. <a href=\"hide\">Hide " + (one ? "It" : "Them") + "</a>";
    return text + "hidden. <a href=\"show\">Show " + (one ? "It" : "Them") + "</a>";
}

}  // namespace snapwell
