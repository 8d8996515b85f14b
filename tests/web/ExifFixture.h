/*
 * Builds JPEG metadata segments byte by byte for tests, and reads a few values back. ExifTiff
 * describes IFD0, the Exif IFD and an optional GPS IFD as lists of FixtureEntry. It hands them to
 * LayOutTiff, which first computes where every IFD will sit and then writes the header, the
 * entries and the out-of-line values through TiffBytes in the chosen byte order. Segment wraps a
 * payload as a JPEG marker segment; the Exif, XMP, IPTC and ICC helpers use it, and AfterSoi
 * splices the results into a JPEG. FromFirstScan and ExifOrientation let a test inspect the image
 * data and the orientation of a processed JPEG.
 */
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// EXIF blocks written byte by byte for the location tests: IFD0 with the
// orientation and a camera name, an Exif IFD with a date and a maker note,
// a GPS IFD. Every text that must not reach the web holds "LEAK".
namespace snapwell::test {

// Switches for ExifTiff: the byte order of the TIFF block, the orientation stored in IFD0 (6 by
// default), and whether the GPS IFD and the maker note are written.
struct ExifOptions {
    bool bigEndian = false;
    int orientation = 6;
    bool gps = true;
    bool makerNote = true;
};

// Writes integers into out in the block's byte order, which is little-endian unless big is set.
class TiffBytes {
public:
    explicit TiffBytes(bool big) : m_big(big) {}
    // U16 always hands Put the high byte and then the low byte, and Put decides which goes first:
    // 0x0112 becomes 01 12 big-endian and 12 01 little-endian.
    void U16(std::uint16_t v)
    {
        Put(v >> 8, v & 0xFF);
    }
    void U32(std::uint32_t v)
    {
        // Writes the two halves in the block's order, each through U16, so 8 becomes 00 00 00 08
        // big-endian and 08 00 00 00 little-endian.
        if (m_big) {
            U16(static_cast<std::uint16_t>(v >> 16));
            U16(static_cast<std::uint16_t>(v));
        } else {
            U16(static_cast<std::uint16_t>(v));
            U16(static_cast<std::uint16_t>(v >> 16));
        }
    }
    // The bytes written so far; callers also append raw bytes to it directly.
    std::string out;

private:
    void Put(int hi, int lo)
    {
        if (m_big) {
            out += static_cast<char>(hi);
            out += static_cast<char>(lo);
        } else {
            out += static_cast<char>(lo);
            out += static_cast<char>(hi);
        }
    }
    bool m_big;
};

// One IFD entry as it will be written: the tag, the TIFF field type and the value count.
struct FixtureEntry {
    std::uint16_t tag;
    std::uint16_t type;
    std::uint32_t count;
    std::string value;      // the value's bytes in the block's order (ASCII/UNDEFINED as they are)
    int pointsTo = -1;      // >= 0: a LONG pointer to IFD number pointsTo
};

// Lays out the IFDs one after the other, each followed by its values.
inline std::string LayOutTiff(bool big, const std::vector<std::vector<FixtureEntry>>& ifds)
{
    // First pass: at[i] is the offset of IFD i from the TIFF header. It is needed before any
    // writing, because pointer entries may refer to IFDs that come later.
    std::vector<std::uint32_t> at;
    // Offsets start after the 8-byte header: the two order bytes, 42, and the IFD0 offset.
    std::uint32_t offset = 8;
    for (const auto& ifd : ifds) {
        at.push_back(offset);
        // An IFD takes a 2-byte count, 12 bytes per entry and a 4-byte next offset, followed by
        // its values longer than 4 bytes, each padded to even length. With GPS on, IFD0 spans
        // 2+48+4 = 54 bytes plus the 8-byte camera name, so the Exif IFD lands at 8+54+8 = 70.
        offset += 2 + 12 * static_cast<std::uint32_t>(ifd.size()) + 4;
        for (const auto& e : ifd)
            if (e.value.size() > 4)
                offset += static_cast<std::uint32_t>(e.value.size() + (e.value.size() & 1));
    }
    TiffBytes t(big);
    t.out += big ? "MM" : "II";
    t.U16(42);
    t.U32(8);
    for (std::size_t i = 0; i < ifds.size(); ++i) {
        const auto& ifd = ifds[i];
        // Where this IFD's first out-of-line value goes; it must advance in the same order in
        // which the loop below writes the values.
        std::uint32_t valueAt = at[i] + 2 + 12 * static_cast<std::uint32_t>(ifd.size()) + 4;
        t.U16(static_cast<std::uint16_t>(ifd.size()));
        for (const auto& e : ifd) {
            t.U16(e.tag);
            t.U16(e.type);
            t.U32(e.count);
            // A pointer entry stores the offset of the IFD it names, which the first pass already
            // knows.
            if (e.pointsTo >= 0) {
                t.U32(at[static_cast<std::size_t>(e.pointsTo)]);
            } else if (e.value.size() <= 4) {
                // Values of up to 4 bytes sit inside the entry, left-justified and zero-padded.
                // They are copied as given, so the caller must supply them in the block's order.
                std::string v = e.value;
                v.resize(4, '\0');
                t.out += v;
            } else {
                t.U32(valueAt);
                valueAt += static_cast<std::uint32_t>(e.value.size() + (e.value.size() & 1));
            }
        }
        // The next-IFD offset is 0, so the IFDs are not chained; they are reached only through the
        // pointer entries.
        t.U32(0);
        // Writes the out-of-line values in the order their offsets were handed out, with the same
        // even-length padding the first pass assumed.
        for (const auto& e : ifd) {
            if (e.value.size() > 4) {
                t.out += e.value;
                if (e.value.size() & 1)
                    t.out += '\0';
            }
        }
    }
    return t.out;
}

inline std::string Short(bool big, std::uint16_t v)
{
    TiffBytes t(big);
    t.U16(v);
    return t.out;
}

// Each rational is written as its numerator and then its denominator, each a 32-bit word in the
// block's order.
inline std::string Rationals(bool big, std::vector<std::pair<std::uint32_t, std::uint32_t>> values)
{
    TiffBytes t(big);
    for (auto [n, d] : values) {
        t.U32(n);
        t.U32(d);
    }
    return t.out;
}

inline std::string ExifTiff(const ExifOptions& o)
{
    const bool b = o.bigEndian;
    std::vector<std::vector<FixtureEntry>> ifds(1);
    // The entries use standard EXIF tags and TIFF types (1 BYTE, 2 ASCII, 3 SHORT, 4 LONG, 5
    // RATIONAL, 7 UNDEFINED). The explicit string lengths keep each trailing NUL.
    ifds[0].push_back({0x010F, 2, 8, std::string("SnapCam\0", 8)});
    ifds[0].push_back({0x0112, 3, 1, Short(b, static_cast<std::uint16_t>(o.orientation))});
    // A LONG pointer to IFD 1, the Exif IFD pushed below; LayOutTiff fills in its offset.
    ifds[0].push_back({0x8769, 4, 1, {}, 1});
    std::vector<FixtureEntry> exif = {{0x9003, 2, 20, std::string("2026:05:01 10:11:12\0", 20)}};
    if (o.makerNote)
        exif.push_back({0x927C, 7, 16, "LEAKMAKER-48.858"});
    ifds.push_back(exif);
    if (o.gps) {
        // The GPS pointer is added only together with the GPS IFD, which becomes IFD 2.
        ifds[0].push_back({0x8825, 4, 1, {}, 2});
        // Each coordinate is three rationals; a denominator of 100 carries two decimals, as in
        // 2964/100.
        ifds.push_back({{0x0000, 1, 4, std::string("\2\3\0\0", 4)},
                        {0x0001, 2, 2, std::string("N\0", 2)},
                        {0x0002, 5, 3, Rationals(b, {{48, 1}, {51, 1}, {2964, 100}})},
                        {0x0003, 2, 2, std::string("E\0", 2)},
                        {0x0004, 5, 3, Rationals(b, {{2, 1}, {17, 1}, {4020, 100}})},
                        {0x0012, 2, 14, std::string("LEAKGPS-WGS84\0", 14)}});
    }
    return LayOutTiff(b, ifds);
}

// The length field is big-endian and counts its own two bytes plus the payload, but not the FF and
// marker bytes: a 6-byte payload gives length 00 08. The payload must be at most 65533 bytes to
// fit.
inline std::string Segment(std::uint8_t marker, const std::string& payload)
{
    const std::size_t n = payload.size() + 2;
    return std::string{'\xFF', static_cast<char>(marker), static_cast<char>(n >> 8), static_cast<char>(n & 0xFF)} +
           payload;
}

inline std::string ExifSegment(const ExifOptions& o)
{
    // In APP1 the TIFF block follows the 6-byte Exif identifier.
    return Segment(0xE1, std::string("Exif\0\0", 6) + ExifTiff(o));
}

inline std::string XmpSegment()
{
    // An XMP packet in APP1 is recognised by its namespace identifier, 29 bytes including the NUL.
    return Segment(0xE1, std::string("http://ns.adobe.com/xap/1.0/\0", 29) +
                             "<x:xmpmeta><exif:GPSLatitude>48,51.49N LEAKXMP</exif:GPSLatitude></x:xmpmeta>");
}

inline std::string IptcSegment()
{
    // Photoshop's resource block holding IPTC 2:90 (City).
    std::string iptc = std::string("\x1C\x02\x5A\x00\x0B", 5) + "LEAKIPTC-Pa";
    // An image resource consists of the signature, the id 0x0404, an empty name padded to two
    // bytes, a 4-byte big-endian size and the data padded to even length. Here the data is 5 + 11
    // = 16 bytes, so no pad byte is added.
    std::string block = std::string("8BIM\x04\x04\0\0", 8);
    const std::size_t n = iptc.size();
    block += std::string{0, 0, static_cast<char>(n >> 8), static_cast<char>(n & 0xFF)} + iptc;
    if (n & 1)
        block += '\0';
    return Segment(0xED, std::string("Photoshop 3.0\0", 14) + block);
}

inline std::string IccSegment()
{
    return Segment(0xE2, std::string("ICC_PROFILE\0\1\1", 14) + "a stand-in profile");
}

// `jpeg` with `segments` put right after its SOI.
inline std::string AfterSoi(const std::string& jpeg, const std::string& segments)
{
    // Assumes jpeg starts with the two SOI bytes, so the segments come before every other marker.
    return jpeg.substr(0, 2) + segments + jpeg.substr(2);
}

// The bytes from the first SOS marker to the end.
inline std::string FromFirstScan(const std::string& jpeg)
{
    // Steps from segment to segment using each length: a segment at 2 with length 16 moves pos to
    // 2+2+16 = 20. It returns empty on a byte that is not FF, when fewer than 4 bytes remain, or
    // when there is no SOS.
    std::size_t pos = 2;
    while (pos + 4 <= jpeg.size() && static_cast<unsigned char>(jpeg[pos]) == 0xFF) {
        const auto marker = static_cast<unsigned char>(jpeg[pos + 1]);
        if (marker == 0xDA)
            return jpeg.substr(pos);
        const std::size_t n = static_cast<unsigned char>(jpeg[pos + 2]) << 8 | static_cast<unsigned char>(jpeg[pos + 3]);
        pos += 2 + n;
    }
    return {};
}

// The orientation (0x0112) in the first EXIF's IFD0; 0 when there is none.
inline int ExifOrientation(const std::string& jpeg)
{
    // Only the first Exif identifier counts. Fourteen bytes are needed: the 6-byte identifier and
    // the 8-byte TIFF header.
    const std::size_t exif = jpeg.find(std::string("Exif\0\0", 6));
    if (exif == std::string::npos || exif + 14 > jpeg.size())
        return 0;
    const std::string t = jpeg.substr(exif + 6);
    const bool big = t[0] == 'M';
    // Returns 0 past the end, so a truncated block ends the search instead of reading out of
    // range.
    auto u16 = [&](std::size_t at) -> unsigned {
        if (at + 2 > t.size())
            return 0;
        const unsigned a = static_cast<unsigned char>(t[at]), b = static_cast<unsigned char>(t[at + 1]);
        return big ? (a << 8 | b) : (b << 8 | a);
    };
    // The 32-bit IFD0 offset at byte 4, assembled from its two 16-bit halves in the block's order.
    const std::size_t ifd0 = big ? (u16(4) << 16 | u16(6)) : (u16(6) << 16 | u16(4));
    const unsigned n = u16(ifd0);
    for (unsigned i = 0; i < n; ++i) {
        const std::size_t e = ifd0 + 2 + 12 * i;
        if (u16(e) == 0x0112)
            return static_cast<int>(u16(e + 8));
    }
    return 0;
}

}  // namespace snapwell::test
