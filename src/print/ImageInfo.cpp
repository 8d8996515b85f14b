/*
 * Reads an image's type and pixel size from a few of its bytes without decoding it, and fits a
 * size into a box. ImageSource serves single bytes either from a span in memory or through a fetch
 * callback that fills a window buffer, and it remembers a failed read. Probe checks the PNG, GIF
 * and BMP signatures, then HEIF's box structure, then scans for a JPEG start and walks its markers
 * to a frame header. GetImageInfo feeds a host file through pread and turns read failures into
 * error numbers. FitSize does 16-bit arithmetic that throws on overflow or division by zero.
 */
#include "print/ImageInfo.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/Error.h"
#include "common/ErrorNumbers.h"
#include "print/ImageInfoSteps.h"

namespace snapwell::probe {

ImageSource::ImageSource(std::span<const std::uint8_t> bytes)
    : m_size(bytes.size()), m_window(bytes.data()), m_windowLength(bytes.size())
{
}

// The small block is clamped to between 1 and kSmallBlock bytes and the scan block to at least 1,
// so every load asks for at least one byte.
ImageSource::ImageSource(std::uint64_t size, FetchFn fetch, void* context, std::size_t smallBlock,
                         std::size_t scanBlock)
    : m_size(size),
      m_fetch(fetch),
      m_context(context),
      m_smallBlock(std::clamp<std::size_t>(smallBlock, 1, kSmallBlock)),
      m_scanBlock(std::max<std::size_t>(scanBlock, 1))
{
}

bool ImageSource::Load(std::uint64_t pos, std::uint8_t* buffer, std::size_t capacity)
{
    // A failure sticks: after one failed fetch, every later load is refused. A memory source has
    // no fetch and never loads.
    if (m_failed || m_fetch == nullptr || pos >= m_size)
        return false;
    const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(capacity, m_size - pos));
    ++m_fetches;
    const std::int64_t got = m_fetch(m_context, pos, buffer, want);
    if (got < 0) {
        m_failed = true;
        m_windowLength = 0;
        return false;
    }
    // Zero bytes means end of file. Shrinking m_size to pos makes pos and every later position
    // count as past the end.
    if (got == 0) {
        m_size = pos;  // the file became shorter since it was opened
        return false;
    }
    m_window = buffer;
    m_windowStart = pos;
    // A fetch that reports more bytes than were asked for is held to want.
    m_windowLength = static_cast<std::uint64_t>(std::min<std::int64_t>(got, static_cast<std::int64_t>(want)));
    return true;
}

bool ImageSource::SlowByte(std::uint64_t pos, std::uint8_t& out)
{
    // Loads a small window that starts at pos, so the bytes just after it come from the same
    // fetch.
    if (!Load(pos, m_small, m_smallBlock))
        return false;
    out = m_window[0];
    return true;
}

std::int64_t ImageSource::FindJpegStartSequence()
{
    // Looks for FF D8 FF from the start of the file and returns the offset of that FF, or -1 when
    // there is none or a read fails.
    std::uint64_t pos = 0;
    while (pos < m_size) {
        // Also true before the first load, while the window is empty. A memory source's window
        // covers the whole span, so it never reloads here.
        if (pos - m_windowStart >= m_windowLength) {
            if (!m_scan && m_fetch != nullptr) {
                // The scan buffer is allocated once, on the first load, without throwing; running
                // out of memory marks the source as failed.
                m_scan.reset(new (std::nothrow) std::uint8_t[m_scanBlock]);
                if (!m_scan) {
                    m_failed = true;
                    return -1;
                }
            }
            if (!Load(pos, m_scan.get(), m_scanBlock))
                return -1;
        }
        const std::uint8_t* base = m_window;
        const std::uint64_t start = m_windowStart;
        const auto length = static_cast<std::size_t>(m_windowLength);
        std::size_t i = static_cast<std::size_t>(pos - start);
        std::optional<std::uint64_t> straddling;
        while (i < length) {
            const void* hit = std::memchr(base + i, 0xFF, length - i);
            if (hit == nullptr) {
                i = length;
                break;
            }
            const auto q = static_cast<std::size_t>(static_cast<const std::uint8_t*>(hit) - base);
            // The two following bytes must lie inside this window; otherwise the candidate is
            // checked byte by byte below. For example, with a 4096-byte window at 0, an FF at 4095
            // straddles the end.
            if (q + 2 >= length) {
                straddling = start + q;
                break;
            }
            if (base[q + 1] == 0xD8 && base[q + 2] == 0xFF)
                return static_cast<std::int64_t>(start + q);
            i = q + 1;
        }
        if (straddling) {
            // The candidate's next bytes lie past this window.
            const std::uint64_t p = *straddling;
            std::uint8_t b1 = 0, b2 = 0;
            // Byte may load a new window. Scanning then resumes right after the candidate, so an
            // FF at p + 1 is still tried.
            if (Byte(p + 1, b1) && b1 == 0xD8 && Byte(p + 2, b2) && b2 == 0xFF)
                return static_cast<std::int64_t>(p);
            if (m_failed)
                return -1;
            pos = p + 1;
            continue;
        }
        // No candidate is left in this window, so the scan continues at its end.
        pos = start + length;
    }
    return -1;
}

