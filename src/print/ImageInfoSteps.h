#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "print/ImageInfo.h"

// The probe's steps, one per format, over an open source. Used by
// GetImageInfo; exposed for the tests, the fuzzer and the benchmark.
namespace snapwell::probe {

// Reads up to n bytes at pos into dst: the count read (0 at the end of the
// file) or -1 on a read error.
using FetchFn = std::int64_t (*)(void* context, std::uint64_t pos, std::uint8_t* dst, std::size_t n);

// An open file seen through one window of bytes. Reading a byte past the end
// fails (the step that asked for it fails); a read error is remembered and
// makes the whole probe fail. A small block is fetched where the header walk
// needs a byte, a large one while scanning for the JPEG start.
class ImageSource {
public:
    static constexpr std::size_t kSmallBlock = 4096;
    static constexpr std::size_t kScanBlock = 64 * 1024;

    // The whole file in memory.
    explicit ImageSource(std::span<const std::uint8_t> bytes);
    // A file of `size` bytes read through `fetch`; block sizes may be made
    // smaller (tests do, to cross block boundaries often).
    ImageSource(std::uint64_t size, FetchFn fetch, void* context, std::size_t smallBlock = kSmallBlock,
                std::size_t scanBlock = kScanBlock);

    ImageSource(const ImageSource&) = delete;
    ImageSource& operator=(const ImageSource&) = delete;

    std::uint64_t size() const { return m_size; }
    bool failed() const { return m_failed; }
    std::size_t fetches() const { return m_fetches; }

    // The byte at pos; false past the end or after a read error.
    bool Byte(std::uint64_t pos, std::uint8_t& out)
    {
        const std::uint64_t offset = pos - m_windowStart;  // wraps when pos is before the window
        if (offset < m_windowLength) {
            out = m_window[offset];
            return true;
        }
        return SlowByte(pos, out);
    }

    // First offset of the bytes 255, 216, 255; -1 when none or a read failed.
    std::int64_t FindJpegStartSequence();

private:
    bool SlowByte(std::uint64_t pos, std::uint8_t& out);
    bool Load(std::uint64_t pos, std::uint8_t* buffer, std::size_t capacity);

    std::uint64_t m_size = 0;
    FetchFn m_fetch = nullptr;
    void* m_context = nullptr;
    std::size_t m_smallBlock = kSmallBlock;
    std::size_t m_scanBlock = kScanBlock;
    bool m_failed = false;
    std::size_t m_fetches = 0;

    const std::uint8_t* m_window = nullptr;
    std::uint64_t m_windowStart = 0;
    std::uint64_t m_windowLength = 0;

    std::uint8_t m_small[kSmallBlock];
    std::unique_ptr<std::uint8_t[]> m_scan;
};

// hi * 256 + lo as a signed 16-bit value; nothing when hi is 128 or more.
std::optional<std::int16_t> MakeWord(std::uint8_t lo, std::uint8_t hi);

ImageInfo ReadPngInfo(ImageSource& file);
ImageInfo ReadGifInfo(ImageSource& file);
ImageInfo ReadBmpInfo(ImageSource& file);
// True when the file is an ISO base media file (its first box is "ftyp")
// whose major or compatible brands name a HEIF still image.
bool IsHeifFile(ImageSource& file);
// The stored size of the primary item from its "ispe" property: the boxes
// ftyp, meta (pitm, iprp with ipco and ipma) are walked by their own sizes,
// and nothing is read beyond a box.
ImageInfo ReadHeifInfo(ImageSource& file);
std::int64_t FindJpegStart(ImageSource& file);
ImageInfo ReadJpegInfo(ImageSource& file, std::int64_t start);

// The probe over an open source: signature, format step, JPEG fallback.
ImageInfo Probe(ImageSource& file);

}  // namespace snapwell::probe
