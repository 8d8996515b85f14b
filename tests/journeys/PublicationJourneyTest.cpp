// Pictures published from the main window: transfer steps, the gallery
// page, the upload to a real FTP server and the announcement to a real
// mail server; then the page as a browser shows it from that server.
#include <gtest/gtest.h>

#include <csignal>
#include <algorithm>
#include <memory>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "app/FormMain.h"
#include "platform/WaitCursor.h"
#include "support/FileBytes.h"
#include "support/LocalPeer.h"
#include "support/TestDoubles.h"
#include "web/FormFTP.h"
#include "web/FormXfer.h"
#include "web/UploadEstimate.h"
#include "widgets/FileListBox.h"
#include "widgets/HotSpot.h"
#include "support/WidgetFind.h"

using namespace snapwell;
using namespace snapwell::test;

namespace {

const QString kChromium = QStringLiteral("/usr/bin/chromium");

// What the browser saw of one page: each picture's natural width and the
// number of pictures on each row.
struct Rendered {
    QList<QPair<QString, int>> images;  // src, naturalWidth
    QList<int> rows;
};

// Opens every page in one headless Chromium, each in a frame of a
// same-origin harness page that reports what the frame shows. Fills
// `shown` in the order of `pagePaths`; returns an error text or "".
QString RenderInChromium(const QString& servedRoot, const QStringList& pagePaths, int httpPort,
                         QList<Rendered>& shown)
{
    QFile harness(servedRoot + "/harness.html");
    if (!harness.open(QIODevice::WriteOnly))
        return "cannot write the harness page";
    QByteArray frames;
    for (int i = 0; i < pagePaths.size(); ++i)
        frames += "<iframe id=\"f" + QByteArray::number(i) + "\" src=\"" + pagePaths[i].toUtf8() +
                  "\" style=\"width:1100px;height:12000px\"></iframe>\n";
    harness.write(
        "<!DOCTYPE html><html><body><pre id=\"result\">pending</pre>\n" + frames +
        "<script>\n"
        "var results = {};\n"
        "Array.prototype.forEach.call(document.getElementsByTagName('iframe'), function (frame, n) {\n"
        "  frame.addEventListener('load', function () {\n"
        "    var imgs = Array.prototype.slice.call(this.contentDocument.images);\n"
        "    var rows = [], last = null;\n"
        "    imgs.forEach(function (i) {\n"
        "      var top = Math.round(i.getBoundingClientRect().top);\n"
        "      if (top !== last) { rows.push(0); last = top; }\n"
        "      rows[rows.length - 1]++;\n"
        "    });\n"
        "    results[n] = {\n"
        "      images: imgs.map(function (i) { return {src: i.getAttribute('src'), naturalWidth: i.naturalWidth}; }),\n"
        "      rows: rows};\n"
        "    document.getElementById('result').textContent = JSON.stringify(results);\n"
        "  });\n"
        "});\n"
        "</script></body></html>\n");
    harness.close();

    QTemporaryDir profile;
    QProcess browser;
    browser.setProcessChannelMode(QProcess::SeparateChannels);
    browser.start(kChromium, {"--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                              "--disable-background-networking", "--disable-component-update", "--disable-sync",
                              "--user-data-dir=" + profile.path(), "--window-size=1200,900",
                              "--virtual-time-budget=15000", "--dump-dom",
                              QString("http://127.0.0.1:%1/harness.html").arg(httpPort)});
    if (!browser.waitForFinished(120000)) {
        if (browser.processId() > 0)
            ::kill(static_cast<pid_t>(browser.processId()), SIGKILL);
        browser.waitForFinished(5000);
        return "chromium did not finish";
    }
    const QByteArray dom = browser.readAllStandardOutput();
    const QByteArray open = "<pre id=\"result\">";
    const int from = dom.indexOf(open);
    const int to = dom.indexOf("</pre>", from);
    if (from < 0 || to < 0)
        return "no result in the page: " + QString::fromUtf8(dom.left(400));
    QByteArray json = dom.mid(from + open.size(), to - from - open.size());
    json.replace("&amp;", "&");
    const QJsonObject all = QJsonDocument::fromJson(json).object();
    for (int i = 0; i < pagePaths.size(); ++i) {
        const QJsonObject o = all[QString::number(i)].toObject();
        if (o.isEmpty())
            return pagePaths[i] + " did not report: " + QString::fromUtf8(json);
        Rendered r;
        for (const QJsonValue& v : o["images"].toArray())
            r.images << qMakePair(v["src"].toString(), v["naturalWidth"].toInt());
        for (const QJsonValue& v : o["rows"].toArray())
            r.rows << v.toInt();
        shown << r;
    }
    return {};
}

struct SizeCase {
    int entry;      // position in the size list
    int perRow;     // pictures a row holds
    const char* page;
};

const SizeCase kSizes[] = {{0, 1, "Full"}, {1, 2, "Medium"}, {2, 4, "Small"}};

// One FTP site, one mail server and one web server for every page size:
// started once, on 127.0.0.1, by the tools the demo runs.
class PublicationJourney : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_served = std::make_unique<QTemporaryDir>();
        const QString served = s_served->path();
        s_ftpd = std::make_unique<LocalPeer>(
            QStringList{QString(SNAPWELL_SOURCE_DIR) + "/tools/servers/ftpd.py", "--root", SiteFolder(), "--user",
                        "ann", "--password", "s3cret pass", "--port-file", served + "/ftp.port"},
            served + "/ftp.port");
        s_smtpd = std::make_unique<LocalPeer>(
            QStringList{QString(SNAPWELL_SOURCE_DIR) + "/tools/servers/smtpd.py", "--maildir", MailFolder(),
                        "--port-file", served + "/smtp.port"},
            served + "/smtp.port");
        // The web server logs every request on its error output.
        s_http = std::make_unique<LocalPeer>(
            QStringList{"-u", "-m", "http.server", "--bind", "127.0.0.1", "--directory", served, "0"}, QString(),
            LocalPeer::Output::Discard);
    }
    static void TearDownTestSuite()
    {
        s_http.reset();
        s_smtpd.reset();
        s_ftpd.reset();
        s_served.reset();
    }

    static QString Served() { return s_served->path(); }
    static QString SiteFolder() { return Served() + "/site"; }
    static QString MailFolder() { return Served() + "/mail"; }

    // The whole window flow for one size, from the main window's transfer
    // button to the mail server: the pictures and the page on the site,
    // the announcement as mail number `mailNumber`. Leaves the page and
    // its pictures in `Served()/<size>/` for the browser; `uploaded` gets
    // the pictures' names as they went up.
    void Publish(const SizeCase& size, int mailNumber, QStringList& uploaded);

    static inline std::unique_ptr<QTemporaryDir> s_served;
    static inline std::unique_ptr<LocalPeer> s_ftpd;
    static inline std::unique_ptr<LocalPeer> s_smtpd;
    static inline std::unique_ptr<LocalPeer> s_http;
};

