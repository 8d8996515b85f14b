#pragma once

#include <string>
#include <vector>

#include "app/SettingsFile.h"
#include "common/Error.h"

// snapwell.ini on disk.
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

}  // namespace snapwell
