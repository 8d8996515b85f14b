/*
 * Copies files from the medium into a destination folder, copies every root file of the medium,
 * and clears the medium, asking and reporting through the context's prompter. `ImportCopies` runs
 * a `StagingRun`, which stages each file on a worker thread and shows a progress dialog if a file
 * runs long. After the run, `ImportCopies` makes each staged copy final, or discards and reports
 * it. `CopyFromFloppy` and `CopyAllFiles` build the list of copy steps and pass it to
 * `ImportCopies`. `ClearDisk` deletes the root files. It is also reached from `CopyFromFloppy`
 * when the inputs ask for a clear after the copy.
 */
#include "import/ImportEngine.h"

#include <atomic>
#include <optional>
#include <thread>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>

#include "app/AppContext.h"
#include "common/ErrorNumbers.h"
#include "common/Paths.h"
#include "platform/WaitCursor.h"
#include "platform/QtText.h"

namespace snapwell {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// How long a copy runs before its progress dialog appears.
constexpr int kProgressDelayMs = 600;

std::string NameOf(const std::string& path)
{
    // Everything after the last backslash; a path without a backslash is returned whole.
    const auto pos = path.rfind('\\');
    return pos == std::string::npos ? path : path.substr(pos + 1);
}

std::string FloppyRoot(const AppContext& ctx)
{
    // The floppy drive text passed through `AddBackslash`, so a bare file name can be appended to
    // it, as the copy-all and clear loops do.
    return AddBackslash(ctx.FloppyDrive.toStdString());
}

// The medium's root files as the copy-all and clear-disk functions see them.
Result<std::vector<DirEntry>> RootFiles(const AppContext& ctx)
{
    ListFilter filter;
    filter.normal = true;
    filter.hidden = true;
    filter.readOnly = true;
    filter.system = false;
    filter.folders = false;
    return ctx.fs.List(FloppyRoot(ctx), "*.*", filter);
}

// The copies of one batch, staged on a worker thread so the window keeps
// painting. Until the progress dialog appears, user input waits in the
// queue, so nothing can start a second operation; the (modal) dialog
// appears when one file takes longer than a moment, shows that file, and
// its Cancel drops that file only.
class StagingRun {
public:
    // `m_steps` is held by reference, so the step vector must outlive the run. Every result starts
    // as a "not copied" access error and is overwritten as its step runs.
    StagingRun(const FileSystem& fs, const std::vector<CopyStep>& steps) : m_fs(fs), m_steps(steps)
    {
        m_results.resize(steps.size(), Error{err::kPathFileAccess, "not copied"});
        m_cancelled.resize(steps.size(), false);
    }

    void Run(QWidget* parent)
    {
        // The clock starts before the worker, so `m_started` readings and the watch timer share
        // one time base.
        m_clock.start();
        QEventLoop loop;
        std::thread worker([&] {
            Work();
            // `m_finished` is set before the queued quit is posted, so whichever loop receives the
            // quit sees the flag and stops re-entering.
            m_finished = true;
            QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
        });
        QTimer watch;
        // Every 100 ms the watch checks the file in progress. Once one file has run past
        // `kProgressDelayMs` (600 ms), the silent loop ends so the dialog can appear.
        QObject::connect(&watch, &QTimer::timeout, &loop, [&] {
            if (m_current >= 0 && m_clock.elapsed() - m_started > kProgressDelayMs)
                loop.quit();
        });
        watch.start(100);
        // User input stays queued while this loop runs, so clicks cannot start another operation
        // before the dialog exists.
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        if (!m_finished) {
            QProgressDialog dialog(parent);
            dialog.setWindowTitle(QObject::tr("Copying..."));
            dialog.setWindowModality(Qt::ApplicationModal);
            dialog.setRange(0, 1000);
            dialog.setAutoClose(false);
            dialog.setAutoReset(false);
            dialog.setMinimumDuration(0);
            dialog.setMinimumWidth(420);
            // The flag only asks the worker's progress callback to stop. `Work` clears it again at
            // each file, so Cancel drops the current file only.
            QObject::connect(&dialog, &QProgressDialog::canceled, &dialog, [&] { m_cancel = true; });
            auto update = [&] {
                const int i = m_current;
                // An index equal to the step count marks the sync phase, where the label changes
                // and the bar shows full.
                if (i >= 0 && i < static_cast<int>(m_steps.size())) {
                    const CopyStep& step = m_steps[static_cast<std::size_t>(i)];
                    dialog.setLabelText(QObject::tr("Copying %1 to %2")
                                            .arg(Q(NameOf(step.source)), Q(ParentFolder(step.destination))));
                    const std::uint64_t t = m_total, d = m_done;
                    // The bar runs from 0 to 1000. For example, 300 of 1200 bytes done gives
                    // 300*1000/1200 = 250. A total still at zero shows 0 and avoids a division by
                    // zero.
                    dialog.setValue(t == 0 ? 0 : static_cast<int>(d * 1000 / t));
                } else {
                    dialog.setLabelText(QObject::tr("Saving the copies..."));
                    dialog.setValue(1000);
                }
            };
            // The silent-phase check is removed before the same timer starts driving the dialog's
            // refresh.
            QObject::disconnect(&watch, nullptr, &loop, nullptr);
            QObject::connect(&watch, &QTimer::timeout, &dialog, update);
            update();
            dialog.show();
            // `exec` is entered again until the worker has finished, so a return from the loop for
            // any other reason does not end the run early.
            while (!m_finished)
                loop.exec();
        }
        // The worker has set `m_finished` by now, so this join only waits for the thread to exit.
        worker.join();
    }

