/*
 * Tests the SFTP address and known_hosts rules, then the file-transfer client against a local
 * OpenSSH sshd, then the upload and maintenance windows over SFTP. SftpSite bundles a server, a
 * private pair of known_hosts files (ssh's user file and the program's own), and the server's
 * agent socket placed in SSH_AUTH_SOCK for the site's lifetime. Its Connect builds a fresh client
 * from those files and hands the session back through an out-parameter, so a test can ask about
 * host keys and failures even when no connection came. SftpWorld points a TestWorld's settings and
 * client at the same site, so the windows meet the same checks. Prompter answers must be queued
 * before the window acts.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <string>
#include <vector>

#include <sys/stat.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include "app/AppContext.h"
#include "support/FileBytes.h"
#include "support/TestDoubles.h"
#include "support/WidgetFind.h"
#include "web/FormFTP.h"
#include "web/FormFTPMaintenance.h"
#include "web/HostKey.h"
#include "web/SftpClient.h"
#include "web/SshdServer.h"

using namespace snapwell;
using namespace snapwell::test;

namespace {

// Creates the parent folders first, so a path under a folder that does not exist yet still works.
// On an open failure, ASSERT_TRUE returns only from this helper, and the calling test carries on.
void WriteAll(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Includes hidden files so a dotfile such as .profile is counted, and sorts by name so results
// compare as fixed lists. Only files are listed, never "." or "..".
QStringList SiteFiles(const SshdServer& server)
{
    return QDir(server.Site()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// The agent of the server (its key is the user's) for this process's logins, or none.
struct AgentInEnvironment {
    // Keeps the previous value before changing it. An empty socket unsets the variable, so no
    // agent key is on offer; the password test relies on this.
    explicit AgentInEnvironment(const QString& socket)
    {
        if (const char* old = std::getenv("SSH_AUTH_SOCK"))
            m_old = old;
        if (socket.isEmpty())
            ::unsetenv("SSH_AUTH_SOCK");
        else
            ::setenv("SSH_AUTH_SOCK", socket.toLocal8Bit().constData(), 1);
    }
    // Puts the environment back as it was: std::optional tells "was unset" apart from "was set to
    // an empty string".
    ~AgentInEnvironment()
    {
        if (m_old)
            ::setenv("SSH_AUTH_SOCK", m_old->c_str(), 1);
        else
            ::unsetenv("SSH_AUTH_SOCK");
    }
    std::optional<std::string> m_old;
};

// A server, the two known_hosts files in a private folder, and the agent.
struct SftpSite {
    // Member order matters: server must be built before agent reads its socket, and dir before
    // files reads its path. Destruction runs in reverse, so client goes first and the environment
    // is restored before the server stops.
    SshdServer server;
    QTemporaryDir dir;
    // The user's ssh file lives under ssh/ and the program's own under own/, both inside the
    // private folder. Neither exists until something writes it.
    KnownHostsFiles files{(dir.path() + "/ssh/known_hosts").toStdString(),
                          (dir.path() + "/own/known_hosts").toStdString()};
    AgentInEnvironment agent{server.AgentSocket()};
    std::unique_ptr<FtpClient> client;

    // Replaces the whole user file, because WriteAll opens it write-only, which truncates. Several
    // entries go in as one string with embedded newlines.
    void KnowInUserFile(const QString& line) { WriteAll(QString::fromStdString(files.user), (line + "\n").toUtf8()); }
    // Each call makes a new client and keeps it in `client`. An empty password means the agent's
    // key is tried. If OpenSession gives no session, the result is null and `session` stays null.
    std::unique_ptr<FtpConnection> Connect(std::unique_ptr<FtpSessionHandle>& session, const std::string& password = {})
    {
        client = MakeFileTransferClient(files);
        session = client->OpenSession("SNAPWELL_FTP", std::nullopt, {});
        return session ? session->Connect(server.Address().toStdString(), server.User().toStdString(), password)
                       : nullptr;
    }
};

// GTEST_SKIP returns from the function it is in, so this must stand directly in a TEST body, not
// in a helper. The if-initializer keeps `why` local to the check.
#define SKIP_WITHOUT_SSHD()                                                       \
    if (const QString why = SshdServer::CannotRun(); !why.isEmpty())              \
        GTEST_SKIP() << "no OpenSSH server to test SFTP against: " << why.toStdString()

}  // namespace

// ---- rules ----

TEST(SftpRules, AddressesNameSshsPortUnlessTheyGiveOne)
{
    // A null `parsed` means ParseSftpAddress refuses the text.
    struct Case {
        const char* text;
        bool sftp;
        std::optional<std::pair<std::string, int>> parsed;
    } cases[] = {
        {"sftp://example.org", true, {{"example.org", 22}}},
        {"SFTP://example.org:2222/", true, {{"example.org", 2222}}},
        {" sftp://[::1]:2200 ", true, {{"::1", 2200}}},
        {"sftp://[::1]", true, {{"::1", 22}}},
        {"example.org", false, {{"example.org", 22}}},  // the SFTP choice with a plain address
        {"ftp.example.org:21", false, {{"ftp.example.org", 21}}},
        {"sftp://user@example.org", true, std::nullopt},
        {"sftp://example.org/path", true, std::nullopt},
        {"sftp://", true, std::nullopt},
    };
    // Plain addresses are not SFTP addresses but still parse, with 22 as the default port:
    // "example.org" gives port 22, while "ftp.example.org:21" keeps 21. Surrounding spaces, a
    // trailing slash, an upper-case scheme and bracketed IPv6 are accepted. User info, a path or
    // an empty host are refused.
    for (const Case& c : cases) {
        EXPECT_EQ(IsSftpAddress(c.text), c.sftp) << c.text;
        const auto a = ParseSftpAddress(c.text);
        ASSERT_EQ(a.has_value(), c.parsed.has_value()) << c.text;
        if (a) {
            EXPECT_EQ(a->host, c.parsed->first) << c.text;
            EXPECT_EQ(a->port, c.parsed->second) << c.text;
        }
    }
    EXPECT_EQ(KnownHostsName("Example.ORG", 22), "example.org");
    EXPECT_EQ(KnownHostsName("127.0.0.1", 2222), "[127.0.0.1]:2222");
}

TEST(SftpRules, KnownHostsLinesTheLibraryCannotReadAreLeftOut)
{
    // Comments, @cert-authority and @revoked markers, the sk- key type and a line with a single
    // field are dropped. A hashed host keeps only its first three fields, losing the trailing
    // comment and CR. A comma-separated host list is kept whole.
    const std::string text = "# a comment\n"
                             "host1 ssh-ed25519 AAAAC3Nza1\n"
                             "@cert-authority *.example.org ssh-ed25519 AAAAC3Nza2\n"
                             "@revoked host2 ssh-rsa AAAAB3Nza3\n"
                             "|1|c2FsdA==|aGFzaA== ecdsa-sha2-nistp256 AAAAE2Vj4 comment words\r\n"
                             "host3 sk-ssh-ed25519@openssh.com AAAAGnNr5\n"
                             "host4,10.0.0.4 ssh-rsa AAAAB3Nza6\n"
                             "brokenline\n";
    EXPECT_EQ(UsableKnownHostsLines(text), "host1 ssh-ed25519 AAAAC3Nza1\n"
                                           "|1|c2FsdA==|aGFzaA== ecdsa-sha2-nistp256 AAAAE2Vj4\n"
                                           "host4,10.0.0.4 ssh-rsa AAAAB3Nza6\n");
    // Only the base64 key of each @revoked line is collected, not its host pattern.
    EXPECT_EQ(RevokedKeys(text), std::vector<std::string>{"AAAAB3Nza3"});
}

// TrustHostKey returns false on success. It creates the missing data/snapwell folders and appends
// each key under its own host.
TEST(SftpRules, TheOwnFileIsPrivateAndKeepsItsEarlierKeys)
{
    QTemporaryDir dir;
    const std::string file = (dir.path() + "/data/snapwell/known_hosts").toStdString();
    const HostKeyOffer first{"[127.0.0.1]:2222", "ssh-ed25519", "AAAAC3NzaC1lZDI1NTE5AAAAIA==", "SHA256:x", file};
    HostKeyOffer second = first;
    second.host = "example.org";
    ASSERT_FALSE(TrustHostKey(first));
    ASSERT_FALSE(TrustHostKey(second));
    EXPECT_EQ(ReadAll(QString::fromStdString(file)),
              "[127.0.0.1]:2222 ssh-ed25519 AAAAC3NzaC1lZDI1NTE5AAAAIA==\n"
              "example.org ssh-ed25519 AAAAC3NzaC1lZDI1NTE5AAAAIA==\n");
    // Masking with 0777 keeps only the permission bits, so file-type bits do not spoil the
    // comparison with 0600.
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // A key type the checker cannot read is never written.
    HostKeyOffer odd = first;
    // A line break in the key type would write a second known_hosts line naming another host.
    // TrustHostKey returns true, a failure, instead.
    odd.keyType = "ssh-ed25519\nevil.example ssh-rsa";
    EXPECT_TRUE(TrustHostKey(odd));
}

// ---- client against OpenSSH's sshd ----

TEST(SftpClient, AnUnknownKeyIsOfferedWithItsFingerprintAndNoLoginIsAsked)
{
    // The connection fails, but the session remains to report the offer. Since the port is not 22,
    // the host comes in bracket form. Nothing is written to the own file until the key is trusted,
    // and sshd's log shows no authentication step was reached.
    SKIP_WITHOUT_SSHD();
    SftpSite site;
    ASSERT_TRUE(site.server.Started()) << site.server.Error().toStdString();
    std::unique_ptr<FtpSessionHandle> session;
    EXPECT_FALSE(site.Connect(session, site.server.Password().toStdString()));
    const auto offer = session->UnknownHostKey();
    ASSERT_TRUE(offer);
    EXPECT_EQ(QString::fromStdString(offer->fingerprint), site.server.Fingerprint());
    EXPECT_EQ(offer->host, "[127.0.0.1]:" + std::to_string(site.server.Port()));
    EXPECT_EQ(QString::fromStdString(offer->host + " " + offer->keyType + " " + offer->keyBase64),
              site.server.KnownHostsLine());
    EXPECT_EQ(offer->trustFile, site.files.own);
    EXPECT_FALSE(site.server.LoginAsked()) << site.server.Log().toStdString();
    EXPECT_FALSE(QFile::exists(QString::fromStdString(site.files.own)));
}

// A known but different key counts as changed, not unknown, so there is no offer. rfind(..., 0) ==
// 0 checks that the failure starts with the host and the reason, and the failure must carry the
// new key's fingerprint.
TEST(SftpClient, AChangedKeyIsRefusedNamingTheHostBeforeAnyLogin)
{
    SKIP_WITHOUT_SSHD();
    SftpSite site;
    ASSERT_TRUE(site.server.Started()) << site.server.Error().toStdString();
    // The key this user's ssh knew for the server, and SNAPWELL's own file knowing another.
    site.KnowInUserFile(site.server.OtherKeyLine());
    std::unique_ptr<FtpSessionHandle> session;
    EXPECT_FALSE(site.Connect(session, site.server.Password().toStdString()));
    EXPECT_FALSE(session->UnknownHostKey());
    const std::string failure = session->LastFailure();
    EXPECT_EQ(failure.rfind("127.0.0.1: the server's host key has changed", 0), 0u) << failure;
    EXPECT_NE(failure.find(site.server.Fingerprint().toStdString()), std::string::npos) << failure;
    EXPECT_FALSE(site.server.LoginAsked()) << site.server.Log().toStdString();
}

// section(' ', 1, 2) takes the key type and base64 from the known line. The @revoked entry wins
// even though the line before it would match.
TEST(SftpClient, ARevokedKeyIsRefusedEvenWhereItIsAlsoKnown)
{
    SKIP_WITHOUT_SSHD();
    SftpSite site;
    ASSERT_TRUE(site.server.Started()) << site.server.Error().toStdString();
    const QString line = site.server.KnownHostsLine();
    site.KnowInUserFile(line + "\n@revoked * " + line.section(' ', 1, 2));
    std::unique_ptr<FtpSessionHandle> session;
    EXPECT_FALSE(site.Connect(session));
    EXPECT_FALSE(session->UnknownHostKey());
    EXPECT_NE(session->LastFailure().find("127.0.0.1: the server's host key " + site.server.Fingerprint().toStdString() +
                                          " is marked revoked"),
              std::string::npos)
        << session->LastFailure();
    EXPECT_FALSE(site.server.LoginAsked());
}

// The braces end each session and connection before the next login is tried. Without root there is
// no password, so only the agent half runs.
TEST(SftpClient, LogsInWithTheAgentsKeyOrThePassword)
{
    SKIP_WITHOUT_SSHD();
    SftpSite site;
    ASSERT_TRUE(site.server.Started()) << site.server.Error().toStdString();
    site.KnowInUserFile(site.server.KnownHostsLine());
    {
        std::unique_ptr<FtpSessionHandle> session;
        auto conn = site.Connect(session);  // no password: the agent's key
        ASSERT_TRUE(conn) << session->LastFailure();
        EXPECT_TRUE(site.server.Log().contains("Accepted publickey for " + site.server.User()));
    }
    if (site.server.Password().isEmpty())
        GTEST_SKIP() << "password logins need sshd's PAM, which needs root";
    // Declared after `site`, so it is destroyed first: it restores the site's agent socket, then
    // the site restores the original environment.
    AgentInEnvironment noAgent({});
    {
        std::unique_ptr<FtpSessionHandle> session;
        auto conn = site.Connect(session, site.server.Password().toStdString());
        ASSERT_TRUE(conn) << session->LastFailure();
        EXPECT_TRUE(site.server.Log().contains("Accepted password for " + site.server.User()));
    }
    std::unique_ptr<FtpSessionHandle> session;
    // A wrong password ends with a failure naming the host and "the login was refused".
    EXPECT_FALSE(site.Connect(session, "not the password"));
    EXPECT_NE(session->LastFailure().find("127.0.0.1: the login was refused"), std::string::npos)
        << session->LastFailure();
}

TEST(SftpClient, FilesGoUpWholeUnderTheirNamesAndAreListedAndDeleted)
{
    SKIP_WITHOUT_SSHD();
    SftpSite site;
    ASSERT_TRUE(site.server.Started()) << site.server.Error().toStdString();
    site.KnowInUserFile(site.server.KnownHostsLine());
    QTemporaryDir local;
    // The names test spaces and quotes; the page mixes CRLF and LF. PutFile takes the local path,
    // remote name, transfer type, an optional progress callback and an optional failure
    // out-parameter.
    const std::vector<std::pair<QString, QByteArray>> files = {
        {"IMG_0001.JPG", RandomBytes(300000, 1)},
        {"my pic \"2\".jpg", RandomBytes(5000, 2)},
        {"trip.htm", "<html>\r\n<body>\n</body>\r\n</html>\n"},
    };
    std::unique_ptr<FtpSessionHandle> session;
    auto conn = site.Connect(session);
    ASSERT_TRUE(conn) << session->LastFailure();
    for (const auto& [name, bytes] : files) {
        WriteAll(local.path() + "/" + name, bytes);
        FtpFailure failure;
        EXPECT_TRUE(conn->PutFile((local.path() + "/" + name).toStdString(), name.toStdString(),
                                  name.endsWith(".htm") ? FtpTransferType::Ascii : FtpTransferType::Binary, {},
                                  &failure))
            << name.toStdString() << ": " << failure.reason;
    }
    // A file of that name already there is replaced.
    const QByteArray newer = RandomBytes(70000, 3);
    WriteAll(local.path() + "/newer.jpg", newer);
    EXPECT_TRUE(conn->PutFile((local.path() + "/newer.jpg").toStdString(), "IMG_0001.JPG", FtpTransferType::Binary));
    // A file that cannot be read leaves nothing behind.
    FtpFailure failure;
    // The local file does not exist. The later SiteFiles check shows that neither gone.jpg nor any
    // temporary name was left.
    EXPECT_FALSE(conn->PutFile((local.path() + "/gone.jpg").toStdString(), "gone.jpg", FtpTransferType::Binary, {},
                               &failure));

    EXPECT_EQ(ReadAll(site.server.Site() + "/IMG_0001.JPG"), newer);
    EXPECT_EQ(ReadAll(site.server.Site() + "/my pic \"2\".jpg"), files[1].second);
    // Sending in ASCII mode leaves the page's bytes as they were, CRLF included.
    EXPECT_EQ(ReadAll(site.server.Site() + "/trip.htm"), files[2].second);  // the server's line ends are LF
    EXPECT_EQ(SiteFiles(site.server), (QStringList{"IMG_0001.JPG", "my pic \"2\".jpg", "trip.htm"}));

    // List returns names in no promised order, so they are sorted before comparing.
    auto names = conn->List("*.*");
    ASSERT_TRUE(names.ok()) << names.error().detail;
    std::vector<std::string> sorted = *names;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<std::string>{"IMG_0001.JPG", "my pic \"2\".jpg", "trip.htm"}));

    EXPECT_TRUE(conn->DeleteFile("my pic \"2\".jpg"));
    // Deleting a name that is not there reports false.
    EXPECT_FALSE(conn->DeleteFile("not there.jpg"));
    EXPECT_EQ(SiteFiles(site.server), (QStringList{"IMG_0001.JPG", "trip.htm"}));
    // One login for all of it.
    EXPECT_EQ(site.server.Log().count("Accepted publickey"), 1);
}

TEST(SftpClient, ACancelEndsTheFileAtOnceAndTheNextUploadLeavesNoTemporaryName)
{
    SKIP_WITHOUT_SSHD();
    SftpSite site;
    ASSERT_TRUE(site.server.Started()) << site.server.Error().toStdString();
    site.KnowInUserFile(site.server.KnownHostsLine());
    QTemporaryDir local;
    // 24 MiB of random bytes keeps the upload running long enough for the cancel to arrive
    // mid-file.
    WriteAll(local.path() + "/big.jpg", RandomBytes(24 * 1024 * 1024, 4));
    {
        std::unique_ptr<FtpSessionHandle> session;
        auto conn = site.Connect(session);
        ASSERT_TRUE(conn) << session->LastFailure();
        const auto abort = session->Aborter();
        std::atomic<bool> started{false};
        // Waits until the progress callback has seen some bytes, then aborts from another thread.
        // The callback always returns true, so only the abort can stop the transfer.
        std::thread canceller([&] {
            while (!started)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            abort();
        });
        QElapsedTimer timer;
        timer.start();
        FtpFailure failure;
        EXPECT_FALSE(conn->PutFile((local.path() + "/big.jpg").toStdString(), "big.jpg", FtpTransferType::Binary,
                                   [&](std::uint64_t done, std::uint64_t) {
                                       if (done > 0)
                                           started = true;
                                       return true;
                                   },
                                   &failure));
        canceller.join();
        EXPECT_LT(timer.elapsed(), 2000);
        // The cancel is not reported as a lost connection.
        EXPECT_FALSE(failure.lost);
        EXPECT_FALSE(QFile::exists(site.server.Site() + "/big.jpg"));  // never under its name half-written
    }
    // The next upload of that name takes the place of what the cancelled one left.
    WriteAll(local.path() + "/big.jpg", "small now");
    std::unique_ptr<FtpSessionHandle> session;
    auto conn = site.Connect(session);
    ASSERT_TRUE(conn) << session->LastFailure();
    EXPECT_TRUE(conn->PutFile((local.path() + "/big.jpg").toStdString(), "big.jpg", FtpTransferType::Binary));
    // Only the final name is left: whatever the cancelled upload stored under a temporary name is
    // gone.
    EXPECT_EQ(SiteFiles(site.server), QStringList{"big.jpg"});
    EXPECT_EQ(ReadAll(site.server.Site() + "/big.jpg"), "small now");
}

// ---- the windows over SFTP ----

namespace {

struct SftpWorld : TestWorld {
    // The client is built from the site's files, so a key accepted in the window lands in
    // site.files.own.
    explicit SftpWorld(SftpSite& site)
    {
        UseStandardSettings();
        ctx->settings.FtpAddress = site.server.Address().toStdString();
        ctx->settings.FtpUserName = site.server.User().toStdString();
        ctx->settings.FtpPassword = site.server.Password().toStdString();
        ctx->ftp = MakeFileTransferClient(site.files);
    }
    // The page is written as plain HTML naming a.jpg. Each picture gets 40000 random bytes seeded
    // by the length of its name. The wait needs both the upload ended and Cancel disabled.
    FormFTP* Upload(std::vector<std::string> names)
    {
        WriteFile("c/Pics/trip.htm", "<html><img src=\"a.jpg\"></html>\n");
        for (const std::string& n : names)
            WriteFile("c/Pics/" + QString::fromStdString(n), RandomBytes(40000, static_cast<unsigned>(n.size())));
        auto* w = ctx->windows.Show<FormFTP>();
        w->selectionSource = [names] { return TransferSelection{"C:\\Pics", names, "trip"}; };
        Child<QPushButton>(w, "comDoFTP")->click();
        EXPECT_TRUE(QTest::qWaitFor(
            [w] { return !w->Uploading() && !w->findChild<QPushButton*>("comCancel")->isEnabled(); }, 60000));
        return w;
    }
};

QString Text(QWidget* w, const char* name)
{
    return Child<QLabel>(w, name)->text();
}

}  // namespace

TEST(FormFTPOverSftp, AnUnknownKeyIsAskedAndTakenOnYesThenEverythingGoesUp)
{
    SKIP_WITHOUT_SSHD();
    SftpSite site;
    ASSERT_TRUE(site.server.Started()) << site.server.Error().toStdString();
    SftpWorld world(site);
    // Queued before the click, so the host-key question finds its answer waiting.
    world.prompter.QueueAnswer(Answer::Yes);
    auto* w = world.Upload({"a.jpg", "b.jpg"});
    // Asked once, with the fingerprint, No as the default; then connected again.
    ASSERT_TRUE(QTest::qWaitFor([w] { return w->findChild<QPushButton*>("comDoFTP")->text() == "Done."; }, 60000));
    ASSERT_GE(world.prompter.calls().size(), 1u);
    const PromptCall& asked = world.prompter.calls()[0];
    EXPECT_TRUE(asked.text.contains(site.server.Fingerprint())) << asked.text.toStdString();
    EXPECT_TRUE(asked.text.contains(QStringLiteral("[127.0.0.1]:%1").arg(site.server.Port())));
    EXPECT_EQ(asked.buttons, Buttons::YesNo);
    EXPECT_EQ(asked.defaultButton, Answer::No);
    EXPECT_EQ(world.prompter.calls().size(), 1u) << world.prompter.texts().join('|').toStdString();

    const QString own = QString::fromStdString(site.files.own);
    EXPECT_EQ(ReadAll(own), (site.server.KnownHostsLine() + "\n").toUtf8());
    struct stat st {};
    ASSERT_EQ(::stat(site.files.own.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    EXPECT_EQ(SiteFiles(site.server), (QStringList{"a.jpg", "b.jpg", "trip.htm"}));
    EXPECT_EQ(ReadAll(site.server.Site() + "/a.jpg"), ReadAll(world.HostC() + "/Pics/a.jpg"));
    // Three successes: the two pictures plus the page.
    EXPECT_EQ(Text(w, "labSuccess"), "3");
    EXPECT_EQ(Text(w, "labError"), "0");
    EXPECT_EQ(w->statusBar()->currentMessage(), site.server.Address() + ": SSH (SFTP), host key checked");
}

// What an upload killed in the middle of a picture left under its
// temporary name goes with the next upload, though that one does not send
// the picture; a file of the user's own that only looks temporary stays.
TEST(FormFTPOverSftp, TheNextUploadRemovesTemporariesAKilledOneLeft)
{
    SKIP_WITHOUT_SSHD();
    SftpSite site;
    ASSERT_TRUE(site.server.Started()) << site.server.Error().toStdString();
    site.KnowInUserFile(site.server.KnownHostsLine());
    // ".snapwell-part" is the temporary suffix that gets removed; "notes.part" has a different
    // suffix and must stay.
    WriteAll(site.server.Site() + "/gone.jpg.snapwell-part", RandomBytes(3000, 7));
    WriteAll(site.server.Site() + "/notes.part", "mine");
    SftpWorld world(site);
    auto* w = world.Upload({"a.jpg"});
    // Two successes: a.jpg and trip.htm. The stale temporary does not count.
    EXPECT_EQ(Text(w, "labSuccess"), "2");
    EXPECT_EQ(SiteFiles(site.server), (QStringList{"a.jpg", "notes.part", "trip.htm"}));
}

TEST(FormFTPOverSftp, AKeyRefusedOrChangedSendsNothing)
{
    SKIP_WITHOUT_SSHD();
    // An unknown key is asked with Yes/No and answered No. A changed key only gets an Ok notice,
    // so the queued No is not used as a choice. Either way nothing is sent, no trust file appears
    // and no login is asked.
    for (const bool changed : {false, true}) {
        SCOPED_TRACE(changed ? "changed key" : "unknown key refused");
        SftpSite site;
        ASSERT_TRUE(site.server.Started()) << site.server.Error().toStdString();
        if (changed)
            site.KnowInUserFile(site.server.OtherKeyLine());
        SftpWorld world(site);
        world.prompter.QueueAnswer(Answer::No);
        auto* w = world.Upload({"a.jpg"});
        QTest::qWait(200);  // a second try, had there been one, would have started
        EXPECT_FALSE(w->Uploading());
        ASSERT_EQ(world.prompter.calls().size(), 1u);
        if (changed) {
            EXPECT_TRUE(world.prompter.LastText().contains("127.0.0.1: the server's host key has changed"))
                << world.prompter.LastText().toStdString();
            EXPECT_EQ(world.prompter.calls()[0].buttons, Buttons::Ok);
        } else {
            EXPECT_EQ(world.prompter.calls()[0].buttons, Buttons::YesNo);
        }
        EXPECT_EQ(Text(w, "labError"), "1");
        EXPECT_EQ(Text(w, "labFileXfering"), "Not Connected.");
        EXPECT_TRUE(SiteFiles(site.server).isEmpty());
        EXPECT_FALSE(QFile::exists(QString::fromStdString(site.files.own)));
        EXPECT_FALSE(site.server.LoginAsked()) << site.server.Log().toStdString();
    }
}

TEST(FormFTPMaintenanceOverSftp, TakesTheKeyListsAndDeletesWithTheSftpChoice)
{
    SKIP_WITHOUT_SSHD();
    SftpSite site;
    ASSERT_TRUE(site.server.Started()) << site.server.Error().toStdString();
    // .profile stays on the server but must not be listed.
    for (const char* name : {"trip.htm", "trip_1.jpg", "trip_2.jpg", "zoo.jpg", ".profile"})
        WriteAll(site.server.Site() + "/" + name, "x");
    SftpWorld world(site);
    // The security choice with a plain address.
    world.ctx->settings.FtpAddress = QStringLiteral("127.0.0.1:%1").arg(site.server.Port()).toStdString();
    // With a plain address, the SFTP choice comes from ftpSecurity.
    world.ctx->connection.ftpSecurity = FtpSecurity::Sftp;
    // The key is not known yet: asked, taken, and the listing made again.
    world.prompter.QueueAnswer(Answer::Yes);
    // A QPointer lets the wait notice the window closing instead of touching a deleted widget.
    QPointer<FormFTPMaintenance> w = world.ctx->windows.Show<FormFTPMaintenance>();
    ASSERT_TRUE(QTest::qWaitFor(
        [w] { return !w || (!w->Busy() && w->findChild<QListWidget*>("FTPFileContents")->count() > 0); }, 60000));
    ASSERT_TRUE(w);
    ASSERT_EQ(world.prompter.calls().size(), 1u);
    EXPECT_TRUE(world.prompter.LastText().contains(site.server.Fingerprint()));
    EXPECT_EQ(ReadAll(QString::fromStdString(site.files.own)), (site.server.KnownHostsLine() + "\n").toUtf8());
    auto* list = Child<QListWidget>(w, "FTPFileContents");
    QStringList shown;
    for (int i = 0; i < list->count(); ++i)
        shown << list->item(i)->text();
    shown.sort();
    EXPECT_EQ(shown, (QStringList{"trip.htm", "trip_1.jpg", "trip_2.jpg", "zoo.jpg"}));
    EXPECT_EQ(Text(w, "lblStatus"), "Waiting for User Input.");

    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setSelected(list->item(i)->text().startsWith("trip"));
    // The second Yes confirms deleting the selected trip files.
    world.prompter.QueueAnswer(Answer::Yes);
    Child<QPushButton>(w, "comDelSel")->click();
    ASSERT_TRUE(QTest::qWaitFor([w] { return !w || !w->Busy(); }, 60000));
    EXPECT_EQ(SiteFiles(site.server), (QStringList{".profile", "zoo.jpg"}));
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), "zoo.jpg");
    EXPECT_EQ(w->statusBar()->currentMessage(),
              QStringLiteral("sftp://127.0.0.1:%1: SSH (SFTP), host key checked").arg(site.server.Port()));
}
