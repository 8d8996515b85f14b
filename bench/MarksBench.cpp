// The already-imported marks: a card of 2,000 pictures against a folder of
// 20,000, as the import window's look runs them (stat of the card, listing
// of the folder, sizes first, content hashes of the same-size candidates,
// the hash cache and the folder's ledger), without the window.
//
// Corpus: 500 of the card's pictures were imported before (their copies,
// real bytes of about 3 MB each, are in the folder under other names); the
// card's 1,500 others and the folder's 19,500 others have sizes nothing on
// the other side has, so the look never reads them: they are sparse files
// (their size costs no disk). The ledger of the folder remembers 1,000
// pictures imported and deleted since.
//
// Cold: an empty hash cache (a fresh cache folder each iteration). Cold,
// page cache dropped: the same with the 1,000 candidates' pages dropped
// first (posix_fadvise DONTNEED), so their bytes come from the disk.
// Cold, new card: 2,000 pictures none of which was imported.
// Warm: the second look of the same window (hashes in memory); warm from
// the file: a new window whose hash cache is on disk. Counters: files and
// bytes read for hashes per look. Anchor: the candidates read once from
// the disk by a plain loop (the device's rate for them), in the same run.
// Each benchmark repeats three times; read the _median lines, e.g.
//   marks_bench --benchmark_report_aggregates_only=true
// The reads run on several threads: on a busy machine the figures
// follow the load (say it beside them: `uptime`).
//
// SNAPWELL_BENCH_CORPUS=/folder keeps the corpus there (made when missing).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include "import/ImportedMarks.h"
#include "import/MarksDisk.h"
#include "platform/Drives.h"

using namespace snapwell;
namespace fs = std::filesystem;

namespace {

constexpr int kFolder = 20000, kCard = 2000, kImported = 500, kRemembered = 1000;

void Sparse(const std::string& path, std::uint64_t size)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || ::ftruncate(fd, static_cast<off_t>(size)) != 0)
        std::abort();
    ::close(fd);
}

struct Corpus {
    std::string root;
    std::vector<std::string> card;  // program paths A:\...
    std::vector<std::string> newCard;  // 2,000 pictures none of which was imported
    std::vector<std::string> candidates;  // host paths of the files a cold look reads

    Corpus()
    {
        static QTemporaryDir temp;
        const char* kept = std::getenv("SNAPWELL_BENCH_CORPUS");
        root = kept ? std::string(kept) + "/marks" : temp.path().toStdString();
        const std::string done = root + "/.made";
        const bool made = fs::exists(done);
        fs::create_directories(root + "/card");
        fs::create_directories(root + "/pics");
        std::mt19937_64 random(7);
        for (int i = 0; i < kCard; ++i) {
            const std::string name = "IMG_" + std::to_string(1000 + i) + ".JPG";
            card.push_back("A:\\" + name);
            const std::string path = root + "/card/" + name;
            if (i < kImported) {
                const std::string copy = root + "/pics/Trip_" + std::to_string(i) + ".JPG";
                candidates.push_back(path);
                candidates.push_back(copy);
                if (made)
                    continue;
                // Distinct sizes around 3 MB, as twelve-megapixel JPEGs have.
                std::string bytes(3000000 + static_cast<std::size_t>(i) * 1009, '\0');
                for (std::size_t k = 0; k + 8 <= bytes.size(); k += 8) {
                    const std::uint64_t v = random();
                    std::memcpy(bytes.data() + k, &v, 8);
                }
                std::ofstream(path, std::ios::binary) << bytes;
                std::ofstream(copy, std::ios::binary) << bytes;
            } else {
                newCard.push_back("A:\\" + name);
                if (!made)
                    Sparse(path, 9000000 + static_cast<std::uint64_t>(i) * 7);
            }
        }
        for (int i = 0; i < kImported; ++i) {
            const std::string name = "NEW_" + std::to_string(1000 + i) + ".JPG";
            newCard.push_back("A:\\" + name);
            if (!fs::exists(root + "/card/" + name))
                Sparse(root + "/card/" + name, 9500000 + static_cast<std::uint64_t>(i) * 7);
        }
        for (int i = 0; !made && i < kFolder - kImported; ++i)
            Sparse(root + "/pics/P" + std::to_string(100000 + i) + ".JPG", 4000000 + static_cast<std::uint64_t>(i) * 13);
        if (!made)
            std::ofstream(done) << "made\n";
    }

    Drives drives() const { return Drives({{'A', root + "/card"}, {'C', root + "/pics"}}); }

    // A cache folder with the folder's ledger: pictures imported and deleted since.
    void WriteLedger(const std::string& cacheFolder) const
    {
        ImportLedger ledger;
        for (int i = 0; i < kRemembered; ++i)
            ledger.Add({0x1234567 + static_cast<std::uint64_t>(i), 2000000 + static_cast<std::uint64_t>(i) * 17,
                        std::time(nullptr), "GONE_" + std::to_string(i) + ".JPG"});
        SaveLedger(ledger, cacheFolder + "/imported", root + "/pics", std::time(nullptr));
    }

    void DropPages() const
    {
        for (const std::string& path : candidates) {
            const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
            ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
            ::close(fd);
        }
    }
};

