#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPushButton>

#include "import/FormFloppy.h"
#include "import/ImportJob.h"
#include "import/LyingDisk.h"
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

// A picture's bytes: its own, and long enough to hold the byte a disk spoils.
QByteArray PictureBytes(int n)
{
    QByteArray bytes(60000 + n * 1000, '\0');
    quint32 x = 2654435761u * static_cast<quint32>(n + 1);
    for (char& c : bytes) {
        x = x * 1664525u + 1013904223u;
        c = static_cast<char>(x >> 24);
    }
    return bytes;
}

QStringList FilesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// Every text the window showed, one after the other.
QString Said(const ScriptedPrompter& prompter)
{
    QString all;
    for (const auto& c : prompter.calls())
        all += c.text + "\n";
    return all;
}

QString PictureName(int n)
{
    return QStringLiteral("IMG_%1.JPG").arg(n, 4, 10, QLatin1Char('0'));
}

}  // namespace

// "COPY!" with "Clear Disk After Copy?" onto a disk that stores a byte wrong
// in some files while the kernel's cache still shows the right ones: a
// comparison straight after the copy reads the cache and sees nothing. The
// clear may delete a picture only when its copy, read back from the disk
// itself, holds its bytes.
TEST(ReadBack, ClearAfterCopyDeletesNoPictureWhoseCopyTheDiskStoredWrong)
{
    if (const QString why = LyingDisk::Unusable(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    struct Case {
        const char* name;
        int everyNth;      // the disk spoils every Nth file it is given
        int spoiled;       // how many of the 12 copies that makes
    };
    const Case cases[] = {
        {"an honest disk", 1000, 0},
        {"a disk that spoils every third file", 3, 4},
    };
    constexpr int kPictures = 12;
    constexpr int kSpoiledByte = 4321;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MediumWorld t;
        for (int n = 1; n <= kPictures; ++n)
            t.Put("DCIM/100CANON/" + PictureName(n), PictureBytes(n));
        const QString store = t.w.Root() + "/store";
        LyingDisk disk(store, t.Pics(), c.everyNth, kSpoiledByte);
        ASSERT_TRUE(disk.Mounted()) << disk.Problem().toStdString();

        FormFloppy* f = t.w.ctx->windows.Show<FormFloppy>();
        ASSERT_TRUE(f);
        t.Control<QCheckBox>(f, "chkDelafterCopy")->setChecked(true);
        t.w.prompter.QueueInput("Trip");
        t.w.prompter.QueueAnswer(Answer::Yes);
        t.Control<QPushButton>(f, "Command2")->click();
        MediumWorld::WaitForImport(f);
        f->close();

        ASSERT_EQ(disk.Spoiled().size(), c.spoiled);
        // The files left on the medium, and what the disk itself holds.
        const QStringList left = FilesIn(t.A("DCIM/100CANON"));
        int gone = 0;
        for (int n = 1; n <= kPictures; ++n) {
            const QString name = PictureName(n);
            const bool spoiled = c.spoiled > 0 && n % c.everyNth == 0;
            const QByteArray stored = ReadAll(store + QStringLiteral("/Trip_%1.JPG").arg(n));
            if (!left.contains(name)) {
                ++gone;
                EXPECT_EQ(stored, PictureBytes(n)) << name.toStdString() << " left the medium without its copy";
            }
            if (spoiled) {
                EXPECT_TRUE(left.contains(name)) << name.toStdString() << ": its copy on the disk is wrong";
                EXPECT_NE(stored, PictureBytes(n)) << name.toStdString() << " must not take a name with wrong bytes";
                EXPECT_TRUE(Said(t.w.prompter).contains("A:\\DCIM\\100CANON\\" + name))
                    << name.toStdString() << " is named to the user";
            }
        }
        EXPECT_EQ(gone + left.size(), kPictures);
        if (c.spoiled == 0) {
            EXPECT_TRUE(left.isEmpty()) << "every copy read back right, so the medium is cleared";
        }
    }
}

// Between the sync and the read-back the destination folder goes away, or
// a copy is replaced behind the program's back by other bytes of its size:
// no copy that is not what was copied counts, and no picture leaves the medium.
TEST(ReadBack, CopyGoneOrReplacedBeforeTheReadBackKeepsItsPicture)
{
    struct Case {
        const char* name;
        std::function<void(const QString& destination)> act;  // on the job's thread, before the read-back
        QStringList failed;                                    // pictures named as not copied
        QStringList arrived;                                   // copies at the destination
        bool differs;                                          // a copy was read back and differed
    };
    // The hook runs before each copy is read back; the second copy is
    // replaced once, the first time it is there whole.
    const auto replaceSecond = [replaced = std::make_shared<bool>(false)](const QString& destination) {
        if (*replaced)
            return;
        for (const QString& name : FilesIn(destination)) {
            const QString path = destination + "/" + name;
            if (ReadAll(path) != PictureBytes(2))
                continue;
            QByteArray other = PictureBytes(2);
            other[100] = static_cast<char>(other[100] ^ 1);
            QFile f(path + ".other");
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(other);
            f.close();
            ASSERT_TRUE(::rename(QFile::encodeName(path + ".other").constData(), QFile::encodeName(path).constData()) ==
                        0);
            *replaced = true;
            return;
        }
    };
    const Case cases[] = {
        {"the destination vanishes", [](const QString& d) { QDir(d).removeRecursively(); },
         {PictureName(1), PictureName(2), PictureName(3)}, {}, false},
        {"a copy is replaced", replaceSecond, {PictureName(2)}, {"Trip_1.JPG", "Trip_3.JPG"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MediumWorld t;
        for (int n = 1; n <= 3; ++n)
            t.Put("DCIM/100CANON/" + PictureName(n), PictureBytes(n));
        FormFloppy* f = t.w.ctx->windows.Show<FormFloppy>();
        ASSERT_TRUE(f);
        const QString destination = t.Pics();
        QObject::connect(f, &FormFloppy::ImportStarted, f, [&c, destination](ImportJob* job) {
            job->SetReadBackHook([&c, destination] { c.act(destination); });
        }, Qt::SingleShotConnection);
        t.Control<QCheckBox>(f, "chkDelafterCopy")->setChecked(true);
        t.w.prompter.QueueInput("Trip");
        t.w.prompter.QueueAnswer(Answer::Yes);
        t.Control<QPushButton>(f, "Command2")->click();
        MediumWorld::WaitForImport(f);
        f->close();

        EXPECT_EQ(FilesIn(t.A("DCIM/100CANON")).size(), 3) << "nothing is cleared";
        EXPECT_EQ(FilesIn(destination), c.arrived);
        const QString said = Said(t.w.prompter);
        for (const QString& name : c.failed)
            EXPECT_TRUE(said.contains("Cannot copy A:\\DCIM\\100CANON\\" + name)) << said.toStdString();
        EXPECT_EQ(said.count("Cannot copy"), c.failed.size()) << said.toStdString();
        EXPECT_TRUE(said.contains("The disk was not cleared.")) << said.toStdString();
        EXPECT_EQ(said.contains("The copy read back from the disk differs from it."), c.differs);
    }
}

// The disk fills up after it took the copies into its cache: the writes
// went well, and only the sync before the read-back (when the pages are
// to be dropped) learns that the last copies never reached the disk. Those
// copies take no name, the user is told which pictures and why, nothing
// is cleared, and every picture is on the medium or rightly on the disk.
TEST(ReadBack, ADiskThatFillsUpBeforeTheReadBackClearsNothingAndNamesWhatFailed)
{
    if (const QString why = LyingDisk::Unusable(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    constexpr int kPictures = 6;
    constexpr int kFullFrom = 4;  // the fourth copy finds the disk full
    MediumWorld t;
    for (int n = 1; n <= kPictures; ++n)
        t.Put("DCIM/100CANON/" + PictureName(n), PictureBytes(n));
    const QString store = t.w.Root() + "/store";
    LyingDisk disk(store, t.Pics(), kFullFrom, 0, LyingDisk::Mode::Full);
    ASSERT_TRUE(disk.Mounted()) << disk.Problem().toStdString();

    FormFloppy* f = t.w.ctx->windows.Show<FormFloppy>();
    ASSERT_TRUE(f);
    t.Control<QCheckBox>(f, "chkDelafterCopy")->setChecked(true);
    t.w.prompter.QueueInput("Trip");
    t.w.prompter.QueueAnswer(Answer::Yes);
    t.Control<QPushButton>(f, "Command2")->click();
    MediumWorld::WaitForImport(f);
    f->close();

    ASSERT_EQ(disk.Spoiled().size(), kPictures - kFullFrom + 1) << "the disk was full for the last copies";
    EXPECT_EQ(FilesIn(t.A("DCIM/100CANON")).size(), kPictures) << "nothing is cleared";
    const QString said = Said(t.w.prompter);
    QStringList arrived;
    for (int n = 1; n <= kPictures; ++n) {
        const QString name = PictureName(n);
        const QString copy = QStringLiteral("Trip_%1.JPG").arg(n);
        if (n < kFullFrom) {
            arrived << copy;
            EXPECT_EQ(ReadAll(store + "/" + copy), PictureBytes(n)) << copy.toStdString();
            continue;
        }
        const QString line = "Cannot copy A:\\DCIM\\100CANON\\" + name + " to C:\\Pics\\" + copy + ". Disk full";
        EXPECT_TRUE(said.contains(line)) << said.toStdString();
    }
    EXPECT_EQ(said.count("Cannot copy"), kPictures - kFullFrom + 1) << said.toStdString();
    EXPECT_TRUE(said.contains("The disk was not cleared.")) << said.toStdString();
    EXPECT_EQ(FilesIn(store), arrived) << "no copy that never reached the disk took a name or stayed behind";
}
