#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include "import/FormFloppy.h"
#include "import/ImportedMarks.h"
#include "import/ImportedMarksView.h"
#include "import/MarksDisk.h"
#include "import/MediumWorld.h"
#include "platform/Drives.h"
#include "widgets/DirListBox.h"
#include "widgets/FileListBox.h"

using namespace snapwell;
using namespace snapwell::test;

namespace {

namespace fs = std::filesystem;

void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A file of `size` bytes that takes no room on the disk: its bytes are
// zeros, so files of one size have one hash and those of others differ.
void Sparse(const QString& path, qint64 size)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_TRUE(f.resize(size));
}

TEST(ContentHash, FileAndMemoryAgreeAndOneByteChangesIt)
{
    const fs::path dir = fs::temp_directory_path() / ("snapwell-hash-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // Around the 32-byte stripe and the 1 MiB read.
    for (const std::size_t size : {std::size_t{0}, std::size_t{7}, std::size_t{31}, std::size_t{32},
                                   std::size_t{33}, std::size_t{1} << 20, (std::size_t{1} << 20) + 37}) {
        std::string bytes(size, '\0');
        for (std::size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<char>((i * 131 + 7) & 0xff);
        const fs::path file = dir / "f";
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
        const auto fromFile = HashFileContents(file.string());
        ASSERT_TRUE(fromFile) << size;
        EXPECT_EQ(*fromFile, HashBytes(bytes.data(), bytes.size())) << size;
        if (size > 0) {
            std::string changed = bytes;
            changed[size / 2] = static_cast<char>(changed[size / 2] ^ 1);
            EXPECT_NE(HashBytes(changed.data(), changed.size()), *fromFile) << size;
        }
    }
    EXPECT_FALSE(HashFileContents((dir / "missing").string()));
    // Stopped part way through a file: no hash.
    int asked = 0;
    EXPECT_FALSE(HashFileContents((dir / "f").string(), [&asked] { return ++asked > 1; }));
    fs::remove_all(dir);
}

// The ledger beside the hash cache: private to the user, and a damaged
// file is read as an empty ledger and written anew.
TEST(ImportedMarks, LedgerIsPrivateAndADamagedOneIsIgnored)
{
    QTemporaryDir root;
    const std::string r = root.path().toStdString();
    fs::create_directories(r + "/pics");
    fs::create_directories(r + "/card");
    WriteBytes(r + "/card/IMG_1.JPG", "first picture");
    WriteBytes(r + "/card/IMG_2.JPG", "second picture");
    WriteBytes(r + "/pics/Trip_1.JPG", "first picture");
    WriteBytes(r + "/pics/Trip_2.JPG", "second picture");
    const Drives drives({{'A', r + "/card"}, {'C', r + "/pics"}});
    const std::vector<std::string> card{"A:\\IMG_1.JPG", "A:\\IMG_2.JPG"};
    ImportedMarks marks(r + "/cache");

    const auto copy = [&](const char* name, const char* original) {
        const auto facts = StatFile(r + "/pics/" + name);
        return ImportedCopy{r + "/pics/" + name, original,
                            FileIdentity{1, 1, facts ? facts->size : 0, facts ? facts->mtimeNs : 0}};
    };
    EXPECT_EQ(marks.Record({copy("Trip_1.JPG", "IMG_1.JPG"), copy("Trip_2.JPG", "IMG_2.JPG")}, std::time(nullptr)), 2);
    const std::string ledger = LedgerFile(marks.LedgerFolder(), r + "/pics");
    struct stat st {};
    ASSERT_EQ(::stat(ledger.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(marks.HashCacheFile().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    fs::remove(r + "/pics/Trip_2.JPG");
    EXPECT_EQ(marks.Look(drives, card, "C:\\"),
              (std::vector<ImportedMark>{ImportedMark::Present, ImportedMark::Remembered}));

    // A copy changed after the import is not what the import brought.
    WriteBytes(r + "/pics/Trip_3.JPG", "third");
    ImportedCopy changed = copy("Trip_3.JPG", "IMG_3.JPG");
    changed.identity.size += 1;
    EXPECT_EQ(marks.Record({changed}, std::time(nullptr)), 0);

    for (const std::string damage : {std::string("\0\xff garbage\n\n\t\t\t", 14),
                                     std::string("snapwell-import-ledger 1\nfolder\t") + r + "/pics\nzz\tyy\n"}) {
        WriteBytes(ledger, damage);
        EXPECT_EQ(marks.Look(drives, card, "C:\\"),
                  (std::vector<ImportedMark>{ImportedMark::Present, ImportedMark::None}));
        // The next import writes a sound ledger again.
        EXPECT_EQ(marks.Record({copy("Trip_1.JPG", "IMG_1.JPG")}, std::time(nullptr)), 1);
        EXPECT_EQ(ImportLedger::FolderOf([&] {
                      std::ifstream in(ledger, std::ios::binary);
                      return std::string(std::istreambuf_iterator<char>(in), {});
                  }()),
                  r + "/pics");
    }
}

// Ledgers do not pile up: that of a folder deleted (its parent is still
// there) goes; that of a folder on a drive not attached now stays.
TEST(ImportedMarks, LedgersOfDeletedFoldersGo)
{
    QTemporaryDir root;
    const std::string r = root.path().toStdString();
    for (const char* folder : {"/pics/2024", "/pics/2025", "/usb/Pics"})
        fs::create_directories(r + folder);
    for (const char* name : {"/pics/2024/a.jpg", "/pics/2025/b.jpg", "/usb/Pics/c.jpg"})
        WriteBytes(r + name, name);
    ImportedMarks marks(r + "/cache");
    for (const char* name : {"/pics/2024/a.jpg", "/pics/2025/b.jpg", "/usb/Pics/c.jpg"})
        ASSERT_EQ(marks.Record({{r + name, "x.jpg", {}}}, std::time(nullptr)), 1);
    fs::remove_all(r + "/pics/2024");
    fs::remove_all(r + "/usb");  // the stick was pulled
    WriteBytes(marks.LedgerFolder() + "/not-a-ledger", "something else");
    EXPECT_EQ(RemoveLedgersOfGoneFolders(marks.LedgerFolder()), 2);
    EXPECT_FALSE(fs::exists(LedgerFile(marks.LedgerFolder(), r + "/pics/2024")));
    EXPECT_TRUE(fs::exists(LedgerFile(marks.LedgerFolder(), r + "/pics/2025")));
    EXPECT_TRUE(fs::exists(LedgerFile(marks.LedgerFolder(), r + "/usb/Pics")));
}

struct Card : MediumWorld {
    FormFloppy* Open() { return w.ctx->windows.Show<FormFloppy>(); }
};

// Imported, then one deleted and one renamed in the folder: when the card
// comes back, the deleted one counts as imported too, hidden, and the line
// under the list offers it.
TEST(ImportedMarks, PicturesDeletedAfterTheImportStayImportedWhenTheCardComesBack)
{
    Card t;
    t.Put("DCIM/100CANON/IMG_0001.JPG", "kept picture");
    t.Put("DCIM/100CANON/IMG_0002.JPG", "rejected picture");
    t.Put("DCIM/100CANON/IMG_0003.JPG", "renamed picture");
    t.Put("DCIM/100CANON/IMG_0004.JPG", "new picture");
    FormFloppy* f = t.Open();
    auto* list = t.Control<FileListBox>(f, "File1");
    Card::WaitForMarks(f);
    list->ClickItem(3);  // the fourth stays on the card
    t.w.prompter.QueueInput("Trip");
    t.Control<QPushButton>(f, "Command2")->click();
    Card::WaitForImport(f);
    Card::WaitForMarks(f);
    ASSERT_EQ(QDir(t.Pics()).entryList(QDir::Files, QDir::Name), (QStringList{"Trip_1.JPG", "Trip_2.JPG", "Trip_3.JPG"}));
    f->close();
    QCoreApplication::processEvents();

    ASSERT_TRUE(QFile::remove(t.Pics("Trip_2.JPG")));
    ASSERT_TRUE(QFile::rename(t.Pics("Trip_3.JPG"), t.Pics("Beach.JPG")));
    f = t.Open();
    ASSERT_TRUE(f);
    list = t.Control<FileListBox>(f, "File1");
    auto* line = t.Control<QLabel>(f, "lblRemembered");
    Card::WaitForMarks(f);
    EXPECT_EQ((std::vector<bool>{list->IsMarked(0), list->IsMarked(1), list->IsMarked(2), list->IsMarked(3)}),
              (std::vector<bool>{true, true, true, false}));
    EXPECT_TRUE(list->isRowHidden(1));
    EXPECT_FALSE(list->isRowHidden(0) || list->isRowHidden(2) || list->isRowHidden(3));
    EXPECT_EQ(list->SelectedNames(), QStringList{"IMG_0004.JPG"});
    EXPECT_FALSE(line->isHidden());
    EXPECT_EQ(line->text(),
              "1 file imported here before and deleted since is hidden. <a href=\"show\">Show It</a>");

    // "+/- All" leaves it out; shown, a click takes it.
    auto* all = t.Control<QPushButton>(f, "Command4");
    all->click();
    all->click();
    EXPECT_EQ(list->SelectedNames(), QStringList{"IMG_0004.JPG"});
    emit line->linkActivated("show");
    EXPECT_FALSE(list->isRowHidden(1));
    EXPECT_EQ(line->text(),
              "1 file imported here before and deleted since is shown, marked. <a href=\"hide\">Hide It</a>");
    list->ClickItem(1);
    EXPECT_EQ(list->SelectedNames(), (QStringList{"IMG_0002.JPG", "IMG_0004.JPG"}));
    // Hidden again, it is no longer taken.
    emit line->linkActivated("hide");
    EXPECT_TRUE(list->isRowHidden(1));
    EXPECT_EQ(list->SelectedNames(), QStringList{"IMG_0004.JPG"});

    // Another folder has its own memory.
    QDir(t.w.HostC()).mkpath("Other");
    t.Control<DirListBox>(f, "Dir1")->SetPath("C:\\Other");
    Card::WaitForMarks(f);
    EXPECT_FALSE(list->IsMarked(1) || list->isRowHidden(1));
    EXPECT_TRUE(line->isHidden());
    f->close();
}

// A look still reading when the destination changes is stopped, and what
// it found never reaches the list.
TEST(ImportedMarks, TheNextChangeCancelsALookStillRunning)
{
    Card t;
    t.Put("DCIM/100CANON/IMG_0001.JPG", "imported picture");
    t.Put("DCIM/100CANON/IMG_0002.JPG", "second picture");
    t.w.WriteFile("c/Pics/Trip_1.JPG", "imported picture");
    QDir(t.w.HostC()).mkpath("Other");
    FormFloppy* f = t.Open();
    auto* list = t.Control<FileListBox>(f, "File1");
    auto* view = f->findChild<ImportedMarksView*>();
    Card::WaitForMarks(f);
    ASSERT_TRUE(list->IsMarked(0));
    t.w.WriteFile("c/Pics/Trip_2.JPG", "second picture");  // its bytes were never read
    std::atomic<bool> reading{false}, stopSeen{false};
    view->Marks().SetFileHash([&](const std::string& path, const StopAsked& stop) -> std::optional<std::uint64_t> {
        reading = true;
        QElapsedTimer held;
        held.start();
        while (held.elapsed() < 20000) {
            if (stop && stop()) {
                stopSeen = true;
                return std::nullopt;
            }
            QThread::msleep(5);
        }
        return HashFileContents(path, stop);
    });
    list->Refresh();  // a fresh look, held in its first read
    QElapsedTimer clock;
    clock.start();
    while (!reading && clock.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    ASSERT_TRUE(reading);
    EXPECT_TRUE(view->LookPending());
    t.Control<DirListBox>(f, "Dir1")->SetPath("C:\\Other");
    Card::WaitForMarks(f);
    while (!stopSeen && clock.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_TRUE(stopSeen);
    QCoreApplication::processEvents();
    EXPECT_FALSE(list->IsMarked(0) || list->IsMarked(1));
    f->close();
}

// A card of 2,000 pictures, 500 of them imported before, against a folder
// of 20,000 with an empty hash cache: the window keeps answering while the
// marks are found, and only the files whose size is on both sides are read.
TEST(ImportedMarks, BigFolderColdTheWindowKeepsAnsweringAndOnlyCandidatesAreRead)
{
    Card t;
    constexpr int kFolder = 20000, kCard = 2000, kImported = 500;
    constexpr qint64 kBase = 16 << 10;
    ASSERT_TRUE(QDir(t.w.HostC()).mkpath("Big"));
    ASSERT_TRUE(QDir(t.w.HostA()).mkpath("DCIM/100CANON"));
    for (int i = 0; i < kFolder; ++i)
        Sparse(t.w.HostC() + QString("/Big/P%1.JPG").arg(i, 5, 10, QChar('0')), kBase + i * 3);
    for (int i = 0; i < kCard; ++i)
        Sparse(t.w.HostA() + QString("/DCIM/100CANON/IMG_%1.JPG").arg(i, 4, 10, QChar('0')),
               i < kImported ? kBase + i * 40 * 3 : 2 * kBase + i * 3 + 1);

    FormFloppy* f = t.Open();
    auto* list = t.Control<FileListBox>(f, "File1");
    ASSERT_EQ(list->ListCount(), kCard);
    Card::WaitForMarks(f);
    auto* view = f->findChild<ImportedMarksView*>();
    std::atomic<int> reads{0};
    view->Marks().SetFileHash([&reads](const std::string& path, const StopAsked& stop) {
        ++reads;
        return HashFileContents(path, stop);
    });

    qint64 longest = 0;
    QElapsedTimer sinceTick;
    QTimer ticks;
    ticks.setInterval(5);
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        longest = std::max(longest, sinceTick.restart());
    });
    sinceTick.start();
    ticks.start();
    QTimer::singleShot(20, f, [&] { t.Control<DirListBox>(f, "Dir1")->SetPath("C:\\Big"); });
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 200 || (view->LookPending() && clock.elapsed() < 120000))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    ticks.stop();
    ASSERT_FALSE(view->LookPending());
    int marked = 0;
    for (int i = 0; i < kCard; ++i)
        marked += list->IsMarked(i) ? 1 : 0;
    EXPECT_EQ(marked, kImported);
    EXPECT_TRUE(list->IsMarked(0) && list->IsMarked(kImported - 1) && !list->IsMarked(kImported));
    EXPECT_EQ(reads.load(), 2 * kImported);
    EXPECT_LT(longest, 250) << "longest stall of the window, ms";
    std::printf("longest stall while the marks were found: %lld ms (look: %lld ms)\n",
                static_cast<long long>(longest), static_cast<long long>(clock.elapsed()));
    f->close();
}

}  // namespace
