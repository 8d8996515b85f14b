// Import copy and preview page change.
//
// Import: the whole "COPY!" of the import window (prefix names, durable
// copies that keep their times) over the sample camera medium and over 250
// twelve-megapixel JPEGs, beside `cp --preserve=timestamps` of the same
// files followed by `sync`, in the same run; over the 250 also with "Clear
// Disk After Copy?" (every copy read back from the disk, then the clear),
// beside the device's own read rate for those files. Each iteration copies into an
// empty folder (emptied outside the timing). Counters: bytes per second, and
// for the import the bytes read from a device per run (the medium's files
// and their copies compared from the page cache read nothing). Each
// iteration of the two imports of the 250 also runs the anchor, cp + sync
// of the same files, outside its timing: the counter speed_vs_cp_sync is
// the anchor's time over the import's (goals: >= 0.95 without the clear,
// >= 0.6 with the read-back and the clear), cp_sync_ms and import_ms the
// times, record_after_ms the ledger record that runs as a job after the
// copy (waited for between iterations). The user's cache folder is never
// touched: the hash cache and ledgers go to a temporary folder. Run with
//   import_bench --benchmark_filter='250Big' --benchmark_repetitions=3
//     --benchmark_report_aggregates_only=true
// for the medians of three, and with
// --benchmark_enable_random_interleaving=true under a varying load.
//
// Preview: from the click on "next" to the painted page, for a page of
// three twelve-megapixel JPEGs and for a page of the medium's 640x480 ones.
//
// Phones' pictures: the same page change over twelve-megapixel HEICs with
// the 320-pixel thumbnail phones store (heif-enc -t 320 of the JPEG above),
// beside the system's own heif-convert of one of them to PNG. The medium
// opens on its one JPEG (the import window's selection), so each page
// change decodes two or three HEICs.
//
// Large card: a medium of 2,000 pictures in two DCIM folders (hard links
// of one twelve-megapixel JPEG): opening the import window (listing,
// already-imported check against a destination of 2,000 other pictures
// with a warm hash cache, selection), "+/- All" twice, and opening and
// closing the preview. Anchor: listing and reading the size and time of
// the same 2,000 files with QDir, the work no window can skip. Run under
// bench/with-a11y-bridge.sh for the figures with the desktop's
// accessibility bridge on and a screen reader listening; the program says
// at its start whether the bridge is active.
//
// SNAPWELL_BENCH_CORPUS=/folder keeps the generated pictures there (made
// when missing) instead of a temporary folder. For the copy figures it must
// lie on a disk, not on tmpfs, where a sync costs nothing.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <QAccessible>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QWidget>

#include "app/AppContext.h"
#include "import/FormFloppy.h"
#include "import/ImportedMarksView.h"
#include "import/From411Preview.h"
#include "widgets/FileListBox.h"
#include "widgets/ImageBox.h"
#include "platform/Unattended.h"

using namespace snapwell;
namespace fs = std::filesystem;

namespace {

// The import asks for a prefix; every other box gets OK, and a question
// `yesNo` (No: nothing is deleted).
class BenchPrompter final : public Prompter {
public:
    Answer Message(const QString&, const QString&, Buttons buttons, Icon, std::optional<Answer>) override
    {
        switch (buttons) {
        case Buttons::Ok:
        case Buttons::OkCancel: return Answer::Ok;
        case Buttons::YesNo:
        case Buttons::YesNoCancel: return yesNo;
        case Buttons::RetryCancel: return Answer::Cancel;
        case Buttons::AbortRetryIgnore: return Answer::Abort;
        }
        return Answer::Cancel;
    }
    InputAnswer Input(const QString&, const QString&, const QString&) override { return {true, prefix}; }
    QString BrowseFolder(const QString&, const QString&) override { return {}; }

