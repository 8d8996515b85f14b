#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>

#include "platform/FtpClient.h"
#include "web/FtpTestServer.h"

using namespace snapwell;
using snapwell::test::FtpTestServer;

namespace {

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray RandomBytes(int size, unsigned seed)
{
    std::mt19937 gen(seed);
    QByteArray b(size, '\0');
    for (char& c : b)
        c = static_cast<char>(gen() & 0xFF);
    return b;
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
    // One login for the whole session.
    EXPECT_EQ(log.filter("b'USER ").size(), 1) << all;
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
