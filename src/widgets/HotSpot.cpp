/*
 * Gives any widget with a Click signal keyboard and screen-reader access to it. MakePressable tags
 * the widget with a role property, installs one key filter per widget, and registers an
 * accessibility factory once per process. That factory builds a PressableAccessible for every
 * widget carrying the property. Keys and the accessible press action both end in Press, which
 * calls Click by name. HotSpot is a label that calls MakePressable in both constructors and emits
 * Click on a left-button release inside itself.
 */
#include "widgets/HotSpot.h"

#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace snapwell {

namespace {

// The property's presence also tells MakePressable that a key filter is already installed.
constexpr char kPressable[] = "snapwellPressable";  // holds the accessible role
constexpr char kChecked[] = "snapwellChecked";

// Invoked by name with a direct connection, so Click runs at once on the calling thread; a target
// with no invokable Click gets nothing called.
void Press(QObject* target)
{
    QMetaObject::invokeMethod(target, "Click", Qt::DirectConnection);
}

// What a screen reader sees of a pressable widget: its role, its name,
// and one action that does what a click does.
class PressableAccessible : public QAccessibleWidget {
public:
    PressableAccessible(QWidget* w, QAccessible::Role role) : QAccessibleWidget(w, role), m_role(role) {}

    void SetRole(QAccessible::Role role) { m_role = role; }
    QAccessible::Role role() const override { return m_role; }

    // With no accessible name set, the spoken name falls back to the label's text and then to the
    // tooltip, so a picture-only hot spot with a tooltip still has a name.
    QString text(QAccessible::Text t) const override
    {
        QString s = QAccessibleWidget::text(t);
        if (t == QAccessible::Name && s.isEmpty()) {
            if (const auto* label = qobject_cast<const QLabel*>(widget()))
                s = label->text();
            if (s.isEmpty())
                s = widget()->toolTip();
        }
        return s;
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        const QVariant checked = widget()->property(kChecked);
        // Only a widget with the checked property set is read out as checkable; without it the
        // state stays as the base class gives it.
        if (checked.isValid()) {
            s.checkable = true;
            s.checked = checked.toBool();
        }
        return s;
    }

    QStringList actionNames() const override
    {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& name) override
    {
        if (name == pressAction())
            Press(widget());
        else
            QAccessibleWidget::doAction(name);
    }

    QStringList keyBindingsForAction(const QString& name) const override
    {
        if (name == pressAction())
            return {QStringLiteral("Space")};
        return QAccessibleWidget::keyBindingsForAction(name);
    }

private:
    QAccessible::Role m_role;
};

QAccessibleInterface* PressableFactory(const QString&, QObject* object)
{
    auto* w = qobject_cast<QWidget*>(object);
    if (!w)
        return nullptr;
    // A widget without the pressable property gets nullptr here, so Qt goes on to its other
    // factories.
    const QVariant role = w->property(kPressable);
    if (!role.isValid())
        return nullptr;
    return new PressableAccessible(w, static_cast<QAccessible::Role>(role.toInt()));
}

// Enter/Return/Space press the widget; a focus frame is drawn on top of
// whatever the widget paints (transparent hot spots, pictures).
class PressKeys : public QObject {
public:
    explicit PressKeys(QWidget* target) : QObject(target), m_target(target)
    {
        m_mark = new FocusMark(target);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_target)
            return false;
        switch (event->type()) {
        case QEvent::KeyPress: {
            const auto* key = static_cast<QKeyEvent*>(event);
            // The keypad modifier is masked out so number-pad Enter counts as plain; any Shift,
            // Ctrl or Alt leaves the key to the widget, and auto-repeat is ignored so a held key
            // presses once.
            const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
            if (plain && !key->isAutoRepeat() &&
                (key->key() == Qt::Key_Space || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
                Press(m_target);
                return true;
            }
            break;
        }
        case QEvent::FocusIn:
        case QEvent::FocusOut:
        case QEvent::Resize:
            // The mark covers the whole target, is raised above its children and shows only while
            // the target has focus; a resize keeps it matching.
            m_mark->setGeometry(m_target->rect());
            m_mark->setVisible(m_target->hasFocus());
            m_mark->raise();
            break;
        default:
            break;
        }
        return false;
    }

private:
    class FocusMark : public QWidget {
    public:
        explicit FocusMark(QWidget* parent) : QWidget(parent)
        {
            setAttribute(Qt::WA_TransparentForMouseEvents);
            setAttribute(Qt::WA_NoSystemBackground);
            setFocusPolicy(Qt::NoFocus);
            hide();
        }

    protected:
        void paintEvent(QPaintEvent*) override
        {
            // Pictures keep their edge free for the selection frame.
            const int inset = width() >= 48 && height() >= 48 ? 4 : 1;
            // The half-pixel offsets centre the lines on pixels: a 24-pixel icon gets inset 1 and
            // a frame from 1.5 to 22.5, while a 100-pixel picture gets inset 4 and a frame from
            // 4.5 to 95.5.
            const QRectF r = QRectF(rect()).adjusted(inset + 0.5, inset + 0.5, -inset - 0.5, -inset - 0.5);
            QPainter p(this);
            // A light line under a dark dashed one shows on any background.
            p.setPen(QPen(QColor(255, 255, 255, 230), 3));
            p.drawRect(r);
            p.setPen(QPen(QColor(0x10, 0x3c, 0x80), 1.5, Qt::DashLine));
            p.drawRect(r);
        }
    };

    QWidget* m_target;
    FocusMark* m_mark;
};

}  // namespace

void MakePressable(QWidget* widget, QAccessible::Role role)
{
    // A function-local static runs the lambda once, so the factory is installed only on the first
    // call.
    static const bool installed = [] {
        QAccessible::installFactory(PressableFactory);
        return true;
    }();
    (void)installed;
    // This is read before the property is set, so a second call changes only the role and adds no
    // second filter.
    const bool already = widget->property(kPressable).isValid();
    widget->setProperty(kPressable, static_cast<int>(role));
    widget->setFocusPolicy(Qt::StrongFocus);
    if (!already)
        widget->installEventFilter(new PressKeys(widget));
    // An interface made before (a name set earlier announces itself) would
    // stay cached without the press action.
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
    // An interface that is already pressable keeps its cache entry and only takes the new role.
    if (iface && !dynamic_cast<PressableAccessible*>(iface))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
    else if (auto* pressable = dynamic_cast<PressableAccessible*>(iface))
        pressable->SetRole(role);
}

HotSpot::HotSpot(QWidget* parent) : QLabel(parent)
{
    MakePressable(this);
}

HotSpot::HotSpot(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    MakePressable(this);
}

void HotSpot::mouseReleaseEvent(QMouseEvent* event)
{
    // The release must fall inside the label, so pressing and dragging off cancels the click; the
    // base handler still runs either way.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit Click();
    QLabel::mouseReleaseEvent(event);
}

}  // namespace snapwell
