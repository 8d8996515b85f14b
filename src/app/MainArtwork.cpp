/*
 * Lays out and paints the main window's background. MainLayout holds fixed rectangles for a normal
 * and a compact canvas, and PaintMainBackground paints everything into those rectangles with one
 * painter. The drawing layers, in order, are: a gradient ground, a header with a camera and the
 * title, a card behind the welcome area, a caption by the help icon, four painted buttons each
 * with a glyph badge, and a footer band. The glyph painters size every shape as a fraction of the
 * rectangle they are given.
 */
#include "app/MainArtwork.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace snapwell {

// 452x340 canvas. The four buttons are 224x36 in a column at x=208.
MainLayout MainLayout::Normal()
{
    MainLayout l;
    l.canvas = {452, 340};
    l.header = {0, 0, 452, 84};
    l.buttonFloppy = {208, 102, 224, 36};
    l.buttonOrganize = {208, 152, 224, 36};
    l.buttonInternet = {208, 200, 224, 36};
    l.buttonAbout = {208, 250, 224, 36};
    l.welcome = {20, 102, 164, 114};
    l.helpIcon = {20, 224, 24, 24};
    l.checkUpdate = {18, 256, 168, 28};
    l.footer = {0, 300, 452, 40};
    l.frontPageInfo = {14, 306, 336, 28};
    l.quit = {358, 306, 80, 28};
    return l;
}

// A canvas 56 px shorter (284), with a shorter header and 32 px buttons, and compact set so fonts
// and offsets shrink.
MainLayout MainLayout::Compact()
{
    MainLayout l;
    l.compact = true;
    l.canvas = {452, 284};
    l.header = {0, 0, 452, 66};
    l.buttonFloppy = {208, 80, 224, 32};
    l.buttonOrganize = {208, 118, 224, 32};
    l.buttonInternet = {208, 156, 224, 32};
    l.buttonAbout = {208, 198, 224, 32};
    l.welcome = {20, 80, 164, 90};
    l.helpIcon = {20, 176, 24, 24};
    l.checkUpdate = {18, 204, 168, 28};
    l.footer = {0, 244, 452, 40};
    l.frontPageInfo = {14, 250, 336, 28};
    l.quit = {358, 250, 80, 28};
    return l;
}

// A 2 px line inset 10 px on each side, lineGap below the button. For buttonFloppy
// {208,102,224,36}, bottom() is 137, so the line starts at x=218, y=138+lineGap and is 204 wide.
QRect MainLayout::LineUnder(const QRect& button) const
{
    return {button.left() + 10, button.bottom() + 1 + lineGap, button.width() - 20, 2};
}

namespace {

// Ink colour for the button titles.
const QColor kInk(0x1c, 0x33, 0x5c);

// Sizes fonts in pixels so text fits the fixed pixel layout whatever the font point scaling.
QFont PixelFont(int px, bool bold = false, const QString& family = QStringLiteral("Liberation Sans"))
{
    QFont f(family);
    f.setPixelSize(px);
    f.setBold(bold);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

// Proportions follow r: the body fills 22% to 90% of its height, and a raised top plate sits on
// the left.
void DrawCamera(QPainter& p, const QRectF& r)
{
    // Body, lens, flash and shutter button of a compact camera.
    const QRectF body(r.left(), r.top() + r.height() * 0.22, r.width(), r.height() * 0.68);
    QPainterPath top;
    top.addRoundedRect(QRectF(r.left() + r.width() * 0.14, r.top() + r.height() * 0.08, r.width() * 0.3,
                              r.height() * 0.2), 3, 3);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xe9, 0xef, 0xf8));
    p.drawPath(top);
    p.drawRoundedRect(body, 7, 7);
    p.setBrush(QColor(0xff, 0x9f, 0x1c));
    p.drawRoundedRect(QRectF(r.right() - r.width() * 0.3, r.top() + r.height() * 0.3, r.width() * 0.18,
                             r.height() * 0.1), 2, 2);
    // The lens is centred 1 px below the body centre with a radius of 36% of the body height. A
    // dark ring 3 px wider is drawn under it.
    const QPointF c(body.center().x(), body.center().y() + 1);
    const qreal radius = body.height() * 0.36;
    p.setBrush(QColor(0x1c, 0x33, 0x5c));
    p.drawEllipse(c, radius + 3, radius + 3);
    QRadialGradient lens(c - QPointF(radius * 0.3, radius * 0.3), radius * 1.3);
    lens.setColorAt(0, QColor(0x9c, 0xd3, 0xff));
    lens.setColorAt(0.5, QColor(0x2f, 0x6d, 0xb5));
    lens.setColorAt(1, QColor(0x0d, 0x1f, 0x3c));
    p.setBrush(lens);
    p.drawEllipse(c, radius, radius);
    p.setBrush(QColor(255, 255, 255, 200));
    // A small translucent highlight offset up and left on the lens.
    p.drawEllipse(c - QPointF(radius * 0.35, radius * 0.35), radius * 0.22, radius * 0.22);
}

