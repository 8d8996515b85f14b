/*
 * Removes metadata from JPEG bytes without decoding the picture. StripJpegMetadata walks the
 * marker segments, keeps or drops each one by JpegKeep, and hands an Exif APP1 to
 * RewriteExifWithoutLocation. That function parses the TIFF block with Tiff and, when it finds
 * anything location-bearing or unaccounted for, rebuilds IFD0, Exif and Interop with TiffWriter.
 * Entries hold views into the input, so the input must outlive every Ifd read from it.
 */
#include "web/LocationStrip.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace snapwell {

namespace {

// ---- EXIF (a TIFF block) ----

enum : std::uint16_t {
    // Standard TIFF/Exif tag numbers: the Exif, GPS and Interoperability IFD pointers, the maker
    // note, and the XMP, IPTC and Photoshop blocks.
    kTagExifIfd = 0x8769,
    kTagGpsIfd = 0x8825,
    kTagInteropIfd = 0xA005,
    kTagMakerNote = 0x927C,
    kTagXmp = 0x02BC,
    kTagIptc = 0x83BB,
    kTagPhotoshop = 0x8649,
};

// Tags whose values are offsets into the block (strips, tiles, sub-files,
// thumbnails): they would point nowhere in a rebuilt block.
bool IsOffsetTag(std::uint16_t tag)
{
    // 0x0201 and 0x0202 are the thumbnail's offset and length, which RewriteExifWithoutLocation
    // also reads from IFD1.
    switch (tag) {
    case 0x0111: case 0x0117: case 0x0144: case 0x0145: case 0x014A: case 0x0201: case 0x0202:
        return true;
    default:
        return false;
    }
}

// Tags that hold, or may hold, where the picture was taken.
bool IsLocationTag(std::uint16_t tag)
{
    return tag == kTagGpsIfd || tag == kTagMakerNote || tag == kTagXmp || tag == kTagIptc || tag == kTagPhotoshop;
}

// Bytes per value for each TIFF field type, 0 for unknown ones. Example: type 5 (RATIONAL) with
// count 3 takes 24 bytes, so it is stored out of line.
std::uint64_t TypeSize(std::uint16_t type)
{
    switch (type) {
    case 1: case 2: case 6: case 7: return 1;
    case 3: case 8: return 2;
    case 4: case 9: case 11: case 13: return 4;
    case 5: case 10: case 12: return 8;
    default: return 0;
    }
}

// value views the block itself, so its offset inside the block can be recovered from its pointer.
struct Entry {
    std::uint16_t tag = 0;
    std::uint16_t type = 0;
    std::uint32_t count = 0;
    std::string_view value;  // count * type size bytes, inline or not
};

struct Ifd {
    std::vector<Entry> entries;
    std::uint32_t next = 0;
};

// Bounds-checked reads over a TIFF block. Header must run first, because it sets the byte order
// that every later read uses (little-endian until then).
class Tiff {
public:
    explicit Tiff(std::string_view t) : m_t(t) {}

    bool Header(std::uint32_t& ifd0)
    {
        if (m_t.size() < 8)
            return false;
        if (m_t[0] == 'I' && m_t[1] == 'I')
            m_big = false;
        else if (m_t[0] == 'M' && m_t[1] == 'M')
            m_big = true;
        else
            return false;
        std::uint16_t magic = 0;
        // The first IFD's offset follows the magic 42, at byte 4.
        return U16(2, magic) && magic == 42 && U32(4, ifd0);
    }

