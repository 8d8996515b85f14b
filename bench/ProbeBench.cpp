// Files per second of the picture probe over a generated corpus, beside the
// floor of merely opening each file and reading its first 64 KiB, in the
// same run and over the same files (warm page cache: the files were just
// written).
//
// SNAPWELL_BENCH_CORPUS=/folder keeps the corpus there instead of a
// temporary folder (it is made when missing).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "print/ImageInfo.h"
#include "print/ImageInfoSteps.h"

#include "ImageFixtures.h"

using namespace snapwell;
using namespace snapwell::test;

namespace {

struct Kind {
    const char* name;
    std::vector<std::string> paths;
};

class Corpus {
public:
    Corpus()
    {
        if (const char* keep = std::getenv("SNAPWELL_BENCH_CORPUS"); keep && *keep) {
            m_dir = keep;
        } else {
            m_temp = std::make_unique<TempFolder>();
            m_dir = m_temp->path();
        }
        std::filesystem::create_directories(m_dir);
        Make();
    }

    // Index 0 is every file; then one kind each.
    const std::vector<Kind>& kinds() const { return m_kinds; }

private:
    void Add(std::size_t kind, const std::string& name, const Bytes& bytes)
    {
        const auto path = m_dir / name;
        if (!std::filesystem::exists(path) || std::filesystem::file_size(path) != bytes.size())
            WriteBytes(path, bytes);
        m_kinds[kind].paths.push_back(path.string());
        m_kinds[0].paths.push_back(path.string());
    }

    void Make()
    {
        m_kinds = {{"all", {}},       {"camera_exif", {}}, {"jpeg_12mp", {}}, {"progressive", {}},
                   {"gif", {}},       {"bmp", {}},         {"png", {}},       {"junk", {}},
                   {"heic_12mp", {}}};
        for (int i = 0; i < 40; ++i) {
            // 3-megapixel camera pictures, Exif blocks of 8 to 31 KB with a thumbnail.
            Add(1, "camera_" + std::to_string(i) + ".jpg",
                MakeJpeg({.width = 2048, .height = 1536, .exifBytes = 8000u + 600u * i,
                          .scanBytes = 700000u + 5000u * i, .seed = 1000u + i}));
        }
        for (int i = 0; i < 8; ++i)
            Add(2, "photo12mp_" + std::to_string(i) + ".jpg",
                MakeJpeg({.width = 4000, .height = 3000, .exifBytes = 24000,
                          .scanBytes = 3500000u + 20000u * i, .seed = 2000u + i}));
        for (int i = 0; i < 10; ++i)
            Add(3, "progressive_" + std::to_string(i) + ".jpg",
                MakeJpeg({.width = 1600, .height = 1200, .frameCode = 0xC2, .exifBytes = i % 2 ? 12000u : 0u,
                          .scanBytes = 300000u + 1000u * i, .seed = 3000u + i}));
        for (int i = 0; i < 10; ++i)
            Add(4, "anim_" + std::to_string(i) + ".gif", MakeGif(320, 240, 40000u + 500u * i, 4000u + i));
        for (int i = 0; i < 8; ++i)
            Add(5, "scan_" + std::to_string(i) + ".bmp",
                MakeBmp(1024, 768, BmpPixelBytes(1024, 768), 5000u + i));
        for (int i = 0; i < 10; ++i)
            Add(6, "screen_" + std::to_string(i) + ".png", MakePng(800, 600, 6, 400000u + 1000u * i, 6000u + i));
        for (int i = 0; i < 10; ++i) {
            // Text notes and random data: no signature, no JPEG start, so the
            // probe reads each file to its end.
            Bytes junk;
            if (i % 2 == 0) {
                const std::string line = "Trip notes " + std::to_string(i) + ": beach, harbour, old town.\n";
                while (junk.size() < 4000u + 3000u * i)
                    junk.insert(junk.end(), line.begin(), line.end());
            } else {
                Filler(7000u + i).Append(junk, 100000u + 10000u * i);
                for (std::size_t k = 0; k + 1 < junk.size(); ++k)
                    if (junk[k] == 0xFF && junk[k + 1] == 0xD8)
                        junk[k + 1] = 0;
                junk[0] = 'x';
            }
            Add(7, "junk_" + std::to_string(i) + (i % 2 ? ".dat" : ".txt"), junk);
        }
        for (int i = 0; i < 8; ++i) {
            // 12-megapixel phone pictures: a few kilobytes of item boxes
            // (tiles, locations) before the properties, then the data.
            Bytes data;
            Filler(8000u + i).Append(data, 2500000u + 20000u * i);
            Add(8, "phone12mp_" + std::to_string(i) + ".heic",
                MakeHeif({.ilocBytes = 2500u + 300u * i, .mdat = data}));
        }
    }

