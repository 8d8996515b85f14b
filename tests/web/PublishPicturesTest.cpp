#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <thread>

#include <QBuffer>
#include <QCoreApplication>
#include <QColorSpace>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include "ExifFixture.h"
#include "print/OrientedPictures.h"
#include "support/FileBytes.h"
#include "support/LocalPeer.h"
#include "support/TestDoubles.h"
#include "support/WidgetFind.h"
#include "web/FakeFtp.h"
#include "web/FormFTP.h"
#include "web/FtpTestServer.h"
#include "web/GalleryPage.h"
#include "web/LocationStrip.h"
#include "web/UploadEstimate.h"
#include "web/UploadPicture.h"

using namespace snapwell;
using namespace snapwell::test;

namespace {

std::string Std(const QByteArray& b)
{
    return b.toStdString();
}

QByteArray Bytes(const std::string& s)
{
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

// A JPEG as a camera writes it: stored `w` x `h` (upper half red) with an
// orientation, GPS, maker note, XMP and IPTC location, an ICC profile, and a
// video appended after EOI. Its scan data (SOS to EOI) comes back in `scan`.
QByteArray CameraJpeg(int w, int h, const ExifOptions& exif, QByteArray* scan = nullptr,
                      const QColorSpace& profile = {})
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(kStoredBottom);
    for (int y = 0; y < h / 2; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, kStoredTop);
    // Some texture, so the JPEG encoder cannot squeeze the picture to almost
    // nothing: a web-sized copy is then measurably smaller than the file.
    for (int y = 0; y < h; y += 7)
        for (int x = (y * 13) % 11; x < w; x += 11)
            image.setPixel(x, y, qRgb((x * 7) & 0xFF, (y * 3) & 0xFF, 128));
    if (profile.isValid())
        image.setColorSpace(profile);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 92);
    if (scan)
        *scan = Bytes(FromFirstScan(Std(jpeg)));
    return Bytes(AfterSoi(Std(jpeg), ExifSegment(exif) + XmpSegment() + IptcSegment())) + "LEAKTRAILER mp4";
}

QByteArray Sha256(const QByteArray& b)
{
    return QCryptographicHash::hash(b, QCryptographicHash::Sha256).toHex();
}

// The file's bytes from its first SOS to its EOI.
QByteArray ScanToEoi(const QByteArray& jpeg)
{
    QByteArray scan = Bytes(FromFirstScan(Std(jpeg)));
    const qsizetype eoi = scan.lastIndexOf("\xFF\xD9");
    return eoi < 0 ? scan : scan.left(eoi + 2);
}

// exiftool's every tag of `path`, one "[group] name: value" a line.
QString ExiftoolTags(const QString& path, const QStringList& extra = {})
{
    QProcess p;
    p.start(QStringLiteral("exiftool"), QStringList{"-a", "-G1", "-s", "-n"} + extra + QStringList{path});
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit) {
        ADD_FAILURE() << "exiftool did not run (tools/install-deps.sh --tests installs it)";
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

// What of a location exiftool finds: GPS tags, XMP, IPTC, maker notes.
QStringList LocationTags(const QString& path)
{
    QStringList found;
    for (const QString& line : ExiftoolTags(path).split('\n')) {
        if (line.contains("GPS") || line.startsWith("[XMP") || line.startsWith("[IPTC") ||
            line.startsWith("[Photoshop") || line.contains("MakerNote") || line.contains("LEAK"))
            found << line.trimmed();
    }
    return found;
}

int Orientation(const QString& path)
{
    const QString tags = ExiftoolTags(path, {"-Orientation"});
    const qsizetype at = tags.indexOf(':');
    return at < 0 ? 0 : tags.mid(at + 1).trimmed().toInt();
}

struct PublishWorld : TestWorld {
    PublishWorld(const QString& address, bool removeLocation, bool webSized)
    {
        UseStandardSettings();
        ctx->settings.FtpAddress = address.toStdString();
        ctx->settings.FtpUserName = FtpTestServer::kUser;
        ctx->settings.FtpPassword = FtpTestServer::kPassword;
        ctx->connection.removeLocation = removeLocation;
        ctx->connection.webSizedCopies = webSized;
    }
    QString Pics() const { return HostC() + "/Pics/"; }
    // Uploads `names` and the page "trip" (written by the page's own rule
    // for them); returns the window once the upload has ended.
    FormFTP* Upload(const std::vector<std::string>& names)
    {
        GalleryRequest request;
        request.PictureNames = names;
        request.PageName = "trip";
        request.PageTitle = "Trip";
        WriteFile("c/Pics/trip.htm", Bytes(GalleryPageText(request, PageContext{})));
        auto* w = ctx->windows.Show<FormFTP>();
        w->selectionSource = [names] { return TransferSelection{"C:\\Pics", names, "trip"}; };
        Child<QPushButton>(w, "comDoFTP")->click();
        EXPECT_TRUE(QTest::qWaitFor([w] { return !w->Uploading(); }, 120000));
        return w;
    }
};

}  // namespace

