#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "organize/OrganizeFixtures.h"
#include "platform/Job.h"
#include "print/ImageInfo.h"
#include "print/OrientedJpeg.h"
#include "print/OrientedPictures.h"
#include "print/ShowList.h"
#include "slideshow/PictureShow.h"
#include "support/TestDoubles.h"
#include "widgets/ImageBox.h"
#include "support/WidgetFind.h"
#include "support/StallMeter.h"

using namespace snapwell;
using snapwell::test::WritePicture;

namespace {

class SlideShowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        world.UseStandardSettings();
        QDir(world.HostC()).mkpath("Show");
    }
    QString Show(const QString& name) const { return world.HostC() + "/Show/" + name; }

    PictureShow* Open()
    {
        PictureShow* w = world.ctx->windows.Fresh<PictureShow>(SlideShowRequest{"C:\\Show"});
        spyShown = std::make_unique<QSignalSpy>(w, &PictureShow::PictureShown);
        spyEnded = std::make_unique<QSignalSpy>(w, &PictureShow::ShowEnded);
        return w;
    }
    template <class T>
    T* Find(QWidget* w, const char* name) const
    {
        return test::Child<T>(w, name);
    }
    QStringList Shown() const
    {
        QStringList out;
        for (const auto& args : *spyShown)
            out << args.at(0).toString();
        return out;
    }
    // GO!, and the folder's names read (beside the window) so the show has begun.
    void Go(PictureShow* w)
    {
        Find<QPushButton>(w, "Command2")->click();
        WaitListed(w);
    }
    static void WaitListed(PictureShow* w)
    {
        QElapsedTimer clock;
        clock.start();
        while (w->Listing() && clock.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        EXPECT_FALSE(w->Listing());
    }
    void SetDelay(PictureShow* w, const QString& text) { Find<QLineEdit>(w, "TimeDelay")->setText(text); }
    bool Visible(PictureShow* w, const char* name) { return Find<QWidget>(w, name)->isVisibleTo(w); }
    void ExpectIdle(PictureShow* w, bool theEnd, bool afterShow = true)
    {
        EXPECT_TRUE(Visible(w, "Command2"));
        EXPECT_TRUE(Visible(w, "Command1"));
        EXPECT_FALSE(Visible(w, "Command4"));
        if (afterShow) {
            EXPECT_FALSE(Visible(w, "ShowFileName"));
        } else {
            EXPECT_TRUE(Find<QLabel>(w, "ShowFileName")->text().isEmpty());
        }
        EXPECT_EQ(Visible(w, "lblTheEnd"), theEnd);
        EXPECT_FALSE(w->Running());
        // The picture area is empty and whole again.
        auto* box = Find<ImageBox>(w, "Picshow");
        EXPECT_FALSE(box->HasPicture());
        EXPECT_EQ(box->geometry(), QRect(8, 8, qRound(w->Layout().areaWidth / 15.0), qRound(w->Layout().areaHeight / 15.0)));
    }

    test::TestWorld world;
    std::unique_ptr<QSignalSpy> spyShown, spyEnded;
};

}  // namespace

TEST_F(SlideShowTest, OpensIdleAndLaidOutFromTheScreen)
{
    PictureShow* w = Open();
    EXPECT_EQ(w->windowTitle(), "SNAPWELL PictureShow");
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(Find<QLineEdit>(w, "TimeDelay")->text(), "4");
    const QRect screen = w->screen()->geometry();
    EXPECT_EQ(w->width(), qRound((screen.width() * 15 - 500) / 15.0));
    EXPECT_EQ(w->height(), qRound((screen.height() * 15 - 600) / 15.0));
    // The controls sit in one row below the picture area.
    const QRect area = Find<QWidget>(w, "Picshow")->geometry();
    for (const char* c : {"Command2", "Command1", "TimeDelay", "Label1", "Label2"}) {
        const QRect g = Find<QWidget>(w, c)->geometry();
        EXPECT_GT(g.top(), area.bottom()) << c;
        EXPECT_LE(g.right(), w->width()) << c;
    }
    EXPECT_LT(Find<QWidget>(w, "Label1")->x(), Find<QWidget>(w, "TimeDelay")->x());
    EXPECT_LT(Find<QWidget>(w, "TimeDelay")->x(), Find<QWidget>(w, "Label2")->x());
    ExpectIdle(w, false, false);
}

