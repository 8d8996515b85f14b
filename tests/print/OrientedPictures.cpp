/*
 * Writes the picture files the print tests open. These are HEIF and AVIF through libheif with an
 * orientation, an optional thumbnail and Exif; a tiled HEIF grid built box by box from tiles that
 * libheif encodes one at a time; a DNG wrapping a JPEG preview; and truncated or damaged copies of
 * any file. Every picture starts from StoredPicture, with the upper half one colour and the lower
 * half blue, so a test can see how it was turned. The HEIF writers return false on failure and,
 * given a non-null why, a reason.
 */
#include "print/OrientedPictures.h"

#include "sample-card/DngFile.h"

#include <cstring>
#include <memory>
#include <tuple>
#include <vector>

#include <QBuffer>
#include <QFile>
#include <QImage>

#include <libheif/heif.h>

namespace snapwell::test {

namespace {

// RGB888 keeps each scan line at 3 bytes per pixel, which the plane copies below count on.
QImage StoredPicture(int w, int h, QRgb top = kStoredTop)
{
    QImage image(w, h, QImage::Format_RGB888);
    image.fill(kStoredBottom);
    for (int y = 0; y < h / 2; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, top);
    return image;
}

// True on any libheif error, copying its message into why when why is given.
bool Failed(heif_error e, QString* why)
{
    if (e.code == heif_error_Ok)
        return false;
    if (why)
        *why = QString::fromUtf8(e.message);
    return true;
}

}  // namespace

bool WriteOrientedHeif(const QString& path, int storedWidth, int storedHeight, int orientation,
                       const HeifOptions& options, QString* why)
{
    // Each libheif object sits in a unique_ptr with its release function, so every early return
    // frees whatever was made so far.
    std::unique_ptr<heif_context, decltype(&heif_context_free)> ctx(heif_context_alloc(), &heif_context_free);
    heif_encoder* encoderRaw = nullptr;
    if (Failed(heif_context_get_encoder_for_format(
                   ctx.get(), options.avif ? heif_compression_AV1 : heif_compression_HEVC, &encoderRaw),
               why))
        return false;
    std::unique_ptr<heif_encoder, decltype(&heif_encoder_release)> encoder(encoderRaw, &heif_encoder_release);
    heif_encoder_set_lossy_quality(encoder.get(), 80);

    using Image = std::unique_ptr<heif_image, decltype(&heif_image_release)>;
    const bool ten = options.bitDepth > 8;
    const auto make = [&](QRgb top) -> Image {
        const QImage stored = StoredPicture(storedWidth, storedHeight, top);
        heif_image* raw = nullptr;
        // Alpha is written only for 8-bit pictures; a 10-bit one is always plain RGB.
        const bool alpha = options.alpha && !ten;
        const heif_chroma chroma = ten ? heif_chroma_interleaved_RRGGBB_LE
                                       : (alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB);
        if (Failed(heif_image_create(storedWidth, storedHeight, heif_colorspace_RGB, chroma, &raw), why))
            return Image(nullptr, &heif_image_release);
        Image image(raw, &heif_image_release);
        if (Failed(heif_image_add_plane(raw, heif_channel_interleaved, storedWidth, storedHeight, ten ? 10 : 8), why))
            return Image(nullptr, &heif_image_release);
        int stride = 0;
        uint8_t* plane = heif_image_get_plane(raw, heif_channel_interleaved, &stride);
        for (int y = 0; y < storedHeight; ++y) {
            const uchar* line = stored.constScanLine(y);
            if (alpha) {
                for (int x = 0; x < storedWidth; ++x) {
                    // Three colour bytes go into each four-byte RGBA pixel, with alpha 255 in the
                    // upper half and 128 in the lower.
                    std::memcpy(plane + y * stride + 4 * x, line + 3 * x, 3);
                    plane[y * stride + 4 * x + 3] = y < storedHeight / 2 ? 255 : 128;
                }
                continue;
            }
            for (int x = 0; x < storedWidth * 3; ++x) {
                if (ten) {
                    // Shifting left by two stretches 8 bits to 10: 220 becomes 880, stored
                    // little-endian as 0x70 then 0x03.
                    const uint16_t v = static_cast<uint16_t>(line[x] << 2);
                    plane[y * stride + 2 * x] = static_cast<uint8_t>(v & 0xFF);
                    plane[y * stride + 2 * x + 1] = static_cast<uint8_t>(v >> 8);
                } else {
                    plane[y * stride + x] = line[x];
                }
            }
        }
        return image;
    };
    Image image = make(kStoredTop);
    if (!image)
        return false;
    std::unique_ptr<heif_encoding_options, decltype(&heif_encoding_options_free)> encoding(
        heif_encoding_options_alloc(), &heif_encoding_options_free);
    // Only option structs of version 5 or later carry the orientation field set next; with an
    // older one the call fails with a reason.
    if (encoding->version < 5) {
        if (why)
            *why = QStringLiteral("libheif cannot write an orientation");
        return false;
    }
    encoding->image_orientation = static_cast<heif_orientation>(orientation);
    heif_image_handle* handleRaw = nullptr;
    if (Failed(heif_context_encode_image(ctx.get(), image.get(), encoder.get(), encoding.get(), &handleRaw), why))
        return false;
    std::unique_ptr<heif_image_handle, decltype(&heif_image_handle_release)> handle(handleRaw,
                                                                                    &heif_image_handle_release);
    if (options.thumbnail > 0) {
        // With greenThumbnail, a second picture with a kThumbnailTop upper half is encoded as the
        // thumbnail so it differs from the main image; otherwise the main image itself is passed
        // in and scaled to options.thumbnail.
        Image thumbImage = options.greenThumbnail ? make(kThumbnailTop) : Image(nullptr, &heif_image_release);
        if (options.greenThumbnail && !thumbImage)
            return false;
        heif_image_handle* thumb = nullptr;
        if (Failed(heif_context_encode_thumbnail(ctx.get(), thumbImage ? thumbImage.get() : image.get(), handle.get(), encoder.get(),
                                                 encoding.get(), options.thumbnail, &thumb),
                   why))
            return false;
        // Only the main image's handle is kept; the thumbnail handle is released at once.
        if (thumb)
            heif_image_handle_release(thumb);
    }
    if (!options.exif.empty() &&
        Failed(heif_context_add_exif_metadata(ctx.get(), handle.get(), options.exif.data(), static_cast<int>(options.exif.size())),
               why))
        return false;
    if (Failed(heif_context_write_to_file(ctx.get(), QFile::encodeName(path).constData()), why))
        return false;
    // Orientations 1 to 4 keep the sides as they are; only 5 to 8 swap width and height and need
    // the patch below.
    if (orientation < 5)
        return true;
    // libheif 1.15 writes the turned size into ispe; phones write the size
    // as stored (before irot), as the format wants: swap the sides back.
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    QByteArray bytes = file.readAll();
    // Every 'ispe' found in the raw bytes is taken as a box type, followed by 4 bytes of version
    // and flags and then a 4-byte width at +8 and a 4-byte height at +12, which trade places; a
    // match too close to the end stops the search.
    for (qsizetype at = bytes.indexOf("ispe"); at >= 0; at = bytes.indexOf("ispe", at + 4)) {
        if (at + 16 > bytes.size())
            break;
        const QByteArray w = bytes.mid(at + 8, 4), h = bytes.mid(at + 12, 4);
        bytes.replace(at + 8, 4, h);
        bytes.replace(at + 12, 4, w);
    }
    file.seek(0);
    return file.write(bytes) == bytes.size();
}

namespace {

// Big-endian ISO box writing and just enough reading to take one encoded
// tile's hvcC and data out of the file libheif wrote for it.
struct Boxes {
    QByteArray bytes;
    void U8(int v) { bytes.append(char(v & 0xFF)); }
    void U16(quint32 v)
    {
        U8(int(v >> 8));
        U8(int(v));
    }
    void U32(quint32 v)
    {
        U16(v >> 16);
        U16(v & 0xFFFF);
    }
    void Type(const char* fourcc) { bytes.append(fourcc, 4); }
    // Opens a box; Close(at) writes its size.
    int Open(const char* fourcc)
    {
        // Writes a zero size as a placeholder and returns where the box starts. Close later puts
        // bytes.size() - at there, so a box opened at 0 with 12 content bytes gets size 20.
        const int at = int(bytes.size());
        U32(0);
        Type(fourcc);
        return at;
    }
    int OpenFull(const char* fourcc, int version, int flags = 0)
    {
        const int at = Open(fourcc);
        U8(version);
        U8(flags >> 16);
        U16(quint32(flags & 0xFFFF));
        return at;
    }
    void Close(int at)
    {
        const quint32 size = quint32(bytes.size() - at);
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = char((size >> (8 * (3 - i))) & 0xFF);
    }
};

quint64 ReadBe(const QByteArray& b, qsizetype at, int n)
{
    // Reads n bytes as a big-endian number; an n of 0 gives 0, which is what an iloc size field of
    // 0 needs.
    quint64 v = 0;
    for (int i = 0; i < n; ++i)
        v = (v << 8) | quint8(b.at(at + i));
    return v;
}

// The children of the box whose content is b[from, to): type -> [content start, end).
std::vector<std::tuple<QByteArray, qsizetype, qsizetype>> Children(const QByteArray& b, qsizetype from, qsizetype to)
{
    std::vector<std::tuple<QByteArray, qsizetype, qsizetype>> out;
    // Stops at a size below the 8-byte header, which also covers the 0 and 1 escapes for
    // to-the-end and 64-bit sizes, or at a box running past to.
    while (from + 8 <= to) {
        const qsizetype size = qsizetype(ReadBe(b, from, 4));
        if (size < 8 || from + size > to)
            break;
        out.emplace_back(b.mid(from + 4, 4), from + 8, from + size);
        from += size;
    }
    return out;
}

struct Tile {
    QByteArray hvcC;  // the whole box
    QByteArray data;
};

bool TileOf(const QByteArray& file, Tile& tile)
{
    // Walks the top-level boxes to meta, whose first 4 content bytes are version and flags, hence
    // start + 4.
    for (const auto& [type, start, end] : Children(file, 0, file.size())) {
        if (type != "meta")
            continue;
        for (const auto& [t, s, e] : Children(file, start + 4, end)) {
            if (t == "iprp") {
                for (const auto& [t2, s2, e2] : Children(file, s, e)) {
                    if (t2 != "ipco")
                        continue;
                    // hvcC is kept whole, its 8-byte header included, so it can be appended
                    // unchanged into the grid's ipco.
                    for (const auto& [t3, s3, e3] : Children(file, s2, e2))
                        if (t3 == "hvcC")
                            tile.hvcC = file.mid(s3 - 8, e3 - s3 + 8);
                }
            } else if (t == "iloc") {
                // Reads the iloc of a single-item file: byte 4 holds the offset and length sizes
                // in its two nibbles and byte 5 the base and index sizes, then comes the item
                // count in 2 or 4 bytes by version; only the first item's entry is read.
                const int version = quint8(file.at(s));
                const int offsetSize = quint8(file.at(s + 4)) >> 4, lengthSize = quint8(file.at(s + 4)) & 15;
                const int baseSize = quint8(file.at(s + 5)) >> 4;
                const int indexSize = version > 0 ? (quint8(file.at(s + 5)) & 15) : 0;
                qsizetype at = s + 6 + (version < 2 ? 2 : 4);  // one item: the tile
                at += version < 2 ? 2 : 4;                   // its id
                if (version > 0)
                    at += 2;  // construction method: 0, the file
                at += 2;      // data reference
                const quint64 base = ReadBe(file, at, baseSize);
                at += baseSize;
                const int extents = int(ReadBe(file, at, 2));
                at += 2;
                for (int i = 0; i < extents; ++i) {
                    at += indexSize;
                    const quint64 offset = ReadBe(file, at, offsetSize);
                    at += offsetSize;
                    const quint64 length = ReadBe(file, at, lengthSize);
                    at += lengthSize;
                    // Extents are joined in order, each taken from base + offset in the file, into
                    // one block of tile data.
                    tile.data += file.mid(qsizetype(base + offset), qsizetype(length));
                }
            }
        }
    }
    return !tile.hvcC.isEmpty() && !tile.data.isEmpty();
}

// heif_writer callback that appends each chunk to the QByteArray passed as userdata and always
// reports success.
heif_error WriteToBuffer(heif_context*, const void* data, size_t size, void* userdata)
{
    static_cast<QByteArray*>(userdata)->append(static_cast<const char*>(data), qsizetype(size));
    return heif_error{heif_error_Ok, heif_suberror_Unspecified, ""};
}

}  // namespace

bool WriteGridHeif(const QString& path, int tileWidth, int tileHeight, int columns, int rows, int orientation,
                   QString* why)
{
    // irot counts quarter turns anticlockwise: 3 gives 2, 6 gives 3 and 8 gives 1, while every
    // other orientation, mirrored ones included, gives 0 and no irot.
    const int angle = orientation == 3 ? 2 : orientation == 6 ? 3 : orientation == 8 ? 1 : 0;  // anticlockwise
    const QImage whole = StoredPicture(tileWidth * columns, tileHeight * rows);
    std::vector<Tile> tiles;
    // Each tile is encoded alone as a whole file in a fresh context, row by row, and TileOf takes
    // its hvcC and data out; tiles thus ends up in reading order, which the dimg list below
    // follows.
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            std::unique_ptr<heif_context, decltype(&heif_context_free)> ctx(heif_context_alloc(), &heif_context_free);
            heif_encoder* encoderRaw = nullptr;
            if (Failed(heif_context_get_encoder_for_format(ctx.get(), heif_compression_HEVC, &encoderRaw), why))
                return false;
            std::unique_ptr<heif_encoder, decltype(&heif_encoder_release)> encoder(encoderRaw, &heif_encoder_release);
            heif_encoder_set_lossy_quality(encoder.get(), 80);
            heif_image* raw = nullptr;
            if (Failed(heif_image_create(tileWidth, tileHeight, heif_colorspace_RGB, heif_chroma_interleaved_RGB, &raw),
                       why))
                return false;
            std::unique_ptr<heif_image, decltype(&heif_image_release)> image(raw, &heif_image_release);
            if (Failed(heif_image_add_plane(raw, heif_channel_interleaved, tileWidth, tileHeight, 8), why))
                return false;
            int stride = 0;
            uint8_t* plane = heif_image_get_plane(raw, heif_channel_interleaved, &stride);
            const QImage part = whole.copy(c * tileWidth, r * tileHeight, tileWidth, tileHeight);
            for (int y = 0; y < tileHeight; ++y)
                std::memcpy(plane + y * stride, part.constScanLine(y), size_t(tileWidth) * 3);
            if (Failed(heif_context_encode_image(ctx.get(), raw, encoder.get(), nullptr, nullptr), why))
                return false;
            QByteArray file;
            heif_writer writer{1, &WriteToBuffer};
            if (Failed(heif_context_write(ctx.get(), &writer, &file), why))
                return false;
            Tile tile;
            if (!TileOf(file, tile)) {
                if (why)
                    *why = QStringLiteral("no tile in the encoder's file");
                return false;
            }
            tiles.push_back(tile);
        }
    }

    // Tiles take item ids 1 to count and the grid takes count + 1, which pitm names as the primary
    // item.
    const int count = columns * rows;
    const int gridId = count + 1;
    Boxes f;
    // ftyp: major brand heic, minor version 0, compatible brands mif1 and heic.
    int box = f.Open("ftyp");
    f.Type("heic");
    f.U32(0);
    f.Type("mif1");
    f.Type("heic");
    f.Close(box);

    const int meta = f.OpenFull("meta", 0);
    // hdlr: a zero word, handler type pict, three reserved words and an empty name written as one
    // zero byte.
    box = f.OpenFull("hdlr", 0);
    f.U32(0);
    f.Type("pict");
    f.U32(0);
    f.U32(0);
    f.U32(0);
    f.U8(0);
    f.Close(box);
    box = f.OpenFull("pitm", 0);
    f.U16(quint32(gridId));
    f.Close(box);

    // iloc with 4-byte offsets, filled in once mdat's place is known.
    box = f.OpenFull("iloc", 0);
    // 0x44 puts offset size 4 in the high nibble and length size 4 in the low one, as TileOf reads
    // them; the next byte sets base size 0.
    f.U8(0x44);
    f.U8(0x00);
    f.U16(quint32(count + 1));
    std::vector<int> offsetAt;
    // Each item gets an id, data reference 0 and one extent; the extent's offset is a placeholder
    // recorded in offsetAt, and its length is the tile's data size or 8 for the grid descriptor.
    for (int id = 1; id <= count + 1; ++id) {
        f.U16(quint32(id));
        f.U16(0);
        f.U16(1);
        offsetAt.push_back(int(f.bytes.size()));
        f.U32(0);
        f.U32(quint32(id <= count ? tiles[size_t(id - 1)].data.size() : 8));
    }
    f.Close(box);

    box = f.OpenFull("iinf", 0);
    f.U16(quint32(count + 1));
    for (int id = 1; id <= count + 1; ++id) {
        // infe version 2 lays out the id, protection index 0, the item type and an empty name.
        const int infe = f.OpenFull("infe", 2, id <= count ? 1 : 0);  // tiles hidden
        f.U16(quint32(id));
        f.U16(0);
        f.Type(id <= count ? "hvc1" : "grid");
        f.U8(0);
        f.Close(infe);
    }
    f.Close(box);

    box = f.OpenFull("iref", 0);
    const int dimg = f.Open("dimg");
    f.U16(quint32(gridId));
    f.U16(quint32(count));
    for (int id = 1; id <= count; ++id)
        f.U16(quint32(id));
    f.Close(dimg);
    f.Close(box);

    // Properties: each tile's hvcC (1..count), the tiles' ispe, the grid's
    // ispe, its irot.
    const int iprp = f.Open("iprp");
    const int ipco = f.Open("ipco");
    for (const Tile& t : tiles)
        f.bytes.append(t.hvcC);
    box = f.OpenFull("ispe", 0);
    f.U32(quint32(tileWidth));
    f.U32(quint32(tileHeight));
    f.Close(box);
    box = f.OpenFull("ispe", 0);
    f.U32(quint32(tileWidth * columns));
    f.U32(quint32(tileHeight * rows));
    f.Close(box);
    box = f.Open("irot");
    f.U8(angle);
    f.Close(box);
    f.Close(ipco);
    box = f.OpenFull("ipma", 0);
    f.U32(quint32(count + 1));
    // Indices are written in 7 bits, with 0x80 as the essential flag, so count + 3 must stay at or
    // below 127, which allows at most 124 tiles.
    for (int id = 1; id <= count; ++id) {
        f.U16(quint32(id));
        f.U8(2);
        f.U8(0x80 | id);     // its hvcC, essential
        f.U8(count + 1);     // the tiles' ispe
    }
    f.U16(quint32(gridId));
    f.U8(angle ? 2 : 1);
    f.U8(count + 2);
    if (angle)
        f.U8(0x80 | (count + 3));
    f.Close(box);
    f.Close(iprp);
    f.Close(meta);

    const int mdat = f.Open("mdat");
    int at = int(f.bytes.size());
    // Now that the start of mdat's content is known, each tile's offset is patched in, counted
    // from the file start, and then the grid descriptor's offset after the last tile.
    for (int i = 0; i < count; ++i) {
        for (int k = 0; k < 4; ++k)
            f.bytes[offsetAt[size_t(i)] + k] = char((quint32(at) >> (8 * (3 - k))) & 0xFF);
        f.bytes.append(tiles[size_t(i)].data);
        at += int(tiles[size_t(i)].data.size());
    }
    for (int k = 0; k < 4; ++k)
        f.bytes[offsetAt[size_t(count)] + k] = char((quint32(at) >> (8 * (3 - k))) & 0xFF);
    // The 8-byte grid descriptor holds rows and columns minus one in one byte each, so up to 256
    // of each, and the output size in 16 bits.
    f.U8(0);  // version
    f.U8(0);  // flags: 16-bit sizes
    f.U8(rows - 1);
    f.U8(columns - 1);
    f.U16(quint32(tileWidth * columns));
    f.U16(quint32(tileHeight * rows));
    f.Close(mdat);

    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(f.bytes) != f.bytes.size()) {
        if (why)
            *why = out.errorString();
        return false;
    }
    return true;
}