// Out of the box the pictures reach the server without where they were
// taken: exiftool finds no GPS, XMP, IPTC or maker note there, the scan data
// (SOS to EOI) hashes the same as in the file on the disk, and the
// orientation tag stays.
TEST(PublishPictures, TheLocationStaysHomeTheScanAndOrientationGo)
{
    FtpTestServer server;
    ASSERT_TRUE(server.Started());
    PublishWorld world(server.Address(), true, false);
    const struct {
        const char* name;
        bool bigEndian;
        int orientation;
    } pictures[] = {{"intel.jpg", false, 6}, {"motorola.JPG", true, 3}};
    std::map<std::string, QByteArray> scans;
    for (const auto& p : pictures) {
        ExifOptions exif;
        exif.bigEndian = p.bigEndian;
        exif.orientation = p.orientation;
        QByteArray scan;
        world.WriteFile(QStringLiteral("c/Pics/") + p.name, CameraJpeg(320, 240, exif, &scan));
        scans[p.name] = scan;
        ASSERT_FALSE(LocationTags(world.Pics() + p.name).filter("GPSLatitude").isEmpty());
    }
    FormFTP* w = world.Upload({"intel.jpg", "motorola.JPG"});
    EXPECT_EQ(Child<QLabel>(w, "labSuccess")->text(), "3");

    for (const auto& p : pictures) {
        SCOPED_TRACE(p.name);
        const QString there = server.Home() + "/" + p.name;
        const QByteArray sent = ReadAll(there);
        EXPECT_EQ(LocationTags(there), QStringList());
        EXPECT_FALSE(sent.contains("LEAK"));
        EXPECT_EQ(Sha256(ScanToEoi(sent)), Sha256(scans[p.name]));
        EXPECT_TRUE(sent.endsWith("\xFF\xD9"));
        EXPECT_EQ(Orientation(there), p.orientation);
        EXPECT_TRUE(ExiftoolTags(there).contains("SnapCam"));
        // The picture's own file is as it was.
        EXPECT_TRUE(ReadAll(world.Pics() + p.name).contains("LEAKGPS"));
    }
}

// The user who wants the location published keeps it: the file goes as it is.
TEST(PublishPictures, WithTheSettingOffTheLocationGoesAlong)
{
    FtpTestServer server;
    ASSERT_TRUE(server.Started());
    PublishWorld world(server.Address(), false, false);
    const QByteArray original = CameraJpeg(320, 240, ExifOptions{});
    world.WriteFile("c/Pics/here.jpg", original);
    world.Upload({"here.jpg"});
    EXPECT_EQ(ReadAll(server.Home() + "/here.jpg"), original);
    EXPECT_FALSE(LocationTags(server.Home() + "/here.jpg").filter("GPSLatitude").isEmpty());
}

