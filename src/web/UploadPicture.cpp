#include "web/UploadPicture.h"

#include <algorithm>
#include <string_view>

#include <QBuffer>
#include <QColorSpace>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QThread>

#include <libheif/heif.h>

#include "platform/PictureDecoder.h"
#include "web/FtpJobs.h"
#include "web/LocationStrip.h"
#include "web/UploadEstimate.h"

namespace snapwell {

namespace {

std::string_view View(const QByteArray& b)
{
    return {b.constData(), static_cast<std::size_t>(b.size())};
}

// Any EXIF or XMP block in a HEIF: none of it goes into the JPEG made from it.
bool HeifCarriesMetadata(const std::string& hostPath)
{
    std::unique_ptr<heif_context, decltype(&heif_context_free)> context(heif_context_alloc(), &heif_context_free);
    if (!context || heif_context_read_from_file(context.get(), hostPath.c_str(), nullptr).code != heif_error_Ok)
        return false;
    heif_image_handle* raw = nullptr;
    if (heif_context_get_primary_image_handle(context.get(), &raw).code != heif_error_Ok)
        return false;
    std::unique_ptr<heif_image_handle, decltype(&heif_image_handle_release)> handle(raw, &heif_image_handle_release);
    return heif_image_handle_get_number_of_metadata_blocks(handle.get(), nullptr) > 0;
}

// Owner-only, outside the pictures' folder, so nothing is left beside them.
bool WriteTemporary(PreparedPicture& p, const std::string& bytes)
{
    auto file = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/snapwell-upload-XXXXXX.jpg"));
    if (!file->open()) {
        p.reason = QStringLiteral("no temporary file for the picture: ") + file->errorString();
        return false;
    }
    if (file->write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size()) ||
        !file->flush()) {
        p.reason = QStringLiteral("the picture could not be written for the upload: ") + file->errorString();
        return false;
    }
    file->close();  // the name stays taken until the object goes
    p.bytes = static_cast<qint64>(bytes.size());
    p.file = std::move(file);
    return true;
}

// The picture upright, at most kWebLongSide on its long side, in sRGB, as a
// JPEG with no metadata but its colour profile. Empty when it is small
// enough already or cannot be decoded (then it goes as it is).
std::string WebSizedCopy(const QString& path, const QByteArray& original)
{
    PictureDecoder decoder(path);
    const QSize upright = decoder.UprightSize();
    if (!upright.isValid() || std::max(upright.width(), upright.height()) <= kWebLongSide)
        return {};
    // The JPEG reader decodes at the DCT scale that just covers this size
    // and smooths the rest of the way down.
    const QSize target = upright.scaled(kWebLongSide, kWebLongSide, Qt::KeepAspectRatio);
    QImage picture = decoder.Read(target);
    if (picture.isNull())
        return {};
    if (!picture.colorSpace().isValid()) {
        // Qt's reader lets the profile go when it turns the picture.
        const std::string icc = JpegIccProfile(View(original));
        if (!icc.empty())
            picture.setColorSpace(QColorSpace::fromIccProfile(QByteArray(icc.data(), static_cast<qsizetype>(icc.size()))));
    }
    if (picture.colorSpace().isValid() && picture.colorSpace() != QColorSpace(QColorSpace::SRgb))
        picture.convertToColorSpace(QColorSpace::SRgb);
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(kWebQuality);
    if (!writer.write(picture))
        return {};
    // The writer adds the picture's texts as comments: only the profile stays.
    StrippedJpeg clean = StripJpegMetadata(View(out), JpegKeep::ColourProfileOnly);
    return clean.ok ? std::move(clean.bytes) : std::string();
}

PreparedPicture Prepare(const std::string& hostPath, const UploadPictureOptions& o)
{
    PreparedPicture p;
    if (!o.removeLocation && !o.webSized && !o.asJpeg)
        return p;
    QString source = QFile::decodeName(QByteArray::fromStdString(hostPath));
    MadeJpeg made;  // a HEIC's JPEG, full size
    if (o.asJpeg) {
        made = MakeUploadJpeg(hostPath);
        if (!made.file) {
            p.reason = made.reason;
            return p;
        }
        p.locationRemoved = o.removeLocation && HeifCarriesMetadata(hostPath);
        source = made.file->fileName();
    }
    QFile file(source);
    if (!file.open(QIODevice::ReadOnly))
        return p;  // the upload says why it cannot be read
    const QByteArray original = file.readAll();
    file.close();
    if (!LooksLikeJpeg(View(original))) {
        p.file = std::move(made.file);
        p.bytes = original.size();
        return p;
    }
    const StrippedJpeg stripped = StripJpegMetadata(View(original));
    if (o.webSized) {
        std::string copy = WebSizedCopy(source, original);
        if (!copy.empty()) {
            if (o.removeLocation)
                p.locationRemoved = p.locationRemoved || !stripped.ok || stripped.changed;
            else if (const std::string exif = UprightExifSegment(View(original)); !exif.empty())
                copy = WithSegmentAfterHeader(copy, exif);
            p.resized = true;
            WriteTemporary(p, copy);
            return p;
        }
    }
    if (!o.removeLocation) {
        p.file = std::move(made.file);
        p.bytes = original.size();
        return p;
    }
    if (!stripped.ok) {
        // Sent as it is, its location might go along: it does not go.
        p.reason = QStringLiteral("its location could not be removed: the file is damaged");
        return p;
    }
    if (!stripped.changed) {
        p.file = std::move(made.file);
        p.bytes = original.size();
        return p;
    }
    p.locationRemoved = true;
    WriteTemporary(p, stripped.bytes);
    return p;
}

}  // namespace

PreparedPicture PreparePictureForUpload(const std::string& hostPath, const UploadPictureOptions& options)
{
    PreparedPicture p = Prepare(hostPath, options);
    // Made on a worker thread, let go on the job's: bound to no thread.
    if (p.file)
        p.file->moveToThread(nullptr);
    return p;
}

PreparedPicture PreparePageForUpload(const std::string& hostPath, std::uint64_t pictureBytes, char decimalPoint)
{
    PreparedPicture p;
    QFile file(QFile::decodeName(QByteArray::fromStdString(hostPath)));
    if (!file.open(QIODevice::ReadOnly))
        return p;
    const std::string page = file.readAll().toStdString();
    const std::string counted = WithDownloadEstimate(page, DownloadEstimateForBytes(pictureBytes, decimalPoint));
    if (counted != page && !WriteTemporary(p, counted))
        p.reason.clear();  // the page as it is then
    return p;
}

namespace {

int PreparationThreads()
{
    // Decoding a 12-MP JPEG holds about 36 MB: a few at a time.
    return std::clamp(QThread::idealThreadCount(), 1, 4);
}

}  // namespace

UploadPreparation::UploadPreparation(const std::vector<FtpUploadItem>& items, const UploadPublishing& publishing)
    : m_pool(
          items.size(),
          [items, publishing](std::size_t i) {
              const FtpUploadItem& item = items[i];
              if (!(item.picture || item.asJpeg) || item.hostPath.empty())
                  return PreparedPicture{};
              return PreparePictureForUpload(item.hostPath,
                                             {publishing.removeLocation, publishing.webSized, item.asJpeg});
          },
          PreparationThreads(), static_cast<std::size_t>(2 * PreparationThreads()))
{
}

}  // namespace snapwell
