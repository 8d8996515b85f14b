#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

// The picture probe: a file's format and pixel size read from its first
// bytes without decoding it, and the one rule that fits a size into a box.
namespace snapwell {

inline constexpr std::uint8_t kImagePng = 1;
inline constexpr std::uint8_t kImageGif = 2;
inline constexpr std::uint8_t kImageJpeg = 3;
inline constexpr std::uint8_t kImageBmp = 4;
// HEIF stills of every kind (HEIC from phones, AVIF): one ISO base media
// file with an image item; the size is the primary image's as stored.
inline constexpr std::uint8_t kImageHeif = 5;
inline constexpr std::uint8_t kImageUnknown = 255;

struct ImageInfo {
    std::uint8_t ImageType = kImageUnknown;  // kImagePng ... kImageHeif, or kImageUnknown
    std::int32_t Width = 0;                  // pixels, 0..32767; 0 when unknown
    std::int32_t Height = 0;

    bool operator==(const ImageInfo&) const = default;
};

// Probes the file at a host path (as Drives::ToHost gives it for a program
// path). Never throws; a file that cannot be opened or read, or that is no
// regular file (a folder, a pipe, a device), gives {255, 0, 0}.
ImageInfo GetImageInfo(const std::string& hostPath) noexcept;

// Same, and tells why a file gave nothing: 0 when the file was opened and
// read (the result may still be 255 for its content), otherwise the program
// error number (53 not found, 70 permission denied, 75 no regular file, ...).
ImageInfo GetImageInfo(const std::string& hostPath, int& fileError) noexcept;

// Same rule over bytes already in memory (the whole file).
ImageInfo GetImageInfo(std::span<const std::uint8_t> fileBytes) noexcept;

struct FittedSize {
    std::int16_t Width = 0;
    std::int16_t Height = 0;

    bool operator==(const FittedSize&) const = default;
};

// Fits width x height into boxWidth x boxHeight keeping the proportions,
// never enlarging. Arguments are signed 16-bit values in any unit (twips).
// Throws ErrorException: 11 for a zero height (or a division by a zero
// ratio), 6 for an argument or result outside the signed 16-bit range.
FittedSize FitSize(int width, int height, int boxWidth, int boxHeight);

// A floating-point value stored into a signed 16-bit integer: nearest,
// halves to even; ErrorException(6) when it does not fit.
std::int16_t RoundToInt16(double value);

}  // namespace snapwell
