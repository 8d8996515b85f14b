// Writes a sample camera medium into a folder: the way a floppy-disk
// camera fills its disk (fine JPEG stills, their 64x48 thumbnail files,
// short MPEG-1 clips, the camera's index page) plus a hidden file that a
// Macintosh leaves behind. Everything is drawn here; nothing is copied.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sys/stat.h>

#include <QBuffer>
#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>

#include "MpegWriter.h"
#include "SampleMedium.h"

namespace {

using snapwell::tools::WriteDated;

// The stills are numbered 1 to 20 and the clips continue after them, as MVC-021V and MVC-022V.
constexpr int kStills = 20;
constexpr int kClips = 2;

struct Scene {
    QColor skyTop, skyBottom, ground;
    // kind picks the branch in DrawStill's switch; 3 takes the default branch.
    int kind;  // 0 hills, 1 sea, 2 town, 3 forest
};

// The generator is seeded from the number, so each still is the same on every run. Its draws come
// in a fixed order, so adding or moving one changes every shape and all the noise after it.
QImage DrawStill(int number, const QDateTime& when)
{
    QImage img(640, 480, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QRandomGenerator rng(static_cast<quint32>(number * 7919));
    static const Scene scenes[] = {
        {QColor(70, 130, 210), QColor(190, 220, 245), QColor(90, 150, 70), 0},
        {QColor(30, 90, 170), QColor(240, 200, 150), QColor(30, 80, 140), 1},
        {QColor(110, 150, 200), QColor(220, 230, 240), QColor(120, 110, 100), 2},
        {QColor(60, 110, 160), QColor(200, 225, 200), QColor(40, 100, 50), 3},
    };
    // number % 4 picks the scene: still 5 gets scene 1, the sea.
    const Scene& s = scenes[number % 4];
    QLinearGradient sky(0, 0, 0, 300);
    sky.setColorAt(0, s.skyTop);
    sky.setColorAt(1, s.skyBottom);
    p.fillRect(img.rect(), sky);
    // Sun or moon, somewhere else on each picture.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 235, 150));
    p.drawEllipse(QPointF(80 + rng.bounded(480), 60 + rng.bounded(90)), 34, 34);
    // Ground.
    QPainterPath ground;
    ground.moveTo(0, 480);
    for (int x = 0; x <= 640; x += 20)
        ground.lineTo(x, 300 + 40 * std::sin((x + number * 53) / 90.0) + rng.bounded(12));
    ground.lineTo(640, 480);
    p.setBrush(s.ground);
    p.drawPath(ground);
    switch (s.kind) {
    case 0:
        for (int i = 0; i < 3; ++i) {
            const int x = 60 + rng.bounded(520);
            p.setBrush(QColor(110, 80, 50));
            p.drawRect(x - 5, 320, 10, 50);
            p.setBrush(QColor(40, 120 + rng.bounded(60), 40));
            p.drawEllipse(QPointF(x, 310), 32, 38);
        }
        break;
    case 1:
        for (int i = 0; i < 8; ++i) {
            p.setPen(QPen(QColor(220, 235, 255), 2));
            const int y = 340 + i * 16;
            p.drawLine(rng.bounded(600), y, rng.bounded(600) + 40, y);
        }
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawPolygon(QPolygonF({QPointF(300, 320), QPointF(340, 220), QPointF(345, 320)}));
        break;
    case 2:
        for (int i = 0; i < 6; ++i) {
            const int x = 20 + i * 105, h = 80 + rng.bounded(120);
            p.setBrush(QColor::fromHsv((number * 40 + i * 30) % 360, 90, 200));
            p.drawRect(x, 360 - h, 90, h + 120);
            p.setBrush(QColor(250, 240, 170));
            for (int wy = 360 - h + 15; wy < 350; wy += 30)
                for (int wx = x + 12; wx < x + 80; wx += 28)
                    p.drawRect(wx, wy, 14, 16);
        }
        break;
    default:
        for (int i = 0; i < 14; ++i) {
            const int x = rng.bounded(640), y = 300 + rng.bounded(120);
            p.setBrush(QColor(20, 70 + rng.bounded(60), 30));
            p.drawPolygon(QPolygonF({QPointF(x, y - 90), QPointF(x - 30, y), QPointF(x + 30, y)}));
        }
        break;
    }
    // The painter ends before the pixels are edited directly and begins again afterwards. The date
    // imprint is drawn after the noise, so it stays free of it.
    p.end();
    // Sensor noise, so the pictures compress as photographs do.
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            // bounded(9u) gives 0..8, so n is -4..4 and is added equally to all three channels of
            // a pixel.
            const int n = static_cast<int>(rng.bounded(9u)) - 4;
            auto ch = [n](int v) { return std::clamp(v + n, 0, 255); };
            line[x] = qRgb(ch(qRed(line[x])), ch(qGreen(line[x])), ch(qBlue(line[x])));
        }
    }
    p.begin(&img);
    // The camera's date imprint.
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPixelSize(22);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(255, 140, 0));
    // The date is right-aligned to end 20 pixels from the picture's right edge, with the month
    // name in capitals.
    p.drawText(QRect(0, 430, 620, 40), Qt::AlignRight | Qt::AlignVCenter,
               when.toString(QStringLiteral("MMM. d yyyy  hh:mm")).toUpper());
    p.end();
    return img;
}