    QString prefix;
    Answer yesNo = Answer::No;
};

BenchPrompter Answering(const QString& prefix)
{
    BenchPrompter p;
    p.prefix = prefix;
    return p;
}

QString CorpusRoot()
{
    static QTemporaryDir temp;
    if (const char* keep = std::getenv("SNAPWELL_BENCH_CORPUS"); keep && *keep) {
        QDir().mkpath(keep);
        return keep;
    }
    return temp.path();
}

// One photograph-like 4000x3000 JPEG, written as `count` files that differ
// in a comment segment (the copy does not care what the bytes show).
void MakeBigJpegs(const QString& dir, int count)
{
    QDir().mkpath(dir);
    if (QDir(dir).entryList({"*.JPG"}, QDir::Files).size() == count)
        return;
    QImage img(4000, 3000, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, 0, 3000);
    g.setColorAt(0, QColor(80, 130, 200));
    g.setColorAt(1, QColor(90, 150, 70));
    p.fillRect(img.rect(), g);
    p.end();
    QRandomGenerator rng(12);
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const int n = static_cast<int>(rng.bounded(25u)) - 12;
            auto ch = [n](int v) { return std::clamp(v + n, 0, 255); };
            line[x] = qRgb(ch(qRed(line[x])), ch(qGreen(line[x])), ch(qBlue(line[x])));
        }
    }
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "JPEG", 92);
    for (int i = 1; i <= count; ++i) {
        QByteArray comment = QByteArray("picture ") + QByteArray::number(i);
        QByteArray segment("\xff\xfe", 2);
        segment.append(char(0));
        segment.append(char(comment.size() + 2));
        segment.append(comment);
        QFile f(QString("%1/DSC%2.JPG").arg(dir).arg(i, 5, 10, QLatin1Char('0')));
        f.open(QIODevice::WriteOnly);
        f.write(jpeg.left(2) + segment + jpeg.mid(2));
    }
}

QString SampleMedium()
{
    const QString dir = CorpusRoot() + "/medium";
    if (!QFile::exists(dir + "/MVC-001F.JPG"))
        QProcess::execute(QString(SNAPWELL_BINARY_DIR) + "/snapwell-make-sample-floppy", {dir});
    return dir;
}

QString BigMedium()
{
    const QString dir = CorpusRoot() + "/big";
    MakeBigJpegs(dir, 250);
    return dir;
}

std::int64_t BytesOf(const QString& dir, const QStringList& patterns)
{
    std::int64_t total = 0;
    for (const QFileInfo& fi : QDir(dir).entryInfoList(patterns, QDir::Files))
        total += fi.size();
    return total;
}

// The hash cache and the ledgers go to a folder of the bench's own, new
// for each world: the user's are left alone, and a ledger of an earlier
// repetition would open the window with the pictures marked as imported
// and left out of the selection.
QString FreshCacheFolder()
{
    static QTemporaryDir caches;
    static int made = 0;
    const QString dir = caches.path() + "/" + QString::number(++made);
    QDir().mkpath(dir);
    qputenv("XDG_CACHE_HOME", QFile::encodeName(dir));
    return dir;
}

struct World {
    explicit World(const QString& medium)
        : cache(FreshCacheFolder()),
          dest(CorpusRoot() + "/dest"),
          ctx(prompter, shell, exit,
              Drives({{'A', medium.toStdString()}, {'C', (CorpusRoot() + "/c").toStdString()}}))
    {
        QDir().mkpath(CorpusRoot() + "/c/Pics");
        ctx.settings.PicturesDrive = "C:\\";
        ctx.settings.PicturesLocation = "C:\\Pics\\";
    }
    QString cache;
    BenchPrompter prompter = Answering("Trip");
    NoShell shell;
    NoExit exit;
    QString dest;
    AppContext ctx;
};

void EmptyFolder(const QString& dir)
{
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
}

// Bytes this process has had read from a block device so far (reads the
// page cache answers do not count).
double DeviceReadBytes()
{
    QFile io("/proc/self/io");
    if (!io.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : io.readAll().split('\n'))
        if (line.startsWith("read_bytes:"))
            return line.mid(11).trimmed().toDouble();
    return 0;
}

// The anchor: `cp --preserve=timestamps` of the files into an empty
// `pics`, then `sync`; seconds taken (the emptying not counted).
double CpSyncSeconds(const QStringList& files, const QString& pics)
{
    EmptyFolder(pics);
    QElapsedTimer clock;
    clock.start();
    QProcess::execute("cp", QStringList{"--preserve=timestamps"} + files + QStringList{pics + "/"});
    QProcess::execute("sync", {});
    return clock.nsecsElapsed() / 1e9;
}

QStringList PicturesOf(const QString& medium)
{
    QStringList files;
    for (const QString& n : QDir(medium).entryList({"*.jpg", "*.mpg"}, QDir::Files))
        files << medium + "/" + n;
    return files;
}

