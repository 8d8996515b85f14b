#pragma once

#include <QGuiApplication>
#include <QPixmap>
#include <QSize>

namespace snapwell {

// A transparent pixmap of `size` logical pixels made of device pixels:
// what is painted on it in logical coordinates stays sharp on a screen
// scaled by 2, instead of being drawn small and blown up.
inline QPixmap DevicePixmap(const QSize& size)
{
    const qreal dpr = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    QPixmap pm(size * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    return pm;
}

}  // namespace snapwell
