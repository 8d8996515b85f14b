#pragma once

#include <cstddef>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "common/DateTime.h"

// Names of imported files and the list of copies one "COPY!" makes.
namespace snapwell {

// The extensions that get a new name (compared exactly, case-sensitive):
// ".JPG", ".jpg", ".mpg", ".MPG", ".411".
bool IsRenamedOnImport(const std::string& name);

// "DateTime" or "datetime" (nothing else) asks for date-time names.
bool IsDateTimeAnswer(const std::string& answer);

// True when the name of this entry depends on the file's last-write time.
bool NeedsFileTime(const std::string& name, const std::string& answer);

// Destination name of the entry at list position `position` (0-based, over
// all entries). `lastWrite` is used only when NeedsFileTime is true.
std::string BuildImportName(const std::string& name, std::size_t position, const std::string& answer,
                            FileTime lastWrite = 0);

// The file's own name for a copy (the list entry "100CANON\IMG.jpeg" of a
// list over several folders gives "IMG.jpeg"); a name an earlier copy of
// the run already took (`used`) gets "_" + (position + 1) before its
// extension, so two folders' files of one name never meet.
std::string UniqueOwnName(const std::string& entryName, std::size_t position, const std::set<std::string>& used);

struct ImportEntry {
    std::string name;
    bool selected = false;
};

struct CopyStep {
    std::string source;       // program path
    std::string destination;  // program path
};

// One copy per selected entry, in list order. `readTime` gives the
// last-write time of a source (program path) and is asked only when needed.
std::vector<CopyStep> PlanImportCopies(const std::vector<ImportEntry>& entries, const std::string& listFolder,
                                       const std::string& destinationFolder, const std::string& answer,
                                       const std::function<FileTime(const std::string&)>& readTime);

}  // namespace snapwell