// Processor time of this process so far, all threads (not the children:
// cp and sync count apart): beside the wall time, a figure the load of a
// shared machine does not move much.
double ProcessCpuSeconds()
{
    struct rusage u {};
    ::getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// The import's ledger record runs as a job of its own after the copy; the
// next iteration waits for it (outside the timing), and its time is a counter.
double WaitForRecord(FormFloppy* floppy)
{
    auto* view = floppy->findChild<ImportedMarksView*>();
    QElapsedTimer clock;
    clock.start();
    while (view && view->RecordPending())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);  // its end is an event
    return clock.nsecsElapsed() / 1e9;
}

// The counters that set a run beside its anchor: each iteration also runs
// cp + sync of the same files (outside the timing), so both see the same
// load; speed_vs_cp_sync is the anchor's time over the import's (1.0: as
// fast as cp + sync; the goal is a ratio, not a time); import_cpu_ms is the
// processor time of all the program's threads during the import.
void ReportBesideAnchor(benchmark::State& state, double importSeconds, double anchorSeconds, double recordSeconds,
                        double cpuSeconds)
{
    const double n = static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["import_ms"] = importSeconds * 1000 / n;
    state.counters["import_cpu_ms"] = cpuSeconds * 1000 / n;
    state.counters["cp_sync_ms"] = anchorSeconds * 1000 / n;
    state.counters["speed_vs_cp_sync"] = importSeconds > 0 ? anchorSeconds / importSeconds : 0;
    state.counters["record_after_ms"] = recordSeconds * 1000 / n;
}

void ImportCopy(benchmark::State& state, const QString& medium)
{
    World w(medium);
    const QString pics = CorpusRoot() + "/c/Pics";
    // Pictures left by an earlier run would open the window with them
    // marked as imported and nothing selected.
    EmptyFolder(pics);
    auto* floppy = w.ctx.windows.Load<FormFloppy>();
    auto* copy = floppy->findChild<QPushButton*>("Command2");
    const qsizetype expected = QDir(medium).entryList({"*.jpg", "*.mpg"}, QDir::Files).size();
    auto* list = floppy->findChild<FileListBox*>("File1");
    const QStringList files = PicturesOf(medium);
    double deviceReads = 0, importSeconds = 0, anchorSeconds = 0, recordSeconds = 0, cpuSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        anchorSeconds += CpSyncSeconds(files, pics);
        EmptyFolder(pics);
        if (list->SelectedCount() != expected) {
            state.SkipWithError("the medium's pictures are not all selected");
            break;
        }
        const double readsBefore = DeviceReadBytes();
        const double cpuBefore = ProcessCpuSeconds();
        QElapsedTimer clock;
        clock.start();
        state.ResumeTiming();
        copy->click();
        // The copy runs as a job: the iteration ends with its last message.
        // (processEvents with a time limit would not wait, and spin beside the job.)
        while (floppy->IsImportRunning())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        state.PauseTiming();
        importSeconds += clock.nsecsElapsed() / 1e9;
        cpuSeconds += ProcessCpuSeconds() - cpuBefore;
        deviceReads += DeviceReadBytes() - readsBefore;
        recordSeconds += WaitForRecord(floppy);
        if (QDir(pics).entryList(QDir::Files).size() != expected) {
            // No ResumeTiming after an error: Google Benchmark aborts on it.
            state.SkipWithError("not every picture arrived");
            break;
        }
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * BytesOf(medium, {"*.jpg", "*.mpg"}));
    // The copy and its check against the source read the disk only where
    // the page cache no longer holds a file: 0 with a warm medium.
    state.counters["device_read_bytes"] = benchmark::Counter(deviceReads, benchmark::Counter::kAvgIterations);
    ReportBesideAnchor(state, importSeconds, anchorSeconds, recordSeconds, cpuSeconds);
}

void CpAndSync(benchmark::State& state, const QString& medium)
{
    const QString pics = CorpusRoot() + "/c/Pics";
    const QStringList files = PicturesOf(medium);
    for (auto _ : state) {
        state.PauseTiming();
        EmptyFolder(pics);
        state.ResumeTiming();
        QProcess::execute("cp", QStringList{"--preserve=timestamps"} + files + QStringList{pics + "/"});
        QProcess::execute("sync", {});
    }
    state.SetBytesProcessed(state.iterations() * BytesOf(medium, {"*.jpg", "*.mpg"}));
}

