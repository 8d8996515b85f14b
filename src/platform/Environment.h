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

}  // namespace snapwell
