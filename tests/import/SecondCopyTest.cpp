#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "import/FormFloppy.h"
#include "widgets/FileListBox.h"
#include "import/LyingDisk.h"
#include "import/MediumFolders.h"
#include "import/MediumWorld.h"
#include "support/TestDoubles.h"

using namespace snapwell;
using namespace snapwell::test;

namespace {

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList FilesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

QByteArray Picture(int n)
{
    return QByteArray(20000 + n, static_cast<char>('a' + n));
}

QString PictureName(int n)
{
    return QStringLiteral("IMG_%1.JPG").arg(n, 4, 10, QLatin1Char('0'));
}

struct TwoCopies : MediumWorld {
    TwoCopies()
    {
        for (int n = 1; n <= 3; ++n)
            Put("DCIM/100CANON/" + PictureName(n), Picture(n));
    }
    // "COPY!" with "Clear Disk After Copy?" and the second folder typed, Yes to the clear.
    FormFloppy* Copy(const QString& second)
    {
        FormFloppy* f = w.ctx->windows.Show<FormFloppy>();
        EXPECT_TRUE(f);
        Control<QLineEdit>(f, "txtSecondCopy")->setText(second);
        Control<QCheckBox>(f, "chkDelafterCopy")->setChecked(true);
        w.prompter.QueueInput("Trip");
        w.prompter.QueueAnswer(Answer::Yes);
        Control<QPushButton>(f, "Command2")->click();
        WaitForImport(f);
        return f;
    }
};

}  // namespace