TEST_F(SlideShowTest, PicturesAreFittedCentredAndDecodedAtTheShownSize)
{
    WritePicture(Show("small.jpg"), 640, 480);
    WritePicture(Show("wide.jpg"), 1500, 1000);
    WritePicture(Show("long.jpg"), 3000, 600);
    WritePicture(Show("tall.jpg"), 300, 1200);
    PictureShow* w = Open();
    auto* box = Find<ImageBox>(w, "Picshow");
    const QRect area(8, 8, qRound(w->Layout().areaWidth / 15.0), qRound(w->Layout().areaHeight / 15.0));
    const struct {
        const char* name;
        QSize natural;
    } cases[] = {{"small.jpg", {640, 480}}, {"wide.jpg", {1500, 1000}}, {"long.jpg", {3000, 600}},
                 {"tall.jpg", {300, 1200}}};
    for (const auto& c : cases) {
        w->ShowPicture(QString("C:\\Show\\") + c.name);
        ASSERT_TRUE(box->HasPicture()) << c.name;
        const QRect g = box->geometry();
        const bool fits = c.natural.width() <= area.width() && c.natural.height() <= area.height();
        if (fits) {
            EXPECT_EQ(g.size(), c.natural) << c.name;
        } else {
            // Touches the area on one side, proportions kept.
            EXPECT_TRUE(std::abs(g.width() - area.width()) <= 1 || std::abs(g.height() - area.height()) <= 1) << c.name;
            EXPECT_NEAR(double(g.width()) / g.height(), double(c.natural.width()) / c.natural.height(), 0.02) << c.name;
        }
        EXPECT_TRUE(area.adjusted(-1, -1, 1, 1).contains(g)) << c.name;
        EXPECT_LE(std::abs(g.center().x() - area.center().x()), 1) << c.name;
        EXPECT_LE(std::abs(g.center().y() - area.center().y()), 1) << c.name;
        // Never decoded larger than shown.
        EXPECT_LE(box->Picture().width(), g.width()) << c.name;
        EXPECT_LE(box->Picture().height(), g.height()) << c.name;
    }
    // Laid out for an 800 x 600 screen the area is 11140 x 7350 twips, where
    // the two worked examples hold: 640 x 480 at natural size at (890, 195),
    // 1500 x 1000 at 11025 x 7350 at (177.5, 120).
    w->LayOutForScreen(QRect(0, 0, 800, 600));
    ASSERT_EQ(w->Layout().areaWidth, 11140);
    ASSERT_EQ(w->Layout().areaHeight, 7350);
    w->ShowPicture("C:\\Show\\small.jpg");
    EXPECT_EQ(box->geometry(), QRect(qRound(890 / 15.0), qRound(195 / 15.0), 640, 480));
    w->ShowPicture("C:\\Show\\wide.jpg");
    EXPECT_EQ(box->geometry(), QRect(qRound(177.5 / 15.0), 8, 735, 490));
    EXPECT_TRUE(world.prompter.calls().empty());
}

