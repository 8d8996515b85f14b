#pragma once

#include <functional>

#include <QColor>
#include <QImage>
#include <QString>

// JPEG files carrying an EXIF orientation tag, as cameras and phones write
// them: the pixels are stored sideways and the tag says how to turn them.
namespace snapwell::test {

inline constexpr QRgb kStoredTop = qRgb(220, 20, 20);     // upper half of the stored pixels
inline constexpr QRgb kStoredBottom = qRgb(20, 20, 220);  // lower half

// Writes a stored picture of storedWidth x storedHeight (upper half red,
// lower half blue) tagged with `orientation` (1..8).
void WriteOrientedJpeg(const QString& path, int storedWidth, int storedHeight, int orientation);

// Where the stored picture's upper half appears once turned upright:
// 't', 'b', 'l' or 'r' (top, bottom, left, right).
char StoredTopSide(int orientation);

// The side of an upright picture where `is` holds a quarter in and not
// opposite: 't', 'b', 'l', 'r', or '?' when no side alone.
char SideWhere(const QImage& image, const std::function<bool(const QColor&)>& is);
// The side of an upright picture that is mostly the stored top colour.
char RedSide(const QImage& image);

}  // namespace snapwell::test