// A disk outline with its top-right corner cut off by 18% of the width and height.
void DrawFloppy(QPainter& p, const QRectF& r)
{
    QPainterPath disk;
    disk.moveTo(r.topLeft());
    disk.lineTo(r.right() - r.width() * 0.18, r.top());
    disk.lineTo(r.right(), r.top() + r.height() * 0.18);
    disk.lineTo(r.bottomRight());
    disk.lineTo(r.bottomLeft());
    disk.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPath(disk);
    p.setBrush(QColor(0x2f, 0x6d, 0xb5));
    // Dark shutter across the top, then a white slot inside it, then a pale label in the lower
    // half.
    p.drawRect(QRectF(r.left() + r.width() * 0.25, r.top() + 1, r.width() * 0.42, r.height() * 0.32));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(r.left() + r.width() * 0.5, r.top() + r.height() * 0.06, r.width() * 0.1, r.height() * 0.2));
    p.setBrush(QColor(0xdb, 0xe8, 0xf7));
    p.drawRect(QRectF(r.left() + r.width() * 0.16, r.top() + r.height() * 0.5, r.width() * 0.68, r.height() * 0.42));
}

// A translucent back photo is rotated -12 degrees about r's centre. save and restore keep the
// rotation off the front photo.
void DrawPhotos(QPainter& p, const QRectF& r)
{
    p.setPen(Qt::NoPen);
    p.save();
    p.translate(r.center());
    p.rotate(-12);
    p.setBrush(QColor(255, 255, 255, 170));
    p.drawRect(QRectF(-r.width() * 0.45, -r.height() * 0.36, r.width() * 0.8, r.height() * 0.66));
    p.restore();
    const QRectF photo(r.left() + r.width() * 0.12, r.top() + r.height() * 0.2, r.width() * 0.8, r.height() * 0.66);
    p.setBrush(Qt::white);
    p.drawRect(photo);
    // A 2.5 px white border is left around the sky, hill and sun.
    const QRectF inner = photo.adjusted(2.5, 2.5, -2.5, -2.5);
    p.setBrush(QColor(0xbf, 0xe6, 0xff));
    p.drawRect(inner);
    QPainterPath hill;
    hill.moveTo(inner.bottomLeft());
    hill.lineTo(inner.left() + inner.width() * 0.4, inner.top() + inner.height() * 0.4);
    hill.lineTo(inner.left() + inner.width() * 0.62, inner.top() + inner.height() * 0.7);
    hill.lineTo(inner.left() + inner.width() * 0.78, inner.top() + inner.height() * 0.52);
    hill.lineTo(inner.bottomRight());
    hill.closeSubpath();
    p.setBrush(QColor(0x2e, 0x9e, 0x5b));
    p.drawPath(hill);
    p.setBrush(QColor(0xff, 0xc8, 0x3d));
    p.drawEllipse(QPointF(inner.left() + inner.width() * 0.75, inner.top() + inner.height() * 0.28), 2.2, 2.2);
}

// Outline only, with a white pen: the rim, a meridian narrowed by 28% on each side, the axis lines
// and two latitude lines at 28% and 72% of the height.
void DrawGlobe(QPainter& p, const QRectF& r)
{
    const QRectF g = r.adjusted(1, 1, -1, -1);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::white, 1.6));
    p.drawEllipse(g);
    p.drawEllipse(g.adjusted(g.width() * 0.28, 0, -g.width() * 0.28, 0));
    p.drawLine(QPointF(g.center().x(), g.top()), QPointF(g.center().x(), g.bottom()));
    p.drawLine(QPointF(g.left(), g.center().y()), QPointF(g.right(), g.center().y()));
    p.drawLine(QPointF(g.left() + g.width() * 0.1, g.top() + g.height() * 0.28),
               QPointF(g.right() - g.width() * 0.1, g.top() + g.height() * 0.28));
    p.drawLine(QPointF(g.left() + g.width() * 0.1, g.top() + g.height() * 0.72),
               QPointF(g.right() - g.width() * 0.1, g.top() + g.height() * 0.72));
}

