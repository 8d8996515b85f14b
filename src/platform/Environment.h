#pragma once

#include <string>

#include <QString>

// Where the program keeps its few files, and the display's facts.
namespace snapwell {

// $WINDIR when set, else $XDG_CONFIG_HOME/snapwell (~/.config/snapwell);
// created when missing. A host folder without trailing "/".
QString WindowsDirectoryHost();

// $XDG_DATA_HOME/snapwell (~/.local/share/snapwell); not created.
QString DataDirectoryHost();

// The current local time as "Thursday, Feb 4 1999 at 7:14 PM", names in
// the user's locale.
std::string NowText();

// One line about the running system for the About window:
// "Debian GNU/Linux 12 (bookworm), Linux kernel 6.1.0-18-amd64".
QString RunningSystemDescription();

// False when this system cannot make TCP sockets at all (no network
// stack): the mailer of the transfer window cannot work then.
bool TcpSocketsAvailable();

}  // namespace snapwell
