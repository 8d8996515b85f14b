#include <gtest/gtest.h>

#include <map>

#include <QBuffer>
#include <QColorSpace>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include "ExifFixture.h"
#include "print/OrientedPictures.h"
#include "support/FileBytes.h"
#include "support/TestDoubles.h"
#include "support/WidgetFind.h"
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
    // Some texture, so a copy and the original differ in size as photos do.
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
    explicit PublishWorld(const FtpTestServer& server, bool removeLocation, bool webSized)
    {
        UseStandardSettings();
        ctx->settings.FtpAddress = server.Address().toStdString();
        ctx->settings.FtpUserName = FtpTestServer::kUser;
        ctx->settings.FtpPassword = FtpTestServer::kPassword;
        ctx->connection.removeLocation = removeLocation;
        ctx->connection.webSizedCopies = webSized;
    }
    QString Pics() const { return HostC() + "/Pics/"; }
    // Uploads `names` and the page "trip" (written by the page's own rule
    // for them); returns the window once the upload has ended, with every
    // text its status line showed.
    FormFTP* Upload(const std::vector<std::string>& names, QStringList* shown = nullptr)
    {
        GalleryRequest request;
        request.PictureNames = names;
        request.PageName = "trip";
        request.PageTitle = "Trip";
        WriteFile("c/Pics/trip.htm", Bytes(GalleryPageText(request, PageContext{})));
        auto* w = ctx->windows.Show<FormFTP>();
        w->selectionSource = [names] { return TransferSelection{"C:\\Pics", names, "trip"}; };
        Child<QPushButton>(w, "comDoFTP")->click();
        auto* status = Child<QLabel>(w, "labFileXfering");
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                if (shown && (shown->isEmpty() || shown->last() != status->text()))
                    shown->append(status->text());
                return !w->Uploading();
            },
            120000));
        return w;
    }
};

}  // namespace

// Out of the box the pictures reach the server without where they were
// taken: exiftool finds no GPS, XMP, IPTC or maker note there, the scan data
// hashes as the original's, the orientation stays, and the window says so.
TEST(PublishPictures, TheLocationStaysHomeTheScanAndOrientationGo)
{
    FtpTestServer server(PyftpdSettings{.readLimit = 64 * 1024});
    ASSERT_TRUE(server.Started());
    PublishWorld world(server, true, false);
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
    QStringList shown;
    FormFTP* w = world.Upload({"intel.jpg", "motorola.JPG"}, &shown);
    EXPECT_EQ(Child<QLabel>(w, "labSuccess")->text(), "3");
    EXPECT_TRUE(shown.contains("intel.jpg (location removed)")) << shown.join('|').toStdString();
    EXPECT_TRUE(shown.contains("motorola.JPG (location removed)")) << shown.join('|').toStdString();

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
    PublishWorld world(server, false, false);
    const QByteArray original = CameraJpeg(320, 240, ExifOptions{});
    world.WriteFile("c/Pics/here.jpg", original);
    QStringList shown;
    world.Upload({"here.jpg"}, &shown);
    EXPECT_EQ(ReadAll(server.Home() + "/here.jpg"), original);
    EXPECT_FALSE(LocationTags(server.Home() + "/here.jpg").filter("GPSLatitude").isEmpty());
    EXPECT_TRUE(shown.filter("location removed").isEmpty()) << shown.join('|').toStdString();
}

// Web-sized copies: a 12-MP picture arrives at most 2048 on its long side,
// upright, in sRGB with no metadata but the profile; a small one arrives as
// it is but for its location; the page's estimate counts what arrived.
TEST(PublishPictures, WebSizedCopiesUprightAndSmallOnesAsTheyAre)
{
    FtpTestServer server;
    ASSERT_TRUE(server.Started());
    PublishWorld world(server, true, true);
    ExifOptions turned;
    turned.orientation = 6;  // stored 4000 x 3000, upright 3000 x 4000
    const QByteArray big = CameraJpeg(4000, 3000, turned, nullptr, QColorSpace(QColorSpace::DisplayP3));
    world.WriteFile("c/Pics/big.jpg", big);
    QByteArray smallScan;
    const QByteArray small = CameraJpeg(800, 600, ExifOptions{}, &smallScan);
    world.WriteFile("c/Pics/small.jpg", small);
    world.WriteFile("c/Pics/notes.jpg", "not a picture at all");  // goes as it is
    QStringList shown;
    FormFTP* w = world.Upload({"big.jpg", "small.jpg", "notes.jpg"}, &shown);
    EXPECT_EQ(Child<QLabel>(w, "labSuccess")->text(), "4");
    EXPECT_TRUE(shown.contains("big.jpg (location removed)")) << shown.join('|').toStdString();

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
    PublishWorld world(server, false, true);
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
    PublishWorld world(server, true, true);
    HeifOptions options;
    options.exif = ExifTiff(ExifOptions{});
    QString why;
    ASSERT_TRUE(WriteOrientedHeif(world.Pics() + "IMG_0001.HEIC", 64, 48, 1, options, &why)) << why.toStdString();
    ASSERT_FALSE(LocationTags(world.Pics() + "IMG_0001.HEIC").filter("GPSLatitude").isEmpty());
    QStringList shown;
    world.Upload({"IMG_0001.HEIC"}, &shown);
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