// While a picture goes up, the window says when its location was removed;
// a picture that had none, and the page, are named as before. (A client
// double holds each put until the test has read the window.)
TEST(PublishPictures, TheWindowSaysLocationRemoved)
{
    for (const bool remove : {true, false}) {
        SCOPED_TRACE(remove ? "removed" : "kept");
        PublishWorld world(QStringLiteral("127.0.0.1:2121"), remove, true);
        auto fake = std::make_unique<FakeFtpClient>();
        std::shared_ptr<FakeFtpClient::State> state = fake->state;
        world.ctx->ftp = std::move(fake);
        std::atomic<int> started{0}, released{0};
        state->onPut = [&] {
            const int n = ++started;
            for (int i = 0; i < 5000 && released.load() < n; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        };
        world.WriteFile("c/Pics/tagged.jpg", CameraJpeg(64, 48, ExifOptions{}));
        ExifOptions none;
        none.gps = false;
        none.makerNote = false;
        QByteArray plain;
        QBuffer buffer(&plain);
        buffer.open(QIODevice::WriteOnly);
        QImage(64, 48, QImage::Format_RGB32).save(&buffer, "JPG");
        world.WriteFile("c/Pics/plain.jpg", Bytes(AfterSoi(Std(plain), ExifSegment(none))));
        GalleryRequest request;
        request.PictureNames = {"tagged.jpg", "plain.jpg"};
        request.PageName = "trip";
        world.WriteFile("c/Pics/trip.htm", Bytes(GalleryPageText(request, PageContext{})));
        auto* w = world.ctx->windows.Show<FormFTP>();
        w->selectionSource = [] { return TransferSelection{"C:\\Pics", {"tagged.jpg", "plain.jpg"}, "trip"}; };
        Child<QPushButton>(w, "comDoFTP")->click();
        auto* status = Child<QLabel>(w, "labFileXfering");
        const QString expected[] = {remove ? "tagged.jpg (location removed)" : "tagged.jpg", "plain.jpg", "trip.htm"};
        for (int k = 1; k <= 3; ++k) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return started.load() >= k; }, 10000)) << k;
            // The window has what the job said before this put once it has handled its events.
            QTest::qWait(50);
            QCoreApplication::processEvents();
            EXPECT_EQ(status->text(), expected[k - 1]);
            released = k;
        }
        EXPECT_TRUE(QTest::qWaitFor([w] { return !w->Uploading(); }, 10000));
        w->close();
    }
}

// Web-sized copies: a 12-MP picture arrives at most 2048 on its long side,
// upright, in sRGB with no metadata but the profile; a small one arrives as
// it is but for its location; the page's estimate counts what arrived.
TEST(PublishPictures, WebSizedCopiesUprightAndSmallOnesAsTheyAre)
{
    FtpTestServer server;
    ASSERT_TRUE(server.Started());
    PublishWorld world(server.Address(), true, true);
    ExifOptions turned;
    turned.orientation = 6;  // stored 4000 x 3000, upright 3000 x 4000
    const QByteArray big = CameraJpeg(4000, 3000, turned, nullptr, QColorSpace(QColorSpace::DisplayP3));
    world.WriteFile("c/Pics/big.jpg", big);
    QByteArray smallScan;
    const QByteArray small = CameraJpeg(800, 600, ExifOptions{}, &smallScan);
    world.WriteFile("c/Pics/small.jpg", small);
    world.WriteFile("c/Pics/notes.jpg", "not a picture at all");  // goes as it is
    FormFTP* w = world.Upload({"big.jpg", "small.jpg", "notes.jpg"});
    EXPECT_EQ(Child<QLabel>(w, "labSuccess")->text(), "4");

    const QString bigThere = server.Home() + "/big.jpg";
    QImageReader reader(bigThere);
    EXPECT_EQ(reader.format(), "jpeg");
    reader.setAutoTransform(false);  // upright pixels: nothing left to turn
    const QImage copy = reader.read();
    ASSERT_FALSE(copy.isNull());
    EXPECT_EQ(copy.size(), QSize(1536, 2048));
    EXPECT_EQ(RedSide(copy), StoredTopSide(6));
    EXPECT_EQ(copy.colorSpace(), QColorSpace(QColorSpace::SRgb));
    const QByteArray copyBytes = ReadAll(bigThere);
    EXPECT_LT(copyBytes.size(), big.size());
    EXPECT_FALSE(copyBytes.contains("Exif"));
    EXPECT_FALSE(copyBytes.contains("LEAK"));
    EXPECT_EQ(LocationTags(bigThere), QStringList());
    EXPECT_EQ(Orientation(bigThere), 0);

    const QByteArray smallThere = ReadAll(server.Home() + "/small.jpg");
    EXPECT_EQ(smallThere, Bytes(StripJpegMetadata(Std(small)).bytes));
    EXPECT_EQ(Sha256(ScanToEoi(smallThere)), Sha256(smallScan));
    EXPECT_EQ(LocationTags(server.Home() + "/small.jpg"), QStringList());
    EXPECT_EQ(ReadAll(server.Home() + "/notes.jpg"), "not a picture at all");

    const std::uint64_t arrived = static_cast<std::uint64_t>(copyBytes.size() + smallThere.size() + 20);
    const QByteArray page = ReadAll(server.Home() + "/trip.htm");
    EXPECT_TRUE(page.contains(QByteArray("They should take about ") +
                              Bytes(DownloadEstimateForBytes(arrived)) + " Minutes to Download."))
        << page.toStdString();
    // On the user's disk nothing changed.
    EXPECT_EQ(ReadAll(world.Pics() + "big.jpg"), big);
}

