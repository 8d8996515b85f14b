#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include "import/FormFloppy.h"
#include "import/From411Preview.h"
#include "import/ImportNaming.h"
#include "platform/Job.h"
#include "print/OrientedJpeg.h"
#include "print/OrientedPictures.h"
#include "support/TestDoubles.h"
#include "widgets/FileListBox.h"
#include "widgets/ImageBox.h"
#include "support/StallMeter.h"

using namespace snapwell;
using namespace snapwell::test;

namespace {

struct Preview {
    explicit Preview(const QStringList& pictures, const QStringList& others = {})
    {
        w.UseStandardSettings();
        int hue = 0;
        for (const QString& n : pictures) {
            QImage img(640, 480, QImage::Format_RGB32);
            img.fill(QColor::fromHsv(hue, 200, 220));
            hue = (hue + 50) % 360;
            EXPECT_TRUE(img.save(w.HostA() + "/" + n, "JPEG"));
        }
        for (const QString& n : others)
            w.WriteFile("a/" + n, "not a picture");
        floppy = w.ctx->windows.Show<FormFloppy>();
        list = floppy->File1List();
    }

    From411Preview* Open()
    {
        floppy->findChild<QPushButton*>("Preview")->click();
        From411Preview* p = w.ctx->windows.Find<From411Preview>();
        Listed(p);
        return p;
    }
    // The page follows once the medium is read (beside the window).
    static void Listed(From411Preview* p)
    {
        QElapsedTimer clock;
        clock.start();
        while (p && p->Listing() && clock.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        EXPECT_FALSE(p && p->Listing());
    }
    void Turn(From411Preview* p, const char* arrow) const
    {
        p->findChild<QPushButton*>(arrow)->click();
        Listed(p);
    }

    struct Shown {
        QString name;
        bool picture;
        bool framed;
    };
    std::array<Shown, 3> Page(From411Preview* p) const
    {
        std::array<Shown, 3> out;
        for (int k = 0; k < 3; ++k) {
            out[k].name = p->findChild<QLabel*>(QString("labFileName_%1").arg(k))->text();
            out[k].picture = p->findChild<ImageBox*>(QString("img411BMP_%1").arg(k))->HasPicture();
            out[k].framed = !p->findChild<QFrame*>(QString("shpSelectedPic_%1").arg(k))->isHidden();
        }
        return out;
    }
    QStringList Names(From411Preview* p) const
    {
        QStringList n;
        for (const auto& s : Page(p))
            n << s.name;
        return n;
    }
    bool Visible(From411Preview* p, const char* button) const
    {
        return !p->findChild<QPushButton*>(button)->isHidden();
    }
    void ClickBox(From411Preview* p, int k) const
    {
        emit p->findChild<ImageBox*>(QString("img411BMP_%1").arg(k))->Click();
    }

    TestWorld w;
    FormFloppy* floppy = nullptr;
    FileListBox* list = nullptr;
};

TEST(From411Preview, OpensOnTheFirstPictureAndPagesThroughTheMedium)
{
    Preview t({"MVC-001F.JPG", "MVC-002F.JPG", "MVC-003F.JPG", "MVC-004F.JPG", "MVC-005F.JPG"},
              {"MOV00006.MPG"});
    From411Preview* p = t.Open();
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->isVisible());
    EXPECT_EQ(p->windowTitle(), "snapWELL File Preview");
    // The import list is back on its usual pattern, nothing selected.
    EXPECT_EQ(t.list->Pattern(), QString::fromStdString(ImportDefaultPattern()));
    EXPECT_EQ(t.list->ListCount(), 6);
    EXPECT_EQ(t.list->SelectedCount(), 0);

    auto page = t.Page(p);
    EXPECT_EQ(t.Names(p), (QStringList{"", "MVC-001F.JPG", "MVC-002F.JPG"}));
    EXPECT_FALSE(page[0].picture);
    EXPECT_TRUE(page[1].picture && page[2].picture);
    EXPECT_FALSE(t.Visible(p, "Prev3"));
    EXPECT_TRUE(t.Visible(p, "Next3"));
    // Decoded at the size of the box, not at the picture's own size.
    const auto* box = p->findChild<ImageBox*>("img411BMP_1");
    EXPECT_LE(box->Picture().width(), box->width());

