/*
 * Decides whether a resolved host folder may be emptied, and lists what a folder removal deletes.
 * FolderMayBeRemoved refuses an empty or relative path and any folder that is, or holds, a
 * protected folder. PlanFolderRemoval sorts the names and joins each to the folder.
 */
#include "organize/FolderRules.h"

#include <algorithm>

#include "organize/RenameRules.h"

namespace snapwell {

namespace {

// `folder` is `inner` or one of its parents.
bool IsSameOrParent(const std::string& folder, const std::string& inner)
{
    // "/" holds every folder, so it is the parent of any protected one.
    if (folder == inner || folder == "/")
        return true;
    // The '/' after the shared prefix keeps "/home/an" from counting as a parent of "/home/ann":
    // inner[8] is 'n', so the result is false.
    return inner.size() > folder.size() && inner.compare(0, folder.size(), folder) == 0 &&
           inner[folder.size()] == '/';
}

}  // namespace

bool FolderMayBeRemoved(const HostPath& realFolder, const std::vector<HostPath>& protectedFolders)
{
    if (realFolder.empty() || realFolder.str().front() != '/')
        return false;
    for (const HostPath& p : protectedFolders)
        if (!p.empty() && IsSameOrParent(realFolder.str(), p.str()))
            return false;
    return true;
}

FolderRemovalPlan PlanFolderRemoval(const std::string& folder, std::vector<std::string> names)
{
    std::sort(names.begin(), names.end());
    FolderRemovalPlan plan;
    plan.Folder = folder;
    plan.Files.reserve(names.size());
    for (const std::string& name : names)
        plan.Files.push_back(folder + name);
    plan.ShowAfter = ParentAfterFolderRemoved(folder);
    return plan;
}

}  // namespace snapwell