const Corpus& TheCorpus()
{
    static Corpus corpus;
    return corpus;
}

struct Counting {
    std::atomic<long> files{0};
    std::atomic<long long> bytes{0};
    void Install(ImportedMarks& marks)
    {
        marks.SetFileHash([this](const std::string& path, const StopAsked& stop) {
            ++files;
            if (const auto f = StatFile(path))
                bytes += static_cast<long long>(f->size);
            return HashFileContents(path, stop);
        });
    }
};

void Check(benchmark::State& state, const std::optional<std::vector<ImportedMark>>& marks, int expected = kImported)
{
    int present = 0;
    for (const ImportedMark m : marks.value_or(std::vector<ImportedMark>{}))
        present += m == ImportedMark::Present ? 1 : 0;
    if (present != expected)
        state.SkipWithError("wrong marks");
}

void Report(benchmark::State& state, const Counting& c)
{
    state.counters["files_read"] = benchmark::Counter(static_cast<double>(c.files), benchmark::Counter::kAvgIterations);
    state.counters["MB_read"] =
        benchmark::Counter(static_cast<double>(c.bytes) / 1e6, benchmark::Counter::kAvgIterations);
}

void Cold(benchmark::State& state, bool dropPages)
{
    const Corpus& corpus = TheCorpus();
    const Drives drives = corpus.drives();
    Counting counting;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir cache;
        corpus.WriteLedger(cache.path().toStdString());
        ImportedMarks marks(cache.path().toStdString());
        counting.Install(marks);
        if (dropPages)
            corpus.DropPages();
        state.ResumeTiming();
        Check(state, marks.Look(drives, corpus.card, "C:\\"));
    }
    Report(state, counting);
}

// The anchor of the look with the pages dropped: the same candidates'
// bytes read once each from the disk, one file after the other, with
// nothing done with them (as `cat` of them to /dev/null would); the
// counter says the rate. A look cannot read faster than the device; the
// goal (< 2 s) holds when it keeps near that rate.
void BM_ReadCandidatesPagesDroppedAnchor(benchmark::State& state)
{
    const Corpus& corpus = TheCorpus();
    std::vector<char> buffer(std::size_t{1} << 20);
    double bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        corpus.DropPages();
        state.ResumeTiming();
        for (const std::string& path : corpus.candidates) {
            const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
            ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
            for (ssize_t n; (n = ::read(fd, buffer.data(), buffer.size())) > 0;)
                bytes += static_cast<double>(n);
            ::close(fd);
        }
    }
    state.counters["MB_read"] = benchmark::Counter(bytes / 1e6, benchmark::Counter::kAvgIterations);
    state.counters["device_bytes_per_s"] = benchmark::Counter(bytes, benchmark::Counter::kIsRate);
}

void BM_MarksCold(benchmark::State& state) { Cold(state, false); }
void BM_MarksColdPagesDropped(benchmark::State& state) { Cold(state, true); }

// The common case: a card of new pictures. Nothing on it has a size the
// folder has, so even with an empty hash cache nothing is read.
void BM_MarksColdNewCard(benchmark::State& state)
{
    const Corpus& corpus = TheCorpus();
    const Drives drives = corpus.drives();
    Counting counting;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir cache;
        corpus.WriteLedger(cache.path().toStdString());
        ImportedMarks marks(cache.path().toStdString());
        counting.Install(marks);
        state.ResumeTiming();
        Check(state, marks.Look(drives, corpus.newCard, "C:\\"), 0);
    }
    Report(state, counting);
}

void BM_MarksWarm(benchmark::State& state)
{
    const Corpus& corpus = TheCorpus();
    const Drives drives = corpus.drives();
    QTemporaryDir cache;
    corpus.WriteLedger(cache.path().toStdString());
    ImportedMarks marks(cache.path().toStdString());
    marks.Look(drives, corpus.card, "C:\\");
    Counting counting;
    counting.Install(marks);
    for (auto _ : state)
        Check(state, marks.Look(drives, corpus.card, "C:\\"));
    Report(state, counting);
}

void BM_MarksWarmFromTheCacheFile(benchmark::State& state)
{
    const Corpus& corpus = TheCorpus();
    const Drives drives = corpus.drives();
    QTemporaryDir cache;
    corpus.WriteLedger(cache.path().toStdString());
    ImportedMarks(cache.path().toStdString()).Look(drives, corpus.card, "C:\\");
    Counting counting;
    for (auto _ : state) {
        ImportedMarks marks(cache.path().toStdString());
        counting.Install(marks);
        Check(state, marks.Look(drives, corpus.card, "C:\\"));
    }
    Report(state, counting);
}

}  // namespace

BENCHMARK(BM_MarksCold)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)->Repetitions(3);
BENCHMARK(BM_MarksColdPagesDropped)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);
BENCHMARK(BM_ReadCandidatesPagesDroppedAnchor)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);
BENCHMARK(BM_MarksColdNewCard)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5)->Repetitions(3);
BENCHMARK(BM_MarksWarm)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5)->Repetitions(3);
BENCHMARK(BM_MarksWarmFromTheCacheFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5)->Repetitions(3);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
