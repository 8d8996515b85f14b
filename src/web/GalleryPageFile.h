#pragma once

#include <string>
#include <vector>

#include "common/Error.h"
#include "web/GalleryPage.h"

namespace snapwell {

class FileSystem;

// The name of every entry of `folder` (program path), which a HEIC's JPEG
// must not take (PublishedNames); none when it cannot be listed.
std::vector<std::string> FolderEntryNames(const FileSystem& fs, const std::string& folder);

// Creates or replaces the page file (GalleryPagePath) with the page bytes;
// the request's FolderNames are read from its folder first.
// A failure (folder missing, no permission, disk full) comes back with the
// program's error number; nothing is shown.
Error WriteGalleryPage(const FileSystem& fs, const GalleryRequest& request, const PageContext& context);

}  // namespace snapwell
