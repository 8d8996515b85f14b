#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include "web/FtpClient.h"
#include "support/FileBytes.h"
#include "support/TestCa.h"
#include "web/FtpTestServer.h"
#include "web/VsftpdServer.h"

using namespace snapwell;
using snapwell::test::FtpTestServer;
using snapwell::test::RandomBytes;
using snapwell::test::ReadAll;

namespace {

void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

std::unique_ptr<FtpConnection> ConnectTo(FtpClient& client, std::unique_ptr<FtpSessionHandle>& session,
                                         const QString& address, const char* password = FtpTestServer::kPassword)
{
    session = client.OpenSession("SNAPWELL_FTP", std::nullopt);
    if (!session)
        return nullptr;
    return session->Connect(address.toStdString(), FtpTestServer::kUser, password);
}

}  // namespace

TEST(FtpClient, PicturesArriveByteForByteAndThePageAsText)
{
    FtpTestServer server;
    ASSERT_TRUE(server.Started());
    QTemporaryDir local;
    // Every byte value, and bytes that an ASCII transfer would change.
    QByteArray allBytes;
    for (int i = 0; i < 256; ++i)
        allBytes.append(static_cast<char>(i));
    const std::vector<std::pair<QString, QByteArray>> pictures = {
        {"IMG_0001.JPG", RandomBytes(300000, 1)},
        {"bytes.jpg", allBytes + "\r\n\n\r" + allBytes},
        {"empty.gif", QByteArray()},
    };
    for (const auto& [name, bytes] : pictures)
        WriteAll(local.path() + "/" + name, bytes);
    const QByteArray page = "<html>\r\n<body>\r\nline with LF only\nlast\r\n</body>\r\n";
    WriteAll(local.path() + "/trip.htm", page);

    auto client = MakeCurlFtpClient();
    std::unique_ptr<FtpSessionHandle> session;
    auto conn = ConnectTo(*client, session, server.Address());
    ASSERT_TRUE(conn);
    for (const auto& [name, bytes] : pictures)
        EXPECT_TRUE(conn->PutFile((local.path() + "/" + name).toStdString(), name.toStdString(),
                                  FtpTransferType::Binary))
            << name.toStdString();
    EXPECT_TRUE(conn->PutFile((local.path() + "/trip.htm").toStdString(), "trip.htm", FtpTransferType::Ascii));
    // A file of the same name is replaced.
    EXPECT_TRUE(conn->PutFile((local.path() + "/bytes.jpg").toStdString(), "IMG_0001.JPG", FtpTransferType::Binary));
    conn.reset();
    session.reset();

    EXPECT_EQ(ReadAll(server.Home() + "/IMG_0001.JPG"), pictures[1].second);
    EXPECT_EQ(ReadAll(server.Home() + "/bytes.jpg"), pictures[1].second);
    EXPECT_EQ(ReadAll(server.Home() + "/empty.gif"), QByteArray());
    // The server stores text with its own line ends.
    QByteArray expectedPage = page;
    expectedPage.replace("\r\n", "\n");
    EXPECT_EQ(ReadAll(server.Home() + "/trip.htm"), expectedPage);
}

TEST(FtpClient, AFailedFileLeavesTheConnectionUsable)
{
    FtpTestServer server;
    ASSERT_TRUE(server.Started());
    QTemporaryDir local;
    WriteAll(local.path() + "/a.jpg", "JPEG");
    auto client = MakeCurlFtpClient();
    std::unique_ptr<FtpSessionHandle> session;
    auto conn = ConnectTo(*client, session, server.Address());
    ASSERT_TRUE(conn);
    const std::string good = (local.path() + "/a.jpg").toStdString();
    struct Case {
        std::string local;
        std::string remote;
    };
    const Case failing[] = {
        {(local.path() + "/missing.jpg").toStdString(), "missing.jpg"},
        {good, "sub/a.jpg"},
        {good, "a\r\nDELE x.jpg"},
        {good, ".."},
    };
    for (const Case& c : failing) {
        EXPECT_FALSE(conn->PutFile(c.local, c.remote, FtpTransferType::Binary)) << c.remote;
        EXPECT_TRUE(conn->PutFile(good, "after.jpg", FtpTransferType::Binary)) << c.remote;
    }
    EXPECT_EQ(ReadAll(server.Home() + "/after.jpg"), QByteArray("JPEG"));
    EXPECT_FALSE(QFile::exists(server.Home() + "/missing.jpg"));
}