// A web-sized copy for a user who keeps the location: GPS goes along, the
// orientation says upright.
TEST(PublishPictures, AWebSizedCopyKeepsTheLocationWhenAsked)
{
    FtpTestServer server;
    ASSERT_TRUE(server.Started());
    PublishWorld world(server.Address(), false, true);
    ExifOptions turned;
    turned.orientation = 8;
    world.WriteFile("c/Pics/big.jpg", CameraJpeg(3000, 2200, turned));
    world.Upload({"big.jpg"});
    const QString there = server.Home() + "/big.jpg";
    EXPECT_EQ(QImageReader(there).size(), QSize(1501, 2048));  // 2200 x 3000 upright, down to 2048
    EXPECT_FALSE(LocationTags(there).filter("GPSLatitude").isEmpty());
    EXPECT_EQ(Orientation(there), 1);
    QImageReader reader(there);
    EXPECT_EQ(RedSide(reader.read()), StoredTopSide(8));
}

// A phone's HEIC with its position goes up as a JPEG without it.
TEST(PublishPictures, AHeicsJpegCarriesNoLocation)
{
    FtpTestServer server;
    ASSERT_TRUE(server.Started());
    PublishWorld world(server.Address(), true, true);
    HeifOptions options;
    options.exif = ExifTiff(ExifOptions{});
    QString why;
    ASSERT_TRUE(WriteOrientedHeif(world.Pics() + "IMG_0001.HEIC", 64, 48, 1, options, &why)) << why.toStdString();
    ASSERT_FALSE(LocationTags(world.Pics() + "IMG_0001.HEIC").filter("GPSLatitude").isEmpty());
    world.Upload({"IMG_0001.HEIC"});
    const QString there = server.Home() + "/IMG_0001.jpg";
    ASSERT_TRUE(QFile::exists(there));
    EXPECT_EQ(LocationTags(there), QStringList());
    EXPECT_FALSE(ReadAll(there).contains("LEAK"));
}

// The made JPEG of a HEIC and the web copy of a big picture are private
// temporaries: gone once the upload ends.
TEST(PreparePictureForUpload, DamagedJpegsDoNotGoAndTemporariesGo)
{
    QTemporaryDir dir;
    const QByteArray good = CameraJpeg(64, 48, ExifOptions{});
    const struct {
        const char* what;
        QByteArray bytes;
        bool goes;
    } cases[] = {
        {"tagged", good, true},
        {"EXIF cut inside its segment", good.left(good.indexOf("LEAKMAKER")), false},
        {"no JPEG", "plain text", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath("p.jpg");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.bytes);
        f.close();
        QString temporary;
        {
            PreparedPicture p = PreparePictureForUpload(QFile::encodeName(path).toStdString(), {});
            EXPECT_EQ(p.reason.isEmpty(), c.goes) << p.reason.toStdString();
            if (p.file) {
                temporary = p.file->fileName();
                EXPECT_TRUE(QFile::exists(temporary));
                EXPECT_FALSE(ReadAll(temporary).contains("LEAK"));
                EXPECT_EQ(p.bytes, QFileInfo(temporary).size());
            }
        }
        if (!temporary.isEmpty()) {
            EXPECT_FALSE(QFile::exists(temporary));
        }
    }
}