// A little-endian 16-bit value that must fit a positive int16. For example, lo 0x20 and hi 0x03
// give 800, while a high byte of 128 or more gives nothing.
std::optional<std::int16_t> MakeWord(std::uint8_t lo, std::uint8_t hi)
{
    if (hi >= 128)
        return std::nullopt;
    return static_cast<std::int16_t>(hi * 256 + lo);
}

namespace {

// Reads the bytes at the given offsets; false when any lies past the end.
template <std::size_t N>
bool ReadBytes(ImageSource& file, const std::uint64_t (&offsets)[N], std::uint8_t (&out)[N])
{
    for (std::size_t i = 0; i < N; ++i)
        if (!file.Byte(offsets[i], out[i]))
            return false;
    return true;
}

// Both sizes must fit in 15 bits, or the whole result is an empty ImageInfo.
ImageInfo Compose(std::uint8_t type, std::uint8_t widthLo, std::uint8_t widthHi, std::uint8_t heightLo,
                  std::uint8_t heightHi)
{
    const auto width = MakeWord(widthLo, widthHi);
    const auto height = MakeWord(heightLo, heightHi);
    if (!width || !height)
        return {};
    return {type, *width, *height};
}

}  // namespace

ImageInfo ReadPngInfo(ImageSource& file)
{
    std::uint8_t b[5];
    // Bytes 18–19 and 22–23 are the low halves of the IHDR's big-endian width and height, so 19
    // and 23 are the low bytes. Byte 25 is the colour type, and only the five defined types pass.
    if (!ReadBytes(file, {18, 19, 22, 23, 25}, b))
        return {};
    switch (b[4]) {
    case 0: case 2: case 3: case 4: case 6: break;
    default: return {};
    }
    return Compose(kImagePng, b[1], b[0], b[3], b[2]);
}

ImageInfo ReadGifInfo(ImageSource& file)
{
    std::uint8_t b[4];
    // GIF's logical screen width and height, little-endian, at bytes 6 to 9.
    if (!ReadBytes(file, {6, 7, 8, 9}, b))
        return {};
    return Compose(kImageGif, b[0], b[1], b[2], b[3]);
}

ImageInfo ReadBmpInfo(ImageSource& file)
{
    std::uint8_t b[4];
    // The low halves of BMP's little-endian width at byte 18 and height at byte 22.
    if (!ReadBytes(file, {18, 19, 22, 23}, b))
        return {};
    return Compose(kImageBmp, b[0], b[1], b[2], b[3]);
}