// Camera pictures stored sideways with an orientation tag: shown upright,
// fitted by their upright size (the probe still reads the stored size).
TEST_F(SlideShowTest, TaggedPicturesAreShownUprightAndFittedByTheirUprightSize)
{
    PictureShow* w = Open();
    w->LayOutForScreen(QRect(0, 0, 800, 600));  // area 11140 x 7350 twips at (120, 120)
    auto* box = Find<ImageBox>(w, "Picshow");
    const struct {
        int orientation;
        QSize stored;
        QRectF shown;  // twips, from the fitting rule on the upright size
    } cases[] = {
        // Smaller than the area: natural upright size, centred.
        {3, {300, 200}, {(11140 - 4500) / 2.0 + 120, (7350 - 3000) / 2.0 + 120, 4500, 3000}},
        {6, {300, 200}, {(11140 - 3000) / 2.0 + 120, (7350 - 4500) / 2.0 + 120, 3000, 4500}},
        {8, {300, 200}, {(11140 - 3000) / 2.0 + 120, (7350 - 4500) / 2.0 + 120, 3000, 4500}},
        // Larger: 1200 x 1600 upright touches the area's height (7350 x 0.75 wide).
        {6, {1600, 1200}, {(11140 - 5512.5) / 2 + 120, 120, 5512.5, 7350}},
        {8, {1600, 1200}, {(11140 - 5512.5) / 2 + 120, 120, 5512.5, 7350}},
        {3, {1600, 1200}, {(11140 - 9800) / 2.0 + 120, 120, 9800, 7350}},
    };
    const auto px = [](double twips) { return qRound(twips / 15.0); };
    for (const auto& c : cases) {
        const QString name = QString("o%1-%2.jpg").arg(c.orientation).arg(c.stored.width());
        test::WriteOrientedJpeg(Show(name), c.stored.width(), c.stored.height(), c.orientation);
        SCOPED_TRACE(name.toStdString());
        ASSERT_EQ(GetImageInfo(QFile::encodeName(Show(name)).toStdString()),
                  (ImageInfo{kImageJpeg, c.stored.width(), c.stored.height()}));
        w->ShowPicture("C:\\Show\\" + name);
        ASSERT_TRUE(box->HasPicture());
        EXPECT_EQ(box->geometry(), QRect(px(c.shown.x()), px(c.shown.y()), px(c.shown.width()), px(c.shown.height())));
        // Decoded upright: the picture's proportions and its turned halves.
        const QImage& picture = box->Picture();
        EXPECT_EQ(picture.width() > picture.height(), c.shown.width() > c.shown.height());
        EXPECT_EQ(test::RedSide(picture), test::StoredTopSide(c.orientation));
    }
    EXPECT_TRUE(world.prompter.calls().empty());
}

TEST_F(SlideShowTest, PhoneAndRawPicturesAreShownUprightAndFittedByTheirUprightSize)
{
    PictureShow* w = Open();
    w->LayOutForScreen(QRect(0, 0, 800, 600));  // area 11140 x 7350 twips at (120, 120)
    auto* box = Find<ImageBox>(w, "Picshow");
    test::HeifOptions avif, tenBit, thumb;
    avif.avif = true;
    tenBit.bitDepth = 10;
    thumb.thumbnail = 100;
    const struct {
        const char* name;
        int orientation;
        test::HeifOptions heif;
    } cases[] = {
        {"phone.heic", 6, {}}, {"phone8.heic", 8, thumb}, {"mirrored.heic", 5, tenBit},
        {"phone.avif", 3, avif}, {"camera.dng", 6, {}},  {"camera1.dng", 1, {}},
    };
    const auto px = [](double twips) { return qRound(twips / 15.0); };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = Show(c.name);
        if (QString(c.name).endsWith(".dng")) {
            test::WriteDngWithPreview(path, 300, 200, c.orientation);
        } else {
            QString why;
            ASSERT_TRUE(test::WriteOrientedHeif(path, 300, 200, c.orientation, c.heif, &why)) << why.toStdString();
        }
        // Smaller than the area: its natural upright size (15 twips a pixel), centred.
        const bool quarter = c.orientation >= 5;
        const double width = quarter ? 3000 : 4500, height = quarter ? 4500 : 3000;
        w->ShowPicture(QString("C:\\Show\\") + c.name);
        ASSERT_TRUE(box->HasPicture());
        EXPECT_EQ(box->geometry(), QRect(px((11140 - width) / 2 + 120), px((7350 - height) / 2 + 120), px(width),
                                         px(height)));
        const QImage& picture = box->Picture();
        EXPECT_EQ(picture.width() > picture.height(), !quarter);
        EXPECT_EQ(test::RedSide(picture), test::StoredTopSide(c.orientation));
    }
    EXPECT_TRUE(world.prompter.calls().empty());
}