    t.Turn(p, "Next3");
    EXPECT_EQ(t.Names(p), (QStringList{"MVC-003F.JPG", "MVC-004F.JPG", "MVC-005F.JPG"}));
    EXPECT_TRUE(t.Visible(p, "Prev3"));
    EXPECT_FALSE(t.Visible(p, "Next3"));
    t.Turn(p, "Prev3");
    EXPECT_EQ(t.Names(p), (QStringList{"", "MVC-001F.JPG", "MVC-002F.JPG"}));

    // A second click on the import window's button only brings it forward.
    t.Turn(p, "Next3");
    EXPECT_EQ(t.Open(), p);
    EXPECT_EQ(t.Names(p), (QStringList{"MVC-003F.JPG", "MVC-004F.JPG", "MVC-005F.JPG"}));
}

TEST(From411Preview, ClicksToggleTheImportSelectionByExactName)
{
    Preview t({"MVC-001F.JPG", "MVC-002F.JPG", "mvc-002f.jpg", "MVC-003F.JPG"});
    From411Preview* p = t.Open();
    ASSERT_EQ(t.Names(p), (QStringList{"", "MVC-001F.JPG", "MVC-002F.JPG"}));

    t.ClickBox(p, 0);  // an empty slot does nothing
    t.ClickBox(p, 1);
    t.ClickBox(p, 2);
    EXPECT_EQ(t.list->SelectedNames(), (QStringList{"MVC-001F.JPG", "MVC-002F.JPG"}));
    EXPECT_TRUE(t.Page(p)[1].framed && t.Page(p)[2].framed);
    EXPECT_FALSE(t.Page(p)[0].framed);
    t.ClickBox(p, 1);
    EXPECT_EQ(t.list->SelectedNames(), QStringList{"MVC-002F.JPG"});
    EXPECT_FALSE(t.Page(p)[1].framed);

    // Selected in the import window only by the other spelling: not framed.
    t.list->SetSelectedByName("MVC-002F.JPG", false);
    t.list->SetSelectedByName("mvc-002f.jpg", true);
    t.Turn(p, "Next3");
    t.Turn(p, "Prev3");
    EXPECT_EQ(t.Names(p), (QStringList{"", "MVC-001F.JPG", "MVC-002F.JPG"}));
    EXPECT_FALSE(t.Page(p)[2].framed);
    EXPECT_EQ(p->IsNameSelected("MVC-002F.JPG"), 0);
    EXPECT_EQ(p->IsNameSelected("mvc-002f.jpg"), 1);
    t.Turn(p, "Next3");
    EXPECT_EQ(t.Names(p), (QStringList{"mvc-002f.jpg", "MVC-003F.JPG", ""}));
    EXPECT_TRUE(t.Page(p)[0].framed);

    // "Done" closes the preview; the import window keeps the selection.
    QPointer<From411Preview> guard(p);
    p->findChild<QPushButton*>("Close")->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(guard);
    EXPECT_EQ(t.list->SelectedNames(), QStringList{"mvc-002f.jpg"});
}

TEST(From411Preview, DamagedPictureShowsItsNameAndTheWindowKeepsWorking)
{
    Preview t({"MVC-001F.JPG", "MVC-003F.JPG"}, {"MVC-002F.JPG"});
    From411Preview* p = t.Open();
    const auto page = t.Page(p);
    EXPECT_EQ(t.Names(p), (QStringList{"", "MVC-001F.JPG", "MVC-002F.JPG"}));
    EXPECT_FALSE(page[2].picture);
    t.ClickBox(p, 2);
    EXPECT_EQ(t.list->SelectedNames(), QStringList{"MVC-002F.JPG"});
    EXPECT_TRUE(t.Page(p)[2].framed);
    t.Turn(p, "Next3");
    EXPECT_EQ(t.Names(p), (QStringList{"MVC-003F.JPG", "", ""}));
    EXPECT_TRUE(t.Page(p)[0].picture);
}

TEST(From411Preview, MediumChangedUnderTheWindowLeavesNamesThatStillToggle)
{
    Preview t({"MVC-001F.JPG", "MVC-002F.JPG", "MVC-003F.JPG", "MVC-004F.JPG"});
    From411Preview* p = t.Open();
    for (const char* n : {"MVC-001F.JPG", "MVC-002F.JPG", "MVC-003F.JPG", "MVC-004F.JPG"})
        QFile::remove(t.w.HostA() + "/" + n);
    t.Turn(p, "Next3");
    const auto page = t.Page(p);
    EXPECT_EQ(t.Names(p), (QStringList{"", "MVC-001F.JPG", "MVC-002F.JPG"}));
    for (const auto& s : page)
        EXPECT_FALSE(s.picture || s.framed);
    EXPECT_FALSE(t.Visible(p, "Prev3"));
    EXPECT_FALSE(t.Visible(p, "Next3"));
    t.ClickBox(p, 1);
    EXPECT_TRUE(t.Page(p)[1].framed);  // the frame follows the click even without an entry
    EXPECT_EQ(t.list->SelectedNames(), QStringList{"MVC-001F.JPG"});
}

TEST(From411Preview, OutlivesTheImportWindow)
{
    Preview t({"MVC-001F.JPG", "MVC-002F.JPG", "MVC-003F.JPG", "MVC-004F.JPG"});
    From411Preview* p = t.Open();
    t.ClickBox(p, 1);
    EXPECT_EQ(t.list->SelectedNames(), QStringList{"MVC-001F.JPG"});
    EXPECT_EQ(p->IsNameSelected("MVC-001F.JPG"), 1);

    // The import window closes first: the preview pages and takes clicks
    // without it, and its pictures count as not selected.
    QPointer<FormFloppy> floppy(t.floppy);
    t.floppy->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(floppy.isNull());
    EXPECT_EQ(p->IsNameSelected("MVC-001F.JPG"), 0);
    t.Turn(p, "Next3");
    EXPECT_EQ(t.Names(p), (QStringList{"MVC-003F.JPG", "MVC-004F.JPG", ""}));
    EXPECT_FALSE(t.Page(p)[0].framed);
    t.ClickBox(p, 0);
    EXPECT_TRUE(t.Page(p)[0].framed);  // the frame follows the click
    p->findChild<QPushButton*>("Close")->click();
}

TEST(From411Preview, APhoneCardWithoutJpegsOpensOnItsFirstPicture)
{
    Preview t({});
    QString why;
    ASSERT_TRUE(WriteOrientedHeif(t.w.HostA() + "/IMG_0001.HEIC", 64, 48, 1, {}, &why)) << why.toStdString();
    t.w.WriteFile("a/IMG_0001.MOV", "live photo clip");
    t.list->Refresh();
    From411Preview* p = t.Open();
    ASSERT_TRUE(p);
    EXPECT_EQ(t.Names(p), (QStringList{"", "IMG_0001.HEIC", ""}));
    EXPECT_TRUE(t.Page(p)[1].picture);
    EXPECT_EQ(t.list->Pattern(), QString::fromStdString(ImportDefaultPattern()));
    EXPECT_TRUE(t.w.prompter.calls().empty());
}

TEST(From411Preview, NoJpegOnTheMediumOpensNothing)
{
    Preview t({}, {"MOV00001.MPG"});
    t.list->SetSelected(0, true);
    EXPECT_EQ(t.Open(), nullptr);
    EXPECT_EQ(t.list->Pattern(), QString::fromStdString(ImportDefaultPattern()));
    EXPECT_EQ(t.list->ListCount(), 1);
    EXPECT_EQ(t.list->SelectedCount(), 0);
    EXPECT_TRUE(t.w.prompter.calls().empty());
}

TEST(From411Preview, StartPictureOutsideTheMediumGivesAnEmptyPage)
{
    Preview t({"MVC-001F.JPG", "MVC-002F.JPG"});
    From411Preview* p = t.w.ctx->windows.Show<From411Preview>(PreviewRequest{"C:\\Pics\\MVC-001F.JPG"});
    t.Listed(p);
    EXPECT_EQ(t.Names(p), (QStringList{"", "", ""}));
    EXPECT_FALSE(t.Visible(p, "Prev3") || t.Visible(p, "Next3"));
    t.ClickBox(p, 1);
    EXPECT_EQ(t.list->SelectedCount(), 2);  // unchanged: all selected at opening
}

}  // namespace

