#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "print/PrintLayout.h"

// The index sheet ("contact sheet"): 24 thumbnails a portrait page, 4
// columns by 6 rows, each with its file name underneath, and a line naming
// the folder near the bottom of every page. Positions in twips from the
// printer's origin.
namespace snapwell {

inline constexpr int kIndexColumns = 4;
inline constexpr int kIndexRows = 6;
inline constexpr int kIndexPerPage = kIndexColumns * kIndexRows;
inline constexpr int kIndexBoxWidth = 2592;
inline constexpr int kIndexBoxHeight = 1944;
inline constexpr double kIndexFirstX = 388.8;
inline constexpr int kIndexColumnStep = 2736;
inline constexpr double kIndexFirstY = 576;
inline constexpr double kIndexRowStep = 2188.8;
inline constexpr int kIndexCaptionOffset = 1944 + 50;
inline constexpr std::size_t kIndexCaptionChars = 35;
inline constexpr int kIndexHeadingY = 14350;

// One thumbnail's place: its box's top-left corner and its caption's
// position. The grid walks like a pen: each cell after the first of a row
// starts from the previous cell's corner rounded to whole twips, and each
// row from the rounded y of the row before.
struct IndexCell {
    std::size_t picture = 0;  // index into the list
    double x = 0;
    double y = 0;
    double captionX = 0;
    double captionY = 0;
};

struct IndexPage {
    std::vector<IndexCell> cells;
};

// The pages for n pictures (none for 0).
std::vector<IndexPage> IndexPages(std::size_t pictureCount);

// "SNAPWELL Picture Index of " + the folder (with its trailing backslash).
std::string IndexHeading(const std::string& folderWithBackslash);

// The caption under a thumbnail: the first 35 characters of the name.
std::string IndexCaption(const std::string& name);

// A thumbnail's size: the natural size (twips) fitted into the thumbnail
// box (never enlarged); it is drawn at the cell's corner. Throws as FitWithin.
FittedSize IndexThumbnail(int naturalWidth, int naturalHeight);

}  // namespace snapwell
