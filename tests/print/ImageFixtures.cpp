/*
 * Builds picture files byte by byte, each with a real JPEG, PNG, GIF, BMP or ISO base media (HEIF)
 * header and seeded filler where the picture data would be, and lists them with the result the
 * probe must give. Small writers append big- and little-endian integers and text to a byte vector.
 * JPEG segments, PNG chunks and ISO boxes are framed by helpers that compute their lengths, and
 * the PNG CRC, from the content. MakeImageFixtures combines these into valid files, boundary
 * sizes, cut files and damaged boxes; the last helpers write and read files and clean up a
 * temporary folder.
 */
#include "ImageFixtures.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace snapwell::test {

namespace {

// Writes the low 16 bits, high byte first; higher bits of v are dropped.
void Put16BE(Bytes& out, unsigned v)
{
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}

void Put16LE(Bytes& out, unsigned v)
{
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

// Built from two 16-bit halves, so 0x01020304 comes out as 01 02 03 04, and Put32LE writes 04 03
// 02 01.
void Put32BE(Bytes& out, std::uint32_t v)
{
    Put16BE(out, v >> 16);
    Put16BE(out, v & 0xFFFF);
}

void Put32LE(Bytes& out, std::uint32_t v)
{
    Put16LE(out, v & 0xFFFF);
    Put16LE(out, v >> 16);
}

// Copies the characters up to, but not including, the terminating zero.
void PutText(Bytes& out, const char* text)
{
    for (; *text; ++text)
        out.push_back(static_cast<std::uint8_t>(*text));
}

// The table-driven CRC-32 that PNG chunks carry; the 256-entry table is built once, on the first
// call.
std::uint32_t Crc32(const std::uint8_t* data, std::size_t n)
{
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < n; ++i)
        c = table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

void PutPngChunk(Bytes& out, const char* type, const Bytes& data)
{
    Put32BE(out, static_cast<std::uint32_t>(data.size()));
    // The CRC covers the type and the data but not the length, which is why typeAt marks where the
    // type starts.
    const std::size_t typeAt = out.size();
    PutText(out, type);
    out.insert(out.end(), data.begin(), data.end());
    Put32BE(out, Crc32(out.data() + typeAt, out.size() - typeAt));
}

// A segment: marker, big-endian length (counting itself), body.
void PutSegment(Bytes& out, std::uint8_t code, const Bytes& body)
{
    out.push_back(0xFF);
    out.push_back(code);
    // Put16BE keeps only 16 bits, so a body must stay below 65534 bytes.
    Put16BE(out, static_cast<unsigned>(body.size() + 2));
    out.insert(out.end(), body.begin(), body.end());
}

// Repeats the note, without its terminating zero, to exactly n bytes; the prefix holds only text
// characters and no 0xFF byte.
void PutPrefixText(Bytes& out, std::size_t n)
{
    static const char kNote[] = "Scanner note: this block stands before the picture. ";
    for (std::size_t i = 0; i < n; ++i)
        out.push_back(static_cast<std::uint8_t>(kNote[i % (sizeof kNote - 1)]));
}

}  // namespace

// One xorshift step with shifts 13, 7 and 17, after which bits 24 to 31 are returned; a nonzero
// state stays nonzero.
std::uint8_t Filler::Next()
{
    m_state ^= m_state << 13;
    m_state ^= m_state >> 7;
    m_state ^= m_state << 17;
    return static_cast<std::uint8_t>(m_state >> 24);
}

void Filler::Append(Bytes& out, std::size_t n)
{
    out.reserve(out.size() + n);
    for (std::size_t i = 0; i < n; ++i)
        out.push_back(Next());
}

// n counts the stuffed zeros too, but a 255 drawn as the last byte still gets its zero, so the
// result can be one byte longer than n.
void Filler::AppendScan(Bytes& out, std::size_t n)
{
    out.reserve(out.size() + n);
    const std::size_t end = out.size() + n;
    while (out.size() < end) {
        const std::uint8_t b = Next();
        out.push_back(b);
        if (b == 0xFF)
            out.push_back(0x00);
    }
}

// Writes the prefix, the start of image, optional APP0 and APP1, a quantisation table, the frame
// header with the size, a Huffman table, the scan header, the scan filler and the end of image.
// The thumbnail is made by calling this function again without Exif, so the recursion goes only
// one level deep.
Bytes MakeJpeg(const JpegSpec& spec)
{
    Filler filler(spec.seed);
    Bytes out;
    PutPrefixText(out, spec.prefixBytes);
    out.push_back(0xFF);
    out.push_back(0xD8);
    if (spec.jfif) {
        Bytes app0;
        PutText(app0, "JFIF");
        app0.insert(app0.end(), {0x00, 0x01, 0x01, 0x01, 0x00, 0x48, 0x00, 0x48, 0x00, 0x00});
        PutSegment(out, 0xE0, app0);
    }
    if (spec.exifBytes > 0) {
        // exifBytes is the segment's length field, which counts itself, so it must fit in 16 bits;
        // anything outside 64 to 65535 throws.
        if (spec.exifBytes < 64 || spec.exifBytes > 0xFFFF)
            throw std::invalid_argument("exifBytes out of range");
        // TIFF header and an empty directory, then a thumbnail picture.
        Bytes app1;
        PutText(app1, "Exif");
        app1.insert(app1.end(), {0x00, 0x00, 'I', 'I', 0x2A, 0x00, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00});
        // app1 holds 16 bytes here; a thumbnail goes in only when more than 300 bytes of body
        // remain after them.
        const std::size_t body = spec.exifBytes - 2;
        if (body > app1.size() + 300) {
            JpegSpec thumb;
            thumb.width = spec.thumbWidth;
            thumb.height = spec.thumbHeight;
            thumb.seed = spec.seed + 101;
            thumb.scanBytes = 0;
            Bytes t = MakeJpeg(thumb);
            t.pop_back();  // end-of-image marker: re-added after the data
            t.pop_back();
            // room leaves two bytes for the end marker. For example, exifBytes 6000 gives a body
            // of 5998, and the thumbnail ends up exactly 5998 - 16 = 5982 bytes including that
            // marker.
            const std::size_t room = body - app1.size() - t.size() - 2;
            filler.AppendScan(t, room);
            // AppendScan can overshoot by one byte, so the data is cut back; a cut that leaves a
            // lone 255 last turns it into 0, so the data never ends in an unstuffed 255.
            t.resize(body - app1.size() - 2);
            if (t.back() == 0xFF)
                t.back() = 0x00;
            t.push_back(0xFF);
            t.push_back(0xD9);
            app1.insert(app1.end(), t.begin(), t.end());
        }
        // Pads with zeros when no thumbnail was added; either way the segment body is exactly
        // exifBytes - 2 bytes.
        app1.resize(body, 0);
        out.push_back(0xFF);
        out.push_back(0xE1);
        Put16BE(out, static_cast<unsigned>(spec.exifBytes));
        out.insert(out.end(), app1.begin(), app1.end());
    }
    // One table of 64 entries, so the segment is 2 + 2 + 65 = 69 bytes.
    Bytes dqt{0x00};
    for (int i = 1; i <= 64; ++i)
        dqt.push_back(static_cast<std::uint8_t>(i));
    PutSegment(out, 0xDB, dqt);

    Bytes sof{0x08};
    // Height comes before width, 16 bits each after masking, so 40000 reaches the probe unchanged.
    Put16BE(sof, static_cast<unsigned>(spec.height) & 0xFFFF);
    Put16BE(sof, static_cast<unsigned>(spec.width) & 0xFFFF);
    sof.insert(sof.end(), {0x03, 0x01, 0x22, 0x00, 0x02, 0x11, 0x01, 0x03, 0x11, 0x01});
    // frameCode chooses which start-of-frame marker carries the size.
    PutSegment(out, spec.frameCode, sof);

    Bytes dht{0x00, 0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 12; ++i)
        dht.push_back(static_cast<std::uint8_t>(i));
    PutSegment(out, 0xC4, dht);

    PutSegment(out, 0xDA, {0x03, 0x01, 0x00, 0x02, 0x11, 0x03, 0x11, 0x00, 0x3F, 0x00});
    filler.AppendScan(out, spec.scanBytes);
    out.push_back(0xFF);
    out.push_back(0xD9);
    return out;
}

// IHDR holds the width and height, bit depth 8, the given colour type, and zeros for the three
// method fields. The IDAT body is two fixed bytes followed by dataBytes of filler, so only the
// header describes the picture.
Bytes MakePng(std::uint32_t width, std::uint32_t height, std::uint8_t colourType, std::size_t dataBytes,
              std::uint64_t seed)
{
    Bytes out{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    Bytes ihdr;
    Put32BE(ihdr, width);
    Put32BE(ihdr, height);
    ihdr.insert(ihdr.end(), {0x08, colourType, 0x00, 0x00, 0x00});
    PutPngChunk(out, "IHDR", ihdr);
    Bytes idat{0x78, 0x9C};
    Filler(seed).Append(idat, dataBytes);
    PutPngChunk(out, "IDAT", idat);
    PutPngChunk(out, "IEND", {});
    return out;
}

// A GIF89a header and a four-entry global colour table, then one image descriptor at position 0,0
// with the same size, then filler as image data, a zero block and the trailer.
Bytes MakeGif(int width, int height, std::size_t dataBytes, std::uint64_t seed)
{
    Bytes out;
    PutText(out, "GIF89a");
    Put16LE(out, static_cast<unsigned>(width) & 0xFFFF);
    Put16LE(out, static_cast<unsigned>(height) & 0xFFFF);
    out.insert(out.end(), {0xF1, 0x00, 0x00});  // 4-entry global colour table
    out.insert(out.end(), {0, 0, 0, 255, 255, 255, 255, 0, 0, 0, 0, 255});
    out.push_back(0x2C);
    Put16LE(out, 0);
    Put16LE(out, 0);
    Put16LE(out, static_cast<unsigned>(width) & 0xFFFF);
    Put16LE(out, static_cast<unsigned>(height) & 0xFFFF);
    out.push_back(0x00);
    out.push_back(0x02);  // LZW minimum code size
    Filler filler(seed);
    while (dataBytes > 0) {
        // Sub-blocks hold at most 255 bytes, each led by its length; for example, dataBytes 600
        // gives blocks of 255, 255 and 90.
        const std::size_t block = std::min<std::size_t>(dataBytes, 255);
        out.push_back(static_cast<std::uint8_t>(block));
        filler.Append(out, block);
        dataBytes -= block;
    }
    out.push_back(0x00);
    out.push_back(0x3B);
    return out;
}

std::size_t BmpPixelBytes(std::int32_t width, std::int32_t height)
{
    // Rows of three bytes per pixel are padded up to a multiple of four, so width 5 gives 15
    // bytes, padded to 16. Signs are dropped, so a negative (top-down) height counts like a
    // positive one.
    const std::size_t row = (static_cast<std::size_t>(std::abs(width)) * 3 + 3) / 4 * 4;
    return row * static_cast<std::size_t>(std::abs(height));
}

// The file-size field counts the pixelBytes actually appended, while the image-size field always
// gives the full picture from BmpPixelBytes.
Bytes MakeBmp(std::int32_t width, std::int32_t height, std::size_t pixelBytes, std::uint64_t seed)
{
    Bytes out{'B', 'M'};
    Put32LE(out, static_cast<std::uint32_t>(54 + pixelBytes));
    Put32LE(out, 0);
    // Pixel data starts at 54: the 14-byte file header plus the 40-byte info header written next.
    Put32LE(out, 54);
    Put32LE(out, 40);
    Put32LE(out, static_cast<std::uint32_t>(width));
    Put32LE(out, static_cast<std::uint32_t>(height));
    Put16LE(out, 1);
    Put16LE(out, 24);
    Put32LE(out, 0);
    Put32LE(out, static_cast<std::uint32_t>(BmpPixelBytes(width, height)));
    Put32LE(out, 3780);
    Put32LE(out, 3780);
    Put32LE(out, 0);
    Put32LE(out, 0);
    Filler(seed).Append(out, pixelBytes);
    return out;
}

namespace {

// A 32-bit size of 1 means a 64-bit size follows the type, making the header 16 bytes instead of
// 8; either size counts the header.
Bytes IsoBox(const char* type, const Bytes& content, bool largeSize = false)
{
    Bytes b;
    if (largeSize) {
        Put32BE(b, 1);
        PutText(b, type);
        const std::uint64_t size = 16 + content.size();
        Put32BE(b, static_cast<std::uint32_t>(size >> 32));
        Put32BE(b, static_cast<std::uint32_t>(size));
    } else {
        Put32BE(b, static_cast<std::uint32_t>(8 + content.size()));
        PutText(b, type);
    }
    b.insert(b.end(), content.begin(), content.end());
    return b;
}

// Prefixes the content with one version byte and 24 flag bits, then frames it as a plain box.
Bytes IsoFullBox(const char* type, std::uint8_t version, std::uint32_t flags, const Bytes& content,
                 bool largeSize = false)
{
    Bytes b;
    Put32BE(b, std::uint32_t(version) << 24 | (flags & 0xFFFFFF));
    b.insert(b.end(), content.begin(), content.end());
    return IsoBox(type, b, largeSize);
}

void Append(Bytes& out, const Bytes& more)
{
    out.insert(out.end(), more.begin(), more.end());
}

// Builds meta's children in the order hdlr, pitm, iinf, optional iloc, iprp. Item ids are 16 or 32
// bits as wideIds says, and the thumbnail item is primaryId + 1.
Bytes HeifMeta(const HeifSpec& spec)
{
    const std::uint32_t thumbId = spec.primaryId + 1;
    const auto putId = [&](Bytes& b, std::uint32_t id) {
        if (spec.wideIds)
            Put32BE(b, id);
        else
            Put16BE(b, id);
    };
    Bytes hdlr;
    Put32BE(hdlr, 0);
    PutText(hdlr, "pict");
    for (int i = 0; i < 3; ++i)
        Put32BE(hdlr, 0);
    hdlr.push_back(0);
    Bytes pitm;
    putId(pitm, spec.primaryId);
    Bytes iinf;
    // The count matches the loop below, which stops before the thumbnail id when there is no
    // thumbnail.
    Put16BE(iinf, spec.thumbnail ? 2 : 1);
    for (const std::uint32_t id : {spec.primaryId, thumbId}) {
        if (id == thumbId && !spec.thumbnail)
            break;
        Bytes infe;
        // Each infe of version 2 holds a 16-bit item id, a 16-bit protection index of 0, the item
        // type and an empty name.
        Put16BE(infe, id & 0xFFFF);
        Put16BE(infe, 0);
        PutText(infe, "hvc1");
        infe.push_back(0);
        Append(iinf, IsoFullBox("infe", 2, 0, infe));
    }
    // ipco: 1 hvcC, 2 the thumbnail's ispe, 3 the primary's ispe, 4 irot.
    Bytes ipco = IsoBox("hvcC", Bytes(23, 0x01));
    Bytes thumbSize;
    Put32BE(thumbSize, 320);
    Put32BE(thumbSize, 240);
    Append(ipco, IsoFullBox("ispe", 0, 0, thumbSize));
    Bytes size;
    Put32BE(size, spec.width);
    Put32BE(size, spec.height);
    Append(ipco, IsoFullBox("ispe", 0, 0, size));
    Append(ipco, IsoBox("irot", Bytes{1}));
    Bytes ipma;
    // Property indices count from 1 in ipco order; the top bit (bit 7, or bit 15 with wide
    // indices) marks an association as essential.
    const auto putIndex = [&](Bytes& b, unsigned index, bool essential) {
        if (spec.wideIndices)
            Put16BE(b, index | (essential ? 0x8000u : 0u));
        else
            b.push_back(static_cast<std::uint8_t>(index | (essential ? 0x80u : 0u)));
    };
    // The thumbnail comes first when present, with indices 1 and 2; the primary then gets 1, then
    // 3 when primarySize is set, then 4.
    Put32BE(ipma, spec.thumbnail ? 2 : 1);
    if (spec.thumbnail) {
        putId(ipma, thumbId);
        ipma.push_back(2);
        putIndex(ipma, 1, true);
        putIndex(ipma, 2, false);
    }
    putId(ipma, spec.primaryId);
    // The association count must match the number of putIndex calls for the primary.
    ipma.push_back(spec.primarySize ? 3 : 2);
    putIndex(ipma, 1, true);
    if (spec.primarySize)
        putIndex(ipma, 3, false);
    putIndex(ipma, 4, true);
    Bytes iprp = IsoBox("ipco", ipco);
    Append(iprp, IsoFullBox("ipma", spec.wideIds ? 1 : 0, spec.wideIndices ? 1 : 0, ipma));

    Bytes meta = IsoFullBox("hdlr", 0, 0, hdlr);
    Append(meta, IsoFullBox("pitm", spec.wideIds ? 1 : 0, 0, pitm));
    Append(meta, IsoFullBox("iinf", 0, 0, iinf));
    // Content of ilocBytes - 12 makes the whole box, with its 8-byte header and 4 version and flag
    // bytes, exactly ilocBytes long; 9000 gives 8988 filler bytes. Sizes below 12 add no iloc.
    if (spec.ilocBytes >= 12)
        Append(meta, IsoFullBox("iloc", 0, 0, Bytes(spec.ilocBytes - 12, 0x44)));
    Append(meta, IsoBox("iprp", iprp));
    return IsoFullBox("meta", 0, 0, meta, spec.largeSizeMeta);
}

// Major brand, minor version 0, then the compatible brands. With the defaults the box is 8 + 4 + 4
// + 12 = 28 bytes, the offset the fixtures below use to reach the next box.
Bytes HeifFtyp(const HeifSpec& spec)
{
    Bytes ftyp;
    PutText(ftyp, spec.majorBrand.c_str());
    Put32BE(ftyp, 0);
    for (const std::string& brand : spec.compatible)
        PutText(ftyp, brand.c_str());
    return IsoBox("ftyp", ftyp);
}

}  // namespace

// mdat goes either right after ftyp or after meta; its content is spec.mdat as given, so a whole
// JPEG can sit inside it.
Bytes MakeHeif(const HeifSpec& spec)
{
    Bytes b = HeifFtyp(spec);
    const Bytes mdat = IsoBox("mdat", spec.mdat);
    if (spec.mdatFirst)
        Append(b, mdat);
    Append(b, HeifMeta(spec));
    if (!spec.mdatFirst)
        Append(b, mdat);
    return b;
}

// Sums the same pieces MakeHeif writes up to the end of meta, counting mdat's 8-byte header and
// content only when mdat comes before meta.
std::size_t HeifHeaderBytes(const HeifSpec& spec)
{
    return HeifFtyp(spec).size() + (spec.mdatFirst ? 8 + spec.mdat.size() : 0) + HeifMeta(spec).size();
}

// Entries stay in the order they are added; cut keeps at most n bytes and returns shorter inputs
// whole.
std::vector<ImageFixture> MakeImageFixtures()
{
    std::vector<ImageFixture> f;
    const auto add = [&f](std::string name, Bytes bytes, ImageInfo expected) {
        f.push_back({std::move(name), std::move(bytes), expected});
    };
    const ImageInfo none{};
    const auto cut = [](Bytes b, std::size_t n) {
        b.resize(std::min(n, b.size()));
        return b;
    };

    // JPEG: a camera file with application segments, and the walk's rules.
    JpegSpec camera;
    camera.exifBytes = 6000;
    add("camera.jpg", MakeJpeg(camera), {kImageJpeg, 640, 480});
    JpegSpec prefixed = camera;
    prefixed.prefixBytes = 128;
    add("prefixed.jpg", MakeJpeg(prefixed), {kImageJpeg, 640, 480});
    // Names use the decimal code: frame_193.jpg, frame_194.jpg and frame_195.jpg.
    for (const std::uint8_t code : {0xC1, 0xC2, 0xC3}) {
        JpegSpec s;
        s.width = 1024;
        s.height = 768;
        s.frameCode = code;
        add("frame_" + std::to_string(code) + ".jpg", MakeJpeg(s), {kImageJpeg, 1024, 768});
    }
    JpegSpec noJfif;
    noJfif.jfif = false;
    noJfif.width = 32767;
    noJfif.height = 1;
    add("largest.jpg", MakeJpeg(noJfif), {kImageJpeg, 32767, 1});
    // Width 32767 is expected to pass and 40000 to be refused, here and for the other formats
    // below.
    JpegSpec wide;
    wide.width = 40000;
    add("wide_40000.jpg", MakeJpeg(wide), none);
    // Segment lengths: 32767 is skipped, 32768 fails the walk.
    JpegSpec exifMax = camera;
    exifMax.exifBytes = 32767;
    add("exif_32767.jpg", MakeJpeg(exifMax), {kImageJpeg, 640, 480});
    JpegSpec exifOver = camera;
    exifOver.exifBytes = 32768;
    add("exif_32768.jpg", MakeJpeg(exifOver), none);
    // A camera file whose start sits across the reader's block borders.
    for (const std::size_t prefix : {4095u, 65534u}) {
        JpegSpec s = camera;
        s.prefixBytes = prefix;
        add("prefix_" + std::to_string(prefix) + ".jpg", MakeJpeg(s), {kImageJpeg, 640, 480});
    }
    {
        // Fill bytes before a marker.
        Bytes b{0xFF, 0xD8, 0xFF, 0xFF, 0xFF, 0xFF};
        Bytes rest = MakeJpeg({.jfif = false});
        // rest starts FF D8 FF DB, so skipping three bytes joins the run of 255s to the
        // quantisation marker.
        b.insert(b.end(), rest.begin() + 3, rest.end());
        add("fill_bytes.jpg", b, {kImageJpeg, 640, 480});
    }
    {
        // Zero bytes read as segments of length 0, one byte a step, across
        // several blocks; the last one has length 2 and lands on the frame.
        Bytes b{0xFF, 0xD8, 0xFF};
        b.resize(b.size() + 100000, 0x00);
        b.push_back(0x02);
        Bytes rest = MakeJpeg({.width = 300, .height = 200, .jfif = false});
        b.insert(b.end(), rest.begin() + 2, rest.end());
        add("zero_segments.jpg", b, {kImageJpeg, 300, 200});
    }
    {
        // A marker without a length: the next marker's bytes are taken as
        // its length (high byte 255), and the walk fails.
        Bytes b{0xFF, 0xD8, 0xFF, 0xD0};
        Bytes rest = MakeJpeg({.jfif = false});
        b.insert(b.end(), rest.begin() + 2, rest.end());
        add("restart_marker.jpg", b, none);
    }
    {
        // Only the first start sequence counts.
        Bytes b{0xFF, 0xD8, 0xFF, 0xD9, 0x80, 0x00};
        Bytes rest = MakeJpeg({});
        b.insert(b.end(), rest.begin(), rest.end());
        add("false_start.jpg", b, none);
    }
    const Bytes plain = MakeJpeg({});
    // APP0 is 2 + 2 + 14 bytes and DQT 2 + 2 + 65, so the frame marker sits at offset 89.
    const std::size_t sofAt = 2 + 18 + 69;  // after SOI, APP0 and DQT
    add("cut_before_frame.jpg", cut(plain, sofAt), none);
    // The width ends 9 bytes after the frame marker (marker 2, length 2, precision 1, height 2,
    // width 2), so +8 loses the width's last byte and +9 keeps it.
    add("cut_in_frame.jpg", cut(plain, sofAt + 8), none);
    add("cut_after_frame.jpg", cut(plain, sofAt + 9), {kImageJpeg, 640, 480});
    add("start_at_end.bin", Bytes{'a', 'b', 0xFF, 0xD8, 0xFF}, none);

    // PNG.
    add("picture.png", MakePng(800, 600), {kImagePng, 800, 600});
    add("palette.png", MakePng(32767, 32767, 3), {kImagePng, 32767, 32767});
    add("colour_type_5.png", MakePng(800, 600, 5), none);
    add("wide_40000.png", MakePng(40000, 300), none);
    {
        // A whole JPEG follows the refused PNG header, and the table expects it to be found.
        Bytes b = MakePng(40000, 300);
        Bytes j = MakeJpeg({.width = 320, .height = 240});
        b.insert(b.end(), j.begin(), j.end());
        add("wide_40000_then_jpeg.png", b, {kImageJpeg, 320, 240});
    }
    // 25 bytes run to IHDR's bit depth (signature 8, length 4, type 4, width 4, height 4, depth
    // 1), leaving out the colour type.
    add("cut_25.png", cut(MakePng(800, 600), 25), none);

    // GIF.
    add("picture.gif", MakeGif(320, 200), {kImageGif, 320, 200});
    add("wide_40000.gif", MakeGif(40000, 200), none);
    // 9 bytes hold GIF89a, the width and one byte of the height.
    add("cut_9.gif", cut(MakeGif(320, 200), 9), none);

    // BMP.
    add("picture.bmp", MakeBmp(1024, 768, 3 * 1024 * 3), {kImageBmp, 1024, 768});
    add("top_down.bmp", MakeBmp(1024, -768, 3 * 1024 * 3), none);
    // 23 bytes stop one byte into the height field, which starts at offset 22.
    add("cut_23.bmp", cut(MakeBmp(1024, 768, 0), 23), none);
    add("bm.txt", Bytes{'B', 'M'}, none);

    // HEIF: phones' HEIC, AVIF, and the box rules.
    add("phone.heic", MakeHeif({}), {kImageHeif, 4032, 3024});
    add("portrait.heif", MakeHeif({.width = 3024, .height = 4032, .majorBrand = "mif1", .compatible = {"heic"}}),
        {kImageHeif, 3024, 4032});
    add("picture.avif", MakeHeif({.width = 1200, .height = 800, .majorBrand = "avif", .compatible = {"mif1"}}),
        {kImageHeif, 1200, 800});
    add("compatible_only.heic", MakeHeif({.majorBrand = "isom", .compatible = {"mp41", "msf1"}}),
        {kImageHeif, 4032, 3024});
    // Id 70000 needs the 32-bit ids of pitm and ipma.
    add("wide_ids.heic", MakeHeif({.primaryId = 70000, .wideIds = true, .wideIndices = true}),
        {kImageHeif, 4032, 3024});
    add("large_size_meta.heic", MakeHeif({.largeSizeMeta = true}), {kImageHeif, 4032, 3024});
    add("mdat_first.heic", MakeHeif({.mdatFirst = true}), {kImageHeif, 4032, 3024});
    add("long_iloc.heic", MakeHeif({.ilocBytes = 9000}), {kImageHeif, 4032, 3024});
    add("no_thumbnail.heic", MakeHeif({.width = 640, .height = 480, .thumbnail = false}), {kImageHeif, 640, 480});
    add("largest.heic", MakeHeif({.width = 32767, .height = 1}), {kImageHeif, 32767, 1});
    add("wide_40000.heic", MakeHeif({.width = 40000}), none);
    add("zero_width.heic", MakeHeif({.width = 0}), none);
    // Only the primary item's size counts, never the thumbnail's.
    add("primary_without_size.heic", MakeHeif({.primarySize = false}), none);
    {
        // A JPEG inside (an Exif thumbnail, a preview) never makes it a JPEG.
        const Bytes jpeg = MakeJpeg({.width = 320, .height = 240});
        add("jpeg_inside.heic", MakeHeif({.mdat = jpeg}), {kImageHeif, 4032, 3024});
        add("jpeg_inside_no_size.heic", MakeHeif({.primarySize = false, .mdat = jpeg}), none);
        // The cut keeps ftyp (28 bytes), the mdat header and the JPEG, and 12 bytes of meta: its
        // header and version and flag bytes.
        add("jpeg_inside_cut.heic", cut(MakeHeif({.mdatFirst = true, .mdat = jpeg}), 40 + 8 + jpeg.size()), none);
        // A video's ftyp is no HEIF: the JPEG rule applies as to any file.
        Bytes mp4 = MakeHeif({.majorBrand = "isom", .compatible = {"mp42", "avc1"}, .mdat = jpeg});
        add("video.mp4", mp4, {kImageJpeg, 320, 240});
    }
    {
        // A box claiming more than its parent, or than the file, is refused.
        const std::size_t meta = 8 + 4 + 4 + 3 * 4;  // after ftyp
        Bytes b = MakeHeif({});
        // With mdat after meta, meta's size field starts at offset 28. Setting its high byte to
        // 0x10 makes it claim at least 256 MiB.
        b[meta] = 0x10;
        add("meta_past_the_end.heic", b, none);
        Bytes child = MakeHeif({});
        const Bytes ipco{'i', 'p', 'c', 'o'};
        // at is the last byte of ipco's 32-bit size, just before its type; adding 1 makes ipco
        // reach one byte into the ipma box after it.
        const auto at = std::search(child.begin(), child.end(), ipco.begin(), ipco.end()) - child.begin() - 1;
        child[static_cast<std::size_t>(at)] = static_cast<std::uint8_t>(child[static_cast<std::size_t>(at)] + 1);
        add("ipco_overlapping_ipma.heic", child, none);
        Bytes huge = MakeHeif({.mdatFirst = true});
        huge[meta] = 0x7F;  // the mdat before meta claims 2 GB
        add("mdat_past_the_end.heic", huge, none);
    }
    // One byte short of the end of meta.
    add("cut_meta.heic", cut(MakeHeif({}), HeifHeaderBytes({}) - 1), none);

    // Neither.
    {
        Bytes text;
        PutText(text, "Holiday list\r\nTent, map, camera, spare floppy disks\r\n");
        add("notes.txt", text, none);
    }
    add("empty.jpg", {}, none);
    {
        Bytes junk;
        // 300000 seeded bytes; each FF D8 pair the loop reaches gets its second byte zeroed,
        // leaving no start of image in the checked range.
        Filler(99).Append(junk, 300000);
        for (std::size_t i = 0; i + 2 < junk.size(); ++i)
            if (junk[i] == 0xFF && junk[i + 1] == 0xD8)
                junk[i + 1] = 0;
        add("junk.bin", junk, none);
    }
    return f;
}

// Creates or truncates the file; the stream's state after the write is checked, so a failed open
// or a short write throws.
void WriteBytes(const std::filesystem::path& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

// Reads the whole file; a file that cannot be opened gives an empty vector, not an error.
Bytes ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// mkdtemp replaces the XXXXXX inside the string's own buffer, which is why pattern is copied into
// m_path only after the call.
TempFolder::TempFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "snapwell-probe-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot make a temporary folder");
    m_path = pattern;
}

// Errors while removing are ignored, so the destructor does not throw.
TempFolder::~TempFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

}  // namespace snapwell::test
