/*
 * Drives the main window's floppy hot spot end to end. A Hub builds a test world with a settings
 * file, a Pics folder on C and two camera files on the A drive, and then owns a main window whose
 * opening of the import window can be made to throw. Each test queues the prompter's answers
 * before the click that uses them, then checks the recorded prompts and looks the import window up
 * in the context's window registry. The Hub unloads every window before the main window is
 * destroyed.
 */
#include <gtest/gtest.h>

#include <functional>

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QPointer>

#include "app/FormMain.h"
#include "app/frmTip.h"
#include "common/Error.h"
#include "import/FormFloppy.h"
#include "support/TestDoubles.h"
#include "support/WidgetFind.h"
#include "widgets/FileListBox.h"
#include "widgets/HotSpot.h"

using namespace snapwell;
using namespace snapwell::test;

namespace {

const QString kQuestion = "Do You have a Picture Disk Loaded in the Floppy Drive?";
const QString kNotReady = "Please make Sure the Disk is Inserted Correctly.";

// The main window whose first attempt to open the import window can fail.
class MainWithFailure : public FormMain {
public:
    using FormMain::FormMain;
    // Number of openings still to fail: each failing call takes one off, so 1 makes only the first
    // attempt throw.
    int failures = 0;
    bool OpenFloppyWindow() override
    {
        if (failures > 0) {
            --failures;
            // Thrown before the real opening runs, so a failed attempt leaves no import window
            // behind.
            throw ErrorException(7);
        }
        return FormMain::OpenFloppyWindow();
    }
};

struct Hub {
    Hub()
    {
        w.WriteFile("windows/snapwell.ini", "\"1.964\"\r\n\"C:\\\"\r\n\"C:\\Pics\\\"\r\n\"Ann\"\r\n\"a@b.test\"\r\n"
                                            "\"m\"\r\n\"f\"\r\n\"u\"\r\n\"p\"\r\n\"http://x.test/\"\r\n");
        QDir(w.HostC()).mkpath("Pics");
        w.WriteFile("a/MVC-001F.JPG", "one");
        w.WriteFile("a/MVC-002F.JPG", "two");
        main = std::make_unique<MainWithFailure>(*w.ctx);
        // Building the main window must not prompt: a prompt here would use up an answer the test
        // queues for the click.
        EXPECT_TRUE(w.prompter.calls().empty());
    }
    ~Hub()
    {
        // Every registered window, the import and tip windows included, is unloaded while the main
        // window they came from still exists.
        w.ctx->windows.UnloadAll();
        main.reset();
    }
    // Emits the hot spot's Click signal directly, as a user's click would, with no mouse events
    // sent.
    void ClickFloppy() { emit main->findChild<HotSpot*>("lbl_buttonFloppy")->Click(); }

    TestWorld w;
    std::unique_ptr<MainWithFailure> main;
};

TEST(FloppyFromMain, YesOpensTheImportWindowWithEverySelected)
{
    Hub h;
    h.w.prompter.QueueAnswer(Answer::Yes);
    h.ClickFloppy();
    EXPECT_EQ(h.w.prompter.texts(), QStringList{kQuestion});
    FormFloppy* f = h.w.ctx->windows.Find<FormFloppy>();
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(test::Settle(f));  // the focus a window manager moves in selects nothing away
    EXPECT_EQ(f->File1List()->SelectedNames(), (QStringList{"MVC-001F.JPG", "MVC-002F.JPG"}));

    // Its help icon opens the tip window with the import window's tip.
    emit f->findChild<HotSpot*>("HelpTips_View")->Click();
    frmTip* tip = h.w.ctx->windows.Find<frmTip>();
    ASSERT_TRUE(tip);
    EXPECT_EQ(tip->windowTitle(), "Get from Floppy Disk Tip!");
    bool found = false;
    // Any label of the tip window may hold the tip, so each one is checked for its opening words.
    for (const QLabel* l : tip->findChildren<QLabel*>())
        found = found || l->text().startsWith("Create a new directory on your Hard Drive");
    EXPECT_TRUE(found);
}

TEST(FloppyFromMain, NoDiskAsksInTheImportWindowAndCancelSaysNothingMore)
{
    Hub h;
    // With the A drive's host folder gone the medium is not ready, so the import window asks its
    // own retry question after the Yes.
    QDir(h.w.HostA()).removeRecursively();
    h.w.prompter.QueueAnswer(Answer::Yes);
    h.w.prompter.QueueAnswer(Answer::Cancel);
    h.ClickFloppy();
    EXPECT_EQ(h.w.prompter.texts(), (QStringList{kQuestion, kNotReady}));
    // The unloaded window is deleted later: delivering the pending deferred deletes lets the
    // registry lookup see it gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(h.w.ctx->windows.Find<FormFloppy>(), nullptr);
}

TEST(FloppyFromMain, AFailedOpeningShowsError009AndOpensOnceMore)
{
    Hub h;
    // Only the first opening throws: the click is expected to report it and then open the window
    // on a second try.
    h.main->failures = 1;
    h.w.prompter.QueueAnswer(Answer::Yes);
    h.ClickFloppy();
    // Two prompts only: the question, then the error message.
    ASSERT_EQ(h.w.prompter.calls().size(), 2u);
    EXPECT_EQ(h.w.prompter.calls()[1].text,
              "Oops. An Error Has Occured. Please send a Tech. Support Message to the SNAPWELL author relaying this "
              "message. You may continue but SNAPWELL may become unstable. Error 009.");
    FormFloppy* f = h.w.ctx->windows.Find<FormFloppy>();
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->isVisible());
}

}  // namespace
