#include <csignal>
#include <algorithm>
#include <map>
#include <random>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include "support/TestCa.h"
#include "web/FtpTestServer.h"
#include "web/VsftpdServer.h"

namespace snapwell {
namespace {

constexpr int kPictures = 16;

QByteArray Bytes(int version, int picture)
{
    // Each version of a picture differs in every byte and in size.
    QByteArray b(200000 + version * 3001 + picture * 517, '\0');
    std::mt19937 random(static_cast<unsigned>(version * 1000 + picture));
    for (char& c : b)
        c = static_cast<char>(random());
    return b;
}

QString PictureName(int picture)
{
    return QStringLiteral("P%1.JPG").arg(picture, 2, 10, QLatin1Char('0'));
}

// Version v of the page links the pictures every version has (each
// version with other bytes) and, sent last, one new to this version: a page
// that went up before its pictures would link a missing one.
QStringList PicturesOf(int version)
{
    QStringList names;
    for (int p = 0; p < kPictures; ++p)
        names << PictureName(p);
    names << QStringLiteral("N%1.JPG").arg(version, 2, 10, QLatin1Char('0'));
    return names;
}

struct Site {
    QString address, user, password, security, home;
};

// Kills an upload at random points, ten times, and after each kill reads
// the site as a visitor would: the page there (the old one or the new one)
// links only pictures that are there whole. The next upload leaves no
// temporary file of any name.
void KillAndCrawl(const Site& site)
{
    const QString helper = QStringLiteral(SNAPWELL_BINARY_DIR "/tests/snapwell-upload-once");
    ASSERT_TRUE(QFile::exists(helper)) << helper.toStdString();
    QTemporaryDir local;
    std::map<QString, std::vector<QByteArray>> versionsOf;  // every whole version a name ever had
    const auto prepare = [&](int version) {
        QStringList args{site.address, site.user, site.password, site.security, local.path(), "page.htm"};
        QByteArray page = "<HTML><BODY>\r\n";
        for (const QString& name : PicturesOf(version)) {
            const QByteArray bytes = Bytes(version, name.mid(1, 2).toInt() + (name.startsWith('N') ? 50 : 0));
            QFile f(local.path() + "/" + name);
            EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(bytes);
            versionsOf[name].push_back(bytes);
            page += "<IMG SRC=\"" + name.toLatin1() + "\">\r\n";
            args << name;
        }
        page += "</BODY></HTML>\r\n";
        QFile f(local.path() + "/page.htm");
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(page);
        return args;
    };
    const auto crawl = [&](int attempt) {
        QFile page(site.home + "/page.htm");
        if (!page.exists())
            return;  // no page yet: nothing is visible
        ASSERT_TRUE(page.open(QIODevice::ReadOnly));
        const QString text = QString::fromLatin1(page.readAll());
        EXPECT_TRUE(text.endsWith("</BODY></HTML>\n") || text.endsWith("</BODY></HTML>\r\n"))
            << "a partial page after kill " << attempt;
        const QRegularExpression link(QStringLiteral("SRC=\"([^\"]+)\""));
        for (auto m = link.globalMatch(text); m.hasNext();) {
            const QString name = m.next().captured(1);
            QFile picture(site.home + "/" + name);
            ASSERT_TRUE(picture.open(QIODevice::ReadOnly)) << name.toStdString() << " missing after kill " << attempt;
            const QByteArray bytes = picture.readAll();
            const auto& whole = versionsOf[name];
            EXPECT_TRUE(std::find(whole.begin(), whole.end(), bytes) != whole.end())
                << name.toStdString() << " is not a whole picture after kill " << attempt << " (" << bytes.size()
                << " bytes)";
        }
    };
    // The helper is killed on purpose: its leak report at a normal end is
    // not what this test looks at.
    const auto start = [&](QProcess& p, const QStringList& args) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + ":detect_leaks=0");
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(helper, args);
    };

    // A whole upload first: its time sets where the kills fall.
    QElapsedTimer clock;
    clock.start();
    {
        QProcess p;
        start(p, prepare(0));
        ASSERT_TRUE(p.waitForFinished(60000));
        ASSERT_EQ(p.exitCode(), 0) << "the first upload failed";
    }
    const qint64 whole = std::max<qint64>(clock.elapsed(), 50);
    crawl(0);
    std::mt19937 random(20261217);
    for (int attempt = 1; attempt <= 10; ++attempt) {
        QProcess p;
        start(p, prepare(attempt));
        ASSERT_TRUE(p.waitForStarted(10000));
        QThread::msleep(static_cast<unsigned long>(std::uniform_int_distribution<qint64>(whole / 20, whole)(random)));
        ::kill(static_cast<pid_t>(p.processId()), SIGKILL);
        p.waitForFinished(10000);
        crawl(attempt);
    }
    // A kill may fall while a picture goes up that no later upload sends
    // again (this one stands for it), and the user may keep a file of their
    // own that only looks temporary.
    const QByteArray leftover = Bytes(99, 99).left(50000);
    {
        QFile f(site.home + "/N99.JPG.snapwell-part");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(leftover);
        QFile own(site.home + "/notes.part");
        ASSERT_TRUE(own.open(QIODevice::WriteOnly));
        own.write("mine");
    }
    // The next upload, left to finish, leaves nothing temporary behind.
    {
        QProcess p;
        start(p, prepare(11));
        ASSERT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 0);
    }
    crawl(11);
    // Only pictures, the page and the user's own file are left: no
    // temporary file of any name.
    for (const QString& name : QDir(site.home).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot))
        EXPECT_TRUE(versionsOf.count(name) || name == "page.htm" || name == "notes.part")
            << name.toStdString() << " is left on the server";
    EXPECT_TRUE(QFile::exists(site.home + "/notes.part"));
}

TEST(UploadKilled, PyftpdlibNeverShowsAPageLinkingAMissingOrPartialPicture)
{
    test::FtpTestServer server;
    ASSERT_TRUE(server.Started());
    KillAndCrawl({server.Address(), test::FtpTestServer::kUser, test::FtpTestServer::kPassword, "automatic",
                  server.Home()});
}

TEST(UploadKilled, VsftpdNeverShowsAPageLinkingAMissingOrPartialPicture)
{
    if (const QString why = test::VsftpdServer::CannotRun(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    test::VsftpdServer server;
    ASSERT_TRUE(server.Started()) << server.Error().toStdString();
    test::TrustCa trust(server.CertFile());
    KillAndCrawl({server.Address(), server.User(), test::VsftpdServer::kPassword, "required", server.Home()});
}

}  // namespace
}  // namespace snapwell
