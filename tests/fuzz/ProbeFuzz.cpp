// libFuzzer target: the picture probe over any bytes. Built by
// tools/fuzz-probe.sh with clang, AddressSanitizer and UndefinedBehaviorSanitizer.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "common/Error.h"
#include "print/ImageInfo.h"
#include "print/ImageInfoSteps.h"

using namespace snapwell;

namespace {

struct Memory {
    const std::uint8_t* data;
    std::size_t size;
};

std::int64_t Fetch(void* context, std::uint64_t pos, std::uint8_t* dst, std::size_t n)
{
    const auto* m = static_cast<const Memory*>(context);
    if (pos >= m->size)
        return 0;
    n = std::min<std::size_t>(n, m->size - pos);
    std::memcpy(dst, m->data + pos, n);
    return static_cast<std::int64_t>(n);
}

void Check(bool ok)
{
    if (!ok)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The whole file in memory.
    const ImageInfo whole = GetImageInfo(std::span<const std::uint8_t>(data, size));
    if (whole.ImageType == kImageUnknown)
        Check(whole.Width == 0 && whole.Height == 0);
    else
        Check(whole.ImageType >= kImagePng && whole.ImageType <= kImageHeif && whole.Width >= 0 &&
              whole.Width <= 32767 && whole.Height >= 0 && whole.Height <= 32767);

    // The block reader, with block sizes taken from the input, must give
    // the same as the whole-file view.
    const std::size_t smallBlock = 1 + (size > 0 ? data[size - 1] : 0) % 97;
    const std::size_t scanBlock = 1 + (size > 1 ? data[size / 2] : 0) * 17;
    Memory memory{data, size};
    probe::ImageSource blocks(size, Fetch, &memory, smallBlock, scanBlock);
    Check(probe::Probe(blocks) == whole);

    // The fitting rule on the first eight bytes: only its own errors, and
    // never larger than the picture.
    if (size >= 8) {
        std::int16_t v[4];
        std::memcpy(v, data, sizeof v);
        try {
            const FittedSize fitted = FitSize(v[0], v[1], v[2], v[3]);
            if (v[0] > 0 && v[1] > 0 && v[2] > 0 && v[3] > 0)
                Check(fitted.Width >= 0 && fitted.Width <= v[0] && fitted.Height >= 0 && fitted.Height <= v[1]);
        } catch (const ErrorException& e) {
            Check(e.number() == 6 || e.number() == 11);
        }
    }
    return 0;
}
