#pragma once

#include <set>
#include <string>
#include <vector>

#include "common/Error.h"
#include "import/FolderSpan.h"
#include "import/ImportFlow.h"

// The picture folders of a camera medium, in the camera's order, and the
// files in them that the copy-all and clear functions work on.
namespace snapwell {

class FileSystem;

// Folders of the medium at `root` (a program folder, "A:\") that hold its
// pictures: the root itself when files matching `patterns` lie there (or
// when there is no DCIM folder), DCIM itself when it holds such files, then
// every folder inside DCIM in name order (100CANON, 101CANON, ...).
std::vector<std::string> FindPictureFolders(const FileSystem& fs, const std::string& root,
                                            const std::string& patterns);

// Every file of the folders (normal, hidden and read-only; no folders and
// no special files), folder after folder, each in name order.
Result<std::vector<MediumFile>> ListMediumFiles(const FileSystem& fs, const std::vector<std::string>& folders);

// Deletes the files in order (read-only ones too); stops at the first failure.
Error DeleteMediumFiles(const FileSystem& fs, const std::vector<std::string>& paths);

// The sources of a run whose copy arrived and is still in place, each
// still the very file its copy was compared with, and none of them a file
// the run put in place: the only files a clear after the copy may delete.
// A source copied twice (a second copy) arrived only when both copies did.
std::set<std::string> ArrivedSources(const FileSystem& fs, const CopyRun& run);

}  // namespace snapwell