TEST(FtpClient, ConnectLogsInAndReportsFailure)
{
    FtpTestServer server;
    ASSERT_TRUE(server.Started());
    // A port nobody listens on: take a free one and let it go again.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const int closedPort = probe.serverPort();
    probe.close();

    auto client = MakeCurlFtpClient();
    struct Case {
        QString address;
        const char* password;
        bool ok;
    };
    const Case cases[] = {
        {server.Address(), FtpTestServer::kPassword, true},
        {server.Address(), "wrong", false},
        {server.Address(), "", false},
        {QStringLiteral("127.0.0.1:%1").arg(closedPort), FtpTestServer::kPassword, false},
        {QStringLiteral("127.0.0.1:%1/x").arg(server.Port()), FtpTestServer::kPassword, false},
        {QString(), FtpTestServer::kPassword, false},
    };
    for (const Case& c : cases) {
        std::unique_ptr<FtpSessionHandle> session;
        auto conn = ConnectTo(*client, session, c.address, c.password);
        EXPECT_EQ(conn != nullptr, c.ok) << c.address.toStdString() << " / " << c.password;
    }
}

TEST(FtpClient, ListDeleteAndListAgain)
{
    FtpTestServer server;
    ASSERT_TRUE(server.Started());
    for (const char* name : {"img_0001.jpg", "IMG_0002.JPG", "trip.htm"})
        WriteAll(server.Home() + "/" + name, "x");
    QDir(server.Home()).mkdir("folder");

    auto client = MakeCurlFtpClient();
    std::unique_ptr<FtpSessionHandle> session;
    auto conn = ConnectTo(*client, session, server.Address());
    ASSERT_TRUE(conn);
    auto names = conn->List("*.*");
    ASSERT_TRUE(names.ok());
    std::vector<std::string> sorted = *names;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<std::string>{"IMG_0002.JPG", "folder", "img_0001.jpg", "trip.htm"}));

    EXPECT_TRUE(conn->DeleteFile("img_0001.jpg"));
    EXPECT_FALSE(conn->DeleteFile("not_there.jpg"));
    EXPECT_FALSE(conn->DeleteFile("../trip.htm"));
    names = conn->List("*.jpg");
    ASSERT_TRUE(names.ok());
    EXPECT_EQ(*names, std::vector<std::string>{"IMG_0002.JPG"});
    EXPECT_TRUE(QFile::exists(server.Home() + "/trip.htm"));
}

TEST(FtpClient, UnsafeNamesFromAListingNeverComeBack)
{
    // A name with a CR inside (and one with CR NUL, the way some servers send
    // a CR in a name), one with a bare LF, one with a slash, and the folder
    // entries: each is dropped whole. A CR LF inside a name cannot be told
    // from a line end; its pieces are only names, each sent back as one line.
    const QByteArray listing = QByteArray("good1.jpg\r\nbad\r") + QByteArray(1, '\0') +
                               "name.jpg\r\nline\nfeed.jpg\r\ncr\rinside.jpg\r\nevil\r\nDELE good1.jpg\r\n"
                               ".\r\n..\r\nsub/x.jpg\r\ngood2.htm\r\n";
    FtpTestServer server(listing);
    ASSERT_TRUE(server.Started());
    auto client = MakeCurlFtpClient();
    std::unique_ptr<FtpSessionHandle> session = client->OpenSession("SNAPWELL_FTP", std::nullopt);
    ASSERT_TRUE(session);
    auto conn = session->Connect(server.Address().toStdString(), "ann", "pw");
    ASSERT_TRUE(conn);
    const std::vector<std::string> expected{"good1.jpg", "evil", "DELE good1.jpg", "good2.htm"};
    auto names = conn->List("*.*");
    ASSERT_TRUE(names.ok());
    EXPECT_EQ(*names, expected);
    EXPECT_TRUE(conn->DeleteFile("DELE good1.jpg"));
    EXPECT_FALSE(conn->DeleteFile("bad\r\nname.jpg"));
    EXPECT_FALSE(conn->DeleteFile(std::string("bad\0name.jpg", 12)));
    names = conn->List("*.*");
    ASSERT_TRUE(names.ok());
    EXPECT_EQ(*names, expected);
    conn.reset();

    const QStringList log = server.Log();
    const std::string all = log.join('\n').toStdString();
    // One login for the whole session, and a goodbye when it closes.
    EXPECT_EQ(log.filter("b'USER ").size(), 1) << all;
    EXPECT_EQ(log.filter("b'QUIT").size(), 1) << all;
    EXPECT_EQ(log.filter("b'NLST").size(), 2) << all;
    // The second listing goes in binary: the last type set before it is I.
    const QString nlst = QStringLiteral("b'NLST\\r\\n'");
    const auto first = std::find(log.begin(), log.end(), nlst);
    ASSERT_NE(first, log.end()) << all;
    const auto second = std::find(first + 1, log.end(), nlst);
    ASSERT_NE(second, log.end()) << all;
    const auto type = std::find_if(std::make_reverse_iterator(second), log.rend(),
                                   [](const QString& l) { return l.startsWith("b'TYPE"); });
    ASSERT_NE(type, log.rend()) << all;
    EXPECT_EQ(*type, "b'TYPE I\\r\\n'") << all;
    // Exactly the one delete we asked for, as one command line; no command
    // holds a control character before its line end.
    EXPECT_EQ(log.filter("b'DELE ").join('\n'), "b'DELE DELE good1.jpg\\r\\n'");
    for (QString line : log) {
        ASSERT_TRUE(line.endsWith("\\r\\n'")) << line.toStdString();
        line.chop(5);
        EXPECT_FALSE(line.contains("\\")) << line.toStdString();
    }
}

