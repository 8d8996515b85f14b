#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/Error.h"
#include "print/ImageInfo.h"

// Where things go on a printed page of pictures, in twips (1440 an inch),
// measured from the top-left corner of the printer's printable area.
// Pure arithmetic: the print window feeds it the chosen options and the
// pictures' natural sizes, the printer draws what comes out.
namespace snapwell {

// The page styles, numbered like the option buttons that choose them.
enum class PageStyle { FourPictures = 0, TwoPictures = 1, OnePicture = 2 };

struct PageOptions {
    PageStyle style = PageStyle::OnePicture;
    bool landscape = false;
    bool title = false;
    bool fileInfo = false;
};

// The page's measures for a set of options.
struct PageFrame {
    int width = 0;            // W
    int height = 0;           // H
    int top = 0;
    int bottom = 0;
    int printableWidth = 0;   // PW
    int printableHeight = 0;  // PH
    int secondColumnX = 0;    // CX, from the printer's origin
    int secondRowY = 0;       // RY, from the printer's origin
    int cellWidth = 0;        // CW
    int cellHeight = 0;       // CH

    bool operator==(const PageFrame&) const = default;
};

struct TwipRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const TwipRect&) const = default;
};

// A slot's place on the page: the box its picture is fitted into (the
// picture sits at the box's top-left corner).
struct SlotBox {
    int slot = 0;
    TwipRect box;
};

// A fitted picture and the position of its file-information line.
struct PlacedPicture {
    TwipRect picture;
    int infoX = 0;
    int infoY = 0;

    bool operator==(const PlacedPicture&) const = default;
};

inline constexpr int kLeftMargin = 1008;
inline constexpr int kTitleTop = 740;
inline constexpr int kFileInfoGap = 100;
inline constexpr std::size_t kFileInfoChars = 55;
inline constexpr int kSlotCountMax = 4;

// 1, 2 or 4.
int SlotCount(PageStyle style);

PageFrame PageFrameFor(const PageOptions& options);

// The boxes of the style's slots, in slot order.
std::vector<SlotBox> SlotBoxes(const PageOptions& options);

// Fits a picture of its natural size (twips) into a slot's box. Throws
// ErrorException (6 overflow, 11 division by zero) as the fitting does.
PlacedPicture PlacePicture(const SlotBox& slot, int naturalWidth, int naturalHeight);

// The fitting of a natural size (twips) into a box. Sizes that fit in
// signed 16 bits go through FitSize unchanged; larger ones (any picture of
// more than 2184 pixels a side at 15 twips a pixel) are fitted by the same
// rule from their own proportions instead of failing with an overflow:
// the result lies inside the box, so it always fits.
FittedSize FitWithin(int naturalWidth, int naturalHeight, int boxWidth, int boxHeight);

// x that centres a text of the measured width on the printable width
// (the division truncates).
int CenteredTextX(int printableWidth, double textWidth);

// The line under a picture: name, two blanks, stamp; at most 55 characters.
std::string FileInfoLine(const std::string& name, const std::string& stamp);

// Progress bar values of a picture page (range 0 to 5), set as the slots'
// pictures are loaded and drawn.
struct SlotProgress {
    std::optional<int> onLoad;
    std::optional<int> onDraw;
};
SlotProgress ProgressOfSlot(PageStyle style, int slot);

// The number of separate print jobs a copies text asks for: the job loop
// runs while the number is greater than the copies already printed (so 0
// or less prints none, 2.5 prints three). Error 13 when the text is no
// number, 6 when it is beyond a 16-bit count.
Result<int> CopyJobCount(const std::string& copiesText);

// A floating-point value stored into an integer: nearest, halves to even.
std::int64_t RoundHalfEven(double value);

}  // namespace snapwell
