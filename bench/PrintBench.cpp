// An index job of 250 twelve-megapixel JPEG pictures printed to a PDF file
// (and of the same pictures as phones' HEICs with their thumbnails),
// beside a loop that only decodes the same files once each, on one core, at
// the size they print (probe, fit, decode at 300 dpi of the thumbnail box),
// and the same job sent to the default printer: a PDF queue of a private
// CUPS server (tools/cups-pdf-queue.sh; needs root, skipped with the
// reason otherwise). All in the same run over the same files; wall time and
// the peak resident memory seen while each runs. Through CUPS the job's time
// is until the program has handed the document over (what the user waits
// for); queue_s adds the time until the queue's PDF has arrived.
//
// SNAPWELL_BENCH_PICTURES=/folder keeps the generated pictures there between
// runs (made when missing); otherwise a temporary folder is used.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QBrush>
#include <QBuffer>
#include <QTemporaryDir>

#include "CupsPdfServer.h"
#include "platform/Printer.h"
#include "print/IndexLayout.h"
#include "print/PrintJobs.h"
#include "print/PrintPictures.h"

using namespace snapwell;

namespace {

constexpr int kPictures = 250;
constexpr int kWidth = 4000;
constexpr int kHeight = 3000;
constexpr int kVariants = 4;
constexpr int kTwipsPerPixel = 15;

// A picture with the look of a photograph to the encoder: soft shapes,
// gradients and fine sensor-like noise.
QImage MakePhoto(unsigned seed)
{
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> coord(0, kWidth), colour(0, 255), radius(200, 1500);
    {
        QPainter p(&image);
        QLinearGradient sky(0, 0, 0, kHeight);
        sky.setColorAt(0, QColor(colour(rng), colour(rng), 255));
        sky.setColorAt(1, QColor(40, colour(rng), 40));
        p.fillRect(image.rect(), sky);
        p.setRenderHint(QPainter::Antialiasing);
        for (int i = 0; i < 60; ++i) {
            const QPointF c(coord(rng), coord(rng) * kHeight / kWidth);
            QRadialGradient g(c, radius(rng));
            g.setColorAt(0, QColor(colour(rng), colour(rng), colour(rng), 220));
            g.setColorAt(1, QColor(colour(rng), colour(rng), colour(rng), 0));
            p.setBrush(g);
            p.setPen(Qt::NoPen);
            p.drawEllipse(c, g.radius(), g.radius() * 0.7);
        }
    }
    std::uniform_int_distribution<int> noise(-6, 6);
    for (int y = 0; y < kHeight; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < kWidth; ++x) {
            const int n = noise(rng);
            const QRgb v = line[x];
            line[x] = qRgb(std::clamp(qRed(v) + n, 0, 255), std::clamp(qGreen(v) + n, 0, 255),
                           std::clamp(qBlue(v) + n, 0, 255));
        }
    }
    return image;
}