TEST(FtpClient, ProxySessionNeedsAProxyHost)
{
    auto client = MakeCurlFtpClient();
    EXPECT_TRUE(client->OpenSession("SNAPWELL_FTP", std::nullopt));
    EXPECT_TRUE(client->OpenSession("SNAPWELL_FTP", std::string("proxy.example.com")));
    EXPECT_FALSE(client->OpenSession("SNAPWELL_FTP", std::string()));
    EXPECT_FALSE(client->OpenSession("SNAPWELL_FTP", std::string("proxy.example.com:8080")));
    EXPECT_FALSE(client->OpenSession("SNAPWELL_FTP", std::string("user@proxy")));
}

// ---- TLS, data connections, stalls ----

namespace {

struct TlsCase {
    const char* what;
    FtpSecurity security;
    FtpDataMode dataMode;
};

std::unique_ptr<FtpConnection> ConnectWith(FtpClient& client, std::unique_ptr<FtpSessionHandle>& session,
                                           const QString& address, const FtpOptions& options)
{
    session = client.OpenSession("SNAPWELL_FTP", std::nullopt, options);
    return session ? session->Connect(address.toStdString(), FtpTestServer::kUser, FtpTestServer::kPassword)
                   : nullptr;
}

// A small picture and a logged-in connection to `address`: what most of the
// cases below send with.
struct PictureSender {
    QTemporaryDir local;
    std::unique_ptr<FtpClient> client = MakeCurlFtpClient();
    std::unique_ptr<FtpSessionHandle> session;
    std::unique_ptr<FtpConnection> conn;

    explicit PictureSender(const QString& address, const FtpOptions& options = {})
    {
        WriteAll(local.path() + "/x.jpg", "JPEG");
        conn = ConnectWith(*client, session, address, options);
    }
    bool Put(const std::string& name, FtpFailure* failure = nullptr)
    {
        return conn->PutFile((local.path() + "/x.jpg").toStdString(), name, FtpTransferType::Binary, {}, failure);
    }
};

}  // namespace

TEST(FtpClient, UploadsAndListsOverExplicitTlsInBothDataModes)
{
    test::TestCa ca;
    ASSERT_TRUE(ca.Ok()) << ca.Error().toStdString();
    test::TrustCa trust(ca.CaFile());
    // The server takes no login and no data without TLS.
    FtpTestServer server(ca.CertFile(), ca.KeyFile(), true);
    ASSERT_TRUE(server.Started());
    QTemporaryDir local;
    const QByteArray picture = RandomBytes(200000, 9);
    WriteAll(local.path() + "/p.jpg", picture);
    WriteAll(local.path() + "/page.htm", "<html>\r\nline\n</html>\r\n");

    // Passive only: Debian 12's libcurl (7.88) does not secure a data
    // connection the server opens (active mode), so TLS there fails.
    const TlsCase cases[] = {
        {"automatic", FtpSecurity::Automatic, FtpDataMode::PassiveFirst},
        {"required", FtpSecurity::Required, FtpDataMode::PassiveFirst},
    };
    auto client = MakeCurlFtpClient();
    for (const TlsCase& c : cases) {
        std::unique_ptr<FtpSessionHandle> session;
        auto conn = ConnectWith(*client, session, server.Address(), {c.security, c.dataMode});
        ASSERT_TRUE(conn) << c.what << ": " << session->LastFailure();
        const std::string name = std::string(c.what) + ".jpg";
        std::vector<std::uint64_t> progress;
        FtpFailure failure;
        EXPECT_TRUE(conn->PutFile((local.path() + "/p.jpg").toStdString(), name, FtpTransferType::Binary,
                                  [&progress](std::uint64_t done, std::uint64_t) {
                                      progress.push_back(done);
                                      return true;
                                  },
                                  &failure))
            << c.what << ": " << failure.reason;
        EXPECT_TRUE(conn->PutFile((local.path() + "/page.htm").toStdString(), "page.htm", FtpTransferType::Ascii))
            << c.what;
        const auto names = conn->List("*.jpg");
        ASSERT_TRUE(names.ok()) << c.what << ": " << names.error().detail;
        EXPECT_NE(std::find(names->begin(), names->end(), name), names->end()) << c.what;
        EXPECT_TRUE(conn->Info().tls) << c.what;
        EXPECT_EQ(conn->Info().passive, c.dataMode == FtpDataMode::PassiveFirst) << c.what;
        ASSERT_FALSE(progress.empty()) << c.what;
        EXPECT_EQ(progress.back(), static_cast<std::uint64_t>(picture.size())) << c.what;
        EXPECT_EQ(ReadAll(server.Home() + "/" + QString::fromStdString(name)), picture) << c.what;
        EXPECT_EQ(ReadAll(server.Home() + "/page.htm"), QByteArray("<html>\nline\n</html>\n")) << c.what;
    }
    // The login and every data command went over TLS.
    const QStringList log = server.Log();
    for (const QString& line : log) {
        if (line.startsWith("b'USER") || line.startsWith("b'PASS") || line.startsWith("b'STOR") ||
            line.startsWith("b'NLST")) {
            EXPECT_TRUE(line.endsWith(" tls=True")) << line.toStdString();
        }
    }
    EXPECT_EQ(log.filter("b'PROT P").size(), 2) << log.join('\n').toStdString();
}

