#pragma once

#include <memory>

#include <QImage>
#include <QSize>
#include <QString>

// Every picture a window shows or a page prints is read here: JPEG, PNG,
// GIF and BMP through Qt, HEIF (HEIC, AVIF) through the system's libheif,
// and the embedded JPEG preview of a camera RAW file through libraw (the
// raw sensor data is never decoded). Pictures come out upright, their
// orientation applied (EXIF tag, HEIF irot/imir, the RAW's own tag when
// its preview has none), and decoded no larger than asked where the format
// can: a JPEG (a RAW's JPEG preview too) at a reduced scale, a HEIF's
// thumbnail when it covers the size. A RAW's natural size is its preview's.
namespace snapwell {

class PictureDecoder {
public:
    explicit PictureDecoder(const QString& hostPath);
    ~PictureDecoder();
    PictureDecoder(const PictureDecoder&) = delete;
    PictureDecoder& operator=(const PictureDecoder&) = delete;

    // False when the file is no picture any of the readers accepts.
    bool CanRead() const;
    // The picture's size as stored, before its orientation; invalid when
    // the header does not tell it.
    QSize StoredSize() const;
    // True when the orientation turns the picture a quarter: upright, its
    // width is its stored height.
    bool TurnedAQuarter() const;
    QSize UprightSize() const;
    // Decodes the picture upright at exactly `size` (upright pixels, aspect
    // as the caller chose); an invalid size gives the natural size. Reads
    // once: a second call decodes the file again. A null image on failure,
    // with ErrorString() saying why. When `enough` is valid and the file
    // carries a thumbnail at least that large (upright), the thumbnail is
    // taken instead of the whole picture: scaled down to `size` when larger,
    // left at its own size when smaller (never enlarged).
    QImage Read(const QSize& size = QSize(), const QSize& enough = QSize());
    QString ErrorString() const;

    struct Source;

private:
    std::unique_ptr<Source> m_source;
    QString m_path;
    QString m_error;
};

// The windows' entry: the picture upright at no more than `bound` (aspect
// kept unless stretched, never enlarged); a null image when it cannot be read.
QImage DecodePictureToFit(const QString& hostPath, const QSize& bound, bool stretch = false);

}  // namespace snapwell