    // An IFD is a 2-byte count, 12-byte entries and a 4-byte next offset, and the whole table must
    // fit. Example: offset 8 with 3 entries ends at 46 and needs a block of at least 50 bytes.
    bool Read(std::uint32_t offset, Ifd& ifd) const
    {
        std::uint16_t n = 0;
        if (!U16(offset, n))
            return false;
        const std::uint64_t end = std::uint64_t{offset} + 2 + std::uint64_t{n} * 12;
        if (end + 4 > m_t.size())
            return false;
        for (std::uint16_t i = 0; i < n; ++i) {
            const std::uint64_t at = std::uint64_t{offset} + 2 + std::uint64_t{i} * 12;
            Entry e;
            if (!U16(at, e.tag) || !U16(at + 2, e.type) || !U32(at + 4, e.count))
                return false;
            const std::uint64_t unit = TypeSize(e.type);
            if (unit == 0)
                continue;  // a type no reader knows the size of: left out
            const std::uint64_t size = unit * e.count;
            // Values of at most 4 bytes sit in the entry's last 4 bytes; the view then covers only
            // size bytes, so a SHORT spans 2.
            if (size <= 4) {
                e.value = m_t.substr(static_cast<std::size_t>(at + 8), static_cast<std::size_t>(size));
            } else {
                std::uint32_t where = 0;
                // A larger value must lie wholly inside the block, or the whole IFD counts as
                // damaged.
                if (!U32(at + 8, where) || std::uint64_t{where} + size > m_t.size())
                    return false;
                e.value = m_t.substr(where, static_cast<std::size_t>(size));
            }
            ifd.entries.push_back(e);
        }
        return U32(end, ifd.next);
    }

    bool U16(std::uint64_t at, std::uint16_t& v) const
    {
        // 64-bit offsets keep at + 2 from wrapping for offsets taken from the block.
        if (at + 2 > m_t.size())
            return false;
        const auto b0 = static_cast<std::uint8_t>(m_t[at]), b1 = static_cast<std::uint8_t>(m_t[at + 1]);
        v = m_big ? static_cast<std::uint16_t>(b0 << 8 | b1) : static_cast<std::uint16_t>(b1 << 8 | b0);
        return true;
    }

    bool U32(std::uint64_t at, std::uint32_t& v) const
    {
        std::uint16_t a = 0, b = 0;
        if (!U16(at, a) || !U16(at + 2, b))
            return false;
        // Built from two 16-bit halves in the block's order: little-endian puts the low half
        // first.
        v = m_big ? (std::uint32_t{a} << 16 | b) : (std::uint32_t{b} << 16 | a);
        return true;
    }

