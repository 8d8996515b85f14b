#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

#include "import/ImportFlow.h"
#include "platform/FileSystem.h"
#include "platform/WaitCursor.h"

class QProgressDialog;
class QWidget;

// One run of the import window: a copy (and the clear that may follow it),
// or a clear alone. It holds what lives only while the run does: the job's
// thread, the progress window, the clock, the wait cursor, and what the copy
// was started with. The window asks the questions, shows the answers and
// says when the run has ended.
namespace snapwell {

class ClearMediumJob;
class ImportJob;
class Job;
class JobThread;
struct ClearMediumResult;
struct ImportPlan;
struct ImportPlanRequest;
struct MediumListing;

class ImportRun : public QObject {
    Q_OBJECT
public:
    // `window` shows the progress window (its parent) and outlives the run.
    explicit ImportRun(QWidget* window);
    // A job still running is cancelled and waited for; what it finished stays.
    ~ImportRun() override;

    // From the start of a copy or a clear until End(): the job may be done
    // while the window still asks or tells.
    bool Active() const { return m_active; }
    CopyKind Kind() const { return m_kind; }
    bool ClearAfter() const { return m_clearAfter; }
    const std::string& Destination() const { return m_destination; }
    bool ClearingAfterCopy() const { return m_clearingAfterCopy; }

    // The copy of `steps` from the medium whose root is `mediumRoot` (the
    // job gets its own copy of `fs`). A selected copy that will clear the
    // medium reads every copy back from the disk first.
    void StartCopy(const FileSystem& fs, std::vector<CopyStep> steps, const std::string& mediumRoot,
                   const std::string& destination, CopyKind kind, bool clearAfter);
    // "COPY!": plans the copy of the selected entries first (the date-time
    // names read each file's time); the copy follows once the window has
    // the plan (StartCopy). CancelCopy() stops the plan.
    void StartPlan(const FileSystem& fs, ImportPlanRequest request, bool clearAfter);
    // "Copy All Files" into `destination`: lists the files of `folders`
    // first; the copy follows once the window has planned it (StartCopy).
    void StartCopyAll(const FileSystem& fs, std::vector<std::string> folders, const std::string& destination);
    // "Clear Disk": every file of `folders`.
    void StartClear(const FileSystem& fs, std::vector<std::string> folders);
    // The clear after the copy `run`: only files whose copy arrived go.
    void StartClearAfterCopy(const FileSystem& fs, std::vector<std::string> folders, CopyRun run);
    // Stops the copy under way, if any; "Cancelling..." shows until it has.
    void CancelCopy();
    // The run has said its last message.
    void End() { m_active = false; }

signals:
    // The copy's job is about to start (tests and tools may connect to it here).
    void CopyStarted(snapwell::ImportJob* job);
    // The copies "COPY!" is to make (its plan's job has ended).
    void CopyPlanned(const snapwell::ImportPlan& plan);
    // The files "Copy All Files" found (its job has ended).
    void MediumListed(const snapwell::MediumListing& listing);
    // The job has ended; its thread, the progress window and the wait cursor are gone.
    void CopyFinished(const snapwell::CopyRun& run);
    void ClearFinished(const snapwell::ClearMediumResult& result);

private:
    void StartClearJob(std::unique_ptr<ClearMediumJob> job, bool afterCopy);
    void StartJob(std::unique_ptr<Job> job);
    void ShowProgress(int filesDone, int filesTotal, quint64 bytesDone, quint64 bytesTotal);
    void JobEnded();

    QWidget* const m_window;
    std::unique_ptr<JobThread> m_job;
    QPointer<QProgressDialog> m_progress;  // one progress window for the whole copy
    QElapsedTimer m_clock;
    std::optional<WaitCursor> m_wait;
    bool m_active = false;
    CopyKind m_kind = CopyKind::Selected;
    bool m_clearAfter = false;
    bool m_clearingAfterCopy = false;  // the running clear follows a copy
    bool m_planning = false;           // the running job plans a copy
    std::string m_destination;
};

}  // namespace snapwell
