#pragma once

#include <utility>

#include <QString>

namespace snapwell {

// A new control with its control name (tests and the window's code find it
// by that name) and the name a screen reader speaks for it.
template <class Control, class... Args>
Control* NamedControl(const char* name, const QString& spoken, Args&&... args)
{
    auto* c = new Control(std::forward<Args>(args)...);
    c->setObjectName(QLatin1String(name));
    c->setAccessibleName(spoken);
    return c;
}

}  // namespace snapwell
