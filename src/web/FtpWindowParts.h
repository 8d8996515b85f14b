#pragma once

#include "platform/FtpJobs.h"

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
FtpJobSession MakeFtpJobSession(const AppContext& ctx, bool useProxy);

// The status-bar line that says how the connection went.
QString ConnectionDescription(const std::string& server, bool tls, bool passive);

// The menus the transfer and the upload window share: "&File" with its
// close entry, and "FTP &Maintenance" with "Perform &Maintenance".
struct FtpWindowMenus {
    QMenu* file = nullptr;
    QAction* close = nullptr;
    QMenu* maintenance = nullptr;
    QAction* goMaintenance = nullptr;
};

// `closeName` is the close entry's control name (each window has its own).
FtpWindowMenus BuildFtpMenus(QMainWindow* window, const char* closeName);

}  // namespace snapwell