// Each page reads the medium beside the window: a medium of many thousands
// of pictures (standing in for a slow card or floppy) leaves the window's
// event loop turning while the page is opened and turned, the arrows waiting
// greyed; closing the preview while a page is read is safe.
TEST(From411Preview, AMediumOfThousandsIsReadBesideTheWindowAndCloseMidWayIsSafe)
{
    constexpr int kFiles = 10000;
    TestWorld w;
    w.UseStandardSettings();
    for (int i = 0; i < kFiles; ++i) {
        QFile f(w.HostA() + QString("/IMG_%1.JPG").arg(i, 5, 10, QChar('0')));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    {
        QElapsedTimer inHandler;  // the same read inside a handler, for comparison
        inHandler.start();
        ASSERT_TRUE(w.ctx->fs.List("A:\\", kImportPreviewPattern));
        std::printf("the medium's names read in %lld ms\n", static_cast<long long>(inHandler.elapsed()));
    }
    const auto names = [](From411Preview* p) {
        QStringList n;
        for (int k = 0; k < 3; ++k)
            n << p->findChild<QLabel*>(QString("labFileName_%1").arg(k))->text();
        return n;
    };

    // Opening returns with the medium still to read (the making of the
    // window and its first paint are not timed: a loaded test machine
    // stretches them).
    From411Preview* p = w.ctx->windows.Show<From411Preview>(PreviewRequest{"A:\\IMG_00000.JPG", "A:\\", {}, {}});
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->Listing());
    QCoreApplication::processEvents();  // the new window's first paint, not timed either
    ASSERT_TRUE(p->Listing());
    StallMeter stall;
    Preview::Listed(p);
    EXPECT_EQ(names(p), (QStringList{"", "IMG_00000.JPG", "IMG_00001.JPG"}));
    p->findChild<QPushButton*>("Next3")->click();
    EXPECT_TRUE(p->Listing());
    EXPECT_EQ(p->cursor().shape(), Qt::BusyCursor);
    Preview::Listed(p);
    stall.Stop();
    std::printf("opened and turned a page of %d pictures; the window's longest pause %lld ms\n", kFiles,
                static_cast<long long>(stall.Longest()));
    EXPECT_LT(stall.Longest(), 250);
    EXPECT_EQ(names(p), (QStringList{"IMG_00002.JPG", "IMG_00003.JPG", "IMG_00004.JPG"}));
    EXPECT_EQ(p->cursor().shape(), Qt::ArrowCursor);

    // Closed while the next page is read: the window goes at once.
    p->findChild<QPushButton*>("Next3")->click();
    ASSERT_TRUE(p->Listing());
    QPointer<From411Preview> guard(p);
    p->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
    JobThread::WaitForAbandoned();
    QCoreApplication::processEvents();
    EXPECT_EQ(w.ctx->windows.Find<From411Preview>(), nullptr);
    EXPECT_TRUE(w.prompter.calls().empty());
}