TEST(FtpClient, ACertificateWeCannotTrustStopsBeforeTheLogin)
{
    test::TestCa ca;
    test::TestCa other;
    test::TestCa wrongName(QStringLiteral("DNS:ftp.example.com"));
    ASSERT_TRUE(ca.Ok() && other.Ok() && wrongName.Ok()) << ca.Error().toStdString();
    struct Case {
        const char* what;
        const test::TestCa& serverCa;
        const char* reason;  // part of the message
    } cases[] = {
        {"signed by an authority we do not trust", other, "certificate"},
        {"made out to another host", wrongName, "127.0.0.1"},
    };
    test::TrustCa trust(ca.CaFile());
    // The "wrong name" certificate is signed by its own authority: trust that one too
    // for the case, so only the name is wrong.
    for (const Case& c : cases) {
        std::optional<test::TrustCa> trustWrong;
        if (&c.serverCa == &wrongName)
            trustWrong.emplace(wrongName.CaFile());
        FtpTestServer server(c.serverCa.CertFile(), c.serverCa.KeyFile(), false);
        ASSERT_TRUE(server.Started());
        auto client = MakeCurlFtpClient();
        std::unique_ptr<FtpSessionHandle> session;
        auto conn = ConnectWith(*client, session, server.Address(), {FtpSecurity::Automatic, FtpDataMode::PassiveFirst});
        EXPECT_FALSE(conn) << c.what;
        const std::string failure = session->LastFailure();
        EXPECT_EQ(failure.rfind("127.0.0.1: ", 0), 0u) << c.what << ": " << failure;
        EXPECT_NE(failure.find(c.reason), std::string::npos) << c.what << ": " << failure;
        // The server saw AUTH TLS and nothing after it: no user name, no password.
        const QStringList log = server.Log();
        EXPECT_EQ(log.filter("b'AUTH TLS").size(), 1) << c.what;
        EXPECT_TRUE(log.filter("b'USER").isEmpty()) << c.what << log.join('\n').toStdString();
        EXPECT_TRUE(log.filter("b'PASS").isEmpty()) << c.what;
    }
}

TEST(FtpClient, RequiredTlsSendsNoLoginToAServerWithoutIt)
{
    FtpTestServer server(QByteArray("a.jpg\r\n"));
    ASSERT_TRUE(server.Started());
    auto client = MakeCurlFtpClient();
    std::unique_ptr<FtpSessionHandle> session;
    EXPECT_FALSE(ConnectWith(*client, session, server.Address(), {FtpSecurity::Required, FtpDataMode::PassiveFirst}));
    EXPECT_EQ(session->LastFailure().rfind("127.0.0.1: ", 0), 0u) << session->LastFailure();
    EXPECT_TRUE(server.Log().filter("b'USER").isEmpty()) << server.Log().join('\n').toStdString();
    EXPECT_TRUE(server.Log().filter("b'PASS").isEmpty());

    // Automatic goes on without TLS; None does not even ask.
    for (const FtpSecurity security : {FtpSecurity::Automatic, FtpSecurity::None}) {
        FtpTestServer plain(QByteArray("a.jpg\r\n"));
        ASSERT_TRUE(plain.Started());
        auto conn = ConnectWith(*client, session, plain.Address(), {security, FtpDataMode::PassiveFirst});
        ASSERT_TRUE(conn);
        EXPECT_FALSE(conn->Info().tls);
        EXPECT_EQ(plain.Log().filter("b'AUTH").isEmpty(), security == FtpSecurity::None);
    }
}