namespace {

// An ISO base media box: its type and where its content lies.
struct Box {
    std::uint32_t type = 0;
    std::uint64_t start = 0;  // first byte of the content, after the header
    std::uint64_t end = 0;    // one past the last byte of the box
};

// Packs four characters big-endian, the way a box type is read, so FourCc("ftyp") equals the
// number ReadBigEndian gives for those four bytes.
constexpr std::uint32_t FourCc(const char (&c)[5])
{
    return std::uint32_t(std::uint8_t(c[0])) << 24 | std::uint32_t(std::uint8_t(c[1])) << 16 |
           std::uint32_t(std::uint8_t(c[2])) << 8 | std::uint32_t(std::uint8_t(c[3]));
}

// A big-endian number of n bytes at pos, all of them before `end`.
bool ReadBigEndian(ImageSource& file, std::uint64_t pos, unsigned n, std::uint64_t end, std::uint64_t& out)
{
    // Testing pos > end first keeps end - pos from wrapping.
    if (pos > end || end - pos < n)
        return false;
    out = 0;
    for (unsigned i = 0; i < n; ++i) {
        std::uint8_t b = 0;
        if (!file.Byte(pos + i, b))
            return false;
        out = out << 8 | b;
    }
    return true;
}

// The box that starts at pos inside a parent ending at `end`. A size of 0
// (to the end of the parent) and 64-bit sizes are understood; a box that
// claims more than its parent holds is refused.
bool ReadBox(ImageSource& file, std::uint64_t pos, std::uint64_t end, Box& box)
{
    std::uint64_t size = 0, type = 0;
    if (!ReadBigEndian(file, pos, 4, end, size) || !ReadBigEndian(file, pos + 4, 4, end, type))
        return false;
    std::uint64_t header = 8;
    // A size of 1 means a 64-bit size follows the type. For example, size 1 with 0x20 there gives
    // a 16-byte header and content from pos + 16 to pos + 32.
    if (size == 1) {
        if (!ReadBigEndian(file, pos + 8, 8, end, size))
            return false;
        header = 16;
    } else if (size == 0) {
        size = end - pos;
    }
    // The size must cover at least its own header, so each box moves the position on by 8 bytes or
    // more, and every walk over siblings ends.
    if (size < header || size > end - pos)
        return false;
    box = {static_cast<std::uint32_t>(type), pos + header, pos + size};
    return true;
}

// The first child of the given type between start and end.
std::optional<Box> FindBox(ImageSource& file, std::uint64_t start, std::uint64_t end, std::uint32_t type)
{
    Box box;
    // An unreadable sibling ends the search with nothing found, even if a match would follow it.
    for (std::uint64_t pos = start; pos < end; pos = box.end) {
        if (!ReadBox(file, pos, end, box))
            return std::nullopt;
        if (box.type == type)
            return box;
    }
    return std::nullopt;
}

// The content of a full box after its version and flags.
bool FullBoxContent(ImageSource& file, const Box& box, std::uint8_t& version, std::uint32_t& flags,
                    std::uint64_t& content)
{
    std::uint64_t vf = 0;
    if (!ReadBigEndian(file, box.start, 4, box.end, vf))
        return false;
    version = static_cast<std::uint8_t>(vf >> 24);
    flags = static_cast<std::uint32_t>(vf & 0xFFFFFF);
    content = box.start + 4;
    return true;
}

bool IsHeifBrand(std::uint64_t brand)
{
    for (const std::uint32_t b : {FourCc("heic"), FourCc("heix"), FourCc("hevc"), FourCc("heim"), FourCc("heis"),
                                  FourCc("hevm"), FourCc("hevs"), FourCc("mif1"), FourCc("msf1"), FourCc("avif"),
                                  FourCc("avis")})
        if (brand == b)
            return true;
    return false;
}

// The "ispe" property that an ipma box of iprp gives the primary item, among
// the properties of ipco (numbered from 1).
std::optional<Box> PrimarySize(ImageSource& file, const Box& iprp, const Box& ipco, std::uint64_t primary)
{
    // Associations number at most 32767 properties (15 bits).
    std::vector<Box> properties;
    Box box;
    // Properties are kept in file order so that association index n names properties[n - 1].
    for (std::uint64_t pos = ipco.start; pos < ipco.end && properties.size() < 32767; pos = box.end) {
        if (!ReadBox(file, pos, ipco.end, box))
            return std::nullopt;
        properties.push_back(box);
    }
    for (std::uint64_t pos = iprp.start; pos < iprp.end; pos = box.end) {
        if (!ReadBox(file, pos, iprp.end, box))
            return std::nullopt;
        if (box.type != FourCc("ipma"))
            continue;
        std::uint8_t version = 0;
        std::uint32_t flags = 0;
        std::uint64_t p = 0, count = 0;
        if (!FullBoxContent(file, box, version, flags, p) || !ReadBigEndian(file, p, 4, box.end, count))
            return std::nullopt;
        p += 4;
        // Item ids take 2 bytes in version 0 and 4 after that; indices take 2 bytes when flag bit
        // 0 is set. For example, the 1-byte index 0x83 is property 3, marked essential, which is
        // properties[2].
        const unsigned idBytes = version < 1 ? 2 : 4;
        const unsigned indexBytes = (flags & 1) ? 2 : 1;
        const std::uint64_t indexMask = indexBytes == 2 ? 0x7FFF : 0x7F;  // the top bit says "essential"
        // Every entry takes bytes, so the walk ends with the box whatever
        // count it claims.
        for (std::uint64_t e = 0; e < count; ++e) {
            std::uint64_t item = 0, associations = 0;
            if (!ReadBigEndian(file, p, idBytes, box.end, item) ||
                !ReadBigEndian(file, p + idBytes, 1, box.end, associations))
                return std::nullopt;
            p += idBytes + 1;
            for (std::uint64_t a = 0; a < associations; ++a, p += indexBytes) {
                std::uint64_t v = 0;
                if (!ReadBigEndian(file, p, indexBytes, box.end, v))
                    return std::nullopt;
                const std::uint64_t index = v & indexMask;
                // Only an ispe box associated with the primary item is returned, the first such
                // one in file order; index 0 and indices past the list are ignored.
                if (item == primary && index >= 1 && index <= properties.size() &&
                    properties[index - 1].type == FourCc("ispe"))
                    return properties[index - 1];
            }
        }
    }
    return std::nullopt;
}

}  // namespace

