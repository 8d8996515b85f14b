/*
 * Drives the four-step transfer window (pick pictures, name the page, choose a size and write the
 * page, mail an announcement) through its named controls, and checks what shows, what lands on
 * disk and what reaches mail servers. Xfer opens the window from the fixture's TestWorld and
 * clicks buttons, waiting out any disk work a click starts. The fixture writes two JPEGs, a fake
 * gif and a text file to C:\Pics before each test. Mail tests point settings.SmtpServer at a local
 * scripted, strict or full test server, then poll until the prompter records a message, because
 * sending finishes after the click returns.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QtCore/qtestsupport_core.h>

#include "platform/Job.h"
#include "platform/WaitCursor.h"
#include "app/frmTip.h"
#include "common/Paths.h"
#include "support/FileBytes.h"
#include "support/TestDoubles.h"
#include "web/FormFTP.h"
#include "print/OrientedJpeg.h"
#include "web/FormXfer.h"
#include "web/SmtpTestServer.h"
#include "support/TestCa.h"
#include "widgets/FileListBox.h"
#include "widgets/HelpIcon.h"
#include "widgets/HotSpot.h"
#include "widgets/ImageBox.h"
#include "support/WidgetFind.h"

using namespace snapwell;
using namespace snapwell::test;

namespace {

// Encodes a solid w by h RGB32 image as JPG bytes in memory through a QBuffer over `bytes`, so the
// fixture can write files that load as real pictures.
QByteArray Jpeg(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(QColor(30, 120, 200));
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "JPG");
    return bytes;
}

// A transfer window over C:\Pics with the given files, driven by control names.
class Xfer {
public:
    // Showing the window at construction runs its load-time checks, such as the
    // missing-FTP-address prompt, before the test body reads the prompter.
    explicit Xfer(TestWorld& world) : w(world)
    {
        form = w.ctx->windows.Show<FormXfer>();
    }

    // Looks a child widget up by object name through test::Child. T defaults to QWidget so Shown
    // can ask about visibility without a cast.
    template <class T = QWidget>
    T* Get(const char* name) const
    {
        return test::Child<T>(form, name);
    }
    // isHidden reports only whether the widget itself was hidden, so the answer does not depend on
    // the top window being on screen.
    bool Shown(const char* name) const { return !Get(name)->isHidden(); }
    // Clicks and waits for the disk work the click started (renames, page).
    void Click(const char* name) const
    {
        test::Click(form, name);
        // Polls up to 20 s until DiskWorkRunning is false. The control name goes into the failure
        // text to tell which click timed out; clicks that start no disk work return at once.
        EXPECT_TRUE(QTest::qWaitFor([this] { return !form->DiskWorkRunning(); }, 20000)) << name;
    }
    // File1 is the window's file list; the tests read names, selection and enabled state from it.
    FileListBox* Files() const { return Get<FileListBox>("File1"); }
    // Adds every entry whose name matches exactly and leaves other selections as they are. A name
    // not in the list selects nothing.
    void Select(const QString& name) const
    {
        FileListBox* list = Files();
        for (int i = 0; i < list->ListCount(); ++i)
            if (list->Name(i) == name)
                list->SetSelected(i, true);
    }
    // labMail_2 is the mail status label, which the mail tests compare after each send.
    QString Status() const { return Get<QLabel>("labMail_2")->text(); }

    // Steps 1 to 3 with the given page name and size entry (-1: none chosen).
    void WalkToStep4(const QStringList& pictures, const QString& pageName, int sizeEntry, bool links = false)
    {
        // Selections are added before Command4, whose click also performs the dash renames; Click
        // waits for them.
        for (const QString& p : pictures)
            Select(p);
        Click("Command4");
        // The name is set before NextStep_2, which lower-cases it and turns spaces into '_' (see
        // the walk test).
        Get<QLineEdit>("InputWebPageName")->setText(pageName);
        Click("NextStep_2");
        // -1 leaves the combo on its placeholder, which Command1 takes as no width; in these tests
        // entry 1 writes WIDTH=300 and entry 2 WIDTH=150.
        Get<QComboBox>("Combo1")->setCurrentIndex(sizeEntry);
        Get<QCheckBox>("chkAddLinks")->setChecked(links);
        // Command1 writes the page and, once it is written, shows step 4 and the upload window.
        Click("Command1");
    }

    // Held by reference, so an Xfer must not outlive the fixture's world.
    TestWorld& w;
    // Owned by the window manager, not by Xfer; after Unload or close it must not be used.
    FormXfer* form = nullptr;
};

class FormXferTest : public ::testing::Test {
protected:
    // Two valid JPEGs with dashes in their names (step 1 renames those), a .gif whose bytes are
    // not an image (listed, but without a preview), and a .txt the list leaves out, giving three
    // entries.
    void SetUp() override
    {
        world.UseStandardSettings();
        world.WriteFile("c/Pics/MVC-001F.JPG", Jpeg(64, 48));
        world.WriteFile("c/Pics/MVC-002F.JPG", Jpeg(64, 48));
        world.WriteFile("c/Pics/beach.gif", "not really a picture");
        world.WriteFile("c/Pics/notes.txt", "x");
    }
    // Maps a file name in C:\Pics to its path on the host, under HostC, the folder standing for
    // drive C.
    QString Pics(const QString& name) const { return world.HostC() + "/Pics/" + name; }
    // A transfer window at step 4, one picture on its page, whose mail goes
    // to the server on 127.0.0.1 at `port`.
    Xfer ReadyToMail(int port)
    {
        world.ctx->settings.SmtpServer = "127.0.0.1:" + std::to_string(port);
        Xfer x(world);
        x.WalkToStep4({"beach.gif"}, "trip", 0);
        // Returned by value: the copy keeps the same form pointer and world reference, so the
        // window carries on.
        return x;
    }

    TestWorld world;
};

// Control names of each step, checked shown or hidden as a group. label3a and label3b sit in step
// 2's list but stay shown through step 3 and hide only at step 4.
const char* const kStep1[] = {"PicPreview", "shpPreviewBorder", "LabelPreview", "Command4"};
const char* const kStep2[] = {"label3a",         "label3b",         "WebPageTitle",        "InputWebPageTitle",
                              "WebPageName",     "InputWebPageName", "WebPageNameHelp",    "WebPageMessage",
                              "InputWebPageMessage", "HelpTips_View1_0", "HelpTips_View1_1", "HelpTips_View1_2",
                              "NextStep_2"};
const char* const kStep3[] = {"WPageStyle", "Command1"};
const char* const kStep4[] = {"Label2",    "Label3",    "labMail_0", "txtMailTo",       "labMail_1",
                              "txtSubject", "labMail_2", "Text1",     "chkSendCopytoMe", "HelpTips_View1_3"};

}  // namespace

TEST_F(FormXferTest, WalksTheFourStepsShowingOneGroupAfterTheOther)
{
    Xfer x(world);
    // Opening with the standard settings prompts nothing.
    EXPECT_TRUE(world.prompter.calls().empty());
    EXPECT_EQ(x.form->windowTitle(), "Transfer Pictures to the Internet");
    for (const char* n : {"Label1", "Drive1", "Dir1", "File1", "Command3"})
        EXPECT_TRUE(x.Shown(n)) << n;
    for (const char* n : kStep1)
        EXPECT_TRUE(x.Shown(n)) << n;
    for (const char* n : kStep2)
        EXPECT_FALSE(x.Shown(n)) << n;
    for (const char* n : kStep4)
        EXPECT_FALSE(x.Shown(n)) << n;
    EXPECT_FALSE(x.Shown("Command2"));
    // The list starts in the picture folder, shown with its drive letter and backslash.
    EXPECT_EQ(x.Files()->Path(), "C:\\Pics");
    EXPECT_EQ(x.Files()->ListCount(), 3);  // pictures only: no notes.txt
    // The title box starts filled with a default built from the settings.
    EXPECT_EQ(x.Get<QLineEdit>("InputWebPageTitle")->text(), "Ann Example's Picture Show");

    // Step 1 with nothing selected stays.
    x.Click("Command4");
    // Prompts use CRLF line ends, so the expected texts carry \r\n.
    EXPECT_EQ(world.prompter.LastText(), "You have not selected any files to Transfer!\r\nPlease select at least 1 file.");
    for (const char* n : kStep1)
        EXPECT_TRUE(x.Shown(n)) << n;

    x.Select("MVC-001F.JPG");
    x.Select("beach.gif");
    x.Click("Command4");
    for (const char* n : kStep1)
        EXPECT_FALSE(x.Shown(n)) << n;
    for (const char* n : kStep2)
        EXPECT_TRUE(x.Shown(n)) << n;
    EXPECT_TRUE(x.Shown("Label1"));

    // Step 2: an empty name is refused, then the name is made lower case with "_".
    x.Get<QLineEdit>("InputWebPageName")->clear();
    x.Click("NextStep_2");
    EXPECT_EQ(world.prompter.LastText(), "You must have a valid Webpage Name.");
    EXPECT_TRUE(x.Shown("NextStep_2"));
    // A name that would put the page in another folder is refused.
    for (const char* name : {"../up", "a\\b", ".."}) {
        x.Get<QLineEdit>("InputWebPageName")->setText(name);
        x.Click("NextStep_2");
        // The expected text is built by NameProblemText from CheckTypedName's verdict on the same
        // input, so the test follows that wording instead of fixing its own.
        EXPECT_EQ(world.prompter.LastText(), QString::fromStdString(NameProblemText(CheckTypedName(name)))) << name;
        EXPECT_TRUE(x.Shown("NextStep_2")) << name;
    }
    x.Get<QLineEdit>("InputWebPageName")->setText("My Trip-98");
    x.Click("NextStep_2");
    // "My Trip-98" is lower-cased, its space becomes '_' and its dash stays: "my_trip-98".
    EXPECT_EQ(x.Get<QLineEdit>("InputWebPageName")->text(), "my_trip-98");
    for (const char* n : kStep2) {
        if (QString(n) != "label3a" && QString(n) != "label3b") {
            EXPECT_FALSE(x.Shown(n)) << n;
        }
    }
    EXPECT_TRUE(x.Shown("label3a"));
    EXPECT_TRUE(x.Shown("label3b"));
    for (const char* n : kStep3)
        EXPECT_TRUE(x.Shown(n)) << n;
    // No size is chosen on entering step 3, so the combo shows its placeholder.
    EXPECT_EQ(x.Get<QComboBox>("Combo1")->currentIndex(), -1);
    EXPECT_EQ(x.Get<QComboBox>("Combo1")->placeholderText(), "Choose a Size");

    // Step 3 without a size: the full-size page, then the announcement.
    world.prompter.Clear();
    x.Click("Command1");
    EXPECT_TRUE(world.prompter.calls().empty()) << world.prompter.LastText().toStdString();
    // The page is written into the picture folder as the page name plus ".htm".
    const QByteArray page = ReadAll(Pics("my_trip-98.htm"));
    // Pictures follow list order, beach.gif first, and the JPEG appears under its renamed name
    // MVC_001F.JPG. With no size there is no WIDTH, and each picture ends in two BRs.
    EXPECT_TRUE(page.contains("<IMG SRC=\"beach.gif\" ALT=Picture Downloading, Please Wait><BR><BR>\r\n"
                              "<IMG SRC=\"MVC_001F.JPG\" ALT=Picture Downloading, Please Wait><BR><BR>\r\n"));
    EXPECT_TRUE(page.startsWith("<HTML><HEAD>\r\n<TITLE>Ann Example's Picture Show</TITLE></HEAD>\r\n"));
    for (const char* n : {"WPageStyle", "Command1", "label3a", "label3b"})
        EXPECT_FALSE(x.Shown(n)) << n;
    for (const char* n : kStep4)
        EXPECT_TRUE(x.Shown(n)) << n;
    EXPECT_TRUE(x.Shown("Command2"));
    // Address, subject and copy box are filled from the settings.
    EXPECT_EQ(x.Get<QLineEdit>("txtMailTo")->text(), "ann@example.test");
    EXPECT_EQ(x.Get<QLineEdit>("txtSubject")->text(), "Ann Example Have More Pics OnLine!");
    EXPECT_EQ(x.Get<QCheckBox>("chkSendCopytoMe")->text(), "Send a Copy to Myself at ann@example.test");
    EXPECT_TRUE(x.Get<QCheckBox>("chkSendCopytoMe")->isChecked());
    EXPECT_EQ(x.Status(), "Not Connected...");
    const QString text = x.Get<QPlainTextEdit>("Text1")->toPlainText();
    EXPECT_TRUE(text.startsWith("Hello from the Desktop of Ann Example:\n\nThere are NEW Digital Pictures"));
    // The link is a site address plus the page name plus ".htm", and the count, 2, is the number
    // of pictures selected.
    EXPECT_TRUE(text.contains("Go to http://example.test/~ann/my_trip-98.htm to see all 2 Picture(s)."));
}

TEST_F(FormXferTest, Step1RenamesDashesOnDiskAndNeverReplacesAFile)
{
    // A file already named MVC_002F.JPG makes the rename of MVC-002F.JPG clash, so the existing
    // file must not be replaced.
    world.WriteFile("c/Pics/MVC_002F.JPG", "already here");
    Xfer x(world);
    x.Select("MVC-001F.JPG");
    x.Select("MVC-002F.JPG");
    x.Select("beach.gif");
    x.Click("Command4");

    // The clash is reported with its number; both files survive as they were.
    ASSERT_EQ(world.prompter.calls().size(), 1u);
    // The number at the end is the error code the rename reports.
    EXPECT_EQ(world.prompter.LastText(), "An Error Occured Renaming MVC-002F.JPG to MVC_002F.JPG. Message 58");
    EXPECT_EQ(ReadAll(Pics("MVC_002F.JPG")), "already here");
    EXPECT_TRUE(QFile::exists(Pics("MVC-002F.JPG")));
    EXPECT_TRUE(QFile::exists(Pics("MVC_001F.JPG")));
    EXPECT_FALSE(QFile::exists(Pics("MVC-001F.JPG")));
    EXPECT_TRUE(QFile::exists(Pics("beach.gif")));

    // The entries name what is on disk now, still selected, for the page and the upload.
    const TransferSelection sel = x.form->CurrentTransferSelection();
    EXPECT_EQ(sel.Folder, "C:\\Pics");
    // List order is kept, with the new name where the rename worked and the old dashed name where
    // it did not.
    EXPECT_EQ(sel.Names, (std::vector<std::string>{"beach.gif", "MVC_001F.JPG", "MVC-002F.JPG"}));
    // Before step 2 is finished the page name is a default, here pics_TITLE, not a typed one.
    EXPECT_EQ(sel.PageName, "pics_TITLE");
    // A failed rename still moves on to step 2.
    EXPECT_TRUE(x.Shown("NextStep_2"));
}

// Step 1's renames and step 3's page are written beside the window: each
// handler returns with the work still to do, the lists wait meanwhile, and
// closing the window mid-way loses nothing (each file under one of its two
// names, a page whole or not there).
TEST_F(FormXferTest, RenamesAndPageRunBesideTheWindowAndACloseMidWayLosesNothing)
{
    // Three thousand files make the renames slow enough to be caught while they run.
    constexpr int kFiles = 3000;
    const auto fill = [&] {
        for (int i = 0; i < kFiles; ++i) {
            // Zero-padded to five digits, so the names run IMG-00000.JPG to IMG-02999.JPG and sort
            // in number order.
            QFile f(Pics(QString("IMG-%1.JPG").arg(i, 5, 10, QChar('0'))));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
    };
    const auto count = [&](const QString& pattern) {
        // Counts only files, not folders, whose names match the wildcard, e.g. "IMG_*.JPG" for
        // those already renamed.
        return static_cast<int>(QDir(world.HostC() + "/Pics").entryList({pattern}, QDir::Files).size());
    };
    // Selects every IMG entry and deselects all others, so the fixture's own pictures stay out of
    // the transfer.
    const auto selectAll = [](Xfer& x) {
        for (int i = 0; i < x.Files()->ListCount(); ++i)
            x.Files()->SetSelected(i, x.Files()->Name(i).startsWith("IMG"));
    };
    fill();
    {
        Xfer x(world);
        selectAll(x);
        // test::Click, not x.Click, so the test can look at the window while the job is still
        // running.
        test::Click(x.form, "Command4");
        EXPECT_TRUE(x.form->DiskWorkRunning());  // the handler returned with the renames still to do
        // List and button stay disabled while the job runs, so the selection cannot change under
        // it.
        EXPECT_FALSE(x.Files()->isEnabled());
        EXPECT_FALSE(x.Get<QPushButton>("Command4")->isEnabled());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !x.form->DiskWorkRunning(); }, 60000));
        EXPECT_TRUE(x.Files()->isEnabled());
        EXPECT_EQ(count("IMG_*.JPG"), kFiles);
        EXPECT_EQ(x.form->CurrentTransferSelection().Names.size(), static_cast<std::size_t>(kFiles));
        // The first entry already carries the '_' name, so the selection is rebuilt from what is
        // on disk.
        EXPECT_EQ(x.form->CurrentTransferSelection().Names.front(), "IMG_00000.JPG");
        EXPECT_TRUE(x.Shown("NextStep_2"));

        x.Click("NextStep_2");
        world.prompter.Clear();
        // The page is also written after the handler returns: until then no announcement text and
        // no upload window.
        test::Click(x.form, "Command1");
        EXPECT_TRUE(x.form->DiskWorkRunning());
        EXPECT_FALSE(x.Shown("Text1"));
        EXPECT_EQ(world.ctx->windows.Find<FormFTP>(), nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !x.form->DiskWorkRunning(); }, 20000));
        EXPECT_TRUE(world.prompter.calls().empty());
        // NextStep_2 lower-cased the default pics_TITLE, hence pics_title.htm; the page counts all
        // 3000 pictures.
        EXPECT_TRUE(ReadAll(Pics("pics_title.htm")).contains("There are 3000 Picture(s)"));
        EXPECT_TRUE(x.Shown("Text1"));
        EXPECT_NE(world.ctx->windows.Find<FormFTP>(), nullptr);
        // Both windows go before the second half, which opens a fresh transfer window.
        world.ctx->windows.Unload<FormFTP>();
        world.ctx->windows.Unload<FormXfer>();
    }

    // Closed while the renames run: the window goes at once, the job stops
    // between two renames and every file is under one name or the other.
    for (const QString& name : QDir(world.HostC() + "/Pics").entryList({"IMG_*.JPG"}, QDir::Files))
        ASSERT_TRUE(QFile::remove(Pics(name)));
    // Rebuilds the 3000 dashed files after removing the renamed ones.
    fill();
    Xfer x(world);
    selectAll(x);
    test::Click(x.form, "Command4");
    ASSERT_TRUE(x.form->DiskWorkRunning());
    // Processes events in 5 ms slices until at least ten files carry the new name, so the close
    // lands mid-job; the loop also ends if the job finishes first.
    while (count("IMG_*.JPG") < 10 && x.form->DiskWorkRunning())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    world.ctx->windows.Unload<FormXfer>();
    // Counting waits until the job left behind by the unload is no longer renaming, so the totals
    // below do not move.
    JobThread::WaitForAbandoned();
    const int left = count("IMG-*.JPG");
    // Some files still have the dash, so the job was stopped before it finished.
    EXPECT_GT(left, 0);
    // The two counts add up to 3000: no file was lost or doubled.
    EXPECT_EQ(left + count("IMG_*.JPG"), kFiles);
    EXPECT_TRUE(world.prompter.calls().empty());
}

TEST_F(FormXferTest, WithoutAnFtpAddressStep2HasNoWayOn)
{
    // An empty FTP address makes opening the window prompt at once.
    world.ctx->settings.FtpAddress.clear();
    Xfer x(world);
    EXPECT_EQ(world.prompter.LastText(), "To effectivly use the Transfer section, You must go to the Options\r\n"
                                         "Menu and Fill in a Valid FTP Site Address.");
    x.Select("beach.gif");
    x.Click("Command4");
    // Leaving step 1 prompts again; step 2 then shows without its way on.
    EXPECT_EQ(world.prompter.LastText(), "You must Fill in A Valid FTP Server to Continue.\r\n"
                                         "Use the Options dialog on the Main Screen.");
    EXPECT_TRUE(x.Shown("InputWebPageName"));
    EXPECT_TRUE(x.Shown("HelpTips_View1_1"));
    EXPECT_FALSE(x.Shown("NextStep_2"));
}

TEST_F(FormXferTest, PageUsesTheSelectionPresentWhenSendIsPressed)
{
    // With no SMTP server the send button is never shown.
    world.ctx->settings.SmtpServer.clear();
    Xfer x(world);
    x.Select("beach.gif");
    x.Click("Command4");
    x.Get<QLineEdit>("InputWebPageName")->setText(QString::fromUtf8("\xC3\x84rger Trip"));  // Ärger Trip
    x.Click("NextStep_2");
    // Lower-casing covers the non-ASCII first letter as well as ASCII.
    EXPECT_EQ(x.Get<QLineEdit>("InputWebPageName")->text(), QString::fromUtf8("\xC3\xA4rger_trip"));
    // The list stays usable: the selection changes before the page is made.
    x.Files()->clearSelection();
    x.Select("MVC-001F.JPG");
    x.Select("MVC-002F.JPG");
    x.Get<QComboBox>("Combo1")->setCurrentIndex(2);  // Small (4 Per Line)
    x.Click("Command1");
    const QByteArray page = ReadAll(Pics(QString::fromUtf8("\xC3\xA4rger_trip.htm")));
    // With a size, pictures carry WIDTH=150 and are separated by a space and CRLF; the row closes
    // with two BRs and a rule.
    EXPECT_TRUE(page.contains("<IMG SRC=\"MVC-001F.JPG\" WIDTH=150 ALT=Picture Downloading, Please Wait> \r\n"
                              "<IMG SRC=\"MVC-002F.JPG\" WIDTH=150 ALT=Picture Downloading, Please Wait> \r\n"
                              "<BR><BR><hr width=550>"));
    // beach.gif, chosen at step 1 but deselected since, is absent: the page follows the selection
    // at the Command1 click.
    EXPECT_FALSE(page.contains("beach.gif"));
    // No SMTP server: the announcement is ready, the send button stays away.
    EXPECT_FALSE(x.Shown("Command2"));
    EXPECT_TRUE(x.Get<QPlainTextEdit>("Text1")->toPlainText().contains("to see all 2 Picture(s)"));
}

TEST_F(FormXferTest, APageThatCannotBeWrittenKeepsStep3)
{
    QDir(world.HostC()).mkpath("Pics/taken.htm");  // a folder where the page file should go
    Xfer x(world);
    // Entry 1 is chosen; writing fails because a folder has the page's name.
    x.WalkToStep4({"beach.gif"}, "taken", 1);
    // The error gives the full path in Windows form and an error number.
    EXPECT_TRUE(world.prompter.LastText().startsWith("An Error Occured Creating the Web Page C:\\Pics\\taken.htm. Message "));
    // The number is not zero, so a real error code reaches the text.
    EXPECT_FALSE(world.prompter.LastText().endsWith("Message 0"));
    for (const char* n : kStep3)
        EXPECT_TRUE(x.Shown(n)) << n;
    EXPECT_FALSE(x.Shown("Text1"));
    EXPECT_EQ(world.ctx->windows.Find<FormFTP>(), nullptr) << "no upload for a page that was not written";

    // Put right, the same button goes on.
    QDir(world.HostC()).rmdir("Pics/taken.htm");
    world.prompter.Clear();
    x.Click("Command1");
    EXPECT_TRUE(world.prompter.calls().empty());
    // Entry 1 writes WIDTH=300.
    EXPECT_TRUE(ReadAll(Pics("taken.htm")).contains("WIDTH=300"));
    EXPECT_TRUE(x.Shown("Text1"));
    ASSERT_NE(world.ctx->windows.Find<FormFTP>(), nullptr);
    EXPECT_TRUE(world.ctx->windows.Find<FormFTP>()->isVisible());
}

TEST_F(FormXferTest, ClickOnAFileShowsItsPreview)
{
    Xfer x(world);
    auto* preview = x.Get<ImageBox>("PicPreview");
    // The list is in name order, so beach.gif is row 0 and MVC-001F.JPG row 1.
    ASSERT_EQ(x.Files()->Name(1), "MVC-001F.JPG");
    x.Files()->ClickItem(1);
    EXPECT_TRUE(preview->HasPicture());
    x.Files()->ClickItem(0);  // beach.gif is no picture: the preview is empty, no message
    EXPECT_FALSE(preview->HasPicture());
    EXPECT_TRUE(world.prompter.calls().empty());

    // Tagged and portrait pictures: upright, in their own shape, never squashed.
    const struct {
        const char* name;
        QSize stored;
        int orientation;
        double uprightAspect;  // width / height as the camera held it
    } cases[] = {{"tag6.jpg", {64, 48}, 6, 0.75}, {"tag8.jpg", {64, 48}, 8, 0.75},
                 {"portrait.jpg", {48, 64}, 1, 0.75}, {"wide.jpg", {90, 60}, 3, 1.5}};
    for (const auto& c : cases)
        test::WriteOrientedJpeg(Pics(c.name), c.stored.width(), c.stored.height(), c.orientation);
    // Refresh is needed for the list to pick up the files written after it opened.
    x.Files()->Refresh();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int row = -1;
        for (int i = 0; i < x.Files()->ListCount(); ++i)
            if (x.Files()->Name(i) == c.name)
                row = i;
        ASSERT_GE(row, 0);
        x.Files()->ClickItem(row);
        ASSERT_TRUE(preview->HasPicture());
        const QImage drawn = preview->pixmap().toImage();
        ASSERT_GT(drawn.height(), 0);
        // The 0.03 allowance covers rounding when the preview scales the picture.
        EXPECT_NEAR(double(drawn.width()) / drawn.height(), c.uprightAspect, 0.03);
        // Checks the turn's direction as well as the shape, comparing the side where the helpers
        // put the marker with the side the tag names as top.
        EXPECT_EQ(test::RedSide(drawn), test::StoredTopSide(c.orientation));
    }
}

TEST_F(FormXferTest, UploadWindowReadsTheTransferSelectionAtUploadAndNothingOnceItIsGone)
{
    Xfer x(world);
    x.WalkToStep4({"beach.gif"}, "trip", 1);
    FormFTP* upload = world.ctx->windows.Find<FormFTP>();
    ASSERT_NE(upload, nullptr);
    // The upload window holds a callable and asks it for the selection when it uploads, not when
    // it opens.
    ASSERT_TRUE(upload->selectionSource);
    TransferSelection s = upload->selectionSource();
    EXPECT_EQ(s.Names, std::vector<std::string>{"beach.gif"});
    EXPECT_EQ(s.PageName, "trip");

    // Closed: the upload window is told nothing, so it uploads nothing.
    x.Click("Command3");
    // Closing queues the window's deletion; sending DeferredDelete events runs it now, so Find
    // returns null next.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(world.ctx->windows.Find<FormXfer>(), nullptr);
    // With the transfer window gone the same callable yields an empty selection, no names and no
    // folder.
    s = upload->selectionSource();
    EXPECT_TRUE(s.Names.empty());
    EXPECT_TRUE(s.Folder.empty());
    world.prompter.Clear();
    test::Click(upload, "comDoFTP");
    EXPECT_EQ(world.prompter.texts(),
              QStringList{"Nothing to Upload! Choose the Pictures and Create the Web Page in the Transfer Window "
                          "First."});
}

TEST_F(FormXferTest, HelpIconsOpenTheirTipsInTheOneTipWindow)
{
    Xfer x(world);
    x.WalkToStep4({"beach.gif"}, "trip", 0);
    // Emits the icon's Click signal directly instead of sending a mouse click.
    emit x.Get<HelpIcon>("HelpTips_View1_3")->Click();
    frmTip* tip = world.ctx->windows.Find<frmTip>();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->windowTitle(), "Transfer Special Tip 4: Send Message");
    EXPECT_EQ(tip->findChild<QLabel*>("lblTipText")->text(),
              "Want to send your message to Multiple Peoples? Just seperate the email address with a comma. Example: "
              "anna@example.com,ben@example.net.");
    emit x.Get<HelpIcon>("HelpTips_View1_1")->Click();
    // The second icon reuses the same tip window and replaces its title and text.
    EXPECT_EQ(world.ctx->windows.Find<frmTip>(), tip);
    EXPECT_EQ(tip->windowTitle(), "Transfer Special Tip 2: webpage File Name");
    EXPECT_TRUE(tip->findChild<QLabel*>("lblTipText")->text().startsWith("Each webpage you create must have a Unique"));
}

// --- the mailer against real servers ------------------------------------------

namespace {

// qWaitFor keeps events flowing while it polls, so socket and job work go on during the wait; 20 s
// unless given.
bool WaitFor(const std::function<bool()>& done, int ms = 20000)
{
    return QTest::qWaitFor(done, ms);
}

}  // namespace

TEST_F(FormXferTest, AnnouncesThroughARealMailServer)
{
    SmtpTestServer sink(SmtpTestServer::Mode::Plain);
    ASSERT_TRUE(sink.Started()) << "aiosmtpd did not start";
    world.ctx->settings.SmtpServer = sink.Address();
    Xfer x(world);
    // Size entry 2, one JPEG.
    x.WalkToStep4({"MVC-001F.JPG"}, "trip", 2);
    x.Get<QLineEdit>("txtMailTo")->setText("bob@example.test,cy@example.test");
    // The lone "." line would end the message early unless escaped in DATA; the server's record
    // gives it back as ".". The long line comes back broken after "looking ".
    x.Get<QPlainTextEdit>("Text1")->setPlainText(
        "Hello, friends,\n.\nThe pictures of our trip are on-line now and I hope that you all enjoy looking at them "
        "very much!");
    world.prompter.Clear();

    x.Click("Command2");
    // While sending, the send button is hidden and a wait cursor is active; the wait below ends
    // with the success prompt.
    EXPECT_FALSE(x.Shown("Command2"));
    EXPECT_TRUE(WaitCursor::AnyActive());
    ASSERT_TRUE(WaitFor([&] { return !world.prompter.calls().empty(); }));

    EXPECT_EQ(x.Status(), "Mail sent successfully...click CLOSE to exit");
    EXPECT_EQ(world.prompter.LastText(), "Your E-Mail Message was sent to: bob@example.test,cy@example.test\r\n\r\n"
                                         "A Copy was Also sent to you at: ann@example.test");
    EXPECT_FALSE(WaitCursor::AnyActive());
    // After a successful send Stage is back at 0.
    EXPECT_EQ(x.form->Stage(), 0);

    const auto messages = sink.Messages();
    ASSERT_EQ(messages.size(), 1);
    const QJsonObject m = messages.front();
    EXPECT_EQ(m["from"].toString(), "ann@example.test");
    // The envelope lists both typed recipients plus the sender, because the copy box is checked by
    // default.
    EXPECT_EQ(m["to"].toVariant().toStringList(),
              (QStringList{"bob@example.test", "cy@example.test", "ann@example.test"}));
    // The header lines every mail carries, then the subject and the text.
    const QString data = m["data"].toString();
    // The To header holds only the typed recipients, joined by ", "; the sender's copy goes in the
    // envelope alone. The Message-ID is 32 hex digits, a dot, digits and the sender's domain.
    const QRegularExpression head("^Date: \\w{3}, \\d{1,2} \\w{3} \\d{4} \\d\\d:\\d\\d:\\d\\d [+-]\\d{4}\r\n"
                                  "From: ann@example.test\r\n"
                                  "To: bob@example.test, cy@example.test\r\n"
                                  "Message-ID: <[0-9a-f]{32}\\.\\d+@example.test>\r\n"
                                  "MIME-Version: 1.0\r\n"
                                  "Content-Type: text/plain; charset=UTF-8\r\n"
                                  "Content-Transfer-Encoding: 8bit\r\n"
                                  "Subject: Ann Example Have More Pics OnLine!\r\n\r\n");
    const QRegularExpressionMatch match = head.match(data);
    ASSERT_TRUE(match.hasMatch()) << data.toStdString();
    EXPECT_EQ(data.mid(match.capturedLength()).toStdString(),
              "Hello, friends,\r\n.\r\nThe pictures of our trip are on-line now and I hope that you all enjoy looking \r\n"
              "at them very much!\r\n");
}

TEST_F(FormXferTest, ARefusedRecipientEndsWithTheErrorMessageAfterQuit)
{
    // The empty address between two commas is refused after an accepted one.
    ScriptedSmtp smtp({"220 scripted ready\r\n"}, [](const QByteArray& line) -> QList<QByteArray> {
        // The empty field between the two commas reaches the wire as an empty address.
        if (line == "RCPT TO:<>")
            return {"550 5.1.3 No such user\r\n"};
        if (line.startsWith("QUIT"))
            return {"221 Bye\r\n", "<close>"};
        // DATA would be refused too, but the checks below show it is never sent.
        if (line.startsWith("DATA"))
            return {"503 No valid recipients\r\n"};
        return {"250 OK\r\n"};
    });
    Xfer x = ReadyToMail(smtp.Port());
    x.Get<QLineEdit>("txtMailTo")->setText("bob@example.test,,cy@example.test");
    // Unchecked, so only the typed recipients are tried.
    x.Get<QCheckBox>("chkSendCopytoMe")->setChecked(false);
    world.prompter.Clear();

    x.Click("Command2");
    ASSERT_TRUE(WaitFor([&] { return !world.prompter.calls().empty(); }));
    // The program's text, and beneath it the server's reason.
    EXPECT_EQ(world.prompter.LastText(),
              "An Error Occured. Make sure the e-mail address you specified was correct. Also make sure you have the "
              "correct setting for the SMTP port. Close and try again.\r\n\r\n550 5.1.3 No such user");
    EXPECT_EQ(x.Status(), "Disconnected from mail server after error...");
    EXPECT_FALSE(WaitCursor::AnyActive());
    // After the refusal the mailer still says QUIT.
    EXPECT_TRUE(smtp.received.contains("QUIT"));
    EXPECT_FALSE(smtp.received.contains("DATA"));
    EXPECT_FALSE(smtp.received.contains("Subject: Ann Example Have More Pics OnLine!"));
}

TEST_F(FormXferTest, RepliesSplitOverSeveralPacketsAreReadWhole)
{
    // Cuts a reply into 3-byte pieces sent one after another, so "250 OK\r\n" (8 bytes) goes as
    // "250", " OK", "\r\n".
    const auto pieces = [](const QByteArray& reply) {
        QList<QByteArray> out;
        for (int i = 0; i < reply.size(); i += 3)
            out << reply.mid(i, 3);
        return out;
    };
    // The greeting is two lines, "220-" then "220 ", so the mailer must read until the line
    // without a dash.
    ScriptedSmtp smtp(pieces("220-scripted\r\n220 ready\r\n"), [&](const QByteArray& line) -> QList<QByteArray> {
        if (line.startsWith("DATA"))
            return pieces("354 go ahead\r\n");
        if (line.startsWith("QUIT"))
            return pieces("221 Bye\r\n") << "<close>";
        if (line.startsWith("EHLO"))
            return pieces("250-scripted\r\n250 8BITMIME\r\n");
        if (line == "." || line.startsWith("RSET") || line.startsWith("HELO") || line.startsWith("MAIL") ||
            line.startsWith("RCPT"))
            return pieces("250 OK\r\n");
        // Message lines inside DATA get no reply until the closing ".".
        return {};
    });
    Xfer x = ReadyToMail(smtp.Port());
    world.prompter.Clear();

    x.Click("Command2");
    ASSERT_TRUE(WaitFor([&] { return !world.prompter.calls().empty(); }));
    EXPECT_EQ(x.Status(), "Mail sent successfully...click CLOSE to exit");
    // Copy box checked and To left at its default, so the sender's address comes first.
    EXPECT_TRUE(world.prompter.LastText().startsWith("Your E-Mail Message was sent to: ann@example.test"));
    EXPECT_TRUE(smtp.received.contains("Subject: Ann Example Have More Pics OnLine!"));
    // Exactly one QUIT, despite replies arriving in pieces.
    EXPECT_EQ(smtp.received.count("QUIT"), 1);
}

TEST_F(FormXferTest, ARefusedConnectionShowsTheSocketError)
{
    int port = 0;
    {
        // Takes a free port and releases it at the end of the scope, so nothing listens there and
        // the connection is refused.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        port = probe.serverPort();
    }
    Xfer x = ReadyToMail(port);
    world.prompter.Clear();

    x.Click("Command2");
    ASSERT_TRUE(WaitFor([&] { return !world.prompter.calls().empty(); }));
    const PromptCall& call = world.prompter.calls().back();
    EXPECT_EQ(call.title, "Mail Program Socket Error");
    // Title, then "Error!", the error number and the socket's description, checked to follow by
    // the next line.
    EXPECT_TRUE(call.text.startsWith("Error!\r\n# 10061\r\n\r\n")) << call.text.toStdString();
    EXPECT_GT(call.text.size(), QString("Error!\r\n# 10061\r\n\r\n").size());
    EXPECT_FALSE(WaitCursor::AnyActive());
    // The status never left "Not Connected...".
    EXPECT_EQ(x.Status(), "Not Connected...");
}

TEST_F(FormXferTest, AServerThatLeavesWithoutGoodbyeSaysTheMailWasNotSent)
{
    ScriptedSmtp smtp({"220 ready\r\n"}, [](const QByteArray& line) -> QList<QByteArray> {
        // The server hangs up on MAIL without any reply.
        if (line.startsWith("MAIL"))
            return {"<close>"};
        return {"250 OK\r\n"};
    });
    Xfer x = ReadyToMail(smtp.Port());
    world.prompter.Clear();

    x.Click("Command2");
    // Waits on the wait cursor, not the prompter, so the prompter can be checked for exactly one
    // text afterwards.
    ASSERT_TRUE(WaitFor([&] { return !WaitCursor::AnyActive(); }));
    EXPECT_EQ(x.Status(), "Disconnected from mail server...");
    // A dropped connection also leaves Stage at 0.
    EXPECT_EQ(x.form->Stage(), 0);
    EXPECT_EQ(world.prompter.texts(),
              QStringList{"The mail server 127.0.0.1 closed the connection.\r\n\r\nYour E-Mail Message was not sent."});
}

// A line break typed or pasted into the recipient box never becomes a
// recipient of its own, and one in the subject never starts a header.
TEST_F(FormXferTest, LineBreaksNeverBecomeRecipientsOrHeaders)
{
    // Each of the three break forms, each against a fresh server and window.
    for (const char* breakText : {"\n", "\r", "\r\n"}) {
        SCOPED_TRACE(QByteArray(breakText).toHex().toStdString());
        // Shared so the lambda's copies all see one in-DATA flag across calls.
        auto inData = std::make_shared<bool>(false);
        ScriptedSmtp smtp({"220 scripted ready\r\n"}, [inData](const QByteArray& line) -> QList<QByteArray> {
            // Inside DATA every line is taken silently until the lone "." ends the message, which
            // gets 250.
            if (*inData) {
                *inData = line != ".";
                return *inData ? QList<QByteArray>{} : QList<QByteArray>{"250 OK\r\n"};
            }
            if (line.startsWith("DATA")) {
                *inData = true;
                return {"354 go ahead\r\n"};
            }
            if (line.startsWith("QUIT"))
                return {"221 Bye\r\n", "<close>"};
            return {"250 OK\r\n"};
        });
        Xfer x = ReadyToMail(smtp.Port());
        x.Get<QLineEdit>("txtMailTo")->setText(QString("friend@example.com") + breakText + "evil@example.com");
        // Makes sure the box really holds the break before testing the refusal.
        ASSERT_TRUE(x.Get<QLineEdit>("txtMailTo")->text().contains(QString(breakText).back()));
        world.prompter.Clear();

        // Refused with a message naming the box; nothing goes out.
        x.Click("Command2");
        EXPECT_EQ(world.prompter.texts(),
                  QStringList{"The \"E-Mail To:\" box holds a line break. Please put the addresses on one line, "
                              "separated by commas."});
        EXPECT_TRUE(x.Shown("Command2"));
        EXPECT_FALSE(WaitCursor::AnyActive());
        // Gives any late connection 100 ms to show up in the count.
        QTest::qWait(100);
        EXPECT_EQ(smtp.connections, 0);

        // Put right, the subject's break becomes a space on the wire.
        x.Get<QLineEdit>("txtMailTo")->setText("friend@example.com");
        x.Get<QLineEdit>("txtSubject")->setText(QString("Hello") + breakText + "Bcc: victim@example.com");
        x.Get<QCheckBox>("chkSendCopytoMe")->setChecked(false);
        world.prompter.Clear();
        x.Click("Command2");
        ASSERT_TRUE(WaitFor([&] { return !world.prompter.calls().empty(); }));
        EXPECT_EQ(x.Status(), "Mail sent successfully...click CLOSE to exit");
        // The break became one space, so "Bcc:" stays inside the Subject line.
        EXPECT_TRUE(smtp.received.contains("Subject: Hello Bcc: victim@example.com"));
        QList<QByteArray> rcpts;
        for (const QByteArray& line : smtp.received) {
            EXPECT_FALSE(line.startsWith("Bcc:")) << line.toStdString();
            // No line the server received holds a CR or LF of its own.
            EXPECT_FALSE(line.contains('\r') || line.contains('\n')) << "a bare line end on the wire";
            if (line.startsWith("RCPT"))
                rcpts << line;
        }
        // Only the typed recipient reaches RCPT, as the copy box is off.
        EXPECT_EQ(rcpts, QList<QByteArray>{"RCPT TO:<friend@example.com>"});
        // Close, then run deferred deletes, so the next pass starts from a new window.
        x.form->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// With STARTTLS chosen, a server (or anyone on the path) that greets with
// anything but 220 and then sends 220 gets nothing at all, and the window
// says so instead of "sent".
TEST_F(FormXferTest, AGreetingThatIsNotReadyNeverLeadsPastStartTls)
{
    // A first line of 250 or 421, followed by a proper 220.
    for (const char* first : {"250 hi\r\n", "421 busy\r\n"}) {
        SCOPED_TRACE(first);
        ScriptedSmtp smtp({first, "220 ready\r\n"}, [](const QByteArray& line) -> QList<QByteArray> {
            if (line.startsWith("DATA"))
                return {"354 go ahead\r\n"};
            if (line.startsWith("QUIT"))
                return {"221 Bye\r\n", "<close>"};
            return {"250 OK\r\n"};
        });
        // STARTTLS comes from the connection settings, not from the server string.
        world.ctx->connection.mailSecurity = MailSecurity::StartTls;
        Xfer x = ReadyToMail(smtp.Port());
        world.prompter.Clear();
        x.Click("Command2");
        ASSERT_TRUE(WaitFor([&] { return !world.prompter.calls().empty(); }));
        EXPECT_EQ(world.prompter.texts(),
                  QStringList{QString("The mail server 127.0.0.1 did not say it was ready: ") +
                              QByteArray(first).trimmed() + "\r\n\r\nYour E-Mail Message was not sent."});
        EXPECT_EQ(x.Status(), "Error sending mail...");
        EXPECT_FALSE(WaitCursor::AnyActive());
        QTest::qWait(100);
        // raw is compared with an empty array.
        EXPECT_EQ(smtp.raw, QByteArray()) << "sent in clear: " << smtp.raw.toStdString();
        x.form->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A strict server that offers neither PIPELINING nor 8BITMIME takes a
// message with non-ASCII text: commands one at a time, no HELO after
// EHLO, bracketed addresses, the text quoted-printable.
TEST_F(FormXferTest, AStrictServerWithoutEightBitTakesTheAnnouncement)
{
    // The two false flags are the absent PIPELINING and 8BITMIME.
    StrictSmtp strict({false, false});
    Xfer x = ReadyToMail(strict.Peer().Port());
    x.Get<QPlainTextEdit>("Text1")->setPlainText(QString::fromUtf8("Die Bilder sind da. Gr\xC3\xBC\xC3\x9F" "e!"));
    world.prompter.Clear();
    x.Click("Command2");
    ASSERT_TRUE(WaitFor([&] { return !world.prompter.calls().empty(); }));
    EXPECT_TRUE(world.prompter.LastText().startsWith("Your E-Mail Message was sent to: ")) << world.prompter.LastText().toStdString();
    EXPECT_EQ(x.Status(), "Mail sent successfully...click CLOSE to exit");
    EXPECT_EQ(strict.refusals, QList<QByteArray>());
    ASSERT_EQ(strict.mails.size(), 1);
    EXPECT_TRUE(strict.mails.front().data.contains("\r\nContent-Transfer-Encoding: quoted-printable\r\n"));
    // The ASCII letters go as they are, and each byte of the non-ASCII UTF-8 letters as "=" and
    // two hex digits.
    EXPECT_TRUE(strict.mails.front().data.endsWith("\r\n\r\nDie Bilder sind da. Gr=C3=BC=C3=9Fe!\r\n"))
        << strict.mails.front().data.toStdString();
    // After EHLO no HELO is sent.
    EXPECT_FALSE(strict.Peer().received.contains("HELO"));
}

// A server that drips its greeting a byte at a time is reported after the
// reply time, counted from the connection, not from its last byte.
TEST_F(FormXferTest, AServerThatDripsItsReplyIsReportedOnTime)
{
    // A listener that, once a client connects, writes the single byte "2" every 40 ms and never a
    // line end, so the greeting is never complete.
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    QTimer drip;
    QTcpSocket* peer = nullptr;
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        peer = server.nextPendingConnection();
        drip.start(40);
    });
    QObject::connect(&drip, &QTimer::timeout, [&] {
        if (peer && peer->state() == QAbstractSocket::ConnectedState)
            peer->write("2");
    });
    Xfer x = ReadyToMail(server.serverPort());
    // With a 500 ms limit about twelve bytes arrive; each byte does not restart the clock.
    x.form->SetMailReplyTimeout(std::chrono::milliseconds(500));
    world.prompter.Clear();
    x.Click("Command2");
    // Allows 5 s, ten times the limit.
    ASSERT_TRUE(WaitFor([&] { return !world.prompter.calls().empty(); }, 5000));
    EXPECT_EQ(world.prompter.texts(),
              QStringList{"The mail server 127.0.0.1 did not finish its answer within 500 milliseconds.\r\n\r\n"
                          "Your E-Mail Message was not sent."});
    EXPECT_EQ(x.Status(), "No answer from mail server...");
    EXPECT_FALSE(WaitCursor::AnyActive());
    // The timer stops before the locals it uses unwind.
    drip.stop();
}

TEST_F(FormXferTest, ClosingTheWindowEndsTheMailDialogue)
{
    // The server takes the sender and then says nothing more.
    ScriptedSmtp smtp({"220 ready\r\n"}, [](const QByteArray& line) -> QList<QByteArray> {
        // No reply to MAIL: the dialogue hangs there.
        if (line.startsWith("MAIL"))
            return {};
        return {"250 OK\r\n"};
    });
    Xfer x = ReadyToMail(smtp.Port());
    world.prompter.Clear();
    x.Click("Command2");
    // Waits until MAIL is the last line received, so the close lands mid-dialogue.
    ASSERT_TRUE(WaitFor([&] { return smtp.received.size() > 0 && smtp.received.last().startsWith("MAIL"); }));
    EXPECT_TRUE(WaitCursor::AnyActive());

    EXPECT_TRUE(x.form->close()) << "closing is never refused while mail is on its way";
    // The server sees the connection end after the close.
    ASSERT_TRUE(WaitFor([&] { return smtp.closed; }));
    EXPECT_FALSE(WaitCursor::AnyActive());
    // The close raises no message.
    EXPECT_TRUE(world.prompter.calls().empty());
}

TEST_F(FormXferTest, AServerThatStopsAnsweringIsReportedAfterTheTimeout)
{
    ScriptedSmtp smtp({"220 ready\r\n"}, [](const QByteArray& line) -> QList<QByteArray> {
        // Every RCPT gets a temporary 451; the expected outcome is the no-answer message after 500
        // ms, and DATA is never sent.
        if (line.startsWith("RCPT"))
            return {"451 greylisted, try later\r\n"};
        return {"250 OK\r\n"};
    });
    Xfer x = ReadyToMail(smtp.Port());
    x.form->SetMailReplyTimeout(std::chrono::milliseconds(500));
    world.prompter.Clear();
    x.Click("Command2");
    ASSERT_TRUE(WaitFor([&] { return !world.prompter.calls().empty(); }));
    EXPECT_EQ(world.prompter.texts(), QStringList{"The mail server 127.0.0.1 did not answer for 500 milliseconds.\r\n\r\n"
                                                  "Your E-Mail Message was not sent."});
    EXPECT_EQ(x.Status(), "No answer from mail server...");
    EXPECT_FALSE(WaitCursor::AnyActive());
    // The connection ends with the job, no later.
    EXPECT_TRUE(WaitFor([&] { return smtp.closed; })) << "the connection ends with the job";
    EXPECT_FALSE(smtp.received.contains("DATA"));
}

// The connection settings reach the mailer: STARTTLS and the login.
TEST_F(FormXferTest, SendsThroughASecureServerWithTheLoginOfTheSettings)
{
    // A certificate authority made for the test; TrustCa makes its file trusted while it lives.
    TestCa ca;
    ASSERT_TRUE(ca.Ok()) << ca.Error().toStdString();
    TrustCa trust(ca.CaFile());
    // The server offers STARTTLS with a certificate from that authority.
    SmtpTestServer server(SmtpTestServer::Mode::StartTls, &ca);
    ASSERT_TRUE(server.Started());
    world.ctx->settings.SmtpServer = server.Address();
    // Login comes from the connection settings.
    world.ctx->connection.MailUser = SmtpTestServer::kUser;
    world.ctx->connection.MailPassword = SmtpTestServer::kPassword;
    world.ctx->connection.mailSecurity = MailSecurity::StartTls;
    Xfer x(world);
    x.WalkToStep4({"beach.gif"}, "trip", 0);
    x.Get<QLineEdit>("txtMailTo")->setText("bob@example.test");
    world.prompter.Clear();
    x.Click("Command2");
    // 30 s here, as the TLS handshake and login add round trips.
    ASSERT_TRUE(WaitFor([&] { return !world.prompter.calls().empty(); }, 30000));
    EXPECT_EQ(world.prompter.LastText(), "Your E-Mail Message was sent to: bob@example.test\r\n\r\n"
                                         "A Copy was Also sent to you at: ann@example.test");
    const auto messages = server.Messages();
    ASSERT_EQ(messages.size(), 1);
    // The server records that TLS was on, the user logged in and the envelope recipients.
    EXPECT_TRUE(messages.front()["tls"].toBool());
    EXPECT_EQ(messages.front()["login"].toString(), SmtpTestServer::kUser);
    EXPECT_EQ(messages.front()["to"].toVariant().toStringList(), (QStringList{"bob@example.test", "ann@example.test"}));
}
