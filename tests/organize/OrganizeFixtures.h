#pragma once

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QString>

namespace snapwell::test {

// A real picture file of the given size (format from the extension; a
// ".jpeg"/".JPG" name is written as JPEG whatever its letter case).
inline void WritePicture(const QString& hostPath, int width, int height, QColor colour = QColor(40, 120, 200))
{
    QDir().mkpath(QFileInfo(hostPath).absolutePath());
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QPainter p(&image);
    p.setBrush(QColor(250, 200, 40));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRect(width / 4, height / 4, width / 2, height / 2));
    p.end();
    const QString suffix = QFileInfo(hostPath).suffix().toLower();
    const char* format = suffix == "gif" ? "GIF" : suffix == "bmp" ? "BMP" : suffix == "png" ? "PNG" : "JPEG";
    if (qstrcmp(format, "GIF") == 0)  // Qt writes no GIF: a PNG body stands in (loaders go by content)
        format = "PNG";
    image.save(hostPath, format);
}

}  // namespace snapwell::test