    const std::vector<Result<FileSystem::StagedCopy>>& results() const { return m_results; }
    bool cancelled(std::size_t i) const { return m_cancelled[i]; }
    const Error& syncError() const { return m_syncError; }

private:
    void Work()
    {
        bool any = false;
        for (std::size_t i = 0; i < m_steps.size(); ++i) {
            // Progress, cancel and start time are reset before `m_current` changes, so the dialog
            // never shows one file's name with another's figures.
            m_done = 0;
            m_total = 0;
            m_cancel = false;
            m_started = m_clock.elapsed();
            m_current = static_cast<int>(i);
            m_results[i] = m_fs.StageCopy(m_steps[i].source, m_steps[i].destination,
                                          [this](std::uint64_t d, std::uint64_t t) {
                                              m_done = d;
                                              m_total = t;
                                              // Returning false asks `StageCopy` to stop this
                                              // file.
                                              return !m_cancel.load();
                                          });
            // A file counts as cancelled only when it failed and the cancel flag was set. A file
            // that finished despite a late Cancel is kept.
            m_cancelled[i] = !m_results[i] && m_cancel.load();
            any = any || m_results[i].ok();
        }
        // One sync makes every copy durable before any destination is replaced.
        m_started = m_clock.elapsed();
        m_current = static_cast<int>(m_steps.size());
        // The sync runs only if at least one file staged. It targets the folder of the first
        // step's destination.
        if (any)
            m_syncError = m_fs.SyncFileSystem(ParentFolder(m_steps.front().destination));
    }

    const FileSystem& m_fs;
    const std::vector<CopyStep>& m_steps;
    std::vector<Result<FileSystem::StagedCopy>> m_results;
    std::vector<bool> m_cancelled;
    Error m_syncError;
    QElapsedTimer m_clock;
    std::atomic<int> m_current{-1};
    std::atomic<qint64> m_started{0};
    std::atomic<std::uint64_t> m_done{0}, m_total{0};
    std::atomic<bool> m_cancel{false};
    std::atomic<bool> m_finished{false};
};

void ReportCopyFailure(AppContext& ctx, const std::string& from, const std::string& to, const QString& reason)
{
    ctx.prompter.Message(QStringLiteral("Cannot copy %1 to %2.").arg(Q(from), Q(to)) + kCrLf + reason,
                         QObject::tr("Error Copying File"), Buttons::Ok, Icon::Critical);
}

QString Reason(const Error& e)
{
    return QStringLiteral("%1 (error %2).").arg(Q(err::Describe(e.number))).arg(e.number);
}

}  // namespace

int ImportCopies(AppContext& ctx, QWidget* parent, const std::vector<CopyStep>& steps)
{
    if (steps.empty())
        return 0;
    const FileSystem& fs = ctx.fs;
    // Each file goes into a hidden temporary file beside its destination.
    StagingRun run(fs, steps);
    run.Run(parent);
    int copied = 0;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const CopyStep& step = steps[i];
        const auto& staged = run.results()[i];
        // A staging failure is reported unless the user cancelled that file; either way no later
        // step is tried for it.
        if (!staged) {
            if (!run.cancelled(i))
                ReportCopyFailure(ctx, step.source, step.destination, Reason(staged.error()));
            continue;
        }
        // A sync error applies to the whole batch: each staged copy is discarded and reported with
        // that error.
        if (run.syncError()) {
            fs.DiscardStaged(*staged);
            ReportCopyFailure(ctx, step.source, step.destination, Reason(run.syncError()));
            continue;
        }
        // A file already there that holds other pictures goes to the trash;
        // when it cannot, it stays and this copy is dropped.
        const std::string& to = step.destination;
        // The trash is tried only for an existing file, not a folder, whose contents differ from
        // the staged copy. Identical contents go straight to the commit.
        if (fs.Exists(to) && !fs.IsFolder(to) && !fs.SameContents(staged->temporary, to) && fs.MoveToTrash(to)) {
            fs.DiscardStaged(*staged);
            ReportCopyFailure(ctx, step.source, to,
                              QObject::tr("The file already there could not be moved to the trash, so it was kept."));
            continue;
        }
        if (Error e = fs.CommitStaged(*staged)) {
            ReportCopyFailure(ctx, step.source, to, Reason(e));
            continue;
        }
        ++copied;
    }
    // A final sync of the first destination's folder runs only if some copy was committed.
    if (copied > 0)
        fs.SyncFolder(ParentFolder(steps.front().destination));
    return copied;
}

