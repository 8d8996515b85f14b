// Pictures made ready for the web from 12-MP camera JPEGs (4000 x 3000,
// quality 92, EXIF with GPS):
//  - BM_WebCopy: web-sized copies (2048 on the long side, quality 85) made
//    on one thread; copies_per_cpu_second (CPU of the whole process, Qt's
//    helper threads included) is the figure per core, copies_per_second the
//    wall-clock one on a machine that may be busy with other work.
//  - BM_Decode: the decoder's read at the 2048 bound beside the full size,
//    which shows the JPEG decoded at a reduced DCT scale.
//  - BM_Publish: the upload job (TLS required, pyftpdlib on 127.0.0.1) of 40
//    pictures and their page with web copies (web:1) or the originals
//    without their location (web:0); bytes_sent is what reached the server.
//  - BM_CurlOriginals: the anchor, `curl --ssl-reqd -T` of the originals and
//    the page to the same server (TLS 1.2 as our client: with 1.3 Debian 12's
//    curl can leave files cut short and still succeed); every picture is
//    checked whole on the server, or the run is an error.
// Run with --benchmark_repetitions=3 (set below) for medians of three.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <random>
#include <string>
#include <vector>

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include "platform/PictureDecoder.h"
#include "support/UploadCorpus.h"
#include "web/ExifFixture.h"
#include "web/FtpClient.h"
#include "web/FtpJobs.h"
#include "web/FtpTestServer.h"
#include "web/GalleryPage.h"
#include "web/UploadPicture.h"

using namespace snapwell;

namespace {

constexpr int kPictures = 40;

// A photo-like picture: smooth light, shapes with edges, and sensor noise.
QImage Photo(int seed)
{
    QImage img(4000, 3000, QImage::Format_RGB32);
    std::mt19937 gen(static_cast<unsigned>(seed));
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const int n = static_cast<int>(gen() % 9) - 4;
            line[x] = qRgb(std::clamp(60 + x / 25 + n, 0, 255), std::clamp(90 + y / 20 + n, 0, 255),
                           std::clamp(140 + (x + y + seed * 97) % 100 + n, 0, 255));
        }
    }
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 40; ++i) {
        p.setBrush(QColor::fromHsv(static_cast<int>(gen() % 360), 120 + static_cast<int>(gen() % 100),
                                   80 + static_cast<int>(gen() % 150)));
        p.setPen(QPen(Qt::black, 3));
        p.drawEllipse(QPoint(static_cast<int>(gen() % 4000), static_cast<int>(gen() % 3000)),
                      50 + static_cast<int>(gen() % 400), 50 + static_cast<int>(gen() % 300));
    }
    return img;
}

// Camera JPEGs with EXIF (GPS included) and their page; the page is not
// counted in `bytes`, the pictures as they are.
struct Corpus : bench::UploadCorpus {
    Corpus()
    {
        test::ExifOptions exif;
        const std::string app1 = test::ExifSegment(exif);
        for (int i = 0; i < kPictures; ++i) {
            QByteArray jpeg;
            QBuffer buffer(&jpeg);
            buffer.open(QIODevice::WriteOnly);
            Photo(i).save(&buffer, "JPG", 92);
            const std::string name = "IMG_" + std::to_string(1000 + i) + ".JPG";
            Write(name, QByteArray::fromStdString(test::AfterSoi(jpeg.toStdString(), app1)));
            pictures.push_back(name);
        }
        GalleryRequest request;
        request.PictureNames = pictures;
        request.PageName = "trip";
        request.PageTitle = "Trip";
        page = "trip.htm";
        Write(page, QByteArray::fromStdString(GalleryPageText(request, PageContext{})), false);
    }
};

Corpus& TheCorpus()
{
    static Corpus c;
    return c;
}

test::FtpTestServer& TheServer() { return bench::TlsFtpServer(); }

// CPU seconds of the whole process: Qt scales and converts large pictures
// on helper threads, which the benchmark's own CPU time leaves out.
double ProcessCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

void BM_WebCopy(benchmark::State& state)
{
    Corpus& corpus = TheCorpus();
    std::size_t i = 0;
    qint64 out = 0;
    const double cpuStart = ProcessCpuSeconds();
    for (auto _ : state) {
        const PreparedPicture p = PreparePictureForUpload(corpus.Path(corpus.pictures[i++ % corpus.pictures.size()]),
                                                          UploadPictureOptions{true, true, false});
        if (!p.resized) {
            state.SkipWithError("no web copy made");
            return;
        }
        out += p.bytes;
    }
    state.counters["copies_per_second"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                             benchmark::Counter::kIsRate);
    // Per core: copies for each second of CPU the process spent on them.
    state.counters["copies_per_cpu_second"] =
        static_cast<double>(state.iterations()) / (ProcessCpuSeconds() - cpuStart);
    state.counters["copy_kB"] = static_cast<double>(out) / static_cast<double>(state.iterations()) / 1000.0;
    state.counters["original_kB"] = static_cast<double>(corpus.bytes) / kPictures / 1000.0;
}

