/*
 * Computes the picture page's geometry in twips, along with the small rules around printing.
 * PageFrameFor turns the options into margins and a half-page grid, SlotBoxes cuts that frame into
 * one, two or four boxes, and FitWithin and PlacePicture fit a picture's natural size into a box.
 * Rounding goes through RoundHalfEven, and results outside their range throw ErrorException.
 */
#include "print/PrintLayout.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "common/ErrorNumbers.h"
#include "common/Paths.h"

namespace snapwell {

namespace {

constexpr int kPortraitWidth = 11520;   // 8 in
constexpr int kPortraitHeight = 15840;  // 11 in
constexpr int kTopPlain = 1008;
constexpr int kTopWithTitle = 1296;
constexpr int kBottomPlain = 1008;
constexpr int kBottomInfoFour = 1584;
constexpr int kBottomInfoOther = 2016;
constexpr int kSideMargins = 2016;
constexpr int kHalfGap = 936;  // half the 1872 between cells

constexpr int kInt16Max = std::numeric_limits<std::int16_t>::max();
constexpr int kInt16Min = std::numeric_limits<std::int16_t>::min();

bool FitsInt16(int v) { return v >= kInt16Min && v <= kInt16Max; }

int RoundToInt(double v) { return static_cast<int>(RoundHalfEven(v)); }

// The fitting rule over sizes too large for 16 bits: same passes, same
// rounding, wider integers in between.
FittedSize FitWide(std::int64_t width, std::int64_t height, std::int64_t boxWidth, std::int64_t boxHeight)
{
    if (height == 0)
        throw ErrorException(err::kDivisionByZero, "picture height 0");
    const double ratio = static_cast<double>(width) / static_cast<double>(height);
    if (ratio == 0)
        throw ErrorException(err::kDivisionByZero, "picture width 0");
    std::int64_t w = width, h = height;
    // Two passes are needed because fixing the width can leave the height too tall. For 3000 x
    // 4000 into 2592 x 1944 the ratio is 0.75: pass one gives 2592 x 3456 and pass two gives 1458
    // x 1944.
    for (int pass = 0; pass < 2; ++pass) {
        if (w > boxWidth) {
            w = boxWidth;
            h = RoundHalfEven(static_cast<double>(boxWidth) / ratio);
        } else if (h > boxHeight) {
            w = RoundHalfEven(static_cast<double>(boxHeight) * ratio);
            h = boxHeight;
        }
    }
    if (w < kInt16Min || w > kInt16Max || h < kInt16Min || h > kInt16Max)
        throw ErrorException(err::kOverflow, "fitted size");
    return {static_cast<std::int16_t>(w), static_cast<std::int16_t>(h)};
}

}  // namespace

std::int64_t RoundHalfEven(double value)
{
    const double r = std::nearbyint(value);  // default rounding: halves to even
    // The test also fails for NaN, which therefore throws. Bounds just under 2^63 keep the
    // conversion to a 64-bit integer defined.
    if (!(r >= -9.2e18 && r <= 9.2e18))
        throw ErrorException(err::kOverflow, "value out of range");
    return static_cast<std::int64_t>(r);
}

int SlotCount(PageStyle style)
{
    switch (style) {
    case PageStyle::FourPictures: return 4;
    case PageStyle::TwoPictures: return 2;
    case PageStyle::OnePicture: break;
    }
    // Also the count for any value outside the three styles.
    return 1;
}

// For a portrait page without title or information line, the printable area is 9504 x 13824 and
// the second column sits at round(936 + 4752) = 5688. The second row sits at 7848 and the cells
// are 3816 x 5976. Landscape swaps the page's width and height while the margins stay the same.
PageFrame PageFrameFor(const PageOptions& o)
{
    PageFrame f;
    f.width = o.landscape ? kPortraitHeight : kPortraitWidth;
    f.height = o.landscape ? kPortraitWidth : kPortraitHeight;
    f.top = o.title ? kTopWithTitle : kTopPlain;
    f.bottom = !o.fileInfo ? kBottomPlain : o.style == PageStyle::FourPictures ? kBottomInfoFour : kBottomInfoOther;
    f.printableWidth = f.width - kSideMargins;
    f.printableHeight = f.height - (f.top + f.bottom);
    f.secondColumnX = RoundToInt(kHalfGap + f.printableWidth / 2.0);
    f.secondRowY = RoundToInt(kHalfGap + f.printableHeight / 2.0);
    f.cellWidth = RoundToInt(f.printableWidth / 2.0 - kHalfGap);
    f.cellHeight = RoundToInt(f.printableHeight / 2.0 - kHalfGap);
    return f;
}

std::vector<SlotBox> SlotBoxes(const PageOptions& o)
{
    const PageFrame f = PageFrameFor(o);
    // Slots are numbered row by row; one picture takes the whole printable area, and two pictures
    // stack at full width.
    switch (o.style) {
    case PageStyle::OnePicture:
        return {{0, {kLeftMargin, f.top, f.printableWidth, f.printableHeight}}};
    case PageStyle::TwoPictures:
        return {{0, {kLeftMargin, f.top, f.printableWidth, f.cellHeight}},
                {1, {kLeftMargin, f.secondRowY, f.printableWidth, f.cellHeight}}};
    case PageStyle::FourPictures:
        return {{0, {kLeftMargin, f.top, f.cellWidth, f.cellHeight}},
                {1, {f.secondColumnX, f.top, f.cellWidth, f.cellHeight}},
                {2, {kLeftMargin, f.secondRowY, f.cellWidth, f.cellHeight}},
                {3, {f.secondColumnX, f.secondRowY, f.cellWidth, f.cellHeight}}};
    }
    return {};
}

FittedSize FitWithin(int naturalWidth, int naturalHeight, int boxWidth, int boxHeight)
{
    // Natural sizes that fit in 16 bits take FitSize's rule, which also checks the box. Larger
    // ones go to FitWide, which checks only the result.
    if (FitsInt16(naturalWidth) && FitsInt16(naturalHeight))
        return FitSize(naturalWidth, naturalHeight, boxWidth, boxHeight);
    return FitWide(naturalWidth, naturalHeight, boxWidth, boxHeight);
}

PlacedPicture PlacePicture(const SlotBox& slot, int naturalWidth, int naturalHeight)
{
    const FittedSize fit = FitWithin(naturalWidth, naturalHeight, slot.box.width, slot.box.height);
    PlacedPicture p;
    // The picture sits at the box's top-left corner, not centred, and the information line goes
    // kFileInfoGap below its fitted height.
    p.picture = {slot.box.x, slot.box.y, fit.Width, fit.Height};
    p.infoX = slot.box.x;
    p.infoY = slot.box.y + fit.Height + kFileInfoGap;
    return p;
}

int CenteredTextX(int printableWidth, double textWidth)
{
    // Truncates toward zero: a width of 9504 and a text width of 3001.5 give 3251. Text wider than
    // the printable width gives a negative x.
    return static_cast<int>(std::trunc((printableWidth - textWidth) / 2.0));
}

std::string FileInfoLine(const std::string& name, const std::string& stamp)
{
    return FirstChars(name + "  " + stamp, kFileInfoChars);
}

// Only the slots that move the bar return values; the others, and any slot number outside the
// style, return none.
SlotProgress ProgressOfSlot(PageStyle style, int slot)
{
    switch (style) {
    case PageStyle::OnePicture:
        if (slot == 0)
            return {3, 4};
        break;
    case PageStyle::TwoPictures:
        if (slot == 0)
            return {std::nullopt, 3};
        if (slot == 1)
            return {std::nullopt, 4};
        break;
    case PageStyle::FourPictures:
        if (slot == 1)
            return {3, std::nullopt};
        if (slot == 3)
            return {4, std::nullopt};
        break;
    }
    return {};
}

Result<int> CopyJobCount(const std::string& copiesText)
{
    std::size_t begin = copiesText.find_first_not_of(" \t");
    std::size_t end = copiesText.find_last_not_of(" \t");
    if (begin == std::string::npos)
        return Error{err::kTypeMismatch, "copies: empty"};
    std::string_view text(copiesText.data() + begin, end - begin + 1);
    // A leading plus is dropped here because from_chars accepts a minus sign but not a plus.
    if (text.front() == '+')
        text.remove_prefix(1);
    double number = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
    // For example "1e400", which is too large for a double.
    if (ec == std::errc::result_out_of_range)
        return Error{err::kOverflow, "copies: " + copiesText};
    // Rejects trailing text such as "2x", and also the infinity and NaN spellings that from_chars
    // accepts.
    if (ec != std::errc() || ptr != text.data() + text.size() || !std::isfinite(number))
        return Error{err::kTypeMismatch, "copies: " + copiesText};
    // A zero or negative count, such as "-3", means no job.
    if (number <= 0)
        return 0;
    // Fractions round up, so "2.1" gives 3 jobs.
    const double jobs = std::ceil(number);
    if (jobs > kInt16Max)
        return Error{err::kOverflow, "copies: " + copiesText};
    return static_cast<int>(jobs);
}

}  // namespace snapwell