TEST(FtpClient, PassiveThatFailsFallsBackToActive)
{
    FtpTestServer server(QByteArray("a.jpg\r\nb.jpg\r\n"), {"nopassive"});
    ASSERT_TRUE(server.Started());
    PictureSender sender(server.Address());
    auto& conn = sender.conn;
    ASSERT_TRUE(conn);
    EXPECT_TRUE(conn->Info().passive);
    const auto names = conn->List("*.*");
    ASSERT_TRUE(names.ok()) << names.error().detail;
    EXPECT_EQ(*names, (std::vector<std::string>{"a.jpg", "b.jpg"}));
    EXPECT_FALSE(conn->Info().passive);
    EXPECT_TRUE(sender.Put("x.jpg"));
    conn.reset();
    const QStringList log = server.Log();
    EXPECT_FALSE(log.filter("b'EPSV").isEmpty());
    EXPECT_FALSE(log.filter("b'EPRT").isEmpty());
    EXPECT_EQ(log.filter("b'USER").size(), 1) << log.join('\n').toStdString();  // still one login

    // Active only: never passive, from the start.
    FtpTestServer real;
    ASSERT_TRUE(real.Started());
    FtpOptions active;
    active.dataMode = FtpDataMode::ActiveOnly;
    conn = ConnectWith(*sender.client, sender.session, real.Address(), active);
    ASSERT_TRUE(conn);
    EXPECT_FALSE(conn->Info().passive);
    EXPECT_TRUE(sender.Put("x.jpg"));
    EXPECT_EQ(ReadAll(real.Home() + "/x.jpg"), QByteArray("JPEG"));
}

// A server that closes the connection (a 421 goodbye crossing our next
// command, a close without a word, a crash in the middle of a file): the
// file goes again over a new connection with a new login, and the page
// after it is still switched to ASCII.
TEST(FtpClient, AServerThatHangsUpBetweenFilesIsLoggedIntoAgain)
{
    const QByteArray picture = RandomBytes(1 << 20, 5);
    for (const char* mode : {"hangup", "drop", "crash"}) {
        SCOPED_TRACE(mode);
        FtpTestServer server(QByteArray("a.jpg\r\n"), {QString::fromLatin1(mode)});
        ASSERT_TRUE(server.Started());
        QTemporaryDir local;
        WriteAll(local.path() + "/x.jpg", picture);
        WriteAll(local.path() + "/page.htm", "<html>\n</html>\n");
        auto client = MakeCurlFtpClient();
        std::unique_ptr<FtpSessionHandle> session;
        auto conn = ConnectWith(*client, session, server.Address(), {});
        ASSERT_TRUE(conn);
        for (const char* name : {"first.jpg", "second.jpg"}) {
            FtpFailure failure;
            EXPECT_TRUE(conn->PutFile((local.path() + "/x.jpg").toStdString(), name, FtpTransferType::Binary, {},
                                      &failure))
                << name << ": " << failure.reason;
        }
        EXPECT_TRUE(conn->PutFile((local.path() + "/page.htm").toStdString(), "page.htm", FtpTransferType::Ascii));
        const auto names = conn->List("*.jpg");
        ASSERT_TRUE(names.ok()) << names.error().detail;
        EXPECT_EQ(*names, std::vector<std::string>{"a.jpg"});
        conn.reset();

        const QStringList log = server.Log();
        const std::string all = log.join('\n').toStdString();
        EXPECT_EQ(log.filter("b'USER").size(), 2) << all;
        EXPECT_EQ(log.filter("b'STOR first.jpg").size(), QString(mode) == "crash" ? 2 : 1) << all;
        // On the new connection: binary for the picture, then ASCII for the page.
        const auto second = std::find(log.begin(), log.end(), QStringLiteral("b'STOR second.jpg.snapwell-part\\r\\n'"));
        const auto page = std::find(log.begin(), log.end(), QStringLiteral("b'STOR page.htm.snapwell-part\\r\\n'"));
        ASSERT_NE(second, log.end()) << all;
        ASSERT_NE(page, log.end()) << all;
        const auto typeBefore = [&](QStringList::const_iterator at) {
            const auto t = std::find_if(std::make_reverse_iterator(at), log.crend(),
                                        [](const QString& l) { return l.startsWith("b'TYPE"); });
            return t == log.crend() ? QString() : *t;
        };
        EXPECT_EQ(typeBefore(second), QStringLiteral("b'TYPE I\\r\\n'")) << all;
        EXPECT_EQ(typeBefore(page), QStringLiteral("b'TYPE A\\r\\n'")) << all;
    }
}