// An "i" made of a dot and a stem, each 20% of r's width.
void DrawInfo(QPainter& p, const QRectF& r)
{
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    const qreal w = r.width() * 0.2;
    p.drawEllipse(QPointF(r.center().x(), r.top() + r.height() * 0.18), w * 0.6, w * 0.6);
    p.drawRoundedRect(QRectF(r.center().x() - w / 2, r.top() + r.height() * 0.36, w, r.height() * 0.58), 1.5, 1.5);
}

enum class Glyph { Floppy, Photos, Globe, Info };

// Draws a button's layers in order: shadow, gradient face with rim, accent badge with glyph, title
// and subtitle, then a chevron.
void DrawButton(QPainter& p, const QRect& rect, const QColor& accent, Glyph glyph, const QString& title,
                const QString& subtitle, bool compact)
{
    // A half-pixel inset keeps the 1 px rim on whole pixels.
    const QRectF r = QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5);
    // Shadow, face, rim.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x10, 0x20, 0x40, 40));
    // The shadow is the same shape moved 2 px down, drawn first so the face covers all but its
    // lower edge.
    p.drawRoundedRect(r.translated(0, 2), 8, 8);
    QLinearGradient face(r.topLeft(), r.bottomLeft());
    face.setColorAt(0, QColor(0xff, 0xff, 0xff));
    face.setColorAt(1, QColor(0xe6, 0xee, 0xf8));
    p.setBrush(face);
    p.setPen(QPen(QColor(0x9d, 0xb6, 0xd6), 1));
    p.drawRoundedRect(r, 8, 8);
    // Badge with the picture.
    const qreal d = r.height() - 8;
    const QRectF badge(r.left() + 5, r.top() + 4, d, d);
    QLinearGradient bg(badge.topLeft(), badge.bottomLeft());
    bg.setColorAt(0, accent.lighter(125));
    bg.setColorAt(1, accent.darker(110));
    p.setPen(Qt::NoPen);
    p.setBrush(bg);
    p.drawRoundedRect(badge, 6, 6);
    // The glyph area is inset by 20% of d on each side. For d=27 that is 5.4 px, leaving about 16
    // px square.
    const QRectF art = badge.adjusted(d * 0.2, d * 0.2, -d * 0.2, -d * 0.2);
    switch (glyph) {
    case Glyph::Floppy: DrawFloppy(p, art); break;
    case Glyph::Photos: DrawPhotos(p, art); break;
    case Glyph::Globe: DrawGlobe(p, art); break;
    case Glyph::Info: DrawInfo(p, art); break;
    }
    // Captions.
    const QRectF text(badge.right() + 9, r.top() + 2, r.right() - badge.right() - 14, r.height() - 4);
    p.setPen(kInk);
    p.setFont(PixelFont(compact ? 13 : 14, true));
    // The subtitle is placed below a title band 17 px high (15 when compact).
    const int titleHeight = compact ? 15 : 17;
    p.drawText(QRectF(text.left(), text.top() + (compact ? 1 : 2), text.width(), titleHeight),
               Qt::AlignLeft | Qt::AlignVCenter, title);
    p.setPen(QColor(0x5a, 0x6b, 0x84));
    p.setFont(PixelFont(compact ? 10 : 11));
    p.drawText(QRectF(text.left(), text.top() + titleHeight + (compact ? 0 : 1), text.width(), 14),
               Qt::AlignLeft | Qt::AlignVCenter, subtitle);
    // Chevron at the right end.
    p.setPen(QPen(accent, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The chevron tip sits 12 px in from the right edge at the vertical centre.
    const QPointF m(r.right() - 12, r.center().y());
    p.drawPolyline(QPolygonF({m + QPointF(-4, -5), m, m + QPointF(-4, 5)}));
}

}  // namespace

