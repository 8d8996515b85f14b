/*
 * Host-side helpers that resolve the program's folders from environment variables with
 * home-relative fallbacks, format the local time with locale names, describe the running system
 * and probe for TCP sockets. The functions share no state.
 */
#include "platform/Environment.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QDateTime>
#include <QSysInfo>
#include <QDir>
#include <QLocale>

#include "common/DateTime.h"

namespace snapwell {

namespace {

// Uses the variable only when it is set and absolute; otherwise the home folder plus the fallback,
// e.g. "~/.local/share".
QString XdgHome(const char* var, const QString& fallbackUnderHome)
{
    const QString v = qEnvironmentVariable(var);
    if (!v.isEmpty() && QDir::isAbsolutePath(v))
        return v;
    return QDir::homePath() + QLatin1Char('/') + fallbackUnderHome;
}

}  // namespace

QString WindowsDirectoryHost()
{
    QString dir = qEnvironmentVariable("WINDIR");
    if (dir.isEmpty())
        dir = XdgHome("XDG_CONFIG_HOME", QStringLiteral(".config")) + QStringLiteral("/snapwell");
    // Trims trailing slashes but keeps a lone "/", e.g. "/srv/win//" becomes "/srv/win".
    while (dir.size() > 1 && dir.endsWith(QLatin1Char('/')))
        dir.chop(1);
    QDir().mkpath(dir);
    return dir;
}

QString DataDirectoryHost()
{
    return XdgHome("XDG_DATA_HOME", QStringLiteral(".local/share")) + QStringLiteral("/snapwell");
}

std::string NowText()
{
    const QDateTime now = QDateTime::currentDateTime();
    const QDate d = now.date();
    const QTime t = now.time();
    const QLocale locale;
    // Qt numbers Monday 1 through Sunday 7, so % 7 turns Sunday into 0.
    LocalNow n{d.year(), d.month(), d.day(), t.hour(), t.minute(), d.dayOfWeek() % 7};
    return FormatNowText(n, locale.dayName(d.dayOfWeek(), QLocale::LongFormat).toStdString(),
                         locale.monthName(d.month(), QLocale::ShortFormat).toStdString());
}

QString RunningSystemDescription()
{
    QString name = QSysInfo::prettyProductName();
    if (name.isEmpty() || name == QLatin1String("Unknown"))
        name = QSysInfo::productType();
    // Capitalizes the kernel type's first letter, e.g. "linux" becomes "Linux".
    return name + QStringLiteral(", ") + QSysInfo::kernelType().replace(0, 1, QSysInfo::kernelType().left(1).toUpper()) +
           QStringLiteral(" kernel ") + QSysInfo::kernelVersion();
}

bool TcpSocketsAvailable()
{
    // Tries IPv4, then IPv6, so either stack counts.
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        fd = ::socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

}  // namespace snapwell