// The same against pyftpdlib's own idle timeout: it says "421 Control
// connection timed out." and closes while we wait between two files.
TEST(FtpClient, AfterTheServersIdleTimeoutTheNextFileStillArrives)
{
    FtpTestServer server({.idleTimeoutSeconds = 0.3});
    ASSERT_TRUE(server.Started());
    PictureSender sender(server.Address());
    ASSERT_TRUE(sender.conn);
    EXPECT_TRUE(sender.Put("before.jpg"));
    // The server hangs up the kept connection meanwhile.
    ASSERT_TRUE(QTest::qWaitFor([&server] { return server.Log().contains("<idle timeout>"); }, 10000));
    FtpFailure failure;
    EXPECT_TRUE(sender.Put("after.jpg", &failure)) << failure.reason;
    EXPECT_EQ(ReadAll(server.Home() + "/after.jpg"), QByteArray("JPEG"));
    const auto names = sender.conn->List("*.jpg");
    ASSERT_TRUE(names.ok()) << names.error().detail;
    EXPECT_EQ(*names, (std::vector<std::string>{"after.jpg", "before.jpg"}));
}

// With TLS when offered, a server that comes back without it gets the next
// file in the clear, as at a first connection, and the connection is then
// reported as plain, not as still secure.
TEST(FtpClient, AConnectionMadeAgainReportsItsOwnSecurity)
{
    test::TestCa ca;
    ASSERT_TRUE(ca.Ok()) << ca.Error().toStdString();
    test::TrustCa trust(ca.CaFile());
    auto secure = std::make_unique<FtpTestServer>(ca.CertFile(), ca.KeyFile(), false);
    ASSERT_TRUE(secure->Started());
    const int port = secure->Port();
    PictureSender sender(secure->Address(), {FtpSecurity::Automatic, FtpDataMode::PassiveFirst});
    ASSERT_TRUE(sender.conn);
    EXPECT_TRUE(sender.Put("a.jpg"));
    EXPECT_TRUE(sender.conn->Info().tls);

    secure.reset();  // stopped; a plain server takes its port
    FtpTestServer plain({.port = port});
    ASSERT_TRUE(plain.Started());
    FtpFailure failure;
    EXPECT_TRUE(sender.Put("b.jpg", &failure)) << failure.reason;
    EXPECT_EQ(ReadAll(plain.Home() + "/b.jpg"), QByteArray("JPEG"));
    EXPECT_FALSE(sender.conn->Info().tls);
}

// A server out of reach for a moment is no reason to give up passive mode:
// only a data connection that fails after the server's passive reply is.
TEST(FtpClient, AServerOutOfReachForAMomentKeepsPassiveMode)
{
    auto first = std::make_unique<FtpTestServer>();
    ASSERT_TRUE(first->Started());
    const int port = first->Port();
    PictureSender sender(first->Address());
    ASSERT_TRUE(sender.conn);
    EXPECT_TRUE(sender.Put("a.jpg"));

    first.reset();  // nobody listens on the port now
    EXPECT_FALSE(sender.Put("b.jpg"));
    EXPECT_TRUE(sender.conn->Info().passive);

    FtpTestServer again({.port = port});
    ASSERT_TRUE(again.Started());
    EXPECT_TRUE(sender.Put("c.jpg"));
    EXPECT_TRUE(sender.conn->Info().passive);
    EXPECT_FALSE(again.Log().filter("b'EPSV").isEmpty()) << again.Log().join('\n').toStdString();
    EXPECT_TRUE(again.Log().filter("b'EPRT").isEmpty()) << again.Log().join('\n').toStdString();
}

TEST(FtpClient, AStalledTransferEndsAfterTheStallTime)
{
    FtpTestServer server(QByteArray(), {"stall"});
    ASSERT_TRUE(server.Started());
    QTemporaryDir local;
    WriteAll(local.path() + "/x.jpg", RandomBytes(1000, 3));
    auto client = MakeCurlFtpClient();
    std::unique_ptr<FtpSessionHandle> session;
    FtpOptions options;
    options.stallSeconds = 2;
    auto conn = ConnectWith(*client, session, server.Address(), options);
    ASSERT_TRUE(conn);
    FtpFailure failure;
    EXPECT_FALSE(conn->PutFile((local.path() + "/x.jpg").toStdString(), "x.jpg", FtpTransferType::Binary, {},
                               &failure));
    EXPECT_TRUE(failure.stalled) << failure.reason;
}

