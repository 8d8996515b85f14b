#pragma once

#include <string>
#include <vector>

// What the upload reads from the transfer window when it starts.
namespace snapwell {

struct TransferSelection {
    std::string Folder;              // the file list's folder (program path, no trailing "\" except a root)
    std::vector<std::string> Names;  // selected names, in list order
    std::string PageName;            // InputWebPageName as it stands
};

}  // namespace snapwell
