/*
 * Runs the clear of a medium as a job. It lists the files of the given folders and builds a
 * ClearPlan: every file for "Clear Disk", or, after a copy, PlanClearAfterCopy's split using the
 * sources that arrived. The plan's files are deleted one by one. After a copy, the kept files are
 * sorted into those without a copy and those imported before. The result is sent once, through
 * Finished.
 */
#include "import/ClearMediumJob.h"

#include "common/Paths.h"
#include "import/ImportedMarks.h"
#include "import/MediumFolders.h"

namespace snapwell {

ClearMediumJob::ClearMediumJob(FileSystem fs, std::vector<std::string> folders)
    : m_fs(std::move(fs)), m_folders(std::move(folders)), m_afterCopy(false)
{
    // Registration lets the result type travel through queued signal connections.
    qRegisterMetaType<ClearMediumResult>();
}

ClearMediumJob::ClearMediumJob(FileSystem fs, std::vector<std::string> folders, CopyRun run, std::string destination)
    : m_fs(std::move(fs)), m_folders(std::move(folders)), m_afterCopy(true), m_run(std::move(run)),
      m_destination(std::move(destination))
{
    qRegisterMetaType<ClearMediumResult>();
}

void ClearMediumJob::Run()
{
    ClearMediumResult result;
    const auto files = ListMediumFiles(m_fs, m_folders);
    ClearPlan plan;
    if (!files) {
        result.errorNumber = files.error().number;
    } else if (m_afterCopy) {
        plan = PlanClearAfterCopy(*files, ArrivedSources(m_fs, m_run));
    } else {
        for (const MediumFile& f : *files)
            plan.remove.push_back(JoinPath(f.folder, f.name));
    }
    // One file at a time, so a window that closes stops it between two.
    for (const std::string& path : plan.remove) {
        if (result.errorNumber || IsCancelled())
            break;
        // The first failure is recorded and ends the loop at its next check.
        result.errorNumber = DeleteMediumFiles(m_fs, {path}).number;
    }
    if (m_afterCopy && !IsCancelled()) {
        // Files left out because they were imported before are named apart.
        ImportedMarks marks;
        const std::vector<std::string> copies = marks.FindCopies(m_fs.drives(), plan.keep, m_destination);
        for (std::size_t i = 0; i < plan.keep.size(); ++i) {
            if (copies[i].empty())
                result.kept.push_back(plan.keep[i]);
            else
                result.already.push_back({plan.keep[i], copies[i]});
        }
    }
    emit Finished(result);
}

}  // namespace snapwell