namespace {

// One picture as headless Chromium shows it: its natural (upright) size and
// the colour a quarter in from each side, averaged over 9 x 9 pixels.
struct Shown {
    QString src;
    QSize natural;
    QMap<QChar, QColor> colours;  // 't', 'b', 'l', 'r'
};

// Loads every picture of `names` (paths under `root`) into one page served
// over HTTP from 127.0.0.1, draws each on a canvas and reads it back.
QString ShowInChromium(const QString& root, const QStringList& names, QList<Shown>& shown)
{
    const QString chromium = QStringLiteral("/usr/bin/chromium");
    if (!QFileInfo(chromium).isExecutable())
        return "headless Chromium (/usr/bin/chromium) is needed: tools/install-deps.sh --tests installs it";
    QByteArray images;
    for (const QString& n : names)
        images += "<img src=\"" + n.toUtf8() + "\">\n";
    QFile page(root + "/pictures.html");
    if (!page.open(QIODevice::WriteOnly))
        return "cannot write the page";
    page.write("<!DOCTYPE html><html><body><pre id=\"result\">pending</pre>\n" + images +
               "<script>\n"
               "window.addEventListener('load', function () {\n"
               "  var out = [];\n"
               "  Array.prototype.forEach.call(document.images, function (img) {\n"
               "    var w = img.naturalWidth, h = img.naturalHeight, c = document.createElement('canvas');\n"
               "    c.width = w; c.height = h;\n"
               "    var g = c.getContext('2d');\n"
               "    g.drawImage(img, 0, 0);\n"
               "    function at(x, y) {\n"
               "      var d = g.getImageData(Math.round(x) - 4, Math.round(y) - 4, 9, 9).data, s = [0, 0, 0];\n"
               "      for (var i = 0; i < d.length; i += 4) { s[0] += d[i]; s[1] += d[i + 1]; s[2] += d[i + 2]; }\n"
               "      return s.map(function (v) { return Math.round(v / (d.length / 4)); });\n"
               "    }\n"
               "    out.push({src: img.getAttribute('src'), width: w, height: h,\n"
               "              t: at(w / 2, h / 4), b: at(w / 2, 3 * h / 4), l: at(w / 4, h / 2), r: at(3 * w / 4, h / 2)});\n"
               "  });\n"
               "  document.getElementById('result').textContent = JSON.stringify(out);\n"
               "});\n"
               "</script></body></html>\n");
    page.close();
    LocalPeer http({"-u", "-m", "http.server", "--bind", "127.0.0.1", "--directory", root, "0"}, QString(),
                   LocalPeer::Output::Discard);
    if (!http.Started())
        return "the web server did not start";
    QTemporaryDir profile;
    QProcess browser;
    browser.start(chromium, {"--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
                             "--disable-background-networking", "--disable-component-update", "--disable-sync",
                             "--user-data-dir=" + profile.path(), "--virtual-time-budget=15000", "--dump-dom",
                             QString("http://127.0.0.1:%1/pictures.html").arg(http.Port())});
    if (!browser.waitForFinished(120000)) {
        browser.kill();
        browser.waitForFinished(5000);
        return "chromium did not finish";
    }
    const QByteArray dom = browser.readAllStandardOutput();
    const QByteArray open = "<pre id=\"result\">";
    const qsizetype from = dom.indexOf(open);
    const qsizetype to = dom.indexOf("</pre>", from);
    if (from < 0 || to < 0)
        return "no result in the page: " + QString::fromUtf8(dom.left(400));
    const QJsonArray all = QJsonDocument::fromJson(dom.mid(from + open.size(), to - from - open.size())).array();
    if (all.size() != names.size())
        return "the page did not report every picture: " + QString::fromUtf8(dom.mid(from, to - from));
    for (const QJsonValue& v : all) {
        Shown s;
        s.src = v["src"].toString();
        s.natural = QSize(v["width"].toInt(), v["height"].toInt());
        for (const char side : {'t', 'b', 'l', 'r'}) {
            const QJsonArray c = v[QString(QChar(side))].toArray();
            s.colours[QChar(side)] = QColor(c[0].toInt(), c[1].toInt(), c[2].toInt());
        }
        shown << s;
    }
    return {};
}

// The side where the stored upper half (red) shows, the opposite side blue.
char RedSideShown(const Shown& s)
{
    const auto red = [](const QColor& c) { return c.red() > 150 && c.blue() < 100; };
    const auto blue = [](const QColor& c) { return c.blue() > 150 && c.red() < 100; };
    const struct {
        char side, opposite;
    } pairs[] = {{'t', 'b'}, {'b', 't'}, {'l', 'r'}, {'r', 'l'}};
    for (const auto& p : pairs)
        if (red(s.colours[QChar(p.side)]) && blue(s.colours[QChar(p.opposite)]))
            return p.side;
    return '?';
}

}  // namespace