// "COPY!" with "Clear Disk After Copy?" and Yes to the clear: every copy is
// read back from the disk (its pages dropped from the cache first) before
// the medium is cleared. The medium is made anew before each iteration
// (hard links to the 250 pictures, outside the timing); the iteration ends
// with the clear's last message. Counters: the bytes read from the device
// per run, and the rate of the read-back (device bytes over the run's time).
void BM_Import250BigReadBackClear(benchmark::State& state)
{
    const QString big = BigMedium();
    const QString medium = CorpusRoot() + "/clearable";
    QStringList names = QDir(big).entryList({"*.JPG"}, QDir::Files);
    auto refill = [&] {
        EmptyFolder(medium);
        for (const QString& n : names)
            fs::create_hard_link((big + "/" + n).toStdString(), (medium + "/" + n).toStdString());
    };
    refill();
    World w(medium);
    w.prompter.yesNo = Answer::Yes;
    const QString pics = CorpusRoot() + "/c/Pics";
    EmptyFolder(pics);
    auto* floppy = w.ctx.windows.Load<FormFloppy>();
    floppy->findChild<QCheckBox*>("chkDelafterCopy")->setChecked(true);
    auto* list = floppy->findChild<FileListBox*>("File1");
    auto* copy = floppy->findChild<QPushButton*>("Command2");
    auto* plusMinusAll = floppy->findChild<QPushButton*>("Command4");
    double deviceReads = 0;
    double seconds = 0, anchorSeconds = 0, recordSeconds = 0, cpuSeconds = 0;
    QStringList files;
    for (const QString& n : names)
        files << big + "/" + n;
    for (auto _ : state) {
        state.PauseTiming();
        anchorSeconds += CpSyncSeconds(files, pics);
        EmptyFolder(pics);
        refill();
        list->Refresh();
        if (list->SelectedCount() == 0)
            plusMinusAll->click();
        if (list->SelectedCount() != names.size()) {
            state.SkipWithError("the medium's pictures are not all selected");
            break;
        }
        const double readsBefore = DeviceReadBytes();
        const double cpuBefore = ProcessCpuSeconds();
        QElapsedTimer clock;
        clock.start();
        state.ResumeTiming();
        copy->click();
        while (floppy->IsImportRunning())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        state.PauseTiming();
        seconds += clock.nsecsElapsed() / 1e9;
        cpuSeconds += ProcessCpuSeconds() - cpuBefore;
        deviceReads += DeviceReadBytes() - readsBefore;
        recordSeconds += WaitForRecord(floppy);
        if (QDir(pics).entryList(QDir::Files).size() != names.size() || !QDir(medium).entryList(QDir::Files).isEmpty()) {
            state.SkipWithError("not every picture arrived, or the medium was not cleared");
            break;
        }
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * BytesOf(big, {"*.JPG"}));
    state.counters["device_read_bytes"] = benchmark::Counter(deviceReads, benchmark::Counter::kAvgIterations);
    state.counters["device_read_per_s"] = benchmark::Counter(seconds > 0 ? deviceReads / seconds : 0);
    ReportBesideAnchor(state, seconds, anchorSeconds, recordSeconds, cpuSeconds);
}

// The device's own read rate for the same 250 pictures: each file's pages
// dropped from the cache (outside the timing), then every byte read. The
// read-back above cannot go faster than this.
void BM_DeviceRead250Big(benchmark::State& state)
{
    const QString big = BigMedium();
    const QStringList names = QDir(big).entryList({"*.JPG"}, QDir::Files);
    std::vector<char> buffer(std::size_t{1} << 20);
    double deviceReads = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (const QString& n : names) {
            const int fd = ::open(QFile::encodeName(big + "/" + n).constData(), O_RDONLY | O_CLOEXEC);
            ::fdatasync(fd);
            ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
            ::close(fd);
        }
        const double readsBefore = DeviceReadBytes();
        state.ResumeTiming();
        for (const QString& n : names) {
            const int fd = ::open(QFile::encodeName(big + "/" + n).constData(), O_RDONLY | O_CLOEXEC);
            ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
            while (::read(fd, buffer.data(), buffer.size()) > 0) {
            }
            ::close(fd);
        }
        state.PauseTiming();
        deviceReads += DeviceReadBytes() - readsBefore;
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * BytesOf(big, {"*.JPG"}));
    state.counters["device_read_bytes"] = benchmark::Counter(deviceReads, benchmark::Counter::kAvgIterations);
}