    std::unique_ptr<TempFolder> m_temp;
    std::filesystem::path m_dir;
    std::vector<Kind> m_kinds;
};

const Corpus& TheCorpus()
{
    static const Corpus corpus;
    return corpus;
}

void Report(benchmark::State& state, const Kind& kind)
{
    state.SetLabel(kind.name);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kind.paths.size()));
    state.counters["files/s"] =
        benchmark::Counter(static_cast<double>(kind.paths.size()), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_GetImageInfo(benchmark::State& state)
{
    const Kind& kind = TheCorpus().kinds()[static_cast<std::size_t>(state.range(0))];
    for (auto _ : state) {
        for (const auto& path : kind.paths) {
            const ImageInfo info = GetImageInfo(path);
            benchmark::DoNotOptimize(info);
        }
    }
    Report(state, kind);
}

// The floor: open, read the first 64 KiB (or the whole file when smaller), close.
void BM_OpenRead64K(benchmark::State& state)
{
    const Kind& kind = TheCorpus().kinds()[static_cast<std::size_t>(state.range(0))];
    std::vector<char> buffer(64 * 1024);
    for (auto _ : state) {
        for (const auto& path : kind.paths) {
            const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0) {
                state.SkipWithError("cannot open a corpus file");
                return;
            }
            std::size_t total = 0;
            while (total < buffer.size()) {
                const ssize_t got = ::read(fd, buffer.data() + total, buffer.size() - total);
                if (got <= 0)
                    break;
                total += static_cast<std::size_t>(got);
            }
            benchmark::DoNotOptimize(total);
            benchmark::DoNotOptimize(buffer.data());
            ::close(fd);
        }
    }
    Report(state, kind);
}

// The rule read byte by byte with positioned single-byte reads, for comparison.
std::int64_t ReadOneByte(void* context, std::uint64_t pos, std::uint8_t* dst, std::size_t n)
{
    const ssize_t got = ::pread(*static_cast<int*>(context), dst, n, static_cast<off_t>(pos));
    return got;
}

void BM_ByteByByte(benchmark::State& state)
{
    const Kind& kind = TheCorpus().kinds()[static_cast<std::size_t>(state.range(0))];
    for (auto _ : state) {
        for (const auto& path : kind.paths) {
            int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
            const auto size = static_cast<std::uint64_t>(::lseek(fd, 0, SEEK_END));
            probe::ImageSource source(size, ReadOneByte, &fd, 1, 1);
            const ImageInfo info = probe::Probe(source);
            benchmark::DoNotOptimize(info);
            ::close(fd);
        }
    }
    Report(state, kind);
}

void Kinds(benchmark::internal::Benchmark* b)
{
    for (int i = 0; i < 9; ++i)
        b->Arg(i);
}

}  // namespace

BENCHMARK(BM_GetImageInfo)->Apply(Kinds)->MinTime(0.3);
BENCHMARK(BM_OpenRead64K)->Apply(Kinds)->MinTime(0.3);
BENCHMARK(BM_ByteByByte)->Apply(Kinds)->MinTime(0.3);

BENCHMARK_MAIN();