TEST(From411Preview, PicturesAreShownUprightAndNeverSquashed)
{
    Preview t({});
    // Stored width x height and tag; the page's first slot stays empty.
    const struct {
        const char* name;
        QSize stored;
        int orientation;
        QSize drawn;  // in a 240 x 180 box
    } cases[] = {
        {"IMG_0001.JPG", {64, 48}, 6, {135, 180}},
        {"IMG_0002.JPG", {48, 64}, 1, {135, 180}},
        {"IMG_0003.JPG", {64, 48}, 3, {240, 180}},
        {"IMG_0004.JPG", {90, 60}, 8, {120, 180}},
    };
    for (const auto& c : cases)
        WriteOrientedJpeg(t.w.HostA() + "/" + c.name, c.stored.width(), c.stored.height(), c.orientation);
    t.list->Refresh();
    From411Preview* p = t.Open();
    ASSERT_TRUE(p);
    for (int i = 0; i < 4; ++i) {
        if (i == 2)
            t.Turn(p, "Next3");
        const int k = i < 2 ? i + 1 : i - 2;
        const auto& c = cases[i];
        ASSERT_EQ(p->findChild<QLabel*>(QString("labFileName_%1").arg(k))->text(), c.name);
        const QImage drawn = p->findChild<ImageBox*>(QString("img411BMP_%1").arg(k))->pixmap().toImage();
        EXPECT_NEAR(drawn.width(), c.drawn.width(), 1) << c.name;
        EXPECT_NEAR(drawn.height(), c.drawn.height(), 1) << c.name;
        EXPECT_EQ(RedSide(drawn), StoredTopSide(c.orientation)) << c.name;
    }
}

