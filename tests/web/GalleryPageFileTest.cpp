/*
 * Tests writing a gallery page to disk through the test world's file system. A second write
 * replaces the first page, each failure reports an error number for its cause, and a write that
 * fails part way keeps the old page and leaves no temporary file. The expected content always
 * comes from GalleryPageText, so these tests check only where and how that text is written.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

#include <QDir>
#include <QFile>

#include "support/TestDoubles.h"
#include "web/GalleryPageFile.h"

using namespace snapwell;
using namespace snapwell::test;

namespace {

// The page name is always trip, so every page lands at trip.htm in the given folder.
GalleryRequest Page(const std::string& folder, std::vector<std::string> names)
{
    GalleryRequest r;
    r.PicturesFolder = folder;
    r.PictureNames = std::move(names);
    r.PageName = "trip";
    r.PageTitle = "Trip";
    return r;
}

}  // namespace

TEST(GalleryPageFile, WritingAgainLeavesOnlyTheSecondPage)
{
    TestWorld w;
    QDir(w.HostC()).mkpath("Pics");
    const PageContext c;
    const GalleryRequest first = Page("C:\\Pics", {"a.jpg", "b.jpg", "c.jpg"});
    // The trailing backslash must not change the target, since both writes are read back from the
    // same trip.htm.
    const GalleryRequest second = Page("C:\\Pics\\", {"z.jpg"});
    ASSERT_FALSE(WriteGalleryPage(w.ctx->fs, first, c));
    ASSERT_FALSE(WriteGalleryPage(w.ctx->fs, second, c));
    QFile f(w.HostC() + "/Pics/trip.htm");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll().toStdString(), GalleryPageText(second, c));
}

TEST(GalleryPageFile, FailuresComeBackWithTheirNumbers)
{
    TestWorld w;
    w.WriteFile("c/notafolder", "x");
    // mkpath makes trip.htm a folder, which is the case that reports 75.
    QDir(w.HostC()).mkpath("Pics/trip.htm");
    const std::pair<std::string, int> cases[] = {
        {"C:\\notafolder", 76},  // the folder is a file
        {"C:\\missing", 53},
        {"C:\\Pics", 75},        // a folder stands where the page goes
        {"Q:\\Pics", 71},        // a drive that maps to nothing
    };
    for (const auto& [folder, number] : cases)
        EXPECT_EQ(WriteGalleryPage(w.ctx->fs, Page(folder, {"a.jpg"}), PageContext{}).number, number) << folder;
}

TEST(GalleryPageFile, AWriteThatFailsLeavesTheOldPageWhole)
{
    TestWorld w;
    QDir(w.HostC()).mkpath("Pics");
    const PageContext c;
    const GalleryRequest old = Page("C:\\Pics", {"a.jpg"});
    ASSERT_FALSE(WriteGalleryPage(w.ctx->fs, old, c));
    // A disk that fills up while the new page is written: files may not grow
    // past 100 bytes for the moment.
    std::vector<std::string> many(200, "picture.jpg");
    // The file size limit is cut to 100 bytes and SIGXFSZ is ignored, so writing past the limit
    // returns an error instead of killing the process. Both are restored before the checks below
    // run.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const Error e = WriteGalleryPage(w.ctx->fs, Page("C:\\Pics", many), c);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    // The page of 200 names is far past 100 bytes, so the write fails and reports 61.
    EXPECT_EQ(e.number, 61);
    QFile f(w.HostC() + "/Pics/trip.htm");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll().toStdString(), GalleryPageText(old, c));
    // No temporary file is left behind.
    EXPECT_EQ(QDir(w.HostC() + "/Pics").entryList(QDir::Files | QDir::Hidden), QStringList{"trip.htm"});
}
