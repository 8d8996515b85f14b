// The organizer and the slide show at the sizes users meet:
//  - Organizer: a folder of 5,000 pictures, from creating the window to the
//    window shown and painted with its file list filled (a usable window).
//  - Slide show: from one 12-megapixel JPEG to the next one painted in the
//    picture area (the pause between pictures excluded).
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include <benchmark/benchmark.h>

#include <memory>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "app/AppContext.h"
#include "organize/FormView.h"
#include "slideshow/PictureShow.h"
#include "widgets/FileListBox.h"
#include "platform/Unattended.h"

using namespace snapwell;

namespace {

// A camera-like picture: smooth shading with fine noise, so the JPEG
// holds as much detail as a photograph does.
QImage Photo(int width, int height, quint32 seed)
{
    QImage image(width, height, QImage::Format_RGB32);
    QRandomGenerator rng(seed);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int n = int(rng.bounded(48u));
            line[x] = qRgb((x * 255 / width + n) & 255, (y * 255 / height + n) & 255, ((x + y) / 16 + n) & 255);
        }
    }
    return image;
}

struct World {
    World()
    {
        QDir(dir.path()).mkpath("c/Pics");
        ctx = std::make_unique<AppContext>(prompter, shell, exit,
                                           Drives({{'C', (dir.path() + "/c").toStdString()}}));
        ctx->settings.PicturesDrive = "C:\\";
        ctx->settings.PicturesLocation = "C:\\Pics\\";
    }
    QString Pics(const QString& name = {}) const { return dir.path() + "/c/Pics/" + name; }

    QTemporaryDir dir;
    UnattendedPrompter prompter;
    NoShell shell;
    NoExit exit;
    std::unique_ptr<AppContext> ctx;
};

void BM_OrganizerOpens5000Pictures(benchmark::State& state)
{
    World world;
    // One real 640 x 480 camera picture, copied under 5,000 names.
    const QString seed = world.Pics("seed.bin");
    Photo(640, 480, 1).save(seed, "JPEG", 85);
    for (int i = 1; i <= 5000; ++i)
        QFile::copy(seed, world.Pics(QString("PIC%1.JPG").arg(i, 5, 10, QChar('0'))));
    QFile::remove(seed);

    for (auto _ : state) {
        FormView* w = world.ctx->windows.Fresh<FormView>();
        w->repaint();
        QCoreApplication::processEvents();
        state.PauseTiming();
        const int listed = w->findChild<FileListBox*>("File1")->ListCount();
        if (listed != 5000)
            state.SkipWithError("the file list does not hold the 5,000 pictures");
        world.ctx->windows.Unload<FormView>();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OrganizerOpens5000Pictures)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_SlideShowNext12MegapixelJpeg(benchmark::State& state)
{
    World world;
    QDir(world.dir.path()).mkpath("c/Show");
    const QString a = world.dir.path() + "/c/Show/a.jpg", b = world.dir.path() + "/c/Show/b.jpg";
    Photo(4000, 3000, 2).save(a, "JPEG", 90);
    Photo(4000, 3000, 3).save(b, "JPEG", 90);
    state.counters["jpeg_MB"] = double(QFileInfo(a).size()) / 1e6;
    PictureShow* show = world.ctx->windows.Fresh<PictureShow>(SlideShowRequest{"C:\\Show"});
    QCoreApplication::processEvents();
    bool flip = false;
    for (auto _ : state) {
        // What the show does between two pictures: the shown one goes, the
        // next one is fitted, decoded and painted.
        show->ShowPicture(flip ? "C:\\Show\\a.jpg" : "C:\\Show\\b.jpg");
        flip = !flip;
    }
    if (world.prompter.messages)
        state.SkipWithError("a picture failed");
}
BENCHMARK(BM_SlideShowNext12MegapixelJpeg)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