TEST_F(SlideShowTest, PhoneAndRawPicturesJoinTheShowAndACutOneIsReported)
{
    QString why;
    ASSERT_TRUE(test::WriteOrientedHeif(Show("b.heic"), 60, 40, 6, {}, &why)) << why.toStdString();
    test::WriteTruncatedCopy(Show("b.heic"), Show("a_cut.heic"), 200);
    test::WriteDngWithPreview(Show("c.dng"), 60, 40, 1);
    WritePicture(Show("z.jpg"), 30, 20);
    PictureShow* w = Open();
    SetDelay(w, "0");
    Go(w);
    EXPECT_EQ(Shown(), (QStringList{"z.jpg", "a_cut.heic", "b.heic", "c.dng"}));
    ASSERT_EQ(world.prompter.texts().size(), 1);
    EXPECT_TRUE(world.prompter.texts()[0].startsWith("An Error Occured While Showing the Picture. Message"))
        << world.prompter.texts()[0].toStdString();
    EXPECT_EQ(spyEnded->count(), 1);
}

TEST_F(SlideShowTest, LaidOutForTheAvailableAreaAndAgainWhenResized)
{
    PictureShow* w = Open();
    // The window opens inside the screen's available area (panels excluded).
    const QRect available = w->screen()->availableGeometry();
    EXPECT_TRUE(available.contains(w->frameGeometry().topLeft()));
    EXPECT_EQ(w->width(), qRound((available.width() * 15 - 500) / 15.0));

    // A screen whose top panel takes 40 pixels: the window starts below it.
    w->LayOutForScreen(QRect(0, 40, 1024, 700));
    EXPECT_EQ(w->Layout().windowWidth, 1024 * 15 - 500);
    EXPECT_EQ(w->Layout().windowHeight, 700 * 15 - 600);
    EXPECT_EQ(w->pos(), QPoint(qRound(250 / 15.0), 40 + qRound(20 / 15.0)));

    // The window manager makes the window smaller: area and controls follow,
    // and the picture on display is fitted again.
    WritePicture(Show("big.jpg"), 1500, 1000);
    w->ShowPicture("C:\\Show\\big.jpg");
    w->resize(500, 400);
    QCoreApplication::processEvents();
    EXPECT_EQ(w->Layout().areaWidth, 500 * 15 - 360);
    EXPECT_EQ(w->Layout().areaHeight, 400 * 15 - 1050);
    const QRect area(8, 8, 476, 330);
    auto* box = Find<ImageBox>(w, "Picshow");
    EXPECT_TRUE(area.adjusted(-1, -1, 1, 1).contains(box->geometry())) << box->geometry().width();
    EXPECT_EQ(box->geometry().width(), 476);
    EXPECT_LE(box->Picture().width(), 476);
    EXPECT_EQ(Find<QWidget>(w, "PicBox")->geometry(), area.adjusted(-1, -1, 1, 1));
    for (const char* c : {"Command2", "Command1", "TimeDelay", "Label1", "Label2"}) {
        const QRect g = Find<QWidget>(w, c)->geometry();
        EXPECT_GT(g.top(), area.bottom()) << c;
        EXPECT_LE(g.bottom(), w->height()) << c;
        EXPECT_LE(g.right(), w->width()) << c;
    }
}