void BM_ImportSampleMedium(benchmark::State& state) { ImportCopy(state, SampleMedium()); }
void BM_CpSyncSampleMedium(benchmark::State& state) { CpAndSync(state, SampleMedium()); }
void BM_Import250Big(benchmark::State& state) { ImportCopy(state, BigMedium()); }
void BM_CpSync250Big(benchmark::State& state) { CpAndSync(state, BigMedium()); }

void PreviewPaging(benchmark::State& state, const QString& medium)
{
    World w(medium);
    auto* floppy = w.ctx.windows.Show<FormFloppy>();
    floppy->findChild<QPushButton*>("Preview")->click();
    auto* preview = w.ctx.windows.Find<From411Preview>();
    // Each page reads the medium beside the window first.
    const auto listed = [preview] {
        while (preview->Listing())
            QApplication::processEvents(QEventLoop::AllEvents, 1);
    };
    QApplication::processEvents();
    listed();
    bool forward = true;
    for (auto _ : state) {
        if (forward)
            preview->Next3_Click();
        else
            preview->Prev3_Click();
        listed();
        preview->repaint();
        forward = !forward;
    }
}

// Six pictures: pages (empty, 1, 2) and (3, 4, 5); each change decodes three.
void BM_PreviewPage12MP(benchmark::State& state)
{
    const QString dir = CorpusRoot() + "/preview12";
    MakeBigJpegs(dir, 5);
    PreviewPaging(state, dir);
}
void BM_PreviewPageMedium(benchmark::State& state) { PreviewPaging(state, SampleMedium()); }

// One twelve-megapixel JPEG decoded at the box's size on this thread: the
// floor that three parallel decodes on two cores are measured against.
void BM_DecodeOne12MPAtBoxSize(benchmark::State& state)
{
    const QString dir = CorpusRoot() + "/preview12";
    MakeBigJpegs(dir, 5);
    const QString path = dir + "/DSC00001.JPG";
    for (auto _ : state)
        benchmark::DoNotOptimize(ImageBox::DecodeToFit(path, QSize(240, 180), true));
}

// One JPEG, then five HEIC names (hard links of one 12-MP HEIC).
QString BigHeicMedium()
{
    const QString jpegs = CorpusRoot() + "/preview12";
    MakeBigJpegs(jpegs, 5);
    const QString dir = CorpusRoot() + "/preview12heic";
    QDir().mkpath(dir);
    const QString first = dir + "/IMG_0001.HEIC";
    if (!QFile::exists(first) &&
        QProcess::execute("heif-enc", {"-q", "50", "-t", "320", "-o", first, jpegs + "/DSC00001.JPG"}) != 0)
        return {};
    for (int i = 2; i <= 5; ++i) {
        const QString name = QString("%1/IMG_%2.HEIC").arg(dir).arg(i, 4, 10, QLatin1Char('0'));
        if (!QFile::exists(name))
            fs::create_hard_link(first.toStdString(), name.toStdString());
    }
    if (!QFile::exists(dir + "/A0001.JPG"))
        QFile::copy(jpegs + "/DSC00001.JPG", dir + "/A0001.JPG");
    return dir;
}

void BM_PreviewPage12MPHeic(benchmark::State& state)
{
    const QString dir = BigHeicMedium();
    if (dir.isEmpty()) {
        state.SkipWithError("heif-enc is missing (tools/install-deps.sh --tests)");
        return;
    }
    PreviewPaging(state, dir);
}

// The anchor: heif-convert (the system's decoder tool) of one to PNG.
void BM_HeifConvertOne12MP(benchmark::State& state)
{
    const QString dir = BigHeicMedium();
    if (dir.isEmpty()) {
        state.SkipWithError("heif-enc is missing (tools/install-deps.sh --tests)");
        return;
    }
    QTemporaryDir out;
    for (auto _ : state) {
        QProcess convert;
        convert.setStandardOutputFile(QProcess::nullDevice());
        convert.start("heif-convert", {dir + "/IMG_0001.HEIC", out.path() + "/one.png"});
        convert.waitForFinished(-1);
    }
}

// 2,000 names in DCIM/100CANON and DCIM/101CANON, all one 12-MP picture.
QString LargeCard()
{
    const QString dir = CorpusRoot() + "/large";
    const QString big = BigMedium() + "/DSC00001.JPG";
    for (const char* sub : {"100CANON", "101CANON"}) {
        const QString folder = dir + "/DCIM/" + sub;
        QDir().mkpath(folder);
        for (int i = 1; i <= 1000; ++i) {
            const QString name = QString("%1/IMG_%2.JPG").arg(folder).arg(i, 4, 10, QLatin1Char('0'));
            if (!QFile::exists(name))
                fs::create_hard_link(big.toStdString(), name.toStdString());
        }
    }
    return dir;
}