    bool Big() const { return m_big; }

private:
    std::string_view m_t;
    bool m_big = false;
};

// Appends to a fresh block in the given byte order. Offsets are positions in Out, so the header
// must be written first.
class TiffWriter {
public:
    explicit TiffWriter(bool big) : m_big(big) {}
    void U16(std::uint16_t v)
    {
        if (m_big) {
            m_out += static_cast<char>(v >> 8);
            m_out += static_cast<char>(v & 0xFF);
        } else {
            m_out += static_cast<char>(v & 0xFF);
            m_out += static_cast<char>(v >> 8);
        }
    }
    void U32(std::uint32_t v)
    {
        if (m_big) {
            U16(static_cast<std::uint16_t>(v >> 16));
            U16(static_cast<std::uint16_t>(v & 0xFFFF));
        } else {
            U16(static_cast<std::uint16_t>(v & 0xFFFF));
            U16(static_cast<std::uint16_t>(v >> 16));
        }
    }
    std::string& Out() { return m_out; }

private:
    bool m_big;
    std::string m_out;
};

// What goes into the rebuilt block: the values stay as they are, the one
// pointer an IFD keeps (Exif from IFD0, Interop from Exif) is set anew.
std::vector<Entry> Kept(const Ifd& ifd, std::uint16_t follow)
{
    std::vector<Entry> kept;
    for (const Entry& e : ifd.entries) {
        // Type 13 entries are IFD pointers whose targets are not copied.
        if (IsLocationTag(e.tag) || IsOffsetTag(e.tag) || e.type == 13)
            continue;
        // Only the one pointer the rebuilt block keeps survives, and only when it equals follow;
        // with follow 0 both pointers go.
        if (e.tag == kTagExifIfd || e.tag == kTagInteropIfd) {
            if (e.tag != follow)
                continue;
        }
        kept.push_back(e);
    }
    return kept;
}

std::uint64_t Padded(std::uint64_t n)
{
    // Out-of-line values start on even offsets: 5 bytes take 6.
    return n + (n & 1);
}

std::uint64_t IfdSize(const std::vector<Entry>& entries)
{
    // Example: two entries, one of them with a 7-byte value: 2 + 24 + 4 + 8 = 38.
    std::uint64_t size = 2 + 12 * std::uint64_t{entries.size()} + 4;
    for (const Entry& e : entries)
        if (e.value.size() > 4)
            size += Padded(e.value.size());
    return size;
}

// Writes one IFD at the writer's end (its offset is the output's size):
// entries, no next IFD, then the values that do not fit an entry.
void WriteIfd(TiffWriter& w, const std::vector<Entry>& entries, std::uint16_t pointerTag, std::uint32_t pointer)
{
    // Output offsets equal TIFF offsets because the writer's output begins with the 8-byte header.
    const auto start = static_cast<std::uint32_t>(w.Out().size());
    // Out-of-line values follow the table and the next pointer in entry order, the same order the
    // second loop writes them in, so each stored offset matches.
    std::uint32_t valueAt = start + 2 + 12 * static_cast<std::uint32_t>(entries.size()) + 4;
    w.U16(static_cast<std::uint16_t>(entries.size()));
    for (const Entry& e : entries) {
        w.U16(e.tag);
        // The kept pointer is written as one LONG holding the new position, whatever type it had
        // before.
        if (e.tag == pointerTag) {
            w.U16(4);
            w.U32(1);
            w.U32(pointer);
            continue;
        }
        w.U16(e.type);
        w.U32(e.count);
        if (e.value.size() <= 4) {
            std::string inlineValue(e.value);
            inlineValue.resize(4, '\0');
            w.Out() += inlineValue;
        } else {
            w.U32(valueAt);
            valueAt += static_cast<std::uint32_t>(Padded(e.value.size()));
        }
    }
    // No next IFD, so IFD1 and its thumbnail never reach the output.
    w.U32(0);
    for (const Entry& e : entries) {
        if (e.value.size() <= 4)
            continue;
        w.Out() += e.value;
        if (e.value.size() & 1)
            w.Out() += '\0';
    }
}

const Entry* Find(const Ifd& ifd, std::uint16_t tag)
{
    for (const Entry& e : ifd.entries)
        if (e.tag == tag)
            return &e;
    return nullptr;
}

// A directory pointer's value: one LONG (or IFD).
std::optional<std::uint32_t> Pointer(const Tiff& tiff, std::string_view whole, const Entry& e)
{
    // Only a single LONG or IFD-typed value is accepted, so the value is 4 bytes and sits inline
    // in the entry.
    if ((e.type != 4 && e.type != 13) || e.count != 1)
        return std::nullopt;
    // The value is inline: read it through the block's byte order.
    const std::size_t at = static_cast<std::size_t>(e.value.data() - whole.data());
    std::uint32_t v = 0;
    if (!tiff.U32(at, v))
        return std::nullopt;
    return v;
}

bool HoldsMetadataMarkers(std::string_view data)
{
    // Any FF byte followed by E1 through EF counts, even inside compressed data.
    for (std::size_t i = 0; i + 1 < data.size(); ++i) {
        const auto b = static_cast<std::uint8_t>(data[i + 1]);
        if (static_cast<std::uint8_t>(data[i]) == 0xFF && b >= 0xE1 && b <= 0xEF)
            return true;
    }
    return false;
}

}  // namespace