// Pictures stored sideways with where they were taken, as cameras and
// phones write them, published without their location: Chromium shows each
// upright, whether it goes with its orientation tag (web-sized copies off),
// as a web-sized copy with upright pixels, or as the JPEG of a HEIC that is
// turned by its irot box (and carries the same turn in its EXIF, which must
// not be applied twice); exiftool finds no location on the server.
TEST(PublishPictures, PublishedPicturesShowUprightInChromium)
{
    QTemporaryDir served;
    ASSERT_TRUE(served.isValid());
    struct Picture {
        const char* name;      // on the disk
        const char* there;     // on the server
        int width, height;     // stored
        int orientation;
        bool heic;
        QSize natural;         // as the browser shows it
    };
    const struct {
        const char* folder;
        bool webSized;
        std::vector<Picture> pictures;
    } uploads[] = {
        {"asTheyAre", false,
         {{"six.jpg", "six.jpg", 320, 240, 6, false, QSize(240, 320)},
          {"eight.jpg", "eight.jpg", 320, 240, 8, false, QSize(240, 320)},
          {"IMG_0006.HEIC", "IMG_0006.jpg", 320, 240, 6, true, QSize(240, 320)}}},
        {"webSized", true,
         {{"big6.jpg", "big6.jpg", 4000, 3000, 6, false, QSize(1536, 2048)},
          {"big8.jpg", "big8.jpg", 3000, 2200, 8, false, QSize(1501, 2048)},
          {"eight.jpg", "eight.jpg", 320, 240, 8, false, QSize(240, 320)},
          {"IMG_0006.HEIC", "IMG_0006.jpg", 2800, 2100, 6, true, QSize(1536, 2048)}}},
    };
    QStringList names;
    std::vector<Picture> all;
    for (const auto& u : uploads) {
        SCOPED_TRACE(u.folder);
        FtpTestServer server;
        ASSERT_TRUE(server.Started());
        PublishWorld world(server.Address(), true, u.webSized);
        std::vector<std::string> chosen;
        for (const Picture& p : u.pictures) {
            ExifOptions exif;
            exif.orientation = p.orientation;
            if (p.heic) {
                HeifOptions options;
                options.exif = ExifTiff(exif);
                QString why;
                ASSERT_TRUE(WriteOrientedHeif(world.Pics() + p.name, p.width, p.height, p.orientation, options, &why))
                    << why.toStdString();
            } else {
                world.WriteFile(QStringLiteral("c/Pics/") + p.name, CameraJpeg(p.width, p.height, exif));
            }
            ASSERT_FALSE(LocationTags(world.Pics() + p.name).filter("GPSLatitude").isEmpty()) << p.name;
            chosen.push_back(p.name);
        }
        FormFTP* w = world.Upload(chosen);
        EXPECT_EQ(Child<QLabel>(w, "labError")->text(), "0");
        ASSERT_TRUE(QDir(served.path()).mkpath(u.folder));
        for (const Picture& p : u.pictures) {
            SCOPED_TRACE(p.name);
            const QString there = server.Home() + "/" + p.there;
            ASSERT_TRUE(QFile::exists(there));
            EXPECT_EQ(LocationTags(there), QStringList());
            const QString name = QString(u.folder) + "/" + p.there;
            ASSERT_TRUE(QFile::copy(there, served.path() + "/" + name));
            names << name;
            all.push_back(p);
        }
    }

    QList<Shown> shown;
    const QString error = ShowInChromium(served.path(), names, shown);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    for (int i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i].toStdString());
        const Picture& p = all[static_cast<std::size_t>(i)];
        EXPECT_EQ(shown[i].src, names[i]);
        EXPECT_EQ(shown[i].natural, p.natural);
        QString colours;
        for (const QChar side : {'t', 'b', 'l', 'r'})
            colours += QString(" %1=%2").arg(side).arg(shown[i].colours[side].name());
        EXPECT_EQ(RedSideShown(shown[i]), StoredTopSide(p.orientation)) << colours.toStdString();
    }
}
