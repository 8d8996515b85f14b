#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "import/AlreadyImported.h"
#include "import/ImportLedger.h"

// The disk half of the already-imported marks: reading files for their
// hashes, their sizes and times, and the two files kept between looks (the
// hash cache and each destination folder's ledger), both private to the user.
namespace snapwell {

// Asked between files and between chunks of a file; true stops the work.
using StopAsked = std::function<bool()>;

// The content hash of a file's bytes; nullopt when it cannot be read or
// `stop` said so part way.
std::optional<std::uint64_t> HashFileContents(const std::string& hostPath, const StopAsked& stop = {});
// Facts of one file; nullopt when it is missing or no regular file.
std::optional<FileFacts> StatFile(const std::string& hostPath);
// The regular files directly inside a host folder, hidden ones left out;
// nullopt when `stop` ended the listing part way.
std::optional<std::vector<FileFacts>> FilesIn(const std::string& hostFolder, const StopAsked& stop = {});

// The user's cache folder of the program ("~/.cache/snapwell").
std::string MarksCacheFolder();

// The cache file; a missing or damaged file gives an empty cache.
HashCache LoadHashCache(const std::string& file);
// Replaces the file (mode 0600); false on failure.
bool SaveHashCache(const HashCache& cache, const std::string& file);

// The ledgers live in one folder, a file for each destination folder.
std::string LedgerFile(const std::string& ledgerFolder, const std::string& hostFolder);
// The ledger of `hostFolder`; a missing, damaged or foreign file gives an
// empty ledger.
ImportLedger LoadLedger(const std::string& ledgerFolder, const std::string& hostFolder);
// Drops the entries kept too long and replaces the file (mode 0600).
bool SaveLedger(ImportLedger ledger, const std::string& ledgerFolder, const std::string& hostFolder,
                std::int64_t now);
// Removes the ledgers of folders that are gone while the folder above them
// is still there (deleted or renamed; a folder on a drive that is not
// attached keeps its ledger), and files that are no ledger. Returns how many.
int RemoveLedgersOfGoneFolders(const std::string& ledgerFolder);

}  // namespace snapwell