TEST(From411Preview, PhoneAndRawPicturesAreShownUprightBesideJpegs)
{
    Preview t({});
    const struct {
        const char* name;
        int orientation;
        QSize drawn;  // in a 240 x 180 box, from 64 x 48 stored
    } cases[] = {
        {"IMG_0001.HEIC", 6, {135, 180}},
        {"IMG_0002.avif", 3, {240, 180}},
        {"IMG_0003.DNG", 8, {135, 180}},
        {"IMG_0004.JPG", 6, {135, 180}},
    };
    HeifOptions avif;
    avif.avif = true;
    QString why;
    ASSERT_TRUE(WriteOrientedHeif(t.w.HostA() + "/IMG_0001.HEIC", 64, 48, 6, {}, &why)) << why.toStdString();
    ASSERT_TRUE(WriteOrientedHeif(t.w.HostA() + "/IMG_0002.avif", 64, 48, 3, avif, &why)) << why.toStdString();
    WriteDngWithPreview(t.w.HostA() + "/IMG_0003.DNG", 64, 48, 8);
    WriteOrientedJpeg(t.w.HostA() + "/IMG_0004.JPG", 64, 48, 6);
    // A cut HEIC: its slot names it and shows no picture, as an unreadable JPEG.
    WriteTruncatedCopy(t.w.HostA() + "/IMG_0001.HEIC", t.w.HostA() + "/IMG_0005.heic", 100);
    t.list->Refresh();
    // Opens on the first picture of the medium, whatever its kind (in the
    // middle, as the start picture always is), then the next page.
    From411Preview* p = t.Open();
    ASSERT_TRUE(p);
    EXPECT_EQ(t.Names(p), (QStringList{"", "IMG_0001.HEIC", "IMG_0002.avif"}));
    QStringList seen;
    for (int page = 0; page < 2; ++page) {
        if (page == 1) {
            t.Turn(p, "Next3");
            EXPECT_EQ(t.Names(p), (QStringList{"IMG_0003.DNG", "IMG_0004.JPG", "IMG_0005.heic"}));
            EXPECT_FALSE(t.Page(p)[2].picture);  // the cut HEIC: named, no picture, as an unreadable JPEG
        }
        for (int k = 0; k < 3; ++k) {
            const QString name = p->findChild<QLabel*>(QString("labFileName_%1").arg(k))->text();
            for (const auto& c : cases) {
                if (name != c.name || seen.contains(name))
                    continue;
                seen << name;
                auto* box = p->findChild<ImageBox*>(QString("img411BMP_%1").arg(k));
                ASSERT_TRUE(box->HasPicture()) << c.name;
                const QImage drawn = box->pixmap().toImage();
                EXPECT_NEAR(drawn.width(), c.drawn.width(), 1) << c.name;
                EXPECT_NEAR(drawn.height(), c.drawn.height(), 1) << c.name;
                EXPECT_EQ(RedSide(drawn), StoredTopSide(c.orientation)) << c.name;
            }
        }
    }
    EXPECT_EQ(seen.size(), 4);
}
