#include <QColor>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

#include <gtest/gtest.h>

#include "platform/PictureDecoder.h"
#include "print/ImageInfo.h"
#include "print/OrientedPictures.h"

namespace snapwell {
namespace {

using test::HeifOptions;

// The side of an upright picture that is mostly green (a HEIF's thumbnail
// written by the fixture), as RedSide does for red.
char GreenSide(const QImage& image)
{
    return test::SideWhere(image, [](const QColor& c) { return c.green() > 150 && c.red() < 100; });
}

class PictureDecoderTest : public ::testing::Test {
protected:
    QString Path(const QString& name) const { return m_dir.path() + "/" + name; }
    QTemporaryDir m_dir;
};

// Every kind the phones and cameras write, in every orientation: upright,
// fitted by its upright size, and the sides the decoder reports before decoding.
TEST_F(PictureDecoderTest, HeifAvifAndRawPreviewsComeOutUprightAndFitted)
{
    struct Kind {
        const char* suffix;
        HeifOptions heif;
        bool dng;
    };
    const Kind kinds[] = {
        {"heic", {}, false},
        {"avif", {true, 0, 8}, false},
        {"heic", {false, 0, 10}, false},  // 10-bit, as phones write HDR pictures
        {"dng", {}, true},
    };
    const QSize stored(96, 64);
    for (const Kind& k : kinds) {
        for (int orientation = 1; orientation <= 8; ++orientation) {
            const QString name = QString("o%1_%2bit.%3").arg(orientation).arg(k.heif.bitDepth).arg(k.suffix);
            SCOPED_TRACE(name.toStdString());
            const QString path = Path(name);
            if (k.dng) {
                test::WriteDngWithPreview(path, stored.width(), stored.height(), orientation);
            } else {
                QString why;
                ASSERT_TRUE(test::WriteOrientedHeif(path, stored.width(), stored.height(), orientation, k.heif, &why))
                    << why.toStdString();
            }
            const bool quarter = orientation >= 5;
            const QSize upright = quarter ? stored.transposed() : stored;
            PictureDecoder decoder(path);
            ASSERT_TRUE(decoder.CanRead()) << decoder.ErrorString().toStdString();
            EXPECT_EQ(decoder.TurnedAQuarter(), quarter);
            EXPECT_EQ(decoder.StoredSize(), stored);
            EXPECT_EQ(decoder.UprightSize(), upright);

            const QImage full = decoder.Read();
            EXPECT_EQ(full.size(), upright);
            EXPECT_EQ(test::RedSide(full), test::StoredTopSide(orientation));

            // A 48x48 box: 48x32 or 32x48, by the upright sides.
            const QImage fitted = DecodePictureToFit(path, QSize(48, 48));
            EXPECT_EQ(fitted.size(), upright.scaled(48, 48, Qt::KeepAspectRatio));
            EXPECT_EQ(test::RedSide(fitted), test::StoredTopSide(orientation));
            // Never enlarged by the decoder.
            EXPECT_EQ(DecodePictureToFit(path, QSize(400, 400)).size(), upright);
        }
    }
}

// The thumbnail is decoded when it covers the box's pixels, the picture
// itself when the box is bigger; both upright.
TEST_F(PictureDecoderTest, HeifThumbnailServesBoxesItCovers)
{
    for (const bool avif : {false, true}) {
        for (const int orientation : {1, 3, 6, 8}) {
            SCOPED_TRACE(testing::Message() << (avif ? "avif " : "heic ") << orientation);
            const QString path = Path(QString("thumb%1.%2").arg(orientation).arg(avif ? "avif" : "heic"));
            QString why;
            HeifOptions options;
            options.avif = avif;
            options.thumbnail = 64;  // 64x42 (or 42x64 upright) from 192x128
            options.greenThumbnail = true;
            ASSERT_TRUE(test::WriteOrientedHeif(path, 192, 128, orientation, options, &why)) << why.toStdString();

            const QImage small = DecodePictureToFit(path, QSize(40, 40));
            EXPECT_EQ(GreenSide(small), test::StoredTopSide(orientation)) << "the thumbnail, upright";
            EXPECT_EQ(test::RedSide(small), '?');
            const QImage big = DecodePictureToFit(path, QSize(150, 150));
            EXPECT_EQ(test::RedSide(big), test::StoredTopSide(orientation)) << "the picture itself";
            EXPECT_EQ(big.size(), (orientation >= 5 ? QSize(128, 192) : QSize(192, 128)).scaled(150, 150, Qt::KeepAspectRatio));
        }
    }
}

// A caller that finds a smaller thumbnail enough (an index sheet) gets it
// at its own size, never enlarged; a thumbnail smaller than that is not
// taken; a JPEG, which has none, is decoded as asked.
TEST_F(PictureDecoderTest, AThumbnailThatIsEnoughServesABiggerBoxAtItsOwnSize)
{
    for (const int orientation : {1, 6}) {
        SCOPED_TRACE(orientation);
        const QString path = Path(QString("enough%1.heic").arg(orientation));
        QString why;
        HeifOptions options;
        options.thumbnail = 64;  // 64x42 from 192x128
        options.greenThumbnail = true;
        ASSERT_TRUE(test::WriteOrientedHeif(path, 192, 128, orientation, options, &why)) << why.toStdString();
        const bool turned = orientation >= 5;
        const QSize asked = turned ? QSize(80, 120) : QSize(120, 80);

        PictureDecoder enough(path);
        const QImage thumb = enough.Read(asked, asked / 2);
        EXPECT_EQ(GreenSide(thumb), test::StoredTopSide(orientation)) << "the thumbnail, upright";
        EXPECT_EQ(thumb.size(), turned ? QSize(42, 64) : QSize(64, 42)) << "at its own size";

        PictureDecoder tooSmall(path);
        const QImage whole = tooSmall.Read(asked, asked * 3 / 4);  // 90 x 60: more than the thumbnail has
        EXPECT_EQ(test::RedSide(whole), test::StoredTopSide(orientation)) << "the picture itself";
        EXPECT_EQ(whole.size(), asked);
    }
    test::WriteOrientedJpeg(Path("plain.jpg"), 192, 128, 1);
    PictureDecoder jpeg(Path("plain.jpg"));
    EXPECT_EQ(jpeg.Read(QSize(120, 80), QSize(60, 40)).size(), QSize(120, 80));
}

// Cut and damaged files of each kind: no crash, no picture (or whatever the
// library could still read), never a picture of the wrong size.
TEST_F(PictureDecoderTest, TruncatedAndDamagedFilesGiveNoPictureAndNoCrash)
{
    QString why;
    HeifOptions thumb;
    thumb.thumbnail = 32;
    HeifOptions avif;
    avif.avif = true;
    ASSERT_TRUE(test::WriteOrientedHeif(Path("good.heic"), 96, 64, 6, thumb, &why)) << why.toStdString();
    ASSERT_TRUE(test::WriteOrientedHeif(Path("good.avif"), 96, 64, 3, avif, &why)) << why.toStdString();
    test::WriteDngWithPreview(Path("good.dng"), 96, 64, 8);
    for (const char* suffix : {"heic", "avif", "dng"}) {
        const QString good = Path(QString("good.") + suffix);
        const qint64 size = QFileInfo(good).size();
        struct Cut {
            const char* what;
            qint64 keep;
        };
        for (const Cut c : {Cut{"header only", 16}, Cut{"a third", size / 3}, Cut{"all but 40 bytes", size - 40}}) {
            SCOPED_TRACE(testing::Message() << suffix << ": " << c.what);
            const QString cut = Path(QString("cut_%1.%2").arg(c.keep).arg(suffix));
            test::WriteTruncatedCopy(good, cut, c.keep);
            const QImage image = DecodePictureToFit(cut, QSize(48, 48));
            // A DNG cut after its preview still shows the preview.
            if (c.keep < 100 || (c.keep < size / 2 && QString(suffix) != "dng")) {
                EXPECT_TRUE(image.isNull());
                PictureDecoder decoder(cut);
                EXPECT_TRUE(decoder.Read().isNull());
                EXPECT_FALSE(decoder.ErrorString().isEmpty());
            } else if (!image.isNull()) {
                EXPECT_EQ(image.size(), QString(suffix) == "avif" ? QSize(48, 32) : QSize(32, 48));
            }
        }
        for (qint64 at : {qint64(0), qint64(20), size / 4, size / 2, size - 64}) {
            SCOPED_TRACE(testing::Message() << suffix << ": damaged at " << at);
            const QString bad = Path(QString("bad_%1.%2").arg(at).arg(suffix));
            test::WriteDamagedCopy(good, bad, at, 48);
            const QImage image = DecodePictureToFit(bad, QSize(48, 48));
            if (!image.isNull()) {
                EXPECT_LE(image.width(), 48);
                EXPECT_LE(image.height(), 48);
            }
        }
    }
    // Named as a RAW but no RAW at all, and a picture that is not there.
    QFile text(Path("notes.cr3"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture\n");
    text.close();
    EXPECT_FALSE(PictureDecoder(Path("notes.cr3")).CanRead());
    EXPECT_TRUE(DecodePictureToFit(Path("notes.cr3"), QSize(48, 48)).isNull());
    EXPECT_FALSE(PictureDecoder(Path("missing.heic")).CanRead());
}

// Most phones store a picture as a grid of tiles: the probe reads the grid's
// own size, and the decoder puts the tiles in their places, turned as the
// grid says. Decoded several times: libheif's parallel tile decoding
// misplaced a tile in about half of the runs.
TEST_F(PictureDecoderTest, GridPicturesOfPhonesAreSizedAndDecodedWhole)
{
    const QSize stored(128, 96);  // 2 x 2 tiles of 64 x 48
    for (int orientation : {1, 3, 6, 8, 1, 3, 6, 8, 1, 3, 6, 8}) {
        SCOPED_TRACE(orientation);
        const QString path = Path(QString("grid%1.heic").arg(orientation));
        QString why;
        ASSERT_TRUE(test::WriteGridHeif(path, 64, 48, 2, 2, orientation, &why)) << why.toStdString();
        EXPECT_EQ(GetImageInfo(QFile::encodeName(path).toStdString()), (ImageInfo{kImageHeif, 128, 96}));

        const bool quarter = orientation >= 5;
        const QSize upright = quarter ? stored.transposed() : stored;
        PictureDecoder decoder(path);
        ASSERT_TRUE(decoder.CanRead()) << decoder.ErrorString().toStdString();
        EXPECT_EQ(decoder.StoredSize(), stored);
        EXPECT_EQ(decoder.UprightSize(), upright);
        const QImage full = decoder.Read();
        ASSERT_EQ(full.size(), upright);
        EXPECT_EQ(test::RedSide(full), test::StoredTopSide(orientation));
        // Every tile in its place: the stored upper row red, the lower blue,
        // in both columns.
        const QImage back = full.transformed(QTransform().rotate(orientation == 3 ? 180 : orientation == 6 ? -90
                                                                     : orientation == 8 ? 90 : 0));
        ASSERT_EQ(back.size(), stored);
        for (const QPoint p : {QPoint(16, 12), QPoint(112, 12), QPoint(16, 84), QPoint(112, 84)}) {
            const QColor c = back.pixelColor(p);
            if (p.y() < 48)
                EXPECT_TRUE(c.red() > 150 && c.blue() < 100) << p.x() << "," << p.y();
            else
                EXPECT_TRUE(c.blue() > 150 && c.red() < 100) << p.x() << "," << p.y();
        }
        EXPECT_EQ(DecodePictureToFit(path, QSize(48, 48)).size(), upright.scaled(48, 48, Qt::KeepAspectRatio));
    }
}

// Files of the system's own encoder (heif-enc), with and without its
// thumbnail: decoded at the size asked, the thumbnail for a small box.
TEST_F(PictureDecoderTest, FilesOfTheSystemsEncoder)
{
    if (std::system("command -v heif-enc >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "heif-enc is missing (tools/install-deps.sh --tests installs libheif-examples)";
    const QString frame = Path("frame.y4m");
    {
        QFile y4m(frame);
        ASSERT_TRUE(y4m.open(QIODevice::WriteOnly));
        y4m.write("YUV4MPEG2 W1200 H800 F25:1 Ip A1:1 C420jpeg\nFRAME\n");
        y4m.write(QByteArray(1200 * 800, char(200)) + QByteArray(1200 * 800 / 2, char(128)));
    }
    for (const char* options : {"-q 50", "-q 50 -t 160", "-A -q 50 -t 200"}) {
        SCOPED_TRACE(options);
        const QString out = Path(QString(options).contains("-A") ? "enc.avif" : "enc.heic");
        const QString command = QString("heif-enc %1 -o '%2' '%3' >/dev/null 2>&1").arg(options, out, frame);
        ASSERT_EQ(std::system(command.toLocal8Bit().constData()), 0);
        PictureDecoder decoder(out);
        ASSERT_TRUE(decoder.CanRead());
        EXPECT_EQ(decoder.UprightSize(), QSize(1200, 800));
        EXPECT_FALSE(decoder.TurnedAQuarter());
        for (const QSize box : {QSize(120, 120), QSize(600, 600)}) {
            const QImage image = DecodePictureToFit(out, box);
            EXPECT_EQ(image.size(), QSize(1200, 800).scaled(box, Qt::KeepAspectRatio));
            EXPECT_NEAR(QColor(image.pixel(image.width() / 2, image.height() / 2)).lightness(), 200, 20);
        }
    }
}

// A picture with an alpha channel keeps it, upright.
TEST_F(PictureDecoderTest, AlphaIsKept)
{
    for (const bool avif : {false, true}) {
        HeifOptions options;
        options.avif = avif;
        options.alpha = true;
        QString why;
        const QString path = Path(avif ? "alpha.avif" : "alpha.heic");
        ASSERT_TRUE(test::WriteOrientedHeif(path, 64, 48, 3, options, &why)) << why.toStdString();
        const QImage image = PictureDecoder(path).Read();
        ASSERT_FALSE(image.isNull());
        EXPECT_TRUE(image.hasAlphaChannel());
        // Turned half round: the half-transparent stored bottom is on top.
        EXPECT_NEAR(qAlpha(image.pixel(32, 8)), 128, 8);
        EXPECT_EQ(qAlpha(image.pixel(32, 40)), 255);
    }
}

// A HEIF named .jpg is still read as HEIF: the content decides, not the name.
TEST_F(PictureDecoderTest, HeifUnderAnotherNameIsReadByItsContent)
{
    QString why;
    ASSERT_TRUE(test::WriteOrientedHeif(Path("phone.jpg"), 96, 64, 6, {}, &why)) << why.toStdString();
    const QImage image = DecodePictureToFit(Path("phone.jpg"), QSize(48, 48));
    EXPECT_EQ(image.size(), QSize(32, 48));
    EXPECT_EQ(test::RedSide(image), test::StoredTopSide(6));
}

}  // namespace
}  // namespace snapwell
