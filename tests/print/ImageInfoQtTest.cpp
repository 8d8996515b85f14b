/*
 * Writes one small picture per case with Qt's own encoders into a temporary folder, then checks
 * that GetImageInfo gives the expected type and the size Qt's reader reports. Each picture carries
 * a text entry, so the probe has to step past a comment segment or chunk. The JPEG cases are also
 * checked for the frame marker of the kind asked for, so both baseline and progressive headers are
 * probed.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>

#include "print/ImageInfo.h"

using namespace snapwell;

// Pictures written by Qt's own encoders (libjpeg, libpng): the probe must
// read the size Qt's decoder reads.
TEST(GetImageInfoWithQt, AgreesWithQtOnPicturesQtWrote)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case {
        const char* name;
        QByteArray format;
        QSize size;
        QImage::Format pixels;
        bool progressive;
        std::uint8_t type;
    };
    const Case cases[] = {
        {"baseline.jpg", "jpeg", {640, 480}, QImage::Format_RGB32, false, kImageJpeg},
        {"progressive.jpg", "jpeg", {1023, 5}, QImage::Format_RGB32, true, kImageJpeg},
        {"grey.jpg", "jpeg", {1, 1}, QImage::Format_Grayscale8, false, kImageJpeg},
        {"rgb.png", "png", {800, 600}, QImage::Format_RGB32, false, kImagePng},
        {"alpha.png", "png", {3, 700}, QImage::Format_ARGB32, false, kImagePng},
        {"palette.png", "png", {17, 9}, QImage::Format_Indexed8, false, kImagePng},
        {"grey.png", "png", {32767, 1}, QImage::Format_Grayscale8, false, kImagePng},
        {"picture.bmp", "bmp", {1024, 768}, QImage::Format_RGB32, false, kImageBmp},
    };
    for (const auto& c : cases) {
        QImage image(c.size, c.pixels);
        // An indexed image needs a colour table; fill(0) then sets every pixel to entry 0.
        if (c.pixels == QImage::Format_Indexed8)
            image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
        image.fill(0);
        const QString path = dir.filePath(c.name);
        QImageWriter writer(path, c.format);
        writer.setProgressiveScanWrite(c.progressive);
        writer.setText("Description", "Written by the probe test");  // a comment segment for the walk to skip
        ASSERT_TRUE(writer.write(image)) << c.name << ": " << writer.errorString().toStdString();

        if (c.format == "jpeg") {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            // FF C0 starts a baseline frame and FF C2 a progressive one, so this shows that
            // setProgressiveScanWrite took effect.
            const QByteArray frame = c.progressive ? "\xFF\xC2" : "\xFF\xC0";
            EXPECT_TRUE(file.readAll().contains(frame)) << c.name << ": not the frame kind meant";
        }
        // Qt's decoded size must first equal the size written; only then does it serve as the
        // reference the probe is compared against.
        const QSize qtSize = QImageReader(path).size();
        ASSERT_EQ(qtSize, c.size) << c.name;
        // encodeName gives the path in the local file-system encoding, the form a std::string path
        // needs.
        EXPECT_EQ(GetImageInfo(QFile::encodeName(path).toStdString()),
                  (ImageInfo{c.type, qtSize.width(), qtSize.height()}))
            << c.name;
    }
}
