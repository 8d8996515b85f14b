#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include <QString>

#include "common/Error.h"
#include "platform/Printer.h"
#include "print/PrintLayout.h"

// The two print jobs drawn on a begun PrintJob: a page of pictures and the
// index sheets. The print window supplies names, paths and texts and shows
// the progress; these only place and draw.
namespace snapwell {

struct PageSlot {
    std::string name;  // "" = a free slot, left blank
    QString hostPath;
    std::string stamp;  // the file's date and time for its information line
};

struct PicturePageRequest {
    PageOptions options;
    QString title;  // printed when options.title
    std::array<PageSlot, kSlotCountMax> pageSlots;
    int twipsPerPixel = 15;
};

// Draws one page of pictures. `progress` receives the bar's values (1 to 4).
Error PrintPicturePage(PrintJob& job, const PicturePageRequest& request, const std::function<void(int)>& progress);

struct IndexRequest {
    std::string folder;  // program folder with its trailing backslash
    std::vector<std::string> names;
    std::vector<QString> hostPaths;  // one per name
    int twipsPerPixel = 15;
};

// Draws the index sheets, starting a new page after every 24 pictures.
// `onPicture(i)` runs before picture i is placed. On an error, `failedAt`
// is the picture that failed.
Error PrintIndexSheets(PrintJob& job, const IndexRequest& request, const std::function<void(std::size_t)>& onPicture,
                       std::size_t& failedAt);

// The display's twips per pixel (15 on a 96-dpi screen).
int ScreenTwipsPerPixel();

}  // namespace snapwell
