#pragma once

#include <string>
#include <vector>

#include "app/SettingsFile.h"
#include "common/Error.h"

class QWidget;

// snapwell.ini on disk, and the start-up flow around it.
namespace snapwell {

class AppContext;
class FileSystem;

bool SettingsFileExists(const AppContext& ctx);

enum class ReadOutcome {
    Read,      // the record now equals the file
    NoFile,    // no file (or it cannot be opened): the record is left as it was
    Tampered,  // short file: message shown, file deleted, program ended
};

// Fills ctx.settings from the file; line 9 is turned back into the plain
// password. A protected password that cannot be read back becomes empty and
// ctx.ftpPasswordNotice says why (the options window shows it).
ReadOutcome ReadSettingsFile(AppContext& ctx);

// Replaces the file with the ten lines of the entered values (through a
// private temporary file moved into place, mode 0600). Error 61/70/75... on
// failure; the old file then stays as it was. A key that had to be replaced,
// or could not be made, never fails the write: `notices` gets what to tell.
Error WriteSettingsFile(AppContext& ctx, const OptionsValues& entered, std::vector<std::string>* notices = nullptr);

// 1 when a file or folder of that name exists (created first when
// missing), 0 when it still does not or the path cannot be used.
int EnsurePicturesFolder(const FileSystem& fs, const std::string& folder);

// Start-up: reads the settings or welcomes a new user, shows the main
// window, and on a first run or an upgrade opens About and the options.
// False when the program was ended (tampered file).
bool LoadSettings(AppContext& ctx, QWidget& mainWindow);

}  // namespace snapwell
