#pragma once

#include <string>

#include "common/ConnectionSettings.h"

// connection.ini: one "key=value" a line, UTF-8, "#" starts a comment.
//
//   mail.user=ann@example.org
//   mail.password=enc1:...          (protected like line 9 of snapwell.ini)
//   mail.security=automatic         (automatic, starttls, tls, none)
//   ftp.security=automatic          (automatic, required, none)
//   ftp.data=passive-first          (passive-first, active-only)
//   ftp.proxy=proxy.example.org
//
// A missing key, an unknown key or an unknown value leaves the default, so
// older and newer versions read each other's files.
namespace snapwell {

// The settings read from the text; MailPassword is returned as stored.
ConnectionSettings ParseConnectionSettings(const std::string& text);

// The file's text; `storedMailPassword` goes in as given (protected form).
std::string ConnectionSettingsText(const ConnectionSettings& c, const std::string& storedMailPassword);

// True when the value can stand on its line: no control character.
bool FitsOnOneLine(const std::string& value);

// The message for the first value that cannot be stored (the mail user
// name or the proxy host holding a control character); empty when all can.
// The mail password is stored encoded and may hold anything.
std::string ConnectionValueProblem(const ConnectionSettings& c);

inline constexpr char kConnectionSaved[] = "Your Connection Settings Have Been Saved.";

}  // namespace snapwell
