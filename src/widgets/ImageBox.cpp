#include "widgets/ImageBox.h"

#include <QImageReader>
#include <QMouseEvent>
#include <QPixmap>

namespace snapwell {

ImageBox::ImageBox(QWidget* parent) : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
    setMinimumSize(1, 1);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
}

QImage ImageBox::DecodeToFit(const QString& hostPath, const QSize& bound, bool stretch)
{
    QImageReader reader(hostPath);
    reader.setAutoTransform(true);
    const QSize natural = reader.size();
    if (natural.isValid() && bound.isValid() && !bound.isEmpty()) {
        QSize target = stretch ? bound : natural.scaled(bound, Qt::KeepAspectRatio);
        // Never enlarge in the decoder: scaling up is done when drawing.
        if (target.width() < natural.width() || target.height() < natural.height()) {
            if (!stretch || (target.width() <= natural.width() && target.height() <= natural.height()))
                reader.setScaledSize(target.boundedTo(natural));
        }
    }
    QImage image = reader.read();
    return image;
}

bool ImageBox::LoadPicture(const QString& hostPath)
{
    m_path = hostPath;
    m_image = DecodeToFit(hostPath, size(), m_stretch);
    if (m_image.isNull()) {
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
    const QSize box = size();
    const QImage shown = m_stretch ? m_image.scaled(box, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                   : m_image.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    setPixmap(QPixmap::fromImage(shown));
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
        if (m_image.width() < width() && m_image.height() < height())
            m_image = DecodeToFit(m_path, size(), m_stretch);
        ShowImage();
    }
}

}  // namespace snapwell