// A second copy on the disk of the first is no backup, and a folder that is
// not there cannot take one: refused before anything is asked or copied.
TEST(SecondCopy, RefusedOnTheSameDiskOrAMissingFolder)
{
    struct Case {
        const char* second;
        QString said;
    };
    const Case cases[] = {
        {"C:\\Pics\\Backup",
         "The second copy cannot go to C:\\Pics\\Backup: it is on the same disk as C:\\Pics, so it would be no "
         "backup.\r\n\r\nChoose a folder on another drive, or leave the second copy empty."},
        {"C:\\Pics", "The second copy cannot go to C:\\Pics: it is on the same disk as C:\\Pics, so it would be "
                     "no backup.\r\n\r\nChoose a folder on another drive, or leave the second copy empty."},
        {"C:\\Nowhere", "The pictures cannot be copied to C:\\Nowhere: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.second);
        TwoCopies t;
        QDir().mkpath(t.Pics("Backup"));
        FormFloppy* f = t.Copy(c.second);
        ASSERT_EQ(t.w.prompter.calls().size(), 1u) << "no prefix question, no clear question";
        EXPECT_TRUE(t.w.prompter.LastText().startsWith(c.said)) << t.w.prompter.LastText().toStdString();
        EXPECT_EQ(FilesIn(t.A("DCIM/100CANON")).size(), 3);
        EXPECT_TRUE(FilesIn(t.Pics()).isEmpty());
        f->close();
    }
}

// The second copy on another drive is made in the same run and read back
// the same way; the medium is cleared only when both copies of every
// picture passed. The folder is kept for the next time.
TEST(SecondCopy, OnAnotherDriveTheMediumIsClearedOnlyWhenBothCopiesPassed)
{
    if (const QString why = LyingDisk::Unusable(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    struct Case {
        const char* name;
        int everyNth;  // the second drive spoils every Nth file
        QStringList leftOnMedium;
        QStringList backedUp;  // right copies on the second drive
    };
    const Case cases[] = {
        {"an honest second drive", 1000, {}, {"Trip_1.JPG", "Trip_2.JPG", "Trip_3.JPG"}},
        {"a second drive that spoils every second file", 2, {PictureName(1), PictureName(2), PictureName(3)},
         {"Trip_1.JPG", "Trip_3.JPG"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TwoCopies t;
        const QString store = t.w.Root() + "/store";
        QDir().mkpath(t.w.HostC() + "/Backup");
        LyingDisk disk(store, t.w.HostC() + "/Backup", c.everyNth, 1234);
        ASSERT_TRUE(disk.Mounted()) << disk.Problem().toStdString();
        FormFloppy* f = t.Copy("C:\\Backup");
        f->close();

        EXPECT_EQ(FilesIn(t.A("DCIM/100CANON")), c.leftOnMedium);
        EXPECT_EQ(FilesIn(t.Pics()), (QStringList{"Trip_1.JPG", "Trip_2.JPG", "Trip_3.JPG"}));
        QStringList right;
        for (int n = 1; n <= 3; ++n) {
            EXPECT_EQ(ReadAll(t.Pics(QStringLiteral("Trip_%1.JPG").arg(n))), Picture(n));
            if (ReadAll(store + QStringLiteral("/Trip_%1.JPG").arg(n)) == Picture(n))
                right << QStringLiteral("Trip_%1.JPG").arg(n);
        }
        EXPECT_EQ(right, c.backedUp);
        EXPECT_EQ(FilesIn(store), c.backedUp) << "a wrong copy never takes its name";
        if (c.everyNth == 2) {
            EXPECT_TRUE(t.w.prompter.LastText().contains(
                "Cannot copy A:\\DCIM\\100CANON\\IMG_0002.JPG to C:\\Backup\\Trip_2.JPG. The copy read back from the "
                "disk differs from it."))
                << t.w.prompter.LastText().toStdString();
        }
        EXPECT_EQ(ReadAll(t.w.WinDir() + "/import.ini"), "second-copy=C:\\Backup\n");
    }
}

// With a second copy a picture appears twice in a run: it may leave the
// medium only when both copies arrived.
TEST(SecondCopy, APictureArrivedOnlyWhenBothItsCopiesDid)
{
    TwoCopies t;
    t.w.WriteFile("c/Pics/Trip_1.JPG", Picture(1));
    t.w.WriteFile("c/Backup/Trip_1.JPG", Picture(1));
    const FileSystem& fs = t.w.ctx->fs;
    const std::string source = "A:\\DCIM\\100CANON\\" + PictureName(1).toStdString();
    CopyRun run;
    for (const char* to : {"C:\\Pics\\Trip_1.JPG", "C:\\Backup\\Trip_1.JPG"})
        run.files.push_back({{source, to}, FileOutcome::Copied, 0, false, false, fs.Identity(source), fs.Identity(to)});
    EXPECT_EQ(ArrivedSources(fs, run), std::set<std::string>{source});
    for (auto& failed : {FileOutcome::Failed, FileOutcome::Cancelled}) {
        run.files[1].outcome = failed;
        EXPECT_TRUE(ArrivedSources(fs, run).empty());
    }
}

// A picture whose first copy arrived but whose backup failed is not
// "already imported": marked so, it would be left out of the next copy and
// never get its backup (nor leave the medium). The window opened again
// marks only the pictures that are in both folders and selects the other.
TEST(SecondCopy, APictureWhoseBackupFailedIsNotMarkedImportedSoTheNextCopyTakesIt)
{
    if (const QString why = LyingDisk::Unusable(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    TwoCopies t;
    const QString store = t.w.Root() + "/store";
    QDir().mkpath(t.w.HostC() + "/Backup");
    LyingDisk disk(store, t.w.HostC() + "/Backup", 2, 1234);  // the backup of the second picture goes wrong
    ASSERT_TRUE(disk.Mounted()) << disk.Problem().toStdString();
    t.Copy("C:\\Backup")->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // opened again below, afresh
    ASSERT_EQ(FilesIn(store), (QStringList{"Trip_1.JPG", "Trip_3.JPG"}));
    ASSERT_EQ(FilesIn(t.Pics()), (QStringList{"Trip_1.JPG", "Trip_2.JPG", "Trip_3.JPG"}));
    ASSERT_EQ(FilesIn(t.A("DCIM/100CANON")).size(), 3) << "nothing was cleared";

    FormFloppy* f = t.w.ctx->windows.Show<FormFloppy>();
    ASSERT_TRUE(f);
    MediumWorld::WaitForMarks(f);
    auto* list = t.Control<FileListBox>(f, "File1");
    ASSERT_EQ(list->ListCount(), 3);
    EXPECT_TRUE(list->IsMarked(0));
    EXPECT_FALSE(list->IsMarked(1)) << "its backup is missing";
    EXPECT_TRUE(list->IsMarked(2));
    // "+/- All" twice: everything off, then every picture not yet imported.
    t.Control<QPushButton>(f, "Command4")->click();
    t.Control<QPushButton>(f, "Command4")->click();
    EXPECT_EQ(list->SelectedNames(), QStringList{PictureName(2)});
    f->close();
}

// The marks follow the second folder as it is typed: a folder that lacks a
// picture's backup takes its "already imported" mark away when the typing
// ends, before any copy.
TEST(SecondCopy, TypingASecondFolderLooksAtTheMarksAgain)
{
    TwoCopies t;
    for (int n = 1; n <= 3; ++n)
        t.w.WriteFile("c/Pics/Trip_" + QString::number(n) + ".JPG", Picture(n));
    t.w.WriteFile("c/Backup/IMG_0001.JPG", Picture(1));
    FormFloppy* f = t.w.ctx->windows.Show<FormFloppy>();
    ASSERT_TRUE(f);
    MediumWorld::WaitForMarks(f);
    auto* list = t.Control<FileListBox>(f, "File1");
    ASSERT_EQ(list->ListCount(), 3);
    for (int row = 0; row < 3; ++row)
        EXPECT_TRUE(list->IsMarked(row)) << row;

    auto* second = t.Control<QLineEdit>(f, "txtSecondCopy");
    second->setFocus();
    QTest::keyClicks(second, "C:\\Backup");
    QTest::keyClick(second, Qt::Key_Return);
    MediumWorld::WaitForMarks(f);
    EXPECT_TRUE(list->IsMarked(0));
    EXPECT_FALSE(list->IsMarked(1)) << "no backup of it in C:\\Backup";
    EXPECT_FALSE(list->IsMarked(2)) << "no backup of it in C:\\Backup";
    f->close();
}

TEST(SecondCopy, TheWindowOpensWithTheFolderKeptLastTime)
{
    TwoCopies t;
    t.w.WriteFile("windows/import.ini", "# written by hand\r\nsecond-copy=D:\\Backup\r\n");
    FormFloppy* f = t.w.ctx->windows.Show<FormFloppy>();
    ASSERT_TRUE(f);
    EXPECT_EQ(t.Control<QLineEdit>(f, "txtSecondCopy")->text(), "D:\\Backup");
}
