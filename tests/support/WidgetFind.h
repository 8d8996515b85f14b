#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QString>
#include <QTest>
#include <QWidget>

// Finding a window's controls by their names, the way every window test does.
namespace snapwell::test {

// The child named `name` (a test failure when there is none).
template <class T = QWidget>
T* Child(const QObject* window, const QString& name)
{
    T* c = window ? window->findChild<T*>(name) : nullptr;
    EXPECT_NE(c, nullptr) << name.toStdString();
    return c;
}

// Clicks the named button; clicking a hidden one is a test failure, since a
// user could not have done it.
inline void Click(const QObject* window, const QString& button)
{
    auto* b = Child<QAbstractButton>(window, button);
    if (!b)
        return;
    EXPECT_FALSE(b->isHidden()) << button.toStdString() << " clicked while hidden";
    b->click();
}

// Windows closed meanwhile are deleted now, and waiting events handled.
inline void Flush()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Lets a window that was just opened settle as it does on a desktop: the
// window manager activates it after the opening call has returned, and its
// focus chain takes the keyboard focus then. Offscreen the window is
// activated here; under a real window manager this waits for it. Checks of
// what the opener handed over belong after this.
inline bool Settle(QWidget* window)
{
    if (!window)
        return false;
    window->activateWindow();
    const bool active = QTest::qWaitForWindowActive(window, 5000);
    QTest::qWait(100);  // the focus events that come with the activation
    return active;
}

}  // namespace snapwell::test