// Returns false when the block is damaged; true with *changed false when the block may stay as it
// is; true with *changed true when out holds the rebuilt block.
bool RewriteExifWithoutLocation(std::string_view t, std::string& out, bool* changed)
{
    out.clear();
    *changed = false;
    Tiff tiff(t);
    std::uint32_t ifd0At = 0;
    Ifd ifd0, exif, interop, ifd1;
    if (!tiff.Header(ifd0At) || !tiff.Read(ifd0At, ifd0))
        return false;
    // Set by any location tag in IFD0 or Exif, by a thumbnail holding APPn markers, or by GPS, XMP
    // or IPTC in IFD1.
    bool location = false;
    for (const Entry& e : ifd0.entries)
        location = location || IsLocationTag(e.tag);
    bool hasExif = false, hasInterop = false;
    std::uint32_t exifAt = 0, interopAt = 0, thumbAt = 0, thumbSize = 0;
    if (const Entry* p = Find(ifd0, kTagExifIfd)) {
        const auto at = Pointer(tiff, t, *p);
        // A pointer back to IFD0 counts as damage, as does an unreadable Exif IFD.
        if (!at || *at == ifd0At || !tiff.Read(*at, exif))
            return false;
        hasExif = true;
        exifAt = *at;
        for (const Entry& e : exif.entries)
            location = location || IsLocationTag(e.tag);
        if (const Entry* q = Find(exif, kTagInteropIfd)) {
            const auto iat = Pointer(tiff, t, *q);
            // The Interop IFD must differ from both IFD0 and the Exif IFD.
            if (!iat || *iat == ifd0At || *iat == *at || !tiff.Read(*iat, interop))
                return false;
            hasInterop = true;
            interopAt = *iat;
        }
    }
    if (ifd0.next != 0) {
        if (ifd0.next == ifd0At || !tiff.Read(ifd0.next, ifd1))
            return false;
        // A thumbnail is a JPEG of its own: one with APPn blocks may carry them too.
        const Entry* start = Find(ifd1, 0x0201);
        const Entry* length = Find(ifd1, 0x0202);
        if (start && length) {
            const auto s = Pointer(tiff, t, *start);
            const auto n = Pointer(tiff, t, *length);
            // Both values must be single LONGs, and the thumbnail must lie inside the block.
            if (!s || !n || std::uint64_t{*s} + *n > t.size())
                return false;
            location = location || HoldsMetadataMarkers(t.substr(*s, *n));
            thumbAt = *s;
            thumbSize = *n;
        }
        location = location || Find(ifd1, kTagGpsIfd) || Find(ifd1, kTagXmp) || Find(ifd1, kTagIptc);
    }
    if (!location) {
        // Kept as it is only when every byte belongs to what is kept or is
        // zero: what an earlier editor left unreferenced (an old GPS block)
        // would otherwise go along unseen.
        std::vector<bool> used(t.size(), false);
        // Marks n bytes from offset from, stopping at the block's end.
        auto use = [&used](std::uint64_t from, std::uint64_t n) {
            for (std::uint64_t i = from; i < from + n && i < used.size(); ++i)
                used[static_cast<std::size_t>(i)] = true;
        };
        use(0, 8);
        const std::pair<std::uint32_t, const Ifd*> ifds[] = {{ifd0At, &ifd0},
                                                             {exifAt, hasExif ? &exif : nullptr},
                                                             {interopAt, hasInterop ? &interop : nullptr},
                                                             {ifd0.next, ifd0.next ? &ifd1 : nullptr}};
        for (const auto& [at, ifd] : ifds) {
            if (!ifd)
                continue;
            std::uint16_t n = 0;
            // The count is read from the block again because Read leaves out entries of unknown
            // types, so entries.size() may be smaller than the table really is.
            tiff.U16(at, n);
            use(at, 2 + 12 * std::uint64_t{n} + 4);
            for (const Entry& e : ifd->entries)
                if (e.value.size() > 4)
                    use(static_cast<std::uint64_t>(e.value.data() - t.data()), e.value.size());
        }
        // With no thumbnail both values are 0, which marks nothing.
        use(thumbAt, thumbSize);
        bool stray = false;
        for (std::size_t i = 0; i < t.size() && !stray; ++i)
            stray = !used[i] && t[i] != '\0';
        if (!stray)
            return true;
    }

    // Rebuilt: IFD0, its values, the Exif IFD, its values, the Interop IFD
    // and its values; no thumbnail.
    const std::vector<Entry> kept0 = Kept(ifd0, hasExif ? kTagExifIfd : 0);
    // When absent, exif and interop are empty Ifds; their kept lists are then empty and are never
    // written.
    const std::vector<Entry> keptExif = Kept(exif, hasInterop ? kTagInteropIfd : 0);
    const std::vector<Entry> keptInterop = Kept(interop, 0);
    // Layout: the 8-byte header, then IFD0 with its values, then Exif, then Interop.
    const std::uint64_t newExifAt = 8 + IfdSize(kept0);
    const std::uint64_t newInteropAt = newExifAt + IfdSize(keptExif);
    if (newInteropAt + IfdSize(keptInterop) > 0xFFFF)
        return false;  // no APP1 holds it
    TiffWriter w(tiff.Big());
    w.Out() += tiff.Big() ? "MM" : "II";
    w.U16(42);
    // IFD0 always starts right after the header.
    w.U32(8);
    // Without an Exif IFD, kept0 holds no Exif pointer, so pointerTag never matches.
    WriteIfd(w, kept0, kTagExifIfd, static_cast<std::uint32_t>(newExifAt));
    if (hasExif)
        WriteIfd(w, keptExif, kTagInteropIfd, static_cast<std::uint32_t>(newInteropAt));
    // Interop keeps no pointer, so tag 0 and offset 0 are passed.
    if (hasInterop)
        WriteIfd(w, keptInterop, 0, 0);
    out = std::move(w.Out());
    *changed = true;
    return true;
}

