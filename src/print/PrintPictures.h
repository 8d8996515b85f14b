#pragma once

#include <cstddef>
#include <vector>

#include <QImage>
#include <QString>

#include "common/Error.h"
#include "platform/DecodePool.h"
#include "print/ImageInfo.h"

// Pictures made ready for the printer: loaded, sized in twips and fitted
// into their box, and decoded at the size they print (never at full size).
namespace snapwell {

struct PrintPicture {
    Error error;           // 53 missing, 481 not a picture the loader reads, 6/11 fitting
    int naturalWidth = 0;  // twips, upright
    int naturalHeight = 0;
    FittedSize fitted;     // twips, inside the box
    QImage image;          // upright, decoded for the fitted size
};

struct PictureRequest {
    QString hostPath;
    int boxWidth = 0;   // twips
    int boxHeight = 0;
    // A thumbnail the file carries is enough when it gives at least this
    // many dots per inch of the fitted size (0: always the picture itself).
    int thumbnailDpi = 0;
};

// Loads one picture for a box. Its natural size comes from the header
// probe at `twipsPerPixel`; when the probe cannot read it but the loader
// can, the picture's own size as the loader reads it is used; a picture
// whose orientation tag turns it a quarter has its sides swapped, since it
// is printed upright. The picture is decoded at `decodeDpi` dots per inch of its fitted size (never more
// pixels than it has).
PrintPicture LoadPrintPicture(const PictureRequest& request, int twipsPerPixel, int decodeDpi);

// Loads the pictures of a job ahead of the printer on worker threads, so
// the next pictures decode while the page is drawn. Take() hands them out
// in order; at most `ahead` pictures wait decoded at a time.
class PicturePrefetcher : public DecodePool<PrintPicture> {
public:
    PicturePrefetcher(const std::vector<PictureRequest>& requests, int twipsPerPixel, int decodeDpi, int workers = 0,
                      std::size_t ahead = 8);
};

}  // namespace snapwell