// A destination of 2,000 earlier pictures of other sizes, one of them the
// card's picture under another name.
void FillDestination(const QString& pics)
{
    QDir().mkpath(pics);
    if (QDir(pics).entryList(QDir::Files).size() >= 2000)
        return;
    for (int i = 1; i < 2000; ++i) {
        QFile f(QString("%1/Old_%2.JPG").arg(pics).arg(i));
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray(1000 + i, char(i)));
    }
    QFile::copy(BigMedium() + "/DSC00002.JPG", pics + "/Imported.JPG");
}

struct LargeCardWorld {
    LargeCardWorld() : w(LargeCard())
    {
        FillDestination(CorpusRoot() + "/c/Pics");
    }
    World w;
};

void BM_LargeCardListingAnchor(benchmark::State& state)
{
    const QString dcim = LargeCard() + "/DCIM";
    for (auto _ : state) {
        qint64 total = 0;
        for (const char* sub : {"100CANON", "101CANON"})
            for (const QFileInfo& fi : QDir(dcim + "/" + sub).entryInfoList({"*.jpg", "*.mpg"}, QDir::Files, QDir::Name))
                total += fi.size() + fi.lastModified().toSecsSinceEpoch();
        benchmark::DoNotOptimize(total);
    }
}

// The marks arrive from a job: the window is open once they are on the list.
void WaitForMarks(FormFloppy* floppy)
{
    auto* view = floppy->findChild<ImportedMarksView*>();
    while (view && view->LookPending())
        QApplication::processEvents(QEventLoop::AllEvents, 1);
}

void BM_LargeCardOpenWindow(benchmark::State& state)
{
    LargeCardWorld world;
    auto* first = world.w.ctx.windows.Show<FormFloppy>();
    WaitForMarks(first);  // warms the hash cache
    first->close();
    QApplication::processEvents();
    for (auto _ : state) {
        auto* floppy = world.w.ctx.windows.Show<FormFloppy>();
        WaitForMarks(floppy);
        QApplication::processEvents();
        state.PauseTiming();
        if (floppy->File1List()->SelectedCount() != 2000)
            state.SkipWithError("not every picture selected");
        floppy->close();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

void BM_LargeCardSelectAllTwice(benchmark::State& state)
{
    LargeCardWorld world;
    auto* floppy = world.w.ctx.windows.Show<FormFloppy>();
    auto* all = floppy->findChild<QPushButton*>("Command4");
    QApplication::processEvents();
    for (auto _ : state) {
        all->click();
        QApplication::processEvents();
        all->click();
        QApplication::processEvents();
    }
}

void BM_LargeCardOpenPreview(benchmark::State& state)
{
    LargeCardWorld world;
    auto* floppy = world.w.ctx.windows.Show<FormFloppy>();
    auto* preview = floppy->findChild<QPushButton*>("Preview");
    QApplication::processEvents();
    for (auto _ : state) {
        preview->click();
        QApplication::processEvents();
        state.PauseTiming();
        if (auto* p = world.w.ctx.windows.Find<From411Preview>())
            p->close();
        else
            state.SkipWithError("no preview");
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

}  // namespace

BENCHMARK(BM_LargeCardListingAnchor)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_LargeCardOpenWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_LargeCardSelectAllTwice)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_LargeCardOpenPreview)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_ImportSampleMedium)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_CpSyncSampleMedium)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_Import250Big)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_CpSync250Big)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_Import250BigReadBackClear)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_DeviceRead250Big)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_PreviewPage12MP)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_PreviewPageMedium)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_DecodeOne12MPAtBoxSize)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_PreviewPage12MPHeic)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_HeifConvertOne12MP)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

int main(int argc, char** argv)
{
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    {
        // The bridge connects to the accessibility bus once a window exists.
        QWidget probe;
        probe.show();
        QElapsedTimer clock;
        clock.start();
        while (!QAccessible::isActive() && clock.elapsed() < 3000)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    std::fprintf(stderr, "accessibility: %s (platform %s)\n", QAccessible::isActive() ? "active" : "inactive",
                 qPrintable(QGuiApplication::platformName()));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