QString PageName(const SizeCase& size)
{
    return QString("summer_%1.htm").arg(QString(size.page).toLower());
}

void PublicationJourney::Publish(const SizeCase& size, int mailNumber, QStringList& uploaded)
{
    TestWorld world;
    const QString ftpHome = SiteFolder();

    // Seven camera pictures in the pictures folder, the user's settings on disk.
    const QString sample = QStringLiteral(SNAPWELL_SAMPLE_MEDIUM);
    QDir(world.HostC()).mkpath("Pics");
    QStringList chosen;
    for (int n = 1; n <= 7; ++n) {
        const QString name = QString("MVC-%1F.JPG").arg(n, 3, 10, QLatin1Char('0'));
        ASSERT_TRUE(QFile::copy(sample + "/" + name, world.HostC() + "/Pics/" + name));
        chosen << name;
    }
    ASSERT_TRUE(QFile::copy(sample + "/MVC-008F.JPG", world.HostC() + "/Pics/MVC-008F.JPG"));  // stays at home
    world.WriteFile("windows/snapwell.ini",
                    QString("\"1.964\"\r\n\"C:\\\"\r\n\"C:\\Pics\\\"\r\n\"Ann Example\"\r\n\"ann@example.test\"\r\n"
                            "\"127.0.0.1:%1\"\r\n\"127.0.0.1:%2\"\r\n\"ann\"\r\n\"s3cret pass\"\r\n"
                            "\"http://example.test/~ann/\"\r\n")
                        .arg(s_smtpd->Port())
                        .arg(s_ftpd->Port())
                        .toUtf8());
    auto main = std::make_unique<FormMain>(*world.ctx);
    ASSERT_TRUE(world.prompter.calls().empty()) << world.prompter.texts().join('\n').toStdString();

    // The transfer button, answered Yes.
    world.prompter.QueueAnswer(Answer::Yes);
    emit Child<HotSpot>(main.get(), "lbl_buttonInternet")->Click();
    EXPECT_EQ(world.prompter.LastText(), "Are You Connected to the Internet?");
    FormXfer* xfer = world.ctx->windows.Find<FormXfer>();
    ASSERT_NE(xfer, nullptr);
    EXPECT_TRUE(xfer->isVisible());

    // Step 1: the selection; "-" in the chosen names becomes "_" on disk.
    auto* files = Child<FileListBox>(xfer, "File1");
    for (int i = 0; i < files->ListCount(); ++i)
        files->SetSelected(i, chosen.contains(files->Name(i)));
    Click(xfer, "Command4");
    ASSERT_TRUE(QTest::qWaitFor([xfer] { return !xfer->DiskWorkRunning(); }, 20000));
    for (const QString& n : chosen) {
        QString renamed = n;
        renamed.replace('-', '_');
        EXPECT_TRUE(QFile::exists(world.HostC() + "/Pics/" + renamed)) << renamed.toStdString();
        EXPECT_FALSE(QFile::exists(world.HostC() + "/Pics/" + n)) << n.toStdString();
        uploaded << renamed;
    }

    // Step 2: page name (lower case, blanks to "_"), title and message; step 3: the size.
    Child<QLineEdit>(xfer, "InputWebPageName")->setText(QString("Summer %1").arg(size.page));
    Child<QLineEdit>(xfer, "InputWebPageTitle")->setText("Our Summer");
    Child<QLineEdit>(xfer, "InputWebPageMessage")->setText("Seven from the coast.");
    Click(xfer, "NextStep_2");
    Child<QComboBox>(xfer, "Combo1")->setCurrentIndex(size.entry);
    world.prompter.Clear();
    Click(xfer, "Command1");
    ASSERT_TRUE(QTest::qWaitFor([xfer] { return !xfer->DiskWorkRunning(); }, 20000));
    const QString pageName = PageName(size);
    const QString localPage = world.HostC() + "/Pics/" + pageName;
    ASSERT_TRUE(QFile::exists(localPage)) << pageName.toStdString();
    FormFTP* upload = world.ctx->windows.Find<FormFTP>();
    ASSERT_NE(upload, nullptr);
    EXPECT_TRUE(upload->isVisible());

    // Upload All Files: every picture byte for byte, then the page, onto
    // a site the earlier sizes left empty.
    Click(upload, "comDoFTP");
    ASSERT_TRUE(QTest::qWaitFor([upload] { return !upload->Uploading(); }, 60000));
    EXPECT_EQ(Child<QLabel>(upload, "labSuccess")->text(), QString::number(uploaded.size() + 1));
    EXPECT_EQ(Child<QLabel>(upload, "labError")->text(), "0");
    EXPECT_FALSE(WaitCursor::AnyActive());
    const QStringList onServer = QDir(ftpHome).entryList(QDir::Files, QDir::Name);
    QStringList expectedOnServer = uploaded;
    expectedOnServer << pageName;
    expectedOnServer.sort();
    EXPECT_EQ(onServer, expectedOnServer);
    for (const QString& n : uploaded)
        EXPECT_EQ(ReadAll(ftpHome + "/" + n), ReadAll(world.HostC() + "/Pics/" + n)) << n.toStdString();
    // The page on the server is the one on the disk, but that its download
    // estimate counts the bytes that went up.
    quint64 sent = 0;
    for (const QString& n : uploaded)
        sent += static_cast<quint64>(QFileInfo(ftpHome + "/" + n).size());
    QByteArray pageText = QByteArray::fromStdString(
        WithDownloadEstimate(ReadAll(localPage).toStdString(), DownloadEstimateForBytes(sent)));
    pageText.replace("\r\n", "\n");  // an ASCII upload arrives with the server's line ends
    EXPECT_EQ(ReadAll(ftpHome + "/" + pageName), pageText);

    // Send Message Now.: the announcement reaches the mail server.
    Child<QLineEdit>(xfer, "txtMailTo")->setText("bob@example.test");
    Child<QCheckBox>(xfer, "chkSendCopytoMe")->setChecked(true);
    const QString subject = Child<QLineEdit>(xfer, "txtSubject")->text();
    EXPECT_FALSE(subject.isEmpty());
    const QString announcement = Child<QPlainTextEdit>(xfer, "Text1")->toPlainText();
    EXPECT_TRUE(announcement.contains("http://example.test/~ann/" + pageName)) << announcement.toStdString();
    world.prompter.Clear();
    Click(xfer, "Command2");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !world.prompter.calls().empty(); }, 30000));
    EXPECT_EQ(Child<QLabel>(xfer, "labMail_2")->text(), "Mail sent successfully...click CLOSE to exit");
    EXPECT_FALSE(WaitCursor::AnyActive());
    const QString mailBase = MailFolder() + QString("/%1").arg(mailNumber, 4, 10, QLatin1Char('0'));
    const QByteArray envelope = ReadAll(mailBase + ".envelope");
    EXPECT_EQ(envelope, "MAIL FROM: ann@example.test\nRCPT TO: bob@example.test\nRCPT TO: ann@example.test\n");
    QByteArray mail = ReadAll(mailBase + ".eml");
    EXPECT_TRUE(mail.startsWith("Date: ")) << mail.left(200).toStdString();
    EXPECT_TRUE(mail.contains("\r\nContent-Type: text/plain; charset=UTF-8\r\n")) << mail.left(400).toStdString();
    EXPECT_TRUE(mail.contains("\r\nSubject: " + subject.toUtf8() + "\r\n\r\n")) << mail.left(400).toStdString();
    mail.replace("\r\n", "");
    EXPECT_TRUE(mail.contains(("http://example.test/~ann/" + pageName).toUtf8())) << mail.toStdString();
    EXPECT_EQ(QDir(MailFolder()).entryList({"*.eml"}, QDir::Files).size(), mailNumber);  // one mail, no more

    world.ctx->windows.UnloadAll();
    main.reset();

    // The site is emptied for the next size; the browser reads this one
    // from its own folder.
    const QString kept = Served() + "/" + size.page;
    ASSERT_TRUE(QDir().mkpath(kept));
    for (const QString& n : onServer)
        ASSERT_TRUE(QFile::rename(ftpHome + "/" + n, kept + "/" + n)) << n.toStdString();
}