// A phone's HEIC of the picture, with the 320-pixel thumbnail phones store,
// made by the system's encoder (heif-enc, package libheif-examples).
QByteArray EncodeHeic(const QImage& picture)
{
    QTemporaryDir work;
    const QString png = work.filePath(QStringLiteral("photo.png"));
    const QString heic = work.filePath(QStringLiteral("photo.heic"));
    picture.save(png, "PNG");
    const QString command = QStringLiteral("heif-enc -q 50 -t 320 -o '%1' '%2' >/dev/null 2>&1").arg(heic, png);
    if (std::system(command.toLocal8Bit().constData()) != 0)
        return {};
    QFile f(heic);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// kind 0: JPEG pictures (DSC00000.JPG ...); kind 1: HEIC (IMG00000.HEIC ...).
class Pictures {
public:
    explicit Pictures(int kind)
    {
        const QString keep = qEnvironmentVariable("SNAPWELL_BENCH_PICTURES");
        if (keep.isEmpty()) {
            m_temp = std::make_unique<QTemporaryDir>();
            m_dir = m_temp->path();
        } else {
            m_dir = keep;
            QDir().mkpath(m_dir);
        }
        std::vector<QByteArray> variants;
        for (int i = 0; i < kPictures; ++i) {
            const QString name = kind == 0 ? QStringLiteral("DSC%1.JPG").arg(i, 5, 10, QLatin1Char('0'))
                                           : QStringLiteral("IMG%1.HEIC").arg(i, 5, 10, QLatin1Char('0'));
            const QString path = m_dir + QLatin1Char('/') + name;
            if (!QFileInfo::exists(path)) {
                if (variants.empty())
                    for (int v = 0; v < kVariants; ++v) {
                        QByteArray bytes;
                        if (kind == 0) {
                            QBuffer buffer(&bytes);
                            buffer.open(QIODevice::WriteOnly);
                            MakePhoto(1000 + v).save(&buffer, "JPEG", 92);
                        } else {
                            bytes = EncodeHeic(MakePhoto(1000 + v));
                        }
                        variants.push_back(bytes);
                    }
                QFile f(path);
                f.open(QIODevice::WriteOnly);
                f.write(variants[i % kVariants]);
            }
            m_names.push_back(name.toStdString());
            m_paths.push_back(path);
            m_bytes += QFileInfo(path).size();
        }
    }
    const std::vector<std::string>& names() const { return m_names; }
    const std::vector<QString>& paths() const { return m_paths; }
    const QString& dir() const { return m_dir; }
    qint64 bytes() const { return m_bytes; }

private:
    std::unique_ptr<QTemporaryDir> m_temp;
    QString m_dir;
    std::vector<std::string> m_names;
    std::vector<QString> m_paths;
    qint64 m_bytes = 0;
};

Pictures& Corpus(int kind = 0)
{
    static Pictures jpeg(0);
    if (kind == 0)
        return jpeg;
    static Pictures heic(1);
    return heic;
}

double ProcessCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

long ResidentKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return 0;
}

