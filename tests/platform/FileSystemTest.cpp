/*
 * Tests FileSystem on real files. Each test builds an Fs fixture, a temporary folder mapped as
 * drive C, and passes program paths such as "C:\\d\\a.jpg". It covers pattern listing with
 * attribute filters, renames that never replace, copies that report progress, keep times and
 * replace in one step, last-write times, folder calls, the desktop trash under
 * $XDG_DATA_HOME/Trash, and the staged copy sequence: StageCopy, then CheckStaged, then
 * CommitStaged or DiscardStaged. Most calls return an Error that tests false on success and true
 * on failure. The fixture sets up and inspects files through Qt directly, bypassing the code under
 * test.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "common/ErrorNumbers.h"
#include "platform/FileSystem.h"
#include "support/LockedFolder.h"

using namespace snapwell;
using snapwell::test::LockedFolder;

namespace {

// The temporary folder must be declared before the FileSystem, because the FileSystem's
// initializer reads its path and members are built in declaration order.
struct Fs {
    QTemporaryDir tmp;
    FileSystem fs{Drives({{'C', tmp.path().toStdString()}})};
    std::string Host(const char* rel) const { return tmp.path().toStdString() + "/" + rel; }
    void Write(const char* rel, const QByteArray& bytes) const
    {
        // Parent folders are created first, so a nested relative path can be written in a single
        // call.
        QDir().mkpath(QFileInfo(QString::fromStdString(Host(rel))).absolutePath());
        QFile f(QString::fromStdString(Host(rel)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray Read(const char* rel) const
    {
        QFile f(QString::fromStdString(Host(rel)));
        // The "<missing>" marker differs from every content a test expects, so a missing file
        // fails the comparison instead of matching empty text.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
};

std::vector<std::string> Names(const Result<std::vector<DirEntry>>& r)
{
    std::vector<std::string> out;
    for (const auto& e : r.value())
        out.push_back(e.name);
    return out;
}

}  // namespace

TEST(FileSystemList, PatternsAndAttributeFilters)
{
    Fs f;
    f.Write("d/B.JPG", "b");
    f.Write("d/a.jpg", "a");
    f.Write("d/c.Mpg", "c");
    f.Write("d/ro.jpg", "r");
    f.Write("d/.hid.jpg", "h");
    f.Write("d/x.411", "x");
    ::chmod(f.Host("d/ro.jpg").c_str(), 0444);
    ::mkfifo(f.Host("d/pipe.jpg").c_str(), 0644);
    QDir().mkpath(QString::fromStdString(f.Host("d/sub")));

    // Patterns are separated by semicolons and match regardless of case. The result is sorted
    // without regard to case (a, B, c). The default filter leaves out the dot file, the FIFO and
    // the folder, but keeps read-only files.
    EXPECT_EQ(Names(f.fs.List("C:\\d", "*.jpg;*.mpg")),
              (std::vector<std::string>{"a.jpg", "B.JPG", "c.Mpg", "ro.jpg"}));

    ListFilter all;
    all.hidden = all.system = all.folders = true;
    // With the hidden, system and folder flags on, the dot file, the FIFO and the subfolder are
    // listed too. A trailing backslash on the folder makes no difference.
    EXPECT_EQ(Names(f.fs.List("C:\\d\\", "*.jpg", all)),
              (std::vector<std::string>{".hid.jpg", "a.jpg", "B.JPG", "pipe.jpg", "ro.jpg", "sub"}));

    ListFilter normalOnly;
    normalOnly.readOnly = false;
    // With readOnly off, ro.jpg drops out. "*.*" also matches the numeric extension of x.411.
    EXPECT_EQ(Names(f.fs.List("C:\\d", "*.*", normalOnly)),
              (std::vector<std::string>{"a.jpg", "B.JPG", "c.Mpg", "x.411"}));

    auto entries = f.fs.List("C:\\d", "ro.jpg");
    ASSERT_EQ(entries->size(), 1u);
    EXPECT_TRUE(entries->front().readOnly);
    EXPECT_EQ(f.fs.List("C:\\nothere", "*.*").error().number, err::kPathNotFound);
}

// When the target exists, the rename fails with kFileExists and both files keep their contents.
// Success returns a false Error and the source name disappears.
TEST(FileSystemRename, NeverReplacesAnExistingFile)
{
    Fs f;
    f.Write("a.jpg", "first");
    f.Write("b.jpg", "second");
    const Error e = f.fs.RenameNoReplace("C:\\a.jpg", "C:\\b.jpg");
    EXPECT_EQ(e.number, err::kFileExists);
    EXPECT_EQ(f.Read("a.jpg"), "first");
    EXPECT_EQ(f.Read("b.jpg"), "second");

    EXPECT_FALSE(f.fs.RenameNoReplace("C:\\a.jpg", "C:\\c.jpg"));
    EXPECT_EQ(f.Read("c.jpg"), "first");
    EXPECT_FALSE(f.fs.Exists("C:\\a.jpg"));
    EXPECT_EQ(f.fs.RenameNoReplace("C:\\gone.jpg", "C:\\d.jpg").number, err::kFileNotFound);
}

TEST(FileSystemCopy, KeepsTimesAndReplacesAtomically)
{
    Fs f;
    f.Write("src/p.jpg", QByteArray(3 << 20, 'p'));  // more than one buffer
    f.Write("dst/p.jpg", "old");
    struct timespec times[2] = {{1000000000, 123456700}, {946684800, 987654300}};
    // In utimensat, times[0] is the access time and times[1] the modification time. Only the
    // second is checked on the copy, down to the nanosecond.
    ASSERT_EQ(::utimensat(AT_FDCWD, f.Host("src/p.jpg").c_str(), times, 0), 0);

    int calls = 0;
    EXPECT_FALSE(f.fs.CopyReplacing("C:\\src\\p.jpg", "C:\\dst\\p.jpg", [&](std::uint64_t, std::uint64_t) {
        ++calls;
        return true;
    }));
    // A 3 MiB file produces at least three progress calls.
    EXPECT_GE(calls, 3);
    EXPECT_EQ(f.Read("dst/p.jpg"), QByteArray(3 << 20, 'p'));
    struct stat st {};
    ASSERT_EQ(::stat(f.Host("dst/p.jpg").c_str(), &st), 0);
    EXPECT_EQ(st.st_mtim.tv_sec, 946684800);
    EXPECT_EQ(st.st_mtim.tv_nsec, 987654300);
    EXPECT_EQ(f.fs.ReadLastWriteTime("C:\\dst\\p.jpg"), FileTimeFromUnix(946684800, 987654300));
    // No temporary file is left behind.
    EXPECT_EQ(QDir(QString::fromStdString(f.Host("dst"))).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST(FileSystemCopy, FailureHalfwayLeavesTheOldDestination)
{
    Fs f;
    f.Write("src/p.jpg", QByteArray(3 << 20, 'n'));
    f.Write("dst/p.jpg", "old picture");
    // Stop after the first block, as a full disk or a pulled card would.
    const Error e = f.fs.CopyReplacing("C:\\src\\p.jpg", "C:\\dst\\p.jpg",
                                       [](std::uint64_t done, std::uint64_t) { return done < (1 << 20); });
    EXPECT_TRUE(e);
    EXPECT_EQ(f.Read("dst/p.jpg"), "old picture");
    EXPECT_EQ(QDir(QString::fromStdString(f.Host("dst"))).entryList(QDir::Files | QDir::Hidden).size(), 1);

    // A destination whose folder is a file fails before anything is written.
    f.Write("plain", "x");
    // Here the destination's parent folder is a plain file, so the copy fails.
    EXPECT_TRUE(f.fs.CopyReplacing("C:\\src\\p.jpg", "C:\\plain\\p.jpg"));
    EXPECT_EQ(f.fs.CopyReplacing("C:\\src\\none.jpg", "C:\\dst\\p.jpg").number, err::kFileNotFound);
    EXPECT_EQ(f.Read("dst/p.jpg"), "old picture");
}

TEST(FileSystemTimes, ReadOnlyFilesKeepTheirTimeAndOnlyMissingOnesGiveZero)
{
    Fs f;
    f.Write("ro.jpg", "r");
    f.Write("ro-folder/p.jpg", "p");
    struct timespec times[2] = {{946684800, 0}, {946684800, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, f.Host("ro.jpg").c_str(), times, 0), 0);
    ASSERT_EQ(::utimensat(AT_FDCWD, f.Host("ro-folder/p.jpg").c_str(), times, 0), 0);
    ::chmod(f.Host("ro.jpg").c_str(), 0444);
    ::chmod(f.Host("ro-folder/p.jpg").c_str(), 0444);
    ::chmod(f.Host("ro-folder").c_str(), 0555);  // a write-protected medium
    EXPECT_EQ(f.fs.ReadLastWriteTime("C:\\ro.jpg"), FileTimeFromUnix(946684800, 0));
    EXPECT_EQ(f.fs.ReadLastWriteTime("C:\\ro-folder\\p.jpg"), FileTimeFromUnix(946684800, 0));
    EXPECT_EQ(f.fs.ReadLastWriteTime("C:\\missing.jpg"), 0);
    // Zero is returned for a missing file, for a folder and for an unmapped drive alike.
    EXPECT_EQ(f.fs.ReadLastWriteTime("C:\\ro-folder"), 0);
    EXPECT_EQ(f.fs.ReadLastWriteTime("Q:\\x.jpg"), 0);
    ::chmod(f.Host("ro-folder").c_str(), 0755);
}

TEST(FileSystemFolders, MakeFolderPathCreateRemoveDelete)
{
    Fs f;
    // MakeFolderPath creates every missing level in one call and returns nothing. The second call
    // finds the path already there, and an unready drive is passed over without complaint.
    f.fs.MakeFolderPath("C:\\one\\two\\three");
    EXPECT_TRUE(f.fs.IsFolder("C:\\one\\two\\three\\"));
    f.fs.MakeFolderPath("C:\\one\\two\\three");  // exists: nothing happens
    f.fs.MakeFolderPath("Q:\\x");                // drive not ready: ignored

    // Creating a folder that already exists fails with kPathFileAccess. RemoveFolder refuses a
    // folder that is not empty.
    EXPECT_EQ(f.fs.CreateFolder("C:\\one").number, err::kPathFileAccess);
    EXPECT_TRUE(f.fs.RemoveFolder("C:\\one"));  // not empty
    EXPECT_FALSE(f.fs.RemoveFolder("C:\\one\\two\\three"));
    EXPECT_FALSE(f.fs.IsFolder("C:\\one\\two\\three"));

    f.Write("one/ro.jpg", "r");
    ::chmod(f.Host("one/ro.jpg").c_str(), 0444);
    // DeleteFile removes a read-only file. Deleting it again gives kFileNotFound, and a folder is
    // refused.
    EXPECT_FALSE(f.fs.DeleteFile("C:\\one\\ro.jpg"));
    EXPECT_EQ(f.fs.DeleteFile("C:\\one\\ro.jpg").number, err::kFileNotFound);
    EXPECT_TRUE(f.fs.DeleteFile("C:\\one\\two"));  // a folder is no file
}

static QString TrashFolder()
{
    return QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME")) + "/Trash";
}

static QStringList TrashEntries(const char* sub)
{
    return QDir(TrashFolder() + "/" + sub).entryList(QDir::Files | QDir::Hidden);
}

TEST(FileSystemTrash, ReplacedPictureGoesToTheTrashWithItsInfoAndNamesNeverCollide)
{
    Fs f;
    QDir(TrashFolder()).removeRecursively();
    f.Write("a.jpg", "first import");
    f.Write("b.jpg", "first import");
    // SameContents compares bytes. It is false once either file differs, and false when one file
    // is missing.
    EXPECT_TRUE(f.fs.SameContents("C:\\a.jpg", "C:\\b.jpg"));
    f.Write("b.jpg", "second import");
    EXPECT_FALSE(f.fs.SameContents("C:\\a.jpg", "C:\\b.jpg"));
    EXPECT_FALSE(f.fs.SameContents("C:\\a.jpg", "C:\\missing.jpg"));

    f.Write("sub dir/a.jpg", "another a");
    ASSERT_FALSE(f.fs.MoveToTrash("C:\\a.jpg"));
    ASSERT_FALSE(f.fs.MoveToTrash("C:\\sub dir\\a.jpg"));
    EXPECT_FALSE(f.fs.Exists("C:\\a.jpg"));
    // Two trashed files both named "a.jpg" are kept apart: the second becomes "a (1).jpg". The
    // list is sorted, and a space sorts before a dot.
    EXPECT_EQ(TrashEntries("files"), (QStringList{"a (1).jpg", "a.jpg"}));
    EXPECT_EQ(TrashEntries("info"), (QStringList{"a (1).jpg.trashinfo", "a.jpg.trashinfo"}));
    QFile info(TrashFolder() + "/info/a (1).jpg.trashinfo");
    ASSERT_TRUE(info.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(info.readAll()).split('\n');
    EXPECT_EQ(lines[0], "[Trash Info]");
    // The info file records the original host path with the space percent-encoded, and a deletion
    // date with seconds but no time zone.
    EXPECT_EQ(lines[1], "Path=" + QString::fromStdString(f.Host("sub%20dir/a.jpg")));
    EXPECT_TRUE(lines[2].contains(QRegularExpression("^DeletionDate=\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d$")));
    QFile kept(TrashFolder() + "/files/a (1).jpg");
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "another a");
    EXPECT_EQ(f.fs.MoveToTrash("C:\\a.jpg").number, err::kFileNotFound);
}

// FAT through FUSE has neither renameat2's no-replace flag nor hard links:
// the trash still takes the file, by a plain rename under the name its info
// file reserved, and never over an entry already there; renames elsewhere
// still never replace.
TEST(FileSystemTrash, WithoutAtomicRenameTheTrashStillTakesTheFileAndReplacesNothing)
{
    // This RAII guard switches the simulation off again even if an ASSERT returns early, so later
    // tests get the normal rename.
    struct NoAtomicRename {
        NoAtomicRename() { FileSystem::SimulateNoAtomicRename(true); }
        ~NoAtomicRename() { FileSystem::SimulateNoAtomicRename(false); }
    } fuse;
    Fs f;
    QDir(TrashFolder()).removeRecursively();
    QDir().mkpath(TrashFolder() + "/files");
    {
        // A files entry with no info file still blocks its name, so the trashed picture must take
        // "a (1).jpg".
        QFile orphan(TrashFolder() + "/files/a.jpg");  // an entry whose info file is gone
        ASSERT_TRUE(orphan.open(QIODevice::WriteOnly));
        orphan.write("older entry");
    }
    f.Write("a.jpg", "replaced picture");
    f.Write("b.jpg", "kept");
    EXPECT_FALSE(f.fs.MoveToTrash("C:\\a.jpg"));
    EXPECT_FALSE(f.fs.Exists("C:\\a.jpg"));
    EXPECT_EQ(TrashEntries("files"), (QStringList{"a (1).jpg", "a.jpg"}));
    EXPECT_EQ(TrashEntries("info"), QStringList{"a (1).jpg.trashinfo"});
    QFile older(TrashFolder() + "/files/a.jpg"), moved(TrashFolder() + "/files/a (1).jpg");
    ASSERT_TRUE(older.open(QIODevice::ReadOnly) && moved.open(QIODevice::ReadOnly));
    EXPECT_EQ(older.readAll(), "older entry");
    EXPECT_EQ(moved.readAll(), "replaced picture");

    f.Write("c.jpg", "other");
    // Under the simulation, an ordinary rename onto an existing name is still refused.
    EXPECT_EQ(f.fs.RenameNoReplace("C:\\c.jpg", "C:\\b.jpg").number, err::kFileExists);
    EXPECT_EQ(f.Read("b.jpg"), "kept");
}

// A trash that cannot take the file fails at once (no endless retry),
// leaves the file where it was and no half entry behind.
TEST(FileSystemTrash, UnwritableInfoOrFilesFolderFailsAndKeepsTheFile)
{
    // Each folder is locked in turn, with a fresh fixture and an emptied trash. The test is
    // skipped where a folder cannot be made to refuse new entries.
    for (const char* locked : {"info", "files"}) {
        SCOPED_TRACE(locked);
        Fs f;
        QDir(TrashFolder()).removeRecursively();
        QDir().mkpath(TrashFolder() + "/files");
        QDir().mkpath(TrashFolder() + "/info");
        f.Write("a.jpg", "old picture");
        LockedFolder lock((TrashFolder() + "/" + locked).toStdString());
        if (!lock.locked())
            GTEST_SKIP() << "cannot make a folder refuse entries here";
        EXPECT_TRUE(f.fs.MoveToTrash("C:\\a.jpg"));
        EXPECT_EQ(f.Read("a.jpg"), "old picture");
        EXPECT_TRUE(TrashEntries("files").isEmpty());
        EXPECT_TRUE(TrashEntries("info").isEmpty());
    }
}

TEST(FileSystemStagedCopy, RemovesOnlyStaleTemporariesOfItsOwnForm)
{
    Fs f;
    // A process id that is not running: our copies' own form, stale.
    pid_t gone = 0;
    // The child exits at once and is reaped, so its process id names a process that is no longer
    // running.
    if (const pid_t child = ::fork(); child == 0) {
        ::_exit(0);
    } else {
        ::waitpid(child, nullptr, 0);
        gone = child;
    }
    const std::string stale = ".snapwell-copy-" + std::to_string(gone) + "-a1B2c3";
    const std::string live = ".snapwell-copy-" + std::to_string(::getppid()) + "-a1B2c3";  // a running process
    const std::string mine = ".snapwell-copy-" + std::to_string(::getpid()) + "-zzzzzz";
    // These look close to the temporary form but differ: no "-pid-" part, a suffix that is not six
    // characters, or no leading dot.
    const std::string other[] = {".snapwell-copy-notes", ".snapwell-copy-" + std::to_string(gone) + "-toolong1",
                                 "snapwell-copy-" + std::to_string(gone) + "-a1B2c3", "picture.jpg"};
    f.Write(("p/" + stale).c_str(), "stale");
    f.Write(("p/" + live).c_str(), "live");
    f.Write(("p/" + mine).c_str(), "mine");
    for (const auto& n : other)
        f.Write(("p/" + n).c_str(), "keep");
    QDir().mkpath(QString::fromStdString(f.Host(("p/.snapwell-copy-" + std::to_string(gone) + "-folder").c_str())));

    // Only the file with the dead process id is removed. That leaves 7 entries: live, mine, the
    // four other files and the folder. A second run finds nothing, and a missing folder gives 0.
    EXPECT_EQ(f.fs.RemoveStaleCopies("C:\\p"), 1);
    QStringList left = QDir(QString::fromStdString(f.Host("p"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    EXPECT_EQ(left.size(), 7);
    EXPECT_FALSE(left.contains(QString::fromStdString(stale)));
    EXPECT_EQ(f.fs.RemoveStaleCopies("C:\\p"), 0);
    EXPECT_EQ(f.fs.RemoveStaleCopies("C:\\missing"), 0);
}

TEST(FileSystemStagedCopy, ACopyThatDiffersFromItsSourceFailsAndLeavesNothing)
{
    Fs f;
    f.Write("src/a.jpg", QByteArray(3 << 20, 'a'));
    f.Write("src/b.jpg", QByteArray(3 << 20, 'b'));
    QDir().mkpath(QString::fromStdString(f.Host("dst")));
    FileSystem::CompareBuffers buffers;
    // The source changes while it is copied (a flaky card reads other bytes),
    // in a part already copied: at its start, and across two read buffers.
    const std::pair<const char*, qint64> cases[] = {{"a", 0}, {"b", (1 << 20) - 2}};
    for (const auto& [name, at] : cases) {
        const std::string src = std::string("src/") + name + ".jpg";
        bool changed = false;
        auto staged = f.fs.StageCopy("C:\\src\\" + std::string(name) + ".jpg", "C:\\dst\\" + std::string(name) + ".jpg",
                                     [&](std::uint64_t done, std::uint64_t) {
                                         // The source is changed only once, after the first MiB
                                         // has been copied, so the change lands in bytes the copy
                                         // has already read.
                                         if (!changed && done >= (1 << 20)) {
                                             QFile file(QString::fromStdString(f.Host(src.c_str())));
                                             file.open(QIODevice::ReadWrite);
                                             file.seek(at);
                                             file.write("other");
                                             changed = true;
                                         }
                                         return true;
                                     });
        ASSERT_TRUE(changed);
        ASSERT_TRUE(staged.ok()) << name;
        FileSystem::StagedCopy copy = staged.value();
        // A mismatch fails the check with kDeviceIo and leaves checked false. The same buffers are
        // reused for both cases.
        EXPECT_EQ(f.fs.CheckStaged(copy, buffers).number, err::kDeviceIo) << name;
        EXPECT_FALSE(copy.checked);
        // Even when asked, a copy that did not compare equal never takes the name.
        EXPECT_EQ(f.fs.CommitStaged(copy).number, err::kDeviceIo) << name;
        // The refused commit also deletes the temporary, so the destination folder is empty.
        EXPECT_TRUE(QDir(QString::fromStdString(f.Host("dst"))).entryList(QDir::Files | QDir::Hidden).isEmpty()) << name;
    }
}

TEST(FileSystemStagedCopy, OnlyACheckedCopyIsCommittedAndTheCheckReadsTheFileTheCopyRead)
{
    Fs f;
    f.Write("src/a.jpg", QByteArray(1 << 20, 'a'));
    f.Write("src/b.jpg", QByteArray(1 << 20, 'b'));
    QDir().mkpath(QString::fromStdString(f.Host("dst")));
    auto a = f.fs.StageCopy("C:\\src\\a.jpg", "C:\\dst\\a.jpg");
    auto b = f.fs.StageCopy("C:\\src\\b.jpg", "C:\\dst\\b.jpg");
    ASSERT_TRUE(a.ok() && b.ok());
    // Never compared: refused, and the temporary goes.
    EXPECT_EQ(f.fs.CommitStaged(*a).number, err::kDeviceIo);
    EXPECT_FALSE(f.fs.Exists("C:\\dst\\a.jpg"));
    // The card is pulled after the copy: the check still reads what the copy read.
    QFile::remove(QString::fromStdString(f.Host("src/b.jpg")));
    FileSystem::StagedCopy copy = b.value();
    FileSystem::CompareBuffers buffers;
    // Comparing and committing both succeed even though the source file has been deleted. The
    // destination then holds only b.jpg.
    EXPECT_FALSE(f.fs.CheckStaged(copy, buffers));
    EXPECT_FALSE(f.fs.CommitStaged(copy));
    EXPECT_EQ(f.Read("dst/b.jpg"), QByteArray(1 << 20, 'b'));
    EXPECT_EQ(QDir(QString::fromStdString(f.Host("dst"))).entryList(QDir::Files | QDir::Hidden), QStringList{"b.jpg"});
}

TEST(FileSystemStagedCopy, StagesHiddenBesideAndCommitsOrDiscards)
{
    Fs f;
    f.Write("src/a.jpg", QByteArray(2 << 20, 'a'));
    f.Write("src/b.jpg", "b");
    f.Write("dst/a.jpg", "old a");
    struct timespec times[2] = {{1000000000, 0}, {946684800, 5000}};
    ASSERT_EQ(::utimensat(AT_FDCWD, f.Host("src/a.jpg").c_str(), times, 0), 0);

    auto a = f.fs.StageCopy("C:\\src\\a.jpg", "C:\\dst\\a.jpg");
    auto b = f.fs.StageCopy("C:\\src\\b.jpg", "C:\\dst\\b.jpg");
    ASSERT_TRUE(a.ok() && b.ok());
    // Until committed, the destinations are untouched and the copies hidden.
    EXPECT_EQ(f.Read("dst/a.jpg"), "old a");
    EXPECT_FALSE(f.fs.Exists("C:\\dst\\b.jpg"));
    // The temporary sits in the destination folder with a leading dot, which hides it from default
    // listings. The sync calls return false on success.
    EXPECT_TRUE(QString::fromStdString(a->temporary).startsWith("C:\\dst\\."));
    EXPECT_FALSE(f.fs.SyncFileSystem("C:\\dst"));

    FileSystem::StagedCopy checkedA = a.value();
    FileSystem::CompareBuffers buffers;
    EXPECT_FALSE(f.fs.CheckStaged(checkedA, buffers));
    // The commit replaces the old "old a" and keeps the source's modification time. Discarding b
    // removes its temporary, so only a.jpg is left.
    EXPECT_FALSE(f.fs.CommitStaged(checkedA));
    f.fs.DiscardStaged(*b);
    EXPECT_FALSE(f.fs.SyncFolder("C:\\dst"));
    EXPECT_EQ(f.Read("dst/a.jpg"), QByteArray(2 << 20, 'a'));
    struct stat st {};
    ASSERT_EQ(::stat(f.Host("dst/a.jpg").c_str(), &st), 0);
    EXPECT_EQ(st.st_mtim.tv_sec, 946684800);
    EXPECT_EQ(QDir(QString::fromStdString(f.Host("dst"))).entryList(QDir::Files | QDir::Hidden),
              QStringList{"a.jpg"});

    // A missing source stages nothing.
    EXPECT_EQ(f.fs.StageCopy("C:\\src\\none.jpg", "C:\\dst\\none.jpg").error().number, err::kFileNotFound);
}
