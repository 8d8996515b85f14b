/*
 * Paints the help badge and shows it on a pressable label: a shaded blue circle with a white bold
 * "?", drawn at 24 pixels in a fixed 26 by 26 box.
 */
#include "widgets/HelpIcon.h"
#include "widgets/DevicePixmap.h"

#include <QPainter>
#include <QRadialGradient>

namespace snapwell {

HelpIcon::HelpIcon(QWidget* parent) : HotSpot(parent)
{
    setPixmap(Picture(24));
    setFixedSize(26, 26);
    setAlignment(Qt::AlignCenter);
    setCursor(Qt::PointingHandCursor);
    setToolTip(tr("Help"));
    setAccessibleName(tr("Help"));
}

QPixmap HelpIcon::Picture(int size)
{
    QPixmap pm = DevicePixmap({size, size});
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(1, 1, size - 2, size - 2);
    // The bright spot sits a sixth of the size up and left of the centre (4 pixels at 24) and the
    // gradient reaches out 0.7 of the size, so light falls from the top left.
    QRadialGradient g(r.center() - QPointF(size / 6.0, size / 6.0), size * 0.7);
    g.setColorAt(0, QColor(120, 180, 255));
    g.setColorAt(1, QColor(20, 80, 170));
    p.setBrush(g);
    p.setPen(QPen(QColor(10, 50, 120), 1));
    p.drawEllipse(r);
    QFont f(QStringLiteral("Liberation Sans"));
    f.setBold(true);
    f.setPixelSize(int(size * 0.68));
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(r, Qt::AlignCenter, QStringLiteral("?"));
    return pm;
}

}  // namespace snapwell
