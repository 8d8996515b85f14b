#pragma once

#include <QImage>
#include <QLabel>
#include <QSize>

// A picture box: loads every picture the platform's decoder reads (JPEG,
// GIF, BMP, PNG, HEIF/HEIC/AVIF, a RAW's preview) upright (its orientation
// applied) and decoded at the size it is shown in device pixels (never at
// full size and scaled afterwards). Stretch mode fills the box; otherwise
// the picture keeps its aspect ratio inside the box.
namespace snapwell {

class ImageBox : public QLabel {
    Q_OBJECT
public:
    explicit ImageBox(QWidget* parent = nullptr);

    // Host path. Returns false (and shows nothing) when the file is no
    // picture the loader accepts.
    bool LoadPicture(const QString& hostPath);
    void Clear();
    // Show a picture already decoded (for instance on another thread) for
    // the file at `hostPath`; a null image clears the box.
    void SetPicture(const QImage& image, const QString& hostPath);
    bool HasPicture() const { return !m_image.isNull(); }
    const QImage& Picture() const { return m_image; }  // as decoded for the box, upright
    void SetStretch(bool stretch);
    // The box's size in device pixels: what a picture for it is decoded at.
    QSize DecodeBound() const;

    // Decode a file upright at no more than `bound` (aspect kept unless
    // stretched, never enlarged); a null image when it cannot be read.
    static QImage DecodeToFit(const QString& hostPath, const QSize& bound, bool stretch = false);
    // True when the file's orientation turns it a quarter (EXIF 5 to 8, irot 90/270):
    // shown upright, its width is its stored height.
    static bool TurnedSideways(const QString& hostPath);

signals:
    void Click();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void ShowImage();
    QString m_path;
    QImage m_image;
    bool m_stretch = true;
};

}  // namespace snapwell
