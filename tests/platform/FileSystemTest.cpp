#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "common/ErrorNumbers.h"
#include "platform/FileSystem.h"

using namespace snapwell;

namespace {

struct Fs {
    QTemporaryDir tmp;
    FileSystem fs{Drives({{'C', tmp.path().toStdString()}})};
    std::string Host(const char* rel) const { return tmp.path().toStdString() + "/" + rel; }
    void Write(const char* rel, const QByteArray& bytes) const
    {
        QDir().mkpath(QFileInfo(QString::fromStdString(Host(rel))).absolutePath());
        QFile f(QString::fromStdString(Host(rel)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray Read(const char* rel) const
    {
        QFile f(QString::fromStdString(Host(rel)));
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

    EXPECT_EQ(Names(f.fs.List("C:\\d", "*.jpg;*.mpg")),
              (std::vector<std::string>{"a.jpg", "B.JPG", "c.Mpg", "ro.jpg"}));

    ListFilter all;
    all.hidden = all.system = all.folders = true;
    EXPECT_EQ(Names(f.fs.List("C:\\d\\", "*.jpg", all)),
              (std::vector<std::string>{".hid.jpg", "a.jpg", "B.JPG", "pipe.jpg", "ro.jpg", "sub"}));

    ListFilter normalOnly;
    normalOnly.readOnly = false;
    EXPECT_EQ(Names(f.fs.List("C:\\d", "*.*", normalOnly)),
              (std::vector<std::string>{"a.jpg", "B.JPG", "c.Mpg", "x.411"}));

    auto entries = f.fs.List("C:\\d", "ro.jpg");
    ASSERT_EQ(entries->size(), 1u);
    EXPECT_TRUE(entries->front().readOnly);
    EXPECT_EQ(f.fs.List("C:\\nothere", "*.*").error().number, err::kPathNotFound);
}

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
    ASSERT_EQ(::utimensat(AT_FDCWD, f.Host("src/p.jpg").c_str(), times, 0), 0);

    int calls = 0;
    EXPECT_FALSE(f.fs.CopyReplacing("C:\\src\\p.jpg", "C:\\dst\\p.jpg", [&](std::uint64_t, std::uint64_t) {
        ++calls;
        return true;
    }));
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
    EXPECT_TRUE(f.fs.CopyReplacing("C:\\src\\p.jpg", "C:\\plain\\p.jpg"));
    EXPECT_EQ(f.fs.CopyReplacing("C:\\src\\none.jpg", "C:\\dst\\p.jpg").number, err::kFileNotFound);
    EXPECT_EQ(f.Read("dst/p.jpg"), "old picture");
}

TEST(FileSystemTimes, ZeroTimeForReadOnlyOrMissing)
{
    Fs f;
    f.Write("ro.jpg", "r");
    ::chmod(f.Host("ro.jpg").c_str(), 0444);
    EXPECT_EQ(f.fs.ReadLastWriteTime("C:\\ro.jpg"), 0);
    EXPECT_EQ(f.fs.ReadLastWriteTime("C:\\missing.jpg"), 0);
    EXPECT_EQ(f.fs.ReadLastWriteTime("Q:\\x.jpg"), 0);
    EXPECT_FALSE(f.fs.SetNormalAttributes("C:\\ro.jpg"));
    EXPECT_NE(f.fs.ReadLastWriteTime("C:\\ro.jpg"), 0);
}

TEST(FileSystemFolders, MakeFolderPathCreateRemoveDelete)
{
    Fs f;
    f.fs.MakeFolderPath("C:\\one\\two\\three");
    EXPECT_TRUE(f.fs.IsFolder("C:\\one\\two\\three\\"));
    f.fs.MakeFolderPath("C:\\one\\two\\three");  // exists: nothing happens
    f.fs.MakeFolderPath("Q:\\x");                // drive not ready: ignored

    EXPECT_EQ(f.fs.CreateFolder("C:\\one").number, err::kPathFileAccess);
    EXPECT_TRUE(f.fs.RemoveFolder("C:\\one"));  // not empty
    EXPECT_FALSE(f.fs.RemoveFolder("C:\\one\\two\\three"));
    EXPECT_FALSE(f.fs.IsFolder("C:\\one\\two\\three"));

    f.Write("one/ro.jpg", "r");
    ::chmod(f.Host("one/ro.jpg").c_str(), 0444);
    EXPECT_FALSE(f.fs.DeleteFile("C:\\one\\ro.jpg"));
    EXPECT_EQ(f.fs.DeleteFile("C:\\one\\ro.jpg").number, err::kFileNotFound);
    EXPECT_TRUE(f.fs.DeleteFile("C:\\one\\two"));  // a folder is no file
}

TEST(FileSystemTrash, ReplacedPictureGoesToTheTrash)
{
    Fs f;
    f.Write("a.jpg", "first import");
    f.Write("b.jpg", "first import");
    EXPECT_TRUE(f.fs.SameContents("C:\\a.jpg", "C:\\b.jpg"));
    f.Write("b.jpg", "second import");
    EXPECT_FALSE(f.fs.SameContents("C:\\a.jpg", "C:\\b.jpg"));
    ASSERT_FALSE(f.fs.MoveToTrash("C:\\a.jpg"));
    EXPECT_FALSE(f.fs.Exists("C:\\a.jpg"));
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
    EXPECT_TRUE(QString::fromStdString(a->temporary).startsWith("C:\\dst\\."));
    EXPECT_FALSE(f.fs.SyncFileSystem("C:\\dst"));

    EXPECT_FALSE(f.fs.CommitStaged(*a));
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
