/*
 * Runs the import window's background jobs one at a time and owns the progress window of a copy.
 * Each Start method records what the run was started with, wraps its job in a JobThread and starts
 * it. The job's Finished signal is handled on this object: JobEnded drops the thread and the wait
 * cursor, and then the result is re-emitted as CopyFinished, CopyPlanned, MediumListed or
 * ClearFinished. Only StartCopy creates a progress window, which is fed by the job's Progress
 * signal through ShowProgress and cancelled through CancelCopy. Active() stays true after the job
 * ends, until the window calls End().
 */
#include "import/ImportRun.h"

#include <QProgressDialog>
#include <QWidget>

#include "import/ClearMediumJob.h"
#include "import/ImportJob.h"
#include "import/ImportProgress.h"
#include "import/ListMediumJob.h"
#include "import/PlanImportJob.h"
#include "platform/Job.h"
#include "platform/QtText.h"

namespace snapwell {

ImportRun::ImportRun(QWidget* window) : m_window(window) {}

ImportRun::~ImportRun() = default;

void ImportRun::StartCopy(const FileSystem& fs, std::vector<CopyStep> steps, const std::string& mediumRoot,
                          const std::string& destination, CopyKind kind, bool clearAfter)
{
    m_kind = kind;
    m_clearAfter = clearAfter;
    m_destination = destination;
    // The last argument is true only for a selected copy that will be followed by a clear.
    auto job = std::make_unique<ImportJob>(fs, std::move(steps), mediumRoot, kind == CopyKind::Selected && clearAfter);
    ImportJob* j = job.get();
    // The connections are made before the thread starts, so no signal from the job is missed.
    connect(j, &ImportJob::Progress, this, &ImportRun::ShowProgress);
    connect(j, &ImportJob::Finished, this, [this](const CopyRun& run) {
        JobEnded();
        // The QPointer then reads null, so progress or cancel signals that arrive later return
        // early.
        delete m_progress;
        emit CopyFinished(run);
    });
    m_job = std::make_unique<JobThread>(std::move(job));

    m_active = true;
    // The wait cursor lasts as long as the job; JobEnded resets it.
    m_wait.emplace();
    m_progress = new QProgressDialog(m_window);
    m_progress->setObjectName(QStringLiteral("ImportProgress"));
    m_progress->setWindowTitle(QStringLiteral("Copying..."));
    m_progress->setWindowModality(Qt::NonModal);
    // The range matches ImportProgressPerMille's thousandths.
    m_progress->setRange(0, 1000);
    // With neither auto close nor auto reset, reaching 1000 leaves the window up; only the
    // Finished handler removes it.
    m_progress->setAutoClose(false);
    m_progress->setAutoReset(false);
    m_progress->setMinimumDuration(0);
    m_progress->setMinimumWidth(420);
    connect(m_progress, &QProgressDialog::canceled, this, &ImportRun::CancelCopy);
    // The clock starts before the first ShowProgress, so the rate is measured from here.
    m_clock.start();
    // Shows "0 of N files" before the job sends its first report.
    ShowProgress(0, static_cast<int>(j->steps().size()), 0, 0);
    m_progress->show();

    // Emitted before Start, so receivers can connect to the job before it runs.
    emit CopyStarted(j);
    m_job->Start();
}

void ImportRun::StartPlan(const FileSystem& fs, ImportPlanRequest request, bool clearAfter)
{
    m_kind = CopyKind::Selected;
    m_clearAfter = clearAfter;
    m_destination = request.destination;
    auto job = std::make_unique<PlanImportJob>(fs, std::move(request));
    connect(job.get(), &PlanImportJob::Finished, this, [this](const ImportPlan& plan) {
        // Cleared before the plan is emitted, so CancelCopy no longer treats the run as planning.
        m_planning = false;
        JobEnded();
        emit CopyPlanned(plan);
    });
    // Set before the job starts, because CancelCopy checks it. A plan has no progress window of
    // its own.
    m_planning = true;
    StartJob(std::move(job));
}

void ImportRun::StartCopyAll(const FileSystem& fs, std::vector<std::string> folders, const std::string& destination)
{
    m_kind = CopyKind::All;
    // A copy of all files never clears the medium afterwards.
    m_clearAfter = false;
    m_destination = destination;
    auto job = std::make_unique<ListMediumJob>(fs, std::move(folders));
    connect(job.get(), &ListMediumJob::Finished, this, [this](const MediumListing& listing) {
        JobEnded();
        emit MediumListed(listing);
    });
    StartJob(std::move(job));
}

void ImportRun::StartClear(const FileSystem& fs, std::vector<std::string> folders)
{
    StartClearJob(std::make_unique<ClearMediumJob>(fs, std::move(folders)), false);
}

void ImportRun::StartClearAfterCopy(const FileSystem& fs, std::vector<std::string> folders, CopyRun run)
{
    // Uses m_destination from the copy that preceded it, so StartCopy, StartPlan or StartCopyAll
    // must have run first.
    StartClearJob(std::make_unique<ClearMediumJob>(fs, std::move(folders), std::move(run), m_destination), true);
}

void ImportRun::StartClearJob(std::unique_ptr<ClearMediumJob> job, bool afterCopy)
{
    connect(job.get(), &ClearMediumJob::Finished, this, [this](const ClearMediumResult& result) {
        JobEnded();
        emit ClearFinished(result);
    });
    // This stays as it is after the job ends, until the next clear sets it again.
    m_clearingAfterCopy = afterCopy;
    StartJob(std::move(job));
}

void ImportRun::StartJob(std::unique_ptr<Job> job)
{
    // Jobs started here get the wait cursor but no progress window.
    m_active = true;
    m_wait.emplace();
    m_job = std::make_unique<JobThread>(std::move(job));
    m_job->Start();
}

void ImportRun::JobEnded()
{
    m_job.reset();  // Run() has returned; this joins the thread
    // The wait cursor goes together with the thread.
    m_wait.reset();
}

void ImportRun::ShowProgress(int filesDone, int filesTotal, quint64 bytesDone, quint64 bytesTotal)
{
    // Also drops reports once the window has been deleted or the job has been asked to stop.
    if (!m_progress || m_progress->wasCanceled() || (m_job && m_job->job()->IsCancelled()))
        return;  // "Cancelling..." stays
    // The elapsed time is in milliseconds, which is what ImportProgressText expects.
    const ImportProgressState state{filesDone, filesTotal, bytesDone, bytesTotal, m_clock.elapsed()};
    m_progress->setLabelText(Q(ImportProgressText(state)));
    m_progress->setValue(ImportProgressPerMille(state));
}

void ImportRun::CancelCopy()
{
    // While planning there is no progress window, so the plan's job is only asked to stop.
    if (m_planning && m_job) {
        m_job->job()->Cancel();
        return;
    }
    // QProgressDialog::cancel() would not say canceled(): the job itself is cancelled.
    if (!m_progress)
        return;
    // m_job is null once the job has already ended, and then only the label changes.
    if (m_job)
        m_job->job()->Cancel();
    m_progress->setLabelText(QStringLiteral("Cancelling..."));
    // Keeps the window on screen with the new text until the job's Finished handler deletes it.
    m_progress->show();
}

}  // namespace snapwell
