#pragma once

#include <QAccessible>
#include <QLabel>

// A label that reports clicks (transparent hot spots, help icons, links).
namespace snapwell {

// Makes a widget with a `Click()` signal usable without a mouse: it takes
// focus (Tab and click), shows it with the style's focus frame, fires
// Click on Enter, Return or Space, and gives screen readers a press action
// under `role`. A boolean property "snapwellChecked", when set, is read
// out as a checked/unchecked state (pictures that toggle a selection).
void MakePressable(QWidget* widget, QAccessible::Role role = QAccessible::Button);

class HotSpot : public QLabel {
    Q_OBJECT
public:
    explicit HotSpot(QWidget* parent = nullptr);
    explicit HotSpot(const QString& text, QWidget* parent = nullptr);

signals:
    void Click();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

}  // namespace snapwell
