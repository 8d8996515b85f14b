/*
 * Drives the program's windows only through the keyboard and the accessibility interface, using
 * gtest with Qt Test. The helpers all read or move Qt's application-wide focus widget: Activate
 * brings a window to the front, Key sends a key to whatever has focus, and TabRound and TabTo walk
 * the Tab chain. The Windows fixture writes a settings file into a fresh TestWorld before it
 * builds FormMain. Afterwards it unloads every window and flushes, so each test starts with no
 * windows open. The tests check focus order, which keys press HotSpot and ImageBox controls, and
 * what the prompter, shell and exit doubles record.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

#include "app/FormAbout.h"
#include "app/FormMain.h"
#include "app/FormOptions.h"
#include "app/frmTip.h"
#include "import/FormFloppy.h"
#include "import/From411Preview.h"
#include "organize/FormRenameAll.h"
#include "organize/FormView.h"
#include "print/PrintOptions.h"
#include "web/FormFTP.h"
#include "web/FormFTPMaintenance.h"
#include "web/FormXfer.h"
#include "support/TestDoubles.h"
#include "support/WidgetFind.h"
#include "widgets/FileListBox.h"
#include "widgets/HotSpot.h"
#include "widgets/ImageBox.h"

// Readable failures: gtest finds this for QString and QStringList.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace snapwell {
namespace {

using test::Flush;
using test::TestWorld;

// Ten quoted fields, each ended by CR LF, written as the settings file. The first field "1.964" is
// the version tag that the update links are later expected to end with ("ver=1.964").
QByteArray TenLines()
{
    return "\"1.964\"\r\n\"C:\\\"\r\n\"C:\\Pics\\\"\r\n\"Ann\"\r\n\"a@b.test\"\r\n\"m\"\r\n\"f\"\r\n\"u\"\r\n\"p\"\r\n"
           "\"http://x.test/\"\r\n";
}

// Brings a window to the front so that it has the keyboard.
void Activate(QWidget* window)
{
    // The window must be shown before it can become active. qWaitForWindowActive waits for the
    // window system to confirm activation. ASSERT_TRUE in a void helper only returns from the
    // helper, so the calling test records the failure and keeps running.
    window->show();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window)) << window->objectName().toStdString();
}

QString FocusName()
{
    QWidget* f = QApplication::focusWidget();
    return f ? f->objectName() : QStringLiteral("<none>");
}

// Keys go to the focus widget, as a real keyboard's would. The int parameter lets callers pass
// Qt::Key values. If nothing has focus, the ASSERT ends only this helper, and the key is not sent.
void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QWidget* f = QApplication::focusWidget();
    ASSERT_NE(f, nullptr);
    QTest::keyClick(f, static_cast<Qt::Key>(key), mods);
}

// The names focus visits on Tab from the current focus, one full round
// (ends when focus comes back or after `limit` steps).
QStringList TabRound(int limit = 40)
{
    // The starting name is the first entry, so a round of n stops yields n names. A chain that
    // never comes back to the start yields limit + 1 names.
    QStringList names{FocusName()};
    QWidget* start = QApplication::focusWidget();
    for (int i = 0; i < limit; ++i) {
        Key(Qt::Key_Tab);
        // The round ends by pointer comparison, not by name, so two widgets that share an object
        // name do not end it early.
        if (QApplication::focusWidget() == start)
            break;
        names << FocusName();
    }
    return names;
}

// Tab until `name` has the focus; fails when a round never reaches it.
bool TabTo(const QString& name)
{
    // Returns true at once with no key pressed when `name` already has focus. It gives up after 40
    // Tabs, the same bound as TabRound's default.
    for (int i = 0; i < 40 && FocusName() != name; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    return FocusName() == name;
}

// Returns the interface a screen reader would query. It can be null, so the tests assert on it
// before using it.
QAccessibleInterface* Accessible(QWidget* w) { return QAccessible::queryAccessibleInterface(w); }

// Each test gets its own TestWorld and its own main window.
class Windows : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Written first so that the file is in place when FormMain is constructed. The empty
        // prompter check then shows that construction asked no question.
        w.WriteFile("windows/snapwell.ini", TenLines());
        main = std::make_unique<FormMain>(*w.ctx);
        ASSERT_TRUE(w.prompter.calls().empty());
    }
    void TearDown() override
    {
        // Order matters: the registered windows are unloaded while main still exists, then main is
        // destroyed, and Flush runs last.
        w.ctx->windows.UnloadAll();
        main.reset();
        Flush();
    }
    TestWorld w;
    std::unique_ptr<FormMain> main;
};

// Only a plain Space, Return or keypad Enter presses the spot. Ctrl+Space, Alt+Return and letters
// must not emit Click. Keypad Enter carries KeypadModifier, as the keypad sends it.
TEST(HotSpotKeys, EnterReturnAndSpacePressOtherKeysDoNot)
{
    HotSpot spot(QStringLiteral("Link"));
    spot.setObjectName("spot");
    Activate(&spot);
    EXPECT_EQ(spot.focusPolicy(), Qt::StrongFocus);
    spot.setFocus();
    QSignalSpy clicks(&spot, &HotSpot::Click);
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        int presses;
    } cases[] = {
        {Qt::Key_Space, Qt::NoModifier, 1},   {Qt::Key_Return, Qt::NoModifier, 1},
        {Qt::Key_Enter, Qt::KeypadModifier, 1}, {Qt::Key_A, Qt::NoModifier, 0},
        {Qt::Key_Space, Qt::ControlModifier, 0}, {Qt::Key_Return, Qt::AltModifier, 0},
    };
    for (const auto& c : cases) {
        // The spy is reset for each case so the count covers that key alone. The failure message
        // names the key combination.
        clicks.clear();
        QTest::keyClick(&spot, c.key, c.mods);
        EXPECT_EQ(clicks.count(), c.presses) << QKeySequence(c.key | c.mods).toString().toStdString();
    }
}

// The focus mark is the spot's child widget, and it must cover the spot's whole rect while
// focused. When focus moves to the other button the mark hides, and the grabbed pixels must
// differ, which shows the mark is really drawn.
TEST(HotSpotKeys, FocusIsShownOnlyWhileFocused)
{
    QWidget window;
    auto* spot = new HotSpot(QStringLiteral("Link"), &window);
    auto* other = new QPushButton(QStringLiteral("Other"), &window);
    other->move(0, 40);
    Activate(&window);
    spot->setFocus();
    QWidget* mark = spot->findChild<QWidget*>();
    ASSERT_NE(mark, nullptr);
    EXPECT_FALSE(mark->isHidden());
    EXPECT_EQ(mark->geometry(), spot->rect());
    // The mark changes what is drawn.
    const QImage focused = spot->grab().toImage();
    other->setFocus();
    EXPECT_TRUE(mark->isHidden());
    EXPECT_NE(spot->grab().toImage(), focused);
}

// A HotSpot with no text takes its accessible name from its tooltip. MakePressable gives the link
// and the picture the roles checked below. All three must be focusable and offer the press action.
TEST(HotSpotKeys, ScreenReadersSeeNameRoleAndPressAction)
{
    HotSpot button;
    button.setToolTip("Main Menu Tip");
    HotSpot link(QStringLiteral("Click to Read Frequently Asked Questions"));
    MakePressable(&link, QAccessible::Link);
    ImageBox picture;
    MakePressable(&picture, QAccessible::CheckBox);
    picture.setAccessibleName("PIC001.JPG");
    // The checked state is read back after the accessible press below. The plain button is
    // expected to be not checkable at all.
    picture.setProperty("snapwellChecked", true);

    const struct {
        QWidget* widget;
        QAccessible::Role role;
        QString name;
    } cases[] = {
        {&button, QAccessible::Button, "Main Menu Tip"},
        {&link, QAccessible::Link, "Click to Read Frequently Asked Questions"},
        {&picture, QAccessible::CheckBox, "PIC001.JPG"},
    };
    for (const auto& c : cases) {
        QAccessibleInterface* a = Accessible(c.widget);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->role(), c.role);
        EXPECT_EQ(a->text(QAccessible::Name), c.name);
        QAccessibleActionInterface* act = a->actionInterface();
        ASSERT_NE(act, nullptr);
        EXPECT_TRUE(act->actionNames().contains(QAccessibleActionInterface::pressAction()));
        EXPECT_TRUE(a->state().focusable);
    }
    QSignalSpy linkClicks(&link, &HotSpot::Click);
    QSignalSpy pictureClicks(&picture, &ImageBox::Click);
    // A press through the accessibility action must emit the same Click signal that a key does,
    // exactly once each.
    Accessible(&link)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    Accessible(&picture)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(linkClicks.count(), 1);
    EXPECT_EQ(pictureClicks.count(), 1);
    EXPECT_TRUE(Accessible(&picture)->state().checkable);
    EXPECT_TRUE(Accessible(&picture)->state().checked);
    EXPECT_FALSE(Accessible(&button)->state().checkable);
}

TEST_F(Windows, MainWindowByKeyboard)
{
    Activate(main.get());
    // Focus opens on the floppy button, and one round has seven stops.
    EXPECT_EQ(FocusName(), "lbl_buttonFloppy");
    EXPECT_EQ(TabRound(), (QStringList{"lbl_buttonFloppy", "lbl_buttonOrganize", "lbl_buttonInternet",
                                       "lbl_buttonAbout", "QuitProgram", "HelpTips_View", "comCheckUpdate"}));

    // Enter on the floppy button asks its question.
    w.prompter.QueueAnswer(Answer::No);
    Key(Qt::Key_Return);
    ASSERT_FALSE(w.prompter.calls().empty());
    EXPECT_EQ(w.prompter.calls()[0].title, "Is the Diskette In?");
    w.prompter.Clear();

    ASSERT_TRUE(TabTo("HelpTips_View"));
    Key(Qt::Key_Space);
    // Space on the tip stop opens frmTip with the main window's title.
    frmTip* tip = w.ctx->windows.Find<frmTip>();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->windowTitle(), "Main Menu Tip!");

    // The opened window took the keyboard, so main is activated again before tabbing on.
    Activate(main.get());
    ASSERT_TRUE(TabTo("comCheckUpdate"));
    Key(Qt::Key_Space);
    ASSERT_EQ(w.shell.calls().size(), 1u);
    // The update link carries the version tag from the settings file's first field.
    EXPECT_TRUE(w.shell.calls()[0].target.endsWith("ver=1.964"));

    ASSERT_TRUE(TabTo("lbl_buttonAbout"));
    Key(Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_NE(w.ctx->windows.Find<FormAbout>(), nullptr);

    Activate(main.get());
    ASSERT_TRUE(TabTo("QuitProgram"));
    Key(Qt::Key_Space);
    // Quit exits exactly once and asks nothing.
    EXPECT_EQ(w.exit.count, 1);
    EXPECT_TRUE(w.prompter.calls().empty());
}

TEST_F(Windows, AboutWindowByKeyboard)
{
    // Opened through the menu action, as a user would. Focus starts on Command3.
    main->findChild<QAction*>("mnuAbout")->trigger();
    FormAbout* about = w.ctx->windows.Find<FormAbout>();
    ASSERT_NE(about, nullptr);
    Activate(about);
    EXPECT_EQ(FocusName(), "Command3");
    ASSERT_TRUE(TabTo("Image1"));
    EXPECT_EQ(TabRound(), (QStringList{"Image1", "lbl_DonateInstruct", "Command1", "Command2", "Command3"}));

    // Space on the picture opens the donation page through the shell. Return on the next stop, the
    // instructions link, shows a prompt instead. The result is one shell call and one prompt.
    Key(Qt::Key_Space);  // the picture: donation page
    Key(Qt::Key_Tab);
    Key(Qt::Key_Return);  // the link: instructions
    ASSERT_EQ(w.shell.calls().size(), 1u);
    EXPECT_EQ(w.shell.calls()[0].target, w.ctx->web.DonationPage);
    ASSERT_EQ(w.prompter.calls().size(), 1u);
    EXPECT_TRUE(w.prompter.calls()[0].text.startsWith("Thank You"));

    ASSERT_TRUE(TabTo("Command3"));
    Key(Qt::Key_Space);
    // Flush runs before the lookup so that the window's closing has taken effect.
    Flush();
    EXPECT_EQ(w.ctx->windows.Find<FormAbout>(), nullptr);
}

TEST_F(Windows, TipWindowByKeyboard)
{
    // Opened directly with text and title. Focus starts on cmdOK.
    frmTip* tip = frmTip::ShowTip(*w.ctx, "text", "title");
    Activate(tip);
    EXPECT_EQ(FocusName(), "cmdOK");
    ASSERT_TRUE(TabTo("lbl_GotoWeb_FAQ"));
    EXPECT_EQ(TabRound(), (QStringList{"lbl_GotoWeb_FAQ", "lbl_GotoWeb_Update", "cmdOK"}));
    // Return on the FAQ link, then Space on the update link, gives two shell calls in that order.
    // A further Tab reaches cmdOK, and Return closes the window.
    Key(Qt::Key_Return);
    Key(Qt::Key_Tab);
    Key(Qt::Key_Space);
    ASSERT_EQ(w.shell.calls().size(), 2u);
    EXPECT_EQ(w.shell.calls()[0].target, w.ctx->web.FaqPage);
    EXPECT_TRUE(w.shell.calls()[1].target.endsWith("/snapwell/update.cgi?ver=1.964"));
    Key(Qt::Key_Tab);
    Key(Qt::Key_Return);
    Flush();
    EXPECT_EQ(w.ctx->windows.Find<frmTip>(), nullptr);
}

TEST_F(Windows, OptionsWindowByKeyboard)
{
    main->findChild<QAction*>("mnuOptions")->trigger();
    FormOptions* o = w.ctx->windows.Find<FormOptions>();
    ASSERT_NE(o, nullptr);
    Activate(o);
    ASSERT_TRUE(TabTo("UserName"));
    // Fifteen stops in a fixed order, from the text fields through to the two command buttons.
    EXPECT_EQ(TabRound(),
              (QStringList{"UserName", "UserEmail", "SMTPServer", "FTPAddress", "FTPUserName", "FTPPassword", "WWWSite",
                           "cmdConnection", "lblSelected", "cmdSelectDirectory", "HelpTips_PicLocation", "Help", "HelpTips_View",
                           "Command1", "Command2"}));
    ASSERT_TRUE(TabTo("Help"));
    Key(Qt::Key_Space);
    ASSERT_EQ(w.shell.calls().size(), 1u);
    EXPECT_EQ(w.shell.calls()[0].target, w.ctx->web.OptionsHelpPage);
    // Help must also be a named, pressable control for screen readers.
    QAccessibleInterface* help = Accessible(o->findChild<QWidget*>("Help"));
    EXPECT_EQ(help->text(QAccessible::Name), "Help");
    EXPECT_TRUE(help->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));

    // By the round above, the stop after Help is HelpTips_View. Return on it opens the Options
    // tip.
    Key(Qt::Key_Tab);
    Key(Qt::Key_Return);
    frmTip* tip = w.ctx->windows.Find<frmTip>();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->windowTitle(), "Options Tip!");
}

TEST_F(Windows, PreviewPicturesToggleByKeyboard)
{
    // Clears the windows so that FormFloppy is shown fresh over the four 64x48 JPEG files written
    // next.
    w.ctx->windows.UnloadAll();
    for (const char* n : {"P1.JPG", "P2.JPG", "P3.JPG", "P4.JPG"}) {
        QImage img(64, 48, QImage::Format_RGB32);
        img.fill(Qt::darkGreen);
        ASSERT_TRUE(img.save(w.HostA() + "/" + n, "JPEG"));
    }
    FormFloppy* floppy = w.ctx->windows.Show<FormFloppy>();
    ASSERT_NE(floppy, nullptr);
    floppy->findChild<QPushButton*>("Preview")->click();
    From411Preview* p = w.ctx->windows.Find<From411Preview>();
    ASSERT_NE(p, nullptr);
    // Each page follows the medium's read beside the window.
    const auto pageShown = [p] { ASSERT_TRUE(QTest::qWaitFor([p] { return !p->Listing(); }, 30000)); };
    pageShown();
    Activate(p);
    // Opens on the first picture: the left slot is empty and skipped.
    ASSERT_TRUE(TabTo("img411BMP_1"));
    // The first page has four stops: two filled slots, Close and Next3.
    EXPECT_EQ(TabRound(), (QStringList{"img411BMP_1", "img411BMP_2", "Close", "Next3"}));

    FileListBox* list = floppy->File1List();
    // Reads the selection in the floppy window's file list, so toggling in the preview is checked
    // where it takes effect.
    auto selected = [&] {
        QStringList s;
        for (int i = 0; i < list->ListCount(); ++i)
            if (list->IsSelected(i))
                s << list->Name(i);
        return s;
    };
    auto* frame = p->findChild<QFrame*>("shpSelectedPic_2");
    QWidget* box = p->findChild<QWidget*>("img411BMP_2");
    ASSERT_TRUE(TabTo("img411BMP_2"));
    EXPECT_EQ(Accessible(box)->text(QAccessible::Name), "P2.JPG");
    EXPECT_EQ(Accessible(box)->role(), QAccessible::CheckBox);
    EXPECT_FALSE(Accessible(box)->state().checked);
    // Space selects P2.JPG, shows its frame and sets the accessible checked state. Return then
    // toggles all three back, so either key toggles.
    Key(Qt::Key_Space);
    EXPECT_EQ(selected(), QStringList{"P2.JPG"});
    EXPECT_FALSE(frame->isHidden());
    EXPECT_TRUE(Accessible(box)->state().checked);
    Key(Qt::Key_Return);
    EXPECT_TRUE(selected().isEmpty());
    EXPECT_TRUE(frame->isHidden());
    EXPECT_FALSE(Accessible(box)->state().checked);

    // Next page by keyboard: all three slots are filled and take the focus.
    ASSERT_TRUE(TabTo("Next3"));
    Key(Qt::Key_Space);
    pageShown();
    // After Next3 the first slot holds P3.JPG, and Space on it selects that file.
    EXPECT_EQ(p->findChild<QLabel*>("labFileName_0")->text(), "P3.JPG");
    ASSERT_TRUE(TabTo("img411BMP_0"));
    Key(Qt::Key_Space);
    EXPECT_EQ(selected(), QStringList{"P3.JPG"});
    ASSERT_TRUE(TabTo("Close"));
    Key(Qt::Key_Return);
    Flush();
    EXPECT_EQ(w.ctx->windows.Find<From411Preview>(), nullptr);
}

// Every window: Tab visits each visible control that takes the keyboard
// exactly once a round, and Shift+Tab walks the same round backwards.
TEST_F(Windows, EveryWindowTabsThroughEachControlOnceAndBack)
{
    // Starts with no windows, standard settings and one file in the pictures folder.
    w.ctx->windows.UnloadAll();
    w.UseStandardSettings();
    w.WriteFile("c/Pics/a.jpg", "x");
    // Each window with the run of controls that must follow one another on
    // its round, where the layout puts them out of creation order.
    const struct {
        const char* name;
        std::function<QWidget*()> open;
        // `run` lists names that must appear consecutively in the forward round. An empty run
        // skips that order check.
        QStringList run;
    } windows[] = {
        {"FormFloppy", [&] { return static_cast<QWidget*>(w.ctx->windows.Show<FormFloppy>()); }, {}},
        {"FormView", [&] { return static_cast<QWidget*>(w.ctx->windows.Show<FormView>()); },
         {"comExplore", "HelpTips_View", "HelpTips_EditPlay", "Command3"}},
        {"FormRenameAll", [&] { return static_cast<QWidget*>(w.ctx->windows.Show<FormRenameAll>()); }, {}},
        {"PrintOptions", [&] { return static_cast<QWidget*>(w.ctx->windows.Fresh<PrintOptions>()); }, {}},
        {"FormXfer", [&] { return static_cast<QWidget*>(w.ctx->windows.Show<FormXfer>()); }, {}},
        {"FormFTP", [&] { return static_cast<QWidget*>(w.ctx->windows.Show<FormFTP>()); },
         {"chkUseProxy", "HelpTips_View", "comDoFTP", "comClose"}},
        {"FormFTPMaintenance", [&] { return static_cast<QWidget*>(w.ctx->windows.Show<FormFTPMaintenance>()); },
         {"chkUseProxy", "HelpTips_View", "comClose"}},
        {"FormOptions", [&] { return static_cast<QWidget*>(w.ctx->windows.Fresh<FormOptions>()); },
         {"HelpTips_PicLocation", "Help", "HelpTips_View", "Command1", "Command2"}},
        {"FormAbout", [&] { return static_cast<QWidget*>(w.ctx->windows.Show<FormAbout>()); }, {}},
        {"frmTip", [&] { return static_cast<QWidget*>(w.ctx->windows.Show<frmTip>()); }, {}},
    };
    for (const auto& [name, open, run] : windows) {
        SCOPED_TRACE(name);
        QWidget* window = open();
        ASSERT_NE(window, nullptr);
        Activate(window);
        // If activation left nothing focused, one Tab on the window gives some control the focus.
        if (!QApplication::focusWidget())
            QTest::keyClick(window, Qt::Key_Tab);
        QSet<QWidget*> expected;
        // A group of option buttons is one stop: Tab reaches one of them,
        // the arrow keys the others.
        QSet<QWidget*> optionGroups;
        // Expected stops are visible, enabled controls that accept Tab, have no focus proxy and
        // belong to this top-level window. Radio buttons are counted by their parent group
        // instead.
        for (QWidget* c : window->findChildren<QWidget*>()) {
            if (!c->isVisibleTo(window) || !c->isEnabled() || !(c->focusPolicy() & Qt::TabFocus) || c->focusProxy() ||
                c->window() != window)
                continue;
            if (qobject_cast<QRadioButton*>(c))
                optionGroups.insert(c->parentWidget());
            else
                expected.insert(c);
        }
        // TabRound collects names, and the do/while collects pointers; both stop after 80 steps.
        // Both start from the same widget, because a finished round leaves focus back on its
        // start.
        QStringList forward = TabRound(80);
        QSet<QWidget*> visited;
        QWidget* start = QApplication::focusWidget();
        QWidget* x = start;
        do {
            visited.insert(x);
            QTest::keyClick(x, Qt::Key_Tab);
            x = QApplication::focusWidget();
        } while (x != start && visited.size() < 80);
        SCOPED_TRACE(forward.join(" ").toStdString());
        if (!run.isEmpty()) {
            // The round is doubled so a run that wraps past the end still matches. The spaces
            // allow only whole-name matches. For example, forward [A B C] with run [C A]: " A B C
            // A B C " contains " C A ".
            const QString round = " " + (forward + forward).join(" ") + " ";
            EXPECT_TRUE(round.contains(" " + run.join(" ") + " ")) << "out of layout order";
        }
        for (QWidget* c : expected)
            EXPECT_TRUE(visited.contains(c)) << "never reached: " << c->objectName().toStdString();
        for (QWidget* group : optionGroups) {
            bool reached = false;
            for (QWidget* c : visited)
                reached = reached || (qobject_cast<QRadioButton*>(c) && c->parentWidget() == group);
            EXPECT_TRUE(reached) << "option group never reached: " << group->objectName().toStdString();
        }
        // The name list equals the number of distinct widgets only when no widget repeats before
        // focus returns to the start.
        EXPECT_EQ(forward.size(), visited.size()) << "a control is visited twice a round";
        QStringList backward{FocusName()};
        // n - 1 Backtabs, each prepending its name. For example, forward [A B C] from A: Backtab
        // reaches C, then B, so backward is [B C A], which is forward rotated by one.
        for (int i = 1; i < forward.size(); ++i) {
            Key(Qt::Key_Backtab);
            backward.prepend(FocusName());
        }
        // Backwards from the start, read in reverse: the forward round rotated by one.
        forward.append(forward.takeFirst());
        EXPECT_EQ(backward, forward);
        // Each window is unloaded and flushed before the next one opens.
        w.ctx->windows.UnloadAll();
        Flush();
    }
}

}  // namespace
}  // namespace snapwell
