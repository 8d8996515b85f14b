#pragma once

#include <string>
#include <vector>

// What "Delete Directory" may empty. A folder reaches the organizer under
// any drive letter (the home folder is both C:\ and Z:\home\ann), so the
// rule works on resolved host paths, never on the program text.
namespace snapwell {

// False for a drive root, the home folder, or any folder that holds one of
// them. Both sides are real host paths: absolute, links resolved, no "."
// or ".." parts, no trailing "/" except for "/" itself. An empty folder
// (one that could not be resolved) is never removable.
bool FolderMayBeRemoved(const std::string& realFolder, const std::vector<std::string>& protectedFolders);

}  // namespace snapwell
