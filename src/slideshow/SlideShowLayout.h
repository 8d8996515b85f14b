#pragma once

#include <optional>
#include <string>

// Geometry of the slide show window, all in twips (1440 to the inch) of
// the window's client area: the layout from the screen size and the box
// one picture is shown in.
namespace snapwell {

inline constexpr int kSlideAreaOrigin = 120;  // top-left corner of the picture area

struct SlideShowLayout {
    int windowWidth = 0, windowHeight = 0;
    int windowLeft = 0, windowTop = 0;
    int controlsTop = 0;  // buttons, delay box, labels and the file name
    int label1Left = 0, label2Left = 0, timeDelayLeft = 0;
    int areaWidth = 0, areaHeight = 0;  // picture area (and its frame) at (120, 120)
};

// Window = screen less 500 x 600 twips, centred, 20 twips from the top.
// The area is kept in a plain int: a large screen gives a large area.
SlideShowLayout LayoutSlideShow(int screenWidth, int screenHeight);

// The same controls and area for a window the window manager gave another
// size (position fields left 0: the window stays where it is).
SlideShowLayout LayoutSlideShowWindow(int windowWidth, int windowHeight);

// Where and how one picture is shown.
struct SlidePictureBox {
    double left = 0, top = 0, width = 0, height = 0;
    bool stretch = true;  // false: the picture at its natural size (width x height)
};

// Fits a picture of w x h twips into the area: a picture larger than the
// area is shrunk (proportions kept) to touch it on one side and centred on
// the other; a smaller one keeps its natural size, centred. A zero size
// (a file the probe did not recognise) throws ErrorException(6), the
// arithmetic error of its zero ratio.
SlidePictureBox ShowPictureBox(double w, double h, int areaWidth, int areaHeight);

// Pixels to twips, nearest whole twip (halves to even).
double PixelsToTwips(int pixels, double twipsPerPixel);

// The delay box's text as seconds: a decimal number (blanks around it
// allowed, fractions too, with a point or a comma, whatever the locale);
// empty when it is no number.
std::optional<double> ParseDelaySeconds(const std::string& text);

// The delay to wait: the text's number, or 4 seconds when it is no number.
double DelayOrDefault(const std::string& text);

// The stop value: the text is the number -1.
bool IsStopValue(const std::string& text);

}  // namespace snapwell
