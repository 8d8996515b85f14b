/*
 * Pure helpers for the main window: the hover band for a mouse position in twips, pixel-to-twip
 * conversion, the large-font test, the effective DPI and the owner line.
 */
#include "app/MainWindowLogic.h"

#include <cmath>

namespace snapwell {

HoverLine HoverLineAt(double x, double y)
{
    if (!(x > 3000 && x < 6500))
        return HoverLine::None;
    if (y > 1400 && y < 2250)
        return HoverLine::Floppy;
    if (y > 2250 && y < 2950)
        return HoverLine::Organize;
    if (y > 2950 && y < 3600)
        return HoverLine::Internet;
    return HoverLine::None;
}

double PixelsToTwips(double pixels, double dotsPerInch)
{
    // At 96 dpi, 100 pixels give 100 × 1440 / 96 = 1500 twips; a zero or negative dpi falls back
    // to 15 twips a pixel, the 96-dpi ratio.
    return dotsPerInch > 0 ? pixels * 1440.0 / dotsPerInch : pixels * 15.0;
}

bool IsLargeFonts(int logicalDpi)
{
    return logicalDpi > 96;
}

int EffectiveDotsPerInch(double logicalDpi, double devicePixelRatio)
{
    // The negated tests also catch NaN, so any unusable value falls back to 96 or 1.
    if (!(logicalDpi > 0))
        logicalDpi = 96;
    if (!(devicePixelRatio > 0))
        devicePixelRatio = 1;
    // For example 96 × 1.25 = 120.
    return static_cast<int>(std::nearbyint(logicalDpi * devicePixelRatio));
}

std::string FrontPageInfoText(const std::string& userName, const std::string& version, const std::string& date)
{
    return "User: " + userName + "       Version " + version + "    " + date;
}

}  // namespace snapwell
