#pragma once

#include <QPixmap>

#include "widgets/HotSpot.h"

namespace snapwell {

// The help icon every window carries: a drawn "?" badge (our own artwork).
class HelpIcon : public HotSpot {
    Q_OBJECT
public:
    explicit HelpIcon(QWidget* parent = nullptr);
    static QPixmap Picture(int size = 24);
};

}  // namespace snapwell
