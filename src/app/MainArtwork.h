#pragma once

#include <QRect>
#include <QSize>

class QPainter;

// The main window's background: our own drawing of the four picture
// buttons, in the normal layout (96 dots per inch) and the compact one
// used with large system fonts. Hot spots and hover lines sit on the
// rectangles given here, so drawing and controls always match.
namespace snapwell {

struct MainLayout {
    QSize canvas;
    QRect header;          // band with the product name
    QRect buttonFloppy;    // drawn buttons (hot spots lie exactly over them)
    QRect buttonOrganize;
    QRect buttonInternet;
    QRect buttonAbout;
    int lineGap = 2;       // hover line below a button
    QRect welcome;         // Label1
    QRect helpIcon;        // HelpTips_View
    QRect checkUpdate;     // comCheckUpdate
    QRect footer;          // band under everything
    QRect frontPageInfo;   // FrontPageInfo
    QRect quit;            // QuitProgram
    bool compact = false;

    static MainLayout Normal();
    static MainLayout Compact();
    // The hover line under a drawn button.
    QRect LineUnder(const QRect& button) const;
};

void PaintMainBackground(QPainter& p, const MainLayout& layout);

}  // namespace snapwell
