// Upload of 40 camera JPEGs and a page to a local pyftpdlib server that
// requires TLS: our FTP client (one connection, TLS required, passive data
// connections, as the upload window drives it) beside the curl command
// (--ssl-reqd) uploading the same files in one invocation over one
// connection. Compare the files_per_second counters. busy:1 runs the same
// with all cores but one kept busy by spinning threads (a machine doing
// other work), where a client that waits on timers instead of sockets
// falls behind.
//
// The same 40 pictures to Debian's vsftpd with its stock TLS settings (TLS
// forced for login and data, session reuse required, passive ports): our
// client beside `curl --ssl-reqd -T`, each run checked afterwards for every
// byte on the server. curl is held to TLS 1.2 as our client is: with TLS 1.3
// it closes each data connection with the server's session tickets unread,
// the close becomes a reset and the server keeps part of the file (vsftpd
// says 426 or refuses the next data connection with 522; pyftpdlib keeps the
// cut file and says 226, so curl reports success).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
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
#include <QTemporaryDir>

#include "support/UploadCorpus.h"
#include "web/FtpClient.h"
#include "web/VsftpdServer.h"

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

// 40 files of what a 12-MP camera JPEG weighs (1.20 to 1.34 MB, 50.7 MB in
// all): random bytes, since a binary upload never looks inside.
struct CameraSizedCorpus {
    QTemporaryDir dir;
    std::vector<std::string> pictures;
    qint64 bytes = 0;

    CameraSizedCorpus()
    {
        std::mt19937_64 gen(12);
        for (int i = 0; i < kPictures; ++i) {
            const std::string name = "DSC_" + std::to_string(1000 + i) + ".JPG";
            std::string data(static_cast<std::size_t>(1200000 + i * 3500), '\0');
            for (std::size_t k = 0; k + 8 <= data.size(); k += 8) {
                const std::uint64_t v = gen();
                std::memcpy(&data[k], &v, 8);
            }
            QFile f(dir.filePath(QString::fromStdString(name)));
            f.open(QIODevice::WriteOnly);
            f.write(data.data(), static_cast<qint64>(data.size()));
            bytes += static_cast<qint64>(data.size());
            pictures.push_back(name);
        }
    }
    std::string Path(const std::string& name) const { return dir.filePath(QString::fromStdString(name)).toStdString(); }
};

CameraSizedCorpus& TheCameraCorpus()
{
    static CameraSizedCorpus c;
    return c;
}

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

// The files of `names` in `local` that did not arrive whole in `home`;
// empties it for the next run.
int MissingOnServer(const QString& home, const QString& local, const std::vector<std::string>& names)
{
    int missing = 0;
    for (const auto& name : names) {
        const QString n = QString::fromStdString(name);
        if (QFileInfo(home + "/" + n).size() != QFileInfo(local + "/" + n).size())
            ++missing;
    }
    QDir dir(home);
    for (const QString& n : dir.entryList(QDir::Files | QDir::Hidden))
        dir.remove(n);
    return missing;
}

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
        conn.reset();
        state.PauseTiming();
        const int missing = MissingOnServer(server.Home(), corpus.dir.path(), corpus.pictures);
        state.ResumeTiming();
        if (ok != kPictures + 1 || missing != 0) {
            state.SkipWithError("a file failed or arrived cut short");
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
    const QString url = QStringLiteral("ftp://%1/").arg(server.Address());
    const QString user = QStringLiteral("%1:%2").arg(test::FtpTestServer::kUser, test::FtpTestServer::kPassword);
    // The pictures in binary, then the page in ASCII, over the one connection.
    const QStringList args = bench::CurlFtpsUpload(url, user, TheCa().CaFile(), corpus.pictures) + QStringList{"--next"} +
                             bench::CurlFtpsUpload(url, user, TheCa().CaFile(), {corpus.page}, true);
    BusyMachine machine(state.range(0) != 0);
    for (auto _ : state) {
        const std::string curlSaid = bench::RunCurl(corpus.dir.path(), args);
        const bool done = curlSaid.empty();
        state.PauseTiming();
        const int missing = MissingOnServer(server.Home(), corpus.dir.path(), corpus.pictures);
        state.ResumeTiming();
        if (!done || missing != 0) {
            state.SkipWithError(("curl failed or cut pictures short (" + std::to_string(missing) +
                                 " not whole): " + curlSaid)
                                    .c_str());
            return;
        }
    }
    Report(state);
}

// Its own self-signed RSA certificate, the kind Debian's stock configuration names.
test::VsftpdServer& TheVsftpd()
{
    static test::VsftpdServer s;
    static test::TrustCa trust(s.CertFile());
    return s;
}

void ReportPictures(benchmark::State& state)
{
    const qint64 bytes = TheCameraCorpus().bytes;
    state.counters["files_per_second"] =
        benchmark::Counter(static_cast<double>(kPictures) * state.iterations(), benchmark::Counter::kIsRate);
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
    state.SetBytesProcessed(bytes * state.iterations());
}

void BM_SnapwellUploadVsftpd(benchmark::State& state)
{
    const CameraSizedCorpus& corpus = TheCameraCorpus();
    auto& server = TheVsftpd();
    if (!server.Started()) {
        state.SkipWithError(("vsftpd: " + server.Error()).toStdString().c_str());
        return;
    }
    auto client = MakeCurlFtpClient();
    FtpOptions options;
    options.security = FtpSecurity::Required;
    for (auto _ : state) {
        auto session = client->OpenSession("SNAPWELL_FTP", std::nullopt, options);
        auto conn = session->Connect(server.Address().toStdString(), server.User().toStdString(),
                                     test::VsftpdServer::kPassword);
        if (!conn) {
            state.SkipWithError(("connect failed: " + session->LastFailure()).c_str());
            return;
        }
        int ok = 0;
        for (const auto& name : corpus.pictures)
            ok += conn->PutFile(corpus.Path(name), name, FtpTransferType::Binary);
        conn.reset();  // QUIT, as the upload window ends
        state.PauseTiming();
        const int missing = MissingOnServer(server.Home(), corpus.dir.path(), corpus.pictures);
        state.ResumeTiming();
        if (ok != kPictures || missing != 0) {
            state.SkipWithError(("pictures failed or cut short: " + std::to_string(kPictures - ok) + " failed, " +
                                 std::to_string(missing) + " not whole on the server")
                                    .c_str());
            return;
        }
    }
    ReportPictures(state);
}

void BM_CurlCommandUploadVsftpd(benchmark::State& state)
{
    const CameraSizedCorpus& corpus = TheCameraCorpus();
    auto& server = TheVsftpd();
    if (!server.Started()) {
        state.SkipWithError(("vsftpd: " + server.Error()).toStdString().c_str());
        return;
    }
    const QStringList args = bench::CurlFtpsUpload(QStringLiteral("ftp://%1/").arg(server.Address()),
                                                   server.User() + ":" + test::VsftpdServer::kPassword,
                                                   server.CertFile(), corpus.pictures);
    for (auto _ : state) {
        const std::string curlSaid = bench::RunCurl(corpus.dir.path(), args);
        const bool done = curlSaid.empty();
        state.PauseTiming();
        const int missing = MissingOnServer(server.Home(), corpus.dir.path(), corpus.pictures);
        state.ResumeTiming();
        if (!done || missing != 0) {
            state.SkipWithError(("curl failed or cut pictures short (" + std::to_string(missing) +
                                 " not whole): " + curlSaid)
                                    .c_str());
            return;
        }
    }
    ReportPictures(state);
}

BENCHMARK(BM_SnapwellUploadVsftpd)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_CurlCommandUploadVsftpd)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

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
