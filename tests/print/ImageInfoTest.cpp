/*
 * Tests the image probe in several ways: GetImageInfo on bytes in memory and on files, and
 * probe::Probe driven through probe::ImageSource with a fetch callback, block sizes and a fetch
 * counter. Fixtures are checked whole, cut at every length, written by an external HEIF encoder,
 * and behind paths that cannot be read. Further cases count fetches, fail a read midway, and pin
 * down MakeWord, FitSize and RoundToInt16. The PrintTo overloads let gtest show failing values
 * field by field.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <ostream>

#include "common/Error.h"
#include "common/ErrorNumbers.h"
#include "print/ImageInfo.h"
#include "print/ImageInfoSteps.h"

#include "ImageFixtures.h"

namespace snapwell {
// gtest finds this through argument lookup in namespace snapwell; the type goes through int so it
// prints as a number even if it is a one-byte type.
void PrintTo(const ImageInfo& i, std::ostream* os)
{
    *os << '{' << int(i.ImageType) << ", " << i.Width << ", " << i.Height << '}';
}
void PrintTo(const FittedSize& s, std::ostream* os)
{
    *os << '(' << s.Width << ", " << s.Height << ')';
}
}  // namespace snapwell

using namespace snapwell;
using namespace snapwell::test;

namespace {

// Fetch callback over a Bytes buffer passed as context: a position at or past the end gives 0,
// otherwise n is cut to what remains. With 10 bytes, pos 8 and n 5, two bytes are copied and 2 is
// returned.
std::int64_t FetchFromMemory(void* context, std::uint64_t pos, std::uint8_t* dst, std::size_t n)
{
    const auto* bytes = static_cast<const Bytes*>(context);
    if (pos >= bytes->size())
        return 0;
    n = std::min<std::size_t>(n, bytes->size() - pos);
    std::memcpy(dst, bytes->data() + pos, n);
    return static_cast<std::int64_t>(n);
}

// The probe through the block reader, with bytes served from memory.
ImageInfo ProbeInBlocks(const Bytes& bytes, std::size_t smallBlock, std::size_t scanBlock,
                        std::size_t* fetches = nullptr)
{
    // The context is untyped, so constness is cast away; FetchFromMemory only reads through it.
    probe::ImageSource source(bytes.size(), FetchFromMemory, const_cast<Bytes*>(&bytes), smallBlock, scanBlock);
    const ImageInfo info = probe::Probe(source);
    if (fetches)
        *fetches = source.fetches();
    return info;
}

}  // namespace

// Every fixture gives its result from a file, from memory, and through
// blocks small enough that every field crosses a block border.
TEST(GetImageInfo, FixtureTable)
{
    TempFolder dir;
    for (const auto& f : MakeImageFixtures()) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(GetImageInfo(std::span<const std::uint8_t>(f.bytes)), f.expected);

        const auto path = dir.path() / f.name;
        WriteBytes(path, f.bytes);
        // Starts at -1 so the check below shows that the call writes 0 on success rather than
        // leaving the value alone.
        int fileError = -1;
        EXPECT_EQ(GetImageInfo(path.string(), fileError), f.expected);
        EXPECT_EQ(fileError, 0);

        // Pairs of small-block and scan-block sizes: 1/1 splits every field byte by byte, while
        // 4096/2 and 100/4099 mix a large block with a tiny one.
        const std::pair<std::size_t, std::size_t> blocks[] = {{1, 1}, {2, 3}, {7, 5}, {4096, 2}, {100, 4099}};
        for (const auto& [smallBlock, scanBlock] : blocks)
            EXPECT_EQ(ProbeInBlocks(f.bytes, smallBlock, scanBlock), f.expected) << smallBlock << "/" << scanBlock;
    }
}

// A file cut anywhere gives nothing until it holds every byte its rule
// reads, and the full result from then on.
TEST(GetImageInfo, CutFilesGiveNothingUntilTheLastByteNeeded)
{
    struct Case {
        const char* name;
        Bytes bytes;
        std::size_t needed;
        ImageInfo expected;
    };
    const Case cases[] = {
        {"png", MakePng(800, 600), 26, {kImagePng, 800, 600}},
        {"gif", MakeGif(320, 200), 10, {kImageGif, 320, 200}},
        {"bmp", MakeBmp(1024, 768, 30), 24, {kImageBmp, 1024, 768}},
        {"jpeg", MakeJpeg({}), 2 + 18 + 69 + 9, {kImageJpeg, 640, 480}},
        // The meta box whole: a box is read only when the file holds all of it.
        {"heif", MakeHeif({}), HeifHeaderBytes({}), {kImageHeif, 4032, 3024}},
        {"heif, data first", MakeHeif({.mdatFirst = true}), HeifHeaderBytes({.mdatFirst = true}),
         {kImageHeif, 4032, 3024}},
    };
    for (const auto& c : cases) {
        // n runs from 0, the empty file, up to the full length inclusive, so the last case is the
        // uncut file.
        for (std::size_t n = 0; n <= c.bytes.size(); ++n) {
            const Bytes cut(c.bytes.begin(), c.bytes.begin() + static_cast<std::ptrdiff_t>(n));
            EXPECT_EQ(GetImageInfo(std::span<const std::uint8_t>(cut)), n < c.needed ? ImageInfo{} : c.expected)
                << c.name << " cut to " << n;
        }
    }
}

// What phones and libheif write, made by the system's encoder from a plain
// YUV frame (libheif-examples).
TEST(GetImageInfo, HeifFilesOfTheSystemsEncoder)
{
    // command -v exits non-zero when the tool is not on the path, which skips the test instead of
    // failing it.
    if (std::system("command -v heif-enc >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "heif-enc is missing (tools/install-deps.sh --tests installs libheif-examples)";
    struct Case {
        int width, height;
        const char* options;
        const char* name;
    };
    const Case cases[] = {
        {1200, 800, "-q 50", "plain.heic"},
        {800, 1200, "-q 50 -t 160", "portrait_with_thumbnail.heic"},
        {640, 480, "-A -q 50", "picture.avif"},
        {322, 202, "-L", "lossless.heic"},
    };
    TempFolder dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto frame = dir.path() / "frame.y4m";
        Bytes y4m;
        const std::string header = "YUV4MPEG2 W" + std::to_string(c.width) + " H" + std::to_string(c.height) +
                                   " F25:1 Ip A1:1 C420jpeg\nFRAME\n";
        y4m.assign(header.begin(), header.end());
        // Grey: quick to encode.
        y4m.resize(y4m.size() + static_cast<std::size_t>(c.width * c.height * 3 / 2), 0x80);
        WriteBytes(frame, y4m);
        const auto out = dir.path() / c.name;
        // Paths are single-quoted for the shell and all output is discarded; only the exit status
        // is checked.
        const std::string command = std::string("heif-enc ") + c.options + " -o '" + out.string() + "' '" +
                                    frame.string() + "' >/dev/null 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        EXPECT_EQ(GetImageInfo(out.string()), (ImageInfo{kImageHeif, c.width, c.height}));
    }
}

TEST(GetImageInfo, FilesThatCannotBeReadGiveNothingAndTheReason)
{
    TempFolder dir;
    const auto file = dir.path() / "a.jpg";
    WriteBytes(file, MakeJpeg({}));
    const auto fifo = dir.path() / "pipe.jpg";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

    struct Case {
        std::string path;
        int error;
    };
    const Case cases[] = {
        {(dir.path() / "missing.jpg").string(), err::kFileNotFound},
        {(file / "inside.jpg").string(), err::kPathNotFound},  // parent is a file
        {dir.path().string(), err::kPathFileAccess},
        {fifo.string(), err::kPathFileAccess},  // must not wait for a writer
        {"/dev/zero", err::kPathFileAccess},    // endless
        {file.string() + std::string(1, '\0') + "x", err::kBadFileName},
    };
    for (const auto& c : cases) {
        int fileError = 0;
        EXPECT_EQ(GetImageInfo(c.path, fileError), ImageInfo{}) << c.path;
        EXPECT_EQ(fileError, c.error) << c.path;
    }
    // The good file in the same folder still reads, so the failures above come from the paths
    // alone.
    EXPECT_EQ(GetImageInfo(file.string()), (ImageInfo{kImageJpeg, 640, 480}));
}

TEST(GetImageInfo, ReadsFewBlocks)
{
    std::size_t fetches = 0;
    // The whole header of a plain camera picture is in the first block;
    // one with a long Exif segment needs a second read after it.
    EXPECT_EQ(ProbeInBlocks(MakeJpeg({}), probe::ImageSource::kSmallBlock, probe::ImageSource::kScanBlock,
                            &fetches),
              (ImageInfo{kImageJpeg, 640, 480}));
    EXPECT_EQ(fetches, 1u);
    JpegSpec exif;
    exif.exifBytes = 20000;
    ProbeInBlocks(MakeJpeg(exif), probe::ImageSource::kSmallBlock, probe::ImageSource::kScanBlock, &fetches);
    EXPECT_EQ(fetches, 2u);

    // A file without a start sequence is scanned in large blocks.
    Bytes big;
    // 4 MiB of filler with every FF D8 pair broken, so no JPEG start sequence appears anywhere in
    // it.
    Filler(7).Append(big, 4 * 1024 * 1024);
    for (std::size_t i = 0; i + 1 < big.size(); ++i)
        if (big[i] == 0xFF && big[i + 1] == 0xD8)
            big[i + 1] = 0;
    big[0] = 'x';  // no signature
    EXPECT_EQ(ProbeInBlocks(big, probe::ImageSource::kSmallBlock, probe::ImageSource::kScanBlock, &fetches),
              ImageInfo{});
    // At most one fetch per scan block of the file, plus two more.
    EXPECT_LE(fetches, 2 + big.size() / probe::ImageSource::kScanBlock);
}

TEST(GetImageInfo, ReadErrorGivesNothing)
{
    // The file's bytes would give a picture, but the second read fails.
    JpegSpec exif;
    exif.exifBytes = 20000;
    // Static, because the callback must be a capture-free lambda to convert to probe::FetchFn;
    // calls is reset in case the test runs again.
    static Bytes bytes = MakeJpeg(exif);
    static int calls = 0;
    calls = 0;
    const probe::FetchFn failSecond = [](void* ctx, std::uint64_t pos, std::uint8_t* dst, std::size_t n) {
        return ++calls == 2 ? std::int64_t{-1} : FetchFromMemory(ctx, pos, dst, n);
    };
    // The long Exif segment forces a second fetch, and that is the one made to fail.
    probe::ImageSource source(bytes.size(), failSecond, &bytes);
    EXPECT_EQ(probe::Probe(source), ImageInfo{});
    EXPECT_TRUE(source.failed());
    // Exactly two calls: after the failed read the probe fetches nothing more.
    EXPECT_EQ(calls, 2);
}

TEST(MakeWord, SignedSixteenBits)
{
    // The first byte is low and the second high: 0x22 + 0x01*256 = 290. The two words checked here
    // with the top bit set give nullopt.
    EXPECT_EQ(probe::MakeWord(0x22, 0x01), std::optional<std::int16_t>(290));
    EXPECT_EQ(probe::MakeWord(0xFF, 0x7F), std::optional<std::int16_t>(32767));
    EXPECT_EQ(probe::MakeWord(0x00, 0x00), std::optional<std::int16_t>(0));
    EXPECT_EQ(probe::MakeWord(0x00, 0x80), std::nullopt);
    EXPECT_EQ(probe::MakeWord(0xFF, 0xFF), std::nullopt);
}

TEST(FitSize, ShrinksToTheBoxKeepingProportions)
{
    struct Case {
        int w, h, boxW, boxH;
        FittedSize expected;
    };
    // 9600x7200 in 4000x4000 scales by 4000/9600 to 4000x3000. 5000x3000 in 4000x2000 first
    // becomes 4000x2400, which is still too tall, so a second pass by 2000/2400 gives 3333x2000.
    const Case cases[] = {
        {9600, 7200, 4000, 4000, {4000, 3000}},
        {3000, 6000, 4000, 4000, {2000, 4000}},
        {2000, 1000, 4000, 4000, {2000, 1000}},  // fits: kept, never enlarged
        {5000, 3000, 4000, 2000, {3333, 2000}},  // the second pass shrinks again
        // Halves go to the even neighbour: 2.5 -> 2, 3.5 -> 4, 0.5 -> 0.
        {40, 10, 10, 100, {10, 2}},
        {40, 10, 14, 100, {14, 4}},
        {8, 2, 2, 100, {2, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FitSize(c.w, c.h, c.boxW, c.boxH), c.expected) << c.w << "x" << c.h << " in " << c.boxW << "x" << c.boxH;
}

TEST(FitSize, ArithmeticErrorsReachTheCaller)
{
    struct Case {
        int w, h, boxW, boxH;
        int error;
    };
    // Each case must throw ErrorException with the given number; returning at all counts as a
    // failure.
    const Case cases[] = {
        {640, 0, 4000, 4000, err::kDivisionByZero},
        {0, 0, 4000, 4000, err::kDivisionByZero},
        {1, 100, -1000, 10, err::kOverflow},         // -100000 does not fit
        {60000, 45000, 4000, 4000, err::kOverflow},  // a size already beyond 16 bits
    };
    for (const auto& c : cases) {
        try {
            FitSize(c.w, c.h, c.boxW, c.boxH);
            ADD_FAILURE() << "no error for " << c.w << "x" << c.h;
        } catch (const ErrorException& e) {
            EXPECT_EQ(e.number(), c.error) << c.w << "x" << c.h;
        }
    }
}

TEST(RoundToInt16, NearestHalvesToEvenWithinRange)
{
    // Halves go to the even neighbour: 1.5 gives 2, -2.5 gives -2 and -32768.5 gives -32768, while
    // 32767.5 rounds to 32768, which is out of range and throws.
    EXPECT_EQ(RoundToInt16(32767.4), 32767);
    EXPECT_EQ(RoundToInt16(-32768.5), -32768);
    EXPECT_EQ(RoundToInt16(1.5), 2);
    EXPECT_EQ(RoundToInt16(-2.5), -2);
    EXPECT_THROW(RoundToInt16(32767.5), ErrorException);
    EXPECT_THROW(RoundToInt16(-32769.0), ErrorException);
}
