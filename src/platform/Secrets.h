#pragma once

#include <string>

// Protection of the FTP password in line 9 of the settings file:
// "enc1:" + Base64(nonce + secretbox(password)) with a per-user key in
// $XDG_DATA_HOME/snapwell/key (0600, created on first save).
namespace snapwell {

// Empty password -> empty text (nothing to protect). Throws ErrorException
// when the key cannot be created or read safely.
std::string ProtectPassword(const std::string& plain);

// A line without "enc1:" is an older file's plain password and is returned
// unchanged; one that does not decrypt gives the empty text.
std::string UnprotectPassword(const std::string& stored);

bool IsProtected(const std::string& stored);

}  // namespace snapwell
