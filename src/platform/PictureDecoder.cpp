#include "platform/PictureDecoder.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QTransform>

#include <libheif/heif.h>
#include <libraw/libraw.h>

namespace snapwell {

namespace {

// Names libraw reads; other files go to Qt (a TIFF-based RAW would
// otherwise be shown as its first, tiny, TIFF page where a plugin reads TIFF).
bool IsRawName(const QString& path)
{
    static const char* const kRaw[] = {"dng", "cr2", "cr3", "nef", "arw", "orf", "rw2", "raf"};
    const QString suffix = QFileInfo(path).suffix().toLower();
    return std::any_of(std::begin(kRaw), std::end(kRaw), [&](const char* s) { return suffix == QLatin1String(s); });
}

// The ISO base media brands libheif reads, from the first bytes.
bool LooksLikeHeif(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(64);
    if (head.size() < 12)
        return false;
    const heif_filetype_result kind =
        heif_check_filetype(reinterpret_cast<const uint8_t*>(head.constData()), static_cast<int>(head.size()));
    return kind == heif_filetype_yes_supported || kind == heif_filetype_maybe;
}

// A HEIF's turn and mirror (irot, imir) in the order the file applies them.
struct HeifTransform {
    bool mirror;  // else a turn
    int value;    // quarter turns anticlockwise; mirror axis 0 vertical (left-right), 1 horizontal
};

// The transforms of a HEIF's primary picture, and its size as stored (its
// ispe) in `stored`: libheif 1.15 turns the pixels when decoding, but which
// size its handle reports depends on the kind of item (a single picture's as
// stored, a grid's turned), so the sides are taken from the file here; and it
// cannot mirror more than 8 bits, so those are mirrored here.
std::vector<HeifTransform> HeifTransforms(const QString& path, QSize& stored)
{
    std::vector<HeifTransform> transforms;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return transforms;
    const auto u32 = [](const QByteArray& b, qsizetype at) -> quint64 {
        if (at < 0 || at + 4 > b.size())
            return 0;
        const auto* p = reinterpret_cast<const uchar*>(b.constData() + at);
        return (quint64(p[0]) << 24) | (quint64(p[1]) << 16) | (quint64(p[2]) << 8) | p[3];
    };
    const auto u16 = [](const QByteArray& b, qsizetype at) -> quint64 {
        if (at < 0 || at + 2 > b.size())
            return 0;
        const auto* p = reinterpret_cast<const uchar*>(b.constData() + at);
        return (quint64(p[0]) << 8) | p[1];
    };
    // The top-level meta box, read whole (a few kB in a phone's picture).
    QByteArray meta;
    for (qint64 pos = 0; pos + 8 <= file.size();) {
        file.seek(pos);
        const QByteArray head = file.read(16);
        quint64 size = u32(head, 0);
        if (size == 1)
            size = (u32(head, 8) << 32) | u32(head, 12);
        else if (size == 0)
            size = quint64(file.size() - pos);
        if (size < 8)
            return transforms;
        if (head.mid(4, 4) == "meta") {
            if (size > (1u << 20))
                return transforms;
            file.seek(pos);
            meta = file.read(qint64(size));
            break;
        }
        pos += qint64(size);
    }
    if (meta.size() < 12)
        return transforms;
    struct Child {
        QByteArray type;
        qsizetype start, end;  // content
    };
    const auto children = [&](qsizetype start, qsizetype end) {
        std::vector<Child> list;
        for (qsizetype pos = start; pos + 8 <= end && list.size() < 4096;) {
            const quint64 size = u32(meta, pos);
            if (size < 8 || quint64(end - pos) < size)
                break;
            list.push_back({meta.mid(pos + 4, 4), pos + 8, pos + qsizetype(size)});
            pos += qsizetype(size);
        }
        return list;
    };
    quint64 primary = 0;
    std::vector<Child> properties;
    Child ipma{{}, 0, 0};
    for (const Child& c : children(12, meta.size())) {
        if (c.type == "pitm")
            primary = meta.at(c.start) == 0 ? u16(meta, c.start + 4) : u32(meta, c.start + 4);
        if (c.type == "iprp")
            for (const Child& p : children(c.start, c.end)) {
                if (p.type == "ipco")
                    properties = children(p.start, p.end);
                if (p.type == "ipma")
                    ipma = p;
            }
    }
    if (ipma.type.isEmpty())
        return transforms;
    const int version = meta.at(ipma.start);
    const bool wide = (u32(meta, ipma.start) & 1) != 0;
    qsizetype at = ipma.start + 4;
    const quint64 entries = u32(meta, at);
    at += 4;
    for (quint64 e = 0; e < entries && at < ipma.end; ++e) {
        const quint64 item = version < 1 ? u16(meta, at) : u32(meta, at);
        at += version < 1 ? 2 : 4;
        if (at >= ipma.end)
            break;
        const int count = uchar(meta.at(at++));
        for (int i = 0; i < count && at < ipma.end; ++i) {
            const quint64 index = wide ? (u16(meta, at) & 0x7FFF) : (uchar(meta.at(at)) & 0x7F);
            at += wide ? 2 : 1;
            if (item != primary || index == 0 || index > properties.size())
                continue;
            const Child& prop = properties[index - 1];
            if (prop.type == "ispe" && prop.end - prop.start >= 12)
                stored = QSize(int(std::min<quint64>(u32(meta, prop.start + 4), INT_MAX)),
                               int(std::min<quint64>(u32(meta, prop.start + 8), INT_MAX)));
            if ((prop.type == "irot" || prop.type == "imir") && prop.start < prop.end)
                transforms.push_back({prop.type == "imir", meta.at(prop.start) & (prop.type == "imir" ? 1 : 3)});
        }
    }
    return transforms;
}

// EXIF orientation (1..8) as the turn Qt's reader would apply.
QImageIOHandler::Transformations ExifTurn(int orientation)
{
    switch (orientation) {
    case 2: return QImageIOHandler::TransformationMirror;
    case 3: return QImageIOHandler::TransformationRotate180;
    case 4: return QImageIOHandler::TransformationFlip;
    case 5: return QImageIOHandler::TransformationFlipAndRotate90;
    case 6: return QImageIOHandler::TransformationRotate90;
    case 7: return QImageIOHandler::TransformationMirrorAndRotate90;
    case 8: return QImageIOHandler::TransformationRotate270;
    default: return QImageIOHandler::TransformationNone;
    }
}

// Mirror and flip first, then the quarter turn: the order of Qt's reader.
QImage Turn(QImage image, QImageIOHandler::Transformations t)
{
    const bool mirror = t.testFlag(QImageIOHandler::TransformationMirror);
    const bool flip = t.testFlag(QImageIOHandler::TransformationFlip);
    if (mirror || flip)
        image = image.mirrored(mirror, flip);
    if (t.testFlag(QImageIOHandler::TransformationRotate90))
        image = image.transformed(QTransform().rotate(90));
    return image;
}

}  // namespace

struct PictureDecoder::Source {
    virtual ~Source() = default;
    virtual bool CanRead() const = 0;
    virtual QSize Stored() const = 0;
    virtual bool Turned() const = 0;
    // `enough`: a stored thumbnail at least this large may stand in (see
    // PictureDecoder::Read); sources without thumbnails ignore it.
    virtual QImage Read(const QSize& upright, const QSize& enough, QString& error) = 0;
};

namespace {

// JPEG, PNG, GIF, BMP from a file, or a RAW's JPEG preview from memory.
// `extraTurn` is applied when the picture carries no orientation of its own.
class QtSource : public PictureDecoder::Source {
public:
    QtSource(QString path, QByteArray bytes = {}, QImageIOHandler::Transformations extraTurn = {})
        : m_path(std::move(path)), m_bytes(std::move(bytes))
    {
        auto reader = Reader();
        m_canRead = reader->canRead();
        m_stored = reader->size();
        m_turn = reader->transformation();
        if (m_turn == QImageIOHandler::TransformationNone) {
            m_turn = extraTurn;
            m_ownTurn = false;
        }
    }
    bool CanRead() const override { return m_canRead; }
    QSize Stored() const override { return m_stored; }
    bool Turned() const override { return m_turn.testFlag(QImageIOHandler::TransformationRotate90); }
    QImage Read(const QSize& upright, const QSize& /*enough*/, QString& error) override
    {
        auto reader = Reader();
        reader->setAutoTransform(m_ownTurn);
        // The reader scales the stored picture and turns it afterwards.
        if (upright.isValid() && !upright.isEmpty())
            reader->setScaledSize(Turned() ? upright.transposed() : upright);
        QImage image = reader->read();
        if (image.isNull()) {
            error = reader->errorString();
            return image;
        }
        if (!m_ownTurn)
            image = Turn(std::move(image), m_turn);
        return image;
    }

private:
    std::unique_ptr<QImageReader> Reader()
    {
        if (m_bytes.isEmpty())
            return std::make_unique<QImageReader>(m_path);
        auto& buffer = m_buffers.emplace_back(std::make_unique<QBuffer>(&m_bytes));
        buffer->open(QIODevice::ReadOnly);
        return std::make_unique<QImageReader>(buffer.get());
    }
    QString m_path;
    QByteArray m_bytes;
    std::vector<std::unique_ptr<QBuffer>> m_buffers;  // outlive their readers
    bool m_canRead = false;
    QSize m_stored;
    QImageIOHandler::Transformations m_turn;
    bool m_ownTurn = true;
};

struct HeifContextFree {
    void operator()(heif_context* c) const { heif_context_free(c); }
};
struct HeifHandleFree {
    void operator()(heif_image_handle* h) const { heif_image_handle_release(h); }
};
struct HeifImageFree {
    void operator()(heif_image* i) const { heif_image_release(i); }
};
using HeifHandle = std::unique_ptr<heif_image_handle, HeifHandleFree>;

// HEIF, HEIC, AVIF: the primary picture, or its thumbnail when that covers
// the size asked. libheif applies irot/imir (and clap) when decoding; its
// handles report the size as stored.
class HeifSource : public PictureDecoder::Source {
public:
    explicit HeifSource(const QString& path) : m_context(heif_context_alloc())
    {
        if (!m_context)
            return;
        // One thread per picture: libheif 1.15 decodes a grid's tiles in
        // parallel and, with libde265, now and then pastes a tile wrongly
        // (seen here on two cores). Pictures are decoded side by side by
        // the pool anyway.
        heif_context_set_max_decoding_threads(m_context.get(), 0);
        heif_error e = heif_context_read_from_file(m_context.get(), QFile::encodeName(path).constData(), nullptr);
        if (e.code != heif_error_Ok) {
            m_error = QString::fromUtf8(e.message);
            return;
        }
        heif_image_handle* handle = nullptr;
        e = heif_context_get_primary_image_handle(m_context.get(), &handle);
        if (e.code != heif_error_Ok) {
            m_error = QString::fromUtf8(e.message);
            return;
        }
        m_primary.reset(handle);
        QSize ispe;
        m_transforms = HeifTransforms(path, ispe);
        int turns = 0;
        for (const HeifTransform& t : m_transforms)
            turns += t.mirror ? 0 : t.value;
        m_turned = turns % 2 == 1;
        // The handle's size, unless it is the stored one already turned (a
        // grid's); a crop (clap) keeps the handle's.
        m_stored = QSize(heif_image_handle_get_width(handle), heif_image_handle_get_height(handle));
        if (m_turned && ispe.isValid() && ispe != m_stored && ispe.transposed() == m_stored)
            m_stored = ispe;
        m_upright = m_turned ? m_stored.transposed() : m_stored;
    }
    bool CanRead() const override { return m_primary != nullptr && m_upright.isValid() && !m_upright.isEmpty(); }
    QSize Stored() const override { return m_stored; }
    bool Turned() const override { return m_turned; }
    QImage Read(const QSize& upright, const QSize& enough, QString& error) override
    {
        if (!CanRead()) {
            error = m_error.isEmpty() ? QStringLiteral("not a HEIF picture") : m_error;
            return {};
        }
        const bool mayBeSmaller = enough.isValid() && !enough.isEmpty();
        HeifHandle thumb = SmallestThumbnailCovering(mayBeSmaller ? enough : upright);
        QSize wanted = upright;
        if (thumb && mayBeSmaller && upright.isValid()) {
            // A thumbnail that is enough but smaller than asked stays at its own size.
            QSize own(heif_image_handle_get_width(thumb.get()), heif_image_handle_get_height(thumb.get()));
            if (m_turned)
                own.transpose();
            if (own.width() < upright.width() || own.height() < upright.height())
                wanted = own;
        }
        QImage image = Decode(thumb ? thumb.get() : m_primary.get(), error, false);
        if (image.isNull() && thumb) {
            error.clear();
            wanted = upright;
            image = Decode(m_primary.get(), error, false);  // a broken thumbnail: the picture itself
        }
        if (image.isNull()) {
            // libheif 1.15 mirrors 8-bit pictures only: turn and mirror here.
            QString again;
            image = Decode(m_primary.get(), again, true);
            for (const HeifTransform& t : m_transforms) {
                if (t.mirror)
                    image = image.mirrored(t.value == 1, t.value == 0);  // the axis as libheif 1.15 reads 8-bit ones
                else if (t.value != 0)
                    image = image.transformed(QTransform().rotate(-90.0 * t.value));
            }
            if (!image.isNull())
                error.clear();
        }
        if (!image.isNull() && wanted.isValid() && !wanted.isEmpty() && image.size() != wanted)
            image = image.scaled(wanted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        return image;
    }

private:
    HeifHandle SmallestThumbnailCovering(const QSize& upright) const
    {
        if (!upright.isValid() || upright.isEmpty())
            return {};
        const int count = heif_image_handle_get_number_of_thumbnails(m_primary.get());
        if (count <= 0)
            return {};
        std::vector<heif_item_id> ids(static_cast<std::size_t>(count));
        heif_image_handle_get_list_of_thumbnail_IDs(m_primary.get(), ids.data(), count);
        HeifHandle best;
        qint64 bestArea = 0;
        for (heif_item_id id : ids) {
            heif_image_handle* h = nullptr;
            if (heif_image_handle_get_thumbnail(m_primary.get(), id, &h).code != heif_error_Ok)
                continue;
            HeifHandle handle(h);
            // Stored as the picture is and turned with it.
            QSize size(heif_image_handle_get_width(h), heif_image_handle_get_height(h));
            const bool sameShape = (size.width() >= size.height()) == (m_stored.width() >= m_stored.height());
            if (m_turned)
                size.transpose();
            if (!sameShape || size.width() < upright.width() || size.height() < upright.height())
                continue;
            if (!best || size.width() * size.height() < bestArea) {
                best = std::move(handle);
                bestArea = size.width() * size.height();
            }
        }
        return best;
    }

    static QImage Decode(heif_image_handle* handle, QString& error, bool asStored)
    {
        const bool alpha = heif_image_handle_has_alpha_channel(handle) != 0;
        std::unique_ptr<heif_decoding_options, decltype(&heif_decoding_options_free)> options(
            heif_decoding_options_alloc(), &heif_decoding_options_free);
        if (options && options->version >= 2)
            options->convert_hdr_to_8bit = 1;  // 10-bit pictures shown on 8-bit screens and pages
        if (options)
            options->ignore_transformations = asStored ? 1 : 0;
        heif_image* raw = nullptr;
        const heif_error e =
            heif_decode_image(handle, &raw, heif_colorspace_RGB,
                              alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, options.get());
        if (e.code != heif_error_Ok) {
            error = QString::fromUtf8(e.message);
            return {};
        }
        std::unique_ptr<heif_image, HeifImageFree> decoded(raw);
        int stride = 0;
        const uint8_t* data = heif_image_get_plane_readonly(raw, heif_channel_interleaved, &stride);
        const int w = heif_image_get_width(raw, heif_channel_interleaved);
        const int h = heif_image_get_height(raw, heif_channel_interleaved);
        if (!data || w <= 0 || h <= 0 || heif_image_get_bits_per_pixel_range(raw, heif_channel_interleaved) != 8) {
            error = QStringLiteral("the picture has no pixels");
            return {};
        }
        // Copied: the decoded planes go with the libheif image.
        return QImage(data, w, h, stride, alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888).copy();
    }

    std::unique_ptr<heif_context, HeifContextFree> m_context;
    HeifHandle m_primary;
    std::vector<HeifTransform> m_transforms;
    QSize m_stored;
    QSize m_upright;
    bool m_turned = false;
    QString m_error;
};

// libraw's flip (bit 1 mirror, bit 2 flip, bit 4 transpose) as EXIF.
int ExifOfRawFlip(int flip)
{
    static const int kExif[8] = {1, 2, 4, 3, 5, 8, 6, 7};
    return kExif[flip & 7];
}

// A RAW file's embedded preview (JPEG, or an 8-bit bitmap) and the RAW's
// orientation, read once; the sensor data is never unpacked.
std::unique_ptr<PictureDecoder::Source> RawPreview(const QString& path, QString& error)
{
    auto raw = std::make_unique<LibRaw>(0);
    int rc = raw->open_file(QFile::encodeName(path).constData());
    if (rc == LIBRAW_SUCCESS)
        rc = raw->unpack_thumb();
    if (rc != LIBRAW_SUCCESS) {
        error = QString::fromUtf8(libraw_strerror(rc));
        return nullptr;
    }
    const libraw_thumbnail_t& t = raw->imgdata.thumbnail;
    const QImageIOHandler::Transformations turn = ExifTurn(ExifOfRawFlip(raw->imgdata.sizes.flip));
    if (t.tformat == LIBRAW_THUMBNAIL_JPEG && t.thumb && t.tlength > 0)
        return std::make_unique<QtSource>(path, QByteArray(t.thumb, static_cast<qsizetype>(t.tlength)), turn);
    if (t.tformat == LIBRAW_THUMBNAIL_BITMAP && t.thumb && t.tcolors == 3 &&
        static_cast<qsizetype>(t.tlength) >= qsizetype(t.twidth) * t.theight * 3) {
        // An uncompressed preview: stored as a PPM for the same reader.
        QByteArray ppm = QByteArrayLiteral("P6\n") + QByteArray::number(t.twidth) + ' ' +
                         QByteArray::number(t.theight) + QByteArrayLiteral("\n255\n");
        ppm.append(t.thumb, qsizetype(t.twidth) * t.theight * 3);
        return std::make_unique<QtSource>(path, std::move(ppm), turn);
    }
    error = QStringLiteral("the RAW file holds no preview that can be shown");
    return nullptr;
}

}  // namespace

PictureDecoder::PictureDecoder(const QString& hostPath) : m_path(hostPath)
{
    if (LooksLikeHeif(hostPath))
        m_source = std::make_unique<HeifSource>(hostPath);
    else if (IsRawName(hostPath))
        m_source = RawPreview(hostPath, m_error);
    else
        m_source = std::make_unique<QtSource>(hostPath);
}

PictureDecoder::~PictureDecoder() = default;

bool PictureDecoder::CanRead() const
{
    return m_source && m_source->CanRead();
}

QSize PictureDecoder::StoredSize() const
{
    return m_source ? m_source->Stored() : QSize();
}

bool PictureDecoder::TurnedAQuarter() const
{
    return m_source && m_source->Turned();
}

QSize PictureDecoder::UprightSize() const
{
    const QSize stored = StoredSize();
    return TurnedAQuarter() ? stored.transposed() : stored;
}

QImage PictureDecoder::Read(const QSize& size, const QSize& enough)
{
    if (!m_source) {
        if (m_error.isEmpty())
            m_error = QStringLiteral("not a picture");
        return {};
    }
    m_error.clear();
    return m_source->Read(size, enough, m_error);
}

QString PictureDecoder::ErrorString() const
{
    return m_error;
}

QImage DecodePictureToFit(const QString& hostPath, const QSize& bound, bool stretch)
{
    PictureDecoder picture(hostPath);
    if (!picture.CanRead())
        return {};
    const QSize natural = picture.UprightSize();
    if (natural.isValid() && bound.isValid() && !bound.isEmpty()) {
        const QSize target = (stretch ? bound : natural.scaled(bound, Qt::KeepAspectRatio)).boundedTo(natural);
        // Never enlarge in the decoder: scaling up is done when drawing.
        if (target != natural && !target.isEmpty())
            return picture.Read(target);
    }
    return picture.Read();
}

}  // namespace snapwell