bool IsHeifFile(ImageSource& file)
{
    Box ftyp;
    // The ftyp box must be the very first box of the file.
    if (!ReadBox(file, 0, file.size(), ftyp) || ftyp.type != FourCc("ftyp"))
        return false;
    std::uint64_t brand = 0;
    if (!ReadBigEndian(file, ftyp.start, 4, ftyp.end, brand))
        return false;
    if (IsHeifBrand(brand))
        return true;
    // Compatible brands follow the major brand and its minor version.
    for (std::uint64_t p = ftyp.start + 8; p + 4 <= ftyp.end; p += 4) {
        if (!ReadBigEndian(file, p, 4, ftyp.end, brand))
            return false;
        if (IsHeifBrand(brand))
            return true;
    }
    return false;
}

ImageInfo ReadHeifInfo(ImageSource& file)
{
    const std::uint64_t size = file.size();
    // meta is looked for only among top-level boxes. It is a full box, so its children start after
    // its version and flags.
    const auto meta = FindBox(file, 0, size, FourCc("meta"));
    if (!meta)
        return {};
    std::uint8_t version = 0;
    std::uint32_t flags = 0;
    std::uint64_t children = 0;
    if (!FullBoxContent(file, *meta, version, flags, children))
        return {};
    const auto pitm = FindBox(file, children, meta->end, FourCc("pitm"));
    const auto iprp = FindBox(file, children, meta->end, FourCc("iprp"));
    if (!pitm || !iprp)
        return {};
    std::uint64_t p = 0, primary = 0;
    // pitm's item id takes 2 bytes in version 0 and 4 otherwise.
    if (!FullBoxContent(file, *pitm, version, flags, p) ||
        !ReadBigEndian(file, p, version == 0 ? 2 : 4, pitm->end, primary))
        return {};
    const auto ipco = FindBox(file, iprp->start, iprp->end, FourCc("ipco"));
    if (!ipco)
        return {};
    const auto ispe = PrimarySize(file, *iprp, *ipco, primary);
    std::uint64_t width = 0, height = 0;
    if (!ispe || !FullBoxContent(file, *ispe, version, flags, p) || !ReadBigEndian(file, p, 4, ispe->end, width) ||
        !ReadBigEndian(file, p + 4, 4, ispe->end, height))
        return {};
    // Zero and sizes above 32767 are refused, the same 15-bit limit that MakeWord sets for the
    // other formats.
    if (width == 0 || height == 0 || width > 32767 || height > 32767)
        return {};
    return {kImageHeif, static_cast<std::int32_t>(width), static_cast<std::int32_t>(height)};
}

