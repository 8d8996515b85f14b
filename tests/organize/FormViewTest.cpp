/*
 * Drives the organizer window through its own widgets, menu actions and keys, with C: mapped to a
 * host folder, a prompter that records each question and plays back queued answers, and a shell
 * double that records each desktop call. Each case then checks the effects: the files on disk, the
 * user's trash, the clipboard, the preview box and which other windows the registry holds. SetUp
 * builds the same C:\Pics for every case, and the helpers find widgets by object name and click
 * list items by their text. Work the window starts in the background (folder removal, the look for
 * pictures) is awaited through FolderRemovalRunning and PictureCheckRunning before the outcome is
 * checked.
 */
#include <algorithm>
#include <cstdio>
#include <functional>

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "app/frmTip.h"
#include "common/Paths.h"
#include "organize/FormRenameAll.h"
#include "organize/FormView.h"
#include "organize/OrganizeFixtures.h"
#include "platform/Job.h"
#include "print/OrientedJpeg.h"
#include "print/OrientedPictures.h"
#include "print/PrintOptions.h"
#include "slideshow/PictureShow.h"
#include "support/TestDoubles.h"
#include "widgets/DirListBox.h"
#include "widgets/DriveListBox.h"
#include "widgets/FileListBox.h"
#include "widgets/HelpIcon.h"
#include "widgets/HotSpot.h"
#include "widgets/ImageBox.h"
#include "support/WidgetFind.h"
#include "support/StallMeter.h"

using namespace snapwell;
using snapwell::test::WritePicture;

namespace {

// Fixture for one organizer window over a fresh test world; each case opens the window itself with
// Open after SetUp has written the files.
class OrganizerTest : public ::testing::Test {
protected:
    // The counts later cases rely on come from this set: five files directly in Pics (two
    // pictures, two clips, one text) and one picture in Trip. The folder-change case checks
    // FilesIn(Pics("")) == 5 against exactly these five.
    void SetUp() override
    {
        // Standard settings are put in place before any file is written or any window is opened.
        world.UseStandardSettings();
        // The two pictures have swapped sides, 64 x 48 and 48 x 64, so size checks on the preview
        // and clipboard can tell them apart.
        WritePicture(Pics("PIC1.JPG"), 64, 48);
        WritePicture(Pics("beach.jpg"), 48, 64);
        // The two clips differ in the case of their extension; both match the "*.jpg;*.mpg"
        // filter, but only MVC-001.MPG shows Play Video.
        world.WriteFile("c/Pics/MVC-001.MPG", "not a picture");
        world.WriteFile("c/Pics/clip.Mpg", "not a picture");
        world.WriteFile("c/Pics/notes.txt", "text");
        QDir().mkpath(Pics("Trip"));
        WritePicture(Pics("Trip/T1.JPG"), 32, 24);
    }

    // Builds a host path under C:'s folder; Pics("") gives the Pics folder itself with a trailing
    // slash.
    QString Pics(const QString& name) const { return world.HostC() + "/Pics/" + name; }

