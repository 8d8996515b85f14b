/*
 * Computes slide show geometry in twips and reads the delay box's text. LayoutSlideShow derives
 * the window from the screen, and LayoutSlideShowWindow places the controls and the picture area
 * relative to the window's right and bottom edges. ShowPictureBox fits one picture into that area,
 * and the parse functions turn the delay text into seconds or the stop value.
 */
#include "slideshow/SlideShowLayout.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "common/Error.h"
#include "common/ErrorNumbers.h"

namespace snapwell {

SlideShowLayout LayoutSlideShow(int screenWidth, int screenHeight)
{
    // A 28800 x 15600 screen gives a 28300 x 15000 window whose left edge is (28800 - 28300) / 2 =
    // 250.
    SlideShowLayout l = LayoutSlideShowWindow(screenWidth - 500, screenHeight - 600);
    l.windowTop = 20;
    l.windowLeft = (screenWidth - l.windowWidth) / 2;
    return l;
}

SlideShowLayout LayoutSlideShowWindow(int windowWidth, int windowHeight)
{
    SlideShowLayout l;
    l.windowWidth = windowWidth;
    l.windowHeight = windowHeight;
    const int w = l.windowWidth, h = l.windowHeight;
    // The controls sit 810 twips above the bottom edge. The area starts at 120 and leaves 240
    // twips on the right and 930 below: 15000 - 1050 = 13950 high.
    l.controlsTop = h - 810;
    l.label1Left = w - 2580;
    l.label2Left = w - 1140;
    l.timeDelayLeft = w - 1740;
    l.areaHeight = h - 1050;
    l.areaWidth = w - 360;
    return l;
}

SlidePictureBox ShowPictureBox(double w, double h, int areaWidth, int areaHeight)
{
    // A zero height would divide by zero; the error number chosen depends on whether the width is
    // zero as well.
    if (h == 0)
        throw ErrorException(w == 0 ? err::kOverflow : err::kDivisionByZero, "picture size unknown");
    const double r = w / h;
    const double aw = areaWidth, ah = areaHeight;
    SlidePictureBox box;
    // A 40000 x 20000 picture in a 27940 x 13950 area has r = 2, giving a height of 13970. That
    // exceeds 13950, so the box becomes 27900 x 13950, placed at left 140 and top 120.
    if (w >= aw) {
        box.height = aw / r;
        box.width = aw;
        if (box.height > ah) {
            box.height = ah;
            box.width = ah * r;
        }
    } else if (h >= ah) {
        // The same fit, starting from the height: the picture touches the top and bottom unless it
        // is then too wide.
        box.height = ah;
        box.width = ah * r;
        if (box.width > aw) {
            box.width = aw;
            box.height = aw / r;
        }
    } else {
        // A picture smaller than the area in both directions keeps its own size and is only
        // centred.
        box.stretch = false;
        box.width = w;
        box.height = h;
    }
    box.top = (ah - box.height) / 2 + kSlideAreaOrigin;
    box.left = (aw - box.width) / 2 + kSlideAreaOrigin;
    return box;
}

double PixelsToTwips(int pixels, double twipsPerPixel)
{
    // At 15 twips per pixel the product is already whole; the rounding matters only for a scale
    // that is not a whole number.
    return std::nearbyint(pixels * twipsPerPixel);  // default rounding mode: halves to even
}

std::optional<double> ParseDelaySeconds(const std::string& text)
{
    // Empty or blank text is no number, so DelayOrDefault gives 4 for it.
    const auto b = text.find_first_not_of(" \t");
    if (b == std::string::npos)
        return std::nullopt;
    const auto e = text.find_last_not_of(" \t");
    std::string t = text.substr(b, e - b + 1);
    // Plain decimal only: digits, one point (or comma), an optional sign.
    // Read without the locale, which may make the comma the decimal point.
    for (char& c : t) {
        // Only the characters listed here pass; "1,5" becomes 1.5, while "4 s" and "1e3" are
        // rejected outright.
        if (c == ',')
            c = '.';
        else if (!(c == '-' || c == '+' || c == '.' || (c >= '0' && c <= '9')))
            return std::nullopt;
    }
    std::size_t from = 0;
    // from_chars reads no leading '+', so one is skipped. In "+-1" the '+' is kept, and the parse
    // then fails.
    if (t[0] == '+' && t.size() > 1 && t[1] != '-')
        from = 1;
    double v = 0;
    const char* last = t.data() + t.size();
    const auto [end, ec] = std::from_chars(t.data() + from, last, v, std::chars_format::fixed);
    // Rejects text that is not read to its end, such as "1.2.3" or "1-", and values that are not
    // finite.
    if (ec != std::errc() || end != last || !std::isfinite(v))
        return std::nullopt;
    return v;
}

double DelayOrDefault(const std::string& text)
{
    return ParseDelaySeconds(text).value_or(4.0);
}

bool IsStopValue(const std::string& text)
{
    const auto v = ParseDelaySeconds(text);
    // Matches exactly -1, so "-1", " -1.0 " and "-1,0" all stop the show, but "-1.5" does not.
    return v && *v == -1.0;
}

}  // namespace snapwell