std::int64_t FindJpegStart(ImageSource& file)
{
    return file.FindJpegStartSequence();
}

ImageInfo ReadJpegInfo(ImageSource& file, std::int64_t start)
{
    if (start < 0)
        return {};
    // start is the FF of FF D8 FF, so m lands on the FF that begins the first marker after the
    // start of image.
    std::uint64_t m = static_cast<std::uint64_t>(start) + 2;
    if (m >= file.size())
        return {};
    for (;;) {
        std::uint8_t code = 0;
        if (!file.Byte(m, code))
            return {};
        if (code == 0xFF) {
            m += 1;  // fill byte or marker prefix
        } else if (code >= 0xC0 && code <= 0xC3) {
            // Frame headers C0 to C3: after the code, a 2-byte length and a 1-byte precision, come
            // the height at m + 4 and the width at m + 6, both big-endian.
            std::uint8_t b[4];
            if (!ReadBytes(file, {m + 4, m + 5, m + 6, m + 7}, b))
                return {};
            return Compose(kImageJpeg, b[3], b[2], b[1], b[0]);
        } else {
            // Every other code, also one of a marker without a length, is
            // skipped by the length that follows it; at least one byte, so
            // the walk always ends.
            std::uint8_t b[2];
            if (!ReadBytes(file, {m + 1, m + 2}, b))
                return {};
            const auto length = MakeWord(b[1], b[0]);
            if (!length)
                return {};
            // m is on the code, and the length counts its own two bytes. For example, a code at
            // 100 with length 16 puts m at 117, the byte after the segment.
            m += static_cast<std::uint64_t>(*length) + 1;
        }
        // Running past the end without finding a frame header gives an empty result.
        if (m >= file.size())
            return {};
    }
}

ImageInfo Probe(ImageSource& file)
{
    ImageInfo result;
    std::uint8_t b[3] = {0, 0, 0};
    const bool have2 = file.Byte(0, b[0]) && file.Byte(1, b[1]);
    const bool have3 = have2 && file.Byte(2, b[2]);
    ImageInfo step;
    // A matching signature whose header fails its checks leaves step empty, and the file is then
    // also tried as HEIF and as JPEG.
    if (have3 && b[0] == 137 && b[1] == 'P' && b[2] == 'N')
        step = ReadPngInfo(file);
    else if (have3 && b[0] == 'G' && b[1] == 'I' && b[2] == 'F')
        step = ReadGifInfo(file);
    else if (have2 && b[0] == 'B' && b[1] == 'M')
        step = ReadBmpInfo(file);
    if (step.ImageType != kImageUnknown)
        result = step;

    // A HEIF file is never read as a JPEG: the pictures it carries inside
    // (an Exif thumbnail) would give the wrong size.
    if (result.ImageType == kImageUnknown && IsHeifFile(file)) {
        result = ReadHeifInfo(file);
    } else if (result.ImageType == kImageUnknown) {
        const std::int64_t start = FindJpegStart(file);
        if (start >= 0) {
            const ImageInfo jpeg = ReadJpegInfo(file, start);
            if (jpeg.ImageType != kImageUnknown)
                result = jpeg;
        }
    }
    // Any failed read during the probe discards whatever was found.
    if (file.failed())
        return {};
    return result;
}

}  // namespace snapwell::probe

namespace snapwell {

namespace {

// Owns the descriptor for one GetImageInfo call and records the errno of a failed pread.
struct OpenFile {
    int fd = -1;
    int readErrno = 0;

