#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "support/TestDoubles.h"
#include "platform/GalleryPageFile.h"

using namespace snapwell;
using namespace snapwell::test;

namespace {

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
    QDir(w.HostC()).mkpath("Pics/trip.htm");
    QDir(w.HostC()).mkpath("Full");
    ASSERT_TRUE(QFile::link("/dev/full", w.HostC() + "/Full/trip.htm"));  // a disk with no room left
    const std::pair<std::string, int> cases[] = {
        {"C:\\notafolder", 76},  // the folder is a file
        {"C:\\missing", 53},
        {"C:\\Pics", 75},        // a folder stands where the page goes
        {"C:\\Full", 61},
        {"Q:\\Pics", 71},        // a drive that maps to nothing
    };
    for (const auto& [folder, number] : cases)
        EXPECT_EQ(WriteGalleryPage(w.ctx->fs, Page(folder, {"a.jpg"}), PageContext{}).number, number) << folder;
}
