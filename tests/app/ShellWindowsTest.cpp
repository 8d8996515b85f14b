/*
 * Runs the whole main window, and the windows it opens, against a TestWorld whose prompter, shell
 * and exit doubles record every message, opened address and exit request. Start-up tests write a
 * settings file, construct a ScriptedMain, and check which messages and windows follow. The
 * WithStoredSettings fixture starts silently from a sound ten-line file; its tests then drive
 * menus, hot spots and buttons by object name and read back window state, settings and files.
 * ScriptedMain swaps the floppy and transfer openings for scripted functions so that their failure
 * handling can be reached.
 */
#include <gtest/gtest.h>

#include <functional>
#include <sys/wait.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

#include "app/FormAbout.h"
#include "app/FormMain.h"
#include "app/FormOptions.h"
#include "web/FormXfer.h"
#include "app/SettingsStore.h"
#include "app/frmTip.h"
#include "organize/FormView.h"
#include "common/Error.h"
#include "import/FormFloppy.h"
#include "support/TestDoubles.h"
#include "widgets/HotSpot.h"
#include "support/WidgetFind.h"

namespace snapwell {
namespace {

using test::Child;
using test::Click;
using test::Flush;
using test::TestWorld;

// Exact first-run and upgrade messages. Comparisons are whole-text, including the CR LF breaks.
const QString kWelcome = "Welcome to SNAPWELL. Please Personalize Your Copy of SNAPWELL by\r\n"
                         "Filling in the Options. If you have questions, click the Help Icon.";
const QString kUpgrade = "You are Updating SNAPWELL. Good! Please take just a moment\r\n"
                         "to view the latest options and pick a new SNAPWELL Location.";
const QString kSaved = "Your Options Have Been Saved.";

// The main window with the three windows of other parts replaceable.
class ScriptedMain : public FormMain {
public:
    using FormMain::FormMain;
    // While empty, the base class opening runs. A test assigns a function to script a success, a
    // false return or a throw.
    std::function<bool()> floppy;
    std::function<void()> transfer;
    bool OpenFloppyWindow() override { return floppy ? floppy() : FormMain::OpenFloppyWindow(); }
    void OpenTransferWindow() override { transfer ? transfer() : FormMain::OpenTransferWindow(); }
};

// Helpers that find a child by object name and act on it. A HotSpot's Click signal is emitted
// directly.
void Trigger(QWidget* w, const char* action) { Child<QAction>(w, action)->trigger(); }
void ClickSpot(QWidget* w, const char* spot) { emit Child<HotSpot>(w, spot)->Click(); }
void Type(QWidget* w, const char* box, const QString& text) { Child<QLineEdit>(w, box)->setText(text); }

// Fills every options field with valid values. lblSelected is the pictures folder box, filled in
// drive form.
void FillOptions(QWidget* o, const QString& folder)
{
    Type(o, "UserName", "Ann Example");
    Type(o, "UserEmail", "ann@example.test");
    Type(o, "SMTPServer", "127.0.0.1");
    Type(o, "FTPAddress", "127.0.0.1");
    Type(o, "FTPUserName", "ann");
    Type(o, "FTPPassword", "pw");
    Type(o, "WWWSite", "http://example.test/~ann");
    Type(o, "lblSelected", folder);
}

// Ten quoted CR LF lines, with the version on line one, the pictures folder on line three and p as
// the password on line nine.
QByteArray TenLines(const QByteArray& version, const QByteArray& folder)
{
    return "\"" + version + "\"\r\n\"C:\\\"\r\n\"" + folder +
           "\"\r\n\"Ann\"\r\n\"a@b.test\"\r\n\"m\"\r\n\"f\"\r\n\"u\"\r\n\"p\"\r\n\"http://x.test/\"\r\n";
}

TEST(StartUp, FirstRunSaveThenRestartIsSilent)
{
    TestWorld w;
    {
        // No settings file exists, so construction shows the welcome message, opens the About and
        // options windows, and shows the exit button.
        ScriptedMain main(*w.ctx);
        EXPECT_EQ(w.prompter.texts(), QStringList{kWelcome});
        EXPECT_TRUE(main.isVisible());
        ASSERT_TRUE(w.ctx->windows.Find<FormAbout>());
        FormOptions* o = w.ctx->windows.Find<FormOptions>();
        ASSERT_TRUE(o);
        EXPECT_TRUE(o->isVisible());
        EXPECT_TRUE(Child<QPushButton>(o, "CrashSnapwell")->isVisible());
        // Nothing stored yet: Close is refused.
        w.prompter.Clear();
        // Close is refused while nothing has been saved: the window stays open and asks for a
        // save.
        Click(o, "Command1");
        EXPECT_EQ(w.prompter.texts(), QStringList{"Save Before Closing."});
        EXPECT_TRUE(w.ctx->windows.Find<FormOptions>());

        w.prompter.Clear();
        FillOptions(o, "C:\\Photos\\SNAPWELL\\");
        Click(o, "Command2");
        Flush();
        EXPECT_EQ(w.prompter.texts(), QStringList{kSaved});
        EXPECT_FALSE(w.ctx->windows.Find<FormOptions>());
        // Save creates the chosen pictures folder under the world's C drive and completes the web
        // address with a slash.
        EXPECT_TRUE(QDir(w.HostC() + "/Photos/SNAPWELL").exists());
        EXPECT_EQ(w.ctx->settings.UserName, "Ann Example");
        EXPECT_EQ(w.ctx->settings.WebSiteAddress, "http://example.test/~ann/");
        EXPECT_EQ(w.ctx->settings.VersionTag, "1.964");
        EXPECT_EQ(w.exit.count, 0);
        // The main window names the user at once, not from the next start.
        EXPECT_EQ(Child<QLabel>(&main, "FrontPageInfo")->text(),
                  "User: Ann Example       Version 1.964    Feb. 03, 1999");
    }
    // The next start. The first window was destroyed at the end of its scope, the windows are
    // unloaded and the record is cleared, so everything checked must come from the saved file.
    w.ctx->windows.UnloadAll();
    w.ctx->settings = {};
    w.prompter.Clear();
    ScriptedMain again(*w.ctx);
    EXPECT_TRUE(w.prompter.calls().empty());
    EXPECT_FALSE(w.ctx->windows.Find<FormOptions>());
    EXPECT_FALSE(w.ctx->windows.Find<FormAbout>());
    EXPECT_EQ(w.ctx->settings.PicturesLocation, "C:\\Photos\\SNAPWELL\\");
    EXPECT_EQ(w.ctx->settings.FtpPassword, "pw");
    EXPECT_EQ(Child<QLabel>(&again, "FrontPageInfo")->text(), "User: Ann Example       Version 1.964    Feb. 03, 1999");
}

// A save killed part way leaves a temporary holding the settings: the next
// start removes it, and nothing a running save or the user owns.
TEST(StartUp, StaleSaveTemporariesGoAtStartAndNothingElse)
{
    TestWorld w;
    w.WriteFile("windows/snapwell.ini", TenLines("1.964", "C:\\Pics\\"));
    // A child that exits at once and is then reaped leaves a pid with no live process, so a
    // temporary named with it belongs to a save that can no longer be running.
    const pid_t gone = ::fork();
    if (gone == 0)
        ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    const QString stale = QString("windows/.snapwell-save-%1-Ab12Cd").arg(gone);
    // Named after the test's parent process, which is alive, so this temporary must be kept.
    const QString running = QString("windows/.snapwell-save-%1-Xy34Zw").arg(::getppid());
    // Names without a pid are judged by age: the one set three hours back goes and the fresh one
    // stays. A name that breaks the pattern, like the notes file, belongs to the user.
    const QString oldForm = "windows/.snapwell-save-Qr56St";
    const QString freshOldForm = "windows/.snapwell-save-Uv78Wx";
    const QString users = "windows/.snapwell-save-notes.txt";
    for (const QString& f : {stale, running, oldForm, freshOldForm, users})
        w.WriteFile(f, "\"1.964\"\r\n\"secret\"");
    const QDateTime hoursAgo = QDateTime::currentDateTimeUtc().addSecs(-3 * 3600);
    QFile old(w.Root() + "/" + oldForm);
    ASSERT_TRUE(old.open(QIODevice::ReadWrite));
    ASSERT_TRUE(old.setFileTime(hoursAgo, QFileDevice::FileModificationTime));
    old.close();

    ScriptedMain main(*w.ctx);
    EXPECT_TRUE(w.prompter.calls().empty());
    for (const QString& f : {stale, oldForm})
        EXPECT_FALSE(QFile::exists(w.Root() + "/" + f)) << f.toStdString();
    for (const QString& f : {running, freshOldForm, users})
        EXPECT_TRUE(QFile::exists(w.Root() + "/" + f)) << f.toStdString();
}

TEST(StartUp, UpgradeForcesASave)
{
    TestWorld w;
    w.WriteFile("windows/snapwell.ini", TenLines("1.85", "C:\\Old\\"));
    ScriptedMain main(*w.ctx);
    EXPECT_EQ(w.prompter.texts(), QStringList{kUpgrade});
    // While the forced save is pending, the record's version tag reads 9999, not the file's 1.85.
    EXPECT_EQ(w.ctx->settings.VersionTag, "9999");
    FormOptions* o = w.ctx->windows.Find<FormOptions>();
    ASSERT_TRUE(o);
    EXPECT_TRUE(Child<QPushButton>(o, "CrashSnapwell")->isVisible());
    EXPECT_EQ(Child<QLineEdit>(o, "lblSelected")->text(), "C:\\Old\\");
    EXPECT_TRUE(QDir(w.HostC() + "/Old").exists());  // start-up made the stored folder

    w.prompter.Clear();
    // As on a first run, Close is refused until a save.
    Click(o, "Command1");
    EXPECT_EQ(w.prompter.texts(), QStringList{"Save Before Closing."});
    ASSERT_TRUE(w.ctx->windows.Find<FormOptions>());

    w.prompter.Clear();
    Click(o, "Command2");
    Flush();
    EXPECT_EQ(w.prompter.texts(), QStringList{kSaved});
    EXPECT_FALSE(w.ctx->windows.Find<FormOptions>());
    QFile f(w.ctx->SettingsFilePath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The save writes the program's version, replacing 1.85.
    EXPECT_TRUE(f.readAll().startsWith("\"1.964\"\r\n"));
}

TEST(StartUp, NineLineFileEndsTheProgramAndIsGone)
{
    TestWorld w;
    QByteArray nine = TenLines("1.964", "C:\\Pics\\");
    // Cuts the file at the tenth line's opening quote, leaving nine lines.
    nine.truncate(nine.lastIndexOf("\"http"));
    w.WriteFile("windows/snapwell.ini", nine);
    ScriptedMain main(*w.ctx);
    EXPECT_EQ(w.exit.count, 1);
    EXPECT_FALSE(QFile::exists(w.ctx->SettingsFilePath()));
    EXPECT_EQ(w.prompter.texts(), QStringList{"Your Configuration File Has Been Tampered With.\r\n"
                                              "Please Restart SNAPWELL and Re-Fillin Your Information."});
    EXPECT_FALSE(w.ctx->windows.Find<FormOptions>());
}

TEST(StartUp, EmptyPicturesFolderIsCaughtWhenTheOptionsOpen)
{
    TestWorld w;
    // An empty pictures folder passes start-up silently. It is only caught when the options window
    // opens, which deletes the file and requests exit; unlike the start-up message, this one has
    // no line break.
    w.WriteFile("windows/snapwell.ini", TenLines("1.964", ""));
    ScriptedMain main(*w.ctx);
    EXPECT_TRUE(w.prompter.calls().empty());
    Trigger(&main, "mnuOptions");
    EXPECT_EQ(w.prompter.texts(), QStringList{"Your Configuration File Has Been Tampered With. Please Restart "
                                              "SNAPWELL and Re-Fillin Your Information."});
    EXPECT_EQ(w.exit.count, 1);
    EXPECT_FALSE(QFile::exists(w.ctx->SettingsFilePath()));
}

TEST(StartUp, PicturesFolderOnAMissingDriveIsReportedAndStartUpGoesOn)
{
    TestWorld w;
    // Start-up reports the folder on the missing drive once and keeps going, and the user line
    // still shows.
    w.WriteFile("windows/snapwell.ini", TenLines("1.964", "Q:\\Pics\\SNAPWELL\\"));
    ScriptedMain main(*w.ctx);
    ASSERT_EQ(w.prompter.calls().size(), 1u);
    EXPECT_TRUE(w.prompter.LastText().contains("Q:\\Pics\\SNAPWELL\\"));
    EXPECT_EQ(w.exit.count, 0);
    EXPECT_EQ(Child<QLabel>(&main, "FrontPageInfo")->text(), "User: Ann       Version 1.964    Feb. 03, 1999");
}

class WithStoredSettings : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A sound file with the current version, so start-up shows nothing.
        w.WriteFile("windows/snapwell.ini", TenLines("1.964", "C:\\Pics\\"));
        main = std::make_unique<ScriptedMain>(*w.ctx);
        ASSERT_TRUE(w.prompter.calls().empty());
    }
    void TearDown() override
    {
        // Windows are unloaded before the main window is destroyed.
        w.ctx->windows.UnloadAll();
        main.reset();
    }
    FormOptions* OpenOptions()
    {
        Trigger(main.get(), "mnuOptions");
        return w.ctx->windows.Find<FormOptions>();
    }
    TestWorld w;
    std::unique_ptr<ScriptedMain> main;
};

TEST_F(WithStoredSettings, CloseAfterEditsDiscardsThem)
{
    FormOptions* o = OpenOptions();
    ASSERT_TRUE(o);
    // Opened from the menu with settings stored, the window has no exit button.
    EXPECT_FALSE(Child<QPushButton>(o, "CrashSnapwell")->isVisibleTo(o));
    Type(o, "UserName", "Someone Else");
    Type(o, "SMTPServer", "");
    Click(o, "Command1");
    Flush();
    // The warning of the validation, then the file is read again.
    EXPECT_EQ(w.prompter.texts(), QStringList{"You have left some of the Internet Properties Blank.\r\n"
                                              "The Transfer section of SNAPWELL may not work correctly."});
    EXPECT_FALSE(w.ctx->windows.Find<FormOptions>());
    // Close reread the file, so the edited name is gone from the record and from the reopened
    // window, and the SMTP box shows its stored m again.
    EXPECT_EQ(w.ctx->settings.UserName, "Ann");
    o = OpenOptions();
    ASSERT_TRUE(o);
    EXPECT_EQ(Child<QLineEdit>(o, "UserName")->text(), "Ann");
    EXPECT_EQ(Child<QLineEdit>(o, "SMTPServer")->text(), "m");
}

// The blank-fields warning of a Save comes once, before the saved message.
TEST_F(WithStoredSettings, SaveWithBlankInternetFieldsWarnsOnce)
{
    FormOptions* o = OpenOptions();
    ASSERT_TRUE(o);
    Type(o, "UserName", "Ann Renamed");
    Type(o, "FTPAddress", "");
    Click(o, "Command2");
    Flush();
    // Order is checked: the warning first, then the saved message, each shown once.
    EXPECT_EQ(w.prompter.texts(), (QStringList{"You have left some of the Internet Properties Blank.\r\n"
                                               "The Transfer section of SNAPWELL may not work correctly.",
                                               kSaved}));
    EXPECT_FALSE(w.ctx->windows.Find<FormOptions>());
    EXPECT_EQ(w.ctx->settings.UserName, "Ann Renamed");
    // The front page shows the new name straight after Save.
    EXPECT_EQ(Child<QLabel>(main.get(), "FrontPageInfo")->text(),
              "User: Ann Renamed       Version 1.964    Feb. 03, 1999");
}

TEST_F(WithStoredSettings, SaveOnADriveThatIsNotReadyOffersTheExit)
{
    FormOptions* o = OpenOptions();
    ASSERT_TRUE(o);
    QFile f(w.ctx->SettingsFilePath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();
    // Q is a drive the world does not have.
    Type(o, "lblSelected", "Q:\\Pics\\SNAPWELL\\");
    Click(o, "Command2");
    Flush();
    EXPECT_EQ(w.prompter.texts(), QStringList{"SNAPWELL Picture Location (Q:\\Pics\\SNAPWELL\\) is Invalid. Please "
                                              "Choose Another Location."});
    // The window stays open, offers the exit button and marks only the pictures group; the file is
    // unchanged byte for byte.
    ASSERT_EQ(w.ctx->windows.Find<FormOptions>(), o);
    EXPECT_TRUE(Child<QPushButton>(o, "CrashSnapwell")->isVisible());
    EXPECT_TRUE(o->IsGroupMarked(OptionsGroup::PicturesLocation));
    EXPECT_FALSE(o->IsGroupMarked(OptionsGroup::UserInformation));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    // The exit button requests exactly one exit.
    Click(o, "CrashSnapwell");
    EXPECT_EQ(w.exit.count, 1);
}

TEST_F(WithStoredSettings, ValidationBlocksAndMarksGroups)
{
    FormOptions* o = OpenOptions();
    ASSERT_TRUE(o);
    Type(o, "UserEmail", "");
    Click(o, "Command2");
    // An empty e-mail is refused with the name-and-e-mail message, and the user information group
    // is marked.
    EXPECT_EQ(w.prompter.texts(), QStringList{"You Must Provide at least a Valid Name and E-Mail address."});
    EXPECT_TRUE(o->IsGroupMarked(OptionsGroup::UserInformation));
    w.prompter.Clear();
    Type(o, "UserEmail", "a@b.test");
    // With the e-mail fixed, a quote in the name is still refused, and the record keeps the stored
    // name.
    Type(o, "UserName", "Ann \"Nan\"");
    Click(o, "Command2");
    ASSERT_EQ(w.prompter.calls().size(), 1u);
    EXPECT_TRUE(w.prompter.LastText().contains("Name"));
    EXPECT_EQ(w.ctx->windows.Find<FormOptions>(), o);
    EXPECT_EQ(w.ctx->settings.UserName, "Ann");
}

TEST_F(WithStoredSettings, DiskErrorOnSaveKeepsTheWindowOpen)
{
    FormOptions* o = OpenOptions();
    ASSERT_TRUE(o);
    w.WriteFile("blocker", "file");
    // The settings directory is now a regular file, so writing fails. The disk-error message is
    // shown and the window stays open.
    w.ctx->WindowsDirectory = w.Root() + "/blocker";
    Click(o, "Command2");
    EXPECT_EQ(w.prompter.texts(), QStringList{"A Disk Error Has Occurred.\r\n\r\nPlease use the Feedback on the SNAPWELL "
                                              "site and inform\r\nthe SNAPWELL author of this error. Error 010."});
    EXPECT_EQ(w.ctx->windows.Find<FormOptions>(), o);
    // The directory is restored before the test ends.
    w.ctx->WindowsDirectory = w.WinDir();
}

TEST_F(WithStoredSettings, OptionsWindowControls)
{
    FormOptions* o = OpenOptions();
    ASSERT_TRUE(o);
    // No close box, and a close request from the window manager is refused.
    EXPECT_FALSE(o->windowFlags() & Qt::WindowCloseButtonHint);
    // close() returns false when the close event is ignored.
    EXPECT_FALSE(o->close());
    EXPECT_TRUE(o->isVisible());
    EXPECT_EQ(Child<QLineEdit>(o, "FTPPassword")->echoMode(), QLineEdit::Password);
    // The password box masks its text and holds line nine's stored p.
    EXPECT_EQ(Child<QLineEdit>(o, "FTPPassword")->text(), "p");

    // Tabbing into a box selects its whole text, except the pictures folder.
    for (const char* name : {"UserName", "UserEmail", "SMTPServer", "FTPAddress", "FTPUserName", "WWWSite", "lblSelected"}) {
        QLineEdit* box = Child<QLineEdit>(o, name);
        // Clearing any selection first means that a selection afterwards comes from the tab focus
        // event alone.
        box->deselect();
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(box, &in);
        // An empty box would select nothing, so whole also requires text.
        const bool whole = box->selectedText() == box->text() && !box->text().isEmpty();
        EXPECT_EQ(whole, QByteArray(name) != "lblSelected") << name;
    }

    // Browse: a drive root and a folder below it; Cancel changes nothing.
    QDir(w.HostC()).mkpath("Photos");
    const struct {
        QString chosen;
        QString folder;
    } browses[] = {
        {w.HostC(), "C:\\SNAPWELL\\"},
        {w.HostC() + "/Photos", "C:\\Photos\\SNAPWELL\\"},
        {QString(), "C:\\Photos\\SNAPWELL\\"},
    };
    for (const auto& b : browses) {
        // The browse answer is queued before the click, because the click asks the prompter at
        // once.
        w.prompter.QueueBrowse(b.chosen);
        Click(o, "cmdSelectDirectory");
        EXPECT_EQ(Child<QLineEdit>(o, "lblSelected")->text(), b.folder);
    }
    EXPECT_EQ(w.prompter.calls().back().text, "Select Your SNAPWELL Pictures Folder");

    ClickSpot(o, "Help");
    ASSERT_FALSE(w.shell.calls().empty());
    // The Help hot spot opens the options help page through the shell double.
    EXPECT_EQ(w.shell.calls().back().target, w.ctx->web.OptionsHelpPage);
}

TEST_F(WithStoredSettings, MenuEntriesAndButtons)
{
    Trigger(main.get(), "mnuCheckWebUpdate");
    Click(main.get(), "comCheckUpdate");
    Trigger(main.get(), "webFAQ");
    Trigger(main.get(), "webHelp");
    Trigger(main.get(), "websnapwell");
    Trigger(main.get(), "webgeocities");
    Trigger(main.get(), "webAuthor");
    const auto& calls = w.shell.calls();
    ASSERT_EQ(calls.size(), 7u);
    // Seven openings, in order. The update check, from the menu or the button, carries the
    // program's version in its query.
    EXPECT_TRUE(calls[0].target.endsWith("/snapwell/update.cgi?ver=1.964"));
    EXPECT_EQ(calls[1].target, calls[0].target);
    // webFAQ and webHelp both open the FAQ page.
    EXPECT_EQ(calls[2].target, w.ctx->web.FaqPage);
    EXPECT_EQ(calls[3].target, w.ctx->web.FaqPage);
    EXPECT_EQ(calls[4].target, w.ctx->web.HomePage);
    EXPECT_EQ(calls[5].target, w.ctx->web.FreeHostingSignup);
    EXPECT_EQ(calls[6].target, w.ctx->web.AuthorPage);

    const struct {
        const char* action;
        const char* caption;
        const char* shortcut;
    } file[] = {
        {"mnuCopyFloppy", "&Copy from Floppy", "Ctrl+F"},
        {"mnuViewEditOrg", "&View Edit Organize", "Ctrl+V"},
        {"mnuTransfer", "&Transfer Via the Internet", "Ctrl+T"},
        {"mnuQuit", "&Quit", "Ctrl+Q"},
    };
    // Checks the captions and shortcuts of the File menu entries.
    for (const auto& f : file) {
        QAction* a = Child<QAction>(main.get(), f.action);
        EXPECT_EQ(a->text(), f.caption);
        EXPECT_EQ(a->shortcut(), QKeySequence(QString::fromLatin1(f.shortcut)));
    }

    Trigger(main.get(), "mnuQuit");
    // Both Quit routes request exit, and the count rises once for each.
    EXPECT_EQ(w.exit.count, 1);
    Click(main.get(), "QuitProgram");
    EXPECT_EQ(w.exit.count, 2);
}

TEST_F(WithStoredSettings, FloppyQuestionAndItsFailures)
{
    // Answering No ends with the insert-disk message and no floppy window.
    w.prompter.QueueAnswer(Answer::No);
    Trigger(main.get(), "mnuCopyFloppy");
    ASSERT_EQ(w.prompter.calls().size(), 2u);
    EXPECT_EQ(w.prompter.calls()[0].text, "Do You have a Picture Disk Loaded in the Floppy Drive?");
    EXPECT_EQ(w.prompter.calls()[0].title, "Is the Diskette In?");
    EXPECT_EQ(w.prompter.calls()[0].buttons, Buttons::YesNo);
    EXPECT_EQ(w.prompter.calls()[0].icon, Icon::Question);
    EXPECT_EQ(w.prompter.calls()[1].text, "Place a Picture Disk in the Floppy Disk then RE-Click Floppy-PC.");
    EXPECT_FALSE(w.ctx->windows.Find<FormFloppy>());

    // The window closed itself while loading: no message.
    int attempts = 0;
    // A false return from the opening means the window closed itself, so only the question is
    // shown.
    main->floppy = [&] { ++attempts; return false; };
    w.prompter.Clear();
    w.prompter.QueueAnswer(Answer::Yes);
    ClickSpot(main.get(), "lbl_buttonFloppy");
    EXPECT_EQ(attempts, 1);
    EXPECT_EQ(w.prompter.calls().size(), 1u);

    // Any other failure: Error 009, then one more attempt.
    attempts = 0;
    // The first call throws and the second succeeds: the error is reported, then there is a single
    // retry.
    main->floppy = [&]() -> bool {
        if (++attempts == 1)
            throw ErrorException(68);
        return true;
    };
    w.prompter.Clear();
    w.prompter.QueueAnswer(Answer::Yes);
    ClickSpot(main.get(), "lbl_buttonFloppy");
    EXPECT_EQ(attempts, 2);
    EXPECT_TRUE(w.prompter.LastText().endsWith("SNAPWELL may become unstable. Error 009."));

    // Both attempts fail: reported, and the program goes on.
    main->floppy = []() -> bool { throw ErrorException(71); };
    w.prompter.Clear();
    w.prompter.QueueAnswer(Answer::Yes);
    ClickSpot(main.get(), "lbl_buttonFloppy");
    // Both calls throw. After the question come the retry message and a third message naming error
    // 71, with no exit.
    ASSERT_EQ(w.prompter.calls().size(), 3u);
    EXPECT_TRUE(w.prompter.calls()[1].text.endsWith("Error 009."));
    EXPECT_TRUE(w.prompter.calls()[2].text.contains("71"));
    EXPECT_EQ(w.exit.count, 0);
}

TEST_F(WithStoredSettings, TransferQuestionAndItsFailures)
{
    w.prompter.QueueAnswer(Answer::No);
    ClickSpot(main.get(), "lbl_buttonInternet");
    // Answering No ends with the connect message; the question's title is checked separately.
    EXPECT_EQ(w.prompter.texts(), (QStringList{"Are You Connected to the Internet?",
                                               "Connect to the Internet then RE-Click Internet"}));
    EXPECT_EQ(w.prompter.calls()[0].title, "Connection Established?");

    // A missing socket component and any other error each get their own message.
    const struct {
        std::function<void()> open;
        QString message;
    } cases[] = {
        {[] { throw SocketComponentMissing(); },
         "SNAPWELL requires the file mswinsck.ocx to Transfer files.\r\n\r\nYou may download this file at the "
         "SNAPWELL website. Go to the site and click\r\non Download, then Update. Installation details on the website."},
        {[] { throw ErrorException(57); }, "An Error Has Occured. Please notify the author of error 011 and error 57"},
    };
    for (const auto& c : cases) {
        main->transfer = c.open;
        w.prompter.Clear();
        w.prompter.QueueAnswer(Answer::Yes);
        Trigger(main.get(), "mnuTransfer");
        EXPECT_EQ(w.prompter.LastText(), c.message);
    }
    // Cleared so that the real opening runs, and a transfer window appears after the one question.
    main->transfer = nullptr;
    w.prompter.Clear();
    w.prompter.QueueAnswer(Answer::Yes);
    Trigger(main.get(), "mnuTransfer");
    EXPECT_EQ(w.prompter.calls().size(), 1u);
    EXPECT_TRUE(w.ctx->windows.Find<FormXfer>());
}

TEST_F(WithStoredSettings, OrganizeOpensAFreshWindowEachTime)
{
    ClickSpot(main.get(), "lbl_buttonOrganize");
    QPointer<QWidget> first = w.ctx->windows.Find<FormView>();
    ASSERT_TRUE(first);
    // The marker shows whether the next window is the same object. first becoming null proves the
    // old one was destroyed.
    first->setProperty("marker", 1);
    Trigger(main.get(), "mnuViewEditOrg");
    QWidget* second = w.ctx->windows.Find<FormView>();
    ASSERT_TRUE(second);
    EXPECT_TRUE(first.isNull());
    EXPECT_FALSE(second->property("marker").isValid());
    EXPECT_TRUE(w.prompter.calls().empty());
}

TEST_F(WithStoredSettings, HoverBandsAtTheirEdges)
{
    QWidget* canvas = main->centralWidget();
    // Sends a mouse move at canvasPos, mapped into target when target is a child, and lists the
    // hover lines left visible.
    auto lineAt = [&](QWidget* target, QPointF canvasPos) {
        const QPointF local = target == canvas ? canvasPos : QPointF(target->mapFrom(canvas, canvasPos.toPoint()));
        QMouseEvent move(QEvent::MouseMove, local, target->mapToGlobal(local), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(target, &move);
        QStringList shown;
        for (const char* n : {"line_OverFloppy", "line_OverOrganize", "line_OverInternet"})
            if (!Child<QFrame>(main.get(), n)->isHidden())
                shown << n;
        return shown.join(",");
    };
    // Twips -> pixels on this screen.
    const double px = canvas->logicalDpiX() / 1440.0;
    const double py = canvas->logicalDpiY() / 1440.0;
    const double x = 4000 * px;
    EXPECT_EQ(lineAt(canvas, {x, 2000 * py}), "line_OverFloppy");
    // 2250 and 2950 are band edges, so no line shows. Below, x = 3000 twips lies outside every
    // band, and 3600 is the internet band's bottom edge.
    EXPECT_EQ(lineAt(canvas, {x, 2250 * py}), "");
    EXPECT_EQ(lineAt(canvas, {x, 2260 * py}), "line_OverOrganize");
    EXPECT_EQ(lineAt(canvas, {x, 2950 * py}), "");
    EXPECT_EQ(lineAt(canvas, {x, 3000 * py}), "line_OverInternet");
    EXPECT_EQ(lineAt(canvas, {3000 * px, 3000 * py}), "");
    EXPECT_EQ(lineAt(canvas, {x, 3600 * py}), "");
    // Over a hot spot the window's bands still decide.
    HotSpot* floppy = Child<HotSpot>(main.get(), "lbl_buttonFloppy");
    EXPECT_EQ(lineAt(floppy, floppy->geometry().center()), "line_OverFloppy");
    // Each drawn button's hover line lies in its band.
    for (const char* n : {"line_OverFloppy", "line_OverOrganize", "line_OverInternet"}) {
        const QRect g = Child<QFrame>(main.get(), n)->geometry();
        // Each line's own centre, in canvas coordinates, must select that line.
        EXPECT_EQ(lineAt(canvas, g.center()), n);
    }
}

TEST_F(WithStoredSettings, LargeFontsAbove96DotsPerInch)
{
    const QSize normal = main->size();
    // 96 is not large fonts, so there is no mode change and no resize.
    main->LargeFontsCheck(96);
    EXPECT_FALSE(w.ctx->LargeFontsMode);
    EXPECT_EQ(main->size(), normal);

    // 97 switches on large fonts: labels become 9 point and the window becomes shorter.
    main->LargeFontsCheck(97);
    EXPECT_TRUE(w.ctx->LargeFontsMode);
    EXPECT_EQ(Child<QLabel>(main.get(), "Label1")->font().pointSize(), 9);
    EXPECT_LT(main->size().height(), normal.height());
    QWidget* canvas = main->centralWidget();
    const QRect floppyLine = Child<QFrame>(main.get(), "line_OverFloppy")->geometry();
    QMouseEvent move(QEvent::MouseMove, floppyLine.center(), canvas->mapToGlobal(floppyLine.center()), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &move);
    EXPECT_TRUE(Child<QFrame>(main.get(), "line_OverFloppy")->isHidden());
    // Every hot spot still lies inside the drawing.
    for (const char* n : {"lbl_buttonFloppy", "lbl_buttonOrganize", "lbl_buttonInternet", "lbl_buttonAbout"})
        EXPECT_TRUE(canvas->rect().contains(Child<HotSpot>(main.get(), n)->geometry())) << n;

    // The About window's note, once per opening.
    const QString note = "Note: You are using Large fonts. SNAPWELL is best viewed with Small fonts.";
    w.prompter.Clear();
    ClickSpot(main.get(), "lbl_buttonAbout");
    Trigger(main.get(), "mnuAbout");  // already open: brought forward only
    EXPECT_EQ(w.prompter.texts(), QStringList{note});
    Click(w.ctx->windows.Find<FormAbout>(), "Command3");
    Flush();
    EXPECT_FALSE(w.ctx->windows.Find<FormAbout>());
    Trigger(main.get(), "mnuAbout");
    // Closing with Command3 and reopening shows the note a second time.
    EXPECT_EQ(w.prompter.texts(), (QStringList{note, note}));
}

TEST_F(WithStoredSettings, AboutWindow)
{
    ClickSpot(main.get(), "lbl_buttonAbout");
    FormAbout* a = w.ctx->windows.Find<FormAbout>();
    ASSERT_TRUE(a);
    EXPECT_TRUE(w.prompter.calls().empty());  // normal fonts: no note
    const QString ver = Child<QLabel>(a, "VerInfo")->text();
    EXPECT_TRUE(ver.contains("1.964"));
    EXPECT_TRUE(ver.contains("Feb. 03, 1999"));
    // The version text names the version and the date, but no operating system.
    EXPECT_FALSE(ver.contains("Windows"));
    Click(a, "Command1");
    Click(a, "Command2");
    ClickSpot(a, "Image1");
    // The mail, tell-a-friend and donation pages open in that order.
    const auto& calls = w.shell.calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_TRUE(calls[0].target.startsWith("mailto:"));
    EXPECT_EQ(calls[1].target, w.ctx->web.TellAFriendPage);
    EXPECT_EQ(calls[2].target, w.ctx->web.DonationPage);
    ClickSpot(a, "lbl_DonateInstruct");
    // The donate instructions show one OK-only message.
    ASSERT_EQ(w.prompter.calls().size(), 1u);
    EXPECT_EQ(w.prompter.calls()[0].buttons, Buttons::Ok);
}

TEST_F(WithStoredSettings, OneTipWindowReused)
{
    ClickSpot(main.get(), "HelpTips_View");
    frmTip* tip = w.ctx->windows.Find<frmTip>();
    ASSERT_TRUE(tip);
    EXPECT_EQ(tip->windowTitle(), "Main Menu Tip!");
    EXPECT_TRUE(Child<QLabel>(tip, "lblTipText")->text().startsWith("Welcome to SNAPWELL! SNAPWELL will make"));

    FormOptions* o = OpenOptions();
    ASSERT_TRUE(o);
    ClickSpot(o, "HelpTips_PicLocation");
    // A tip from the options window reuses the open tip window and changes its title and text.
    EXPECT_EQ(w.ctx->windows.Find<frmTip>(), tip);
    EXPECT_EQ(tip->windowTitle(), "Where Do I Select?");
    EXPECT_TRUE(Child<QLabel>(tip, "lblTipText")->text().startsWith("SNAPWELL lets you keep all your pictures"));

    ClickSpot(tip, "lbl_GotoWeb_FAQ");
    ClickSpot(tip, "lbl_GotoWeb_Update");
    ASSERT_EQ(w.shell.calls().size(), 2u);
    EXPECT_EQ(w.shell.calls()[0].target, w.ctx->web.FaqPage);
    EXPECT_TRUE(w.shell.calls()[1].target.endsWith("/snapwell/update.cgi?ver=1.964"));

    // After cmdOK closes it, the next tip creates a new, visible window.
    Click(tip, "cmdOK");
    Flush();
    EXPECT_FALSE(w.ctx->windows.Find<frmTip>());
    ClickSpot(o, "HelpTips_View");
    tip = w.ctx->windows.Find<frmTip>();
    ASSERT_TRUE(tip);
    EXPECT_EQ(tip->windowTitle(), "Options Tip!");
    EXPECT_TRUE(tip->isVisible());
}

}  // namespace
}  // namespace snapwell