    ~OpenFile()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

std::int64_t PositionedRead(void* context, std::uint64_t pos, std::uint8_t* dst, std::size_t n)
{
    auto* file = static_cast<OpenFile*>(context);
    for (;;) {
        // pread leaves the file offset alone, so the source can fetch any position in any order.
        const ssize_t got = ::pread(file->fd, dst, n, static_cast<off_t>(pos));
        // A count of 0 at end of file reaches ImageSource::Load, which then shrinks the size.
        if (got >= 0)
            return got;
        if (errno != EINTR) {
            file->readErrno = errno;
            return -1;
        }
    }
}

}  // namespace

ImageInfo GetImageInfo(const std::string& hostPath, int& fileError) noexcept
{
    fileError = 0;
    // c_str would cut the name at an embedded NUL and so name a different file.
    if (hostPath.find('\0') != std::string::npos) {
        fileError = err::kBadFileName;
        return {};
    }
    OpenFile file;
    // Non-blocking so that a named pipe cannot stall the caller; it is
    // refused below with every other file that is not a regular one.
    file.fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (file.fd < 0) {
        fileError = err::FromErrno(errno);
        return {};
    }
    struct stat st {};
    if (::fstat(file.fd, &st) != 0) {
        fileError = err::FromErrno(errno);
        return {};
    }
    // A device or a pipe could be endless (/dev/zero): the JPEG scan would
    // never finish.
    if (!S_ISREG(st.st_mode)) {
        fileError = err::kPathFileAccess;
        return {};
    }
    // The size comes from fstat; if the file shrinks later, the zero-byte read adjusts it.
    probe::ImageSource source(static_cast<std::uint64_t>(st.st_size), PositionedRead, &file);
    const ImageInfo info = probe::Probe(source);
    if (source.failed()) {
        // A failure with no recorded errno, such as a scan buffer that could not be allocated, is
        // reported as a device error.
        fileError = file.readErrno != 0 ? err::FromErrno(file.readErrno) : err::kDeviceIo;
        return {};
    }
    // A readable file of no known type gives an empty result, with fileError still 0.
    return info;
}

ImageInfo GetImageInfo(const std::string& hostPath) noexcept
{
    int ignored = 0;
    return GetImageInfo(hostPath, ignored);
}

ImageInfo GetImageInfo(std::span<const std::uint8_t> fileBytes) noexcept
{
    // The whole span is the window: there are no fetches, so the source cannot fail.
    probe::ImageSource source(fileBytes);
    return probe::Probe(source);
}

std::int16_t RoundToInt16(double value)
{
    // nearbyint rounds halves to even in the default rounding mode.
    const double rounded = std::nearbyint(value);
    // Written so that NaN also fails the test. For example, 2.5 rounds to 2 and 3.5 to 4, while
    // 32767.5 rounds to 32768 and throws.
    if (!(rounded >= -32768.0 && rounded <= 32767.0))
        throw ErrorException(err::kOverflow);
    return static_cast<std::int16_t>(rounded);
}

FittedSize FitSize(int width, int height, int boxWidth, int boxHeight)
{
    const std::int16_t w0 = RoundToInt16(width);
    const std::int16_t h0 = RoundToInt16(height);
    const std::int16_t bw = RoundToInt16(boxWidth);
    const std::int16_t bh = RoundToInt16(boxHeight);
    // A zero height throws here. A zero width gives ratio 0, which throws only when the width has
    // to be fitted.
    if (h0 == 0)
        throw ErrorException(err::kDivisionByZero);
    const double ratio = static_cast<double>(w0) / h0;
    const auto divideByRatio = [ratio](double value) {
        if (ratio == 0.0)
            throw ErrorException(err::kDivisionByZero);
        return value / ratio;
    };

    FittedSize size{w0, h0};
    // Two passes, because fitting one side can leave the other too large: 4000x3000 in an 800x500
    // box becomes 800x600, then 667x500.
    for (int pass = 0; pass < 2; ++pass) {
        if (size.Width > bw)
            size = {bw, RoundToInt16(divideByRatio(bw))};
        else if (size.Height > bh)
            size = {RoundToInt16(bh * ratio), bh};
    }
    return size;
}

}  // namespace snapwell
