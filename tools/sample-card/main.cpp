// Writes what a phone or a camera of today leaves on its card: HEIC
// pictures with their thumbnails, a RAW (DNG) beside its JPEG, a JPEG and a
// screenshot PNG, in DCIM/100PHONE. Everything is drawn here; each picture
// names its kind in large letters, so a window showing them side by side
// shows which decoder drew what.
#include <cstdio>
#include <cstring>
#include <memory>

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTransform>

#include <libheif/heif.h>

#include "DngFile.h"
#include "SampleMedium.h"

namespace {

using snapwell::tools::WriteDated;

// Paints a sky gradient that turns into green ground at 60% of the height, a sun disc near the top
// right, the label in bold at a fifth of the height, and a white arrow pointing up near the top
// left. An arrow that does not point up shows that a picture is being displayed turned the wrong
// way.
QImage Draw(const QString& label, const QColor& sky, int width, int height)
{
    QImage img(width, height, QImage::Format_RGB888);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, height);
    g.setColorAt(0, sky.darker(140));
    g.setColorAt(0.6, sky.lighter(150));
    // The stop at 0.61, just after the sky's last stop at 0.6, makes a sharp horizon instead of a
    // long blend from sky to ground.
    g.setColorAt(0.61, QColor(70, 120, 60));
    g.setColorAt(1, QColor(40, 80, 40));
    p.fillRect(img.rect(), g);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 230, 140));
    p.drawEllipse(QPointF(width * 0.78, height * 0.2), height * 0.08, height * 0.08);
    QFont font("Liberation Sans");
    font.setPixelSize(height / 5);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    // The bottom fifth of the height is taken off the text rectangle, so the label centres above
    // the middle. For 1600x1200 the rectangle is 960 high and the label's centre sits at y 480.
    p.drawText(img.rect().adjusted(0, 0, 0, -height / 5), Qt::AlignCenter, label);
    // An arrow to the sky: which way is up.
    p.setBrush(Qt::white);
    const QPointF tip(width * 0.12, height * 0.08);
    // The tip is at 12% of the width and 8% of the height; the base lies 9% of the height lower
    // and spreads 5% of the height to each side. For 1600x1200 that gives a tip at (192, 96) and
    // base corners at (132, 204) and (252, 204).
    p.drawPolygon(QPolygonF({tip, tip + QPointF(-height * 0.05, height * 0.09), tip + QPointF(height * 0.05, height * 0.09)}));
    return img;
}

// The default quality is 88; the DNG preview passes 92 instead.
QByteArray Jpeg(const QImage& image, int quality = 88)
{
    return snapwell::tools::JpegBytes(image, quality);
}

// This is the libheif writer callback. It appends each chunk to the QByteArray passed as the user
// pointer of heif_context_write, and it always reports success.
heif_error ToBuffer(heif_context*, const void* data, size_t size, void* out)
{
    static_cast<QByteArray*>(out)->append(static_cast<const char*>(data), qsizetype(size));
    return heif_error{heif_error_Ok, heif_suberror_Unspecified, ""};
}

