#pragma once

#include <string>
#include <vector>

// The list of pictures the slide show shows and the index sheets print:
// the folder's names matching "*.JPG", then "*.JPEG", "*.GIF", "*.BMP",
// then the phones' "*.HEIC", "*.HEIF", "*.AVIF" and the cameras' RAW files
// ("*.DNG", "*.CR2", "*.CR3", "*.NEF", "*.ARW", "*.ORF", "*.RW2", "*.RAF")
// (without regard to case), each group in name order, at most 250 names.
namespace snapwell {

inline constexpr std::size_t kShowListLimit = 250;

std::vector<std::string> BuildShowList(const std::vector<std::string>& namesInFolder,
                                       std::size_t limit = kShowListLimit);

}  // namespace snapwell
