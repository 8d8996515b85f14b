/*
 * Prepares pictures for the printer. For each picture it learns the pixel size, turns it upright,
 * converts the size to twips, fits it into its box and decodes it at only the resolution the
 * fitted size needs. Any failure is stored in the result's error instead of being thrown.
 * PicturePrefetcher runs this same loading for each request of a job on DecodePool's workers.
 */
#include "print/PrintPictures.h"

#include <algorithm>
#include <cmath>

#include <QFile>
#include <QFileInfo>

#include "common/ErrorNumbers.h"
#include "platform/PictureDecoder.h"
#include "platform/QtText.h"
#include "print/PrintLayout.h"

namespace snapwell {

PrintPicture LoadPrintPicture(const PictureRequest& request, int twipsPerPixel, int decodeDpi)
{
    PrintPicture p;
    // An empty path and a missing file both end with the file-not-found error; nothing is opened.
    if (request.hostPath.isEmpty() || !QFileInfo(request.hostPath).isFile()) {
        p.error = {err::kFileNotFound, S(request.hostPath)};
        return p;
    }
    PictureDecoder reader(request.hostPath);  // printed upright
    if (!reader.CanRead()) {
        p.error = {err::kInvalidPicture, S(request.hostPath)};
        return p;
    }
    // A quarter turn swaps the sides of everything measured on the stored picture.
    const bool turned = reader.TurnedAQuarter();
    const ImageInfo info = GetImageInfo(QFile::encodeName(request.hostPath).toStdString());
    // The header probe's size is preferred; the reader's stored size is used only when the probe
    // does not recognise the type.
    QSize stored = info.ImageType != kImageUnknown ? QSize(info.Width, info.Height) : reader.StoredSize();
    // A quarter turn swaps the sides. For example, a stored 4000×3000 picture becomes 3000×4000
    // upright.
    QSize pixels = turned ? stored.transposed() : stored;  // upright
    QImage full;
    if (!pixels.isValid()) {
        // Neither the probe nor the reader's header tells the size: decode to learn it.
        full = reader.Read();
        if (full.isNull()) {
            p.error = {err::kInvalidPicture, S(reader.ErrorString())};
            return p;
        }
        pixels = full.size();
    }
    try {
        // For example, 3000 pixels at 15 twips a pixel gives 45000 twips.
        p.naturalWidth = pixels.width() * twipsPerPixel;
        p.naturalHeight = pixels.height() * twipsPerPixel;
        p.fitted = FitWithin(p.naturalWidth, p.naturalHeight, request.boxWidth, request.boxHeight);
    } catch (const ErrorException& e) {
        p.error = e.error();
        return p;
    }
    const auto side = [decodeDpi](int twips, int natural) {
        const int wanted = static_cast<int>(std::ceil(twips * static_cast<double>(decodeDpi) / 1440.0));
        // The side is never below 1 pixel nor above the picture's own pixels. For example, 7200
        // twips at 300 dpi gives ceil(7200×300/1440) = 1500; for a 1000-pixel side it is clamped
        // to 1000.
        return std::clamp(wanted, 1, std::max(1, natural));
    };
    const QSize target(side(p.fitted.Width, pixels.width()), side(p.fitted.Height, pixels.height()));
    if (!full.isNull()) {
        p.image = full.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        return p;
    }
    QSize enough;
    // A thumbnail size is offered only when it asks for fewer dots than the print decode. For
    // example, 7200 twips at 150 dpi asks for 750 pixels.
    if (request.thumbnailDpi > 0 && request.thumbnailDpi < decodeDpi) {
        const auto at = [&](int twips) {
            return static_cast<int>(std::ceil(twips * static_cast<double>(request.thumbnailDpi) / 1440.0));
        };
        enough = QSize(at(p.fitted.Width), at(p.fitted.Height));
    }
    // An empty size is passed when the target already equals the picture's pixels, since no
    // scaling is needed.
    p.image = reader.Read(target != pixels ? target : QSize(), enough);
    if (p.image.isNull())
        p.error = {err::kInvalidPicture, S(reader.ErrorString())};
    return p;
}

PicturePrefetcher::PicturePrefetcher(const std::vector<PictureRequest>& requests, int twipsPerPixel, int decodeDpi,
                                     int workers, std::size_t ahead)
    : DecodePool<PrintPicture>(
          requests.size(),
          [requests, twipsPerPixel, decodeDpi](std::size_t i) {
              // The lambda holds its own copy of requests, so the workers never read the caller's
              // vector after the constructor returns.
              return LoadPrintPicture(requests[i], twipsPerPixel, decodeDpi);
          },
          workers, ahead)
{
}

}  // namespace snapwell
