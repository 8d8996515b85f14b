#pragma once

#include <QLabel>

// A label that reports clicks (transparent hot spots, help icons, links).
namespace snapwell {

class HotSpot : public QLabel {
    Q_OBJECT
public:
    explicit HotSpot(QWidget* parent = nullptr) : QLabel(parent) {}
    explicit HotSpot(const QString& text, QWidget* parent = nullptr) : QLabel(text, parent) {}

signals:
    void Click();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// The help icon every window carries: a drawn "?" badge (our own artwork).
class HelpIcon : public HotSpot {
    Q_OBJECT
public:
    explicit HelpIcon(QWidget* parent = nullptr);
    static QPixmap Picture(int size = 24);
};

}  // namespace snapwell
