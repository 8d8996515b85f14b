/*
 * Keeps one shared count of active WaitCursors and matches each construction with exactly one
 * restore of Qt's stacked override cursor, through Release.
 */
#include "platform/WaitCursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace snapwell {

namespace {
int g_active = 0;
}

WaitCursor::WaitCursor()
{
    ++g_active;
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

WaitCursor::~WaitCursor()
{
    Release();
}

void WaitCursor::Release()
{
    if (!m_active)
        return;
    m_active = false;
    --g_active;
    QGuiApplication::restoreOverrideCursor();
}

bool WaitCursor::AnyActive()
{
    return g_active > 0;
}

}  // namespace snapwell
