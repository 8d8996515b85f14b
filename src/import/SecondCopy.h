#pragma once

#include <string>
#include <vector>

#include "import/ImportFlow.h"
#include "import/ImportNaming.h"

// The second copy of an import on another drive: the same files under the
// same names in a second folder, in the same run. Its folder is kept in
// import.ini beside the settings file.
namespace snapwell {

// import.ini: "second-copy=D:\Backup\" (empty or missing: no second copy).
std::string ParseSecondCopyFolder(const std::string& text);
std::string SecondCopyText(const std::string& folder);

// The steps of a run with the second copy: every step, then each again
// into `secondFolder` under the same name.
std::vector<CopyStep> WithSecondCopies(const std::vector<CopyStep>& steps, const std::string& secondFolder);

// A second folder on the file system of the first: no backup.
ImportMessage SecondCopySameDiskMessage(const std::string& second, const std::string& first);

}  // namespace snapwell
