#pragma once

#include <string>
#include <vector>

#include "common/ConnectionSettings.h"
#include "common/Error.h"

// connection.ini on disk, beside snapwell.ini.
namespace snapwell {

class AppContext;

// Fills ctx.connection from the file (defaults when there is none). A mail
// password that cannot be read back becomes empty and
// ctx.mailPasswordNotice says why (the Connection Settings window shows it).
void ReadConnectionFile(AppContext& ctx);

// Replaces the file (private temporary file moved into place, mode 0600)
// and, when that worked, ctx.connection. A key that had to be replaced, or
// could not be made, never fails the write: `notices` gets what to tell.
Error WriteConnectionFile(AppContext& ctx, const ConnectionSettings& c, std::vector<std::string>* notices = nullptr);

}  // namespace snapwell
