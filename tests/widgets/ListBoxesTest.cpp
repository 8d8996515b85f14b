/*
 * Exercises the file, folder and drive lists and the picture box against TestWorld. TestWorld maps
 * DOS-style drive paths such as C:\Pics onto host folders. The list tests cover pattern filtering
 * and sorting, toggle selection and the Click signal, focus versus key moves, error numbers that
 * leave the path unchanged, and a folder list paired with a file list. The picture box test checks
 * decoding to fit and rejection of a non-picture.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include "support/TestDoubles.h"
#include "widgets/DirListBox.h"
#include "widgets/DriveListBox.h"
#include "widgets/FileListBox.h"
#include "widgets/ImageBox.h"

using namespace snapwell;
using namespace snapwell::test;

TEST(FileListBox, PatternSortAndRebuildClearsSelection)
{
    TestWorld w;
    for (const char* n : {"c/Pics/b.JPG", "c/Pics/a.jpg", "c/Pics/c.mpg", "c/Pics/d.411", "c/Pics/.hidden.jpg"})
        w.WriteFile(n);
    // The folder's name matches the pattern, so its absence shows folders are filtered out by
    // kind, not by name.
    QDir(w.HostC()).mkpath("Pics/sub.jpg");  // a folder never shows in the file list
    FileListBox list(w.ctx->fs);
    list.SetMode(FileListBox::Mode::MultiToggle);
    list.SetPattern("*.jpg;*.mpg");
    // SetPath returns an error that tests false on success. The trailing backslash is dropped from
    // Path().
    ASSERT_FALSE(list.SetPath("C:\\Pics\\"));
    EXPECT_EQ(list.Path(), "C:\\Pics");
    // d.411 fails the pattern and .hidden.jpg is left out. Matching ignores case, so b.JPG is
    // kept, and the order is a, b, c by name.
    ASSERT_EQ(list.ListCount(), 3);
    EXPECT_EQ(list.Name(0), "a.jpg");
    EXPECT_EQ(list.Name(1), "b.JPG");
    EXPECT_EQ(list.Name(2), "c.mpg");

    QSignalSpy clicks(&list, &FileListBox::Click);
    list.ClickItem(0);
    list.ClickItem(2);
    list.ClickItem(0);  // toggles off again
    // Every click emits Click, the toggle-off included.
    EXPECT_EQ(clicks.count(), 3);
    EXPECT_EQ(list.SelectedNames(), QStringList{"c.mpg"});

    // With "*.*", d.411 joins for four entries. Changing the pattern rebuilds the list, which
    // drops the selection.
    list.SetPattern("*.*");
    EXPECT_EQ(list.ListCount(), 4);
    EXPECT_EQ(list.SelectedCount(), 0);
}

// A window manager gives the list the keyboard focus when it activates the
// window; Qt then makes a row current without selecting it. That is not a
// click. A key that moves the selection is.
TEST(FileListBox, TakingTheFocusIsNoClickButAKeyMoveIs)
{
    TestWorld w;
    for (const char* n : {"c/Pics/a.jpg", "c/Pics/b.jpg", "c/Pics/c.jpg"})
        w.WriteFile(n);
    QWidget window;
    // Focusing the line edit first makes each setFocus on the list a real change of focus.
    auto* other = new QLineEdit(&window);  // first in the focus chain
    auto* list = new FileListBox(w.ctx->fs, &window);
    ASSERT_FALSE(list->SetPath("C:\\Pics"));
    window.move(300, 300);  // away from the pointer: keys, not the mouse
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QSignalSpy clicks(list, &FileListBox::Click);
    // No row is current before the list has had focus.
    ASSERT_EQ(list->ListIndex(), -1);

    // Each reason is tried in turn, and none may select a row or emit Click.
    for (Qt::FocusReason reason : {Qt::ActiveWindowFocusReason, Qt::TabFocusReason, Qt::OtherFocusReason}) {
        other->setFocus(reason);
        list->setFocus(reason);
        ASSERT_TRUE(list->hasFocus());
        EXPECT_EQ(clicks.count(), 0) << reason;
        EXPECT_EQ(list->FileName(), "") << reason;
    }
    ASSERT_GE(list->ListIndex(), 0);  // the focus made a row current

    // Down from the row focus made current selects a row and emits one Click.
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(list->FileName(), list->Name(list->ListIndex()));
    EXPECT_FALSE(list->FileName().isEmpty());
    QTest::keyClick(list, Qt::Key_End);
    EXPECT_EQ(clicks.count(), 2);
    EXPECT_EQ(list->FileName(), "c.jpg");
    // End on the last row does not move the selection, so no Click follows.
    QTest::keyClick(list, Qt::Key_End);  // no move, no click
    EXPECT_EQ(clicks.count(), 2);
}

TEST(FileListBox, NotReadyAndMissingFolderKeepThePath)
{
    TestWorld w;
    FileListBox list(w.ctx->fs);
    ASSERT_FALSE(list.SetPath("C:\\"));
    // Each failing SetPath returns its error number and leaves Path at the last folder that
    // worked. Q is not one of the drives, the folder does not exist, and A's host folder is
    // removed just below.
    EXPECT_EQ(list.SetPath("Q:\\").number, 68);
    EXPECT_EQ(list.SetPath("C:\\nothere").number, 76);
    QDir(w.HostA()).removeRecursively();
    EXPECT_EQ(list.SetPath("A:").number, 71);
    EXPECT_EQ(list.Path(), "C:\\");
}

TEST(DirListBox, ShowsAncestorsAndSubfoldersAndEntersOnDoubleClick)
{
    TestWorld w;
    QDir(w.HostC()).mkpath("Pics/Trip/Day1");
    QDir(w.HostC()).mkpath("Pics/Zoo");
    DirListBox dirs(w.ctx->fs);
    QSignalSpy changes(&dirs, &DirListBox::Change);
    // The list shows the root, the current folder and its subfolders in name order: C:\, Pics,
    // Trip, Zoo.
    ASSERT_FALSE(dirs.SetPath("C:\\Pics\\"));
    EXPECT_EQ(dirs.Path(), "C:\\Pics");
    ASSERT_EQ(dirs.count(), 4);  // C:\, Pics, Trip, Zoo
    EXPECT_EQ(dirs.item(0)->text().trimmed(), "C:\\");
    EXPECT_EQ(dirs.item(2)->text().trimmed(), "Trip");
    emit dirs.itemDoubleClicked(dirs.item(2));
    EXPECT_EQ(dirs.Path(), "C:\\Pics\\Trip");
    // The first change came from SetPath itself, since the spy was connected before it.
    EXPECT_EQ(changes.count(), 2);
    // Double-clicking an ancestor goes back up to it.
    emit dirs.itemDoubleClicked(dirs.item(0));
    EXPECT_EQ(dirs.Path(), "C:\\");
}

// A paired file list always shows the folder list's folder: a folder that
// cannot be read (or vanished) is refused, both lists stay, the user hears.
TEST(DirListBox, PairedFileListNeverShowsAnotherFolder)
{
    TestWorld w;
    w.WriteFile("c/Pics/a.jpg");
    w.WriteFile("c/Pics/Locked/secret.jpg");
    w.WriteFile("c/Pics/Gone/old.jpg");
    FileListBox files(w.ctx->fs);
    DirListBox dirs(w.ctx->fs);
    // Pairing makes each folder change also set the file list's folder.
    dirs.PairWith(&files);
    ASSERT_FALSE(dirs.SetPath("C:\\Pics"));
    EXPECT_EQ(files.Path(), "C:\\Pics");
    ASSERT_EQ(files.ListCount(), 1);
    QSignalSpy changes(&dirs, &DirListBox::Change);
    QSignalSpy failures(&dirs, &DirListBox::Failed);
    // Entries are indented, so names are compared trimmed. When a name is missing, item 0 is
    // returned after a failure so the test goes on without a null.
    const auto item = [&](const QString& name) {
        for (int i = 0; i < dirs.count(); ++i)
            if (dirs.item(i)->text().trimmed() == name)
                return dirs.item(i);
        ADD_FAILURE() << "no entry " << name.toStdString();
        return dirs.item(0);
    };

    // The item is taken before its folder is removed, while the list still shows it.
    QListWidgetItem* gone = item("Gone");
    QDir(w.HostC() + "/Pics/Gone").removeRecursively();
    emit dirs.itemDoubleClicked(gone);
    // Across the double-click and this direct call, only one Failed arrives.
    EXPECT_EQ(dirs.SetPath("C:\\Pics\\Gone").number, 76);

    ASSERT_EQ(failures.count(), 1);
    EXPECT_EQ(failures[0][0].value<Error>().number, 76);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(dirs.Path(), "C:\\Pics");
    // The current entry goes back to Pics, and the file list keeps its folder and its one file.
    EXPECT_EQ(dirs.currentItem()->text().trimmed(), "Pics");
    EXPECT_EQ(files.Path(), "C:\\Pics");
    ASSERT_EQ(files.ListCount(), 1);
    EXPECT_EQ(files.Name(0), "a.jpg");

    // A folder that can be read: both move.
    emit dirs.itemDoubleClicked(item("Locked"));
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(files.Path(), "C:\\Pics\\Locked");
    EXPECT_EQ(files.Name(0), "secret.jpg");
}

TEST(DriveListBox, SetDriveAndNotReady)
{
    TestWorld w;
    DriveListBox drives(w.ctx->fs);
    // TestWorld has three drives. The default is C, reported in lowercase.
    EXPECT_EQ(drives.count(), 3);  // A, C, Z
    EXPECT_EQ(drives.Drive(), "c:");
    QSignalSpy changes(&drives, &DriveListBox::Change);
    // A trailing backslash and uppercase are accepted. The change emits one Change signal.
    EXPECT_FALSE(drives.SetDrive("A:\\"));
    EXPECT_EQ(drives.Drive(), "a:");
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(drives.SetDrive("D:").number, 68);
    QDir(w.HostA()).removeRecursively();
    // Switching back to C works. Only A's folder is gone, and its later failure leaves c:
    // selected.
    EXPECT_FALSE(drives.SetDrive("C:"));
    EXPECT_EQ(drives.SetDrive("a:").number, 71);
    EXPECT_EQ(drives.Drive(), "c:");
}

TEST(ImageBox, DecodesAtBoxSizeAndRejectsNonPictures)
{
    TestWorld w;
    QImage big(1600, 1200, QImage::Format_RGB32);
    big.fill(Qt::red);
    const QString path = w.Root() + "/big.png";
    ASSERT_TRUE(big.save(path));
    w.WriteFile("text.jpg", "not a picture");
    const QImage fitted = ImageBox::DecodeToFit(path, QSize(160, 160));
    // A 1600 by 1200 picture fitted into 160 by 160 keeps its 4:3 shape, so it becomes 160 by 120.
    EXPECT_EQ(fitted.size(), QSize(160, 120));
    ImageBox box;
    box.resize(200, 100);
    EXPECT_TRUE(box.LoadPicture(path));
    // The 200 by 100 box limits the loaded picture's width to 200.
    EXPECT_LE(box.Picture().width(), 200);
    EXPECT_FALSE(box.LoadPicture(w.Root() + "/text.jpg"));
    // A failed load also drops the picture loaded before it.
    EXPECT_FALSE(box.HasPicture());
}