TEST_F(PublicationJourney, EachPageSizeGoesUpWithItsPicturesAndAnnouncementAndShowsInABrowser)
{
    ASSERT_TRUE(QFileInfo(kChromium).isExecutable())
        << "headless Chromium (" << kChromium.toStdString()
        << ") is needed to look at the published page; install it with tools/install-deps.sh --tests";
    ASSERT_TRUE(s_ftpd->Started()) << "pyftpdlib did not start";
    ASSERT_TRUE(s_smtpd->Started()) << "aiosmtpd did not start";
    ASSERT_TRUE(s_http->Started()) << "the web server did not start";

    QList<QStringList> uploaded;
    QStringList pages;
    int mailNumber = 0;
    for (const SizeCase& size : kSizes) {
        SCOPED_TRACE(size.page);
        uploaded << QStringList();
        ASSERT_NO_FATAL_FAILURE(Publish(size, ++mailNumber, uploaded.back()));
        pages << QString(size.page) + "/" + PageName(size);
    }

    // Every page from the server's folder in a browser: every picture
    // loads, the rows hold as many as the chosen size puts on a line.
    QList<Rendered> shown;
    const QString error = RenderInChromium(Served(), pages, s_http->Port(), shown);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    ASSERT_EQ(shown.size(), pages.size());
    for (int i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE(pages[i].toStdString());
        QStringList sources;
        for (const auto& [src, width] : shown[i].images) {
            sources << src;
            EXPECT_GT(width, 0) << src.toStdString() << " did not load";
        }
        EXPECT_EQ(sources, uploaded[i]);
        QList<int> expectedRows;
        for (int left = uploaded[i].size(); left > 0; left -= kSizes[i].perRow)
            expectedRows << std::min(left, kSizes[i].perRow);
        EXPECT_EQ(shown[i].rows, expectedRows);
    }
}

}  // namespace
