/*
 * Drives the FTP upload window and the site maintenance window through their buttons and checks
 * what they show, say and send. Some tests run a local FTP test server. Others put a FakeFtpClient
 * into an FtpWorld, script its shared State (failing opens, connects or listings, a stalled name,
 * hooks that block inside a put or listing) and read back what it recorded. The windows' jobs
 * report asynchronously, so tests wait with qWaitFor until Uploading or Busy clears. After closing
 * a window mid-job, they wait until JobThread::AbandonedRunning reaches zero. MakeUploadJpeg is
 * also tested directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <chrono>
#include <thread>
#include <set>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QColorSpace>
#include <QImageReader>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QScrollBar>
#include <QTimer>

#include <libheif/heif.h>

#include "app/frmTip.h"
#include "platform/Job.h"
#include "platform/WaitCursor.h"
#include "widgets/HelpIcon.h"
#include "widgets/HotSpot.h"
#include "support/FileBytes.h"
#include "support/TestDoubles.h"
#include "web/FakeFtp.h"
#include "web/FormFTP.h"
#include "web/FormFTPMaintenance.h"
#include "web/FormXfer.h"
#include "web/GalleryPageFile.h"
#include "widgets/FileListBox.h"
#include "web/FtpTestServer.h"
#include "support/TestCa.h"
#include "print/OrientedPictures.h"
#include "support/WidgetFind.h"
#include "support/StallMeter.h"

using namespace snapwell;
using namespace snapwell::test;

namespace {

// Where the window adds detail to one of these messages, it follows after "\r\n\r\n" as the host
// and a reason, so those tests check only the start.
const QString kConnectFailed = QStringLiteral(
    "Error: Can Not Connect To The Webserver. Check the Username, Password, Address and Try Again. Quitting "
    "Transfer.");
const QString kOpenFailed = QStringLiteral(
    "Error: Are you using a Proxy Server? Please send feedback to the Author via the website with Message Error "
    "011. Quitting Transfer.");
const QString kEmptySite = QStringLiteral("Empty FTP Site! There is nothing to do here.");
const QString kListFailed = QStringLiteral(
    "Error: Can Not Connect To The Webserver. Check the FTP setting or uncheck Use Proxy. Make sure you are online.");

QString Text(QWidget* w, const char* name)
{
    return Child<QLabel>(w, name)->text();
}

// Sends the pending deferred-delete events right away, so a closed window is gone before the test
// looks it up.
void FlushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The jobs report on their own time: wait until the window has shown the end.
void WaitUpload(FormFTP* w)
{
    // Turns the event loop until the window reports that its job ended, for up to 60 s. A timeout
    // fails the test, which then goes on to its checks.
    EXPECT_TRUE(QTest::qWaitFor([w] { return !w->Uploading(); }, 60000));
}

void Upload(FormFTP* w)
{
    Child<QPushButton>(w, "comDoFTP")->click();
    WaitUpload(w);
}

// Takes a QPointer, so a window that closes itself after listing (an empty site) ends the wait
// instead of being read after deletion.
void WaitSite(QPointer<FormFTPMaintenance> w)
{
    EXPECT_TRUE(QTest::qWaitFor([w] { return !w || !w->Busy(); }, 60000));
}

// Showing the window starts its listing; this returns once that listing has ended.
FormFTPMaintenance* ShowSite(TestWorld& world)
{
    auto* w = world.ctx->windows.Show<FormFTPMaintenance>();
    WaitSite(w);
    return w;
}

// The guarded pointer is taken before the click, because the job the click starts may close the
// window.
void ClickAndWait(FormFTPMaintenance* w, const char* button)
{
    QPointer<FormFTPMaintenance> p(w);
    Child<QPushButton>(w, button)->click();
    WaitSite(p);
}

// Blocks the job's call until the session is cancelled (at most 10 s).
void BlockUntilCancelled(FakeFtpClient::State& fake)
{
    for (int i = 0; i < 2000 && !fake.Cancelled(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

// A world with the standard user, an FTP server address and a fake or real client.
struct FtpWorld : TestWorld {
    // The user and password are the test server's, so the same world serves real-server tests.
    // FtpProxyHost here is the environment's proxy host, which the proxy cases expect to win when
    // the box is checked.
    explicit FtpWorld(const QString& address = QStringLiteral("127.0.0.1:2121"))
    {
        UseStandardSettings();
        ctx->settings.FtpAddress = address.toStdString();
        ctx->settings.FtpUserName = FtpTestServer::kUser;
        ctx->settings.FtpPassword = FtpTestServer::kPassword;
        ctx->web.FtpProxyHost = QStringLiteral("proxy.example.test");
    }
    // Swaps the context's client for a fake. Holding its State keeps the returned reference valid
    // even after the client itself is destroyed.
    FakeFtpClient::State& UseFake()
    {
        auto fake = std::make_unique<FakeFtpClient>();
        auto state = fake->state;
        ctx->ftp = std::move(fake);
        m_fake = state;
        return *state;
    }
    // The selection is copied into the source, and the window calls that source when the upload
    // starts.
    FormFTP* Upload(const TransferSelection& selection)
    {
        auto* w = ctx->windows.Show<FormFTP>();
        w->selectionSource = [selection] { return selection; };
        return w;
    }
    std::shared_ptr<FakeFtpClient::State> m_fake;
};

// The folder is the path the world maps onto HostC()/Pics, as the local path of a put shows. The
// page name gets ".htm" when it goes up.
TransferSelection Selection(std::vector<std::string> names, std::string page = "trip")
{
    return TransferSelection{"C:\\Pics", std::move(names), std::move(page)};
}

}  // namespace

// ---- upload window ----

TEST(FormFTP, UploadsEveryPictureAndThenThePageToARealServer)
{
    FtpTestServer server;
    ASSERT_TRUE(server.Started());
    FtpWorld world(server.Address());
    // The second picture ends in CR and LF bytes that a text transfer would change, so
    // byte-for-byte equality shows binary mode.
    const std::vector<std::pair<std::string, QByteArray>> pictures = {
        {"IMG_0001.JPG", RandomBytes(120000, 1)},
        {"IMG_0002.JPG", RandomBytes(80000, 2) + "\r\n\n\r"},
        {"my pic.jpg", RandomBytes(5000, 3)},
    };
    for (const auto& [name, bytes] : pictures)
        world.WriteFile("c/Pics/" + QString::fromStdString(name), bytes);
    // The page, by contrast, goes in ASCII mode, and the server stores it with LF line ends.
    const QByteArray page = "<html>\r\n<body>\r\n<img src=\"IMG_0001.JPG\">\r\n</body>\r\n</html>\r\n";
    world.WriteFile("c/Pics/trip.htm", page);

    // A selected picture that is gone from the disk counts one error; the rest go on.
    auto* w = world.Upload(Selection({"IMG_0001.JPG", "gone.jpg", "IMG_0002.JPG", "my pic.jpg"}));
    // Before any upload, the bar is hidden and the start prompt shows.
    EXPECT_FALSE(Child<QProgressBar>(w, "ProgressBar1")->isVisible());
    EXPECT_EQ(Text(w, "labFileXfering"), "Click Upload All Files to Start");
    Upload(w);

    for (const auto& [name, bytes] : pictures)
        EXPECT_EQ(ReadAll(server.Home() + "/" + QString::fromStdString(name)), bytes) << name;
    EXPECT_FALSE(QFile::exists(server.Home() + "/gone.jpg"));
    QByteArray serverText = page;
    serverText.replace("\r\n", "\n");  // the server's line ends
    EXPECT_EQ(ReadAll(server.Home() + "/trip.htm"), serverText);

    // Four successes are the three pictures and the page; the one error is gone.jpg.
    EXPECT_EQ(Text(w, "labSuccess"), "4");
    EXPECT_EQ(Text(w, "labError"), "1");
    auto* bar = Child<QProgressBar>(w, "ProgressBar1");
    EXPECT_TRUE(bar->isVisible());
    // The maximum counts the four selected names, the missing one included, plus the page.
    EXPECT_EQ(bar->maximum(), 5);
    EXPECT_EQ(bar->value(), 5);
    EXPECT_EQ(Child<QPushButton>(w, "comDoFTP")->text(), "Done.");
    EXPECT_FALSE(Child<QLabel>(w, "labFileXfering")->isVisible());
    // pyftpdlib offers no TLS: automatic security goes on without it, passive first.
    EXPECT_EQ(w->statusBar()->currentMessage(), server.Address() + ": no TLS, passive data connections");
    // The file that failed is named, with why.
    EXPECT_EQ(world.prompter.texts().join('|').toStdString(),
              ("These Files Did Not Arrive on " + server.Address() + ":\r\ngone.jpg: No such file or directory")
                  .toStdString());
    // Nothing but the files themselves on the server.
    EXPECT_EQ(QDir(server.Home()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{"IMG_0001.JPG", "IMG_0002.JPG", "my pic.jpg", "trip.htm"}));
    EXPECT_FALSE(WaitCursor::AnyActive());
}

TEST(FormFTP, WrongPasswordStopsAtTheConnectMessageWithNothingSent)
{
    FtpTestServer server;
    ASSERT_TRUE(server.Started());
    FtpWorld world(server.Address());
    world.ctx->settings.FtpPassword = "not the password";
    world.WriteFile("c/Pics/a.jpg", "JPEG");
    world.WriteFile("c/Pics/trip.htm", "<html>\r\n");
    auto* w = world.Upload(Selection({"a.jpg"}));
    Upload(w);

    // The message names the host and what the server said.
    ASSERT_EQ(world.prompter.texts().size(), 1);
    // The text after the host is the server's reply, which the test does not fix exactly.
    EXPECT_TRUE(world.prompter.LastText().startsWith(kConnectFailed + "\r\n\r\n127.0.0.1: "))
        << world.prompter.LastText().toStdString();
    EXPECT_EQ(Text(w, "labError"), "1");
    EXPECT_EQ(Text(w, "labSuccess"), "0");
    // The login failed before anything was sent, the page included.
    EXPECT_TRUE(QDir(server.Home()).entryList(QDir::Files | QDir::NoDotAndDotDot).isEmpty());
    // Still ready: the upload did not finish.
    EXPECT_EQ(Child<QPushButton>(w, "comDoFTP")->text(), "Upload All Files");
    EXPECT_FALSE(WaitCursor::AnyActive());
    // The wrong password must not appear in any message.
    for (const QString& t : world.prompter.texts())
        EXPECT_FALSE(t.contains("not the password"));
}

TEST(FormFTP, SessionDirectOrThroughTheProxyWithTheConnectionSettings)
{
    // The proxy host given to OpenSession: none when the box is unchecked, whatever is configured;
    // when checked, the environment's host if set, otherwise the connection settings' host.
    struct Case {
        bool proxy;
        const char* environment;  // SNAPWELL_FTP_PROXY_HOST
        const char* configured;   // the connection settings' proxy host
        std::optional<std::string> expected;
    } cases[] = {
        {false, "proxy.example.test", "conf.example.test", std::nullopt},
        {true, "", "conf.example.test", "conf.example.test"},
        {true, "proxy.example.test", "conf.example.test", "proxy.example.test"},
    };
    for (const Case& c : cases) {
        FtpWorld world;
        auto& fake = world.UseFake();
        world.ctx->web.FtpProxyHost = QString::fromLatin1(c.environment);
        world.ctx->connection.FtpProxyHost = c.configured;
        // Security and data mode must reach the session options unchanged.
        world.ctx->connection.ftpSecurity = FtpSecurity::Required;
        world.ctx->connection.ftpDataMode = FtpDataMode::ActiveOnly;
        world.WriteFile("c/Pics/trip.htm", "x");
        // An empty selection uploads only the page.
        auto* w = world.Upload(Selection({}));
        Child<QCheckBox>(w, "chkUseProxy")->setChecked(c.proxy);
        Upload(w);
        ASSERT_EQ(fake.sessions.size(), 1u);
        EXPECT_EQ(fake.sessions[0], c.expected) << c.environment << c.configured;
        EXPECT_EQ(fake.options[0].security, FtpSecurity::Required);
        EXPECT_EQ(fake.options[0].dataMode, FtpDataMode::ActiveOnly);
        EXPECT_EQ(fake.connects, std::vector<std::string>{"127.0.0.1:2121 ann"});
        EXPECT_EQ(fake.liveSessions + fake.liveConnections, 0);  // both closed after the upload
    }
}

TEST(FormFTP, OpenFailureStopsWithOneError)
{
    FtpWorld world;
    auto& fake = world.UseFake();
    fake.openFails = true;
    auto* w = world.Upload(Selection({"a.jpg"}));
    Upload(w);
    EXPECT_EQ(world.prompter.texts(), QStringList{kOpenFailed});
    EXPECT_EQ(Text(w, "labError"), "1");
    EXPECT_TRUE(fake.connects.empty());
    EXPECT_FALSE(WaitCursor::AnyActive());
}

TEST(FormFTP, OnlyThePageWhenNothingIsSelectedAndDoneIsFinal)
{
    FtpWorld world;
    auto& fake = world.UseFake();
    world.WriteFile("c/Pics/a.jpg", "x");
    world.WriteFile("c/Pics/my_page.htm", "x");
    auto* w = world.ctx->windows.Show<FormFTP>();
    // The selection is read when the upload starts, not when the window opens.
    TransferSelection current = Selection({"a.jpg"});
    // Captured by reference, so the window reads the assignment on the next line when the upload
    // starts.
    w->selectionSource = [&current] { return current; };
    current = Selection({}, "my_page");
    Upload(w);

    ASSERT_EQ(fake.puts.size(), 1u);
    EXPECT_EQ(fake.puts[0].remote, "my_page.htm");
    // The page goes in ASCII mode from the picture folder.
    EXPECT_EQ(fake.puts[0].type, FtpTransferType::Ascii);
    EXPECT_EQ(QString::fromStdString(fake.puts[0].local), world.HostC() + "/Pics/my_page.htm");
    EXPECT_EQ(Child<QProgressBar>(w, "ProgressBar1")->maximum(), 1);
    EXPECT_EQ(Text(w, "labSuccess"), "1");

    // After "Done.", a second click starts nothing: no new session, no new put, and the counts
    // unchanged.
    current = Selection({"a.jpg"});
    Upload(w);
    EXPECT_EQ(fake.sessions.size(), 1u);
    EXPECT_EQ(fake.puts.size(), 1u);
    EXPECT_EQ(Text(w, "labSuccess"), "1");
}

TEST(FormFTP, WithoutATransferWindowNothingIsUploadedAndNoConnectionMade)
{
    FtpWorld world;
    auto& fake = world.UseFake();
    auto* w = world.ctx->windows.Show<FormFTP>();  // the default source: no transfer window open
    // Nothing is started, so the message appears during the click and no wait is needed.
    Child<QPushButton>(w, "comDoFTP")->click();
    EXPECT_EQ(world.prompter.texts(),
              QStringList{"Nothing to Upload! Choose the Pictures and Create the Web Page in the Transfer Window "
                          "First."});
    EXPECT_TRUE(fake.sessions.empty());
    EXPECT_TRUE(fake.connects.empty());
    EXPECT_EQ(Text(w, "labError"), "0");
    EXPECT_EQ(Child<QPushButton>(w, "comDoFTP")->text(), "Upload All Files");
    EXPECT_FALSE(WaitCursor::AnyActive());
}

TEST(FormFTP, CancelOrCloseEndsTheUploadAtOnce)
{
    // Runs once with the Cancel button and once by closing the window.
    for (const bool byClose : {false, true}) {
        FtpWorld world;
        auto& fake = world.UseFake();
        for (const char* name : {"c/Pics/a.jpg", "c/Pics/b.jpg", "c/Pics/trip.htm"})
            world.WriteFile(name, "x");
        auto* w = world.Upload(Selection({"a.jpg", "b.jpg"}));
        // The first file hangs until the upload is cancelled.
        fake.onPut = [&fake] { BlockUntilCancelled(fake); };
        auto* cancel = Child<QPushButton>(w, "comCancel");
        // Cancel is enabled only while an upload runs, and is disabled again when it ends.
        EXPECT_FALSE(cancel->isEnabled());
        Child<QPushButton>(w, "comDoFTP")->click();
        // inCall is set before onPut runs, so at this point the first put has begun and is
        // blocked.
        ASSERT_TRUE(QTest::qWaitFor([&fake] { return fake.inCall.load(); }, 10000));
        EXPECT_TRUE(w->Uploading());
        EXPECT_TRUE(cancel->isEnabled());
        if (byClose) {
            w->close();  // the title bar: no longer refused while files go up
            FlushDeletes();
            EXPECT_EQ(world.ctx->windows.Find<FormFTP>(), nullptr);
        } else {
            cancel->click();
            WaitUpload(w);
            EXPECT_EQ(Text(w, "labFileXfering"), "Upload Cancelled.");
            EXPECT_FALSE(cancel->isEnabled());
            EXPECT_EQ(Child<QPushButton>(w, "comDoFTP")->text(), "Upload All Files");
        }
        // Only the blocked first picture was attempted; b.jpg and the page never started.
        EXPECT_EQ(fake.puts.size(), 1u) << byClose;
        // Closing does not wait for the job; it ends on its own.
        EXPECT_TRUE(QTest::qWaitFor([] { return JobThread::AbandonedRunning() == 0; }, 5000));
        // The session and the connection are released once the job ends, whichever way it was
        // stopped.
        EXPECT_EQ(fake.liveSessions + fake.liveConnections, 0) << byClose;
        // Neither cancelling nor closing produces any message.
        EXPECT_TRUE(world.prompter.calls().empty()) << byClose;
        EXPECT_FALSE(WaitCursor::AnyActive());
    }
}

TEST(FormFTP, AStalledFileEndsTheUploadWithAMessage)
{
    FtpWorld world;
    auto& fake = world.UseFake();
    for (const char* name : {"c/Pics/a.jpg", "c/Pics/b.jpg", "c/Pics/trip.htm"})
        world.WriteFile(name, "x");
    // The fake reports a timeout for a.jpg, which the window reports as a stall before stopping.
    fake.stallOn = "a.jpg";
    auto* w = world.Upload(Selection({"a.jpg", "b.jpg"}));
    Upload(w);
    EXPECT_EQ(world.prompter.texts(), QStringList{"Error: The Transfer of a.jpg Stalled. Quitting Transfer."});
    ASSERT_EQ(fake.puts.size(), 1u);  // nothing after the stalled file
    EXPECT_EQ(Text(w, "labError"), "1");
    EXPECT_EQ(Text(w, "labSuccess"), "0");
    EXPECT_EQ(fake.liveSessions + fake.liveConnections, 0);
    EXPECT_FALSE(WaitCursor::AnyActive());
}

TEST(FormFTP, UploadsOverTlsAndRefusesACertificateItCannotTrust)
{
    // TrustCa makes the client trust ca for this test; stranger signs a certificate the client
    // does not know.
    TestCa ca;
    TestCa stranger;
    ASSERT_TRUE(ca.Ok() && stranger.Ok()) << ca.Error().toStdString();
    TrustCa trust(ca.CaFile());
    struct Case {
        const char* what;
        const TestCa& serverCa;
        bool trusted;
    } cases[] = {{"trusted", ca, true}, {"untrusted", stranger, false}};
    for (const Case& c : cases) {
        FtpTestServer server(c.serverCa.CertFile(), c.serverCa.KeyFile(), true);
        ASSERT_TRUE(server.Started());
        FtpWorld world(server.Address());
        // Required security allows no fallback to an unencrypted session.
        world.ctx->connection.ftpSecurity = FtpSecurity::Required;
        world.WriteFile("c/Pics/a.jpg", RandomBytes(50000, 4));
        world.WriteFile("c/Pics/trip.htm", "<html>\r\n");
        auto* w = world.Upload(Selection({"a.jpg"}));
        Upload(w);
        const QStringList onServer = QDir(server.Home()).entryList(QDir::Files);
        if (c.trusted) {
            EXPECT_EQ(onServer, (QStringList{"a.jpg", "trip.htm"})) << world.prompter.texts().join('\n').toStdString();
            EXPECT_EQ(ReadAll(server.Home() + "/a.jpg"), ReadAll(world.HostC() + "/Pics/a.jpg"));
            EXPECT_EQ(w->statusBar()->currentMessage(), server.Address() + ": TLS, passive data connections");
            EXPECT_TRUE(world.prompter.calls().empty());
        } else {
            EXPECT_TRUE(onServer.isEmpty());
            ASSERT_EQ(world.prompter.texts().size(), 1);
            const QString message = world.prompter.LastText();
            EXPECT_TRUE(message.startsWith(kConnectFailed + "\r\n\r\n127.0.0.1: ")) << message.toStdString();
            // The reason given names the certificate.
            EXPECT_TRUE(message.contains("certificate")) << message.toStdString();
            // The handshake failed before login: no USER or PASS command appears in the server
            // log, so the credentials were never sent.
            EXPECT_TRUE(server.Log().filter("b'USER").isEmpty());
            EXPECT_TRUE(server.Log().filter("b'PASS").isEmpty());
            EXPECT_EQ(Text(w, "labError"), "1");
        }
        EXPECT_FALSE(WaitCursor::AnyActive());
    }
}

TEST(FormFTP, MenusOpenTheMaintenanceWindowAndClose)
{
    FtpWorld world;
    auto& fake = world.UseFake();
    world.WriteFile("c/Pics/a.jpg", "x");
    world.WriteFile("c/Pics/trip.htm", "x");
    auto* w = world.Upload(Selection({"a.jpg"}));
    Upload(w);
    EXPECT_EQ(Child<QPushButton>(w, "comDoFTP")->text(), "Done.");

    // The menu opens the maintenance window, which lists the fake's folder: the picture and the
    // page just uploaded.
    w->findChild<QAction*>("mnu_FtpGoMaintenance")->trigger();
    auto* maintenance = world.ctx->windows.Find<FormFTPMaintenance>();
    ASSERT_TRUE(maintenance);
    WaitSite(maintenance);
    EXPECT_TRUE(maintenance->isVisible());
    EXPECT_EQ(Child<QListWidget>(maintenance, "FTPFileContents")->count(), 2);
    EXPECT_EQ(fake.files.size(), 2u);

    // mnuClose closes the upload window, which is gone after the deferred deletion.
    w->findChild<QAction*>("mnuClose")->trigger();
    FlushDeletes();
    EXPECT_EQ(world.ctx->windows.Find<FormFTP>(), nullptr);
}

TEST(FormFTP, ReadsTheTransferWindowsSelectionWhenTheUploadStarts)
{
    FtpTestServer server;
    ASSERT_TRUE(server.Started());
    FtpWorld world(server.Address());
    // Real JPEGs with dashes in their names, which the transfer step processes and renames.
    for (const char* name : {"MVC-001F.JPG", "MVC-002F.JPG", "MVC-003F.JPG"}) {
        QImage img(40, 30, QImage::Format_RGB32);
        img.fill(Qt::darkCyan);
        ASSERT_TRUE(img.save(world.HostC() + "/Pics/" + name, "JPG"));
    }
    auto* xfer = world.ctx->windows.Show<FormXfer>();
    auto* files = Child<FileListBox>(xfer, "File1");
    auto select = [files](const QString& name) {
        for (int i = 0; i < files->ListCount(); ++i)
            if (files->Name(i) == name)
                files->SetSelected(i, true);
    };
    // Only the first and third are chosen; the second must not reach the server.
    select("MVC-001F.JPG");
    select("MVC-003F.JPG");
    Child<QPushButton>(xfer, "Command4")->click();  // dashes become underscores on disk
    ASSERT_TRUE(QTest::qWaitFor([xfer] { return !xfer->DiskWorkRunning(); }, 20000));
    // "Our Trip" becomes our_trip.htm on disk and on the server.
    Child<QLineEdit>(xfer, "InputWebPageName")->setText("Our Trip");
    Child<QPushButton>(xfer, "NextStep_2")->click();
    Child<QPushButton>(xfer, "Command1")->click();  // writes the page, opens the upload window
    ASSERT_TRUE(QTest::qWaitFor([xfer] { return !xfer->DiskWorkRunning(); }, 20000));
    auto* upload = world.ctx->windows.Find<FormFTP>();
    ASSERT_TRUE(upload);
    EXPECT_TRUE(upload->isVisible());
    Upload(upload);

    EXPECT_EQ(QDir(server.Home()).entryList(QDir::Files, QDir::Name),
              (QStringList{"MVC_001F.JPG", "MVC_003F.JPG", "our_trip.htm"}));
    for (const char* name : {"MVC_001F.JPG", "MVC_003F.JPG"})
        EXPECT_EQ(ReadAll(server.Home() + "/" + name), ReadAll(world.HostC() + "/Pics/" + name)) << name;
    // Three successes: the two pictures and the page.
    EXPECT_EQ(Text(upload, "labSuccess"), "3") << world.prompter.texts().join("\n").toStdString();
    EXPECT_EQ(Text(upload, "labError"), "0");

    // "Perform Maintenance" in the transfer window lists the same site.
    auto* menu = xfer->findChild<QAction*>("mnu_FtpGoMaintenance");
    ASSERT_TRUE(menu);
    menu->trigger();
    auto* maintenance = world.ctx->windows.Find<FormFTPMaintenance>();
    ASSERT_TRUE(maintenance);
    WaitSite(maintenance);
    // The maintenance window opened from the transfer window lists the three uploaded files.
    EXPECT_EQ(Child<QListWidget>(maintenance, "FTPFileContents")->count(), 3);
}

// Sets TMPDIR for the test's life, so the files the upload makes for itself
// are seen (and seen to go).
class TempFolderForTheJob {
public:
    // m_dir is declared first, so it is created, under the old TMPDIR, before the body points
    // TMPDIR at it.
    TempFolderForTheJob() : m_old(qgetenv("TMPDIR")), m_had(qEnvironmentVariableIsSet("TMPDIR"))
    {
        qputenv("TMPDIR", QFile::encodeName(m_dir.path()));
    }
    // Restores the variable as it was, including unset. m_dir is removed only after this body
    // runs, because members are destroyed after it.
    ~TempFolderForTheJob()
    {
        if (m_had)
            qputenv("TMPDIR", m_old);
        else
            qunsetenv("TMPDIR");
    }
    // Hidden files are listed too, so a leftover temporary file cannot go unnoticed.
    QStringList Left() const { return QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden); }
    QString Path(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    QByteArray m_old;
    bool m_had;
};

// A phone's HEIC chosen in the transfer window goes up as the JPEG its page
// names, upright and whole; the HEIC itself never does. One that cannot be
// read is a named failure and the others still arrive.
// The names the pictures go up under depend on every name in their folder
// (a HEIC's JPEG name must not take one): the upload job reads the folder as
// its first step. A folder of many thousands of files (standing in for a slow
// or network folder) leaves the window's event loop turning; the names the
// job gave are the ones the window reports; closing the window while the job
// reads the folder ends it without a word.
TEST(FormFTP, TheFolderIsReadBesideTheWindowAndCloseMidWayIsSafe)
{
    // Twenty thousand empty files make the folder slow to read while the window has to stay
    // responsive.
    constexpr int kFiles = 20000;
    FtpWorld world;
    auto& fake = world.UseFake();
    const QString pics = world.HostC() + "/Pics/";
    QDir().mkpath(pics);
    for (int i = 0; i < kFiles; ++i) {
        QFile f(pics + QString("note_%1.txt").arg(i, 5, 10, QChar('0')));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    world.WriteFile("c/Pics/a.heic", "not a picture at all");
    // Because a.jpg exists, a.heic's JPEG cannot take that name and becomes a_heic.jpg.
    world.WriteFile("c/Pics/a.jpg", "an older JPEG, not chosen");  // takes the plain name
    world.WriteFile("c/Pics/b.jpg", "x");
    world.WriteFile("c/Pics/trip.htm", "<html></html>");
    {
        QElapsedTimer inHandler;  // the same read inside a handler, for comparison
        inHandler.start();
        // The same read done on this thread, for comparison: all the notes plus the four files
        // written above.
        EXPECT_EQ(FolderEntryNames(world.ctx->fs, "C:\\Pics").size(), std::size_t{kFiles} + 4);
        std::printf("the folder's names read inside a handler: %lld ms\n", static_cast<long long>(inHandler.elapsed()));
    }
    auto* w = world.Upload(Selection({"a.heic", "b.jpg"}));

    // Records the longest gap between event loop turns while the upload runs.
    StallMeter stall;
    QElapsedTimer clock;
    clock.start();
    Child<QPushButton>(w, "comDoFTP")->click();
    EXPECT_TRUE(w->Uploading());
    // The loop turns here in steps of at most 5 ms, so the meter sees any freeze the job causes.
    while (w->Uploading() && clock.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    stall.Stop();
    ASSERT_FALSE(w->Uploading());
    std::printf("uploaded beside a folder of %d files in %lld ms; the window's longest pause %lld ms\n", kFiles,
                static_cast<long long>(clock.elapsed()), static_cast<long long>(stall.Longest()));
    // A pause under 250 ms shows the folder was read away from the window's thread.
    EXPECT_LT(stall.Longest(), 250);
    std::vector<std::string> remote;
    for (const auto& put : fake.puts)
        remote.push_back(put.remote);
    // a.heic is not a picture, so no JPEG was made and nothing went up for it; b.jpg and the page
    // did.
    EXPECT_EQ(remote, (std::vector<std::string>{"b.jpg", "trip.htm"}));
    ASSERT_EQ(world.prompter.texts().size(), 1);
    // The failure is reported under the JPEG name the job chose, with a reason that names the
    // HEIC.
    EXPECT_TRUE(world.prompter.texts()[0].startsWith(
        "These Files Did Not Arrive on 127.0.0.1:2121:\r\na_heic.jpg: a.heic cannot be read as a picture ("))
        << world.prompter.texts()[0].toStdString();

    // Closed at once: the job ends on its own, nothing goes up, nothing is said.
    world.ctx->windows.Unload<FormFTP>();
    // The first window is unloaded and deleted, so a fresh one starts the second run.
    FlushDeletes();
    world.prompter.Clear();
    fake.puts.clear();
    w = world.Upload(Selection({"a.heic", "b.jpg"}));
    Child<QPushButton>(w, "comDoFTP")->click();
    // Closed right after the click, while the job may still be reading the folder.
    w->close();
    FlushDeletes();
    EXPECT_EQ(world.ctx->windows.Find<FormFTP>(), nullptr);
    // The abandoned job ends on its own within 20 s, with nothing sent and nothing said.
    EXPECT_TRUE(QTest::qWaitFor([] { return JobThread::AbandonedRunning() == 0; }, 20000));
    EXPECT_EQ(fake.liveSessions + fake.liveConnections, 0);
    EXPECT_TRUE(fake.puts.empty());
    EXPECT_TRUE(world.prompter.calls().empty());
    EXPECT_FALSE(WaitCursor::AnyActive());
}

TEST(FormFTP, HeicPicturesArePublishedAsTheJpegsThePageNames)
{
    FtpTestServer server;
    ASSERT_TRUE(server.Started());
    FtpWorld world(server.Address());
    // Temporary JPEGs go into this folder, so the test can check at the end that they are all
    // removed.
    TempFolderForTheJob temp;
    const QString pics = world.HostC() + "/Pics/";
    QString why;
    // Stored 64 x 48 and turned a quarter (irot): upright 48 x 64. Its
    // thumbnail (green) is never what goes up.
    HeifOptions withThumbnail;
    // A 32-pixel green thumbnail is embedded; it must never be what gets converted.
    withThumbnail.thumbnail = 32;
    withThumbnail.greenThumbnail = true;
    // Orientation 6: stored 64 x 48, shown upright as 48 x 64.
    ASSERT_TRUE(WriteOrientedHeif(pics + "IMG_0001.HEIC", 64, 48, 6, withThumbnail, &why)) << why.toStdString();
    HeifOptions tenBits;
    // A 10-bit HEIF must convert as well.
    tenBits.bitDepth = 10;
    ASSERT_TRUE(WriteOrientedHeif(pics + "IMG_0002.heif", 80, 60, 1, tenBits, &why)) << why.toStdString();
    // A third of a valid HEIC, which cannot be decoded.
    WriteTruncatedCopy(pics + "IMG_0001.HEIC", pics + "broken.heic", QFileInfo(pics + "IMG_0001.HEIC").size() / 3);
    WriteOrientedJpeg(pics + "a.jpg", 40, 30, 1);
    HeifOptions avif;
    avif.avif = true;
    ASSERT_TRUE(WriteOrientedHeif(pics + "c.avif", 40, 30, 1, avif, &why)) << why.toStdString();  // browsers show it
    // This unchosen JPEG keeps the plain name, so IMG_0002.heif's JPEG becomes IMG_0002_heif.jpg.
    world.WriteFile("c/Pics/IMG_0002.jpg", "an older JPEG, not chosen");  // takes the plain name

    auto* xfer = world.ctx->windows.Show<FormXfer>();
    auto* files = Child<FileListBox>(xfer, "File1");
    QStringList listed;
    for (int i = 0; i < files->ListCount(); ++i)
        listed << files->Name(i);
    // HEIC, HEIF and AVIF files are listed beside the JPEGs, sorted without regard to case.
    EXPECT_EQ(listed,
              (QStringList{"a.jpg", "broken.heic", "c.avif", "IMG_0001.HEIC", "IMG_0002.heif", "IMG_0002.jpg"}));
    // Everything except the older JPEG is chosen.
    for (int i = 0; i < files->ListCount(); ++i)
        files->SetSelected(i, files->Name(i) != "IMG_0002.jpg");
    Child<QPushButton>(xfer, "Command4")->click();
    ASSERT_TRUE(QTest::qWaitFor([xfer] { return !xfer->DiskWorkRunning(); }, 20000));
    Child<QLineEdit>(xfer, "InputWebPageName")->setText("phone");
    Child<QPushButton>(xfer, "NextStep_2")->click();
    // With links on, each picture in the page is wrapped in a link to itself, the form the page
    // check below looks for.
    Child<QCheckBox>(xfer, "chkAddLinks")->setChecked(true);
    Child<QPushButton>(xfer, "Command1")->click();
    ASSERT_TRUE(QTest::qWaitFor([xfer] { return !xfer->DiskWorkRunning(); }, 20000));
    auto* upload = world.ctx->windows.Find<FormFTP>();
    ASSERT_TRUE(upload);
    Upload(upload);

    // The page, the JPEGs it names and the one picture that was a JPEG;
    // nothing partial, no HEIC.
    EXPECT_EQ(QDir(server.Home()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{"IMG_0001.jpg", "IMG_0002_heif.jpg", "a.jpg", "c.avif", "phone.htm"}));
    const QByteArray page = ReadAll(server.Home() + "/phone.htm");
    // The page names broken.jpg too, although that file never arrives.
    for (const char* name : {"IMG_0001.jpg", "IMG_0002_heif.jpg", "a.jpg", "broken.jpg", "c.avif"})
        EXPECT_TRUE(page.contains(QByteArray("<a href=\"") + name + "\"><IMG SRC=\"" + name + "\"")) << name;
    // No link or image source ends in a HEIC or HEIF extension.
    EXPECT_FALSE(page.contains("heic\"")) << page.toStdString();
    EXPECT_FALSE(page.contains("heif\"")) << page.toStdString();
    // The JPEG and the AVIF go up unchanged.
    for (const char* name : {"a.jpg", "c.avif"})
        EXPECT_EQ(ReadAll(server.Home() + "/" + name), ReadAll(pics + name)) << name;

    const struct {
        const char* name;
        QSize upright;
        char redSide;
    } jpegs[] = {{"IMG_0001.jpg", {48, 64}, StoredTopSide(6)}, {"IMG_0002_heif.jpg", {80, 60}, 't'}};
    for (const auto& j : jpegs) {
        SCOPED_TRACE(j.name);
        QImageReader reader(server.Home() + "/" + j.name);
        EXPECT_EQ(reader.format(), "jpeg");
        const QImage image = reader.read();
        ASSERT_FALSE(image.isNull()) << reader.errorString().toStdString();
        EXPECT_EQ(image.size(), j.upright);
        EXPECT_EQ(RedSide(image), j.redSide);
    }

    // Five arrived (the two converted pictures, a.jpg, c.avif and the page); broken.heic is the
    // one error.
    EXPECT_EQ(Text(upload, "labSuccess"), "5");
    EXPECT_EQ(Text(upload, "labError"), "1");
    const QString said = world.prompter.texts().join('|');
    EXPECT_TRUE(said.startsWith("These Files Did Not Arrive on " + server.Address() +
                                ":\r\nbroken.jpg: broken.heic cannot be read as a picture ("))
        << said.toStdString();
    // A single line break: only the one failed file is named.
    EXPECT_EQ(said.count("\r\n"), 1) << said.toStdString();
    // Every temporary JPEG made for the upload was removed.
    EXPECT_TRUE(temp.Left().isEmpty()) << temp.Left().join(' ').toStdString();
    // The pictures' folder holds what it held, and the page.
    EXPECT_EQ(QDir(pics).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{"IMG_0001.HEIC", "IMG_0002.heif", "IMG_0002.jpg", "a.jpg", "broken.heic", "c.avif",
                           "phone.htm"}));
}

// What the upload makes of a picture for the web: see-through parts white
// (JPEG has no transparency; a black sky would surprise), a picture that is
// not there told as a missing file is, the temporary removed with the result.
TEST(MakeUploadJpeg, TransparencyMissingFilesAndTheTemporary)
{
    TempFolderForTheJob temp;
    QTemporaryDir dir;
    QImage clear(32, 32, QImage::Format_ARGB32);  // upper half blue, lower half see-through
    clear.fill(Qt::transparent);
    // The top 16 rows are opaque blue; the bottom 16 stay transparent.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x)
            clear.setPixel(x, y, qRgba(0, 0, 255, 255));
    ASSERT_TRUE(clear.save(dir.filePath("clear.png"), "PNG"));
    {
        const MadeJpeg made = MakeUploadJpeg(QFile::encodeName(dir.filePath("clear.png")).toStdString());
        ASSERT_TRUE(made.file) << made.reason.toStdString();
        QImageReader reader(made.file->fileName());
        EXPECT_EQ(reader.format(), "jpeg");
        const QImage jpeg = reader.read();
        ASSERT_EQ(jpeg.size(), QSize(32, 32));
        // A pixel in the transparent half comes out near white, not black.
        EXPECT_GT(qGray(jpeg.pixel(16, 28)), 240) << "see-through is white";
        EXPECT_GT(qBlue(jpeg.pixel(16, 4)), 200);
        EXPECT_LT(qRed(jpeg.pixel(16, 4)), 40);
        // The temporary JPEG exists while the result holds it, and is gone once the result is
        // destroyed at the end of the scope.
        EXPECT_EQ(temp.Left().size(), 1);
    }
    EXPECT_TRUE(temp.Left().isEmpty());

    const MadeJpeg missing = MakeUploadJpeg(QFile::encodeName(dir.filePath("gone.heic")).toStdString());
    EXPECT_FALSE(missing.file);
    // A missing file gives the system's text for that error.
    EXPECT_EQ(missing.reason, "No such file or directory");
    QFile text(dir.filePath("notes.heic"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    text.close();
    const MadeJpeg notAPicture = MakeUploadJpeg(QFile::encodeName(text.fileName()).toStdString());
    EXPECT_FALSE(notAPicture.file);
    // Unreadable content gives the file name followed by a reason in parentheses.
    EXPECT_TRUE(notAPicture.reason.startsWith("notes.heic cannot be read as a picture ("))
        << notAPicture.reason.toStdString();
    EXPECT_TRUE(temp.Left().isEmpty());
}

// A plain HEIC (grey) carrying `icc` as its colour profile, as phones tag
// their wide-gamut pictures.
bool WriteHeicWithProfile(const QString& path, int width, int height, const QByteArray& icc, QString* why)
{
    // Each libheif call returns a heif_error. failed stores the message in why, when given, and
    // reports whether the call failed.
    const auto failed = [why](heif_error e) {
        if (e.code != heif_error_Ok && why)
            *why = QString::fromUtf8(e.message);
        return e.code != heif_error_Ok;
    };
    // Owners with libheif's release functions free the context, the encoder and the image on every
    // early return.
    std::unique_ptr<heif_context, decltype(&heif_context_free)> ctx(heif_context_alloc(), &heif_context_free);
    heif_encoder* encoderRaw = nullptr;
    if (failed(heif_context_get_encoder_for_format(ctx.get(), heif_compression_HEVC, &encoderRaw)))
        return false;
    std::unique_ptr<heif_encoder, decltype(&heif_encoder_release)> encoder(encoderRaw, &heif_encoder_release);
    heif_image* raw = nullptr;
    if (failed(heif_image_create(width, height, heif_colorspace_RGB, heif_chroma_interleaved_RGB, &raw)))
        return false;
    std::unique_ptr<heif_image, decltype(&heif_image_release)> image(raw, &heif_image_release);
    // One interleaved RGB plane with 8 bits per channel.
    if (failed(heif_image_add_plane(raw, heif_channel_interleaved, width, height, 8)))
        return false;
    int stride = 0;
    // Rows are addressed by stride, which can exceed width * 3. Every colour byte is set to 0x80,
    // a mid grey.
    uint8_t* plane = heif_image_get_plane(raw, heif_channel_interleaved, &stride);
    for (int y = 0; y < height; ++y)
        std::memset(plane + y * stride, 0x80, static_cast<std::size_t>(width) * 3);
    // The profile bytes are attached as raw data of type "prof".
    if (failed(heif_image_set_raw_color_profile(raw, "prof", icc.constData(), static_cast<std::size_t>(icc.size()))))
        return false;
    // Encoded with the encoder's default options.
    if (failed(heif_context_encode_image(ctx.get(), raw, encoder.get(), nullptr, nullptr)))
        return false;
    return !failed(heif_context_write_to_file(ctx.get(), QFile::encodeName(path).constData()));
}

// A phone's wide-gamut HEIC keeps its colours: the JPEG carries the same
// colour profile, so browsers show it as the phone did.
TEST(MakeUploadJpeg, TheHeicsColourProfileGoesWithIt)
{
    TempFolderForTheJob temp;
    QTemporaryDir dir;
    // Qt's Display P3 profile serves as the wide-gamut source.
    const QByteArray p3 = QColorSpace(QColorSpace::DisplayP3).iccProfile();
    ASSERT_FALSE(p3.isEmpty());
    QString why;
    ASSERT_TRUE(WriteHeicWithProfile(dir.filePath("wide.heic"), 64, 48, p3, &why)) << why.toStdString();
    // A second HEIC that carries no profile.
    ASSERT_TRUE(WriteOrientedHeif(dir.filePath("plain.heic"), 64, 48, 1, {}, &why)) << why.toStdString();

    const MadeJpeg wide = MakeUploadJpeg(QFile::encodeName(dir.filePath("wide.heic")).toStdString());
    ASSERT_TRUE(wide.file) << wide.reason.toStdString();
    const QImage jpeg = QImageReader(wide.file->fileName()).read();
    ASSERT_EQ(jpeg.size(), QSize(64, 48));
    EXPECT_TRUE(jpeg.colorSpace().isValid());
    // The JPEG's embedded profile reads back as the same colour space.
    EXPECT_EQ(jpeg.colorSpace(), QColorSpace(QColorSpace::DisplayP3));

    // None in the HEIC, none in the JPEG: taken as sRGB as before.
    const MadeJpeg plain = MakeUploadJpeg(QFile::encodeName(dir.filePath("plain.heic")).toStdString());
    ASSERT_TRUE(plain.file) << plain.reason.toStdString();
    // Without a profile in the source, the JPEG is not tagged as P3.
    EXPECT_NE(QImageReader(plain.file->fileName()).read().colorSpace(), QColorSpace(QColorSpace::DisplayP3));
}

// The JPEG made for the upload goes when the upload is cancelled mid-file.
TEST(FormFTP, TheJpegMadeForTheUploadGoesWhenItIsCancelled)
{
    // With "stall", the server takes the upload but holds back its closing reply, so the job stays
    // mid-file.
    FtpTestServer server(QByteArray(), {"stall"});
    ASSERT_TRUE(server.Started());
    FtpWorld world(server.Address());
    TempFolderForTheJob temp;
    QString why;
    ASSERT_TRUE(WriteOrientedHeif(world.HostC() + "/Pics/a.heic", 64, 48, 1, {}, &why)) << why.toStdString();
    world.WriteFile("c/Pics/trip.htm", "<html>\r\n");
    auto* w = world.Upload(Selection({"a.heic"}));
    Child<QPushButton>(w, "comDoFTP")->click();
    ASSERT_TRUE(QTest::qWaitFor([&server] { return !server.Log().filter("b'STOR").isEmpty(); }, 10000));
    // The JPEG goes up once, under a ".snapwell-part" name.
    EXPECT_TRUE(server.Log().filter("b'STOR a.jpg.snapwell-part").size() == 1) << server.Log().join('\n').toStdString();
    // Exactly one temporary JPEG exists during the transfer.
    ASSERT_EQ(temp.Left().size(), 1);
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                            QFileDevice::ReadOther | QFileDevice::WriteOther;
    EXPECT_EQ(QFile::permissions(temp.Path(temp.Left().first())) & others, QFileDevice::Permissions())
        << "the user's picture is for the user alone until it is published";
    Child<QPushButton>(w, "comCancel")->click();
    EXPECT_TRUE(QTest::qWaitFor([w] { return !w->Uploading(); }, 2000));
    EXPECT_EQ(Text(w, "labFileXfering"), "Upload Cancelled.");
    // Cancelling removes it.
    EXPECT_TRUE(temp.Left().isEmpty()) << temp.Left().join(' ').toStdString();
}

// ---- maintenance window ----

TEST(FormFTPMaintenance, ListsGroupsDeletesAndListsAgainOnARealServer)
{
    FtpTestServer server;
    ASSERT_TRUE(server.Started());
    // Six files, one of them hidden, plus a folder.
    for (const char* name : {"IMG_0001.JPG", "img_0002.jpg", "Img_trip.htm", "index.htm", "imx.jpg", ".hidden"}) {
        QFile f(server.Home() + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QDir(server.Home()).mkdir("old");
    FtpWorld world(server.Address());
    auto* w = ShowSite(world);
    ASSERT_TRUE(w);
    auto* list = Child<QListWidget>(w, "FTPFileContents");
    auto names = [list] {
        std::set<QString> s;
        for (int i = 0; i < list->count(); ++i)
            s.insert(list->item(i)->text());
        return s;
    };
    // The hidden file is not listed, but the folder is.
    EXPECT_EQ(names(), (std::set<QString>{"IMG_0001.JPG", "img_0002.jpg", "Img_trip.htm", "index.htm", "imx.jpg",
                                          "old"}));
    EXPECT_EQ(Text(w, "labTitle_0"), "FTP Files on " + server.Address());
    // Group accuracy starts at 3.
    EXPECT_EQ(Child<QComboBox>(w, "cbo_GroupAcc")->currentText(), "3");
    EXPECT_EQ(Text(w, "lblStatus"), "Waiting for User Input.");
    EXPECT_TRUE(w->Connected());

    list->findItems("IMG_0001.JPG", Qt::MatchExactly).at(0)->setSelected(true);
    // With accuracy 3, the selection becomes every name whose first three characters match
    // IMG_0001.JPG's, ignoring case. That gives the two img pictures and Img_trip.htm, but not
    // imx.jpg or index.htm.
    Child<QPushButton>(w, "comAddSubGroup")->click();
    std::set<QString> selected;
    for (auto* item : list->selectedItems())
        selected.insert(item->text());
    EXPECT_EQ(selected, (std::set<QString>{"IMG_0001.JPG", "img_0002.jpg", "Img_trip.htm"}));

    // Unchecked, deletions run without asking.
    Child<QCheckBox>(w, "chkConfirmDel")->setChecked(false);
    ClickAndWait(w, "comDelSel");
    EXPECT_EQ(names(), (std::set<QString>{"index.htm", "imx.jpg", "old"}));
    // The three group members are gone; the hidden file and the folder remain.
    EXPECT_EQ(QDir(server.Home()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{".hidden", "imx.jpg", "index.htm"}));
    EXPECT_TRUE(world.prompter.calls().empty()) << world.prompter.texts().join('\n').toStdString();
    EXPECT_FALSE(WaitCursor::AnyActive());
}

// The window keeps its logged-in connection for the deletions. A server
// that hung up meanwhile (its idle timeout while the user chose) still gets
// them, over a new connection.
TEST(FormFTPMaintenance, DeletesAfterTheServersIdleTimeout)
{
    // The server drops a connection after 0.3 s of idleness.
    FtpTestServer server({.idleTimeoutSeconds = 0.3});
    ASSERT_TRUE(server.Started());
    for (const char* name : {"IMG_0001.JPG", "IMG_0002.JPG", "keep.jpg"}) {
        QFile f(server.Home() + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    FtpWorld world(server.Address());
    auto* w = ShowSite(world);
    ASSERT_TRUE(w);
    auto* list = Child<QListWidget>(w, "FTPFileContents");
    ASSERT_EQ(list->count(), 3);
    // The server hangs up the kept connection meanwhile.
    ASSERT_TRUE(QTest::qWaitFor([&server] { return server.Log().contains("<idle timeout>"); }, 10000));
    // By now the connection left open by the listing has been hung up.
    for (const char* name : {"IMG_0001.JPG", "IMG_0002.JPG"})
        list->findItems(name, Qt::MatchExactly).at(0)->setSelected(true);
    Child<QCheckBox>(w, "chkConfirmDel")->setChecked(false);
    // The deletion gets through over a new connection, and the list is refreshed.
    ClickAndWait(w, "comDelSel");
    EXPECT_EQ(QDir(server.Home()).entryList(QDir::Files), QStringList{"keep.jpg"});
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), "keep.jpg");
    EXPECT_TRUE(world.prompter.calls().empty()) << world.prompter.texts().join('\n').toStdString();
}

TEST(FormFTPMaintenance, AnEmptySiteClosesTheWindow)
{
    FtpTestServer server;
    ASSERT_TRUE(server.Started());
    FtpWorld world(server.Address());
    // The server's home is empty, so the window says so and closes itself.
    ShowSite(world);
    EXPECT_EQ(world.prompter.texts(), QStringList{kEmptySite});
    FlushDeletes();
    EXPECT_EQ(world.ctx->windows.Find<FormFTPMaintenance>(), nullptr);
}

TEST(FormFTPMaintenance, AListingThatFailsIsNoEmptySite)
{
    FtpWorld world;
    auto& fake = world.UseFake();
    fake.files = {"a.jpg"};
    fake.listFails = true;
    auto* w = ShowSite(world);
    ASSERT_EQ(world.prompter.texts().size(), 1);
    // The host and port are the configured address; the reason is the listing error's text.
    EXPECT_TRUE(world.prompter.LastText().startsWith(kListFailed + "\r\n\r\n127.0.0.1:2121: listing refused"))
        << world.prompter.LastText().toStdString();
    FlushDeletes();
    // Unlike for an empty site, the window stays open, with nothing listed and no connection kept.
    ASSERT_EQ(world.ctx->windows.Find<FormFTPMaintenance>(), w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->Connected());
    EXPECT_EQ(Child<QListWidget>(w, "FTPFileContents")->count(), 0);
    EXPECT_FALSE(WaitCursor::AnyActive());

    // Once the listing works again, the site shows.
    fake.listFails = false;
    // Refresh repeats the whole listing.
    ClickAndWait(w, "comRefreshList");
    EXPECT_EQ(Child<QListWidget>(w, "FTPFileContents")->count(), 1);
    EXPECT_TRUE(w->Connected());
}

TEST(FormFTPMaintenance, DeleteQuestions)
{
    struct Case {
        const char* what;
        bool deleteAll;
        bool confirm;
        std::vector<Answer> answers;
        bool deletes;
    };
    // Delete All asks twice and needs Yes both times; Delete Selected asks once; with confirmation
    // unchecked, nothing is asked.
    const Case cases[] = {
        {"all, No", true, true, {Answer::No}, false},
        {"all, Yes then No", true, true, {Answer::Yes, Answer::No}, false},
        {"all, Yes twice", true, true, {Answer::Yes, Answer::Yes}, true},
        {"all, unconfirmed", true, false, {}, true},
        {"selected, No", false, true, {Answer::No}, false},
        {"selected, Yes", false, true, {Answer::Yes}, true},
        {"selected, unconfirmed", false, false, {}, true},
    };
    for (const Case& c : cases) {
        FtpWorld world;
        auto& fake = world.UseFake();
        fake.files = {"a.jpg", "b.jpg", "c.htm"};
        auto* w = ShowSite(world);
        auto* list = Child<QListWidget>(w, "FTPFileContents");
        // b.jpg is the selected file.
        list->item(1)->setSelected(true);
        Child<QCheckBox>(w, "chkConfirmDel")->setChecked(c.confirm);
        // Each queued answer goes to the next question the prompter gets.
        for (Answer a : c.answers)
            world.prompter.QueueAnswer(a);
        ClickAndWait(w, c.deleteAll ? "comDelAll" : "comDelSel");

        const std::vector<std::string> expectedDeletes =
            !c.deletes ? std::vector<std::string>{}
            : c.deleteAll ? std::vector<std::string>{"a.jpg", "b.jpg", "c.htm"}
                          : std::vector<std::string>{"b.jpg"};
        EXPECT_EQ(fake.deletes, expectedDeletes) << c.what;
        // Every queued answer was used, so no question was skipped.
        EXPECT_EQ(world.prompter.Pending(), 0u) << c.what;
        const auto& calls = world.prompter.calls();
        // After all files are deleted, relisting finds an empty site and adds one more message.
        ASSERT_EQ(calls.size(), c.answers.size() + (c.deletes && c.deleteAll ? 1u : 0u)) << c.what;
        for (std::size_t i = 0; i < c.answers.size(); ++i) {
            // Only Delete All's first question names ALL; its second asks about SELECTED files,
            // like Delete Selected's.
            const bool allQuestion = c.deleteAll && i == 0;
            EXPECT_EQ(calls[i].text, allQuestion ? "Are You Sure You Want to Delete ALL Files?"
                                                 : "Are You Sure You Want to Delete SELECTED Files?");
            EXPECT_EQ(calls[i].title, allQuestion ? "Delete All...Are you Sure?" : "Delete Files...Are you Sure?");
            EXPECT_EQ(calls[i].buttons, Buttons::YesNo);
            EXPECT_EQ(calls[i].icon, Icon::Critical);
            EXPECT_EQ(calls[i].defaultButton, Answer::No);
        }
        if (c.deletes && c.deleteAll) {  // nothing left: the listing finds an empty site
            EXPECT_EQ(calls.back().text, kEmptySite) << c.what;
        }
        // Lets a window that closed itself be deleted before the next case.
        FlushDeletes();
    }
}

TEST(FormFTPMaintenance, KeptConnectionClosedByCloseAndByTheTitleBar)
{
    for (const bool titleBar : {false, true}) {
        FtpWorld world;
        auto& fake = world.UseFake();
        fake.files = {"a.jpg"};
        auto* w = ShowSite(world);
        // After listing, the window keeps one connection for deletions.
        EXPECT_EQ(fake.liveConnections, 1);
        // Each refresh starts a new session and closes the old one first.
        ClickAndWait(w, "comRefreshList");
        EXPECT_EQ(fake.sessions.size(), 2u);
        EXPECT_EQ(fake.liveSessions, 1);
        EXPECT_EQ(fake.liveConnections, 1);
        if (titleBar)
            w->close();
        else
            Child<QPushButton>(w, "comClose")->click();
        // Both ways close the kept session and connection at once, before the deferred deletion
        // runs.
        EXPECT_EQ(fake.liveSessions + fake.liveConnections, 0) << titleBar;
        FlushDeletes();
        EXPECT_EQ(world.ctx->windows.Find<FormFTPMaintenance>(), nullptr);
    }
}

TEST(FormFTPMaintenance, ClosingWhileListingCancelsTheListing)
{
    FtpWorld world;
    auto& fake = world.UseFake();
    fake.files = {"a.jpg", "b.jpg"};
    // The listing blocks until the window cancels it.
    fake.onList = [&fake] { BlockUntilCancelled(fake); };
    auto* w = world.ctx->windows.Show<FormFTPMaintenance>();
    ASSERT_TRUE(QTest::qWaitFor([&fake] { return fake.inCall.load(); }, 10000));
    EXPECT_TRUE(w->Busy());
    EXPECT_TRUE(QTest::qWaitFor(
        [w] { return Text(w, "lblStatus") == "Connected! Downloading Directory Contents"; }, 5000));
    // Closing the window cancels the blocked listing.
    w->close();
    FlushDeletes();
    EXPECT_EQ(world.ctx->windows.Find<FormFTPMaintenance>(), nullptr);
    EXPECT_TRUE(QTest::qWaitFor([] { return JobThread::AbandonedRunning() == 0; }, 5000));
    EXPECT_EQ(fake.liveSessions + fake.liveConnections, 0);
    EXPECT_TRUE(world.prompter.calls().empty());
    EXPECT_FALSE(WaitCursor::AnyActive());
}

TEST(FormFTPMaintenance, ConnectFailureLeavesNoConnectionForDeletes)
{
    FtpWorld world;
    auto& fake = world.UseFake();
    fake.files = {"a.jpg"};
    fake.connectFails = true;
    auto* w = ShowSite(world);
    // The text after the prefix is the fake's connectFailure.
    EXPECT_EQ(world.prompter.texts(), QStringList{kListFailed + "\r\n\r\n127.0.0.1: Login denied"});
    EXPECT_EQ(Child<QListWidget>(w, "FTPFileContents")->count(), 0);
    EXPECT_FALSE(w->Connected());

    fake.openFails = true;
    // With the box checked, a failed open gives the proxy message rather than the direct one.
    Child<QCheckBox>(w, "chkUseProxy")->setChecked(true);
    ClickAndWait(w, "comRefreshList");
    EXPECT_EQ(world.prompter.LastText(), "Error: Is your Proxy Server connection not working? Please send feedback "
                                         "with Proxy Error 011 to the Author.");
    // The session was asked for the environment's proxy host.
    EXPECT_EQ(fake.sessions.back(), std::optional<std::string>("proxy.example.test"));
    EXPECT_TRUE(fake.deletes.empty());
    EXPECT_FALSE(WaitCursor::AnyActive());
}

TEST(FormFTPMaintenance, AllToggleSpinnerAndAccuracyBox)
{
    FtpWorld world;
    auto& fake = world.UseFake();
    fake.files = {"img_1.jpg", "IMG_2.jpg", "x.htm"};
    auto* w = ShowSite(world);
    auto* list = Child<QListWidget>(w, "FTPFileContents");
    auto marks = [list] {
        QString m;
        for (int i = 0; i < list->count(); ++i)
            m += list->item(i)->isSelected() ? 'x' : '.';
        return m;
    };
    list->item(2)->setSelected(true);
    auto* all = Child<QPushButton>(w, "comAddSub");
    // With anything selected, comAddSub clears the selection; with nothing selected, it selects
    // everything.
    all->click();
    EXPECT_EQ(marks(), "...");
    all->click();
    EXPECT_EQ(marks(), "xxx");

    auto* box = Child<QComboBox>(w, "cbo_GroupAcc");
    // The scrollbar sets the box's accuracy, from 1 to 9.
    auto* spinner = Child<QScrollBar>(w, "scrollGroupAcc");
    EXPECT_EQ(spinner->minimum(), 1);
    EXPECT_EQ(spinner->maximum(), 9);
    spinner->setValue(7);
    EXPECT_EQ(box->currentText(), "7");

    // A box text that is not a whole number counts as 0: nothing happens.
    for (const char* text : {"0", "-2", "abc", "1.5"}) {
        // Two clicks give "..." and then "xxx"; unselecting img_1.jpg leaves ".xx" before each
        // try.
        all->click();
        all->click();
        list->item(0)->setSelected(false);
        box->setEditText(QString::fromLatin1(text));
        Child<QPushButton>(w, "comAddSubGroup")->click();
        EXPECT_EQ(marks(), ".xx") << text;
    }
    // With accuracy 2, from IMG_2.jpg the group is the names starting "im" in any case: img_1.jpg
    // and IMG_2.jpg, while x.htm drops out.
    box->setEditText("2");
    Child<QPushButton>(w, "comAddSubGroup")->click();
    EXPECT_EQ(marks(), "xx.");
}

TEST(FtpWindows, HelpIconsOpenTheTipWindow)
{
    FtpWorld world;
    auto& fake = world.UseFake();
    fake.files = {"a.jpg"};
    struct Case {
        QWidget* window;
        QString title;
        QString textStart;
    };
    const Case cases[] = {
        {world.ctx->windows.Show<FormFTP>(), "File Transfer Tip!", "Click Upload All Files to Begin."},
        {ShowSite(world), "FTP File Maintenance Tip!",
         "Click Refresh List to update the FTP Listing."},
    };
    for (const Case& c : cases) {
        // The icon's Click signal is emitted directly.
        emit Child<HelpIcon>(c.window, "HelpTips_View")->Click();
        auto* tip = world.ctx->windows.Find<frmTip>();
        ASSERT_TRUE(tip);
        EXPECT_TRUE(tip->isVisible());
        EXPECT_EQ(tip->windowTitle(), c.title);
        EXPECT_TRUE(Text(tip, "lblTipText").startsWith(c.textStart)) << Text(tip, "lblTipText").toStdString();
    }
    EXPECT_TRUE(world.prompter.calls().empty());
}

// A server that goes away in the middle of a picture and stays away: the
// window says so, names every file that did not arrive, and no part of a
// picture stands on the server under the picture's name.
TEST(FormFTP, AServerGoneMidUploadIsSaidAndWhatDidNotArriveNamed)
{
    // The server's read limit keeps the 3 MiB picture in transfer long enough for the server to be
    // stopped mid-file.
    auto server = std::make_unique<FtpTestServer>(PyftpdSettings{.readLimit = 256 * 1024});
    ASSERT_TRUE(server->Started());
    const QString home = server->Home();
    const QString address = server->Address();
    FtpWorld world(address);
    world.WriteFile("c/Pics/a.jpg", RandomBytes(20000, 1));
    world.WriteFile("c/Pics/s3.jpg", RandomBytes(3 << 20, 2));
    world.WriteFile("c/Pics/z.jpg", RandomBytes(20000, 3));
    world.WriteFile("c/Pics/trip.htm", "<html>\r\n");
    auto* w = world.Upload(Selection({"a.jpg", "s3.jpg", "z.jpg"}));
    Child<QPushButton>(w, "comDoFTP")->click();
    // Part of s3.jpg is on the server: the server goes.
    auto partOnServer = [&home] {
        // The partial upload may be stored under a longer name starting with s3.jpg, so any such
        // non-empty file counts.
        for (const QFileInfo& f : QDir(home).entryInfoList(QDir::Files))
            if (f.fileName().startsWith("s3.jpg") && f.size() > 0)
                return true;
        return false;
    };
    ASSERT_TRUE(QTest::qWaitFor(partOnServer, 20000));
    server->Stop();
    WaitUpload(w);

    ASSERT_EQ(world.prompter.texts().size(), 1);
    const QString message = world.prompter.LastText();
    // The message names the lost connection first, then every file that did not arrive, the page
    // included.
    EXPECT_TRUE(message.startsWith("Error: The Connection to " + address + " Was Lost. Quitting Transfer.\r\n"))
        << message.toStdString();
    EXPECT_TRUE(message.endsWith("These Files Did Not Arrive:\r\ns3.jpg\r\nz.jpg\r\ntrip.htm")) << message.toStdString();
    EXPECT_EQ(Text(w, "labFileXfering"), "Connection Lost.");
    // a.jpg arrived whole; the lost connection counts as one error.
    EXPECT_EQ(Text(w, "labSuccess"), "1");
    EXPECT_EQ(Text(w, "labError"), "1");
    EXPECT_EQ(ReadAll(home + "/a.jpg"), ReadAll(world.HostC() + "/Pics/a.jpg"));
    // No partial picture stands under a final name.
    for (const char* name : {"s3.jpg", "z.jpg", "trip.htm"})
        EXPECT_FALSE(QFile::exists(home + "/" + name)) << name;
    EXPECT_FALSE(WaitCursor::AnyActive());
}

// A server that takes a file and never says 226: "Cancel" ends the upload
// within 2 s, and closing the window returns at once while the job ends on
// its own within 2 s.
TEST(FormFTP, CancelAndCloseEndTheUploadAtOnceWhileTheServerWithholds226)
{
    for (const bool byClose : {false, true}) {
        SCOPED_TRACE(byClose ? "Close" : "Cancel");
        FtpTestServer server(QByteArray(), {"stall"});
        ASSERT_TRUE(server.Started());
        FtpWorld world(server.Address());
        for (const char* name : {"c/Pics/a.jpg", "c/Pics/b.jpg", "c/Pics/trip.htm"})
            world.WriteFile(name, RandomBytes(30000, 7));
        auto* w = world.Upload(Selection({"a.jpg", "b.jpg"}));
        Child<QPushButton>(w, "comDoFTP")->click();
        // The file is in and the server holds its reply back.
        ASSERT_TRUE(QTest::qWaitFor([&server] { return !server.Log().filter("b'STOR").isEmpty(); }, 10000));
        // Gives the job time to settle into waiting for the withheld reply.
        QTest::qWait(300);
        ASSERT_TRUE(w->Uploading());
        QElapsedTimer timer;
        timer.start();
        if (byClose) {
            w->close();
            // Closing must not block the window's thread on the job.
            EXPECT_LT(timer.elapsed(), 300) << "the window thread waited for the job";
            FlushDeletes();
            EXPECT_EQ(world.ctx->windows.Find<FormFTP>(), nullptr);
            EXPECT_TRUE(QTest::qWaitFor([] { return JobThread::AbandonedRunning() == 0; }, 2000));
        } else {
            Child<QPushButton>(w, "comCancel")->click();
            EXPECT_TRUE(QTest::qWaitFor([w] { return !w->Uploading(); }, 2000));
            EXPECT_EQ(Text(w, "labFileXfering"), "Upload Cancelled.");
        }
        // Both ways end within 2 s of the request.
        EXPECT_LT(timer.elapsed(), 2000);
        EXPECT_TRUE(world.prompter.calls().empty()) << world.prompter.texts().join('\n').toStdString();
        EXPECT_FALSE(WaitCursor::AnyActive());
    }
}

// A server that takes AUTH TLS but refuses PROT P gets the files over clear
// data connections ("Automatic" goes on): the window says the login only was
// protected.
TEST(FormFTP, TlsForTheLoginOnlyIsSaidSo)
{
    TestCa ca;
    ASSERT_TRUE(ca.Ok()) << ca.Error().toStdString();
    TrustCa trust(ca.CaFile());
    // This server accepts AUTH TLS but refuses PROT P.
    FtpTestServer server(ca.CertFile(), ca.KeyFile(), false, {.refuseProtP = true});
    ASSERT_TRUE(server.Started());
    FtpWorld world(server.Address());
    // With Automatic security, the upload goes on over clear data connections when PROT P is
    // refused.
    world.ctx->connection.ftpSecurity = FtpSecurity::Automatic;
    world.WriteFile("c/Pics/a.jpg", RandomBytes(5000, 4));
    world.WriteFile("c/Pics/trip.htm", "<html>\r\n");
    auto* w = world.Upload(Selection({"a.jpg"}));
    Upload(w);
    EXPECT_EQ(ReadAll(server.Home() + "/a.jpg"), ReadAll(world.HostC() + "/Pics/a.jpg"));
    EXPECT_EQ(w->statusBar()->currentMessage(),
              server.Address() + ": TLS for the login only, files not encrypted, passive data connections");
    // The server saw the files in the clear, the login over TLS.
    const QStringList log = server.Log();
    // The log's PASS line ends with "tls=True", so the password went over TLS.
    EXPECT_TRUE(log.filter("b'PASS").join("").endsWith("tls=True")) << log.join('\n').toStdString();
    // PROT P was requested.
    EXPECT_FALSE(log.filter("b'PROT P").isEmpty());
}

// A new page while the last one's files still go up: that upload goes on in
// its own window, unasked and uncancelled, and a new window takes the new page.
TEST(FormFTP, ANewPageNeverCancelsARunningUpload)
{
    FtpWorld world;
    auto& fake = world.UseFake();
    for (const char* name : {"a.jpg", "b.jpg"}) {
        QImage img(40, 30, QImage::Format_RGB32);
        img.fill(Qt::darkCyan);
        ASSERT_TRUE(img.save(world.HostC() + "/Pics/" + name, "JPG"));
    }
    // Setting release lets the held put finish; the loop also ends on cancel or after 10 s.
    std::atomic<bool> release{false};
    fake.onPut = [&fake, &release] {
        for (int i = 0; i < 2000 && !release && !fake.Cancelled(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    };
    auto* xfer = world.ctx->windows.Show<FormXfer>();
    auto* files = Child<FileListBox>(xfer, "File1");
    for (int i = 0; i < files->ListCount(); ++i)
        files->SetSelected(i, true);
    Child<QPushButton>(xfer, "Command4")->click();
    ASSERT_TRUE(QTest::qWaitFor([xfer] { return !xfer->DiskWorkRunning(); }, 20000));
    Child<QLineEdit>(xfer, "InputWebPageName")->setText("first");
    Child<QPushButton>(xfer, "NextStep_2")->click();
    Child<QPushButton>(xfer, "Command1")->click();
    ASSERT_TRUE(QTest::qWaitFor([xfer] { return !xfer->DiskWorkRunning(); }, 20000));
    QPointer<FormFTP> first = world.ctx->windows.Find<FormFTP>();
    ASSERT_TRUE(first);
    Child<QPushButton>(first, "comDoFTP")->click();
    // The first upload is now inside its first put.
    ASSERT_TRUE(QTest::qWaitFor([&fake] { return fake.inCall.load(); }, 10000));

    // The next page.
    Child<QLineEdit>(xfer, "InputWebPageName")->setText("second");
    // The second page is written while the first upload still runs.
    xfer->Command1_Click();
    ASSERT_TRUE(QTest::qWaitFor([xfer] { return !xfer->DiskWorkRunning(); }, 20000));
    // Lets any window the new page closed be deleted before checking that the first one is still
    // alive.
    FlushDeletes();
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(first->Uploading());
    auto* second = world.ctx->windows.Find<FormFTP>();
    ASSERT_TRUE(second);
    // A second upload window holds the new page.
    EXPECT_NE(second, first.data());
    EXPECT_TRUE(second->isVisible());
    EXPECT_TRUE(world.prompter.calls().empty()) << world.prompter.texts().join('\n').toStdString();

    // Once released, the first upload finishes both pictures and its page, with the page last.
    release = true;
    WaitUpload(first);
    EXPECT_EQ(Child<QPushButton>(first, "comDoFTP")->text(), "Done.");
    EXPECT_EQ(Text(first, "labSuccess"), "3");
    EXPECT_EQ(Text(first, "labError"), "0");
    ASSERT_EQ(fake.puts.size(), 3u);
    EXPECT_EQ(fake.puts[2].remote, "first.htm");
    first->close();
}

// While a listing or deletion runs, what would start another is disabled:
// a Delete confirmed then would be dropped without a word.
TEST(FormFTPMaintenance, WhileBusyDeleteAndRefreshWait)
{
    FtpWorld world;
    auto& fake = world.UseFake();
    fake.files = {"a.jpg", "b.jpg"};
    auto* w = ShowSite(world);
    auto* list = Child<QListWidget>(w, "FTPFileContents");
    ASSERT_EQ(list->count(), 2);
    std::atomic<bool> release{false};
    // Holds the next listing until it is released, cancelled, or 10 s pass.
    fake.onList = [&fake, &release] {
        for (int i = 0; i < 2000 && !release && !fake.Cancelled(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    };
    // Reset because the listing at show time already set it; the wait below must see the refresh's
    // listing.
    fake.inCall = false;
    Child<QPushButton>(w, "comRefreshList")->click();
    ASSERT_TRUE(QTest::qWaitFor([&fake] { return fake.inCall.load(); }, 10000));
    ASSERT_TRUE(w->Busy());
    // While the listing runs, Refresh and both Delete buttons are disabled.
    for (const char* name : {"comRefreshList", "comDelSel", "comDelAll"})
        EXPECT_FALSE(Child<QPushButton>(w, name)->isEnabled()) << name;

    release = true;
    WaitSite(w);
    for (const char* name : {"comRefreshList", "comDelSel", "comDelAll"})
        EXPECT_TRUE(Child<QPushButton>(w, name)->isEnabled()) << name;
    // Now the confirmed delete goes through.
    list->item(0)->setSelected(true);
    world.prompter.QueueAnswer(Answer::Yes);
    ClickAndWait(w, "comDelSel");
    EXPECT_EQ(fake.deletes, std::vector<std::string>{"a.jpg"});
    EXPECT_EQ(list->count(), 1);
}
