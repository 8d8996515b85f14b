/*
 * Lays out the index sheets in twips. IndexPages splits the picture count into pages of up to 24
 * cells, filled row by row with four to a row, and the heading, caption and thumbnail helpers give
 * what each page and cell shows.
 */
#include "print/IndexLayout.h"

#include "common/Paths.h"

namespace snapwell {

std::vector<IndexPage> IndexPages(std::size_t pictureCount)
{
    std::vector<IndexPage> pages;
    std::size_t i = 0;
    // For example, 25 pictures give two pages, and the second page holds only picture 24.
    while (i < pictureCount) {
        IndexPage page;
        double y = kIndexFirstY;
        for (int row = 0; row < kIndexRows && i < pictureCount; ++row) {
            double x = kIndexFirstX;
            double cellY = y;
            double rowY = y;
            for (int column = 0; column < kIndexColumns && i < pictureCount; ++column) {
                IndexCell cell;
                cell.picture = i;
                cell.x = x;
                cell.y = cellY;
                cell.captionX = x;
                cell.captionY = cellY + kIndexCaptionOffset;
                page.cells.push_back(cell);
                // The pen comes back to the corner rounded to whole twips.
                const double cornerX = static_cast<double>(RoundHalfEven(x));
                const double cornerY = static_cast<double>(RoundHalfEven(cellY));
                // With x starting at 388.8, the second column starts at 389 + 2736 = 3125 and the
                // third at 3125 + 2736 = 5861.
                x = cornerX + kIndexColumnStep;
                cellY = cornerY;
                rowY = cornerY;
                ++i;
            }
            // Row two starts at 576 + 2188.8 = 2764.8 and row three at 2765 + 2188.8 = 4953.8.
            // Every row holds at least one cell, so rowY is always a rounded corner.
            y = rowY + kIndexRowStep;
        }
        pages.push_back(std::move(page));
    }
    return pages;
}

std::string IndexHeading(const std::string& folderWithBackslash)
{
    return "SNAPWELL Picture Index of " + folderWithBackslash;
}

std::string IndexCaption(const std::string& name)
{
    return FirstChars(name, kIndexCaptionChars);
}

FittedSize IndexThumbnail(int naturalWidth, int naturalHeight)
{
    return FitWithin(naturalWidth, naturalHeight, kIndexBoxWidth, kIndexBoxHeight);
}

}  // namespace snapwell