namespace {

// ---- JPEG markers ----

constexpr std::uint8_t kSoi = 0xD8, kEoi = 0xD9, kSos = 0xDA, kApp0 = 0xE0, kApp1 = 0xE1, kApp2 = 0xE2,
                       kApp13 = 0xED, kApp14 = 0xEE, kApp15 = 0xEF, kCom = 0xFE;

bool StartsWith(std::string_view s, std::string_view prefix)
{
    return s.size() >= prefix.size() && s.substr(0, prefix.size()) == prefix;
}

enum class Verdict { Keep, Drop, RewriteExif };

// COM is dropped only for ColourProfileOnly. Non-APP markers (tables, frame and scan headers)
// always stay, as do APP0 and APP14. APP2 stays only as an ICC profile. An Exif APP1 is rewritten
// only for AllButLocation, so ColourProfileOnly drops it.
Verdict Judge(std::uint8_t marker, std::string_view payload, JpegKeep keep)
{
    const bool app = marker >= kApp0 && marker <= kApp15;
    if (marker == kCom)
        return keep == JpegKeep::ColourProfileOnly ? Verdict::Drop : Verdict::Keep;
    if (!app)
        return Verdict::Keep;
    if (marker == kApp0 || marker == kApp14)
        return Verdict::Keep;
    if (marker == kApp2)
        return StartsWith(payload, std::string_view("ICC_PROFILE\0", 12)) ? Verdict::Keep : Verdict::Drop;
    if (marker == kApp1 && keep == JpegKeep::AllButLocation && StartsWith(payload, std::string_view("Exif\0\0", 6)))
        return Verdict::RewriteExif;
    return Verdict::Drop;  // XMP, IPTC (APP13), vendors' blocks
}

void PutSegment(std::string& out, std::uint8_t marker, std::string_view payload)
{
    // The length counts its own two bytes, so payloads of up to 65533 bytes fit; each caller stays
    // within that.
    const std::size_t length = payload.size() + 2;
    out += '\xFF';
    out += static_cast<char>(marker);
    out += static_cast<char>(length >> 8);
    out += static_cast<char>(length & 0xFF);
    out += payload;
}

std::uint8_t Byte(std::string_view s, std::size_t i)
{
    return static_cast<std::uint8_t>(s[i]);
}

}  // namespace

bool LooksLikeJpeg(std::string_view b)
{
    return b.size() >= 3 && Byte(b, 0) == 0xFF && Byte(b, 1) == kSoi && Byte(b, 2) == 0xFF;
}