void CopyFromFloppy(AppContext& ctx, QWidget* parent, const ImportInputs& in, const std::function<void()>& refreshList)
{
    const InputAnswer answer = ctx.prompter.Input(
        QStringLiteral("Type a UNIQUE File Prefix for the Files. Try to keep this prefix under 6 characters with no "
                       "dashes.") +
            kCrLf + kCrLf +
            QStringLiteral("Want to Use your Pictures DateTime Stamp as the Name? Then enter DateTime as the Prefix!"),
        QStringLiteral("floppy copy PICK A UNIQUE PREFIX"), QStringLiteral("DateTime"));
    // An empty answer ends the command before anything is planned or copied.
    if (answer.text.isEmpty())
        return;

    WaitCursor wait;
    try {
        // The planner gets a callback that reads a source's last-write time through the file
        // system.
        const auto steps = PlanImportCopies(in.entries, in.listFolder, in.destinationFolder, answer.text.toStdString(),
                                            [&](const std::string& source) { return ctx.fs.ReadLastWriteTime(source); });
        // A failed copy is reported there and the others go on.
        ImportCopies(ctx, parent, steps);
        // The wait cursor is released before any message box, so the user is not shown a busy
        // cursor while answering.
        wait.Release();
        if (in.clearAfterCopy) {
            // `ClearDisk` asks its own confirmation. The finished message follows even if the user
            // says No there or the clear fails.
            ClearDisk(ctx, refreshList);
            ctx.prompter.Message(QStringLiteral("Finished Copying and Deleting Files."), QStringLiteral("Done!"),
                                 Buttons::Ok, Icon::Exclamation);
        } else {
            ctx.prompter.Message(QStringLiteral("All files Have Been Copied."), QStringLiteral("Done!"), Buttons::Ok,
                                 Icon::Exclamation);
        }
    } catch (const ErrorException& e) {
        wait.Release();
        ctx.prompter.Message(QStringLiteral("An Error Occured. Message %1").arg(e.number()));
    }
}

void CopyAllFiles(AppContext& ctx, QWidget* parent, const std::string& destinationFolder)
{
    const Answer sure = ctx.prompter.Message(QStringLiteral("Are you sure you want to copy all Floppy files to: ") + kCrLf +
                                                 QStringLiteral("  ") + Q(destinationFolder),
                                             QStringLiteral("Copy All Are You Sure?"), Buttons::YesNo, Icon::Critical);
    if (sure != Answer::Yes)
        return;
    WaitCursor wait;
    // Only the root's normal, hidden and read-only files are listed. Folders and system files are
    // not copied.
    const auto files = RootFiles(ctx);
    if (!files) {
        wait.Release();
        ctx.prompter.Message(
            QStringLiteral("An Error Occured in the Copy All Function. Message %1").arg(files.error().number));
        return;
    }
    const std::string root = FloppyRoot(ctx);
    std::vector<CopyStep> steps;
    for (const DirEntry& f : *files)
        steps.push_back({root + f.name, JoinPath(destinationFolder, f.name)});
    ImportCopies(ctx, parent, steps);
    wait.Release();
    ctx.prompter.Message(QStringLiteral("All Files Have Been Copied to ") + Q(destinationFolder));
}

void ClearDisk(AppContext& ctx, const std::function<void()>& refreshList)
{
    const Answer sure = ctx.prompter.Message(QStringLiteral("Are you sure you want to Delete all Floppy files?"),
                                             QStringLiteral("Delete All Files on Floppy?"), Buttons::YesNo,
                                             Icon::Critical);
    if (sure != Answer::Yes)
        return;
    WaitCursor wait;
    Error failure;
    if (const auto files = RootFiles(ctx); !files) {
        failure = files.error();
    } else {
        const std::string root = FloppyRoot(ctx);
        for (const DirEntry& f : *files) {
            // Attributes are reset to normal first, because the listed files include read-only and
            // hidden ones.
            failure = ctx.fs.SetNormalAttributes(root + f.name);
            if (!failure)
                failure = ctx.fs.DeleteFile(root + f.name);
            // The first failure stops the loop. Files deleted before it stay deleted, and the
            // remaining files are not tried.
            if (failure)
                break;
        }
    }
    wait.Release();
    // The list is rebuilt also after a failure, so it never shows deleted files.
    if (failure) {
        ctx.prompter.Message(QStringLiteral("An Error Occured in the Clear Disk Function. Message %1").arg(failure.number));
    } else {
        ctx.prompter.Message(QStringLiteral("All Files Have Been Deleted."));
    }
    if (refreshList)
        refreshList();
}

}  // namespace snapwell
