#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QString>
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

}  // namespace snapwell::test
