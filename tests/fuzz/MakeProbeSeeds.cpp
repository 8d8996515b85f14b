// Writes the fuzzer's seed corpus: the probe's fixtures that are small,
// and shorter forms of the large ones.
#include <cstdio>
#include <filesystem>

#include "ImageFixtures.h"

using namespace snapwell::test;

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_probe_seeds FOLDER\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir);
    constexpr std::size_t kMax = 16384;
    int written = 0;
    for (const auto& f : MakeImageFixtures()) {
        if (f.bytes.size() <= kMax) {
            WriteBytes(dir / f.name, f.bytes);
            ++written;
        }
    }
    // Short forms: a run of zero-length segments, a camera file with a
    // long Exif block, a prefix, a progressive file, junk.
    Bytes zeros{0xFF, 0xD8, 0xFF};
    zeros.resize(3000, 0x00);
    zeros.push_back(0x02);
    Bytes rest = MakeJpeg({.width = 300, .height = 200, .jfif = false, .scanBytes = 16});
    zeros.insert(zeros.end(), rest.begin() + 2, rest.end());
    WriteBytes(dir / "zeros.jpg", zeros);
    WriteBytes(dir / "exif.jpg", MakeJpeg({.exifBytes = 9000, .scanBytes = 64}));
    WriteBytes(dir / "prefix.jpg", MakeJpeg({.prefixBytes = 300, .scanBytes = 32}));
    WriteBytes(dir / "progressive.jpg", MakeJpeg({.frameCode = 0xC2, .scanBytes = 32}));
    Bytes junk;
    Filler(5).Append(junk, 2000);
    WriteBytes(dir / "junk.bin", junk);
    written += 5;
    std::printf("%d seed files in %s\n", written, dir.c_str());
    return 0;
}
