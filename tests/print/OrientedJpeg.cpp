/*
 * Builds JPEG test pictures with an Exif orientation and reads back where a colour ended up.
 * WriteOrientedJpeg encodes a half red, half blue picture with Qt and splices a one-entry APP1
 * Exif segment in right after the two-byte start marker. StoredTopSide gives the side the red half
 * should reach for each orientation, and SideWhere and RedSide find that side in a decoded,
 * upright image.
 */
#include "print/OrientedJpeg.h"

#include <QBuffer>
#include <QColor>
#include <QFile>

namespace snapwell::test {

void WriteOrientedJpeg(const QString& path, int storedWidth, int storedHeight, int orientation)
{
    QImage image(storedWidth, storedHeight, QImage::Format_RGB32);
    image.fill(kStoredBottom);
    for (int y = 0; y < storedHeight / 2; ++y)
        for (int x = 0; x < storedWidth; ++x)
            image.setPixel(x, y, kStoredTop);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 95);

    // APP1 "Exif": a big-endian TIFF header and one IFD entry, the
    // orientation (tag 0x0112, SHORT, count 1).
    QByteArray app1("\xFF\xE1\x00\x22"
                    "Exif\x00\x00"
                    "MM\x00\x2A\x00\x00\x00\x08"
                    "\x00\x01"
                    "\x01\x12\x00\x03\x00\x00\x00\x01\x00\x00\x00\x00"
                    "\x00\x00\x00\x00",
                    36);
    // Byte 29 is the low byte of the entry's big-endian value field, where orientations 1 to 8
    // fit.
    app1[29] = static_cast<char>(orientation);
    QFile out(path);
    out.open(QIODevice::WriteOnly);
    out.write(jpeg.left(2) + app1 + jpeg.mid(2));  // right after the start of image
}

char StoredTopSide(int orientation)
{
    switch (orientation) {
    case 3:
    case 4:
        return 'b';
    case 5:
    case 8:
        return 'l';
    case 6:
    case 7:
        return 'r';
    default:
        return 't';
    }
}

char SideWhere(const QImage& image, const std::function<bool(const QColor&)>& is)
{
    const int w = image.width(), h = image.height();
    // With fewer than 4 pixels on a side, the quarter points are too close together to tell sides
    // apart, so '?' is returned.
    if (w < 4 || h < 4)
        return '?';
    const auto at = [&](int x, int y) { return is(image.pixelColor(x, y)); };
    // Sample a quarter in from each side, in the middle of the other axis.
    const bool top = at(w / 2, h / 4), bottom = at(w / 2, 3 * h / 4);
    const bool left = at(w / 4, h / 2), right = at(3 * w / 4, h / 2);
    // Only one side of a pair may match; when both or neither do, the other axis is tried, and
    // then '?' is returned.
    if (top && !bottom)
        return 't';
    if (bottom && !top)
        return 'b';
    if (left && !right)
        return 'l';
    if (right && !left)
        return 'r';
    return '?';
}

char RedSide(const QImage& image)
{
    return SideWhere(image, [](const QColor& c) { return c.red() > 150 && c.blue() < 100; });
}

}  // namespace snapwell::test