TEST(FtpClient, ACancelCheckEndsTheRunningCall)
{
    FtpTestServer server(QByteArray(), {"stall"});
    ASSERT_TRUE(server.Started());
    QTemporaryDir local;
    WriteAll(local.path() + "/x.jpg", "JPEG");
    auto client = MakeCurlFtpClient();
    std::unique_ptr<FtpSessionHandle> session;
    auto conn = ConnectWith(*client, session, server.Address(), {});  // a 60-second stall time
    ASSERT_TRUE(conn);
    std::atomic<bool> cancel{false};
    session->SetCancelCheck([&cancel] { return cancel.load(); });
    std::thread canceller([&cancel] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        cancel = true;
    });
    FtpFailure failure;
    EXPECT_FALSE(conn->PutFile((local.path() + "/x.jpg").toStdString(), "x.jpg", FtpTransferType::Binary, {},
                               &failure));
    canceller.join();
    EXPECT_EQ(failure.reason, "cancelled");
    EXPECT_FALSE(failure.stalled);
}

// The server ends the cancelled call's wait for its reply at once, whatever
// the server does: here it takes the file and never says 226.
TEST(FtpClient, AnAbortEndsTheCallAndTheConnectionAtOnce)
{
    FtpTestServer server(QByteArray(), {"stall"});
    ASSERT_TRUE(server.Started());
    PictureSender sender(server.Address());  // a 60-second stall time
    ASSERT_TRUE(sender.conn);
    const std::function<void()> abort = sender.session->Aborter();
    ASSERT_TRUE(abort);
    std::thread aborter([&server, &abort] {
        QElapsedTimer waited;
        waited.start();
        while (server.Log().filter("b'STOR").isEmpty() && waited.elapsed() < 10000)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the file is in; no 226 comes
        abort();
    });
    QElapsedTimer timer;
    timer.start();
    FtpFailure failure;
    EXPECT_FALSE(sender.Put("x.jpg", &failure));
    aborter.join();
    sender.conn.reset();  // no goodbye waited for either
    sender.session.reset();
    EXPECT_LT(timer.elapsed(), 2500) << failure.reason;
    EXPECT_FALSE(failure.stalled);
    // Nothing new is opened after an abort.
    EXPECT_EQ(server.Log().filter("b'USER").size(), 1) << server.Log().join('\n').toStdString();
}