// ok stays false when the marker structure is broken or the file ends before any scan. A file cut
// off inside its scan still succeeds.
StrippedJpeg StripJpegMetadata(std::string_view in, JpegKeep keep)
{
    StrippedJpeg result;
    if (!LooksLikeJpeg(in))
        return result;
    std::string out;
    out.reserve(in.size());
    out += "\xFF\xD8";
    bool changed = false;
    std::size_t pos = 2;
    for (;;) {
        // A marker: 0xFF, any fill 0xFF, then its code.
        if (pos >= in.size())
            return result;  // ends before a scan: no picture
        if (Byte(in, pos) != 0xFF)
            return result;
        // Fill bytes are skipped and not copied. When that is the only difference, changed stays
        // false and the original bytes come back.
        while (pos < in.size() && Byte(in, pos) == 0xFF)
            ++pos;
        if (pos >= in.size())
            return result;
        const std::uint8_t marker = Byte(in, pos++);
        if (marker == kEoi) {
            out += "\xFF\xD9";
            changed = changed || pos < in.size();  // what follows EOI (appended pictures, videos) goes
            break;
        }
        // 0x00 and a second SOI cannot stand here, so the file is refused.
        if (marker == 0x00 || marker == kSoi)
            return result;
        // TEM and RST0-RST7 stand alone, with no length field.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            out += '\xFF';
            out += static_cast<char>(marker);
            continue;
        }
        if (pos + 2 > in.size())
            return result;
        const std::size_t length = std::size_t{Byte(in, pos)} << 8 | Byte(in, pos + 1);
        // The length includes its own two bytes: 0x0010 means a 14-byte payload.
        if (length < 2 || pos + length > in.size())
            return result;
        const std::string_view payload = in.substr(pos + 2, length - 2);
        pos += length;
        switch (Judge(marker, payload, keep)) {
        case Verdict::Keep:
            PutSegment(out, marker, payload);
            break;
        case Verdict::Drop:
            changed = true;
            break;
        case Verdict::RewriteExif: {
            std::string tiff;
            bool rewritten = false;
            // The TIFF block starts after the 6-byte "Exif\0\0" header.
            if (!RewriteExifWithoutLocation(payload.substr(6), tiff, &rewritten)) {
                changed = true;  // damaged: dropped whole
            } else if (!rewritten) {
                PutSegment(out, marker, payload);
            } else if (tiff.size() + 6 + 2 > 0xFFFF) {
                // The rebuilt block plus "Exif\0\0" and the 2 length bytes exceeds one segment, so
                // the Exif is dropped.
                changed = true;
            } else {
                PutSegment(out, marker, std::string("Exif\0\0", 6) + tiff);
                changed = true;
            }
            break;
        }
        }
        if (marker != kSos)
            continue;
        // The entropy-coded data up to the next marker, as it is: stuffed
        // zeros and restart markers belong to it. A file cut short in its
        // scan keeps what it has.
        std::size_t end = pos;
        // FF 00 and FF D0-D7 (after any fill) stay in the data; any other marker ends it and is
        // read on the next pass.
        while (end < in.size()) {
            if (Byte(in, end) == 0xFF) {
                std::size_t code = end + 1;
                while (code < in.size() && Byte(in, code) == 0xFF)
                    ++code;  // fill
                // A scan that ends in fill bytes takes them along and ends the file.
                if (code >= in.size()) {
                    end = code;
                    break;
                }
                const std::uint8_t next = Byte(in, code);
                if (next != 0x00 && !(next >= 0xD0 && next <= 0xD7))
                    break;
                end = code + 1;
                continue;
            }
            ++end;
        }
        out.append(in.substr(pos, end - pos));
        pos = end;
        if (pos >= in.size())
            break;
    }
    result.ok = true;
    result.changed = changed;
    // Unchanged files come back byte for byte, fill bytes and all.
    result.bytes = changed ? std::move(out) : std::string(in);
    return result;
}

