// Pictures published from the main window: transfer steps, the gallery
// page, the upload to a real FTP server and the announcement to a real
// mail server; then the page as a browser shows it from that server.
#include <gtest/gtest.h>

#include <csignal>
#include <sys/prctl.h>
#include <algorithm>
#include <memory>
#include <ostream>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include "app/FormMain.h"
#include "platform/WaitCursor.h"
#include "support/TestDoubles.h"
#include "web/FormFTP.h"
#include "web/FormXfer.h"
#include "widgets/FileListBox.h"
#include "widgets/HotSpot.h"
#include "support/WidgetFind.h"

using namespace snapwell;
using namespace snapwell::test;

namespace {

const QString kPython = QStringLiteral("/usr/bin/python3");
const QString kChromium = QStringLiteral("/usr/bin/chromium");

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A local peer run by Debian's Python, stopped by its process id.
class Peer {
public:
    // The port comes from `portFile`, or else from the "port N" the peer prints first.
    Peer(const QStringList& args, const QString& portFile)
    {
        if (portFile.isEmpty())
            m_process.setStandardErrorFile(QProcess::nullDevice());  // the web server logs every request
        else
            m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Gone with the test even when the test dies first.
        m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
        m_process.start(kPython, args);
        if (!m_process.waitForStarted(10000))
            return;
        QElapsedTimer t;
        t.start();
        QByteArray printed;
        while (t.elapsed() < 30000 && m_process.state() == QProcess::Running) {
            if (!portFile.isEmpty()) {
                port = ReadAll(portFile).trimmed().toInt();
            } else if (m_process.waitForReadyRead(100)) {
                printed += m_process.readAllStandardOutput();
                const auto m = QRegularExpression(" port (\\d+) ").match(QString::fromUtf8(printed));
                if (m.hasMatch())
                    port = m.captured(1).toInt();
            }
            if (port > 0)
                return;
            QThread::msleep(50);
        }
    }
    ~Peer()
    {
        if (m_process.processId() > 0)
            ::kill(static_cast<pid_t>(m_process.processId()), SIGTERM);
        m_process.waitForFinished(5000);
    }
    Peer(const Peer&) = delete;

    int port = 0;

private:
    QProcess m_process;
};

// What the browser saw of the page: each picture's natural width and the
// number of pictures on each row, from a same-origin harness page.
struct Rendered {
    QString error;
    QList<QPair<QString, int>> images;  // src, naturalWidth
    QList<int> rows;
};

Rendered RenderInChromium(const QString& servedRoot, const QString& pagePath, int httpPort)
{
    Rendered r;
    QFile harness(servedRoot + "/harness.html");
    if (!harness.open(QIODevice::WriteOnly)) {
        r.error = "cannot write the harness page";
        return r;
    }
    harness.write(
        "<!DOCTYPE html><html><body><pre id=\"result\">pending</pre>\n"
        "<iframe id=\"f\" src=\"" + pagePath.toUtf8() + "\" style=\"width:1100px;height:12000px\"></iframe>\n"
        "<script>\n"
        "document.getElementById('f').addEventListener('load', function () {\n"
        "  var imgs = Array.prototype.slice.call(this.contentDocument.images);\n"
        "  var rows = [], last = null;\n"
        "  imgs.forEach(function (i) {\n"
        "    var top = Math.round(i.getBoundingClientRect().top);\n"
        "    if (top !== last) { rows.push(0); last = top; }\n"
        "    rows[rows.length - 1]++;\n"
        "  });\n"
        "  document.getElementById('result').textContent = JSON.stringify({\n"
        "    images: imgs.map(function (i) { return {src: i.getAttribute('src'), naturalWidth: i.naturalWidth}; }),\n"
        "    rows: rows});\n"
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
        r.error = "chromium did not finish";
        return r;
    }
    const QByteArray dom = browser.readAllStandardOutput();
    const QByteArray open = "<pre id=\"result\">";
    const int from = dom.indexOf(open);
    const int to = dom.indexOf("</pre>", from);
    if (from < 0 || to < 0) {
        r.error = "no result in the page: " + QString::fromUtf8(dom.left(400));
        return r;
    }
    QByteArray json = dom.mid(from + open.size(), to - from - open.size());
    json.replace("&amp;", "&");
    const QJsonObject o = QJsonDocument::fromJson(json).object();
    if (o.isEmpty()) {
        r.error = "the page did not report: " + QString::fromUtf8(json);
        return r;
    }
    for (const QJsonValue& v : o["images"].toArray())
        r.images << qMakePair(v["src"].toString(), v["naturalWidth"].toInt());
    for (const QJsonValue& v : o["rows"].toArray())
        r.rows << v.toInt();
    return r;
}

struct SizeCase {
    int entry;      // position in the size list
    int perRow;     // pictures a row holds
    const char* page;
};

// Named by its size, so the test names stay the same from run to run.
void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.page; }

class PublicationJourney : public ::testing::TestWithParam<SizeCase> {};