// Samples the resident memory while it lives; Peak() in MiB.
class PeakMemory {
public:
    PeakMemory() : m_peak(ResidentKiB())
    {
        m_thread = std::thread([this] {
            while (!m_stop) {
                m_peak = std::max(m_peak.load(), ResidentKiB());
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
    }
    ~PeakMemory() { Stop(); }
    double Stop()
    {
        if (m_thread.joinable()) {
            m_stop = true;
            m_thread.join();
        }
        return m_peak / 1024.0;
    }

private:
    std::atomic<bool> m_stop{false};
    std::atomic<long> m_peak;
    std::thread m_thread;
};

void BM_DecodeOnlyOneCore(benchmark::State& state)
{
    Pictures& pictures = Corpus();
    double peak = 0, wall = 0, cpu = 0;
    for (auto _ : state) {
        PeakMemory memory;
        const double cpu0 = ProcessCpuSeconds();
        const auto t0 = std::chrono::steady_clock::now();
        for (const QString& path : pictures.paths()) {
            PrintPicture p = LoadPrintPicture({path, kIndexBoxWidth, kIndexBoxHeight}, kTwipsPerPixel,
                                              PrintJob::kMaxPictureDpi);
            if (p.error || p.image.isNull())
                state.SkipWithError("a picture did not decode");
            benchmark::DoNotOptimize(p.image.constBits());
        }
        wall = Seconds(t0);
        cpu = ProcessCpuSeconds() - cpu0;
        peak = memory.Stop();
    }
    state.counters["peak_rss_MiB"] = peak;
    state.counters["ms_per_picture"] = wall * 1000.0 / kPictures;
    state.counters["process_cpu_s"] = cpu;  // all threads
}

std::unique_ptr<test::CupsPdfServer> g_cups;
QString g_cupsWhy;

// The index job on a begun print job: the program's side of it.
void RunIndexJob(benchmark::State& state, double& wall, double& cpu, double& peak, int kind = 0)
{
    Pictures& pictures = Corpus(kind);
    if (pictures.bytes() == 0) {
        state.SkipWithError("the pictures could not be made (heif-enc missing?)");
        return;
    }
    IndexRequest request;
    request.folder = "C:\\Bench\\";
    request.names = pictures.names();
    request.hostPaths = pictures.paths();
    request.twipsPerPixel = kTwipsPerPixel;
    PeakMemory memory;
    const double cpu0 = ProcessCpuSeconds();
    const auto t0 = std::chrono::steady_clock::now();
    auto job = PrintJob::Begin(PageOrientation::Portrait, QStringLiteral("bench"));
    if (!job) {
        state.SkipWithError("no print job");
        return;
    }
    job.value()->Print(QString());
    std::size_t failedAt = 0;
    if (PrintIndexSheets(*job.value(), request, {}, failedAt) || job.value()->End())
        state.SkipWithError("the job failed");
    job.value().reset();
    wall = Seconds(t0);
    cpu = ProcessCpuSeconds() - cpu0;
    peak = memory.Stop();
}

void BM_IndexJobToPdf(benchmark::State& state)
{
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("index.pdf"));
    qputenv("SNAPWELL_PRINTER", ("pdf:" + pdf).toUtf8());
    double peak = 0, wall = 0, cpu = 0;
    for (auto _ : state)
        RunIndexJob(state, wall, cpu, peak, static_cast<int>(state.range(0)));
    qunsetenv("SNAPWELL_PRINTER");
    state.SetLabel(state.range(0) == 0 ? "JPEG" : "HEIC with thumbnail");
    state.counters["peak_rss_MiB"] = peak;
    state.counters["pdf_MiB"] = QFileInfo(pdf).size() / 1048576.0;
    state.counters["ms_per_picture"] = wall * 1000.0 / kPictures;
    state.counters["process_cpu_s"] = cpu;  // all threads
}

void BM_IndexJobThroughCups(benchmark::State& state)
{
    if (!g_cupsWhy.isEmpty()) {
        state.SkipWithError(("no CUPS PDF queue: " + g_cupsWhy).toStdString().c_str());
        return;
    }
    qunsetenv("SNAPWELL_PRINTER");
    double peak = 0, wall = 0, cpu = 0, queue = 0, pdfBytes = 0;
    for (auto _ : state) {
        RunIndexJob(state, wall, cpu, peak);
        const auto t0 = std::chrono::steady_clock::now();
        const QString pdf = g_cups->WaitForPdf(600000);
        queue = Seconds(t0);
        if (pdf.isEmpty())
            state.SkipWithError("no PDF came out of the queue");
        pdfBytes = QFileInfo(pdf).size();
        QFile::remove(pdf);
    }
    state.counters["peak_rss_MiB"] = peak;
    state.counters["pdf_MiB"] = pdfBytes / 1048576.0;
    state.counters["ms_per_picture"] = wall * 1000.0 / kPictures;
    state.counters["process_cpu_s"] = cpu;  // all threads
    state.counters["queue_s"] = queue;      // after the hand-over, until the PDF arrived
}

BENCHMARK(BM_DecodeOnlyOneCore)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);
// Arg 0: the JPEG pictures (the anchor); 1: the same pictures as phones' HEICs.
BENCHMARK(BM_IndexJobToPdf)->Arg(0)->Arg(1)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_IndexJobThroughCups)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Before the print system is first used: it reads CUPS_SERVER once.
    g_cups = std::make_unique<test::CupsPdfServer>();
    g_cupsWhy = g_cups->Unavailable();
    if (g_cupsWhy.isEmpty())
        g_cupsWhy = g_cups->AddPdfQueue(QStringLiteral("SnapwellBench"));
    Corpus();  // generated before anything is timed
    benchmark::AddCustomContext("pictures", std::to_string(kPictures) + " JPEG " + std::to_string(kWidth) + "x" +
                                                std::to_string(kHeight) + ", " +
                                                std::to_string(Corpus().bytes() / 1048576) + " MiB");
    benchmark::AddCustomContext("threads", std::to_string(std::thread::hardware_concurrency()));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_cups.reset();  // stops our cupsd
    return 0;
}
