#pragma once

#include <string>
#include <vector>

#include "import/FolderSpan.h"

// The picture folders of a camera medium, in the camera's order.
namespace snapwell {

class FileSystem;

// Folders of the medium at `root` (a program folder, "A:\") that hold its
// pictures: the root itself when files matching `patterns` lie there (or
// when there is no DCIM folder), DCIM itself when it holds such files, then
// every folder inside DCIM in name order (100CANON, 101CANON, ...).
std::vector<std::string> FindPictureFolders(const FileSystem& fs, const std::string& root,
                                            const std::string& patterns);

}  // namespace snapwell