// Returns a copy of the first Exif APP1 before the scan, with each SHORT orientation tag (0x0112)
// of IFD0 set to 1, the upright value. It is empty when there is no such segment or the block is
// damaged.
std::string UprightExifSegment(std::string_view in)
{
    if (!LooksLikeJpeg(in))
        return {};
    std::size_t pos = 2;
    while (pos + 4 <= in.size() && Byte(in, pos) == 0xFF) {
        const std::uint8_t marker = Byte(in, pos + 1);
        const std::size_t length = std::size_t{Byte(in, pos + 2)} << 8 | Byte(in, pos + 3);
        if (marker == kSos || marker == kEoi || length < 2 || pos + 2 + length > in.size())
            return {};
        const std::string_view payload = in.substr(pos + 4, length - 2);
        if (marker == kApp1 && StartsWith(payload, std::string_view("Exif\0\0", 6))) {
            std::string segment(in.substr(pos, 2 + length));
            const std::string_view t = payload.substr(6);
            Tiff tiff(t);
            std::uint32_t ifd0 = 0;
            Ifd entries;
            if (!tiff.Header(ifd0) || !tiff.Read(ifd0, entries))
                return {};
            std::uint16_t n = 0;
            tiff.U16(ifd0, n);
            for (std::uint16_t i = 0; i < n; ++i) {
                const std::uint64_t at = std::uint64_t{ifd0} + 2 + std::uint64_t{i} * 12;
                std::uint16_t tag = 0, type = 0;
                if (tiff.U16(at, tag) && tag == 0x0112 && tiff.U16(at + 2, type) && type == 3) {
                    // The value's first SHORT, in the block's byte order.
                    const std::size_t value = 4 + 6 + static_cast<std::size_t>(at) + 8;
                    // The value 1 in the block's order: 00 01 big-endian, 01 00 little-endian.
                    segment[value] = tiff.Big() ? '\0' : '\1';
                    segment[value + 1] = tiff.Big() ? '\1' : '\0';
                }
            }
            return segment;
        }
        pos += 2 + length;
    }
    return {};
}

// Inserts segment after SOI, or after a leading APP0 when it is the first segment and fits.
// Example: with an APP0 whose length field is 16, the segment lands at offset 20.
std::string WithSegmentAfterHeader(std::string_view jpeg, std::string_view segment)
{
    std::size_t at = 2;
    if (jpeg.size() >= 6 && Byte(jpeg, 2) == 0xFF && Byte(jpeg, 3) == kApp0) {
        const std::size_t length = std::size_t{Byte(jpeg, 4)} << 8 | Byte(jpeg, 5);
        if (2 + 2 + length <= jpeg.size())
            at = 2 + 2 + length;
    }
    // Clamped, so input shorter than SOI is copied whole before the segment.
    at = std::min(at, jpeg.size());
    std::string out(jpeg.substr(0, at));
    out += segment;
    out += jpeg.substr(at);
    return out;
}

// Joins the profile from ICC_PROFILE APP2 chunks in sequence order. A zero or out-of-range number,
// a changing total, a repeated number or a missing chunk gives empty.
std::string JpegIccProfile(std::string_view in)
{
    if (!LooksLikeJpeg(in))
        return {};
    static constexpr std::string_view kIcc("ICC_PROFILE\0", 12);
    std::vector<std::string_view> chunks;
    std::size_t count = 0;
    std::size_t pos = 2;
    while (pos + 4 <= in.size() && Byte(in, pos) == 0xFF) {
        const std::uint8_t marker = Byte(in, pos + 1);
        const std::size_t length = std::size_t{Byte(in, pos + 2)} << 8 | Byte(in, pos + 3);
        if (marker == kSos || marker == kEoi || length < 2 || pos + 2 + length > in.size())
            break;
        const std::string_view payload = in.substr(pos + 4, length - 2);
        if (marker == kApp2 && StartsWith(payload, kIcc) && payload.size() >= kIcc.size() + 2) {
            // After the 12-byte tag come the 1-based chunk number and the chunk total.
            const std::size_t sequence = Byte(payload, kIcc.size());
            const std::size_t total = Byte(payload, kIcc.size() + 1);
            if (sequence == 0 || total == 0 || (count != 0 && total != count))
                return {};
            count = total;
            // The first chunk fixes the total and later ones must match it, so only the first
            // resize changes the list.
            chunks.resize(total);
            if (sequence > total || !chunks[sequence - 1].empty())
                return {};
            chunks[sequence - 1] = payload.substr(kIcc.size() + 2);
        }
        pos += 2 + length;
    }
    std::string profile;
    for (const std::string_view chunk : chunks) {
        // An empty chunk counts as missing.
        if (chunk.empty())
            return {};
        profile += chunk;
    }
    return profile;
}

}  // namespace snapwell
