// How long the window's event loop stops while the disk work of three
// windows runs as a job: the organizer's "Delete Directory" of a folder of
// 5,000 files (to the trash), the import window's already-imported marks of
// a card of 2,000 pictures against a destination of 20,000, and "Clear
// Disk" of a medium of 2,000 files. A timer on the window's thread ticks
// every 2 ms; the longest gap between two ticks, from the start of the job
// to its result applied in a slot, is the stall.
//
// Counters: max_stall_ms (the longest gap, over the iterations), total_ms
// (job start to result, per iteration). The argument: 1 runs the work as
// the job it is, 0 runs the same Run() inside a handler on the window's
// thread, as the windows did before, for comparison. Offscreen is enough:
// nothing here draws, the loop only has to turn.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include "import/ClearMediumJob.h"
#include "import/ImportedMarks.h"
#include "import/MarksJob.h"
#include "organize/FolderRemovalJob.h"
#include "platform/FileSystem.h"
#include "platform/Job.h"

using namespace snapwell;

namespace {

void EmptyFile(const std::string& path, std::uint64_t size = 0)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || (size && ::ftruncate(fd, static_cast<off_t>(size)) != 0))
        std::abort();
    ::close(fd);
}

struct Stall {
    qint64 longest = 0;
    qint64 total = 0;
};

// Starts the job, turns the window's event loop until `done` is set by the
// job's finished signal (connected by `connect` to a slot on this thread),
// and measures the longest pause of the loop meanwhile. `asJob` false: the
// job's Run() is called from a handler on this thread instead.
template <class J, class Connect>
Stall Measure(std::unique_ptr<J> job, Connect connect, bool asJob)
{
    bool done = false;
    QObject window;
    connect(job.get(), &window, done);
    JobThread thread(std::move(job));
    QElapsedTimer sinceTick, clock;
    Stall s;
    QTimer tick;
    tick.setInterval(2);
    QObject::connect(&tick, &QTimer::timeout, [&] { s.longest = std::max(s.longest, sinceTick.restart()); });
    sinceTick.start();
    clock.start();
    tick.start();
    if (asJob)
        thread.Start();
    else
        QTimer::singleShot(0, [&thread] { thread.job()->Run(); });
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
    s.longest = std::max(s.longest, sinceTick.elapsed());
    s.total = clock.elapsed();
    return s;
}

void Report(benchmark::State& state, qint64 longest, qint64 total)
{
    state.counters["max_stall_ms"] = static_cast<double>(longest);
    state.counters["total_ms"] = benchmark::Counter(static_cast<double>(total), benchmark::Counter::kAvgIterations);
}

void BM_StallDeleteDirectory(benchmark::State& state)
{
    constexpr int kFiles = 5000;
    QTemporaryDir root;
    const std::string pics = root.path().toStdString() + "/pics";
    qputenv("XDG_DATA_HOME", (root.path() + "/data").toUtf8());  // this run's own trash
    const FileSystem fs(Drives({{'C', pics}}));
    qint64 longest = 0, total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QDir().mkpath(QString::fromStdString(pics + "/Big"));
        for (int i = 0; i < kFiles; ++i)
            EmptyFile(pics + "/Big/IMG_" + std::to_string(10000 + i) + ".JPG");
        state.ResumeTiming();
        const Stall s = Measure(std::make_unique<FolderRemovalJob>(fs, "C:\\Big\\", true),
                                [](FolderRemovalJob* job, QObject* window, bool& done) {
                                    QObject::connect(job, &FolderRemovalJob::Finished, window,
                                                     [&done](const FolderRemovalResult& r) {
                                                         done = true;
                                                         if (!r.FolderRemoved)
                                                             std::abort();
                                                     });
                                },
                                state.range(0) != 0);
        longest = std::max(longest, s.longest);
        total += s.total;
        state.PauseTiming();
        QDir(root.path() + "/data").removeRecursively();
        state.ResumeTiming();
    }
    Report(state, longest, total);
}

void BM_StallMarks(benchmark::State& state)
{
    constexpr int kFolder = 20000, kCard = 2000, kImported = 200;
    QTemporaryDir root;
    const std::string card = root.path().toStdString() + "/card", pics = root.path().toStdString() + "/pics";
    QDir().mkpath(QString::fromStdString(card));
    QDir().mkpath(QString::fromStdString(pics));
    std::vector<std::string> rows;
    for (int i = 0; i < kCard; ++i) {
        const std::string name = "IMG_" + std::to_string(1000 + i) + ".JPG";
        rows.push_back("A:\\" + name);
        if (i < kImported) {
            // Imported before under another name: same bytes, so the look hashes both.
            const std::string bytes(200000 + static_cast<std::size_t>(i) * 101, static_cast<char>('a' + i % 26));
            std::ofstream(card + "/" + name, std::ios::binary) << bytes;
            std::ofstream(pics + "/Trip_" + std::to_string(i) + ".JPG", std::ios::binary) << bytes;
        } else {
            EmptyFile(card + "/" + name, 9000000 + static_cast<std::uint64_t>(i) * 7);
        }
    }
    for (int i = 0; i < kFolder - kImported; ++i)
        EmptyFile(pics + "/P" + std::to_string(100000 + i) + ".JPG", 4000000 + static_cast<std::uint64_t>(i) * 13);
    const Drives drives({{'A', card}, {'C', pics}});
    qint64 longest = 0, total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir cache;  // cold: no hash remembered
        state.ResumeTiming();
        const Stall s = Measure(std::make_unique<MarksJob>(ImportedMarks(cache.path().toStdString()), drives, rows,
                                                           "C:\\", 1),
                                [](MarksJob* job, QObject* window, bool& done) {
                                    QObject::connect(job, &MarksJob::Finished, window, [&done](const MarksLook& look) {
                                        done = true;
                                        const auto present = std::count(look.marks.begin(), look.marks.end(),
                                                                        ImportedMark::Present);
                                        if (present != kImported)
                                            std::abort();
                                    });
                                },
                                state.range(0) != 0);
        longest = std::max(longest, s.longest);
        total += s.total;
    }
    Report(state, longest, total);
}

void BM_StallClearMedium(benchmark::State& state)
{
    constexpr int kFiles = 2000;
    QTemporaryDir root;
    const std::string medium = root.path().toStdString() + "/card";
    const FileSystem fs(Drives({{'A', medium}}));
    qint64 longest = 0, total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QDir().mkpath(QString::fromStdString(medium));
        for (int i = 0; i < kFiles; ++i)
            EmptyFile(medium + "/MVC-" + std::to_string(1000 + i) + "F.JPG", 4096);
        state.ResumeTiming();
        const Stall s = Measure(std::make_unique<ClearMediumJob>(fs, std::vector<std::string>{"A:\\"}),
                                [](ClearMediumJob* job, QObject* window, bool& done) {
                                    QObject::connect(job, &ClearMediumJob::Finished, window,
                                                     [&done](const ClearMediumResult& r) {
                                                         done = true;
                                                         if (r.errorNumber)
                                                             std::abort();
                                                     });
                                },
                                state.range(0) != 0);
        longest = std::max(longest, s.longest);
        total += s.total;
        if (!QDir(QString::fromStdString(medium)).isEmpty())
            state.SkipWithError("the medium was not cleared");
    }
    Report(state, longest, total);
}

}  // namespace

BENCHMARK(BM_StallDeleteDirectory)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_StallMarks)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_StallClearMedium)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QWidget window;  // the loop measured is a window's
    window.show();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