// 64x48 thumbnail as the camera stores it: YUV 4:1:1, each group of four
// pixels in a row as Y0 Y1 Y2 Y3 Cb Cr.
QByteArray Thumbnail411(const QImage& picture)
{
    // The thumbnail is squeezed to 64x48 whatever the picture's shape. The output is one luma byte
    // per pixel plus two chroma bytes per group of four: 64 * 48 * 6 / 4 = 4608 bytes.
    const QImage small = picture.scaled(64, 48, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QByteArray out;
    out.reserve(64 * 48 * 6 / 4);
    auto clamp = [](double v) { return static_cast<char>(std::lround(std::clamp(v, 0.0, 255.0))); };
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 64; x += 4) {
            double cb = 0, cr = 0;
            for (int i = 0; i < 4; ++i) {
                const QColor c = small.pixelColor(x + i, y);
                const double r = c.red(), g = c.green(), b = c.blue();
                out.append(clamp(0.299 * r + 0.587 * g + 0.114 * b));
                cb += 128 - 0.168736 * r - 0.331264 * g + 0.5 * b;
                cr += 128 + 0.5 * r - 0.418688 * g - 0.081312 * b;
            }
            // Chroma is the mean of the four pixels' values, rounded and clamped like luma.
            out.append(clamp(cb / 4));
            out.append(clamp(cr / 4));
        }
    }
    return out;
}

QByteArray AppleDouble()
{
    // Resource-fork companion a Macintosh writes beside a file it touched.
    QByteArray b(4096, '\0');
    // The file is 4096 bytes: a fixed 8-byte header, a 16-character text at offsets 8 to 23, and
    // zeros after that.
    const unsigned char head[] = {0x00, 0x05, 0x16, 0x07, 0x00, 0x02, 0x00, 0x00};
    for (std::size_t i = 0; i < sizeof head; ++i)
        b[static_cast<int>(i)] = static_cast<char>(head[i]);
    b.replace(8, 16, "Mac OS X        ");
    return b;
}

}  // namespace

int main(int argc, char** argv)
{
    snapwell::tools::DrawOffscreen();
    QGuiApplication app(argc, argv);
    QString dir;
    if (const int status = snapwell::tools::OutputFolder(argc, argv, "make-sample-floppy", QString(), dir))
        return status;
    // The camera's clock: one afternoon of a summer trip, in UTC.
    QDateTime when(QDate(2000, 7, 14), QTime(13, 2, 10), Qt::UTC);
    QString index;
    bool ok = true;
    for (int n = 1; n <= kStills; ++n) {
        // n 5 gives MVC-005F, the base of both the JPEG and its .411 thumbnail.
        const QString base = QStringLiteral("MVC-%1F").arg(n, 3, 10, QLatin1Char('0'));
        const QImage picture = DrawStill(n, when);
        ok = WriteDated(dir + "/" + base + ".JPG", snapwell::tools::JpegBytes(picture, 70), when) && ok;
        ok = WriteDated(dir + "/" + base + ".411", Thumbnail411(picture), when) && ok;
        index += QStringLiteral("<A HREF=\"%1.JPG\"><IMG SRC=\"%1.JPG\" WIDTH=80 HEIGHT=60></A>\r\n").arg(base);
        // The clock steps 97 + 23 * (n % 5) seconds: 120 after still 1, 97 after still 5. The
        // clips then come 45 seconds apart.
        when = when.addSecs(97 + 23 * (n % 5));
    }
    for (int c = 0; c < kClips; ++c) {
        const QString name = QStringLiteral("MVC-%1V.MPG").arg(kStills + 1 + c, 3, 10, QLatin1Char('0'));
        // Clip 0 has 50 frames (two seconds) and clip 1 has 75 frames in the other colours.
        ok = WriteDated(dir + "/" + name, snapwell::tools::MpegClip(c, 50 + 25 * c), when) && ok;
        index += QStringLiteral("<A HREF=\"%1\">%1</A>\r\n").arg(name);
        when = when.addSecs(45);
    }
    const QString page = QStringLiteral("<HTML><HEAD><TITLE>MAVICA</TITLE></HEAD><BODY>\r\n") + index +
                         QStringLiteral("</BODY></HTML>\r\n");
    const QString htm = dir + "/MAVICA.HTM";
    ok = WriteDated(htm, page.toLatin1(), when) && ok;
    ::chmod(QFile::encodeName(htm).constData(), 0444);
    // The hidden companion is named after still 5, which does exist.
    ok = WriteDated(dir + "/._MVC-005F.JPG", AppleDouble(), when) && ok;
    if (ok)
        std::printf("%s\n", qPrintable(QDir(dir).absolutePath()));
    return ok ? 0 : 1;
}
