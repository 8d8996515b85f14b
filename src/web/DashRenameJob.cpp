#include "web/DashRenameJob.h"

#include "common/Paths.h"

namespace snapwell {

DashRenameJob::DashRenameJob(FileSystem fs, std::string folder, std::vector<xfer::DashRename> renames)
    : m_fs(std::move(fs)), m_folder(AddBackslash(folder)), m_renames(std::move(renames))
{
    qRegisterMetaType<DashRenameResult>();
}

void DashRenameJob::Run()
{
    DashRenameResult result;
    // A name that is taken already keeps its dash; the rest go on.
    for (const xfer::DashRename& r : m_renames) {
        if (IsCancelled()) {
            result.Cancelled = true;
            break;
        }
        result.Outcomes.push_back({r, m_fs.RenameNoReplace(m_folder + r.From, m_folder + r.To)});
    }
    emit Finished(result);
}

}  // namespace snapwell
