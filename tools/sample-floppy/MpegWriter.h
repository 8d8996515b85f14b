#pragma once

#include <QByteArray>

namespace snapwell::tools {

// A short MPEG-1 system stream (160x112, 25 frames a second, intra frames
// coded with DC values only): a coloured ball moving over a gradient.
// `variant` changes the colours, `frames` the length.
QByteArray MpegClip(int variant, int frames);

}  // namespace snapwell::tools
