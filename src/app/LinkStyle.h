#pragma once

#include <QLabel>

#include "widgets/HotSpot.h"

namespace snapwell {

// A label that acts as a web link: link colour, underlined, hand pointer,
// reachable by keyboard and by screen readers (as a link) under its caption.
inline void StyleAsLink(QLabel* label)
{
    QFont f = label->font();
    f.setUnderline(true);
    label->setFont(f);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, QColor(0x1a, 0x5f, 0xb4));
    label->setPalette(pal);
    label->setCursor(Qt::PointingHandCursor);
    label->setAccessibleName(label->text());
    MakePressable(label, QAccessible::Link);
}

}  // namespace snapwell
