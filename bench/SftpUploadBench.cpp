// Upload of 40 camera JPEGs and a page to a private OpenSSH sshd over SFTP:
// our client (one connection, every file under a temporary name renamed
// into place, as the upload window drives it) beside the curl command
// uploading the same files to the same folder in one invocation over one
// connection. Both log in with the same key from a private ssh-agent.
// Three runs each; compare the medians of files_per_second.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include "support/UploadCorpus.h"
#include "web/SftpClient.h"
#include "web/SshdServer.h"

using namespace snapwell;

namespace {

// Pictures per run; the page makes it kPictures + 1 files, the count that Report and the success
// check both use.
constexpr int kPictures = 40;

using Corpus = bench::UploadCorpus;

// The comma expression runs AddCameraPictures exactly once, on the first call, because a
// function-local static is initialized only once; later calls return the same corpus untouched.
Corpus& TheCorpus()
{
    static Corpus c;
    static const bool made = (bench::AddCameraPictures(c, kPictures, "\n"), true);
    (void)made;
    return c;
}

// The sshd starts on first use, and SSH_AUTH_SOCK is then pointed at its agent once, so our client
// and the curl child process, which inherits the environment, log in with the same key.
test::SshdServer& TheServer()
{
    static test::SshdServer s;
    static bool agent = [] { return ::setenv("SSH_AUTH_SOCK", s.AgentSocket().toLocal8Bit().constData(), 1) == 0; }();
    (void)agent;
    return s;
}

// files_per_second is a rate over the measured wall time: with 41 files and one iteration taking 2
// s, it reads 20.5.
void Report(benchmark::State& state)
{
    const auto files = static_cast<double>(kPictures + 1);
    state.counters["files_per_second"] = benchmark::Counter(files * state.iterations(), benchmark::Counter::kIsRate);
    state.SetBytesProcessed(TheCorpus().bytes * state.iterations());
}

// Only files are removed, hidden ones included, so each iteration uploads into a folder without
// earlier uploads; subfolders stay.
void ClearSite()
{
    QDir site(TheServer().Site());
    for (const QString& f : site.entryList(QDir::Files | QDir::Hidden))
        site.remove(f);
}

void BM_SnapwellSftpUpload(benchmark::State& state)
{
    Corpus& corpus = TheCorpus();
    auto& server = TheServer();
    if (!server.Started()) {
        state.SkipWithError(("sshd did not start: " + server.Error().toStdString()).c_str());
        return;
    }
    // The temporary folder lives until the function returns, so the known_hosts file holding the
    // server's line outlives every iteration.
    QTemporaryDir hosts;
    QFile known(hosts.filePath("known_hosts"));
    known.open(QIODevice::WriteOnly);
    known.write((server.KnownHostsLine() + "\n").toUtf8());
    known.close();
    auto client = MakeCurlSftpClient({known.fileName().toStdString(), hosts.filePath("own").toStdString()});
    for (auto _ : state) {
        // Emptying the site is left out of the timing.
        state.PauseTiming();
        ClearSite();
        state.ResumeTiming();
        // The session and the connection are made inside the timed loop, so connection setup is
        // measured as it is in the single curl invocation.
        auto session = client->OpenSession("SNAPWELL_FTP", std::nullopt, {});
        auto conn = session->Connect(server.Address().toStdString(), server.User().toStdString(), {});
        if (!conn) {
            state.SkipWithError(("connect failed: " + session->LastFailure()).c_str());
            return;
        }
        // Each successful PutFile adds one; a single failure ends the whole benchmark with an
        // error.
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

void BM_CurlCommandSftpUpload(benchmark::State& state)
{
    Corpus& corpus = TheCorpus();
    auto& server = TheServer();
    if (!server.Started()) {
        state.SkipWithError(("sshd did not start: " + server.Error().toStdString()).c_str());
        return;
    }
    // The names are joined with commas inside braces, so one -T uploads every file; -u gives the
    // user with an empty password, leaving the key to the agent.
    QString list;
    for (const auto& name : corpus.pictures)
        list += QString::fromStdString(name) + ",";
    list += QString::fromStdString(corpus.page);
    // The key's hash as curl takes it: the fingerprint without "SHA256:".
    const QString hostKey = server.Fingerprint().mid(7);
    const QStringList args = {"-s", "-S", "--hostpubsha256", hostKey, "-u", server.User() + ":", "-T",
                              "{" + list + "}", server.Address() + "/~/"};
    for (auto _ : state) {
        state.PauseTiming();
        ClearSite();
        state.ResumeTiming();
        // curl runs in the corpus folder so the bare names resolve; a timeout after 120 s or a
        // nonzero exit code ends the run.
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

// Each repetition is one full upload; three repetitions give the medians to compare.
BENCHMARK(BM_SnapwellSftpUpload)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);
BENCHMARK(BM_CurlCommandSftpUpload)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Writing the corpus here, before any benchmark runs, keeps picture generation out of every
    // measurement.
    TheCorpus();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
