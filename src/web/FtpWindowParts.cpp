/*
 * Holds the pieces the FTP upload and maintenance windows share: the session built from the
 * application context and the status line that says how a connection was secured. It also holds
 * the prompt that adds an SFTP host key to the trusted keys, and the common window and menu setup.
 * The session builder relies on MakeFtpSession and only picks the proxy host and adds the SFTP
 * scheme.
 */
#include "web/FtpWindowParts.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include "app/AppContext.h"
#include "platform/QtText.h"
#include "web/FtpRules.h"
#include "web/SftpClient.h"

namespace snapwell {

FtpSession FtpSessionOf(const AppContext& ctx, bool useProxy)
{
    // The web settings' proxy host is used when it is not empty; otherwise the connection
    // settings' host is used.
    const std::string proxy =
        ctx.web.FtpProxyHost.isEmpty() ? ctx.connection.FtpProxyHost : S(ctx.web.FtpProxyHost);
    FtpSession s = MakeFtpSession(ctx.settings, ctx.connection, useProxy, proxy);
    // The SFTP choice names its scheme in the address, so every line that
    // shows the server shows how it is reached.
    if (s.Options.security == FtpSecurity::Sftp && !IsSftpAddress(s.Server) && !s.Server.empty())
        s.Server = "sftp://" + s.Server;
    return s;
}

QString ConnectionDescription(const std::string& server, bool tls, bool dataTls, bool passive)
{
    // An SFTP address gets the SSH line, and the TLS and passive flags are not looked at.
    if (IsSftpAddress(server))
        return QStringLiteral("%1: SSH (SFTP), host key checked").arg(Q(server));
    // With tls true, dataTls false and passive true the line reads "server: TLS for the login
    // only, files not encrypted, passive data connections".
    const QString security = !tls       ? QStringLiteral("no TLS")
                             : dataTls  ? QStringLiteral("TLS")
                                        : QStringLiteral("TLS for the login only, files not encrypted");
    return QStringLiteral("%1: %2, %3 data connections")
        .arg(Q(server), security, passive ? QStringLiteral("passive") : QStringLiteral("active"));
}

bool AskToTrustHostKey(AppContext& ctx, const HostKeyOffer& offer)
{
    const QString question =
        QStringLiteral("The Server %1 Is Not Known Yet.\r\nIts Host Key (%2) Has the Fingerprint\r\n%3\r\n\r\n"
                       "Compare It With the Fingerprint Your Host Gives You. Do You Trust This Server and Connect?")
            .arg(Q(offer.host), Q(offer.keyType), Q(offer.fingerprint));
    // Any answer but Yes refuses the key, and nothing is written.
    if (ctx.prompter.Message(question, QStringLiteral("Unknown Host Key"), Buttons::YesNo, Icon::Question,
                             Answer::No) != Answer::Yes)
        return false;
    // A failed save is shown with the trust file, the detail and the error number. It counts as
    // not trusted, so the window does not connect again.
    if (const Error e = TrustHostKey(offer)) {
        ctx.prompter.Message(QStringLiteral("The Host Key Could Not Be Saved in %1:\r\n%2 (Error %3).")
                                 .arg(Q(offer.trustFile), Q(e.detail))
                                 .arg(e.number));
        return false;
    }
    return true;
}

void SetUpFtpWindow(QMainWindow* window, const char* name, const QString& title, const char* closeName,
                    const FtpWindowMenus& m)
{
    window->setObjectName(QLatin1String(name));
    // The window deletes itself when closed, so a caller must not use its pointer after that.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(title);
    // FtpWindowMenus holds references to pointers, so these assignments fill the calling window's
    // own members.
    m.file = window->menuBar()->addMenu(QStringLiteral("&File"));
    m.file->setObjectName(QStringLiteral("mnuFile"));
    m.close = m.file->addAction(QStringLiteral("&Close"));
    m.close->setObjectName(QLatin1String(closeName));
    m.maintenance = window->menuBar()->addMenu(QStringLiteral("FTP &Maintenance"));
    m.maintenance->setObjectName(QStringLiteral("mnu_FtpMaintenance"));
    m.goMaintenance = m.maintenance->addAction(QStringLiteral("Perform &Maintenance"));
    m.goMaintenance->setObjectName(QStringLiteral("mnu_FtpGoMaintenance"));
}

}  // namespace snapwell
