#include "import/ImportEngine.h"

#include <atomic>
#include <thread>

#include <QEventLoop>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>

#include "app/AppContext.h"
#include "common/ErrorNumbers.h"
#include "common/Paths.h"
#include "platform/WaitCursor.h"

namespace snapwell {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// How long a copy runs before its progress dialog appears.
constexpr int kProgressDelayMs = 600;

QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}

std::string NameOf(const std::string& path)
{
    const auto pos = path.rfind('\\');
    return pos == std::string::npos ? path : path.substr(pos + 1);
}

std::string FloppyRoot(const AppContext& ctx)
{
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

struct CopyOutcome {
    Error error;
    bool cancelled = false;
};

// Runs the copy on a worker thread so the window keeps painting; a modal
// progress dialog appears only when the copy is slow. Until then user
// input waits in the queue, so nothing can start a second operation.
CopyOutcome CopyWatched(const FileSystem& fs, QWidget* parent, const std::string& from, const std::string& to,
                        const QString& label)
{
    std::atomic<bool> cancel{false};
    std::atomic<bool> finished{false};
    std::atomic<std::uint64_t> done{0}, total{0};
    Error result;
    QEventLoop loop;
    QPointer<QEventLoop> loopGuard(&loop);

    std::thread worker([&] {
        result = fs.CopyReplacing(from, to, [&](std::uint64_t d, std::uint64_t t) {
            done = d;
            total = t;
            return !cancel.load();
        });
        finished = true;
        QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
    });

    QTimer delay;
    delay.setSingleShot(true);
    QObject::connect(&delay, &QTimer::timeout, &loop, &QEventLoop::quit);
    delay.start(kProgressDelayMs);
    loop.exec(QEventLoop::ExcludeUserInputEvents);

    if (!finished) {
        QProgressDialog dialog(label, QObject::tr("Cancel"), 0, 1000, parent);
        dialog.setWindowTitle(QObject::tr("Copying..."));
        dialog.setWindowModality(Qt::ApplicationModal);
        dialog.setAutoClose(false);
        dialog.setAutoReset(false);
        dialog.setMinimumDuration(0);
        QObject::connect(&dialog, &QProgressDialog::canceled, [&] { cancel = true; });
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, &dialog, [&] {
            const std::uint64_t t = total, d = done;
            dialog.setValue(t == 0 ? 0 : static_cast<int>(d * 1000 / t));
        });
        tick.start(100);
        dialog.show();
        while (!finished)
            loop.exec();
    }
    worker.join();
    return {result, cancel.load() && result};
}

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

Error ImportCopy(AppContext& ctx, QWidget* parent, const std::string& from, const std::string& to)
{
    const FileSystem& fs = ctx.fs;
    const QString label = QObject::tr("Copying %1 to %2").arg(Q(NameOf(from)), Q(ParentFolder(to)));
    const bool replacesOther = fs.Exists(to) && !fs.IsFolder(to) && !fs.SameContents(from, to);
    if (!replacesOther) {
        const CopyOutcome out = CopyWatched(fs, parent, from, to, label);
        if (out.error && !out.cancelled)
            ReportCopyFailure(ctx, from, to, Reason(out.error));
        return out.error;
    }
    // The file already there holds other pictures: copy beside it first,
    // then move it to the trash, then put the copy in its place. A failure
    // at any step leaves the old file where it was or in the trash.
    const std::string beside = ParentFolder(to) + ".snapwell-new-" + NameOf(to);
    const CopyOutcome out = CopyWatched(fs, parent, from, beside, label);
    if (out.error) {
        if (!out.cancelled)
            ReportCopyFailure(ctx, from, to, Reason(out.error));
        return out.error;
    }
    if (Error e = fs.MoveToTrash(to)) {
        fs.DeleteFile(beside);
        ReportCopyFailure(ctx, from, to,
                          QObject::tr("The file already there could not be moved to the trash, so it was kept."));
        return e;
    }
    if (Error e = fs.RenameNoReplace(beside, to)) {
        fs.DeleteFile(beside);
        ReportCopyFailure(ctx, from, to, Reason(e));
        return e;
    }
    return {};
}

void CopyFromFloppy(AppContext& ctx, QWidget* parent, const ImportInputs& in, const std::function<void()>& refreshList)
{
    const InputAnswer answer = ctx.prompter.Input(
        QStringLiteral("Type a UNIQUE File Prefix for the Files. Try to keep this prefix under 6 characters with no "
                       "dashes.") +
            kCrLf + kCrLf +
            QStringLiteral("Want to Use your Pictures DateTime Stamp as the Name? Then enter DateTime as the Prefix!"),
        QStringLiteral("floppy copy PICK A UNIQUE PREFIX"), QStringLiteral("DateTime"));
    if (answer.text.isEmpty())
        return;

    WaitCursor wait;
    try {
        const auto steps = PlanImportCopies(in.entries, in.listFolder, in.destinationFolder, answer.text.toStdString(),
                                            [&](const std::string& source) { return ctx.fs.ReadLastWriteTime(source); });
        // A failed copy is reported by ImportCopy and the loop goes on.
        for (const CopyStep& step : steps)
            ImportCopy(ctx, parent, step.source, step.destination);
        wait.Release();
        if (in.clearAfterCopy) {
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
    const auto files = RootFiles(ctx);
    if (!files) {
        wait.Release();
        ctx.prompter.Message(
            QStringLiteral("An Error Occured in the Copy All Function. Message %1").arg(files.error().number));
        return;
    }
    const std::string root = FloppyRoot(ctx);
    for (const DirEntry& f : *files)
        ImportCopy(ctx, parent, root + f.name, AddBackslash(destinationFolder) + f.name);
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
            failure = ctx.fs.SetNormalAttributes(root + f.name);
            if (!failure)
                failure = ctx.fs.DeleteFile(root + f.name);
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