TEST_P(PublicationJourney, SelectedPicturesGoUpWithTheirPageAndTheAnnouncementGoesOut)
{
    const SizeCase size = GetParam();
    ASSERT_TRUE(QFileInfo(kChromium).isExecutable())
        << "headless Chromium (" << kChromium.toStdString()
        << ") is needed to look at the published page; install it with tools/install-deps.sh --tests";

    TestWorld world;
    QTemporaryDir servers;
    const QString served = servers.path();
    const QString ftpHome = served + "/site";
    const QString maildir = servers.path() + "/mail";
    Peer ftpd({QString(SNAPWELL_SOURCE_DIR) + "/tools/servers/ftpd.py", "--root", ftpHome, "--user", "ann",
               "--password", "s3cret pass", "--port-file", served + "/ftp.port"},
              served + "/ftp.port");
    ASSERT_GT(ftpd.port, 0) << "pyftpdlib did not start";
    Peer smtpd({QString(SNAPWELL_SOURCE_DIR) + "/tools/servers/smtpd.py", "--maildir", maildir, "--port-file",
                served + "/smtp.port"},
               served + "/smtp.port");
    ASSERT_GT(smtpd.port, 0) << "aiosmtpd did not start";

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
                        .arg(smtpd.port)
                        .arg(ftpd.port)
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
    QStringList uploaded;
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
    const QString pageName = QString("summer_%1.htm").arg(QString(size.page).toLower());
    const QString localPage = world.HostC() + "/Pics/" + pageName;
    ASSERT_TRUE(QFile::exists(localPage)) << pageName.toStdString();
    FormFTP* upload = world.ctx->windows.Find<FormFTP>();
    ASSERT_NE(upload, nullptr);
    EXPECT_TRUE(upload->isVisible());

    // Upload All Files: every picture byte for byte, then the page.
    Click(upload, "comDoFTP");
    ASSERT_TRUE(QTest::qWaitFor([upload] { return !upload->Uploading(); }, 60000));
    EXPECT_EQ(Child<QLabel>(upload, "labSuccess")->text(), QString::number(uploaded.size() + 1));
    EXPECT_EQ(Child<QLabel>(upload, "labError")->text(), "0");
    EXPECT_FALSE(WaitCursor::AnyActive());
    QStringList onServer = QDir(ftpHome).entryList(QDir::Files, QDir::Name);
    QStringList expectedOnServer = uploaded;
    expectedOnServer << pageName;
    expectedOnServer.sort();
    EXPECT_EQ(onServer, expectedOnServer);
    for (const QString& n : uploaded)
        EXPECT_EQ(ReadAll(ftpHome + "/" + n), ReadAll(world.HostC() + "/Pics/" + n)) << n.toStdString();
    QByteArray pageText = ReadAll(localPage);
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
    const QByteArray envelope = ReadAll(maildir + "/0001.envelope");
    EXPECT_EQ(envelope, "MAIL FROM: ann@example.test\nRCPT TO: bob@example.test\nRCPT TO: ann@example.test\n");
    QByteArray mail = ReadAll(maildir + "/0001.eml");
    EXPECT_TRUE(mail.startsWith("Date: ")) << mail.left(200).toStdString();
    EXPECT_TRUE(mail.contains("\r\nContent-Type: text/plain; charset=UTF-8\r\n")) << mail.left(400).toStdString();
    EXPECT_TRUE(mail.contains("\r\nSubject: " + subject.toUtf8() + "\r\n\r\n")) << mail.left(400).toStdString();
    mail.replace("\r\n", "");
    EXPECT_TRUE(mail.contains(("http://example.test/~ann/" + pageName).toUtf8())) << mail.toStdString();

    // The page from the server's folder in a browser: every picture loads,
    // the rows hold as many as the chosen size puts on a line.
    Peer http({"-u", "-m", "http.server", "--bind", "127.0.0.1", "--directory", served, "0"}, QString());
    ASSERT_GT(http.port, 0) << "the web server did not start";
    const int httpPort = http.port;
    const Rendered shown = RenderInChromium(served, "site/" + pageName, httpPort);
    ASSERT_TRUE(shown.error.isEmpty()) << shown.error.toStdString();
    QStringList sources;
    for (const auto& [src, width] : shown.images) {
        sources << src;
        EXPECT_GT(width, 0) << src.toStdString() << " did not load";
    }
    EXPECT_EQ(sources, uploaded);
    QList<int> expectedRows;
    for (int left = uploaded.size(); left > 0; left -= size.perRow)
        expectedRows << std::min(left, size.perRow);
    EXPECT_EQ(shown.rows, expectedRows);

    world.ctx->windows.UnloadAll();
    main.reset();
}

INSTANTIATE_TEST_SUITE_P(Sizes, PublicationJourney,
                         ::testing::Values(SizeCase{0, 1, "Full"}, SizeCase{1, 2, "Medium"}, SizeCase{2, 4, "Small"}),
                         [](const auto& param) { return std::string(param.param.page); });

}  // namespace
