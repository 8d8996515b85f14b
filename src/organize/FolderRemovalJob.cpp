/*
 * Empties and removes a folder as a job. Run lists the folder's files, lets PlanFolderRemoval
 * choose which ones to remove, and removes them one at a time to the trash or for good, emitting
 * progress after each. It then removes the folder. Every exit emits Finished once with how far the
 * job got.
 */
#include "organize/FolderRemovalJob.h"

#include "organize/FolderRules.h"

namespace snapwell {

FolderRemovalJob::FolderRemovalJob(FileSystem fs, std::string folder, bool toTrash)
    : m_fs(std::move(fs)), m_folder(std::move(folder)), m_toTrash(toTrash)
{
    qRegisterMetaType<FolderRemovalResult>();
}

void FolderRemovalJob::Run()
{
    FolderRemovalResult result;
    result.Folder = m_folder;
    // ShowAfter comes from a plan with no files, so it is set even when the listing fails.
    result.ShowAfter = PlanFolderRemoval(m_folder, {}).ShowAfter;
    const auto names =
        m_fs.List(m_folder, "*.*", ListFilter{.normal = true, .hidden = true, .readOnly = true, .sorted = false});
    if (!names) {
        result.Failure = names.error();
        emit Finished(result);
        return;
    }
    std::vector<std::string> listed;
    listed.reserve(names->size());
    for (const DirEntry& entry : *names)
        listed.push_back(entry.name);
    const FolderRemovalPlan plan = PlanFolderRemoval(m_folder, std::move(listed));
    result.FilesTotal = static_cast<int>(plan.Files.size());
    for (const std::string& file : plan.Files) {
        // A cancel is checked before each file; files already removed stay removed and the folder
        // stays.
        if (IsCancelled()) {
            result.Cancelled = true;
            emit Finished(result);
            return;
        }
        // The first failure stops the run, and FilesRemoved tells how many files went before it.
        if (Error e = m_toTrash ? m_fs.MoveToTrash(file) : m_fs.DeleteFile(file)) {
            result.Failure = e;
            emit Finished(result);
            return;
        }
        ++result.FilesRemoved;
        emit FileRemoved(result.FilesRemoved, result.FilesTotal);
    }
    // When removing the folder fails, the failure is reported while every file still counts as
    // removed.
    if (Error e = m_fs.RemoveFolder(m_folder))
        result.Failure = e;
    else
        result.FolderRemoved = true;
    emit Finished(result);
}

}  // namespace snapwell
