#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include "app/AppContext.h"
#include "app/FormMain.h"
#include "platform/Job.h"
#include "support/TestDoubles.h"
#include "support/StallMeter.h"

namespace snapwell {
namespace {

using test::TestWorld;

QByteArray Ini()
{
    return "\"1.964\"\r\n\"C:\\\"\r\n\"C:\\Pics\\\"\r\n\"Ann\"\r\n\"a@b.test\"\r\n\"m\"\r\n\"f\"\r\n\"u\"\r\n\"p\"\r\n"
           "\"http://x.test/\"\r\n";
}

// Temporaries a killed import left: the form the copies are made in, with a
// process number no process has.
void LeaveStaleCopies(const QString& folder, int count)
{
    for (int i = 0; i < count; ++i) {
        QFile f(folder + QString("/.snapwell-copy-99999999-%1").arg(i, 6, 36, QChar('0')));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
}

int StaleLeft(const QString& folder)
{
    return static_cast<int>(QDir(folder).entryList({".snapwell-copy-99999999-*"}, QDir::Files | QDir::Hidden).size());
}

// The start-up's clean-up of the pictures folder runs beside the main
// window: a folder full of a killed import's temporaries (standing in for a
// slow or network folder) does not hold the window, whose event loop keeps
// turning (its longest pause measured, from before the window is made);
// closing the window mid-way removes nothing else and leaves the rest.
TEST(StartUp, StaleCopiesGoBesideTheWindowAndClosingMidWayLosesNothing)
{
    constexpr int kStale = 20000;
    TestWorld w;
    w.WriteFile("windows/snapwell.ini", Ini());
    const QString pics = w.HostC() + "/Pics";
    QDir().mkpath(pics);
    w.WriteFile("c/Pics/.snapwell-copy-mine.txt", "the user's own file");
    w.WriteFile("c/Pics/Trip_1.JPG", "a picture");
    LeaveStaleCopies(pics, kStale);

    test::StallMeter stall;
    QElapsedTimer clock;
    clock.start();
    auto main = std::make_unique<FormMain>(*w.ctx);
    EXPECT_TRUE(main->StaleCopiesRunning());
    while (main->StaleCopiesRunning() && clock.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    stall.Stop();
    ASSERT_FALSE(main->StaleCopiesRunning());
    std::printf("removed %d stale copies in %lld ms; the window's longest pause %lld ms\n", kStale,
                static_cast<long long>(clock.elapsed()), static_cast<long long>(stall.Longest()));
    EXPECT_LT(stall.Longest(), 250);
    EXPECT_EQ(StaleLeft(pics), 0);
    EXPECT_TRUE(QFile::exists(pics + "/.snapwell-copy-mine.txt"));
    EXPECT_TRUE(QFile::exists(pics + "/Trip_1.JPG"));
    EXPECT_TRUE(w.prompter.calls().empty());

    // Closed (the program ending) as soon as it opened: the clean-up stops
    // between two names; what it did not reach stays for the next start.
    w.ctx->windows.UnloadAll();
    main.reset();
    LeaveStaleCopies(pics, kStale);
    main = std::make_unique<FormMain>(*w.ctx);
    ASSERT_TRUE(main->StaleCopiesRunning());
    main.reset();
    JobThread::WaitForAbandoned();
    EXPECT_GT(StaleLeft(pics), 0);
    EXPECT_TRUE(QFile::exists(pics + "/.snapwell-copy-mine.txt"));
    EXPECT_TRUE(QFile::exists(pics + "/Trip_1.JPG"));
    // The next start finishes the work.
    main = std::make_unique<FormMain>(*w.ctx);
    while (main->StaleCopiesRunning() && clock.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_EQ(StaleLeft(pics), 0);
    w.ctx->windows.UnloadAll();
    main.reset();

    // The same work inside a handler, for comparison.
    LeaveStaleCopies(pics, kStale);
    QElapsedTimer inHandler;
    inHandler.start();
    EXPECT_EQ(w.ctx->fs.RemoveStaleCopies("C:\\Pics\\"), kStale);
    std::printf("the same clean-up inside a handler: %lld ms\n", static_cast<long long>(inHandler.elapsed()));
}

}  // namespace
}  // namespace snapwell