TEST_F(SlideShowTest, EscapeStopsTheShowAndClosesTheWindow)
{
    for (const char* name : {"a.jpg", "b.jpg"})
        WritePicture(Show(name), 40, 30);
    PictureShow* w = Open();
    SetDelay(w, "30");
    Go(w);
    ASSERT_TRUE(w->Running());
    QPointer<PictureShow> guard(w);
    // Wherever the focus is, the delay box included.
    Find<QLineEdit>(w, "TimeDelay")->setFocus();
    QTest::keyClick(Find<QLineEdit>(w, "TimeDelay"), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
    EXPECT_EQ(world.ctx->windows.Find<PictureShow>(), nullptr);
    QTest::qWait(100);
    EXPECT_EQ(spyShown->count(), 1);
    EXPECT_TRUE(world.prompter.calls().empty());
}

// Run again in a child process on a screen of scale 2 (the scale is fixed
// when the application starts).
TEST_F(SlideShowTest, PicturesAreDecodedAtDevicePixels)
{
    if (qEnvironmentVariable("QT_SCALE_FACTOR") != "2") {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_SCALE_FACTOR", "2");
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(),
                    {"--gtest_filter=SlideShowTest.PicturesAreDecodedAtDevicePixels"});
        ASSERT_TRUE(child.waitForFinished(120000));
        EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardOutput().toStdString()
                                       << child.readAllStandardError().toStdString();
        EXPECT_TRUE(child.readAllStandardOutput().contains("[  PASSED  ] 1 test"));
        return;
    }
    PictureShow* w = Open();
    ASSERT_EQ(w->devicePixelRatioF(), 2.0);
    WritePicture(Show("big.jpg"), 3000, 2000);
    WritePicture(Show("small.jpg"), 100, 80);
    test::WriteOrientedJpeg(Show("turned.jpg"), 3000, 2000, 6);
    auto* box = Find<ImageBox>(w, "Picshow");
    for (const char* name : {"big.jpg", "turned.jpg"}) {
        w->ShowPicture(QString("C:\\Show\\") + name);
        // Sharp: one decoded pixel for each device pixel of the box.
        EXPECT_LE(std::abs(box->Picture().width() - 2 * box->width()), 2) << name;
        EXPECT_LE(std::abs(box->Picture().height() - 2 * box->height()), 2) << name;
        ASSERT_NE(box->pixmap().isNull(), true);
        EXPECT_EQ(box->pixmap().devicePixelRatio(), 2.0) << name;
    }
    // A small picture keeps its own pixels: never enlarged in the decoder.
    w->ShowPicture("C:\\Show\\small.jpg");
    EXPECT_EQ(box->geometry().size(), QSize(100, 80));
    EXPECT_EQ(box->Picture().size(), QSize(100, 80));

    // Every other picture box: a stretched box of 160 x 120 decodes 320 x 240.
    ImageBox other;
    other.resize(160, 120);
    other.SetStretch(true);
    ASSERT_TRUE(other.LoadPicture(Show("big.jpg")));
    EXPECT_EQ(other.Picture().size(), QSize(320, 240));
    EXPECT_EQ(other.DecodeBound(), QSize(320, 240));
}

TEST_F(SlideShowTest, ListsJpgThenJpegGifBmpAndEndsWithTheEnd)
{
    WritePicture(Show("x.gif"), 20, 20);
    WritePicture(Show("A.JPEG"), 20, 20);
    WritePicture(Show("b.bmp"), 20, 20);
    WritePicture(Show("c.JpG"), 20, 20);
    world.WriteFile("c/Show/notes.txt", "no picture");
    PictureShow* w = Open();
    SetDelay(w, "0");
    QTest::mouseClick(Find<QPushButton>(w, "Command2"), Qt::LeftButton);
    WaitListed(w);
    EXPECT_EQ(Shown(), (QStringList{"c.JpG", "A.JPEG", "x.gif", "b.bmp"}));
    ASSERT_EQ(spyEnded->count(), 1);
    EXPECT_TRUE(spyEnded->at(0).at(0).toBool());
    EXPECT_EQ(Find<QLabel>(w, "ShowFileName")->text(), "Filename: b.bmp");
    ExpectIdle(w, true);

    // Each start reads the folder again: a folder without pictures ends at once.
    for (const char* name : {"x.gif", "A.JPEG", "b.bmp", "c.JpG"})
        QFile::remove(Show(name));
    spyShown->clear();
    Go(w);
    EXPECT_TRUE(Shown().isEmpty());
    EXPECT_EQ(spyEnded->count(), 2);
    ExpectIdle(w, true);
}

