#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "print/ImageInfo.h"

// Picture files made byte by byte for the probe's tests, fuzzer seeds and
// benchmark corpus: real headers of each format with filler where the
// picture data would be. Standard library only.
namespace snapwell::test {

using Bytes = std::vector<std::uint8_t>;

// Deterministic filler (xorshift), so every run makes the same files.
class Filler {
public:
    explicit Filler(std::uint64_t seed) : m_state(seed ? seed : 0x9E3779B97F4A7C15ull) {}
    std::uint8_t Next();
    void Append(Bytes& out, std::size_t n);
    // Entropy-coded JPEG data: random bytes with every 255 followed by a 0.
    void AppendScan(Bytes& out, std::size_t n);

private:
    std::uint64_t m_state;
};

struct JpegSpec {
    int width = 640;
    int height = 480;
    std::uint8_t frameCode = 0xC0;  // 0xC0 baseline, 0xC2 progressive, ...
    bool jfif = true;               // APP0 "JFIF" segment
    std::size_t exifBytes = 0;      // APP1 "Exif" segment of this many bytes after its marker (0 = none)
    int thumbWidth = 160;           // thumbnail picture inside the Exif segment
    int thumbHeight = 120;
    std::size_t prefixBytes = 0;    // text before the start of image
    std::size_t scanBytes = 512;    // compressed data after the header
    std::uint64_t seed = 1;
};

Bytes MakeJpeg(const JpegSpec& spec);
// Bytes of a PNG: signature, IHDR (with CRC), one IDAT of filler, IEND.
Bytes MakePng(std::uint32_t width, std::uint32_t height, std::uint8_t colourType = 2,
              std::size_t dataBytes = 64, std::uint64_t seed = 2);
Bytes MakeGif(int width, int height, std::size_t dataBytes = 64, std::uint64_t seed = 3);
// A 24-bit BMP; `pixelBytes` of pixel data follow the header (a full picture
// when it equals the row size times the height).
Bytes MakeBmp(std::int32_t width, std::int32_t height, std::size_t pixelBytes, std::uint64_t seed = 4);
std::size_t BmpPixelBytes(std::int32_t width, std::int32_t height);

// An ISO base media file the way a phone or libheif writes a still: ftyp,
// meta (hdlr, pitm, iinf, iprp with ipco and ipma), mdat. The thumbnail
// item's "ispe" comes first in ipco, so only following the primary item's
// associations finds the right size.
struct HeifSpec {
    std::uint32_t width = 4032;
    std::uint32_t height = 3024;
    std::string majorBrand = "heic";
    std::vector<std::string> compatible = {"mif1", "heic", "miaf"};
    std::uint32_t primaryId = 1;
    bool thumbnail = true;       // item primaryId + 1 with its own ispe 320 x 240
    bool primarySize = true;     // the primary item has an ispe
    bool wideIds = false;        // pitm and ipma version 1 (32-bit item ids)
    bool wideIndices = false;    // ipma flag 1 (15-bit property indices)
    bool largeSizeMeta = false;  // meta with a 64-bit size
    bool mdatFirst = false;      // the picture data before the meta box
    std::size_t ilocBytes = 0;   // an item location box of this size before iprp (a phone's is kilobytes)
    Bytes mdat = Bytes(256, 0x11);
};
Bytes MakeHeif(const HeifSpec& spec);
// Bytes up to the end of the meta box: what the probe must have.
std::size_t HeifHeaderBytes(const HeifSpec& spec);

// One file of the probe's table and what the probe must give for it.
struct ImageFixture {
    std::string name;
    Bytes bytes;
    ImageInfo expected;
};

std::vector<ImageFixture> MakeImageFixtures();

void WriteBytes(const std::filesystem::path& path, const Bytes& bytes);
Bytes ReadBytes(const std::filesystem::path& path);

// A fresh folder under the system's temporary folder, removed with its
// contents when the object goes.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

}  // namespace snapwell::test
