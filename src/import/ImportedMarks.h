#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/FileIdentity.h"
#include "import/AlreadyImported.h"
#include "import/MarksDisk.h"

// Which files of the medium are already in a destination folder, or were
// imported there once and deleted since, with the content hashes kept in
// the user's cache folder between looks (see AlreadyImported.h for the
// rule) and a ledger of each folder's imports beside them.
//
// A handle: copies share one cache, so the window and its jobs see the
// same hashes. Every call reads the disk; jobs make them (MarksJob.h), and
// calls from several threads wait for each other.
namespace snapwell {

class Drives;

// A copy an import made: where it is and what it came from.
struct ImportedCopy {
    std::string hostPath;      // the copy
    std::string originalName;  // its name on the medium
    FileIdentity identity;     // the copy as the import left it; unknown: taken as it is now
};

class ImportedMarks {
public:
    // The user's cache folder.
    ImportedMarks();
    // Another folder for the hash cache and the ledgers (tests, benchmarks).
    explicit ImportedMarks(const std::string& cacheFolder);
    ~ImportedMarks();
    ImportedMarks(const ImportedMarks&);
    ImportedMarks& operator=(const ImportedMarks&);

    // How files are read for their hashes (tests count the reads).
    using FileHash = std::function<std::optional<std::uint64_t>(const std::string& hostPath, const StopAsked& stop)>;
    void SetFileHash(FileHash hash);

    // One mark per file (program paths) against `destinationFolder`. Files
    // that cannot be read are not marked. Stopped part way: nullopt (the
    // hashes found so far are kept). With a `secondFolder` (the backup of
    // each import), a file counts as present only when its bytes are in
    // both: one whose backup is missing stays unmarked, so the next copy
    // takes it and makes the backup.
    std::optional<std::vector<ImportedMark>> Look(const Drives& drives, const std::vector<std::string>& files,
                                                  const std::string& destinationFolder, const StopAsked& stop = {},
                                                  const std::string& secondFolder = {});
    // True where the file's bytes are in `destinationFolder` now.
    std::vector<bool> Find(const Drives& drives, const std::vector<std::string>& files,
                           const std::string& destinationFolder);
    // The same look, naming for each file the copy that holds its bytes
    // (program path in `destinationFolder`); empty where there is none.
    std::vector<std::string> FindCopies(const Drives& drives, const std::vector<std::string>& files,
                                        const std::string& destinationFolder);

    // Writes the copies into the ledgers of their folders (a copy changed
    // since is left out) and keeps their hashes. Returns how many went in.
    int Record(const std::vector<ImportedCopy>& copies, std::int64_t now);

    std::string HashCacheFile() const;
    std::string LedgerFolder() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

}  // namespace snapwell
