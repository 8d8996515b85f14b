#pragma once

class QWidget;

namespace snapwell {

class AppContext;

// Start-up: reads the settings or welcomes a new user, shows the main
// window, and on a first run or an upgrade opens About and the options.
// False when the program was ended (tampered file).
bool LoadSettings(AppContext& ctx, QWidget& mainWindow);

}  // namespace snapwell
