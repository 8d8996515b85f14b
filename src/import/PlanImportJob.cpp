/*
 * Builds an import's copy steps away from the window's thread. Run plans with PlanImportCopies,
 * whose time reads stop touching the disk once a cancel arrives. It adds second-copy steps only
 * when the job was not cancelled, and it always reports one ImportPlan.
 */
#include "import/PlanImportJob.h"

#include "import/SecondCopy.h"

namespace snapwell {

PlanImportJob::PlanImportJob(FileSystem fs, ImportPlanRequest request)
    : m_fs(std::move(fs)), m_request(std::move(request))
{
    qRegisterMetaType<ImportPlan>();
}

void PlanImportJob::Run()
{
    const ImportPlanRequest& r = m_request;
    // Once cancelled, no more reads: the plan is thrown away.
    const auto readTime = [this](const std::string& source) -> FileTime {
        // After a cancel, each read gives an empty FileTime instead of reading the card.
        return IsCancelled() ? FileTime{} : m_fs.ReadLastWriteTime(source);
    };
    ImportPlan plan;
    std::vector<CopyStep> steps = PlanImportCopies(r.entries, r.listFolder, r.destination, r.answer, readTime);
    // A cancelled plan carries no steps.
    plan.cancelled = IsCancelled();
    if (!plan.cancelled)
        plan.steps = WithSecondCopies(steps, r.secondFolder);
    emit Finished(plan);
}

}  // namespace snapwell
