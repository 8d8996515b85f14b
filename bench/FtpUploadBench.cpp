// Upload of 40 camera JPEGs and a page to a local pyftpdlib server that
// requires TLS: our FTP client (one connection, TLS required, passive data
// connections, as the upload window drives it) beside the curl command
// (--ssl-reqd) uploading the same files in one invocation over one
// connection. Compare the files_per_second counters. busy:1 runs the same
// with all cores but one kept busy by spinning threads (a machine doing
// other work), where a client that waits on timers instead of sockets
// falls behind.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

#include "support/UploadCorpus.h"
#include "web/FtpClient.h"

using namespace snapwell;

namespace {

constexpr int kPictures = 40;

using Corpus = bench::UploadCorpus;

Corpus& TheCorpus()
{
    static Corpus c;
    static const bool made = (bench::AddCameraPictures(c, kPictures, "\r\n"), true);
    (void)made;
    return c;
}

using bench::TheCa;
test::FtpTestServer& TheServer() { return bench::TlsFtpServer(); }

// Spinning threads on all cores but one while it lives (none for busy:0).
class BusyMachine {
public:
    explicit BusyMachine(bool busy)
    {
        const unsigned cores = std::max(2u, std::thread::hardware_concurrency());
        for (unsigned i = 0; busy && i + 1 < cores; ++i)
            m_threads.emplace_back([this] {
                while (!m_stop.load(std::memory_order_relaxed)) {
                }
            });
    }
    ~BusyMachine()
    {
        m_stop = true;
        for (auto& t : m_threads)
            t.join();
    }

private:
    std::atomic<bool> m_stop{false};
    std::vector<std::thread> m_threads;
};

void Report(benchmark::State& state)
{
    const auto files = static_cast<double>(kPictures + 1);
    state.counters["files_per_second"] = benchmark::Counter(files * state.iterations(), benchmark::Counter::kIsRate);
    state.SetBytesProcessed(TheCorpus().bytes * state.iterations());
}

void BM_SnapwellUpload(benchmark::State& state)
{
    Corpus& corpus = TheCorpus();
    auto& server = TheServer();
    if (!server.Started()) {
        state.SkipWithError("pyftpdlib did not start");
        return;
    }
    auto client = MakeCurlFtpClient();
    FtpOptions options;
    options.security = FtpSecurity::Required;
    BusyMachine machine(state.range(0) != 0);
    for (auto _ : state) {
        auto session = client->OpenSession("SNAPWELL_FTP", std::nullopt, options);
        auto conn = session->Connect(server.Address().toStdString(), test::FtpTestServer::kUser,
                                     test::FtpTestServer::kPassword);
        if (!conn) {
            state.SkipWithError("connect failed");
            return;
        }
        int ok = 0;
        for (const auto& name : corpus.pictures)
            ok += conn->PutFile(corpus.Path(name), name, FtpTransferType::Binary);
        ok += conn->PutFile(corpus.Path(corpus.page), corpus.page, FtpTransferType::Ascii);
        if (ok != kPictures + 1) {
            state.SkipWithError("a file failed");
            return;
        }
    }
    Report(state);
}

void BM_CurlCommandUpload(benchmark::State& state)
{
    Corpus& corpus = TheCorpus();
    auto& server = TheServer();
    if (!server.Started()) {
        state.SkipWithError("pyftpdlib did not start");
        return;
    }
    QString list;
    for (const auto& name : corpus.pictures)
        list += (list.isEmpty() ? "" : ",") + QString::fromStdString(name);
    const QString url = QStringLiteral("ftp://%1/").arg(server.Address());
    const QString user = QStringLiteral("%1:%2").arg(test::FtpTestServer::kUser, test::FtpTestServer::kPassword);
    // The pictures in binary, then the page in ASCII, over the one connection.
    const QString ca = TheCa().CaFile();
    const QStringList args = {"-s", "-S", "--ssl-reqd", "--cacert", ca, "-u", user, "-T", "{" + list + "}", url,
                              "--next", "-s", "-S", "--ssl-reqd", "--cacert", ca, "-u", user, "-B", "-T",
                              QString::fromStdString(corpus.page), url};
    BusyMachine machine(state.range(0) != 0);
    for (auto _ : state) {
        QProcess curl;
        curl.setWorkingDirectory(corpus.dir.path());
        curl.start(QStringLiteral("curl"), args);
        if (!curl.waitForFinished(120000) || curl.exitCode() != 0) {
            state.SkipWithError(("curl failed: " + curl.readAllStandardError().toStdString()).c_str());
            return;
        }
    }
    Report(state);
}

BENCHMARK(BM_SnapwellUpload)->ArgName("busy")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()
    ->MinTime(3.0);
BENCHMARK(BM_CurlCommandUpload)->ArgName("busy")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()
    ->MinTime(3.0);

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
