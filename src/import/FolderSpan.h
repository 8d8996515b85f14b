#pragma once

#include <string>
#include <vector>

// One list over several folders of a medium: its entries are named by their
// path below the folders' common folder.
namespace snapwell {

// The deepest folder that holds all `folders` (program paths), and each
// folder's path below it ("" for the common folder itself).
struct FolderSpan {
    std::string common;
    std::vector<std::string> below;
};
FolderSpan SpanFolders(const std::vector<std::string>& folders);

}  // namespace snapwell
