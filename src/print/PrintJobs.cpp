/*
 * Draws the two print jobs on a PrintJob the caller has already begun. PrintPicturePage lays out
 * its page with SlotBoxes and PlacePicture, and PrintIndexSheets lays out its pages with
 * IndexPages. Each hands all its pictures to a PicturePrefetcher up front and takes them back by
 * index in drawing order, stopping at the first error and leaving what was already drawn.
 */
#include "print/PrintJobs.h"

#include <cmath>

#include <QGuiApplication>
#include <QScreen>

#include "print/IndexLayout.h"
#include "print/PrintPictures.h"
#include "platform/QtText.h"

namespace snapwell {

namespace {

int DecodeDpi(const PrintJob& job) { return std::min(job.Resolution(), PrintJob::kMaxPictureDpi); }

// An index sheet is a contact sheet: a phone picture's stored thumbnail
// (320 pixels in a box of about an inch and a half) is sharp enough there,
// and decoding each 12-megapixel HEIC whole would take a second apiece.
constexpr int kIndexThumbnailDpi = 150;

}  // namespace

int ScreenTwipsPerPixel()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchX() : 96.0;
    // Twips per pixel is 1440 twips per inch divided by the logical dpi, rounded and kept at least
    // 1: 96 dpi gives 15 and 144 gives 10. Without a screen, or with a dpi of 0 or less, 96 is
    // used.
    return std::max(1, static_cast<int>(std::lround(1440.0 / (dpi > 0 ? dpi : 96.0))));
}

Error PrintPicturePage(PrintJob& job, const PicturePageRequest& r, const std::function<void(int)>& progress)
{
    const auto report = [&](int v) {
        if (progress)
            progress(v);
    };
    report(1);
    job.Print(QString());  // begins the page
    if (r.options.title) {
        job.SetFont(QStringLiteral("arial"), 14);
        job.SetPosition(CenteredTextX(job.PrintableWidth(), job.TextWidth(r.title)), kTitleTop);
        job.Print(r.title);
    }
    report(2);

    const std::vector<SlotBox> boxes = SlotBoxes(r.options);
    std::vector<PictureRequest> requests;
    for (const SlotBox& b : boxes)
        requests.push_back({r.pageSlots[b.slot].name.empty() ? QString() : r.pageSlots[b.slot].hostPath, b.box.width, b.box.height});
    PicturePrefetcher pictures(requests, r.twipsPerPixel, DecodeDpi(job), 0, requests.size());

    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const SlotBox& box = boxes[i];
        const PageSlot& slot = r.pageSlots[box.slot];
        // Only some slots move the bar, so together with the 1 and 2 reported above it runs from 1
        // to 4. On a four-picture page, for example, slots 1 and 3 report 3 and 4.
        const SlotProgress steps = ProgressOfSlot(r.options.style, box.slot);
        if (slot.name.empty()) {
            // A free slot stays blank; the bar moves on as if it was printed.
            if (steps.onLoad)
                report(*steps.onLoad);
            if (steps.onDraw)
                report(*steps.onDraw);
            continue;
        }
        PrintPicture picture = pictures.Take(i);
        // The first failing picture ends the page, and the later slots are not drawn.
        if (picture.error)
            return picture.error;
        if (steps.onLoad)
            report(*steps.onLoad);
        const PlacedPicture placed = PlacePicture(box, picture.naturalWidth, picture.naturalHeight);
        job.PaintPicture(picture.image, placed.picture.x, placed.picture.y, placed.picture.width, placed.picture.height);
        if (steps.onDraw)
            report(*steps.onDraw);
        // The print position moves below the picture even when no information line follows.
        job.SetPosition(placed.infoX, placed.infoY);
        if (r.options.fileInfo) {
            job.SetFont(QStringLiteral("arial"), 7, false);
            job.Print(Q(FileInfoLine(slot.name, slot.stamp)));
        }
    }
    return {};
}

Error PrintIndexSheets(PrintJob& job, const IndexRequest& r, const std::function<void(std::size_t)>& onPicture,
                       std::size_t& failedAt)
{
    std::vector<PictureRequest> requests;
    requests.reserve(r.names.size());
    for (std::size_t i = 0; i < r.names.size(); ++i)
        requests.push_back({i < r.hostPaths.size() ? r.hostPaths[i] : QString(), kIndexBoxWidth, kIndexBoxHeight,
                            kIndexThumbnailDpi});
    PicturePrefetcher pictures(std::move(requests), r.twipsPerPixel, DecodeDpi(job));

    const QString heading = Q(IndexHeading(r.folder));
    const std::vector<IndexPage> pages = IndexPages(r.names.size());
    for (std::size_t p = 0; p < pages.size(); ++p) {
        // The caller began the first page, so only later pages call NewPage. If NewPage fails,
        // failedAt is the first picture that page would have held.
        if (p > 0) {
            if (Error e = job.NewPage()) {
                failedAt = pages[p].cells.front().picture;
                return e;
            }
        }
        job.SetFont(QStringLiteral("arial"), 12);
        job.SetPosition(CenteredTextX(job.PrintableWidth(), job.TextWidth(heading)), kIndexHeadingY);
        job.Print(heading);
        for (const IndexCell& cell : pages[p].cells) {
            // Set before the callback and Take so that any error returned below names this
            // picture.
            failedAt = cell.picture;
            if (onPicture)
                onPicture(cell.picture);
            PrintPicture picture = pictures.Take(cell.picture);
            if (picture.error)
                return picture.error;
            // The thumbnail is drawn at the cell's corner with the prefetcher's fitted size, not
            // through PlacePicture.
            job.PaintPicture(picture.image, cell.x, cell.y, picture.fitted.Width, picture.fitted.Height);
            job.SetPosition(cell.captionX, cell.captionY);
            job.SetFont(QStringLiteral("arial"), 7, false);
            job.Print(Q(IndexCaption(r.names[cell.picture])));
        }
    }
    return {};
}

}  // namespace snapwell
