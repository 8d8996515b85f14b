#pragma once

#include <string>

#include <QString>

#include "print/OrientedJpeg.h"

// The pictures of today's phones and cameras, turned as they store them:
// HEIC and AVIF written with libheif's encoder (irot/imir boxes from an
// EXIF-style orientation), and a minimal DNG whose JPEG preview is stored
// sideways under the RAW's orientation tag. The stored pixels are those of
// WriteOrientedJpeg: upper half red, lower half blue.
namespace snapwell::test {

struct HeifOptions {
    bool avif = false;
    int thumbnail = 0;  // bounding box of a thumbnail; 0 writes none
    int bitDepth = 8;   // 8 or 10
    // The thumbnail's stored upper half is green instead of red, so a test
    // sees which of the two was decoded.
    bool greenThumbnail = false;
    // An alpha channel: the stored lower half half-transparent (alpha 128).
    bool alpha = false;
    // A TIFF block stored as the picture's EXIF metadata; empty: none.
    std::string exif;
};

inline constexpr QRgb kThumbnailTop = qRgb(20, 200, 20);

// False (with the reason in `why`) when the system's encoder cannot write it.
bool WriteOrientedHeif(const QString& path, int storedWidth, int storedHeight, int orientation,
                       const HeifOptions& options = {}, QString* why = nullptr);

// A grid image, as most phones store their pictures: the primary item is a
// `grid` of columns x rows HEVC tiles, each tileWidth x tileHeight, turned by
// an irot on the grid (orientation 1, 3, 6 or 8). The stored picture is
// again upper half red, lower half blue, cut into the tiles.
bool WriteGridHeif(const QString& path, int tileWidth, int tileHeight, int columns, int rows, int orientation,
                   QString* why = nullptr);

// A DNG: IFD0 holds the JPEG preview (storedWidth x storedHeight, no EXIF of
// its own) and the orientation tag; a SubIFD a small blank CFA raw picture.
void WriteDngWithPreview(const QString& path, int storedWidth, int storedHeight, int orientation);

// A copy of `from` cut to `keep` bytes, or with bytes from `at` on overwritten.
void WriteTruncatedCopy(const QString& from, const QString& to, qint64 keep);
void WriteDamagedCopy(const QString& from, const QString& to, qint64 at, qint64 count);

}  // namespace snapwell::test