TEST_F(SlideShowTest, ShowsTheFirst250PicturesInNameOrderJpgFirst)
{
    // Made in a scrambled order, so neither creation nor hash order is name order.
    WritePicture(Show("seed.jpg"), 8, 8);
    QStringList names;
    for (int i = 0; i < 252; ++i) {
        const QString name = QString("p%1.jpg").arg((i * 7919) % 252, 3, 10, QChar('0'));
        QFile::copy(Show("seed.jpg"), Show(name));
        names << name;
    }
    QFile::remove(Show("seed.jpg"));
    WritePicture(Show("later.gif"), 8, 8);
    WritePicture(Show("a.gif"), 8, 8);
    PictureShow* w = Open();
    SetDelay(w, "0");
    Go(w);
    names.sort();
    EXPECT_EQ(Shown(), names.mid(0, 250));
    ExpectIdle(w, true);

    // Below the cap, each pattern's group follows the one before it, by name.
    for (const QString& name : names.mid(3))
        QFile::remove(Show(name));
    spyShown->clear();
    Go(w);
    EXPECT_EQ(Shown(), (QStringList{"p000.jpg", "p001.jpg", "p002.jpg", "a.gif", "later.gif"}));
}

TEST_F(SlideShowTest, APictureThatFailsIsReportedAndTheShowGoesOn)
{
    world.WriteFile("c/Show/broken.jpg", "this is text, not a picture");
    PictureShow* w = Open();
    SetDelay(w, "0");
    WritePicture(Show("fine.bmp"), 30, 20);
    Go(w);
    EXPECT_EQ(world.prompter.texts(), QStringList{"An Error Occured While Showing the Picture. Message 6"});
    EXPECT_EQ(Shown(), (QStringList{"broken.jpg", "fine.bmp"}));
    EXPECT_EQ(spyEnded->count(), 1);
    ExpectIdle(w, true);
}