    // Opened through the window registry, so windows.Find<FormView> and Unload<FormView> reach
    // this same window later.
    FormView* Open()
    {
        FormView* w = world.ctx->windows.Show<FormView>();
        return w;
    }
    template <class T>
    T* Find(FormView* w, const char* name) const
    {
        return test::Child<T>(w, name);
    }
    // Reads the names in the order the list shows them; the default view lists beach.jpg before
    // PIC1.JPG, so the order ignores case.
    QStringList Names(FormView* w) const
    {
        auto* list = Find<FileListBox>(w, "File1");
        QStringList out;
        for (int i = 0; i < list->ListCount(); ++i)
            out << list->Name(i);
        return out;
    }
    // Clicks through the list's ClickItem so the window's own click handling runs. A missing name
    // is reported as a failure without ending the case.
    void Click(FormView* w, const QString& name)
    {
        auto* list = Find<FileListBox>(w, "File1");
        for (int i = 0; i < list->ListCount(); ++i)
            if (list->Name(i) == name) {
                list->ClickItem(i);
                return;
            }
        ADD_FAILURE() << "not listed: " << name.toStdString();
    }
    // Only an exact pattern text is found. setCurrentIndex does not emit activated, so the signal
    // is emitted by hand to reach the window's handler as a user's choice would. ASSERT_GE here
    // only returns from this helper.
    void ChooseFilter(FormView* w, const QString& pattern)
    {
        auto* combo = Find<QComboBox>(w, "cmbFile1Type");
        const int i = combo->findText(pattern);
        ASSERT_GE(i, 0);
        combo->setCurrentIndex(i);
        emit combo->activated(i);
    }
    // Triggers a menu entry and lets what it started beside the window
    // (a folder removal, a look for pictures) end.
    void Trigger(FormView* w, const char* action)
    {
        Find<QAction>(w, action)->trigger();
        Finish(w);
    }
    // Polls for up to 60 s in 20 ms slices of event processing, so that results queued back from
    // the background jobs are delivered to the window; on a timeout the two expectations report
    // which job is still running.
    void Finish(FormView* w)
    {
        QElapsedTimer clock;
        clock.start();
        while ((w->FolderRemovalRunning() || w->PictureCheckRunning()) && clock.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_FALSE(w->FolderRemovalRunning());
        EXPECT_FALSE(w->PictureCheckRunning());
    }
    // The user's trash (freedesktop layout) and what it holds.
    static QString Trash() { return qEnvironmentVariable("XDG_DATA_HOME") + "/Trash"; }
    static QStringList Trashed()
    {
        // Lists only the trash's files folder, hidden names included, sorted by name. The trash
        // lives under XDG_DATA_HOME and is shared by every case in this binary.
        return QDir(Trash() + "/files").entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
    static int FilesIn(const QString& hostFolder)
    {
        // Counts plain files only, hidden and system ones included; sub-folders and the "." and
        // ".." entries are not counted.
        return static_cast<int>(QDir(hostFolder).entryList(QDir::Files | QDir::Hidden | QDir::System).size());
    }
    // The program path of a host folder through Z:, the whole disk.
    static QString ThroughZ(QString host) { return "Z:" + host.replace('/', '\\'); }
    // isVisibleTo checks the button relative to the window, so the answer does not depend on the
    // window being on screen.
    bool Visible(FormView* w, const char* button) { return Find<QPushButton>(w, button)->isVisibleTo(w); }

    test::TestWorld world;
};

// These buttons appear only while a file is selected. Play Video is not among them because its
// visibility follows the kind of file and survives a folder change.
const char* const kFileButtons[] = {"comRename", "comDelete", "comEditPic", "comCopyClip", "cmdClipboardCopy"};

}  // namespace

TEST_F(OrganizerTest, OpensOnThePicturesFolderAndFiltersByType)
{
    FormView* w = Open();
    // The program path uses a drive letter and backslashes, while the files are under
    // world.HostC().
    EXPECT_EQ(w->CurrentFolder(), "C:\\Pics");
    EXPECT_EQ(Find<DirListBox>(w, "Dir1")->Path(), "C:\\Pics");
    // The default filter lists only the two pictures; the clips and the text file are hidden.
    EXPECT_EQ(Names(w), (QStringList{"beach.jpg", "PIC1.JPG"}));
    ChooseFilter(w, "*.jpg;*.mpg");
    EXPECT_EQ(Names(w), (QStringList{"beach.jpg", "clip.Mpg", "MVC-001.MPG", "PIC1.JPG"}));
    ChooseFilter(w, "*.*");
    EXPECT_TRUE(Names(w).contains("notes.txt"));
    for (const char* b : kFileButtons)
        EXPECT_FALSE(Visible(w, b)) << b;
    EXPECT_FALSE(Visible(w, "PlayVideo"));
    EXPECT_TRUE(Visible(w, "SlideShow"));
    EXPECT_TRUE(Visible(w, "comExplore"));
    // The long patterns never widen the window: the box is as narrow as its
    // shortest choice needs, and the folder list beside it sets the width.
    auto* types = Find<QComboBox>(w, "cmbFile1Type");
    // Measures the widest pattern text in the font the box uses, to compare it with the box's size
    // hint below.
    int longest = 0;
    for (int i = 0; i < types->count(); ++i)
        longest = std::max(longest, types->fontMetrics().horizontalAdvance(types->itemText(i)));
    // Less than half the longest pattern: the box's width is not set by its long entries.
    EXPECT_LT(types->sizeHint().width(), longest / 2);
    EXPECT_LE(types->sizeHint().width(), Find<DirListBox>(w, "Dir1")->sizeHint().width());
}

TEST_F(OrganizerTest, FileClickShowsButtonsPlayVideoOnlyForClipsAndPreviewsPictures)
{
    FormView* w = Open();
    ChooseFilter(w, "*.*");
    auto* preview = Find<ImageBox>(w, "PicPreview");
    // Each case gives the expected visibility of Play Video and of the print button, and whether
    // the preview shows a picture.
    const struct {
        const char* name;
        bool play;
        bool print;
        bool picture;
    } cases[] = {
        {"MVC-001.MPG", true, false, false},
        {"PIC1.JPG", false, true, true},
        {"clip.Mpg", false, true, false},
        {"notes.txt", false, true, false},
        {"beach.jpg", false, true, true},
    };
    // The clicks run in order with no reset, so each case also checks that the previous file's
    // state is replaced.
    for (const auto& c : cases) {
        Click(w, c.name);
        EXPECT_EQ(Visible(w, "PlayVideo"), c.play) << c.name;
        EXPECT_EQ(Visible(w, "comCopyClip"), c.print) << c.name;
        // Every one of these shows for any selected file, picture or not.
        for (const char* b : {"comRename", "comDelete", "comEditPic", "cmdClipboardCopy"})
            EXPECT_TRUE(Visible(w, b)) << c.name << " " << b;
        EXPECT_EQ(preview->HasPicture(), c.picture) << c.name;
        // Only pictures are decoded into the preview; the clips and the text file leave it empty.
        if (c.picture) {
            // Decoded for the box, never larger than it.
            EXPECT_LE(preview->Picture().width(), preview->width());
            EXPECT_LE(preview->Picture().height(), preview->height());
        }
    }
    EXPECT_TRUE(world.prompter.calls().empty());

    // A folder change hides the file buttons and empties the preview; Play Video keeps its state.
    Click(w, "MVC-001.MPG");
    ASSERT_TRUE(Visible(w, "PlayVideo"));
    // Every SetPath call in this file is expected to return false for a folder that exists.
    ASSERT_FALSE(Find<DirListBox>(w, "Dir1")->SetPath("C:\\Pics\\Trip"));
    EXPECT_EQ(w->CurrentFolder(), "C:\\Pics\\Trip");
    for (const char* b : kFileButtons)
        EXPECT_FALSE(Visible(w, b)) << b;
    // Play Video stays visible from the MPG click even though the folder changed and no file is
    // selected.
    EXPECT_TRUE(Visible(w, "PlayVideo"));
    EXPECT_FALSE(preview->HasPicture());
}

TEST_F(OrganizerTest, RenameKeepsTheLastFourCharactersAndNeverReplaces)
{
    FormView* w = Open();
    Click(w, "PIC1.JPG");
    // Queues the answer for the next input box, so the click below returns without waiting for a
    // user.
    world.prompter.QueueInput("holiday");
    Find<QPushButton>(w, "comRename")->click();
    ASSERT_EQ(world.prompter.calls().size(), 1u);
    const auto& ask = world.prompter.calls()[0];
    EXPECT_EQ(ask.kind, test::PromptCall::Input);
    EXPECT_EQ(ask.text, "Type in a NEW File Name: (Do NOT Include the Files Extension)");
    EXPECT_EQ(ask.title, "organize RENAME FILE");
    // The box offers the whole old name, extension included.
    EXPECT_EQ(ask.defaultText, "PIC1.JPG");
    // holiday plus the last four characters of PIC1.JPG (".JPG") gives holiday.JPG.
    EXPECT_TRUE(QFile::exists(Pics("holiday.JPG")));
    EXPECT_FALSE(QFile::exists(Pics("PIC1.JPG")));
    EXPECT_TRUE(Names(w).contains("holiday.JPG"));

    // Empty answer and Cancel.
    for (bool accepted : {true, false}) {
        world.prompter.Clear();
        Click(w, "holiday.JPG");
        world.prompter.QueueInput("", accepted);
        Find<QAction>(w, "mnuRename")->trigger();
        EXPECT_EQ(world.prompter.LastText(), "File Not Renamed.");
        EXPECT_TRUE(QFile::exists(Pics("holiday.JPG")));
    }

    // Onto an existing name: the error number, both files as they were.
    const QByteArray before = [&] {
        QFile f(Pics("beach.jpg"));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    world.prompter.Clear();
    Click(w, "holiday.JPG");
    world.prompter.QueueInput("beach");
    // "beach" plus ".JPG" is exactly this new file, so the rename meets an existing name and fails
    // with message 58.
    world.WriteFile("c/Pics/beach.JPG", before);
    Find<QPushButton>(w, "comRename")->click();
    EXPECT_EQ(world.prompter.LastText(), "An Error Occured. Please try again. Message 58");
    EXPECT_TRUE(QFile::exists(Pics("holiday.JPG")));
    QFile kept(Pics("beach.JPG"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), before);
}

TEST_F(OrganizerTest, DeleteAsksWithNoAsDefaultAndDeletesOnlyOnYes)
{
    FormView* w = Open();
    Click(w, "beach.jpg");
    // The first answer is No: the question is checked and the file must stay.
    world.prompter.QueueAnswer(Answer::No);
    Find<QPushButton>(w, "comDelete")->click();
    ASSERT_EQ(world.prompter.calls().size(), 1u);
    const auto& ask = world.prompter.calls()[0];
    EXPECT_EQ(ask.text, "Are you sure you want to delete C:\\Pics\\beach.jpg ?");
    EXPECT_EQ(ask.title, "organize DELETE FILE");
    EXPECT_EQ(ask.buttons, Buttons::YesNo);
    EXPECT_EQ(ask.icon, Icon::Critical);
    EXPECT_EQ(ask.defaultButton, Answer::No);
    EXPECT_TRUE(QFile::exists(Pics("beach.jpg")));

    // Snapshot of the shared trash, so that only the entry this delete adds is inspected.
    const QStringList trashedBefore = Trashed();
    world.prompter.QueueAnswer(Answer::Yes);
    Find<QAction>(w, "mnuDelete")->trigger();
    EXPECT_FALSE(QFile::exists(Pics("beach.jpg")));
    // The list is read again right away: only PIC1.JPG is left under the default filter.
    EXPECT_EQ(Names(w), QStringList{"PIC1.JPG"});
    // In the trash, where a wrong Yes can be undone.
    // (The trash is shared by the cases of this binary: the new entry is the one to look at.)
    QStringList added = Trashed();
    for (const QString& name : trashedBefore)
        added.removeOne(name);
    ASSERT_EQ(added.size(), 1) << added.join(' ').toStdString();
    EXPECT_TRUE(added[0].startsWith("beach")) << added[0].toStdString();
    // The preview and the buttons stay as they were.
    EXPECT_TRUE(Visible(w, "comDelete"));

    // A file that vanished meanwhile: a message, the list read again.
    Click(w, "PIC1.JPG");
    QFile::remove(Pics("PIC1.JPG"));
    world.prompter.Clear();
    world.prompter.QueueAnswer(Answer::Yes);
    Find<QPushButton>(w, "comDelete")->click();
    EXPECT_EQ(world.prompter.LastText(), "An Error Occured. Please try again. Message 53");
    // After message 53 the list is read again and, with both pictures gone, is empty.
    EXPECT_TRUE(Names(w).isEmpty());
}

TEST_F(OrganizerTest, ShortcutsWithNothingSelectedDoNothing)
{
    FormView* w = Open();
    // Waits until the window is active, so the key events below reach it.
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    // Keys go to the file list, where the user's focus is.
    auto* list = Find<FileListBox>(w, "File1");
    list->setFocus();
    // Ctrl with D, R, E, P and C, with no file selected: no question, no desktop call, no print
    // window, no change on disk.
    for (Qt::Key key : {Qt::Key_D, Qt::Key_R, Qt::Key_E, Qt::Key_P, Qt::Key_C})
        QTest::keyClick(list, key, Qt::ControlModifier);
    EXPECT_TRUE(world.prompter.calls().empty());
    EXPECT_TRUE(world.shell.calls().empty());
    EXPECT_EQ(world.ctx->windows.Find<PrintOptions>(), nullptr);
    EXPECT_TRUE(QFile::exists(Pics("PIC1.JPG")));

    // With a file selected the same keys reach the operations.
    Click(w, "PIC1.JPG");
    // No is queued, so the Ctrl+D question is only checked and nothing is deleted.
    world.prompter.QueueAnswer(Answer::No);
    QTest::keyClick(list, Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(world.prompter.LastText(), "Are you sure you want to delete C:\\Pics\\PIC1.JPG ?");
    QTest::keyClick(list, Qt::Key_E, Qt::ControlModifier);
    ASSERT_EQ(world.shell.calls().size(), 1u);
    EXPECT_EQ(world.shell.calls()[0].kind, "verb:edit");
    // Ctrl+C copies the picture, Ctrl+A opens the batch rename: the list's own
    // copy and select-all do not take these keys.
    QApplication::clipboard()->clear();
    QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
    // 64 x 48 is PIC1.JPG's own size, so the whole picture was copied and not the preview.
    EXPECT_EQ(QApplication::clipboard()->image().size(), QSize(64, 48));
    QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
    EXPECT_NE(world.ctx->windows.Find<FormRenameAll>(), nullptr);
}

TEST_F(OrganizerTest, EditPlayAndFileManagerGoToTheDesktop)
{
    FormView* w = Open();
    ChooseFilter(w, "*.jpg;*.mpg");
    Click(w, "PIC1.JPG");
    Find<QPushButton>(w, "comEditPic")->click();
    Click(w, "MVC-001.MPG");
    Find<QPushButton>(w, "PlayVideo")->click();
    Find<QPushButton>(w, "comExplore")->click();
    // From here the shell reports failure; the edit call is still recorded and no message follows.
    world.shell.result = false;  // a desktop without an opener: nothing breaks
    Find<QPushButton>(w, "comEditPic")->click();
    const auto& calls = world.shell.calls();
    // Edit, Play, the file manager and the failed edit make four calls, in that order.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].kind, "verb:edit");
    EXPECT_EQ(calls[0].target, Pics("PIC1.JPG"));
    EXPECT_EQ(calls[1].kind, "verb:play");
    EXPECT_EQ(calls[1].target, Pics("MVC-001.MPG"));
    EXPECT_EQ(calls[2].kind, "filemanager");
    // The file manager gets the host folder, not the C: path.
    EXPECT_EQ(calls[2].target, world.HostC() + "/Pics");
    EXPECT_TRUE(world.prompter.calls().empty());
}

TEST_F(OrganizerTest, CopyPutsTheWholePictureOnTheClipboard)
{
    FormView* w = Open();
    QApplication::clipboard()->setText("before");
    Click(w, "PIC1.JPG");
    Find<QPushButton>(w, "cmdClipboardCopy")->click();
    const QImage copied = QApplication::clipboard()->image();
    // The stored size, not the size of the preview box.
    EXPECT_EQ(copied.size(), QSize(64, 48));

    // An empty preview (a clip) leaves the clipboard as it is.
    QApplication::clipboard()->setText("kept");
    // The filter is widened so the clip appears; a clip gives an empty preview, and copying from
    // it leaves the text set just before.
    ChooseFilter(w, "*.jpg;*.mpg");
    Click(w, "MVC-001.MPG");
    Find<QAction>(w, "mnuCopyClipboard")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), "kept");
    EXPECT_TRUE(world.prompter.calls().empty());
}

TEST_F(OrganizerTest, CopyPutsTaggedPicturesOnTheClipboardUpright)
{
    // Stored 64 x 48 as the camera wrote it; the tag says how to turn it.
    const struct {
        int orientation;
        QSize upright;
    } cases[] = {{1, {64, 48}}, {3, {64, 48}}, {6, {48, 64}}, {8, {48, 64}}};
    for (const auto& c : cases)
        test::WriteOrientedJpeg(Pics(QString("tag%1.jpg").arg(c.orientation)), 64, 48, c.orientation);
    FormView* w = Open();
    for (const auto& c : cases) {
        QApplication::clipboard()->clear();
        Click(w, QString("tag%1.jpg").arg(c.orientation));
        // Trigger waits for any background work the copy started before the clipboard is read.
        Trigger(w, "mnuCopyClipboard");
        const QImage copied = QApplication::clipboard()->image();
        EXPECT_EQ(copied.size(), c.upright) << c.orientation;
        // The clipboard holds what the preview shows.
        EXPECT_EQ(copied.size(), Find<ImageBox>(w, "PicPreview")->Picture().size()) << c.orientation;
        // RedSide and StoredTopSide compare the side a marked edge ended on with the side the tag
        // should put the stored top on, so a wrong turn direction fails even when the size is
        // right.
        EXPECT_EQ(test::RedSide(copied), test::StoredTopSide(c.orientation)) << c.orientation;
    }
    EXPECT_TRUE(world.prompter.calls().empty());
}

TEST_F(OrganizerTest, CopyAfterARenamePutsTheWholePictureShownOnTheClipboard)
{
    // Larger than the preview, so the preview's own copy is smaller.
    WritePicture(Pics("big.jpg"), 800, 600, QColor(200, 40, 40));
    FormView* w = Open();
    Click(w, "big.jpg");
    // The preview keeps showing the picture under its new name.
    world.prompter.QueueInput("holiday");
    // The rename runs while the picture is selected; the copy below has to read the file under its
    // new name.
    Trigger(w, "mnuRename");
    ASSERT_TRUE(QFile::exists(Pics("holiday.jpg")));
    ASSERT_TRUE(Find<ImageBox>(w, "PicPreview")->HasPicture());

    QApplication::clipboard()->clear();
    Trigger(w, "mnuCopyClipboard");
    const QImage copied = QApplication::clipboard()->image();
    EXPECT_EQ(copied.size(), QSize(800, 600));
    // The centre pixel keeps the red the picture was written with (200 red), so the picture is
    // really there.
    EXPECT_GT(copied.pixelColor(400, 300).red(), 150);
    EXPECT_TRUE(world.prompter.texts().filter("Error").isEmpty());
}

TEST_F(OrganizerTest, PreviewShowsPicturesUprightAndNeverSquashed)
{
    // Stored width x height and tag; what the 320 x 240 preview draws.
    const struct {
        const char* name;
        QSize stored;
        int orientation;
        QSize drawn;
    } cases[] = {
        {"landscape.jpg", {64, 48}, 1, {320, 240}},
        {"tag6.jpg", {64, 48}, 6, {180, 240}},
        {"tag8.jpg", {64, 48}, 8, {180, 240}},
        {"portrait.jpg", {48, 64}, 1, {180, 240}},
        {"wide.jpg", {90, 60}, 3, {320, 213}},
    };
    for (const auto& c : cases)
        test::WriteOrientedJpeg(Pics(c.name), c.stored.width(), c.stored.height(), c.orientation);
    FormView* w = Open();
    auto* preview = Find<ImageBox>(w, "PicPreview");
    for (const auto& c : cases) {
        Click(w, c.name);
        ASSERT_TRUE(preview->HasPicture()) << c.name;
        const QImage drawn = preview->pixmap().toImage();
        // One pixel either way allows for rounding in the scaling.
        EXPECT_NEAR(drawn.width(), c.drawn.width(), 1) << c.name;
        EXPECT_NEAR(drawn.height(), c.drawn.height(), 1) << c.name;
        EXPECT_EQ(test::RedSide(drawn), test::StoredTopSide(c.orientation)) << c.name;
    }
}

TEST_F(OrganizerTest, EveryKindChoiceShowsPhoneAndRawPicturesUprightInThePreviewAndOnTheClipboard)
{
    // Stored 64 x 48 and turned as phones and cameras store them.
    const struct {
        const char* name;
        int orientation;
        QSize drawn;  // in the 320 x 240 preview
    } cases[] = {
        {"phone.heic", 6, {180, 240}},
        {"mirrored.heic", 2, {320, 240}},
        {"phone.avif", 3, {320, 240}},
        {"camera.DNG", 8, {180, 240}},
        {"camera.cr3", 0, {}},  // no RAW at all: nothing shown, no message
        {"cut.heic", 0, {}},
    };
    QString why;
    test::HeifOptions avif;
    avif.avif = true;
    ASSERT_TRUE(test::WriteOrientedHeif(Pics("phone.heic"), 64, 48, 6, {}, &why)) << why.toStdString();
    ASSERT_TRUE(test::WriteOrientedHeif(Pics("mirrored.heic"), 64, 48, 2, {}, &why)) << why.toStdString();
    ASSERT_TRUE(test::WriteOrientedHeif(Pics("phone.avif"), 64, 48, 3, avif, &why)) << why.toStdString();
    test::WriteDngWithPreview(Pics("camera.DNG"), 64, 48, 8);
    world.WriteFile("c/Pics/camera.cr3", "not a raw file");
    // The copy keeps only the first 300 bytes of phone.heic, so its picture cannot be decoded.
    test::WriteTruncatedCopy(Pics("phone.heic"), Pics("cut.heic"), 300);

    FormView* w = Open();
    // The pattern has to match a combo entry exactly, since ChooseFilter looks it up by text.
    ChooseFilter(w, "*.jpg;*.jpeg;*.heic;*.heif;*.avif;*.png;*.gif;*.bmp;*.dng;*.cr2;*.cr3;*.nef;*.arw;*.orf;*.rw2;*.raf");
    const QStringList names = Names(w);
    for (const auto& c : cases)
        EXPECT_TRUE(names.contains(c.name)) << c.name;
    EXPECT_TRUE(names.contains("PIC1.JPG"));
    EXPECT_FALSE(names.contains("notes.txt"));
    EXPECT_FALSE(names.contains("MVC-001.MPG"));

    auto* preview = Find<ImageBox>(w, "PicPreview");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Text set before each copy shows, for the unreadable files, that the clipboard was left
        // as it was.
        QApplication::clipboard()->setText("kept");
        Click(w, c.name);
        Trigger(w, "mnuCopyClipboard");
        if (c.orientation == 0) {
            EXPECT_FALSE(preview->HasPicture());
            EXPECT_EQ(QApplication::clipboard()->text(), "kept");
            continue;
        }
        ASSERT_TRUE(preview->HasPicture());
        const QImage drawn = preview->pixmap().toImage();
        EXPECT_NEAR(drawn.width(), c.drawn.width(), 1);
        EXPECT_NEAR(drawn.height(), c.drawn.height(), 1);
        EXPECT_EQ(test::RedSide(drawn), test::StoredTopSide(c.orientation));
        const QImage copied = QApplication::clipboard()->image();
        // Tags 5 and above swap the stored sides, so the copy is 48 x 64; tag 2 only mirrors and
        // tag 3 only turns half a turn, so both stay 64 x 48.
        EXPECT_EQ(copied.size(), c.orientation >= 5 ? QSize(48, 64) : QSize(64, 48));
        EXPECT_EQ(test::RedSide(copied), test::StoredTopSide(c.orientation));
    }
    EXPECT_TRUE(world.prompter.calls().empty());
}

TEST_F(OrganizerTest, PrintHandsTheSelectedPictureToSlotZero)
{
    FormView* w = Open();
    WritePicture(Pics("upper.JPEG"), 20, 20);
    WritePicture(Pics("mixed.Jpg"), 20, 20);
    ChooseFilter(w, "*.*");
    // Reports where the print window put the picture, as folder|name of slot 0, or "(no window)"
    // when none opened.
    const auto slot0 = [&]() -> QString {
        PrintOptions* p = world.ctx->windows.Find<PrintOptions>();
        if (!p)
            return "(no window)";
        // Settle is run on the print window before its widgets are read.
        EXPECT_TRUE(test::Settle(p));
        return p->findChild<FileListBox*>("FileList")->Path() + "|" +
               p->findChild<QLabel*>("lbl_FileNamePrint_0")->text();
    };
    // The toolbar button, the menu entry and the Ctrl+P key are three ways to start the same
    // print.
    const std::function<void()> button = [&] { Find<QPushButton>(w, "comCopyClip")->click(); };
    const std::function<void()> menu = [&] { Find<QAction>(w, "mnuPrint")->trigger(); };
    const std::function<void()> key = [&] {
        // The print window opened last has the focus; the user comes back first.
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        QTest::keyClick(w, Qt::Key_P, Qt::ControlModifier);
    };
    // Cases refer to the three std::function objects above, which outlive the array.
    const struct {
        const char* name;
        const std::function<void()>& how;
        const char* expected;
    } cases[] = {
        {"mixed.Jpg", button, "(no window)"},  {"upper.JPEG", button, "C:\\Pics|upper.JPEG"},
        {"notes.txt", menu, "(no window)"},    {"PIC1.JPG", button, "C:\\Pics|PIC1.JPG"},
        {"upper.JPEG", menu, "C:\\Pics|upper.JPEG"}, {"PIC1.JPG", key, "C:\\Pics|PIC1.JPG"},
    };
    for (const auto& c : cases) {
        // Each case starts with no print window, so a window found afterwards was opened by that
        // case.
        world.ctx->windows.Unload<PrintOptions>();
        Click(w, c.name);
        c.how();
        EXPECT_EQ(slot0(), QString::fromLatin1(c.expected)) << c.name;
    }
    EXPECT_TRUE(world.prompter.calls().empty());
}

TEST_F(OrganizerTest, SlideShowAndIndexNeedPicturesInTheFolder)
{
    FormView* w = Open();
    ASSERT_FALSE(Find<DirListBox>(w, "Dir1")->SetPath("C:\\Pics\\Trip"));
    // Empty holds only a .jpeg and a clip, neither of them JPG, GIF or BMP, so the checks below
    // find nothing to show or print.
    world.WriteFile("c/Empty/a.jpeg", "only a JPEG, which the test does not count");
    world.WriteFile("c/Empty/b.mpg", "clip");

    // Pictures: the show opens on the folder, a second one replaces the first.
    Find<QPushButton>(w, "SlideShow")->click();
    Finish(w);
    PictureShow* first = world.ctx->windows.Find<PictureShow>();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(test::Settle(first));
    EXPECT_EQ(first->Folder(), "C:\\Pics\\Trip");
    QPointer<PictureShow> firstGuard(first);
    // A second show for the same folder replaces the first window rather than adding one.
    Trigger(w, "mnuSlideshow");
    EXPECT_TRUE(firstGuard.isNull());
    EXPECT_NE(world.ctx->windows.Find<PictureShow>(), nullptr);
    // The index is printed at once (to a PDF file here).
    qputenv("SNAPWELL_PRINTER", ("pdf:" + world.Root() + "/index.pdf").toUtf8());
    Trigger(w, "mnuPrintIndex");
    qunsetenv("SNAPWELL_PRINTER");
    ASSERT_NE(world.ctx->windows.Find<PrintOptions>(), nullptr);
    EXPECT_EQ(world.ctx->windows.Find<PrintOptions>()->findChild<FileListBox*>("FileList")->Path(), "C:\\Pics\\Trip");
    // Trip holds one picture, so the index prints one.
    EXPECT_EQ(world.prompter.texts(), QStringList{"Done Printing 1 Pictures!"});
    EXPECT_TRUE(QFile::exists(world.Root() + "/index.pdf"));

    ASSERT_FALSE(Find<DirListBox>(w, "Dir1")->SetPath("C:\\Empty"));
    world.ctx->windows.Unload<PictureShow>();
    Find<QPushButton>(w, "SlideShow")->click();
    Finish(w);
    EXPECT_EQ(world.prompter.LastText(), "There are no JPG, GIF or BMP Pictures in this directory!");
    EXPECT_EQ(world.ctx->windows.Find<PictureShow>(), nullptr);
    Trigger(w, "mnuPrintIndex");
    EXPECT_EQ(world.prompter.LastText(), "Select a Directory with Pictures in it before printing an index.");
    // Done Printing, the no-pictures message and the select-a-directory message: three in all, so
    // the failed show opened no question.
    EXPECT_EQ(world.prompter.calls().size(), 3u);
}

TEST_F(OrganizerTest, NewFolderMovesThereAndIsSilentOnEveryFailure)
{
    FormView* w = Open();
    world.prompter.QueueInput("MyPics");
    Find<QAction>(w, "mnuDirCreate")->trigger();
    ASSERT_EQ(world.prompter.calls().size(), 1u);
    EXPECT_EQ(world.prompter.calls()[0].text, "Enter the New Directory Name:");
    EXPECT_EQ(world.prompter.calls()[0].title, "Directory Create");
    EXPECT_EQ(world.prompter.calls()[0].defaultText, "MyPics");
    EXPECT_TRUE(QFileInfo(Pics("MyPics")).isDir());
    // After creating the folder, both the folder list and the window move into it.
    EXPECT_EQ(Find<DirListBox>(w, "Dir1")->Path(), "C:\\Pics\\MyPics");
    EXPECT_EQ(w->CurrentFolder(), "C:\\Pics\\MyPics");

    // The existing name, an empty answer, Cancel: nothing happens, nothing is said.
    ASSERT_FALSE(Find<DirListBox>(w, "Dir1")->SetPath("C:\\Pics"));
    world.prompter.Clear();
    world.prompter.QueueInput("MyPics");
    world.prompter.QueueInput("");
    world.prompter.QueueInput("x", false);
    for (int i = 0; i < 3; ++i)
        Find<QAction>(w, "mnuDirCreate")->trigger();
    // Only the input boxes were shown: each failure stays silent.
    EXPECT_EQ(world.prompter.calls().size(), 3u);  // the three input boxes, no message
    EXPECT_EQ(w->CurrentFolder(), "C:\\Pics");
    EXPECT_FALSE(QFileInfo(Pics("x")).exists());
}

TEST_F(OrganizerTest, DeleteFolderRemovesFilesThenTheFolderAndMovesToTheParent)
{
    FormView* w = Open();
    world.WriteFile("c/Pics/Trip/.hidden", "hidden file");
    // A hidden file and a read-only file must be removed along with the rest.
    world.WriteFile("c/Pics/Trip/ro.txt", "read-only");
    QFile::setPermissions(Pics("Trip/ro.txt"), QFileDevice::ReadOwner);
    ASSERT_FALSE(Find<DirListBox>(w, "Dir1")->SetPath("C:\\Pics\\Trip"));

    // Anything but Yes leaves everything.
    world.prompter.QueueAnswer(Answer::No);
    Trigger(w, "mnuDirDelete");
    ASSERT_EQ(world.prompter.calls().size(), 1u);
    const auto& ask = world.prompter.calls()[0];
    EXPECT_EQ(ask.text, "Are you sure you want to Remove the Directory and all Files within It: \r\n  C:\\Pics\\Trip\\");
    EXPECT_EQ(ask.title, "Remove Directory?");
    EXPECT_EQ(ask.buttons, Buttons::YesNo);
    EXPECT_EQ(ask.icon, Icon::Critical);
    // No default button, or Yes, is accepted here; unlike a file delete, No is not the default.
    EXPECT_EQ(ask.defaultButton.value_or(Answer::Yes), Answer::Yes);
    EXPECT_TRUE(QFile::exists(Pics("Trip/T1.JPG")));

    world.prompter.QueueAnswer(Answer::Yes);
    Trigger(w, "mnuDirDelete");
    EXPECT_FALSE(QFileInfo(Pics("Trip")).exists());
    EXPECT_EQ(Find<DirListBox>(w, "Dir1")->Path(), "C:\\Pics");
    EXPECT_EQ(w->CurrentFolder(), "C:\\Pics");
    // The two questions only; a removal that succeeds says nothing afterwards.
    EXPECT_EQ(world.prompter.calls().size(), 2u);

    // A sub-folder: the files go, the folder stays, the error is reported.
    WritePicture(Pics("Nested/n1.jpg"), 10, 10);
    QDir().mkpath(Pics("Nested/Inner"));
    WritePicture(Pics("Nested/Inner/keep.jpg"), 10, 10);
    ASSERT_FALSE(Find<DirListBox>(w, "Dir1")->SetPath("C:\\Pics\\Nested"));
    world.prompter.Clear();
    world.prompter.QueueAnswer(Answer::Yes);
    Trigger(w, "mnuDirDelete");
    EXPECT_EQ(world.prompter.LastText(), "An Error Occured. Please try again. Message 75");
    EXPECT_FALSE(QFile::exists(Pics("Nested/n1.jpg")));
    EXPECT_TRUE(QFile::exists(Pics("Nested/Inner/keep.jpg")));
    EXPECT_EQ(w->CurrentFolder(), "C:\\Pics\\Nested");

}

// A folder of thousands of files goes beside the window: its event loop
// keeps turning (the longest pause is measured, and bounded generously),
// and closing the organizer mid-way loses nothing: each file is in the
// trash or still in the folder.
TEST_F(OrganizerTest, DeleteFolderOfThousandsLeavesTheWindowFreeAndCloseMidWayLosesNothing)
{
    constexpr int kFiles = 5000;
    const auto fill = [&](const QString& name) {
        QDir().mkpath(Pics(name));
        for (int i = 0; i < kFiles; ++i) {
            QFile f(Pics(QString("%1/IMG_%2.JPG").arg(name).arg(i, 5, 10, QChar('0'))));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
    };
    FormView* w = Open();
    fill("Big");
    // The trash is emptied first, so the count below is exactly the files of this folder.
    QDir(Trash()).removeRecursively();
    ASSERT_FALSE(Find<DirListBox>(w, "Dir1")->SetPath("C:\\Pics\\Big"));
    world.prompter.QueueAnswer(Answer::Yes);

    // Measures the window's longest pause in event processing while the removal runs.
    test::StallMeter stall;
    Find<QAction>(w, "mnuDirDelete")->trigger();
    // The handler returned while the removal was still running, so the work runs outside it.
    EXPECT_TRUE(w->FolderRemovalRunning());  // the handler returned with the work still to do
    QElapsedTimer clock;
    clock.start();
    while (w->FolderRemovalRunning() && clock.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    stall.Stop();
    ASSERT_FALSE(w->FolderRemovalRunning());
    std::printf("removed %d files in %lld ms; the window's longest pause %lld ms\n", kFiles,
                static_cast<long long>(clock.elapsed()), static_cast<long long>(stall.Longest()));
    // 250 ms is the bound on the longest pause.
    EXPECT_LT(stall.Longest(), 250);
    EXPECT_FALSE(QFileInfo(Pics("Big")).exists());
    EXPECT_EQ(Trashed().size(), kFiles);
    // When the removal ends the window moves to the parent folder.
    EXPECT_EQ(Find<DirListBox>(w, "Dir1")->Path(), "C:\\Pics");

    // Closed mid-way: the window goes at once, the removal stops between
    // two files, and every file is in one place or the other.
    QDir(Trash()).removeRecursively();
    fill("Big2");
    ASSERT_FALSE(Find<DirListBox>(w, "Dir1")->SetPath("C:\\Pics\\Big2"));
    world.prompter.QueueAnswer(Answer::Yes);
    Find<QAction>(w, "mnuDirDelete")->trigger();
    ASSERT_TRUE(w->FolderRemovalRunning());
    // Waits until at least 10 files are in the trash, so the close falls mid-way.
    while (Trashed().size() < 10 && w->FolderRemovalRunning())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    world.ctx->windows.Unload<FormView>();
    // Waits for background jobs left behind by the closed window before the files are counted.
    JobThread::WaitForAbandoned();
    const int left = FilesIn(Pics("Big2"));
    // Files still in the folder show the close stopped the removal; the sum with the trash shows
    // none were lost.
    EXPECT_GT(left, 0);
    EXPECT_EQ(left + Trashed().size(), kFiles);
    QDir(Trash()).removeRecursively();
}

// The slide show's and the index's look for pictures reads the folder
// beside the window: a folder of many thousands of files (standing in for a
// slow or network folder) leaves the event loop turning, the menu entries
// that wait for it greyed; closing the organizer mid-way opens nothing and says
// nothing.
TEST_F(OrganizerTest, SlideShowOfAFolderOfThousandsLeavesTheWindowFreeAndCloseMidWayIsSafe)
{
    constexpr int kFiles = 20000;
    QDir().mkpath(Pics("Big"));
    for (int i = 0; i < kFiles; ++i) {
        QFile f(Pics(QString("Big/IMG_%1.JPG").arg(i, 5, 10, QChar('0'))));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    FormView* w = Open();
    ASSERT_FALSE(Find<DirListBox>(w, "Dir1")->SetPath("C:\\Pics\\Big"));
    {
        // The same listing inside a handler, for comparison.
        QElapsedTimer inHandler;
        inHandler.start();
        // The listing is sorted = false, the same pattern the look for pictures uses; its time is
        // printed for comparison with the stall below.
        const auto names = world.ctx->fs.List("C:\\Pics\\Big\\", "*.JPG;*.GIF;*.BMP", ListFilter{.sorted = false});
        ASSERT_TRUE(names);
        std::printf("the folder's %zu names read in %lld ms\n", names->size(), static_cast<long long>(inHandler.elapsed()));
    }

    test::StallMeter stall;
    Find<QPushButton>(w, "SlideShow")->click();
    // The handler returned before the folder was read; meanwhile the menu entries that need the
    // result are greyed and the window shows a busy cursor.
    EXPECT_TRUE(w->PictureCheckRunning());  // the handler returned with the folder still to read
    EXPECT_FALSE(Find<QAction>(w, "mnuSlideshow")->isEnabled());
    EXPECT_FALSE(Find<QAction>(w, "mnuPrintIndex")->isEnabled());
    EXPECT_EQ(w->cursor().shape(), Qt::BusyCursor);
    QElapsedTimer clock;
    clock.start();
    while (w->PictureCheckRunning() && clock.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    stall.Stop();
    ASSERT_FALSE(w->PictureCheckRunning());
    std::printf("looked for pictures among %d files in %lld ms; the window's longest pause %lld ms\n", kFiles,
                static_cast<long long>(clock.elapsed()), static_cast<long long>(stall.Longest()));
    // The same 250 ms bound as the folder removal, here for a 20000-file folder.
    EXPECT_LT(stall.Longest(), 250);
    EXPECT_TRUE(Find<QAction>(w, "mnuPrintIndex")->isEnabled());
    ASSERT_NE(world.ctx->windows.Find<PictureShow>(), nullptr);
    EXPECT_EQ(world.ctx->windows.Find<PictureShow>()->Folder(), "C:\\Pics\\Big");
    // The show is closed so the index run below starts with none open.
    world.ctx->windows.Unload<PictureShow>();

    // Closed mid-way: nothing opens, nothing is printed, nothing is said.
    Find<QAction>(w, "mnuPrintIndex")->trigger();
    // The index starts its own look for pictures, and the window is closed while it runs.
    ASSERT_TRUE(w->PictureCheckRunning());
    world.ctx->windows.Unload<FormView>();
    JobThread::WaitForAbandoned();
    // Any result queued back from the abandoned job is delivered here; it must open no print
    // window and ask nothing.
    QCoreApplication::processEvents();
    EXPECT_EQ(world.ctx->windows.Find<PrintOptions>(), nullptr);
    EXPECT_TRUE(world.prompter.calls().empty());
}

TEST_F(OrganizerTest, DeleteFolderPutsTheFilesInTheTrashOrSaysTheyGoForGood)
{
    FormView* w = Open();
    world.WriteFile("c/Pics/Trip/.hidden", "hidden file");
    ASSERT_FALSE(Find<DirListBox>(w, "Dir1")->SetPath("C:\\Pics\\Trip"));
    // Emptied so that Trashed() holds only this removal's files, which lets it be compared
    // exactly.
    QDir(Trash()).removeRecursively();  // this test binary's own trash, emptied
    world.prompter.QueueAnswer(Answer::Yes);
    Trigger(w, "mnuDirDelete");
    EXPECT_EQ(world.prompter.calls()[0].text,
              "Are you sure you want to Remove the Directory and all Files within It: \r\n  C:\\Pics\\Trip\\");
    EXPECT_FALSE(QFileInfo(Pics("Trip")).exists());
    // The hidden file goes to the trash as well, listed in name order.
    EXPECT_EQ(Trashed(), (QStringList{".hidden", "T1.JPG"}));

    // A trash that cannot take files (its place taken by a file): the
    // question says so, and Yes deletes for good.
    const QString aside = Trash() + ".aside";
    ASSERT_TRUE(!QFileInfo::exists(Trash()) || QDir().rename(Trash(), aside));
    world.WriteFile("c/Pics/Gone/g1.jpg");
    world.WriteFile("c/Pics/Gone/g2.jpg");
    QFile blocker(Trash());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ASSERT_FALSE(Find<DirListBox>(w, "Dir1")->SetPath("C:\\Pics\\Gone"));
    // g1.jpg is deleted on its own first; the folder removal then meets g2.jpg only.
    Click(w, "g1.jpg");
    world.prompter.Clear();
    world.prompter.QueueAnswer(Answer::Yes);
    // One Yes for the file delete, one for the folder removal.
    world.prompter.QueueAnswer(Answer::Yes);
    Find<QPushButton>(w, "comDelete")->click();
    Trigger(w, "mnuDirDelete");
    ASSERT_EQ(world.prompter.calls().size(), 2u);
    EXPECT_EQ(world.prompter.calls()[0].text, "Are you sure you want to delete C:\\Pics\\Gone\\g1.jpg ?\r\n\r\n"
                                              "The trash cannot take this file: it will be deleted for good.");
    EXPECT_EQ(world.prompter.calls()[1].text,
              "Are you sure you want to Remove the Directory and all Files within It: \r\n  C:\\Pics\\Gone\\\r\n\r\n"
              "The trash cannot take these files: they will be deleted for good.");
    EXPECT_FALSE(QFileInfo(Pics("Gone")).exists());
    // The blocking file is removed and the trash moved aside is put back.
    QFile::remove(Trash());
    if (QFileInfo::exists(aside))
        QDir().rename(aside, Trash());
}

TEST_F(OrganizerTest, DeleteFolderNeverEmptiesARootOrTheHomeWhateverLetterReachesIt)
{
    FormView* w = Open();
    // Each holds a file and a hidden file that must stay.
    const QString home = qEnvironmentVariable("HOME");
    const QString card = world.HostA();
    // Each host folder gets a plain and a hidden file, so a removal of any of them would show in
    // the counts.
    for (const QString& host : {home, card, world.HostC(), world.Root()}) {
        QFile(host + "/keep.txt").open(QIODevice::WriteOnly);
        QFile(host + "/.keep").open(QIODevice::WriteOnly);
    }
    // A link in the pictures folder that leads to the card's root.
    ASSERT_TRUE(QFile::link(card, Pics("CardLink")));
    const struct {
        // folder is the path the window is sent to; host is the real folder it reaches, whose
        // files are counted.
        QString folder;
        QString host;
    } cases[] = {
        {"C:\\", world.HostC()},                // a drive root by its own letter
        {ThroughZ(world.HostC()), world.HostC()},  // the same root through Z:
        {ThroughZ(home), home},                   // the home folder
        {ThroughZ(card), card},                   // the card's root through Z:
        {"C:\\Pics\\CardLink", card},            // ... and through a link
        {ThroughZ(world.Root()), world.Root()},   // a parent of two roots
        {"A:\\", card},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        const int files = FilesIn(c.host);
        // The window is sent to each path in turn; SetPath is expected to succeed for each.
        ASSERT_FALSE(Find<DirListBox>(w, "Dir1")->SetPath(c.folder));
        world.prompter.Clear();
        Trigger(w, "mnuDirDelete");
        // Refused at once, with the reason, and no question first.
        ASSERT_EQ(world.prompter.calls().size(), 1u);
        // The message names the real path with links resolved, so the link case shows the card's
        // root.
        const QString real = QFileInfo(c.host).canonicalFilePath();
        QString shown = Find<DirListBox>(w, "Dir1")->Path();
        // Root paths such as "C:\" already end in a backslash; other paths get one added.
        if (!shown.endsWith('\\'))
            shown += '\\';
        EXPECT_EQ(world.prompter.LastText(), "The Directory " + shown + " cannot be removed: " +
                                                 real + " holds a drive or the home folder.");
        EXPECT_EQ(world.prompter.calls().back().buttons, Buttons::Ok);
        // No file went from the host folder, hidden file included.
        EXPECT_EQ(FilesIn(c.host), files);
        EXPECT_TRUE(QFile::exists(c.host + "/.keep"));
    }
    for (const QString& host : {home, card, world.HostC(), world.Root()}) {
        QFile::remove(host + "/keep.txt");
        QFile::remove(host + "/.keep");
    }
}

TEST_F(OrganizerTest, FolderListAndFileListAlwaysShowTheSameFolder)
{
    FormView* w = Open();
    world.WriteFile("c/Pics/Locked/secret.jpg");
    auto* dirs = Find<DirListBox>(w, "Dir1");
    dirs->Refresh();
    QListWidgetItem* locked = nullptr;
    for (int i = 0; i < dirs->count(); ++i)
        if (dirs->item(i)->text().trimmed() == "Locked")
            locked = dirs->item(i);
    ASSERT_NE(locked, nullptr);
    // A folder that went away since it was listed, and a drive that is not ready.
    QDir(Pics("Locked")).removeRecursively();
    emit dirs->itemDoubleClicked(locked);
    // A:'s host folder is removed too, so choosing A: finds a drive that is not ready.
    QDir(world.HostA()).removeRecursively();
    auto* drives = Find<DriveListBox>(w, "Drive1");
    drives->setCurrentIndex(drives->findData(QChar('A')));
    emit drives->activated(drives->currentIndex());
    // Message 76 for the missing folder, then 71 for the drive, in that order.
    EXPECT_EQ(world.prompter.texts(), (QStringList{"An Error Occured. Please try again. Message 76",
                                                   "An Error Occured. Please try again. Message 71"}));
    EXPECT_EQ(Find<DriveListBox>(w, "Drive1")->Drive(), "c:");
    EXPECT_EQ(dirs->Path(), "C:\\Pics");
    EXPECT_EQ(w->CurrentFolder(), "C:\\Pics");
    // Both the folder list and the file list stay on C:\Pics.
    EXPECT_EQ(Names(w), (QStringList{"beach.jpg", "PIC1.JPG"}));

    // So "Delete Directory" asks about, and acts on, the folder shown.
    world.prompter.Clear();
    world.prompter.QueueAnswer(Answer::No);
    // The question names C:\Pics\, the folder the lists show; No leaves its files.
    Trigger(w, "mnuDirDelete");
    EXPECT_EQ(world.prompter.LastText(),
              "Are you sure you want to Remove the Directory and all Files within It: \r\n  C:\\Pics\\");
    EXPECT_TRUE(QFile::exists(Pics("beach.jpg")));
}

TEST_F(OrganizerTest, AfterAFolderChangeEveryActionWorksOnTheFolderShownAndNotTheOldSelection)
{
    FormView* w = Open();
    Click(w, "PIC1.JPG");
    auto* dirs = Find<DirListBox>(w, "Dir1");
    QListWidgetItem* trip = nullptr;
    for (int i = 0; i < dirs->count(); ++i)
        if (dirs->item(i)->text().trimmed() == "Trip")
            trip = dirs->item(i);
    ASSERT_NE(trip, nullptr);
    // The double click moves into Trip while PIC1.JPG from Pics is still the last selected file.
    emit dirs->itemDoubleClicked(trip);
    ASSERT_EQ(w->CurrentFolder(), "C:\\Pics\\Trip");
    EXPECT_EQ(Names(w), QStringList{"T1.JPG"});
    EXPECT_FALSE(Find<ImageBox>(w, "PicPreview")->HasPicture());
    for (const char* b : kFileButtons)
        EXPECT_FALSE(Visible(w, b)) << b;

    // The shortcuts reach the hidden buttons' work: nothing is selected here.
    QApplication::clipboard()->setText("kept");
    // Answers are queued that a wrongly acting delete and rename would take; the empty call list
    // below shows none was asked.
    world.prompter.QueueAnswer(Answer::Yes);
    world.prompter.QueueInput("renamed");
    // Each file action meets no selection in Trip and does nothing, neither on the old file nor
    // elsewhere.
    for (const char* action : {"mnuDelete", "mnuRename", "mnuPrint", "mnuCopyClipboard", "mnuEditPic"})
        Trigger(w, action);
    EXPECT_TRUE(world.prompter.calls().empty());
    EXPECT_EQ(world.ctx->windows.Find<PrintOptions>(), nullptr);
    EXPECT_EQ(QApplication::clipboard()->text(), "kept");
    EXPECT_TRUE(world.shell.calls().empty());

    // The folder-wide actions take the folder shown.
    Trigger(w, "mnuSlideshow");
    ASSERT_NE(world.ctx->windows.Find<PictureShow>(), nullptr);
    EXPECT_EQ(world.ctx->windows.Find<PictureShow>()->Folder(), "C:\\Pics\\Trip");
    world.ctx->windows.Unload<PictureShow>();
    Trigger(w, "mnuRenameAll");
    ASSERT_NE(world.ctx->windows.Find<FormRenameAll>(), nullptr);
    EXPECT_EQ(world.ctx->windows.Find<FormRenameAll>()->findChild<QLabel*>("lblText_2")->text(), "C:\\Pics\\Trip");

    // Nothing moved in either folder.
    EXPECT_EQ(FilesIn(Pics("")), 5);
    EXPECT_EQ(FilesIn(Pics("Trip")), 1);
    EXPECT_TRUE(QFile::exists(Pics("PIC1.JPG")));
    EXPECT_TRUE(QFile::exists(Pics("Trip/T1.JPG")));
}

TEST_F(OrganizerTest, TypedNamesThatLeaveTheFolderAreRefused)
{
    FormView* w = Open();
    // Each answer either names a path outside the folder or contains a character a typed name may
    // not have.
    const char* const refused[] = {"x/y", "..\\up", "..", ".", "tab\there"};
    for (const char* answer : refused) {
        SCOPED_TRACE(answer);
        world.prompter.Clear();
        Click(w, "PIC1.JPG");
        world.prompter.QueueInput(answer);
        // Rename and then new folder, each with the same bad answer.
        Find<QPushButton>(w, "comRename")->click();
        world.prompter.QueueInput(answer);
        Trigger(w, "mnuDirCreate");
        const QString why = QString::fromStdString(NameProblemText(CheckTypedName(answer)));
        EXPECT_FALSE(why.isEmpty());
        // Each attempt shows its input box and then the reason CheckTypedName gives; nothing else
        // is said.
        EXPECT_EQ(world.prompter.texts(), (QStringList{"Type in a NEW File Name: (Do NOT Include the Files Extension)",
                                                       why, "Enter the New Directory Name:", why}));
    }
    // Nothing moved, nothing was made.
    EXPECT_TRUE(QFile::exists(Pics("PIC1.JPG")));
    EXPECT_EQ(QDir(Pics("")).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{"Trip"});
    EXPECT_EQ(FilesIn(world.HostC()), 0);
}

TEST_F(OrganizerTest, RenameCountsCharactersNotBytes)
{
    world.WriteFile(QString::fromUtf8("c/Pics/ab\u20accd"), "euro");
    world.WriteFile(QString::fromUtf8("c/Pics/Bild.jp\u00e9"), "accent");
    FormView* w = Open();
    ChooseFilter(w, "*.*");
    const struct {
        const char* old;
        const char* answer;
        const char* renamed;
    } cases[] = {{"ab\u20accd", "x", "xb\u20accd"}, {"Bild.jp\u00e9", "Foto", "Foto.jp\u00e9"}};
    for (const auto& c : cases) {
        Click(w, QString::fromUtf8(c.old));
        world.prompter.QueueInput(QString::fromUtf8(c.answer));
        Find<QPushButton>(w, "comRename")->click();
        EXPECT_TRUE(QFile::exists(Pics(QString::fromUtf8(c.renamed)))) << c.renamed;
        EXPECT_TRUE(Names(w).contains(QString::fromUtf8(c.renamed))) << c.renamed;
        // The new name can be deleted again through the window.
        Click(w, QString::fromUtf8(c.renamed));
        world.prompter.QueueAnswer(Answer::Yes);
        Find<QPushButton>(w, "comDelete")->click();
        EXPECT_FALSE(QFile::exists(Pics(QString::fromUtf8(c.renamed)))) << c.renamed;
    }
    // No step of the renames or deletes raised an error.
    EXPECT_EQ(world.prompter.texts().filter("Error").size(), 0);
}

TEST_F(OrganizerTest, RenameAllOpensOnceOnTheFolderAndCloseDiscards)
{
    FormView* w = Open();
    Find<QAction>(w, "mnuRenameAll")->trigger();
    FormRenameAll* r = world.ctx->windows.Find<FormRenameAll>();
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(r->isVisible());
    EXPECT_TRUE(test::Settle(r));
    EXPECT_EQ(test::Child<QLabel>(r, "lblText_2")->text(), "C:\\Pics");
    // A second trigger on the same folder returns the same window rather than a new one.
    Find<QAction>(w, "mnuRenameAll")->trigger();
    EXPECT_EQ(world.ctx->windows.Find<FormRenameAll>(), r);

    QPointer<FormView> guard(w);
    // Command3 closes the organizer; the window is deleted through a posted DeferredDelete event,
    // which is delivered here.
    Find<QPushButton>(w, "Command3")->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
    EXPECT_EQ(world.ctx->windows.Find<FormView>(), nullptr);
}

TEST_F(OrganizerTest, HelpIconsOpenTheTipWindowWithTheirTips)
{
    FormView* w = Open();
    // Each case gives the icon, the tip window's title, and how its text starts and a part it
    // contains.
    const struct {
        const char* icon;
        const char* title;
        const char* textStart;
        const char* textEnd;
    } cases[] = {
        {"HelpTips_View", "View, Edit, Organize Tip!", "Use the Organize area to edit",
         "(Ctrl-S for a Slideshow).  NOW With SNAPWELL you can play your MPG Files!"},
        {"HelpTips_EditPlay", "Why doesn't the Play and Edit button work?", "If the Edit or Play Video buttons",
         "More detailed help is available on the website FAQ section."},
    };
    for (const auto& c : cases) {
        QTest::mouseClick(Find<HelpIcon>(w, c.icon), Qt::LeftButton);
        // Each icon opens the tip window, which is found through the registry.
        frmTip* tip = world.ctx->windows.Find<frmTip>();
        ASSERT_NE(tip, nullptr) << c.icon;
        EXPECT_TRUE(tip->isVisible());
        EXPECT_EQ(tip->windowTitle(), c.title);
        const QString text = tip->findChild<QLabel*>("lblTipText")->text();
        EXPECT_TRUE(text.startsWith(c.textStart)) << text.toStdString();
        EXPECT_TRUE(text.contains(c.textEnd)) << text.toStdString();
    }
}

TEST_F(OrganizerTest, ADriveThatIsNotReadyIsReportedAndTheListsStay)
{
    FormView* w = Open();
    // Removing A:'s host folder stands for taking the card out.
    ASSERT_TRUE(QDir(world.HostA()).removeRecursively());  // the card was taken out
    auto* drives = Find<QComboBox>(w, "Drive1");
    // The drive entry's text starts with the letter, so the lookup matches on the start.
    const int a = drives->findText("a:", Qt::MatchStartsWith);
    ASSERT_GE(a, 0);
    drives->setCurrentIndex(a);
    emit drives->activated(a);
    EXPECT_EQ(world.prompter.texts(), QStringList{"An Error Occured. Please try again. Message 71"});
    EXPECT_EQ(w->CurrentFolder(), "C:\\Pics");
    // After message 71 the combo goes back to c: and the window stays in C:\Pics.
    EXPECT_TRUE(drives->currentText().startsWith("c:"));

    // A drive that is ready: the folder list goes to its root.
    QDir().mkpath(world.HostA());
    world.prompter.Clear();
    // The same entry again, now with its folder present: no message, and the window moves to A:'s
    // root.
    emit drives->activated(a);
    EXPECT_TRUE(world.prompter.calls().empty());
    EXPECT_EQ(w->CurrentFolder(), "A:\\");
    // Back on C: the organizer returns to the folder it was in there.
    const int c = drives->findText("c:", Qt::MatchStartsWith);
    drives->setCurrentIndex(c);
    emit drives->activated(c);
    // Back on C: the window returns to C:\Pics, not to C:'s root.
    EXPECT_EQ(w->CurrentFolder(), "C:\\Pics");
}