// A HEIC as phones write it, with a 320-pixel thumbnail.
QByteArray Heic(const QImage& picture)
{
    // The unique_ptrs release the context, encoder and image on every early return. Any failure
    // yields an empty array, which main counts as a failed file.
    std::unique_ptr<heif_context, decltype(&heif_context_free)> ctx(heif_context_alloc(), &heif_context_free);
    heif_encoder* encoderRaw = nullptr;
    if (heif_context_get_encoder_for_format(ctx.get(), heif_compression_HEVC, &encoderRaw).code != heif_error_Ok)
        return {};
    std::unique_ptr<heif_encoder, decltype(&heif_encoder_release)> encoder(encoderRaw, &heif_encoder_release);
    heif_encoder_set_lossy_quality(encoder.get(), 60);
    heif_image* raw = nullptr;
    const int w = picture.width(), h = picture.height();
    if (heif_image_create(w, h, heif_colorspace_RGB, heif_chroma_interleaved_RGB, &raw).code != heif_error_Ok)
        return {};
    std::unique_ptr<heif_image, decltype(&heif_image_release)> image(raw, &heif_image_release);
    heif_image_add_plane(raw, heif_channel_interleaved, w, h, 8);
    int stride = 0;
    // Rows are copied one by one at the plane's stride, because a plane row may be longer than w *
    // 3 bytes.
    uint8_t* plane = heif_image_get_plane(raw, heif_channel_interleaved, &stride);
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    for (int y = 0; y < h; ++y)
        std::memcpy(plane + y * stride, rgb.constScanLine(y), size_t(w) * 3);
    heif_image_handle* handle = nullptr;
    if (heif_context_encode_image(ctx.get(), raw, encoder.get(), nullptr, &handle).code != heif_error_Ok)
        return {};
    heif_image_handle* thumb = nullptr;
    // The thumbnail's result code is ignored. If the thumbnail fails, the HEIC is still written,
    // only without it.
    heif_context_encode_thumbnail(ctx.get(), raw, handle, encoder.get(), nullptr, 320, &thumb);
    if (thumb)
        heif_image_handle_release(thumb);
    heif_image_handle_release(handle);
    QByteArray out;
    heif_writer writer{1, &ToBuffer};
    if (heif_context_write(ctx.get(), &writer, &out).code != heif_error_Ok)
        return {};
    return out;
}

}  // namespace

int main(int argc, char** argv)
{
    snapwell::tools::DrawOffscreen();
    QGuiApplication app(argc, argv);
    QString dir;
    if (const int status = snapwell::tools::OutputFolder(argc, argv, "make-sample-card", "/DCIM/100PHONE", dir))
        return status;
    // A fixed UTC clock gives the same file times on every run. next() moves it 143 seconds after
    // each picture, but not between the DNG and its JPEG, so that pair shares one time.
    QDateTime when(QDate(2026, 8, 9), QTime(10, 14, 3), Qt::UTC);
    bool ok = true;
    const auto next = [&] { when = when.addSecs(143); };

    const QByteArray heic1 = Heic(Draw("HEIC", QColor(60, 120, 200), 1600, 1200));
    // `&& ok` comes after the write, so every later file is still written after a failure and ok
    // stays false once it has failed. An empty HEIC skips its write and counts as a failure.
    ok = !heic1.isEmpty() && WriteDated(dir + "/IMG_0001.HEIC", heic1, when) && ok;
    next();
    ok = WriteDated(dir + "/IMG_0002.JPG", Jpeg(Draw("JPEG", QColor(200, 110, 60), 1600, 1200)), when) && ok;
    next();
    // A camera's RAW beside its JPEG: the preview stored sideways, as the
    // camera was held, with the turn in the orientation tag.
    const QImage upright = Draw("RAW", QColor(120, 80, 170), 1200, 1600);
    // Turning the upright 1200x1600 picture by -90 degrees stores it as 1600x1200. Orientation 6
    // tells a reader to turn it 90 degrees clockwise to show it upright again.
    const QImage stored = upright.transformed(QTransform().rotate(-90));
    ok = WriteDated(dir + "/IMG_0003.DNG",
                    snapwell::tools::DngWithPreview(Jpeg(stored, 92), stored.width(), stored.height(), 6), when) &&
         ok;
    // The companion JPEG is stored upright and needs no orientation tag. Its label differs from
    // the preview's so the two can be told apart.
    ok = WriteDated(dir + "/IMG_0003.JPG", Jpeg(Draw("JPG", QColor(120, 80, 170), 1200, 1600)), when) && ok;
    next();
    // This HEIC is portrait and stored upright, shown beside the landscape one above.
    const QByteArray heic2 = Heic(Draw("HEIC", QColor(40, 160, 150), 1200, 1600));
    ok = !heic2.isEmpty() && WriteDated(dir + "/IMG_0004.HEIC", heic2, when) && ok;
    next();
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        Draw("PNG", QColor(90, 90, 90), 720, 1280).save(&buffer, "PNG");
    }
    ok = WriteDated(dir + "/Screenshot_0005.PNG", png, when) && ok;
    // The folder's absolute path goes to stdout, and only when every file was written.
    if (ok)
        std::printf("%s\n", qPrintable(QDir(dir).absolutePath()));
    return ok ? 0 : 1;
}