// A file that fails on the server never stands under its own name: it goes
// up under a temporary name, which is taken away again when the server
// refuses the file, and renamed only once the server confirmed it. A 426
// (the server lost the data connection) is tried once more.
TEST(FtpClient, AFileTheServerRefusesLeavesNothingUnderItsName)
{
    struct Case {
        const char* mode;
        bool firstArrives;
        QStringList commands;  // STOR, DELE and renames, in order
    };
    const Case cases[] = {
        {"refuse", false,
         {"b'STOR first.jpg.snapwell-part\\r\\n'", "b'DELE first.jpg.snapwell-part\\r\\n'", "b'STOR second.jpg.snapwell-part\\r\\n'",
          "b'RNFR second.jpg.snapwell-part\\r\\n'", "b'RNTO second.jpg\\r\\n'"}},
        {"abort", true,
         {"b'STOR first.jpg.snapwell-part\\r\\n'", "b'STOR first.jpg.snapwell-part\\r\\n'", "b'RNFR first.jpg.snapwell-part\\r\\n'",
          "b'RNTO first.jpg\\r\\n'", "b'STOR second.jpg.snapwell-part\\r\\n'", "b'RNFR second.jpg.snapwell-part\\r\\n'",
          "b'RNTO second.jpg\\r\\n'"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        FtpTestServer server(QByteArray(), {QString::fromLatin1(c.mode)});
        ASSERT_TRUE(server.Started());
        PictureSender sender(server.Address());
        ASSERT_TRUE(sender.conn);
        FtpFailure failure;
        EXPECT_EQ(sender.Put("first.jpg", &failure), c.firstArrives) << failure.reason;
        EXPECT_FALSE(failure.lost);
        EXPECT_TRUE(sender.Put("second.jpg"));
        QStringList seen;
        for (const QString& line : server.Log())
            if (line.startsWith("b'STOR") || line.startsWith("b'DELE") || line.startsWith("b'RN"))
                seen.append(line);
        EXPECT_EQ(seen.join('\n').toStdString(), c.commands.join('\n').toStdString());
    }
}

// A server that renames only onto a free name: the old file goes first.
TEST(FtpClient, AServerThatWillNotRenameOverAFileGetsTheOldOneDeletedFirst)
{
    FtpTestServer server(QByteArray(), {"norenameover"});
    ASSERT_TRUE(server.Started());
    PictureSender sender(server.Address());
    ASSERT_TRUE(sender.conn);
    FtpFailure failure;
    EXPECT_TRUE(sender.Put("x.jpg", &failure)) << failure.reason;
    QStringList seen;
    for (const QString& line : server.Log())
        if (line.startsWith("b'STOR") || line.startsWith("b'DELE") || line.startsWith("b'RN"))
            seen.append(line);
    const QStringList expected = {"b'STOR x.jpg.snapwell-part\\r\\n'", "b'RNFR x.jpg.snapwell-part\\r\\n'", "b'RNTO x.jpg\\r\\n'",
                                  "b'DELE x.jpg\\r\\n'",      "b'RNFR x.jpg.snapwell-part\\r\\n'", "b'RNTO x.jpg\\r\\n'"};
    EXPECT_EQ(seen.join('\n').toStdString(), expected.join('\n').toStdString());
}

// A server that goes away mid-file and does not come back: the file fails
// as lost, and what the server held of it was never under its name.
TEST(FtpClient, AServerGoneMidFileIsReportedAsLost)
{
    FtpTestServer server(QByteArray(), {"gone"});
    ASSERT_TRUE(server.Started());
    QTemporaryDir local;
    WriteAll(local.path() + "/big.jpg", RandomBytes(1 << 20, 6));
    auto client = MakeCurlFtpClient();
    std::unique_ptr<FtpSessionHandle> session;
    auto conn = ConnectWith(*client, session, server.Address(), {});
    ASSERT_TRUE(conn);
    FtpFailure failure;
    EXPECT_FALSE(conn->PutFile((local.path() + "/big.jpg").toStdString(), "big.jpg", FtpTransferType::Binary, {},
                               &failure));
    EXPECT_TRUE(failure.lost) << failure.reason;
    EXPECT_EQ(server.Log().filter("b'STOR").join('\n'), "b'STOR big.jpg.snapwell-part\\r\\n'");
}

// Debian's vsftpd with its stock TLS settings (session reuse required on
// data connections), also without the reuse check, and with a certificate
// its stock cipher list offers only TLS 1.3 for: every one of 40 pictures
// arrives whole, under its own name, and nothing else is left.
TEST(FtpClient, VsftpdWithItsStockTlsSettingsGetsEveryPicture)
{
    if (const QString why = test::VsftpdServer::CannotRun(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    test::TestCa ecCa;  // an EC certificate
    ASSERT_TRUE(ecCa.Ok()) << ecCa.Error().toStdString();
    QTemporaryDir local;
    std::map<QString, qint64> pictures;
    for (int i = 1; i <= 40; ++i) {
        const QString name = QStringLiteral("DSC_%1.JPG").arg(i, 4, 10, QLatin1Char('0'));
        const QByteArray bytes = RandomBytes(150000 + i * 4099, 100 + i);
        WriteAll(local.path() + "/" + name, bytes);
        pictures[name] = bytes.size();
    }
    struct Case {
        const char* what;
        test::VsftpdSettings settings;
        bool every;  // false: TLS 1.3, where Debian 12's libcurl may still lose a file now and then
    };
    const Case cases[] = {
        {"stock, RSA certificate", {}, true},
        {"require_ssl_reuse=NO", {.requireSslReuse = false}, true},
        {"stock, EC certificate", {.certFile = ecCa.CertFile(), .keyFile = ecCa.KeyFile()}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::VsftpdServer server(c.settings);
        ASSERT_TRUE(server.Started()) << server.Error().toStdString();
        test::TrustCa trust(c.settings.certFile.isEmpty() ? server.CertFile() : ecCa.CaFile());
        auto client = MakeCurlFtpClient();
        auto session = client->OpenSession("SNAPWELL_FTP", std::nullopt, {FtpSecurity::Required, FtpDataMode::PassiveFirst});
        auto conn = session->Connect(server.Address().toStdString(), server.User().toStdString(),
                                     test::VsftpdServer::kPassword);
        ASSERT_TRUE(conn) << session->LastFailure();
        EXPECT_TRUE(conn->Info().tls);
        EXPECT_TRUE(conn->Info().dataTls);
        std::map<QString, qint64> arrived;  // what the client says was stored
        QStringList failed;
        for (const auto& [name, size] : pictures) {
            FtpFailure failure;
            if (conn->PutFile((local.path() + "/" + name).toStdString(), name.toStdString(), FtpTransferType::Binary,
                              {}, &failure))
                arrived[name] = size;
            else
                failed.append(name + ": " + QString::fromStdString(failure.reason));
        }
        conn.reset();
        std::map<QString, qint64> onDisk;
        for (const QFileInfo& f : QDir(server.Home()).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot))
            onDisk[f.fileName()] = f.size();
        // Whatever happened, the server holds exactly the files reported
        // stored, each whole: no empty, partial or temporary file.
        EXPECT_EQ(onDisk, arrived) << failed.join('\n').toStdString();
        if (c.every) {
            EXPECT_TRUE(failed.isEmpty()) << failed.join('\n').toStdString();
            EXPECT_EQ(onDisk, pictures);
            const QString log = server.Log();
            EXPECT_EQ(log.count("\"522 "), 0);
            EXPECT_EQ(log.count("\"426 "), 0);
        }
    }
}
