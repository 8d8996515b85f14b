/*
 * Shows a picture decoded at the label's own size in device pixels. LoadPicture decodes a file
 * through DecodeToFit and keeps its path, and SetPicture takes an image decoded elsewhere.
 * ShowImage scales the kept image to the box and hands it to the label as a pixmap. The kept path
 * lets SetStretch and resizeEvent decode the file again.
 */
#include "widgets/ImageBox.h"

#include <cmath>

#include <QMouseEvent>
#include <QPixmap>

#include "platform/PictureDecoder.h"

namespace snapwell {

ImageBox::ImageBox(QWidget* parent) : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
    setMinimumSize(1, 1);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
}

bool ImageBox::TurnedSideways(const QString& hostPath)
{
    return PictureDecoder(hostPath).TurnedAQuarter();
}

QImage ImageBox::DecodeToFit(const QString& hostPath, const QSize& bound, bool stretch)
{
    return DecodePictureToFit(hostPath, bound, stretch);
}

QSize ImageBox::DecodeBound() const
{
    const qreal dpr = devicePixelRatioF();
    // Rounded up so no device pixel is lost: a 101-pixel-wide box at ratio 1.5 gives ceil(151.5) =
    // 152.
    return QSize(static_cast<int>(std::ceil(width() * dpr)), static_cast<int>(std::ceil(height() * dpr)));
}

bool ImageBox::LoadPicture(const QString& hostPath)
{
    m_path = hostPath;
    m_image = DecodeToFit(hostPath, DecodeBound(), m_stretch);
    if (m_image.isNull()) {
        // The path is cleared on failure too, so later resizes and stretch changes do not try the
        // file again.
        m_path.clear();
        QLabel::clear();
        return false;
    }
    ShowImage();
    return true;
}

void ImageBox::SetPicture(const QImage& image, const QString& hostPath)
{
    if (image.isNull()) {
        Clear();
        return;
    }
    m_path = hostPath;
    m_image = image;
    ShowImage();
}

void ImageBox::Clear()
{
    m_path.clear();
    m_image = QImage();
    QLabel::clear();
}

void ImageBox::SetStretch(bool stretch)
{
    m_stretch = stretch;
    if (!m_path.isEmpty())
        LoadPicture(m_path);
}

void ImageBox::ShowImage()
{
    if (m_image.isNull()) {
        QLabel::clear();
        return;
    }
    // Drawn at device pixels, so a scale-2 screen shows every decoded pixel.
    const QSize box = DecodeBound();
    QImage shown = m_stretch ? m_image.scaled(box, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                             : m_image.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPixmap pixmap = QPixmap::fromImage(std::move(shown));
    pixmap.setDevicePixelRatio(devicePixelRatioF());
    setPixmap(pixmap);
}

void ImageBox::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit Click();
    QLabel::mousePressEvent(event);
}

void ImageBox::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    if (!m_path.isEmpty()) {
        // Decode again at the new size when the box grew past what we have.
        const QSize bound = DecodeBound();
        // A new decode happens only when the kept image is smaller than the box in both
        // directions; one that already fills either side is only rescaled.
        if (m_image.width() < bound.width() && m_image.height() < bound.height())
            m_image = DecodeToFit(m_path, bound, m_stretch);
        ShowImage();
    }
}

}  // namespace snapwell
