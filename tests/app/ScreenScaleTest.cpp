/*
 * Checks that the main and About windows' layout, fonts and drawn pictures follow the screen's
 * scale. The suite is run once plain and once with QT_SCALE_FACTOR=2 and SNAPWELL_TEST_SCALE=2;
 * the tests read the second variable to know which results to expect. Each test builds its own
 * TestWorld and FormMain and unloads its windows at the end. Keep saves grabs for a person to look
 * at, only when a folder is named.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QScreen>

#include "app/FormAbout.h"
#include "app/FormMain.h"
#include "app/MainWindowLogic.h"
#include "app/frmTip.h"
#include "widgets/HelpIcon.h"
#include "widgets/HotSpot.h"
#include "support/TestDoubles.h"

namespace snapwell {
namespace {

using test::TestWorld;

// The prompt the About action must show exactly when large-fonts mode is on.
const QString kNote = "Note: You are using Large fonts. SNAPWELL is best viewed with Small fonts.";

QByteArray TenLines(const QByteArray& user)
{
    // The same ten-field file as elsewhere, with the fourth field replaced by `user`.
    return "\"1.964\"\r\n\"C:\\\"\r\n\"C:\\Pics\\\"\r\n\"" + user +
           "\"\r\n\"a@b.test\"\r\n\"m\"\r\n\"f\"\r\n\"u\"\r\n\"p\"\r\n\"http://x.test/\"\r\n";
}

// Pictures for a person to look at: SNAPWELL_SCREENSHOT_DIR=/some/folder.
void Keep(QWidget* w, const QString& name)
{
    const QString dir = qEnvironmentVariable("SNAPWELL_SCREENSHOT_DIR");
    // Returns without saving when the variable is unset, so ordinary runs write no files. Names
    // carry the scale, for example "about-scale2.png".
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    const QString scale = qEnvironmentVariable("SNAPWELL_TEST_SCALE", "1");
    EXPECT_TRUE(w->grab().save(dir + "/" + name + "-scale" + scale + ".png"));
}

// Run once as it is and once under QT_SCALE_FACTOR=2 (SNAPWELL_TEST_SCALE=2).
TEST(ScreenScale, LargeFontsLayoutAndAboutNoteFollowTheScreen)
{
    TestWorld w;
    w.WriteFile("windows/snapwell.ini", TenLines("Ann"));
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const bool scaled = qEnvironmentVariable("SNAPWELL_TEST_SCALE") == "2";
    if (scaled) {
        // The ratio of 2.0 is required only in the scaled run.
        EXPECT_DOUBLE_EQ(screen->devicePixelRatio(), 2.0);
    }
    // The comparison is strictly greater than 96, so a screen at exactly 96 counts as small fonts.
    const bool large = EffectiveDotsPerInch(screen->logicalDotsPerInchX(), screen->devicePixelRatio()) > 96;
    EXPECT_EQ(large, scaled);  // the offscreen screen itself reports 96 dots per inch

    FormMain main(*w.ctx);
    // The context flag, the compact layout and Label1's point size (9 when large, 12 otherwise)
    // must all agree with the screen.
    EXPECT_EQ(w.ctx->LargeFontsMode, large);
    EXPECT_EQ(main.layoutInUse().compact, large);
    EXPECT_EQ(main.findChild<QLabel*>("Label1")->font().pointSize(), large ? 9 : 12);
    Keep(&main, "main");

    main.findChild<QAction*>("mnuAbout")->trigger();
    EXPECT_EQ(w.prompter.texts(), large ? QStringList{kNote} : QStringList{});
    FormAbout* about = w.ctx->windows.Find<FormAbout>();
    ASSERT_NE(about, nullptr);
    // The wrapped version and system lines are not cut off.
    const auto* ver = about->findChild<QLabel*>("VerInfo");
    // The label must be at least as tall as its wrapped text needs at its current width.
    EXPECT_GE(ver->height(), ver->heightForWidth(ver->width()));
    Keep(about, "about");
    w.ctx->windows.UnloadAll();
}

// The drawn pictures are made of device pixels and drawn across all of
// them: on a screen scaled by 2 they are not drawn small and blown up.
TEST(ScreenScale, DrawnPicturesUseTheScreensDevicePixels)
{
    const qreal dpr = QGuiApplication::primaryScreen()->devicePixelRatio();
    const struct {
        const char* what;
        QPixmap picture;
        QSize logical;
    } cases[] = {
        {"help icon", HelpIcon::Picture(24), {24, 24}},
        {"tip bulb", frmTip::TipPicture(48), {48, 48}},
        {"donation snapshot", FormAbout::DonationPicture({120, 96}), {120, 96}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_DOUBLE_EQ(c.picture.devicePixelRatio(), dpr);
        // For example, the 24x24 help icon at ratio 2 must be 48x48 device pixels.
        EXPECT_EQ(c.picture.size(), c.logical * dpr);
        // Where paint landed, in device pixels: past the middle both ways.
        const QImage image = c.picture.toImage().convertToFormat(QImage::Format_ARGB32);
        // -1 means no pixel with nonzero alpha was found. The scan keeps the rightmost and lowest
        // painted pixel.
        int right = -1;
        int bottom = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) > 0) {
                    right = std::max(right, x);
                    bottom = std::max(bottom, y);
                }
        // Integer division: for a 48-pixel-wide image, paint must reach past x = 36.
        EXPECT_GT(right, image.width() * 3 / 4);
        EXPECT_GT(bottom, image.height() * 3 / 4);
    }
}

TEST(ScreenScale, LongOwnerNameIsElidedWithTheWholeLineInTheTooltip)
{
    const QByteArray longName = "Annabelle Wilhelmina Fitzgerald-Montgomery of the Outer Hebrides Camera Club";
    const struct {
        QByteArray user;
        bool elided;
    } cases[] = {{"Ann", false}, {longName, true}};
    for (const auto& c : cases) {
        TestWorld w;
        w.WriteFile("windows/snapwell.ini", TenLines(c.user));
        FormMain main(*w.ctx);
        const auto* info = main.findChild<QLabel*>("FrontPageInfo");
        const QString whole = "User: " + QString::fromLatin1(c.user) + "       Version 1.964    Feb. 03, 1999";
        // The shown text must fit the label's contents width, elided or not. The accessible name
        // always holds the whole line.
        EXPECT_LE(info->fontMetrics().horizontalAdvance(info->text()), info->contentsRect().width()) << c.user.data();
        EXPECT_EQ(info->accessibleName(), whole);
        if (c.elided) {
            // An elided line ends in an ellipsis (U+2026), and the rest of it must be a prefix of
            // the whole line. Only then does the tooltip carry the whole line.
            EXPECT_TRUE(info->text().endsWith(QChar(0x2026))) << info->text().toStdString();
            EXPECT_TRUE(whole.startsWith(info->text().chopped(1)));
            EXPECT_EQ(info->toolTip(), whole);
            Keep(&main, "main-long-name");
        } else {
            EXPECT_EQ(info->text(), whole);
            EXPECT_TRUE(info->toolTip().isEmpty());
        }
        w.ctx->windows.UnloadAll();
    }
}

}  // namespace
}  // namespace snapwell
