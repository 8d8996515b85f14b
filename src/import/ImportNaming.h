#pragma once

#include <cstddef>
#include <functional>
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
