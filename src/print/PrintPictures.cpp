#include "print/PrintPictures.h"

#include <algorithm>
#include <cmath>

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QThread>

#include "common/ErrorNumbers.h"
#include "platform/QtText.h"
#include "print/PrintLayout.h"

namespace snapwell {

PrintPicture LoadPrintPicture(const PictureRequest& request, int twipsPerPixel, int decodeDpi)
{
    PrintPicture p;
    if (request.hostPath.isEmpty() || !QFileInfo(request.hostPath).isFile()) {
        p.error = {err::kFileNotFound, S(request.hostPath)};
        return p;
    }
    QImageReader reader(request.hostPath);
    reader.setAutoTransform(true);  // printed upright
    if (!reader.canRead()) {
        p.error = {err::kInvalidPicture, S(request.hostPath)};
        return p;
    }
    // The reader scales the stored picture and turns it afterwards: a
    // quarter turn swaps the sides of everything measured before decoding.
    const bool turned = reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
    const ImageInfo info = GetImageInfo(QFile::encodeName(request.hostPath).toStdString());
    QSize stored = info.ImageType != kImageUnknown ? QSize(info.Width, info.Height) : reader.size();
    QSize pixels = turned ? stored.transposed() : stored;  // upright
    QImage full;
    if (!pixels.isValid()) {
        // Neither the probe nor the reader's header tells the size: decode to learn it.
        full = reader.read();
        if (full.isNull()) {
            p.error = {err::kInvalidPicture, S(reader.errorString())};
            return p;
        }
        pixels = full.size();
    }
    try {
        p.naturalWidth = pixels.width() * twipsPerPixel;
        p.naturalHeight = pixels.height() * twipsPerPixel;
        p.fitted = FitWithin(p.naturalWidth, p.naturalHeight, request.boxWidth, request.boxHeight);
    } catch (const ErrorException& e) {
        p.error = e.error();
        return p;
    }
    const auto side = [decodeDpi](int twips, int natural) {
        const int wanted = static_cast<int>(std::ceil(twips * static_cast<double>(decodeDpi) / 1440.0));
        return std::clamp(wanted, 1, std::max(1, natural));
    };
    const QSize target(side(p.fitted.Width, pixels.width()), side(p.fitted.Height, pixels.height()));
    if (!full.isNull()) {
        p.image = full.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        return p;
    }
    if (target != pixels)
        reader.setScaledSize(turned ? target.transposed() : target);
    p.image = reader.read();
    if (p.image.isNull())
        p.error = {err::kInvalidPicture, S(reader.errorString())};
    return p;
}

PicturePrefetcher::PicturePrefetcher(std::vector<PictureRequest> requests, int twipsPerPixel, int decodeDpi,
                                     int workers, std::size_t ahead)
    : m_requests(std::move(requests)), m_twipsPerPixel(twipsPerPixel), m_decodeDpi(decodeDpi),
      m_ahead(std::max<std::size_t>(1, ahead))
{
    if (workers <= 0)
        workers = std::max(1, QThread::idealThreadCount());
    workers = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(workers), m_requests.size()));
    for (int i = 0; i < workers; ++i)
        m_workers.emplace_back([this] { Work(); });
}

PicturePrefetcher::~PicturePrefetcher()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    for (auto& t : m_workers)
        t.join();
}

void PicturePrefetcher::Work()
{
    for (;;) {
        std::size_t index = 0;
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [this] {
                return m_stopping || (m_nextToLoad < m_requests.size() && m_nextToLoad < m_nextToTake + m_ahead);
            });
            if (m_stopping)
                return;
            index = m_nextToLoad++;
        }
        PrintPicture picture = LoadPrintPicture(m_requests[index], m_twipsPerPixel, m_decodeDpi);
        {
            std::lock_guard lock(m_mutex);
            m_ready.emplace(index, std::move(picture));
        }
        m_changed.notify_all();
    }
}

PrintPicture PicturePrefetcher::Take(std::size_t index)
{
    if (index >= m_requests.size())
        return {};
    std::unique_lock lock(m_mutex);
    m_nextToTake = index;
    m_changed.notify_all();
    if (m_workers.empty()) {
        lock.unlock();
        return LoadPrintPicture(m_requests[index], m_twipsPerPixel, m_decodeDpi);
    }
    m_changed.wait(lock, [this, index] { return m_ready.count(index) > 0; });
    PrintPicture picture = std::move(m_ready[index]);
    m_ready.erase(index);
    m_nextToTake = index + 1;
    m_changed.notify_all();
    return picture;
}

}  // namespace snapwell
