#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <QString>
#include <QTemporaryFile>
#include <QtGlobal>

#include "platform/DecodePool.h"
#include "web/FtpJobs.h"

// What of a picture goes to the web: the file as it is, or a file made for
// the upload in a private temporary place (removed with the result): the
// JPEG of a HEIC, a web-sized copy, or the file without its location.
// Runs on any thread; reads nothing but the picture.
namespace snapwell {

constexpr int kWebLongSide = 2048;
constexpr int kWebQuality = 85;

struct UploadPictureOptions {
    bool removeLocation = true;
    bool webSized = true;
    bool asJpeg = false;  // a picture browsers cannot show (HEIC): made into a JPEG
};

struct PreparedPicture {
    std::unique_ptr<QTemporaryFile> file;  // null: the picture goes as it is
    QString reason;                        // set: it cannot go, and why
    bool locationRemoved = false;          // fields that can hold where it was taken did not go along
    bool resized = false;                  // a web-sized copy goes
    qint64 bytes = 0;                      // the size of what goes
};

PreparedPicture PreparePictureForUpload(const std::string& hostPath, const UploadPictureOptions& options);

// The page with its download estimate counted from `pictureBytes`, the
// bytes of the pictures that went up. Null file: the page goes as it is.
PreparedPicture PreparePageForUpload(const std::string& hostPath, std::uint64_t pictureBytes, char decimalPoint);

// How an upload publishes its pictures (from the connection settings).
struct UploadPublishing {
    bool removeLocation = true;
    bool webSized = true;
    char decimalPoint = '.';  // the user's number format, for the page's estimate
};

// The pictures of an upload made ready side by side on a few threads, a
// few ahead of the one going up; what is not taken when it goes is dropped.
class UploadPreparation {
public:
    UploadPreparation(const std::vector<FtpUploadItem>& items, const UploadPublishing& publishing);
    // Item `index`'s picture (rising order); nothing for the page and for
    // items that are no picture.
    PreparedPicture Take(std::size_t index) { return m_pool.Take(index); }

private:
    DecodePool<PreparedPicture> m_pool;
};

}  // namespace snapwell