// Turns on antialiasing for shapes and text, then paints every layer into the rectangles of l.
void PaintMainBackground(QPainter& p, const MainLayout& l)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QRect all(QPoint(0, 0), l.canvas);

    QLinearGradient ground(all.topLeft(), all.bottomLeft());
    ground.setColorAt(0, QColor(0xf3, 0xf6, 0xfa));
    ground.setColorAt(1, QColor(0xdf, 0xe7, 0xf1));
    p.fillRect(all, ground);

    // Header: product name beside a camera.
    QLinearGradient sky(l.header.topLeft(), l.header.bottomRight());
    sky.setColorAt(0, QColor(0x17, 0x35, 0x63));
    sky.setColorAt(1, QColor(0x2f, 0x6d, 0xb5));
    p.fillRect(l.header, sky);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 18));
    // Two faint white circles (alpha 18) near the header's right corners.
    p.drawEllipse(QPointF(l.header.right() - 40, l.header.top() - 30), 120, 120);
    p.drawEllipse(QPointF(l.header.right() - 10, l.header.bottom() + 10), 60, 60);
    // A 3 px orange stripe just below the header.
    p.fillRect(QRect(l.header.left(), l.header.bottom() + 1, l.header.width(), 3), QColor(0xff, 0x9f, 0x1c));
    // The camera is 60 px high in the normal header (84-24) and 75 wide, centred vertically with
    // its top at 12. When compact it is 48 by 60.
    const int cam = l.header.height() - (l.compact ? 18 : 24);
    DrawCamera(p, QRectF(18, l.header.top() + (l.header.height() - cam) / 2.0, cam * 1.25, cam));
    // The title starts 16 px right of the camera: 18+75+16 = 109 in the normal layout.
    const qreal textLeft = 18 + cam * 1.25 + 16;
    p.setPen(Qt::white);
    p.setFont(PixelFont(l.compact ? 26 : 32, true));
    QFont title = p.font();
    title.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    p.setFont(title);
    const qreal titleTop = l.header.top() + (l.compact ? 8 : 11);
    p.drawText(QRectF(textLeft, titleTop, 300, l.compact ? 32 : 38), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("SNAPWELL"));
    p.setPen(QColor(0xc9, 0xdc, 0xf3));
    p.setFont(PixelFont(l.compact ? 11 : 13));
    p.drawText(QRectF(textLeft + 2, titleTop + (l.compact ? 32 : 39), 300, 18), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Digital Camera Software"));

    // The card behind the welcome text and its two controls.
    const QRect card(l.welcome.left() - 10, l.welcome.top() - 8, l.welcome.width() + 20,
                     l.checkUpdate.bottom() + 8 - (l.welcome.top() - 8));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x10, 0x20, 0x40, 22));
    p.drawRoundedRect(QRectF(card).translated(0, 2), 10, 10);
    p.setBrush(Qt::white);
    p.setPen(QPen(QColor(0xc8, 0xd5, 0xe6), 1));
    p.drawRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);

    // Beside the help icon.
    p.setPen(QColor(0x5a, 0x6b, 0x84));
    p.setFont(PixelFont(l.compact ? 11 : 12));
    p.drawText(QRectF(l.helpIcon.right() + 8, l.helpIcon.top(), l.welcome.right() - l.helpIcon.right() - 8,
                      l.helpIcon.height()),
               Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Click for a tip"));

    // Each button gets its own accent colour, which tints its badge and chevron.
    DrawButton(p, l.buttonFloppy, QColor(0x2f, 0x6d, 0xb5), Glyph::Floppy, QStringLiteral("Floppy to PC"),
               QStringLiteral("Import from the camera disk"), l.compact);
    DrawButton(p, l.buttonOrganize, QColor(0x2e, 0x9e, 0x5b), Glyph::Photos, QStringLiteral("Organize"),
               QStringLiteral("Rename, print, slide show"), l.compact);
    DrawButton(p, l.buttonInternet, QColor(0xe0, 0x7b, 0x12), Glyph::Globe, QStringLiteral("Transfer"),
               QStringLiteral("Web page and announcement"), l.compact);
    DrawButton(p, l.buttonAbout, QColor(0x7a, 0x4f, 0xb8), Glyph::Info, QStringLiteral("About SNAPWELL"),
               QStringLiteral("Version and credits"), l.compact);

    // Footer band with the owner line and the exit button.
    p.fillRect(l.footer, QColor(0xe4, 0xeb, 0xf4));
    p.fillRect(QRect(l.footer.left(), l.footer.top(), l.footer.width(), 1), QColor(0xb8, 0xc8, 0xdc));
}

}  // namespace snapwell
