#pragma once

#include "web/FtpJobs.h"

class QAction;
class QMainWindow;
class QMenu;
class QString;

namespace snapwell {

class AppContext;

// The session of an upload or a listing: the settings' server and login, the
// connection settings' security and data mode, and the proxy when asked for
// (the SNAPWELL_FTP_PROXY_HOST environment variable, when set, overrides the
// connection settings' proxy host).
FtpSession FtpSessionOf(const AppContext& ctx, bool useProxy);

// The status-bar line that says how the connection went: TLS for the login
// and the files, for the login only, or none; SSH for an SFTP address.
QString ConnectionDescription(const std::string& server, bool tls, bool dataTls, bool passive);

// Shows an SFTP server's unknown host key with its fingerprint and asks
// whether to trust it (No is the default). On Yes the key is written to
// SNAPWELL's own known_hosts file; true when it was, so the window connects
// again.
bool AskToTrustHostKey(AppContext& ctx, const HostKeyOffer& offer);

// A window's menu controls, for SetUpFtpWindow to fill in.
struct FtpWindowMenus {
    QMenu*& file;
    QAction*& close;
    QMenu*& maintenance;
    QAction*& goMaintenance;
};

// What the transfer and the upload window share: their control name and
// title, deletion on close, and their menus: "&File" with its close entry
// (`closeName`: each window has its own) and "FTP &Maintenance" with
// "Perform &Maintenance".
void SetUpFtpWindow(QMainWindow* window, const char* name, const QString& title, const char* closeName,
                    const FtpWindowMenus& menus);

}  // namespace snapwell