void WriteDngWithPreview(const QString& path, int storedWidth, int storedHeight, int orientation)
{
    QByteArray jpeg;
    {
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        StoredPicture(storedWidth, storedHeight).save(&buffer, "JPG", 95);
    }
    QFile out(path);
    out.open(QIODevice::WriteOnly);
    // The JPEG of the stored picture, its stored size and the orientation go to
    // tools::DngWithPreview, and its result is written as is.
    out.write(tools::DngWithPreview(jpeg, storedWidth, storedHeight, orientation));
}

void WriteTruncatedCopy(const QString& from, const QString& to, qint64 keep)
{
    QFile in(from);
    in.open(QIODevice::ReadOnly);
    QFile out(to);
    out.open(QIODevice::WriteOnly);
    // Keeps the first keep bytes; a keep past the end copies the whole file.
    out.write(in.read(keep));
}

void WriteDamagedCopy(const QString& from, const QString& to, qint64 at, qint64 count)
{
    QFile in(from);
    in.open(QIODevice::ReadOnly);
    QByteArray bytes = in.readAll();
    // The count bytes from at onward are overwritten with a pattern that changes with position,
    // clipped at the file's end.
    for (qint64 i = at; i < at + count && i < bytes.size(); ++i)
        bytes[i] = char(0xA5 ^ (i * 37));
    QFile out(to);
    out.open(QIODevice::WriteOnly);
    out.write(bytes);
}

}  // namespace snapwell::test