TEST_F(SlideShowTest, PausesForTheDelayAndStopsByButtonOrByTypingMinusOne)
{
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"})
        WritePicture(Show(name), 40, 30);
    PictureShow* w = Open();

    // A short delay: the pictures follow one another after it, not before.
    SetDelay(w, "0.3");
    QElapsedTimer clock;
    clock.start();
    Go(w);
    EXPECT_TRUE(w->Running());
    EXPECT_TRUE(Visible(w, "Command4"));
    EXPECT_FALSE(Visible(w, "Command2"));
    EXPECT_FALSE(Visible(w, "Command1"));
    EXPECT_EQ(spyShown->count(), 1);
    ASSERT_TRUE(spyEnded->wait(10000));
    EXPECT_GE(clock.elapsed(), 3 * 300);  // three pauses
    EXPECT_EQ(spyShown->count(), 3);
    ExpectIdle(w, true);

    // The stop button during a pause.
    SetDelay(w, "30");
    spyShown->clear();
    spyEnded->clear();
    Go(w);
    QTest::qWait(50);
    QTest::mouseClick(Find<QPushButton>(w, "Command4"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(spyEnded->count(), 1, 2000);
    EXPECT_FALSE(spyEnded->at(0).at(0).toBool());
    EXPECT_EQ(spyShown->count(), 1);
    EXPECT_EQ(Find<QLineEdit>(w, "TimeDelay")->text(), "4");
    ExpectIdle(w, false);

    // Typing -1 into the delay box during a pause; what is typed on the way
    // ("-", then "-1") is no number and does not end the pause by itself.
    SetDelay(w, "30");
    spyShown->clear();
    spyEnded->clear();
    Go(w);
    auto* delay = Find<QLineEdit>(w, "TimeDelay");
    delay->selectAll();
    QTest::keyClick(delay, Qt::Key_Backspace);
    QTest::keyClicks(delay, "-");
    QTest::qWait(60);
    EXPECT_EQ(spyEnded->count(), 0);
    QTest::keyClicks(delay, "1");
    QTRY_COMPARE_WITH_TIMEOUT(spyEnded->count(), 1, 2000);
    EXPECT_EQ(spyShown->count(), 1);
    EXPECT_EQ(delay->text(), "4");
    ExpectIdle(w, false);
}

// GO! reads the folder beside the window: a folder of many thousands of
// names (standing in for a slow or network folder) leaves the event loop
// turning until the first picture; closing the window while the names are
// read ends it with nothing shown and nothing said.
TEST_F(SlideShowTest, AFolderOfThousandsLeavesTheWindowFreeAndClosingWhileItIsReadIsSafe)
{
    constexpr int kFiles = 2000;
    for (int i = 0; i < kFiles; ++i) {
        QFile f(Show(QString("note_%1.txt").arg(i, 5, 10, QChar('0'))));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    WritePicture(Show("a.jpg"), 40, 30);
    {
        // The same read and pick inside a handler, for comparison.
        QElapsedTimer inHandler;
        inHandler.start();
        const auto listing = world.ctx->fs.List("C:\\Show\\", "*.*", ListFilter{.sorted = false});
        ASSERT_TRUE(listing);
        std::vector<std::string> names;
        for (const DirEntry& e : listing.value())
            names.push_back(e.name);
        EXPECT_EQ(BuildShowList(names).size(), 1u);
        std::printf("the folder read and picked inside a handler: %lld ms\n", static_cast<long long>(inHandler.elapsed()));
    }
    PictureShow* w = Open();
    SetDelay(w, "30");

    test::StallMeter stall;
    QElapsedTimer clock;
    clock.start();
    Find<QPushButton>(w, "Command2")->click();
    EXPECT_TRUE(w->Running());
    EXPECT_TRUE(w->Listing());  // the handler returned with the folder still to read
    EXPECT_FALSE(Visible(w, "Command2"));
    while (spyShown->isEmpty() && clock.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    stall.Stop();
    std::printf("read %d names in %lld ms; the window's longest pause %lld ms\n", kFiles + 1,
                static_cast<long long>(clock.elapsed()), static_cast<long long>(stall.Longest()));
    EXPECT_LT(stall.Longest(), 250);
    EXPECT_EQ(Shown(), QStringList{"a.jpg"});
    EXPECT_TRUE(w->Running());

    // Closed while the names are read: the window goes at once.
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    PictureShow* again = Open();
    SetDelay(again, "0");
    Find<QPushButton>(again, "Command2")->click();
    ASSERT_TRUE(again->Listing());
    QPointer<PictureShow> guard(again);
    again->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
    JobThread::WaitForAbandoned();
    QTest::qWait(50);
    EXPECT_TRUE(spyShown->isEmpty());
    EXPECT_TRUE(world.prompter.calls().empty());
}

TEST_F(SlideShowTest, ClosingDuringAShowEndsIt)
{
    for (const char* name : {"a.jpg", "b.jpg"})
        WritePicture(Show(name), 40, 30);
    PictureShow* w = Open();
    SetDelay(w, "0.2");
    Go(w);
    ASSERT_TRUE(w->Running());
    QPointer<PictureShow> guard(w);
    w->close();  // the title bar's close box
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
    EXPECT_EQ(world.ctx->windows.Find<PictureShow>(), nullptr);
    // Nothing runs on after the window is gone.
    QTest::qWait(400);
    EXPECT_TRUE(world.prompter.calls().empty());

    // The organizer opening a new show while one runs replaces it cleanly.
    PictureShow* second = Open();
    SetDelay(second, "0.2");
    Go(second);
    QPointer<PictureShow> secondGuard(second);
    PictureShow* third = world.ctx->windows.Fresh<PictureShow>();
    EXPECT_TRUE(secondGuard.isNull());
    QTest::qWait(400);
    EXPECT_FALSE(third->Running());
}
