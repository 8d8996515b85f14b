/*
 * Runs the import window against a simulated camera medium. Each test puts files on the card,
 * opens the window, works its controls by object name and queues the prompter's answers and typed
 * input. It then waits for the background copy, clear or marking job and checks the files on both
 * sides, the list's names, selection and marks, and the last message shown. Card adds small
 * helpers to MediumWorld for this. FakeMachine builds a fake /sys tree, mount table and desktop
 * mount folder, so that the medium discovery in Drives::FromEnvironment can be checked with known
 * attach times.
 */
#include <gtest/gtest.h>

#include <sys/types.h>
#include <utime.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QStandardPaths>

#include "import/FormFloppy.h"
#include "import/From411Preview.h"
#include "import/MediumWorld.h"
#include "support/TestDoubles.h"
#include "widgets/DirListBox.h"
#include "widgets/FileListBox.h"

using namespace snapwell;
using namespace snapwell::test;

namespace {

// Returns an empty array when the file cannot be opened, so a missing copy shows up as a content
// mismatch instead of stopping the test.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Row names in list order, as the window shows them.
QStringList Names(const FileListBox* list)
{
    QStringList out;
    for (int i = 0; i < list->ListCount(); ++i)
        out << list->Name(i);
    return out;
}

QStringList Items(const QComboBox* box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

// Sets access and modification time to the same value. The assertion fails the calling test when
// utime reports an error.
void SetMTime(const QString& path, time_t when)
{
    struct utimbuf t {};
    t.actime = t.modtime = when;
    ASSERT_EQ(::utime(QFile::encodeName(path).constData(), &t), 0) << path.toStdString();
}

struct Card : MediumWorld {
    // Shows the import window through the context's window registry and returns it.
    FormFloppy* Open() { return w.ctx->windows.Show<FormFloppy>(); }
    // Files (hidden ones too) directly in a host folder, by name.
    static QStringList FilesIn(const QString& folder)
    {
        // QDir::Files leaves out subfolders, so SUB does not show, and name order puts .hidden
        // first.
        return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }
    // setCurrentIndex alone does not emit activated, which Qt sends only for a user's choice, so
    // the signal is emitted by hand to reach the window's handler.
    void Pick(FormFloppy* f, int folderItem) const
    {
        auto* folders = Control<QComboBox>(f, "cboPictureFolder");
        folders->setCurrentIndex(folderItem);
        emit folders->activated(folderItem);
    }
    // The imported mark of each row, in list order.
    static std::vector<bool> Marks(const FileListBox* list)
    {
        std::vector<bool> out;
        for (int i = 0; i < list->ListCount(); ++i)
            out.push_back(list->IsMarked(i));
        return out;
    }
};

// With several DCIM folders, the list opens at A:\DCIM under "All Folders". It shows names
// prefixed by their folder, selects all of them and leaves out files outside DCIM. An import named
// Trip numbers the copies by list position, so the second folder's IMG_0001.JPG, fourth in the
// list, becomes Trip_4.JPG and nothing is overwritten.
TEST(ImportMedium, EveryDcimFolderListedInTheCamerasOrderAndImportedWithoutOverwriting)
{
    Card t;
    t.Put("DCIM/101CANON/IMG_0001.JPG", "second folder, first picture");
    t.Put("DCIM/100CANON/IMG_0002.JPG", "first folder, second picture");
    t.Put("DCIM/100CANON/IMG_0001.JPG", "first folder, first picture");
    t.Put("DCIM/100CANON/MVI_0003.MPG", "clip");
    t.Put("MISC/AUTPRINT.MRK", "print order");
    FormFloppy* f = t.Open();
    auto* list = t.Control<FileListBox>(f, "File1");
    auto* folders = t.Control<QComboBox>(f, "cboPictureFolder");

    EXPECT_FALSE(folders->isHidden());
    EXPECT_EQ(Items(folders), (QStringList{"All Folders", "A:\\DCIM\\100CANON", "A:\\DCIM\\101CANON"}));
    EXPECT_EQ(list->Path(), "A:\\DCIM");
    const QStringList all{"100CANON\\IMG_0001.JPG", "100CANON\\IMG_0002.JPG", "100CANON\\MVI_0003.MPG",
                          "101CANON\\IMG_0001.JPG"};
    EXPECT_EQ(Names(list), all);
    EXPECT_EQ(list->SelectedNames(), all);
    EXPECT_TRUE(t.Control<QLabel>(f, "lblMedium")->text().contains(t.w.HostA()));

    t.w.prompter.QueueInput("Trip");
    t.Control<QPushButton>(f, "Command2")->click();
    Card::WaitForImport(f);
    ASSERT_FALSE(f->IsImportRunning());
    EXPECT_EQ(ReadAll(t.Pics("Trip_1.JPG")), "first folder, first picture");
    EXPECT_EQ(ReadAll(t.Pics("Trip_2.JPG")), "first folder, second picture");
    EXPECT_EQ(ReadAll(t.Pics("Trip_3.MPG")), "clip");
    EXPECT_EQ(ReadAll(t.Pics("Trip_4.JPG")), "second folder, first picture");

    // One folder alone: plain names, nothing selected after the rebuild.
    folders->setCurrentIndex(2);
    emit folders->activated(2);
    EXPECT_EQ(list->Path(), "A:\\DCIM\\101CANON");
    EXPECT_EQ(Names(list), QStringList{"IMG_0001.JPG"});
    // The preview pages through the folders the list shows.
    folders->setCurrentIndex(0);
    emit folders->activated(0);
    t.Control<QPushButton>(f, "Preview")->click();
    auto* preview = t.w.ctx->windows.Find<From411Preview>();
    ASSERT_TRUE(preview);
    // The preview reads its files in the background, so its labels are checked only after Listing
    // turns false, waiting at most 30 seconds.
    ASSERT_TRUE(QTest::qWaitFor([preview] { return !preview->Listing(); }, 30000));  // the page follows the read
    QStringList page;
    for (int k = 0; k < 3; ++k)
        page << preview->findChild<QLabel*>(QString("labFileName_%1").arg(k))->text();
    // The expected first page is an empty first slot, then the first two names of the All Folders
    // list.
    EXPECT_EQ(page, (QStringList{"", "100CANON\\IMG_0001.JPG", "100CANON\\IMG_0002.JPG"}));
}

TEST(ImportMedium, CopyAllAndClearDiskWorkOnTheFoldersTheListShows)
{
    Card t;
    t.Put("DCIM/100CANON/IMG_0001.JPG", "first folder, 1");
    t.Put("DCIM/100CANON/IMG_0002.JPG", "first folder, 2");
    t.Put("DCIM/100CANON/.hidden", "h");
    t.Put("DCIM/101CANON/IMG_0001.JPG", "second folder, 1");  // the camera's counter started again
    t.Put("DCIM/101CANON/NOTES.TXT", "n");
    t.Put("MISC/AUTPRINT.MRK", "print order");
    t.Put("DCIM/101CANON/SUB/inner.jpg", "inner");
    FormFloppy* f = t.Open();
    auto* list = t.Control<FileListBox>(f, "File1");
    ASSERT_EQ(list->ListCount(), 3);
    ASSERT_TRUE(t.FilesIn(t.Pics()).isEmpty());

    // Every folder: each file under its own name, none replacing another.
    t.w.prompter.QueueAnswer(Answer::Yes);
    f->findChild<QAction*>("mnuCopyAll")->trigger();
    Card::WaitForImport(f);
    EXPECT_EQ(t.w.prompter.LastText(), "All Files Have Been Copied to C:\\Pics");
    EXPECT_EQ(t.FilesIn(t.Pics()), (QStringList{".hidden", "IMG_0001.JPG", "IMG_0001_4.JPG", "IMG_0002.JPG", "NOTES.TXT"}));
    EXPECT_EQ(ReadAll(t.Pics("IMG_0001.JPG")), "first folder, 1");
    EXPECT_EQ(ReadAll(t.Pics("IMG_0001_4.JPG")), "second folder, 1");
    // What arrived is marked at once.
    EXPECT_EQ(Card::Marks(list), (std::vector<bool>{true, true, true}));

    // One folder picked: the clear empties that folder and nothing else.
    t.Pick(f, 2);
    // The clear then leaves the SUB subfolder and its file in place, and the list is empty
    // afterwards.
    ASSERT_EQ(list->Path(), "A:\\DCIM\\101CANON");
    t.w.prompter.QueueAnswer(Answer::Yes);
    f->findChild<QAction*>("mnuClearDisk")->trigger();
    Card::WaitForImport(f);  // the clear runs as a job
    EXPECT_EQ(t.w.prompter.LastText(), "All Files Have Been Deleted.");
    EXPECT_TRUE(t.FilesIn(t.A("DCIM/101CANON")).isEmpty());
    EXPECT_TRUE(QFile::exists(t.A("DCIM/101CANON/SUB/inner.jpg")));
    EXPECT_EQ(t.FilesIn(t.A("DCIM/100CANON")), (QStringList{".hidden", "IMG_0001.JPG", "IMG_0002.JPG"}));
    EXPECT_EQ(list->ListCount(), 0);

    // Every folder: both emptied; the medium's other folders stay.
    t.Pick(f, 0);
    t.w.prompter.QueueAnswer(Answer::Yes);
    f->findChild<QAction*>("mnuClearDisk")->trigger();
    Card::WaitForImport(f);  // the clear runs as a job
    EXPECT_EQ(t.w.prompter.LastText(), "All Files Have Been Deleted.");
    EXPECT_TRUE(t.FilesIn(t.A("DCIM/100CANON")).isEmpty());
    EXPECT_EQ(t.FilesIn(t.A("MISC")), QStringList{"AUTPRINT.MRK"});
    EXPECT_EQ(t.FilesIn(t.Pics()).size(), 5);  // the copies stay
}

// Clicking row 1 deselects IMG_0002. Copy numbers stay tied to list positions, so the skipped row
// leaves a gap between Trip_1 and Trip_3. The clear deletes only the two arrived files. IMG_0002
// and NOTES.TXT, which was not in the list, stay on the card and are named in the final message.
TEST(ImportMedium, ClearAfterCopyOverTwoFoldersDeletesOnlyWhatArrivedAndNamesTheRest)
{
    Card t;
    t.Put("DCIM/100CANON/IMG_0001.JPG", "one");
    t.Put("DCIM/100CANON/IMG_0002.JPG", "two");
    t.Put("DCIM/101CANON/IMG_0003.JPG", "three");
    t.Put("DCIM/101CANON/NOTES.TXT", "not in the list");
    FormFloppy* f = t.Open();
    auto* list = t.Control<FileListBox>(f, "File1");
    list->ClickItem(1);  // IMG_0002 stays behind
    t.Control<QCheckBox>(f, "chkDelafterCopy")->setChecked(true);
    t.w.prompter.QueueInput("Trip");
    t.w.prompter.QueueAnswer(Answer::Yes);
    t.Control<QPushButton>(f, "Command2")->click();
    Card::WaitForImport(f);

    EXPECT_EQ(t.FilesIn(t.Pics()), (QStringList{"Trip_1.JPG", "Trip_3.JPG"}));
    EXPECT_EQ(t.FilesIn(t.A("DCIM/100CANON")), QStringList{"IMG_0002.JPG"});
    EXPECT_EQ(t.FilesIn(t.A("DCIM/101CANON")), QStringList{"NOTES.TXT"});
    EXPECT_EQ(t.w.prompter.LastText(),
              "Finished Copying and Deleting Files.\r\n\r\nThese files stay on the disk, because no identical copy "
              "of them was made:\r\n  A:\\DCIM\\100CANON\\IMG_0002.JPG\r\n  A:\\DCIM\\101CANON\\NOTES.TXT\r\n"
              "Use \"Clear Disk\" in the menu to delete them anyway.");
    EXPECT_EQ(Names(list), QStringList{"100CANON\\IMG_0002.JPG"});
}

// The Rebuilt counter shows that marks after a copy are set on the existing rows rather than by
// reading the list again. Two clicks on the +/- All button first clear the selection, then select
// only the rows not yet marked. A Refresh and the opening of the preview each start a new marking
// pass, waited for with WaitForMarks, and must reach the same marks.
TEST(ImportMedium, PicturesThatArriveAreMarkedAtOnceAndPlusAllLeavesThemOut)
{
    Card t;
    t.Put("DCIM/100CANON/IMG_0001.JPG", "one");
    t.Put("DCIM/100CANON/IMG_0002.JPG", "two");
    t.Put("DCIM/101CANON/IMG_0003.JPG", "three");
    FormFloppy* f = t.Open();
    auto* list = t.Control<FileListBox>(f, "File1");
    ASSERT_EQ(Card::Marks(list), (std::vector<bool>{false, false, false}));
    list->ClickItem(2);  // the third is not copied
    int rebuilds = 0;
    QObject::connect(list, &FileListBox::Rebuilt, list, [&rebuilds] { ++rebuilds; });

    t.w.prompter.QueueInput("Trip");
    t.Control<QPushButton>(f, "Command2")->click();
    Card::WaitForImport(f);
    EXPECT_EQ(t.w.prompter.LastText(), "All files Have Been Copied.");
    EXPECT_EQ(rebuilds, 0);  // marked without reading the list again
    EXPECT_EQ(Card::Marks(list), (std::vector<bool>{true, true, false}));
    EXPECT_EQ(list->SelectedNames(), (QStringList{"100CANON\\IMG_0001.JPG", "100CANON\\IMG_0002.JPG"}));

    auto* all = t.Control<QPushButton>(f, "Command4");
    all->click();
    all->click();
    EXPECT_EQ(list->SelectedNames(), QStringList{"101CANON\\IMG_0003.JPG"});
    // A fresh look at the destination agrees, also after the preview
    // narrowed the list for a moment.
    list->Refresh();
    Card::WaitForMarks(f);
    EXPECT_EQ(Card::Marks(list), (std::vector<bool>{true, true, false}));
    t.Control<QPushButton>(f, "Preview")->click();
    ASSERT_TRUE(t.w.ctx->windows.Find<From411Preview>());
    Card::WaitForMarks(f);
    EXPECT_EQ(Card::Marks(list), (std::vector<bool>{true, true, false}));
}

// Files of one shot share a number. The list sorts IMG_0001.CR3 first, so both IMG_0001 files take
// position 1. The IMG_0002 pair takes 3, its HEIC's position, and MVI_0003.mp4 takes 5. The AAE
// file falls outside the default filter, so it is not copied.
TEST(ImportMedium, TodaysCardRawJpegAndLivePhotoPairsKeepOneNameEach)
{
    Card t;
    struct Shot {
        const char* name;
        QByteArray bytes;
        const char* copy;  // "" when not in the list
    };
    const Shot card[] = {
        {"IMG_0001.JPG", "jpeg of the first shot", "Trip_1.JPG"},
        {"IMG_0001.CR3", "raw of the first shot, larger", "Trip_1.CR3"},
        {"IMG_0002.HEIC", "phone picture", "Trip_3.HEIC"},
        {"IMG_0002.MOV", "its live clip", "Trip_3.MOV"},
        {"MVI_0003.mp4", "a clip alone", "Trip_5.mp4"},
        {"IMG_0002.AAE", "phone edit notes", ""},
    };
    for (const Shot& s : card)
        t.Put(QString("DCIM/100CANON/") + s.name, s.bytes);
    // Checks that the destination holds exactly the five named copies with the card's bytes. The
    // AAE entry has an empty copy name and is skipped.
    const auto copiesAreRight = [&] {
        EXPECT_EQ(t.FilesIn(t.Pics()),
                  (QStringList{"Trip_1.CR3", "Trip_1.JPG", "Trip_3.HEIC", "Trip_3.MOV", "Trip_5.mp4"}));
        for (const Shot& s : card) {
            if (*s.copy) {
                EXPECT_EQ(ReadAll(t.Pics(s.copy)), s.bytes) << s.copy;
            }
        }
    };
    FormFloppy* f = t.Open();
    auto* list = t.Control<FileListBox>(f, "File1");
    auto* types = t.Control<QComboBox>(f, "cmbFile1Type");
    const QStringList shots{"IMG_0001.CR3", "IMG_0001.JPG", "IMG_0002.HEIC", "IMG_0002.MOV", "MVI_0003.mp4"};
    EXPECT_EQ(Names(list), shots);
    EXPECT_EQ(list->SelectedNames(), shots);

    // The type box lists its filters in this order. Index 5 is the union of the picture, raw and
    // movie patterns, and index 6 matches every file.
    EXPECT_EQ(Items(types), (QStringList{"*.jpg", "*.jpg;*.mpg", "*.jpg;*.jpeg;*.heic;*.heif;*.avif;*.png",
                                         "*.dng;*.cr2;*.cr3;*.nef;*.arw;*.orf;*.rw2;*.raf", "*.mpg;*.mp4;*.mov;*.m4v",
                                         "*.jpg;*.jpeg;*.heic;*.heif;*.avif;*.png;*.dng;*.cr2;*.cr3;*.nef;*.arw;"
                                         "*.orf;*.rw2;*.raf;*.mpg;*.mp4;*.mov;*.m4v",
                                         "*.*"}));
    const std::pair<int, QStringList> shown[] = {
        {0, {"IMG_0001.JPG"}},
        {2, {"IMG_0001.JPG", "IMG_0002.HEIC"}},
        {3, {"IMG_0001.CR3"}},
        {4, {"IMG_0002.MOV", "MVI_0003.mp4"}},
        {6, {"IMG_0001.CR3", "IMG_0001.JPG", "IMG_0002.AAE", "IMG_0002.HEIC", "IMG_0002.MOV", "MVI_0003.mp4"}},
        {5, shots},
    };
    // Each filter change is fed to the handler directly and leaves nothing selected, which is why
    // the +/- All click below is needed to select the five shots again.
    for (const auto& [index, names] : shown) {
        types->setCurrentIndex(index);
        f->cmbFile1Type_Click(index);
        EXPECT_EQ(Names(list), names) << index;
        EXPECT_EQ(list->SelectedCount(), 0) << index;
    }

    t.Control<QPushButton>(f, "Command4")->click();
    t.w.prompter.QueueInput("Trip");
    t.Control<QPushButton>(f, "Command2")->click();
    Card::WaitForImport(f);
    EXPECT_EQ(t.w.prompter.LastText(), "All files Have Been Copied.");
    copiesAreRight();
    for (const Shot& s : card) {
        if (*s.copy) {
            // Each copy keeps the card file's modification time.
            EXPECT_EQ(QFileInfo(t.Pics(s.copy)).lastModified(),
                      QFileInfo(t.A(QString("DCIM/100CANON/") + s.name)).lastModified())
                << s.copy;
        }
    }
    // Each file of a pair is marked as imported on its own.
    EXPECT_EQ(Card::Marks(list), (std::vector<bool>{true, true, true, true, true}));

    // Again with the clear: the same names, and every shot leaves the card.
    list->SetAllSelected(true);
    t.Control<QCheckBox>(f, "chkDelafterCopy")->setChecked(true);
    t.w.prompter.QueueInput("Trip");
    t.w.prompter.QueueAnswer(Answer::Yes);
    t.Control<QPushButton>(f, "Command2")->click();
    Card::WaitForImport(f);
    copiesAreRight();
    EXPECT_EQ(t.FilesIn(t.A("DCIM/100CANON")), QStringList{"IMG_0002.AAE"});
    EXPECT_TRUE(t.w.prompter.LastText().startsWith("Finished Copying and Deleting Files.")) << t.w.prompter.LastText().toStdString();
}

// The 101CANON folder is removed after the window opened, so choosing it fails. The window reports
// error 76, puts the folder box back on All Folders and keeps the previous list.
TEST(ImportMedium, FolderThatCannotBeListedIsReportedAndTheFolderListGoesBack)
{
    Card t;
    t.Put("DCIM/100CANON/IMG_0001.JPG", "a");
    t.Put("DCIM/101CANON/IMG_0002.JPG", "b");
    FormFloppy* f = t.Open();
    auto* list = t.Control<FileListBox>(f, "File1");
    auto* folders = t.Control<QComboBox>(f, "cboPictureFolder");
    ASSERT_TRUE(QDir(t.w.HostA() + "/DCIM/101CANON").removeRecursively());

    folders->setCurrentIndex(2);
    emit folders->activated(2);
    EXPECT_EQ(t.w.prompter.LastText(), "An Error Occured. Message 76");
    EXPECT_EQ(folders->currentText(), "All Folders");
    EXPECT_EQ(list->Path(), "A:\\DCIM");
    EXPECT_EQ(Names(list), (QStringList{"100CANON\\IMG_0001.JPG", "101CANON\\IMG_0002.JPG"}));
}

// A card file counts as imported when the destination holds a file with the same content under any
// name. The dated name and Trip_3 match. Other.JPG has the same 20-byte size but different bytes,
// so it does not match, and the unfinished .snapwell-copy-2 is ignored. Marked rows start
// deselected and carry "already imported" in their accessible text.
TEST(ImportMedium, HalfImportedCardMarksWhatTheDestinationHoldsUnderAnyName)
{
    Card t;
    t.Put("DCIM/100CANON/IMG_0001.JPG", "imported last week");
    t.Put("DCIM/100CANON/IMG_0002.JPG", "new picture, size 20");
    t.Put("DCIM/100CANON/IMG_0003.JPG", "also imported");
    t.w.WriteFile("c/Pics/[05_17_01][10_42]_1.JPG", "imported last week");
    t.w.WriteFile("c/Pics/Trip_3.JPG", "also imported");
    t.w.WriteFile("c/Pics/Other.JPG", "same size, other one");  // 20 bytes too
    // A copy still in progress is no picture of the folder yet.
    t.w.WriteFile("c/Pics/.snapwell-copy-2", "new picture, size 20");
    QDir(t.w.HostC()).mkpath("Empty");

    FormFloppy* f = t.Open();
    auto* list = t.Control<FileListBox>(f, "File1");
    EXPECT_EQ(Names(list), (QStringList{"IMG_0001.JPG", "IMG_0002.JPG", "IMG_0003.JPG"}));
    Card::WaitForMarks(f);
    const std::vector<bool> marked{list->IsMarked(0), list->IsMarked(1), list->IsMarked(2)};
    EXPECT_EQ(marked, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(list->SelectedNames(), QStringList{"IMG_0002.JPG"});
    EXPECT_EQ(list->item(0)->data(Qt::AccessibleTextRole).toString(), "IMG_0001.JPG, already imported");

    // "+/- All" deselects, then selects again only what is not imported yet.
    auto* all = t.Control<QPushButton>(f, "Command4");
    all->click();
    EXPECT_TRUE(list->SelectedNames().isEmpty());
    all->click();
    EXPECT_EQ(list->SelectedNames(), QStringList{"IMG_0002.JPG"});
    // By hand the user can still take an imported one.
    list->ClickItem(0);
    EXPECT_EQ(list->SelectedNames(), (QStringList{"IMG_0001.JPG", "IMG_0002.JPG"}));

    // The hashes were kept for the next look.
    const QString cache =
        QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + "/snapwell/content-hashes";
    // The cache file under the generic cache location holds the destination file's path.
    EXPECT_TRUE(ReadAll(cache).contains(QFile::encodeName(t.Pics("Trip_3.JPG"))));

    // Another destination: its own marks.
    t.Control<DirListBox>(f, "Dir1")->SetPath("C:\\Empty");
    Card::WaitForMarks(f);
    EXPECT_FALSE(list->IsMarked(0) || list->IsMarked(1) || list->IsMarked(2));
    t.Control<DirListBox>(f, "Dir1")->SetPath("C:\\Pics");
    Card::WaitForMarks(f);
    EXPECT_TRUE(list->IsMarked(0) && list->IsMarked(2));

    // A picture replaced by another of the same size since the last look
    // is no longer taken for imported.
    QFile::remove(t.Pics("Trip_3.JPG"));
    // Trip_3 gets new content of the same size and a fixed old modification time, so its size
    // matches the cached entry but its time differs. The refresh therefore rehashes it, and
    // IMG_0003 loses its mark while IMG_0001 keeps it.
    t.w.WriteFile("c/Pics/Trip_3.JPG", "ALSO IMPORTED");
    SetMTime(t.Pics("Trip_3.JPG"), 1000000000);
    list->Refresh();
    Card::WaitForMarks(f);
    EXPECT_TRUE(list->IsMarked(0));
    EXPECT_FALSE(list->IsMarked(2));
}

// A fake machine: /sys, the mount table and the desktop's camera mounts.
struct FakeMachine {
    // Points the sources at root/sys and root/gvfs, and gives the mount table an empty value that
    // Mount appends to.
    explicit FakeMachine(const QString& root) : root(root)
    {
        sources.sysRoot = (root + "/sys").toStdString();
        sources.gvfsFolder = (root + "/gvfs").toStdString();
        sources.mountTable = std::string();
    }
    // Makes /sys/block/<disk> with a partition subfolder and the removable flag. It writes
    // device/type only when a card type is given, and dates the disk folder with the attach time.
    void Disk(const QString& disk, const char* removable, const QString& partition, time_t attached,
              const QByteArray& cardType = {})
    {
        const QString dir = root + "/sys/block/" + disk;
        QDir().mkpath(dir + "/" + partition);
        Write(dir + "/removable", removable);
        if (!cardType.isEmpty()) {
            QDir().mkpath(dir + "/device");
            Write(dir + "/device/type", cardType);
        }
        SetMTime(dir, attached);
    }
    // Appends a mount table line, writing spaces in the mount point as \040, the way the kernel's
    // mount table escapes them.
    void Mount(const QString& device, const QString& mountPoint)
    {
        QDir().mkpath(mountPoint);
        QString escaped = mountPoint;
        escaped.replace(" ", "\\040");
        *sources.mountTable += (device + " " + escaped + " vfat rw 0 0\n").toStdString();
    }
    // Overwrites the file at path with bytes. The assertion fails the test if the file cannot be
    // opened.
    static void Write(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QString root;
    MediaSources sources;
};

TEST(ImportMedium, SeveralMediaOfferedMostRecentFirstWithTheirNames)
{
    Card t;
    FakeMachine m(t.w.Root() + "/machine");
    const QString media = t.w.Root() + "/machine/media";
    m.Disk("sda", "0", "sda1", 100);
    m.Mount("/dev/sda1", media + "/Backup");  // a fixed disk under /media
    m.Disk("sdb", "1", "sdb1", 1000);
    m.Mount("/dev/sdb1", media + "/EOS DIGITAL");
    m.Disk("mmcblk0", "0", "mmcblk0p1", 3000, "SD");
    m.Mount("/dev/mmcblk0p1", media + "/NIKON");
    m.Disk("mmcblk1", "0", "mmcblk1p2", 4000, "MMC");  // built-in flash
    m.Mount("/dev/mmcblk1p2", media + "/data");
    const QString phone = t.w.Root() + "/machine/gvfs/mtp:host=Google_Pixel_7_2A";
    QDir().mkpath(phone + "/Internal shared storage/DCIM/Camera");
    QDir().mkpath(t.w.Root() + "/machine/gvfs/smb-share:server=nas,share=photos");
    SetMTime(phone, 2000);
    FakeMachine::Write(media + "/NIKON/DSC_0001.JPG", "nikon");
    FakeMachine::Write(media + "/EOS DIGITAL/IMG_0001.JPG", "canon");
    FakeMachine::Write(phone + "/Internal shared storage/DCIM/Camera/PXL_1.jpg", "pixel");

    QDir().mkpath(QDir::homePath() + "/Pics");
    qunsetenv("SNAPWELL_FLOPPY");
    t.w.ctx->fs.setDrives(Drives::FromEnvironment(m.sources));
    const Drives& d = t.w.ctx->fs.drives();
    // Media are offered most recent attach first. The SD card attached at 3000 is A, the phone
    // folder dated 2000 is B, and the removable sdb attached at 1000 is D. The non-removable sda,
    // the built-in MMC flash at 4000 and the network share are not offered, and E is empty.
    EXPECT_EQ(d.MediumDrives(), (std::vector<char>{'A', 'B', 'D'}));
    EXPECT_EQ(d.Root('A'), (media + "/NIKON").toStdString());
    EXPECT_EQ(d.Root('B'), (phone + "/Internal shared storage").toStdString());
    EXPECT_EQ(d.Root('D'), (media + "/EOS DIGITAL").toStdString());
    // The phone's medium name is the host part of its desktop mount folder name, and its root is
    // the shared storage folder inside it.
    EXPECT_EQ(d.MediumName('B'), "Google_Pixel_7_2A");
    EXPECT_EQ(d.Label('D'), "d: [camera: EOS DIGITAL]");
    EXPECT_TRUE(d.Root('E').empty());

    FormFloppy* f = t.Open();
    auto* list = t.Control<FileListBox>(f, "File1");
    auto* chooser = t.Control<QComboBox>(f, "cboMedium");
    EXPECT_FALSE(chooser->isHidden());
    EXPECT_EQ(Items(chooser), (QStringList{"a: NIKON", "b: Google_Pixel_7_2A", "d: EOS DIGITAL"}));
    EXPECT_EQ(Names(list), QStringList{"DSC_0001.JPG"});
    EXPECT_TRUE(t.Control<QLabel>(f, "lblMedium")->text().contains("NIKON"));

    // The phone: its camera folder, and the name in the window.
    emit chooser->activated(1);
    // Choosing the phone opens its DCIM\Camera folder and selects the picture there.
    EXPECT_EQ(f->MediumDrive(), "B:");
    EXPECT_EQ(list->Path(), "B:\\DCIM\\Camera");
    EXPECT_EQ(list->SelectedNames(), QStringList{"PXL_1.jpg"});
    EXPECT_TRUE(t.Control<QLabel>(f, "lblMedium")->text().contains("Google_Pixel_7_2A"));

    // A medium pulled out meanwhile: reported, and the window stays on the phone.
    ASSERT_TRUE(QDir(media + "/EOS DIGITAL").removeRecursively());
    emit chooser->activated(2);
    EXPECT_EQ(t.w.prompter.LastText(), "An Error Occured. Message 71");
    EXPECT_EQ(f->MediumDrive(), "B:");
    EXPECT_EQ(chooser->currentIndex(), 1);
    EXPECT_EQ(Names(list), QStringList{"PXL_1.jpg"});
}

}  // namespace
