#pragma once

#include <string>

#include "common/Error.h"

// Files that hold a user's logins (snapwell.ini, connection.ini).
namespace snapwell {

// Replaces the file at `hostPath` with `bytes`: written to a temporary file
// in the same folder, synced, then renamed into place, so a crash leaves
// the old file or the new one, never a short one. Mode 0600, or the
// existing file's mode when that is stricter (0400). A link at `hostPath`
// is followed, so the file it points to is the one replaced.
Error WritePrivateFile(const std::string& hostPath, const std::string& bytes);

// Removes the temporaries a save of `hostPath` killed part way left beside
// it (they hold the settings): those whose process is gone, and those of
// the older form without a process id once they are an hour old. Nothing
// else. Returns how many were removed.
int RemoveStaleSaves(const std::string& hostPath);

}  // namespace snapwell
