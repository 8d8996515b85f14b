#include "print/OrientedPictures.h"

#include <cstring>
#include <memory>
#include <vector>

#include <QBuffer>
#include <QFile>
#include <QImage>

#include <libheif/heif.h>

namespace snapwell::test {

namespace {

QImage StoredPicture(int w, int h, QRgb top = kStoredTop)
{
    QImage image(w, h, QImage::Format_RGB888);
    image.fill(kStoredBottom);
    for (int y = 0; y < h / 2; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, top);
    return image;
}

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
                    std::memcpy(plane + y * stride + 4 * x, line + 3 * x, 3);
                    plane[y * stride + 4 * x + 3] = y < storedHeight / 2 ? 255 : 128;
                }
                continue;
            }
            for (int x = 0; x < storedWidth * 3; ++x) {
                if (ten) {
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
        Image thumbImage = options.greenThumbnail ? make(kThumbnailTop) : Image(nullptr, &heif_image_release);
        if (options.greenThumbnail && !thumbImage)
            return false;
        heif_image_handle* thumb = nullptr;
        if (Failed(heif_context_encode_thumbnail(ctx.get(), thumbImage ? thumbImage.get() : image.get(), handle.get(), encoder.get(),
                                                 encoding.get(), options.thumbnail, &thumb),
                   why))
            return false;
        if (thumb)
            heif_image_handle_release(thumb);
    }
    if (!options.exif.empty() &&
        Failed(heif_context_add_exif_metadata(ctx.get(), handle.get(), options.exif.data(), static_cast<int>(options.exif.size())),
               why))
        return false;
    if (Failed(heif_context_write_to_file(ctx.get(), QFile::encodeName(path).constData()), why))
        return false;
    if (orientation < 5)
        return true;
    // libheif 1.15 writes the turned size into ispe; phones write the size
    // as stored (before irot), as the format wants: swap the sides back.
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    QByteArray bytes = file.readAll();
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

// Little-endian TIFF writing: IFD entries point into a data area after them.
struct Tiff {
    QByteArray bytes;
    void U16(quint16 v) { bytes.append(char(v & 0xFF)).append(char(v >> 8)); }
    void U32(quint32 v)
    {
        U16(quint16(v & 0xFFFF));
        U16(quint16(v >> 16));
    }
    void Put32(int at, quint32 v)
    {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = char((v >> (8 * i)) & 0xFF);
    }
};

struct Entry {
    quint16 tag, type;
    quint32 count;
    quint32 value;  // inline value or, for `data`, its offset (filled in)
    QByteArray data = {};
};

// Writes one IFD at the end of `t` and the data of its long entries after
// it; returns where the "next IFD" field and each entry's value lie.
std::vector<int> WriteIfd(Tiff& t, std::vector<Entry> entries)
{
    std::vector<int> valueAt;
    t.U16(quint16(entries.size()));
    const int start = int(t.bytes.size());
    const int dataStart = start + int(entries.size()) * 12 + 4;
    int data = dataStart;
    for (auto& e : entries) {
        t.U16(e.tag);
        t.U16(e.type);
        t.U32(e.count);
        valueAt.push_back(int(t.bytes.size()));
        if (!e.data.isEmpty()) {
            t.U32(quint32(data));
            data += int(e.data.size() + (e.data.size() & 1));
        } else if (e.type == 3 && e.count == 1) {
            t.U16(quint16(e.value));
            t.U16(0);
        } else {
            t.U32(e.value);
        }
    }
    valueAt.push_back(int(t.bytes.size()));  // next IFD
    t.U32(0);
    for (auto& e : entries)
        if (!e.data.isEmpty()) {
            t.bytes.append(e.data);
            if (e.data.size() & 1)
                t.bytes.append('\0');
        }
    return valueAt;
}

QByteArray Shorts(std::initializer_list<quint16> values)
{
    Tiff t;
    for (auto v : values)
        t.U16(v);
    return t.bytes;
}

}  // namespace

void WriteDngWithPreview(const QString& path, int storedWidth, int storedHeight, int orientation)
{
    QByteArray jpeg;
    {
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        StoredPicture(storedWidth, storedHeight).save(&buffer, "JPG", 95);
    }
    // The raw picture is bigger than the preview, as in a camera's file, so
    // libraw takes the preview for the thumbnail and the CFA for the raw.
    const int rawW = storedWidth * 3, rawH = storedHeight * 3;
    const QByteArray rawData(rawW * rawH * 2, '\0');

    Tiff t;
    t.bytes = QByteArray("II\x2A\x00\x08\x00\x00\x00", 8);
    const QByteArray model("SNAPWELL Test DNG\0", 18);
    std::vector<Entry> ifd0 = {
        {254, 4, 1, 1},
        {256, 4, 1, quint32(storedWidth)},
        {257, 4, 1, quint32(storedHeight)},
        {258, 3, 3, 0, Shorts({8, 8, 8})},
        {259, 3, 1, 7},
        {262, 3, 1, 6},
        {271, 2, 9, 0, QByteArray("SNAPWELL\0", 9)},
        {272, 2, 5, 0, QByteArray("Test\0", 5)},
        {273, 4, 1, 0},  // the preview's offset, filled in below
        {274, 3, 1, quint32(orientation)},
        {277, 3, 1, 3},
        {278, 4, 1, quint32(storedHeight)},
        {279, 4, 1, quint32(jpeg.size())},
        {330, 4, 1, 0},  // the raw IFD's offset, below
        {50706, 1, 4, 0x00000401},
        {50708, 2, quint32(model.size()), 0, model},
    };
    const std::vector<int> at0 = WriteIfd(t, ifd0);
    const int rawIfd = int(t.bytes.size());
    std::vector<Entry> raw = {
        {254, 4, 1, 0},
        {256, 4, 1, quint32(rawW)},
        {257, 4, 1, quint32(rawH)},
        {258, 3, 1, 16},
        {259, 3, 1, 1},
        {262, 3, 1, 32803},
        {273, 4, 1, 0},
        {277, 3, 1, 1},
        {278, 4, 1, quint32(rawH)},
        {279, 4, 1, quint32(rawData.size())},
        {33421, 3, 2, 0x00020002},
        {33422, 1, 4, 0x02010100},
        {50717, 4, 1, 4095},
    };
    const std::vector<int> atRaw = WriteIfd(t, raw);
    t.Put32(at0[13], quint32(rawIfd));
    t.Put32(at0[8], quint32(t.bytes.size()));
    t.bytes.append(jpeg);
    if (t.bytes.size() & 1)
        t.bytes.append('\0');
    t.Put32(atRaw[6], quint32(t.bytes.size()));
    t.bytes.append(rawData);
    QFile out(path);
    out.open(QIODevice::WriteOnly);
    out.write(t.bytes);
}

void WriteTruncatedCopy(const QString& from, const QString& to, qint64 keep)
{
    QFile in(from);
    in.open(QIODevice::ReadOnly);
    QFile out(to);
    out.open(QIODevice::WriteOnly);
    out.write(in.read(keep));
}

void WriteDamagedCopy(const QString& from, const QString& to, qint64 at, qint64 count)
{
    QFile in(from);
    in.open(QIODevice::ReadOnly);
    QByteArray bytes = in.readAll();
    for (qint64 i = at; i < at + count && i < bytes.size(); ++i)
        bytes[i] = char(0xA5 ^ (i * 37));
    QFile out(to);
    out.open(QIODevice::WriteOnly);
    out.write(bytes);
}

}  // namespace snapwell::test