void BM_Decode(benchmark::State& state)
{
    Corpus& corpus = TheCorpus();
    const bool bounded = state.range(0) != 0;
    std::size_t i = 0;
    const double cpuStart = ProcessCpuSeconds();
    for (auto _ : state) {
        PictureDecoder decoder(QString::fromStdString(corpus.Path(corpus.pictures[i++ % corpus.pictures.size()])));
        const QImage image = decoder.Read(bounded ? QSize(2048, 1536) : QSize());
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["decodes_per_second"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                              benchmark::Counter::kIsRate);
    state.counters["decodes_per_cpu_second"] =
        static_cast<double>(state.iterations()) / (ProcessCpuSeconds() - cpuStart);
}

qint64 ServerBytes()
{
    qint64 sum = 0;
    for (const QFileInfo& f : QDir(TheServer().Home()).entryInfoList(QDir::Files))
        if (f.suffix() == QLatin1String("JPG"))
            sum += f.size();
    return sum;
}

void ClearServer()
{
    for (const QString& name : QDir(TheServer().Home()).entryList(QDir::Files))
        QFile::remove(TheServer().Home() + "/" + name);
}

void BM_Publish(benchmark::State& state)
{
    Corpus& corpus = TheCorpus();
    auto& server = TheServer();
    if (!server.Started()) {
        state.SkipWithError("pyftpdlib did not start");
        return;
    }
    auto client = MakeCurlFtpClient();
    FtpSession session;
    session.Server = server.Address().toStdString();
    session.UserName = test::FtpTestServer::kUser;
    session.Password = test::FtpTestServer::kPassword;
    session.Options.security = FtpSecurity::Required;
    std::vector<FtpUploadItem> items;
    for (const auto& name : corpus.pictures)
        items.push_back({corpus.Path(name), name, FtpTransferType::Binary, false, true, false});
    items.push_back({corpus.Path(corpus.page), corpus.page, FtpTransferType::Ascii, false, false, true});
    qint64 sent = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ClearServer();
        state.ResumeTiming();
        FtpUploadJob job(*client, session, items);
        job.SetPublishing({true, state.range(0) != 0, '.'});
        bool done = false;
        QObject::connect(&job, &FtpUploadJob::Finished, [&done](const FtpUploadResult& r) {
            done = r.end == FtpJobEnd::Done;
        });
        job.Run();
        if (!done) {
            state.SkipWithError("the upload failed");
            return;
        }
        sent = ServerBytes();
    }
    state.counters["bytes_sent_MB"] = static_cast<double>(sent) / 1e6;
    state.counters["originals_MB"] = static_cast<double>(corpus.bytes) / 1e6;
}

void BM_CurlOriginals(benchmark::State& state)
{
    Corpus& corpus = TheCorpus();
    auto& server = TheServer();
    if (!server.Started()) {
        state.SkipWithError("pyftpdlib did not start");
        return;
    }
    const QString url = QStringLiteral("ftp://%1/").arg(server.Address());
    const QString user = QStringLiteral("%1:%2").arg(test::FtpTestServer::kUser, test::FtpTestServer::kPassword);
    const QString ca = bench::TheCa().CaFile();
    const QStringList args = bench::CurlFtpsUpload(url, user, ca, corpus.pictures) + QStringList{"--next"} +
                             bench::CurlFtpsUpload(url, user, ca, {corpus.page}, true);
    qint64 originals = 0;
    for (const auto& name : corpus.pictures)
        originals += QFileInfo(QString::fromStdString(corpus.Path(name))).size();
    qint64 sent = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ClearServer();
        state.ResumeTiming();
        const std::string curlSaid = bench::RunCurl(corpus.dir.path(), args);
        const bool done = curlSaid.empty();
        state.PauseTiming();
        sent = ServerBytes();
        int whole = 0;
        for (const auto& name : corpus.pictures) {
            QFile local(QString::fromStdString(corpus.Path(name)));
            QFile remote(TheServer().Home() + "/" + QString::fromStdString(name));
            if (local.open(QIODevice::ReadOnly) && remote.open(QIODevice::ReadOnly) && local.readAll() == remote.readAll())
                ++whole;
        }
        state.ResumeTiming();
        if (!done || whole != static_cast<int>(corpus.pictures.size()) || sent != originals) {
            state.SkipWithError(("curl failed or cut pictures short: " + std::to_string(whole) + " of " +
                                 std::to_string(corpus.pictures.size()) + " whole; " +
                                 curlSaid)
                                    .c_str());
            return;
        }
    }
    state.counters["bytes_sent_MB"] = static_cast<double>(sent) / 1e6;
    state.counters["originals_MB"] = static_cast<double>(originals) / 1e6;
}

BENCHMARK(BM_WebCopy)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0)->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_Decode)->ArgName("bounded")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()
    ->MinTime(2.0)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_Publish)->ArgName("web")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()
    ->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_CurlOriginals)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    TheCorpus();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
