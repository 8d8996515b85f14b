#pragma once

#include <string>
#include <vector>

#include "common/PathKinds.h"

// What "Delete Directory" may empty. A folder reaches the organizer under
// any drive letter (the home folder is both C:\ and Z:\home\ann), so the
// rule works on resolved host paths, never on the program text.
namespace snapwell {

// False for a drive root, the home folder, or any folder that holds one of
// them. Both sides are real host paths: absolute, links resolved, no "."
// or ".." parts, no trailing "/" except for "/" itself. An empty folder
// (one that could not be resolved) is never removable.
bool FolderMayBeRemoved(const HostPath& realFolder, const std::vector<HostPath>& protectedFolders);

// What "Delete Directory" removes once the user said yes: the folder's
// files in name order (so a stop part-way leaves the later names), then the
// folder itself; the organizer then shows `ShowAfter`, its parent.
struct FolderRemovalPlan {
    std::string Folder;              // program path, with its backslash
    std::vector<std::string> Files;  // program paths
    std::string ShowAfter;
};
FolderRemovalPlan PlanFolderRemoval(const std::string& folderWithBackslash, std::vector<std::string> names);

}  // namespace snapwell
