#pragma once

#include <QByteArray>

namespace snapwell::tools {

// A minimal DNG as a camera writes one: IFD0 holds the JPEG preview
// (previewWidth x previewHeight, as stored) and the orientation tag; a
// SubIFD a blank CFA raw picture three times the preview's size, so libraw
// takes the preview for the thumbnail and the CFA for the raw.
QByteArray DngWithPreview(const QByteArray& jpegPreview, int previewWidth, int previewHeight, int orientation);

}  // namespace snapwell::tools
