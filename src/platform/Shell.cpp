#include "platform/Shell.h"

#include <QDesktopServices>
#include <QUrl>

namespace snapwell {

namespace {

QUrl ToUrl(const QString& target)
{
    if (target.startsWith(QLatin1Char('/')))
        return QUrl::fromLocalFile(target);
    return QUrl(target, QUrl::TolerantMode);
}

}  // namespace

bool DesktopShell::Open(const QString& target)
{
    return QDesktopServices::openUrl(ToUrl(target));
}

bool DesktopShell::OpenWithVerb(const QString& hostPath, const QString& /*verb*/)
{
    // The desktop has one default application per type; "edit" and "play"
    // both open the file with it.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(hostPath));
}

bool DesktopShell::OpenFileManager(const QString& hostFolder)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(hostFolder));
}

}  // namespace snapwell
