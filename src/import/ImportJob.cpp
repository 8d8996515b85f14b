#include "import/ImportJob.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <optional>
#include <set>

#include "common/ErrorNumbers.h"
#include "common/Paths.h"
#include "import/MediumFolders.h"
#include "platform/QtText.h"

namespace snapwell {

ImportJob::ImportJob(FileSystem fs, std::vector<CopyStep> steps, std::string sourceFolder, bool readBack)
    : m_fs(std::move(fs)), m_steps(std::move(steps)), m_sourceFolder(std::move(sourceFolder)), m_readBack(readBack)
{
    qRegisterMetaType<CopyRun>();
}

bool ImportJob::MediumGone(const Error& e) const
{
    return e.number == err::kDeviceUnavailable || e.number == err::kDiskNotReady || !m_fs.IsFolder(m_sourceFolder);
}

void ImportJob::Run()
{
    using Outcome = FileOutcome;
    CopyRun report;
    for (const CopyStep& s : m_steps)
        report.files.push_back({s, Outcome::NotReached});
    const int total = static_cast<int>(m_steps.size());

    std::set<std::string> folders;
    std::uint64_t bytesTotal = 0;
    for (const CopyStep& s : m_steps) {
        folders.insert(ParentFolder(s.destination));
        bytesTotal += m_fs.FileSize(s.source);
    }
    for (const std::string& folder : folders)
        m_fs.RemoveStaleCopies(folder);
    // Reading every copy back is as much work again as writing it.
    const std::uint64_t bytesCopied = bytesTotal;
    if (m_readBack)
        bytesTotal *= 2;

    std::vector<std::optional<FileSystem::StagedCopy>> staged(m_steps.size());
    std::uint64_t bytesDone = 0;
    int filesDone = 0;
    // A progress report makes the window lay out its texts again: a few a
    // second are enough to look live, and leave the cores to the copy.
    using Clock = std::chrono::steady_clock;
    constexpr auto kProgressEvery = std::chrono::milliseconds(100);
    Clock::time_point lastProgress;
    auto progress = [&] {
        lastProgress = Clock::now();
        emit Progress(filesDone, total, bytesDone, bytesTotal);
    };
    progress();

    // Each copy is compared with its source on a second thread while this
    // one copies the next file, so the two cores share the work. One check
    // runs at a time; this thread leaves its staged copy and the buffers
    // alone until it has collected it, before the next one and before the end.
    FileSystem::CompareBuffers buffers;
    std::future<Error> checking;
    std::size_t checked = 0;
    auto collectCheck = [&] {
        if (!checking.valid())
            return;
        const Error e = checking.get();
        const int index = static_cast<int>(checked);
        if (!e) {
            ++filesDone;
            progress();
            emit FileDone(index);
            return;
        }
        staged[checked].reset();
        report.files[checked].outcome = Outcome::Failed;
        report.files[checked].error = e.number;
        emit FileFailed(index, Q(e.detail));
    };

    for (std::size_t i = 0; i < m_steps.size(); ++i) {
        if (IsCancelled())
            break;
        const CopyStep& step = m_steps[i];
        const int index = static_cast<int>(i);
        if (m_copyHook)
            m_copyHook(index, 0);
        const std::uint64_t bytesBefore = bytesDone;
        auto copy = m_fs.StageCopy(step.source, step.destination, [&](std::uint64_t done, std::uint64_t) {
            if (m_copyHook)
                m_copyHook(index, done);
            bytesDone = bytesBefore + done;
            if (Clock::now() - lastProgress >= kProgressEvery)
                progress();
            return !IsCancelled();
        }, m_readBack);
        collectCheck();
        FileCopyResult& r = report.files[i];
        if (copy && m_readBack) {
            staged[i] = std::move(copy.value());  // checked when read back, after the sync
            continue;
        }
        if (copy) {
            staged[i] = std::move(copy.value());
            checked = i;
            checking = std::async(std::launch::async | std::launch::deferred,
                                  [this, &s = *staged[i], &buffers] { return m_fs.CheckStaged(s, buffers); });
            continue;
        }
        bytesDone = bytesBefore;
        if (IsCancelled()) {
            r.outcome = Outcome::Cancelled;
            break;
        }
        r.outcome = Outcome::Failed;
        r.error = copy.error().number;
        emit FileFailed(index, Q(copy.error().detail));
        // A medium whose root is gone fails every file left; one missing
        // file is that file's failure only.
        if (MediumGone(copy.error())) {
            report.mediumGone = true;
            break;
        }
    }
    collectCheck();
    report.cancelled = IsCancelled();
    for (auto& r : report.files)
        if (report.cancelled && r.outcome == Outcome::NotReached)
            r.outcome = Outcome::Cancelled;

    // One sync makes every copy durable before any destination is replaced.
    bool any = false;
    for (const auto& s : staged)
        any = any || s.has_value();
    Error syncError;
    if (any)
        for (const std::string& folder : folders)
            if (Error e = m_fs.SyncFileSystem(folder); e && !syncError)
                syncError = e;

    // A run that will clear reads every copy back from the device.
    if (m_readBack && any && !syncError) {
        if (m_readBackHook)
            m_readBackHook();
        // Two copies are read back at a time (the next on a second thread),
        // so the disk always has a read waiting; results are taken in order.
        struct ReadBack {
            Error error;
            bool differs = false;
            bool fromDevice = true;
        };
        std::atomic<std::uint64_t> readBytes{0};
        FileSystem::CompareBuffers spare;
        auto readBack = [&](std::size_t i, FileSystem::CompareBuffers& b) {
            ReadBack rb;
            // A cancelled run clears nothing: what it copied is checked
            // through the cache, as a run without a clear, and stays.
            rb.fromDevice = !IsCancelled();
            std::uint64_t counted = 0;
            rb.error = m_fs.ReadBackStaged(*staged[i], b, rb.differs, [&](std::uint64_t done, std::uint64_t) {
                readBytes += done - counted;
                counted = done;
                return true;
            }, rb.fromDevice);
            return rb;
        };
        std::vector<std::size_t> order;
        for (std::size_t i = 0; i < staged.size(); ++i)
            if (staged[i])
                order.push_back(i);
        std::future<ReadBack> ahead;
        for (std::size_t k = 0; k < order.size(); ++k) {
            const std::size_t i = order[k];
            std::future<ReadBack> current = std::move(ahead);
            if (k + 1 < order.size())
                ahead = std::async(std::launch::async, readBack, order[k + 1], std::ref(k % 2 ? buffers : spare));
            const ReadBack rb = current.valid() ? current.get() : readBack(i, buffers);
            bytesDone = bytesCopied + readBytes.load();
            FileCopyResult& r = report.files[i];
            report.cancelled = report.cancelled || !rb.fromDevice;
            if (rb.error) {
                staged[i].reset();
                r.outcome = Outcome::Failed;
                r.error = rb.error.number;
                r.readBackDiffers = rb.differs;
                emit FileFailed(static_cast<int>(i), Q(rb.error.detail));
                continue;
            }
            ++filesDone;
            progress();
            emit FileDone(static_cast<int>(i));
        }
    }

    for (std::size_t i = 0; i < staged.size(); ++i) {
        if (!staged[i])
            continue;
        FileCopyResult& r = report.files[i];
        r.outcome = Outcome::Failed;
        if (syncError) {
            m_fs.DiscardStaged(*staged[i]);
            r.error = syncError.number;
            continue;
        }
        // A file already there that holds other pictures goes to the trash;
        // when it cannot, it stays and this copy is dropped.
        const std::string& to = m_steps[i].destination;
        if (m_fs.Exists(to) && !m_fs.IsFolder(to) && !m_fs.SameContents(staged[i]->temporary, to)) {
            if (Error e = m_fs.MoveToTrash(to)) {
                m_fs.DiscardStaged(*staged[i]);
                r.error = e.number;
                r.trashRefused = true;
                continue;
            }
        }
        if (Error e = m_fs.CommitStaged(*staged[i])) {
            r.error = e.number;
            continue;
        }
        r.source = staged[i]->sourceIdentity;
        r.destination = m_fs.Identity(to);
        // What took the name must be the file that was read back.
        if (m_readBack && r.destination != staged[i]->readBackIdentity) {
            r.error = err::kDeviceIo;  // the copy changed after it was read back
            continue;
        }
        r.outcome = Outcome::Copied;
    }
    if (report.Count(Outcome::Copied) > 0)
        for (const std::string& folder : folders)
            m_fs.SyncFolder(folder);
    report.arrived = ArrivedSources(m_fs, report);
    emit Finished(report);
}

}  // namespace snapwell
