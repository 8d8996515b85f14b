#pragma once

#include "common/Error.h"
#include "web/GalleryPage.h"

namespace snapwell {

class FileSystem;

// Creates or replaces the page file (GalleryPagePath) with the page bytes.
// A failure (folder missing, no permission, disk full) comes back with the
// program's error number; nothing is shown.
Error WriteGalleryPage(const FileSystem& fs, const GalleryRequest& request, const PageContext& context);

}  // namespace snapwell
