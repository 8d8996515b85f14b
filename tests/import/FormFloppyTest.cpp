/*
 * Exercises the floppy import window against a MediumWorld, a test world whose A and C drives are
 * host folders, with a scripted prompter standing in for message and input boxes. Tests put files
 * on the medium, open the window through the window registry, queue the prompter's inputs and
 * answers, click controls by object name, then check what the pictures folder and the medium hold
 * and which texts were shown. Copies and clears run as an ImportJob beside the window: Floppy
 * waits for a job's end, and its AfterFile and AtCopy hooks run on the job's thread so a test can
 * stall, cancel or change files mid-run. Some tests change process state (TZ, the file size limit,
 * permissions) and put it back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <functional>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <utime.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QSemaphore>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include "common/Paths.h"
#include "import/FormFloppy.h"
#include "import/ImportJob.h"
#include "import/MediumFolders.h"
#include "platform/WaitCursor.h"
#include "import/MediumWorld.h"
#include "support/LockedFolder.h"
#include "support/TestDoubles.h"
#include "widgets/DirListBox.h"
#include "widgets/DriveListBox.h"
#include "widgets/FileListBox.h"
#include "support/WidgetFind.h"
#include "support/StallMeter.h"

using namespace snapwell;
using namespace snapwell::test;

namespace {

// The exact prefix question, with its CRLF line breaks: tests compare the first prompt against it.
const QString kPrefixPrompt =
    "Type a UNIQUE File Prefix for the Files. Try to keep this prefix under 6 characters with no dashes.\r\n\r\n"
    "Want to Use your Pictures DateTime Stamp as the Name? Then enter DateTime as the Prefix!";

// A file that cannot be opened reads as an empty array, so a missing copy compares unequal to any
// non-empty source.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Sets both access and modification time to one UTC instant in whole seconds; the date-time names
// are built from this time.
void SetUtcTime(const QString& path, const QDateTime& utc)
{
    struct utimbuf times {};
    times.actime = times.modtime = utc.toSecsSinceEpoch();
    ASSERT_EQ(::utime(QFile::encodeName(path).constData(), &times), 0) << path.toStdString();
}

// Lists hidden and system files and folders too, but not . and .., sorted by name, so a stray
// temporary or folder shows up in the comparisons.
QStringList AllNames(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::Dirs | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// Adds to MediumWorld the helpers that open the import window, click and wait for the job, and
// hook the next job.
struct Floppy : MediumWorld {
    FormFloppy* Open()
    {
        // Shows the window through the registry: a null result means it was not shown, for
        // instance because it unloaded itself.
        FormFloppy* f = w.ctx->windows.Show<FormFloppy>();
        EXPECT_TRUE(f);
        return f;
    }
    QStringList Selected(FormFloppy* f) const { return Control<FileListBox>(f, "File1")->SelectedNames(); }
    // A click, and the copy it may start run to its last message.
    void Click(FormFloppy* f, const char* button) const
    {
        test::Click(f, button);
        WaitForImport(f);
    }
    static void WaitForImport(FormFloppy* f)
    {
        MediumWorld::WaitForImport(f);
        // Once the job has ended the progress dialog must no longer be a child of the window, not
        // merely hidden.
        EXPECT_FALSE(f->findChild<QProgressDialog*>("ImportProgress"));
    }
    // Runs `hook` on the job's thread once file `index` of the next copy is
    // copied and compared (the next file may already be on its way).
    void AfterFile(FormFloppy* f, int index, std::function<void(ImportJob*)> hook)
    {
        // Single-shot: only the next job gets the hook, and later copies in the same window run
        // unhooked.
        QObject::connect(f, &FormFloppy::ImportStarted, f, [index, hook](ImportJob* job) {
            // A direct connection, so the lambda runs in the job's thread as FileDone is emitted:
            // a hook that blocks holds the job at that point.
            QObject::connect(job, &ImportJob::FileDone, job, [job, index, hook](int done) {
                if (done == index)
                    hook(job);
            }, Qt::DirectConnection);
        }, Qt::SingleShotConnection);
    }
    // Runs `hook` on the job's thread as each file of the next copy starts
    // (bytes 0) and after each chunk of it: a deterministic point mid-run.
    void AtCopy(FormFloppy* f, std::function<void(ImportJob*, int index, std::uint64_t bytes)> hook)
    {
        QObject::connect(f, &FormFloppy::ImportStarted, f, [hook](ImportJob* job) {
            // Set as soon as the job is announced, so the hook also sees the first file's start at
            // bytes 0.
            job->SetCopyHook([job, hook](int index, std::uint64_t bytes) { hook(job, index, bytes); });
        }, Qt::SingleShotConnection);
    }
    // Collects the texts shown with a critical icon and only an OK button: this is how the tests
    // pick out failure messages among the other prompts.
    QStringList Critical() const
    {
        QStringList out;
        for (const auto& c : w.prompter.calls())
            if (c.icon == Icon::Critical && c.buttons == Buttons::Ok)
                out << c.text;
        return out;
    }
};

TEST(FormFloppy, OpensWithAllSelectedAndCopiesUnderPrefixWithTimesKept)
{
    Floppy t;
    t.Put("MVC-001F.JPG", "one");
    t.Put("MVC-002F.JPG", "two");
    t.Put("MOV00003.MPG", "clip");
    t.Put("MVC-001F.411", "thumb");
    t.Put("MAVICA.HTM", "index");
    // The base time: each file below gets it plus a number of minutes of its own.
    const QDateTime when(QDate(2001, 5, 17), QTime(10, 42, 7), Qt::UTC);
    // The minutes added are the character code at index 6 of the name: '1' in MVC-001F.JPG is 49,
    // so its time is 11:31:07, and '0' in MOV00003.MPG gives 48.
    for (const char* n : {"MVC-001F.JPG", "MVC-002F.JPG", "MOV00003.MPG"})
        SetUtcTime(t.A(n), when.addSecs(60 * QByteArray(n).at(6)));

    FormFloppy* f = t.Open();
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(t.Control<DirListBox>(f, "Dir1")->Path(), "C:\\Pics");
    EXPECT_EQ(t.Control<FileListBox>(f, "File1")->Path(), "A:\\");
    // Selected in name order; the .411 thumbnail and the .HTM index are not listed by the default
    // pattern.
    EXPECT_EQ(t.Selected(f), (QStringList{"MOV00003.MPG", "MVC-001F.JPG", "MVC-002F.JPG"}));

    t.w.prompter.QueueInput("Trip");
    t.Click(f, "Command2");

    const auto& calls = t.w.prompter.calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].kind, PromptCall::Input);
    EXPECT_EQ(calls[0].text, kPrefixPrompt);
    EXPECT_EQ(calls[0].title, "floppy copy PICK A UNIQUE PREFIX");
    EXPECT_EQ(calls[0].defaultText, "DateTime");
    EXPECT_EQ(calls[1].text, "All files Have Been Copied.");
    EXPECT_EQ(calls[1].title, "Done!");
    EXPECT_EQ(calls[1].icon, Icon::Exclamation);
    EXPECT_FALSE(WaitCursor::AnyActive());

    // Numbering follows list order, so the MPG, first by name, becomes Trip_1; each copy keeps its
    // source's extension.
    EXPECT_EQ(AllNames(t.Pics()), (QStringList{"Trip_1.MPG", "Trip_2.JPG", "Trip_3.JPG"}));
    const std::pair<const char*, const char*> copies[] = {
        {"MOV00003.MPG", "Trip_1.MPG"}, {"MVC-001F.JPG", "Trip_2.JPG"}, {"MVC-002F.JPG", "Trip_3.JPG"}};
    for (const auto& [from, to] : copies) {
        EXPECT_EQ(ReadAll(t.Pics(to)), ReadAll(t.A(from))) << to;
        // The copies carry their sources' modification times.
        EXPECT_EQ(QFileInfo(t.Pics(to)).lastModified(), QFileInfo(t.A(from)).lastModified()) << to;
    }
    // The copy leaves the list and its selection as they were.
    EXPECT_EQ(t.Selected(f).size(), 3);
}

TEST(FormFloppy, DateTimeNamesUseTheUtcTimeAndOtherEntriesTheirPosition)
{
    const QByteArray oldTz = qgetenv("TZ");
    // On 31 Dec 1999 Auckland is 13 hours ahead, so 23:30 UTC is 12:30 on 1 Jan 2000 there; the
    // expected names still show the UTC date.
    qputenv("TZ", "Pacific/Auckland");  // local clock already past midnight
    // tzset makes the C library reread TZ, so the new zone applies to this process.
    tzset();
    Floppy t;
    t.Put("A.JPG", "a");
    t.Put("B.JPG", "b");
    t.Put("C.MPG", "c");
    SetUtcTime(t.A("A.JPG"), QDateTime(QDate(1999, 12, 31), QTime(23, 30), Qt::UTC));
    SetUtcTime(t.A("B.JPG"), QDateTime(QDate(1999, 12, 31), QTime(23, 30), Qt::UTC));
    SetUtcTime(t.A("C.MPG"), QDateTime(QDate(1999, 2, 4), QTime(19, 14), Qt::UTC));
    FormFloppy* f = t.Open();
    // B.JPG and C.MPG stay selected; their suffixes _2 and _3 are their positions in the list, not
    // a count of copies.
    t.Control<FileListBox>(f, "File1")->SetSelected(0, false);  // only the 2nd and 3rd

    t.w.prompter.QueueInput("DateTime");
    t.Click(f, "Command2");
    // The name is [MM_DD_YY][HH_MM]_position: C.MPG's 4 Feb 1999 19:14 UTC at position 3 gives
    // [02_04_99][19_14]_3.
    EXPECT_EQ(AllNames(t.Pics()), (QStringList{"[02_04_99][19_14]_3.MPG", "[12_31_99][23_30]_2.JPG"}));
    EXPECT_EQ(t.w.prompter.LastText(), "All files Have Been Copied.");
    // TZ is put back, or unset if it was absent, and reread, so later tests see the original zone.
    if (oldTz.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", oldTz);
    tzset();
}

TEST(FormFloppy, CancelledOrEmptyPrefixCopiesNothingAndSaysNothing)
{
    // A cancelled input box and one accepted with no text must both end after the prefix prompt,
    // with no message and no copy.
    for (const bool accepted : {false, true}) {
        Floppy t;
        t.Put("MVC-001F.JPG", "one");
        FormFloppy* f = t.Open();
        t.w.prompter.QueueInput("", accepted);
        t.Click(f, "Command2");
        EXPECT_EQ(t.w.prompter.calls().size(), 1u);
        EXPECT_TRUE(AllNames(t.Pics()).isEmpty());
    }
}

TEST(FormFloppy, PrefixOrFolderNameThatLeavesTheFolderIsRefused)
{
    Floppy t;
    t.Put("MVC-001F.JPG", "one");
    FormFloppy* f = t.Open();
    // Names that climb out of the folder, hold a backslash or a tab: each is tried as the copy
    // prefix (Command2) and as a new folder name (Command1).
    for (const char* name : {"../up", "a\\b", "..", "x\ty"}) {
        SCOPED_TRACE(name);
        // The expected refusal comes from the same name check the window uses, so the test follows
        // its wording.
        const QString why = QString::fromStdString(NameProblemText(CheckTypedName(name)));
        t.w.prompter.Clear();
        t.w.prompter.QueueInput(name);
        t.Click(f, "Command2");
        t.w.prompter.QueueInput(name);
        t.Click(f, "Command1");
        // Per name: prefix prompt, refusal, folder prompt, refusal.
        ASSERT_EQ(t.w.prompter.calls().size(), 4u);
        EXPECT_EQ(t.w.prompter.calls()[1].text, why);
        EXPECT_EQ(t.w.prompter.calls()[3].text, why);
    }
    EXPECT_TRUE(AllNames(t.Pics()).isEmpty());
    // Nothing was created one level up on C either.
    EXPECT_TRUE(QDir(t.w.HostC()).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(QFile::exists(t.w.HostA() + "/MVC-001F.JPG"));
}

TEST(FormFloppy, ClearAfterCopyAsksAndDeletesOnlyWhatArrived)
{
    for (const Answer answer : {Answer::No, Answer::Yes}) {
        Floppy t;
        t.Put("MVC-001F.JPG", "one");
        t.Put("MVC-002F.JPG", "two");
        // A dot file is not in the list, so it is never copied, and the clear later names it as
        // staying.
        t.Put(".hidden", "h");  // not in the list: never copied
        FormFloppy* f = t.Open();
        t.Control<QCheckBox>(f, "chkDelafterCopy")->setChecked(true);
        t.w.prompter.QueueInput("Trip");
        t.w.prompter.QueueAnswer(answer);
        t.Click(f, "Command2");

        EXPECT_EQ(AllNames(t.Pics()), (QStringList{"Trip_1.JPG", "Trip_2.JPG"}));
        QStringList expected{kPrefixPrompt, "Are you sure you want to Delete all Floppy files?"};
        // With Yes the uncopied hidden file stays and is named; with No nothing is deleted and the
        // message is the plain one.
        expected << (answer == Answer::Yes ? "Finished Copying and Deleting Files.\r\n\r\nThese files stay on the disk, "
                                             "because no identical copy of them was made:\r\n  A:\\.hidden\r\n"
                                             "Use \"Clear Disk\" in the menu to delete them anyway."
                                           : "Finished Copying and Deleting Files.");
        EXPECT_EQ(t.w.prompter.texts(), expected);
        const auto& last = t.w.prompter.calls().back();
        EXPECT_EQ(last.title, "Done!");
        EXPECT_EQ(last.icon, Icon::Exclamation);
        EXPECT_EQ(AllNames(t.w.HostA()),
                  answer == Answer::Yes ? QStringList{".hidden"} : (QStringList{".hidden", "MVC-001F.JPG", "MVC-002F.JPG"}));
        // After a Yes the list is empty: the hidden file was never listed.
        EXPECT_EQ(t.Control<FileListBox>(f, "File1")->ListCount(), answer == Answer::Yes ? 0 : 2);
    }
    // Everything on the medium copied: the disk ends empty, as the user asked.
    Floppy t;
    t.Put("MVC-001F.JPG", "one");
    FormFloppy* f = t.Open();
    t.Control<QCheckBox>(f, "chkDelafterCopy")->setChecked(true);
    t.w.prompter.QueueInput("Trip");
    t.w.prompter.QueueAnswer(Answer::Yes);
    t.Click(f, "Command2");
    // Here every file was copied, so the clear reports all deleted before the closing message.
    EXPECT_EQ(t.w.prompter.texts(), (QStringList{kPrefixPrompt, "Are you sure you want to Delete all Floppy files?",
                                                 "All Files Have Been Deleted.", "Finished Copying and Deleting Files."}));
    EXPECT_TRUE(AllNames(t.w.HostA()).isEmpty());
}

TEST(FormFloppy, CopyAllCopiesEveryFileOfTheRootUnderItsOwnName)
{
    for (const Answer answer : {Answer::No, Answer::Yes}) {
        Floppy t;
        t.Put("MVC-001F.JPG", "one");
        t.Put("MVC-001F.411", "thumb");
        t.Put(".hidden", "h");
        t.Put("READONLY.TXT", "r");
        t.Put("SUB/inner.jpg", "inner");
        ::chmod(QFile::encodeName(t.A("READONLY.TXT")).constData(), 0444);
        FormFloppy* f = t.Open();
        t.Control<FileListBox>(f, "File1")->SetPattern("*.411");  // the list does not matter

        t.w.prompter.QueueAnswer(answer);
        // Copy All does not go by the list or its pattern: every file of the root goes over under
        // its own name.
        f->findChild<QAction*>("mnuCopyAll")->trigger();
        Floppy::WaitForImport(f);
        const auto& ask = t.w.prompter.calls().front();
        EXPECT_EQ(ask.text, "Are you sure you want to copy all Floppy files to: \r\n  C:\\Pics");
        EXPECT_EQ(ask.title, "Copy All Are You Sure?");
        EXPECT_EQ(ask.buttons, Buttons::YesNo);
        EXPECT_EQ(ask.icon, Icon::Critical);
        // A No ends after the question: nothing is copied and nothing more is asked.
        if (answer == Answer::No) {
            EXPECT_EQ(t.w.prompter.calls().size(), 1u);
            EXPECT_TRUE(AllNames(t.Pics()).isEmpty());
            continue;
        }
        EXPECT_EQ(t.w.prompter.LastText(), "All Files Have Been Copied to C:\\Pics") << t.w.prompter.LastText().toStdString();
        // Hidden and read-only files are copied; the SUB folder and its file are not.
        EXPECT_EQ(AllNames(t.Pics()), (QStringList{".hidden", "MVC-001F.411", "MVC-001F.JPG", "READONLY.TXT"}));
        EXPECT_EQ(ReadAll(t.Pics("MVC-001F.411")), "thumb");
        EXPECT_FALSE(WaitCursor::AnyActive());
    }
}

TEST(FormFloppy, CtrlAIsCopyAllEvenInTheFileList)
{
    Floppy t;
    t.Put("MVC-001F.JPG", "one");
    t.Put("MVC-002F.JPG", "two");
    FormFloppy* f = t.Open();
    f->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f));
    auto* list = t.Control<FileListBox>(f, "File1");
    // All files start selected: clicking item 0 toggles it off, leaving only the second name
    // selected for the check below.
    list->ClickItem(0);
    list->setFocus();
    t.w.prompter.QueueAnswer(Answer::No);
    // The key goes to the list, which has focus: the window's Copy All shortcut must still take it
    // before the list's own select-all.
    QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
    ASSERT_EQ(t.w.prompter.calls().size(), 1u);
    EXPECT_EQ(t.w.prompter.calls()[0].title, "Copy All Are You Sure?");
    EXPECT_EQ(list->SelectedNames(), QStringList{"MVC-002F.JPG"});  // not a select-all
}

TEST(FormFloppy, ClearDiskDeletesHiddenAndReadOnlyFilesButNotFoldersOrSpecialFiles)
{
    Floppy t;
    t.Put("MVC-001F.JPG", "one");
    t.Put(".hidden", "h");
    t.Put("LOCKED.JPG", "r");
    t.Put("SUB/inner.jpg", "inner");
    ::chmod(QFile::encodeName(t.A("LOCKED.JPG")).constData(), 0444);
    // A named pipe: opening a FIFO for reading waits for a writer, and the clear is expected to
    // leave it in place.
    ASSERT_EQ(::mkfifo(QFile::encodeName(t.A("pipe")).constData(), 0600), 0);
    FormFloppy* f = t.Open();
    auto* list = t.Control<FileListBox>(f, "File1");
    const int everything = t.Control<QComboBox>(f, "cmbFile1Type")->findText("*.*");
    t.Control<QComboBox>(f, "cmbFile1Type")->setCurrentIndex(everything);
    // With the *.* pattern the list shows the two plain visible files, the JPG and LOCKED.JPG; the
    // hidden file, folder and pipe are not listed.
    f->cmbFile1Type_Click(everything);
    ASSERT_EQ(list->ListCount(), 2);

    t.w.prompter.QueueAnswer(Answer::No);
    f->mnuClearDisk_Click();
    // A No deletes nothing: the JPG, the hidden and locked files, SUB and the pipe, five entries,
    // remain.
    EXPECT_EQ(AllNames(t.w.HostA()).size(), 5);

    t.w.prompter.Clear();
    t.w.prompter.QueueAnswer(Answer::Yes);
    f->findChild<QAction*>("mnuClearDisk")->trigger();
    // The clear runs as a job: the handler only asked and started it.
    EXPECT_TRUE(f->IsImportRunning());
    EXPECT_EQ(t.w.prompter.calls().size(), 1u);
    EXPECT_FALSE(f->findChild<QAction*>("mnuCopyAll")->isEnabled());
    Floppy::WaitForImport(f);
    const auto& ask = t.w.prompter.calls().front();
    EXPECT_EQ(ask.text, "Are you sure you want to Delete all Floppy files?");
    EXPECT_EQ(ask.title, "Delete All Files on Floppy?");
    EXPECT_EQ(ask.buttons, Buttons::YesNo);
    EXPECT_EQ(ask.icon, Icon::Critical);
    EXPECT_EQ(t.w.prompter.LastText(), "All Files Have Been Deleted.");
    // Only the folder and the pipe remain: the hidden and read-only files were deleted.
    EXPECT_EQ(AllNames(t.w.HostA()), (QStringList{"SUB", "pipe"}));
    EXPECT_EQ(list->ListCount(), 0);
    EXPECT_FALSE(WaitCursor::AnyActive());
}

// A card of 2,000 files is cleared beside the window: its event loop keeps
// turning (the longest pause is measured, and bounded generously), and the
// end is told only once every file is gone.
TEST(FormFloppy, ClearDiskOfTwoThousandFilesLeavesTheWindowFree)
{
    constexpr int kFiles = 2000;
    Floppy t;
    ASSERT_TRUE(QDir(t.w.HostA()).mkpath("DCIM/100CANON"));
    for (int i = 0; i < kFiles; ++i) {
        // Names IMG_0000 to IMG_1999, four digits zero padded, in a camera-style folder below the
        // root.
        QFile file(t.A(QString("DCIM/100CANON/IMG_%1.JPG").arg(i, 4, 10, QChar('0'))));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("card");
    }
    FormFloppy* f = t.Open();
    auto* list = t.Control<FileListBox>(f, "File1");
    // All 2,000 files are listed though they sit two folders below the root.
    ASSERT_EQ(list->ListCount(), kFiles);
    MediumWorld::WaitForMarks(f);  // the look at the destination is not what is measured
    t.w.prompter.QueueAnswer(Answer::Yes);

    StallMeter stall;
    f->findChild<QAction*>("mnuClearDisk")->trigger();
    EXPECT_TRUE(f->IsImportRunning());  // the handler returned with the work still to do
    QElapsedTimer clock;
    clock.start();
    // Turns the loop for at least 100 ms and until the job ends, giving up after 120 s, so the
    // stall meter sees the event loop the user would.
    while ((clock.elapsed() < 100 || f->IsImportRunning()) && clock.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    stall.Stop();
    ASSERT_FALSE(f->IsImportRunning());
    std::printf("cleared %d files in %lld ms; the window's longest pause %lld ms\n", kFiles,
                static_cast<long long>(clock.elapsed()), static_cast<long long>(stall.Longest()));
    // The bound on the longest pause the meter saw while the clear ran.
    EXPECT_LT(stall.Longest(), 250);
    EXPECT_EQ(t.w.prompter.LastText(), "All Files Have Been Deleted.");
    // The files are gone; the folders themselves are not checked.
    EXPECT_TRUE(QDir(t.A("DCIM/100CANON")).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(list->ListCount(), 0);
    EXPECT_FALSE(WaitCursor::AnyActive());
}

// Date-time names read each selected file's time: on a card of 2,000
// files that is done beside the window, which waits greyed under the wait
// cursor (its longest pause is measured until the copy starts) and then
// copies under the names planned. Closed while the times are read, the
// window goes without copying anything.
TEST(FormFloppy, DateTimeNamesOfTwoThousandFilesArePlannedBesideTheWindow)
{
    constexpr int kFiles = 2000;
    for (const bool closeMidWay : {false, true}) {
        SCOPED_TRACE(closeMidWay ? "closed mid-way" : "left open");
        Floppy t;
        ASSERT_TRUE(QDir(t.w.HostA()).mkpath("DCIM/100CANON"));
        for (int i = 0; i < kFiles; ++i) {
            QFile file(t.A(QString("DCIM/100CANON/IMG_%1.JPG").arg(i, 4, 10, QChar('0'))));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("card");
        }
        // Only the first and last files get known times; the others keep the time they were
        // written.
        SetUtcTime(t.A("DCIM/100CANON/IMG_0000.JPG"), QDateTime(QDate(2003, 7, 1), QTime(9, 5), Qt::UTC));
        SetUtcTime(t.A("DCIM/100CANON/IMG_1999.JPG"), QDateTime(QDate(2004, 12, 24), QTime(18, 30), Qt::UTC));
        FormFloppy* f = t.Open();
        // The QPointer turns null when the window is deleted, so the closed case can check that it
        // is gone without touching a dangling pointer.
        const QPointer<FormFloppy> window(f);
        ASSERT_EQ(t.Control<FileListBox>(f, "File1")->SelectedCount(), kFiles);
        MediumWorld::WaitForMarks(f);
        std::vector<CopyStep> planned;
        bool started = false;
        // The copy job is announced only once every time has been read, so its steps are the
        // finished plan.
        QObject::connect(f, &FormFloppy::ImportStarted, f, [&](ImportJob* job) {
            started = true;
            planned = job->steps();
        });
        t.w.prompter.QueueInput("DateTime");

        StallMeter stall;
        test::Click(f, "Command2");
        // The handler returned with the times still to read.
        ASSERT_TRUE(f->IsImportRunning());
        // The times are still being read: no copy job yet, while the copy button and clear are
        // disabled and the wait cursor is up.
        EXPECT_FALSE(started);
        EXPECT_FALSE(t.Control<QPushButton>(f, "Command2")->isEnabled());
        EXPECT_FALSE(f->findChild<QAction*>("mnuClearDisk")->isEnabled());
        EXPECT_TRUE(WaitCursor::AnyActive());

        if (closeMidWay) {
            // Closing waits for the planning: the window stays visible until the work stops.
            f->close();
            EXPECT_TRUE(f->isVisible());
            // Waits, at most 60 s, until the window is deleted or has no job running.
            EXPECT_TRUE(QTest::qWaitFor([&] { return !window || !window->IsImportRunning(); }, 60000));
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_FALSE(window);
            EXPECT_FALSE(started);
            EXPECT_EQ(t.w.prompter.calls().size(), 1u);  // the prefix only
            EXPECT_TRUE(AllNames(t.Pics()).isEmpty());
            EXPECT_FALSE(WaitCursor::AnyActive());
            continue;
        }
        QElapsedTimer clock;
        clock.start();
        // Turns the loop until the copy job starts, which ends the planning the stall meter
        // covers.
        while (!started && f->IsImportRunning() && clock.elapsed() < 120000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        stall.Stop();
        ASSERT_TRUE(started);
        std::printf("planned %d date-time names in %lld ms; the window's longest pause %lld ms\n", kFiles,
                    static_cast<long long>(clock.elapsed()), static_cast<long long>(stall.Longest()));
        EXPECT_LT(stall.Longest(), 250);
        ASSERT_EQ(planned.size(), static_cast<std::size_t>(kFiles));
        EXPECT_EQ(planned.front().source, "A:\\DCIM\\100CANON\\IMG_0000.JPG");
        // The first file gets 1 Jul 2003 09:05 UTC and position 1; the last, IMG_1999, gets 24 Dec
        // 2004 18:30 and position 2000.
        EXPECT_EQ(planned.front().destination, "C:\\Pics\\[07_01_03][09_05]_1.JPG");
        EXPECT_EQ(planned.back().destination, "C:\\Pics\\[12_24_04][18_30]_2000.JPG");
        // The copy itself is not what is measured: stopped here, it says what arrived.
        f->close();
        // Closing mid-copy cancels; the window goes once it has said what arrived.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !window; }, 60000));
        EXPECT_FALSE(WaitCursor::AnyActive());
    }
}

TEST(FormFloppy, DiskNotReadyAsksUntilCancelAndThenUnloads)
{
    Floppy t;
    // With the A host folder removed the medium is not ready.
    QDir(t.w.HostA()).removeRecursively();
    t.w.prompter.QueueAnswer(Answer::Retry);
    t.w.prompter.QueueAnswer(Answer::Cancel);
    // Retry asks again and Cancel ends: two identical prompts, then the window is unloaded.
    QPointer<FormFloppy> f = t.w.ctx->windows.Show<FormFloppy>();
    ASSERT_EQ(t.w.prompter.calls().size(), 2u);
    for (const auto& c : t.w.prompter.calls()) {
        EXPECT_EQ(c.text, "Please make Sure the Disk is Inserted Correctly.");
        EXPECT_EQ(c.title, "Error: Disk Not Ready");
        EXPECT_EQ(c.buttons, Buttons::RetryCancel);
        EXPECT_EQ(c.icon, Icon::Critical);
    }
    ASSERT_TRUE(f);
    EXPECT_TRUE(t.w.ctx->windows.IsUnloaded(f));
    EXPECT_FALSE(f->isVisible());
    // The unloaded window is deleted with a deferred delete: sending those events makes the
    // QPointer null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(f);
    EXPECT_EQ(t.w.ctx->windows.Find<FormFloppy>(), nullptr);
}

TEST(FormFloppy, PicturesDriveNotReadyAsksLikeTheMedium)
{
    Floppy t;
    // A pictures drive other than C: gets the same not-ready question; one Cancel unloads the
    // window.
    t.w.ctx->settings.PicturesDrive = "D:\\";
    t.w.prompter.QueueAnswer(Answer::Cancel);
    QPointer<FormFloppy> f = t.w.ctx->windows.Show<FormFloppy>();
    EXPECT_EQ(t.w.prompter.texts(), QStringList{"Please make Sure the Disk is Inserted Correctly."});
    ASSERT_TRUE(f);
    EXPECT_TRUE(t.w.ctx->windows.IsUnloaded(f));
    EXPECT_FALSE(f->isVisible());
}

TEST(FormFloppy, MissingDestinationIsNamedAndTheUserPicksAnotherFolder)
{
    Floppy t;
    t.Put("MVC-001F.JPG", "one");
    // With the pictures folder gone, opening names it with its error and falls back to C:\.
    QDir(t.Pics()).removeRecursively();
    FormFloppy* f = t.Open();
    ASSERT_EQ(t.w.prompter.calls().size(), 1u);
    EXPECT_TRUE(t.w.prompter.LastText().startsWith("The pictures folder C:\\Pics\\ cannot be opened: "));
    EXPECT_TRUE(t.w.prompter.LastText().contains("(error 76)"));
    EXPECT_TRUE(f->isVisible());
    // The window stays usable: on the nearest folder that exists, list selected.
    auto* dir1 = t.Control<DirListBox>(f, "Dir1");
    EXPECT_EQ(dir1->Path(), "C:\\");
    EXPECT_EQ(t.Selected(f), QStringList{"MVC-001F.JPG"});

    // A destination that went away after it was chosen: named, nothing asked.
    QDir().mkpath(t.Pics("Trip"));
    // Points the destination at Trip; Pics and Trip are then removed, so the chosen folder is gone
    // when the copy starts.
    ASSERT_FALSE(dir1->SetPath("C:\\Pics\\Trip"));
    QDir(t.Pics()).removeRecursively();
    t.w.prompter.Clear();
    // The copy is refused at once: one message naming the folder, and no prefix prompt.
    t.Click(f, "Command2");
    ASSERT_EQ(t.w.prompter.calls().size(), 1u);
    EXPECT_TRUE(t.w.prompter.LastText().startsWith("The pictures cannot be copied to C:\\Pics\\Trip: "));
    EXPECT_NE(t.w.prompter.LastText(), "All files Have Been Copied.");

    // The user picks (here: makes) a folder and the copy goes there.
    ASSERT_FALSE(dir1->SetPath("C:\\"));
    t.w.prompter.Clear();
    // Command1 adds a folder under the current one: here it makes Pics on C and switches the
    // destination to it.
    t.w.prompter.QueueInput("Pics");
    t.Click(f, "Command1");
    EXPECT_EQ(dir1->Path(), "C:\\Pics");
    t.w.prompter.QueueInput("Trip");
    t.Click(f, "Command2");
    EXPECT_EQ(t.w.prompter.LastText(), "All files Have Been Copied.");
    EXPECT_EQ(AllNames(t.Pics()), QStringList{"Trip_1.JPG"});
}

TEST(FormFloppy, SelectAllPatternsAndNewFolder)
{
    Floppy t;
    for (const char* n : {"A.JPG", "B.jpg", "C.MPG", "A.411"})
        t.Put(n, "x");
    FormFloppy* f = t.Open();
    auto* list = t.Control<FileListBox>(f, "File1");

    // "+/- All": one selected -> none; none -> all.
    t.Click(f, "Command4");
    EXPECT_EQ(list->SelectedCount(), 0);
    list->ClickItem(1);
    t.Click(f, "Command4");
    EXPECT_EQ(list->SelectedCount(), 0);
    t.Click(f, "Command4");
    EXPECT_EQ(list->SelectedCount(), 3);

    // Pattern index and the names it shows: 0 the JPGs in either case, 6 every file, 1 JPGs and
    // MPGs; each change drops the selection.
    const std::pair<int, QStringList> patterns[] = {
        {0, {"A.JPG", "B.jpg"}}, {6, {"A.411", "A.JPG", "B.jpg", "C.MPG"}}, {1, {"A.JPG", "B.jpg", "C.MPG"}}};
    for (const auto& [index, names] : patterns) {
        f->cmbFile1Type_Click(index);
        QStringList shown;
        for (int i = 0; i < list->ListCount(); ++i)
            shown << list->Name(i);
        EXPECT_EQ(shown, names);
        EXPECT_EQ(list->SelectedCount(), 0);
    }

    auto* dir1 = t.Control<DirListBox>(f, "Dir1");
    // An empty name makes no folder and keeps the path; the prompt names the current directory.
    t.w.prompter.QueueInput("");
    t.Click(f, "Command1");
    EXPECT_EQ(t.w.prompter.calls().back().text, "Current Directory: C:\\Pics\r\n\r\nEnter Directory Name to Add");
    EXPECT_EQ(dir1->Path(), "C:\\Pics");
    t.w.prompter.QueueInput("Trip");
    t.Click(f, "Command1");
    EXPECT_TRUE(QFileInfo(t.Pics("Trip")).isDir());
    EXPECT_EQ(dir1->Path(), "C:\\Pics\\Trip");
    dir1->SetPath("C:\\Pics");
    t.w.prompter.QueueInput("Trip");
    t.Click(f, "Command1");
    // Trip already exists, so the second add fails with this message and the path stays.
    EXPECT_EQ(t.w.prompter.LastText(), "An Error Occured While Creating the Directory. Message 75");
    EXPECT_EQ(dir1->Path(), "C:\\Pics");
}

TEST(FormFloppy, DestinationDriveNotReadyKeepsThePreviousDestination)
{
    Floppy t;
    FormFloppy* f = t.Open();
    auto* drive1 = t.Control<DriveListBox>(f, "Drive1");
    auto* dir1 = t.Control<DirListBox>(f, "Dir1");
    QDir(t.w.HostA()).removeRecursively();
    // Choosing A: with the medium gone is refused: both drive and folder stay on C.
    emit drive1->activated(drive1->findData(QChar('A')));
    EXPECT_EQ(t.w.prompter.LastText(), "An Error Occured. Message 71");
    EXPECT_EQ(drive1->Drive(), "c:");
    EXPECT_EQ(dir1->Path(), "C:\\Pics");
    // Z: is taken, and the folder list moves to its root.
    emit drive1->activated(drive1->findData(QChar('Z')));
    EXPECT_EQ(dir1->Path(), "Z:\\");
}

// A write that passes the size limit fails as on a full disk.
class FileSizeLimit {
public:
    // Lowers only the soft file size limit, keeping the hard one; SIGXFSZ is ignored so an
    // oversized write fails with EFBIG instead of ending the test process.
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit lim = m_old;
        lim.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &lim);
    }
    // Restores the old limit and signal handler.
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    struct rlimit m_old {};
    void (*m_oldHandler)(int) = nullptr;
};

TEST(FormFloppy, FailedCopyLosesNothingLeavesNoPartialFileAndTheLoopGoesOn)
{
    Floppy t;
    // 3 MiB, three times the 1 MiB limit set below, so these two files cannot be written.
    const QByteArray big(3 << 20, 'B');
    t.Put("MVC-001F.JPG", "small one");
    t.Put("MVC-002F.JPG", big);
    t.Put("MVC-003F.JPG", "small three");
    t.Put("MVC-004F.JPG", big);
    // An earlier Trip_2.JPG that must outlive the failed copy of MVC-002F.
    t.w.WriteFile("c/Pics/Trip_2.JPG", "an earlier import");
    FormFloppy* f = t.Open();
    t.w.prompter.QueueInput("Trip");
    {
        // Scoped so the limit covers the copy only.
        FileSizeLimit limit(1 << 20);
        t.Click(f, "Command2");
    }
    // Trip_2.JPG is still the earlier file and Trip_4.JPG never arrived: no partial file is left.
    EXPECT_EQ(AllNames(t.Pics()), (QStringList{"Trip_1.JPG", "Trip_2.JPG", "Trip_3.JPG"}));
    EXPECT_EQ(ReadAll(t.Pics("Trip_2.JPG")), "an earlier import");
    EXPECT_EQ(ReadAll(t.Pics("Trip_3.JPG")), "small three");

    // One message names both failures; no "copied" message follows.
    const QStringList failures = t.Critical();
    ASSERT_EQ(failures.size(), 1);
    const QString& text = failures[0];
    EXPECT_TRUE(text.contains("Cannot copy A:\\MVC-002F.JPG to C:\\Pics\\Trip_2.JPG. Disk full")) << text.toStdString();
    EXPECT_TRUE(text.contains("Cannot copy A:\\MVC-004F.JPG to C:\\Pics\\Trip_4.JPG.")) << text.toStdString();
    // Two of four: files 1 and 3 arrived.
    EXPECT_TRUE(text.endsWith("2 of 4 files were copied.")) << text.toStdString();
    EXPECT_EQ(t.w.prompter.LastText(), text);
    EXPECT_FALSE(WaitCursor::AnyActive());
}

TEST(FormFloppy, SecondImportWithTheSamePrefixPutsTheFirstPicturesInTheTrash)
{
    Floppy t;
    t.Put("MVC-001F.JPG", "first medium, picture 1");
    t.Put("MVC-002F.JPG", "same on both media");
    t.Put("MVC-003F.JPG", "first medium, picture 3");
    // Two rounds with the same prefix; between them the medium's first and third pictures change
    // while the second stays the same.
    for (int round = 0; round < 2; ++round) {
        FormFloppy* f = t.Open();
        t.w.prompter.QueueInput("Trip");
        t.Click(f, "Command2");
        f->close();
        // Delivers deferred deletes so the closed window is gone before the next Open.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The second medium: other pictures under the same camera names.
        t.Put("MVC-001F.JPG", "second medium, picture 1");
        t.Put("MVC-003F.JPG", "second medium, picture 3");
    }
    EXPECT_EQ(ReadAll(t.Pics("Trip_1.JPG")), "second medium, picture 1");
    EXPECT_EQ(ReadAll(t.Pics("Trip_3.JPG")), "second medium, picture 3");
    EXPECT_EQ(AllNames(t.Pics()), (QStringList{"Trip_1.JPG", "Trip_2.JPG", "Trip_3.JPG"}));

    // The files folder of the freedesktop trash under the generic data location.
    const QString trash = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Trash/files";
    QStringList trashed;
    for (const QString& n : QDir(trash).entryList(QDir::Files))
        trashed << ReadAll(trash + "/" + n);
    trashed.sort();
    // Only the two replaced pictures are in the trash; the unchanged Trip_2 did not go there.
    EXPECT_EQ(trashed, (QStringList{"first medium, picture 1", "first medium, picture 3"}));
}

// Copy temporaries begin with .snapwell-copy-, hidden on Unix by the leading dot.
QStringList Temporaries(const QString& folder)
{
    return QDir(folder).entryList({".snapwell-copy-*"}, QDir::Files | QDir::Hidden);
}

TEST(FormFloppy, OneProgressWindowForTheWholeJobWhileTheWindowStaysLive)
{
    Floppy t;
    for (const char* n : {"MVC-001F.JPG", "MVC-002F.JPG", "MVC-003F.JPG"})
        t.Put(n, QByteArray(100000, n[6]));
    FormFloppy* f = t.Open();
    QSemaphore checked;
    // The job waits after the first file, at most 20 s, until the test releases it, so the
    // progress can be read mid-run.
    t.AfterFile(f, 0, [&](ImportJob*) { checked.tryAcquire(1, 20000); });  // the job waits here
    t.w.prompter.QueueInput("Trip");
    // A plain click, not the waiting helper, so the test gets control back while the job runs.
    t.Control<QPushButton>(f, "Command2")->click();
    ASSERT_TRUE(f->IsImportRunning());
    auto* progress = f->findChild<QProgressDialog*>("ImportProgress");
    ASSERT_TRUE(progress);
    // The handler has returned and events flow while the job works.
    const bool shown = QTest::qWaitFor([&] { return progress->labelText().startsWith("1 of 3 files copied\n"); }, 10000);
    EXPECT_TRUE(shown) << progress->labelText().toStdString();
    EXPECT_TRUE(progress->labelText().endsWith("of 293 KB")) << progress->labelText().toStdString();
    EXPECT_TRUE(progress->isVisible());
    EXPECT_FALSE(progress->isModal());
    EXPECT_FALSE(t.Control<QPushButton>(f, "Command2")->isEnabled());
    EXPECT_FALSE(f->findChild<QAction*>("mnuClearDisk")->isEnabled());
    checked.release();
    Floppy::WaitForImport(f);
    EXPECT_EQ(t.w.prompter.LastText(), "All files Have Been Copied.");
    EXPECT_TRUE(t.Control<QPushButton>(f, "Command2")->isEnabled());
    EXPECT_EQ(AllNames(t.Pics()).size(), 3);
}

TEST(FormFloppy, CancelStopsTheWholeJobKeepsWhatArrivedAndLeavesNoTemporary)
{
    Floppy t;
    // Four 3 MiB files, each filled with its digit, so a cancel at 1 MiB of the second lands
    // mid-file.
    for (const char* n : {"MVC-001F.JPG", "MVC-002F.JPG", "MVC-003F.JPG", "MVC-004F.JPG"})
        t.Put(n, QByteArray(3 << 20, n[6]));
    FormFloppy* f = t.Open();
    t.Control<QCheckBox>(f, "chkDelafterCopy")->setChecked(true);
    // The user presses Cancel while the second file is on its way.
    t.AtCopy(f, [](ImportJob* job, int index, std::uint64_t bytes) {
        // Cancels once the second file (index 1) has at least 1 MiB copied.
        if (index == 1 && bytes >= (1u << 20))
            job->Cancel();
    });
    t.w.prompter.QueueInput("Trip");
    t.Click(f, "Command2");

    EXPECT_EQ(AllNames(t.Pics()), QStringList{"Trip_1.JPG"});
    // Only the first, complete copy stays; its bytes are all '1'.
    EXPECT_EQ(ReadAll(t.Pics("Trip_1.JPG")), QByteArray(3 << 20, '1'));
    EXPECT_TRUE(Temporaries(t.Pics()).isEmpty());
    // The cancel skips the clear question though the checkbox is set.
    EXPECT_EQ(AllNames(t.w.HostA()).size(), 4);  // no clear question, nothing deleted
    ASSERT_EQ(t.w.prompter.calls().size(), 2u);
    const auto& said = t.w.prompter.calls().back();
    EXPECT_EQ(said.title, "Copy Cancelled");
    EXPECT_EQ(said.text, "The copy was cancelled.\r\nThese files were copied and stay in place:\r\n  C:\\Pics\\Trip_1.JPG"
                         "\r\n\r\nThe disk was not cleared.");
    EXPECT_FALSE(WaitCursor::AnyActive());
}

TEST(FormFloppy, NothingSelectedNeverClearsTheDisk)
{
    Floppy t;
    t.Put("MVC-001F.JPG", "one");
    FormFloppy* f = t.Open();
    t.Click(f, "Command4");  // deselect all (as the preview leaves it)
    t.Control<QCheckBox>(f, "chkDelafterCopy")->setChecked(true);
    t.w.prompter.QueueInput("Trip");
    t.Click(f, "Command2");
    EXPECT_EQ(t.w.prompter.texts(),
              (QStringList{kPrefixPrompt, "No files are selected, so nothing was copied and the disk was not cleared."}));
    EXPECT_EQ(AllNames(t.w.HostA()), QStringList{"MVC-001F.JPG"});
    EXPECT_TRUE(AllNames(t.Pics()).isEmpty());
}

TEST(FormFloppy, ACopyThatDiffersIsNamedAndItsPictureStaysOnTheMedium)
{
    Floppy t;
    t.Put("MVC-001F.JPG", "one");
    t.Put("MVC-002F.JPG", QByteArray(3 << 20, 'b'));
    t.Put("MVC-003F.JPG", "three");
    FormFloppy* f = t.Open();
    t.Control<QCheckBox>(f, "chkDelafterCopy")->setChecked(true);
    // The card gives other bytes while the second picture is read.
    const QString second = t.A("MVC-002F.JPG");
    // changed is shared, so the write happens once though the hook is copied and called after
    // every chunk.
    t.AtCopy(f, [second, changed = std::make_shared<bool>(false)](ImportJob*, int index, std::uint64_t bytes) {
        if (!*changed && index == 1 && bytes >= (1u << 20)) {
            *changed = true;
            QFile src(second);
            // ReadWrite does not truncate: the first bytes change and the size stays, so only the
            // comparison can catch it.
            if (src.open(QIODevice::ReadWrite))
                src.write("changed");
        }
    });
    t.w.prompter.QueueInput("Trip");
    t.Click(f, "Command2");

    // The differing copy is not kept: no Trip_2.JPG and no temporary.
    EXPECT_EQ(AllNames(t.Pics()), (QStringList{"Trip_1.JPG", "Trip_3.JPG"}));
    EXPECT_TRUE(Temporaries(t.Pics()).isEmpty());
    EXPECT_EQ(AllNames(t.w.HostA()).size(), 3);  // nothing cleared
    const QStringList failures = t.Critical();
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures[0].contains("Cannot copy A:\\MVC-002F.JPG to C:\\Pics\\Trip_2.JPG. Device I/O error (error 57)."))
        << failures[0].toStdString();
    EXPECT_TRUE(failures[0].endsWith("The disk was not cleared."));
    EXPECT_EQ(t.w.prompter.calls().size(), 2u);  // the prefix, the failure: no clear question
}

TEST(FormFloppy, ReadOnlyPicturesKeepTheirDateInDateTimeNames)
{
    Floppy t;
    t.Put("MVC-001F.JPG", "protected");
    SetUtcTime(t.A("MVC-001F.JPG"), QDateTime(QDate(2003, 7, 9), QTime(8, 5), Qt::UTC));
    ::chmod(QFile::encodeName(t.A("MVC-001F.JPG")).constData(), 0444);
    ::chmod(QFile::encodeName(t.w.HostA()).constData(), 0555);  // a write-protected card
    // The card folder is read-only (0555) while the window opens and copies; write permission is
    // given back afterwards.
    FormFloppy* f = t.Open();
    t.w.prompter.QueueInput("DateTime");
    t.Click(f, "Command2");
    ::chmod(QFile::encodeName(t.w.HostA()).constData(), 0755);
    // The name comes from the time set above, 9 Jul 2003 08:05 UTC, though the file could not be
    // written.
    EXPECT_EQ(AllNames(t.Pics()), QStringList{"[07_09_03][08_05]_1.JPG"});
}

TEST(FormFloppy, MediumGoneMidRunStopsAndNamesTheFilesNotCopiedInOneMessage)
{
    Floppy t;
    for (const char* n : {"MVC-001F.JPG", "MVC-002F.JPG", "MVC-003F.JPG", "MVC-004F.JPG", "MVC-005F.JPG"})
        t.Put(n, n);
    FormFloppy* f = t.Open();
    t.Control<QCheckBox>(f, "chkDelafterCopy")->setChecked(true);
    const QString medium = t.w.HostA();
    t.AtCopy(f, [medium](ImportJob*, int index, std::uint64_t bytes) {
        // At the start of the second file the whole medium is removed, so every later file is
        // missing too.
        if (index == 1 && bytes == 0)
            QDir(medium).removeRecursively();
    });
    t.w.prompter.QueueInput("Trip");
    t.Click(f, "Command2");

    EXPECT_EQ(AllNames(t.Pics()), QStringList{"Trip_1.JPG"});
    EXPECT_TRUE(Temporaries(t.Pics()).isEmpty());
    ASSERT_EQ(t.w.prompter.calls().size(), 2u);  // the prefix and one message
    const QString text = t.w.prompter.LastText();
    EXPECT_TRUE(text.startsWith("The medium went away during the copy. The copy stopped.\r\n"
                                "These files could not be copied:\r\n  Cannot copy A:\\MVC-002F.JPG to C:\\Pics\\Trip_2.JPG."))
        << text.toStdString();
    // Files never tried are listed apart from the one that failed; one of five was copied.
    EXPECT_TRUE(text.contains("These files were not copied:\r\n  A:\\MVC-003F.JPG\r\n  A:\\MVC-004F.JPG\r\n  A:\\MVC-005F.JPG\r\n"
                              "1 of 5 files were copied."))
        << text.toStdString();
    EXPECT_FALSE(text.contains("All files Have Been Copied."));
}

TEST(FormFloppy, StaleTemporariesOfAKilledImportGoAtTheNextImportAndNothingElse)
{
    Floppy t;
    t.Put("MVC-001F.JPG", "one");
    // A child that exits at once and is reaped: its pid belongs to a process that is gone.
    pid_t gone = ::fork();
    if (gone == 0)
        ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    // A temporary in the copy pattern named with that pid.
    const QString stale = QString(".snapwell-copy-%1-Ab12Cd").arg(gone);
    t.w.WriteFile("c/Pics/" + stale, QByteArray(1000, 's'));
    // A file that only starts like a temporary, with no pid, must stay.
    t.w.WriteFile("c/Pics/.snapwell-copy-mine.txt", "the user's own file");
    // The same stale name in a subfolder stays: only the destination folder itself is swept.
    t.w.WriteFile("c/Pics/Other/" + stale, "another folder");
    FormFloppy* f = t.Open();
    t.w.prompter.QueueInput("Trip");
    t.Click(f, "Command2");
    EXPECT_EQ(AllNames(t.Pics()), (QStringList{".snapwell-copy-mine.txt", "Other", "Trip_1.JPG"}));
    EXPECT_EQ(AllNames(t.Pics("Other")), QStringList{stale});
}

// Copies into the medium's own folder can take the name of another source
// of the run (P_0.JPG's copy is P_1.JPG): the clear may delete only a file
// that is still the very one its copy was compared with, and never a file
// the run put in place.
TEST(FormFloppy, TheClearDecidesByTheFileTheCopyComparedNeverByItsName)
{
    Floppy t;
    t.Put("P_0.JPG", "picture zero");
    t.Put("P_1.JPG", "picture one!");  // the same size
    t.Put("Q.JPG", "picture q");
    t.Put("R.JPG", "picture r");
    // Runs a job directly on this thread with explicit steps: P_0 copies onto P_1.JPG, which is
    // the next step's source.
    ImportJob job(t.w.ctx->fs,
                  {{"A:\\P_0.JPG", "A:\\P_1.JPG"}, {"A:\\P_1.JPG", "A:\\P_2.JPG"}, {"A:\\Q.JPG", "C:\\Pics\\Q.JPG"},
                   {"A:\\R.JPG", "C:\\Pics\\R.JPG"}},
                  "A:\\");
    CopyRun run;
    QObject::connect(&job, &ImportJob::Finished, [&](const CopyRun& r) { run = r; });
    // Run is called directly, and the outcome is read from the Finished it emitted.
    job.Run();
    ASSERT_EQ(run.Count(FileOutcome::Copied), 4);
    // Each destination holds its own source's original bytes, though P_1.JPG was also a
    // destination.
    EXPECT_EQ(ReadAll(t.A("P_1.JPG")), "picture zero");
    EXPECT_EQ(ReadAll(t.A("P_2.JPG")), "picture one!");
    // After the copy Q.JPG is replaced by other bytes of its size, and R.JPG's
    // copy by another file.
    const QDateTime earlier(QDate(2001, 2, 3), QTime(4, 5), Qt::UTC);
    ASSERT_TRUE(QFile::remove(t.A("Q.JPG")));
    t.Put("Q.JPG", "changed q");
    SetUtcTime(t.A("Q.JPG"), earlier);
    ASSERT_TRUE(QFile::remove(t.Pics("R.JPG")));
    t.w.WriteFile("c/Pics/R.JPG", "changed r");
    SetUtcTime(t.Pics("R.JPG"), earlier);

    // Of four copied sources only P_0 may be cleared: P_1.JPG now holds the run's own copy, Q.JPG
    // was replaced after its comparison and R.JPG's copy was replaced, both with bytes of the same
    // size and an older time.
    EXPECT_EQ(ArrivedSources(t.w.ctx->fs, run), std::set<std::string>{"A:\\P_0.JPG"});
}

// The same run through the window: with "Clear Disk After Copy?" set, a
// destination on the medium is refused before anything is copied.
TEST(FormFloppy, ClearAfterCopyIntoTheMediumItselfIsRefusedAndNothingIsLost)
{
    // The destination is the medium's root, then a DCIM folder on it.
    for (const char* folder : {"", "DCIM"}) {
        SCOPED_TRACE(folder);
        Floppy t;
        t.Put("P_0.JPG", "picture zero");
        t.Put("P_1.JPG", "picture one!");
        if (*folder)
            QDir().mkpath(t.A(folder));
        FormFloppy* f = t.Open();
        const QString destination = *folder ? "A:\\" + QString(folder) : "A:\\";
        ASSERT_FALSE(t.Control<DirListBox>(f, "Dir1")->SetPath(destination));
        t.Control<QCheckBox>(f, "chkDelafterCopy")->setChecked(true);
        // What a user would answer if the copy went on.
        t.w.prompter.QueueInput("P");
        t.w.prompter.QueueAnswer(Answer::Yes);
        t.Click(f, "Command2");

        // Neither picture changed, so the refusal came before any copy.
        EXPECT_EQ(ReadAll(t.A("P_0.JPG")), "picture zero");
        EXPECT_EQ(ReadAll(t.A("P_1.JPG")), "picture one!");
        // Refused before the prefix prompt: the queued input and answer are never used.
        ASSERT_EQ(t.w.prompter.calls().size(), 1u);
        EXPECT_EQ(t.w.prompter.LastText(),
                  "The pictures cannot be copied to " + destination +
                      " with \"Clear Disk After Copy?\" set: that folder is on the medium the clear would empty, so "
                      "the clear could delete the copies too.\r\n\r\nChoose a folder on another disk, or clear "
                      "\"Clear Disk After Copy?\" to copy there.");
    }
}

// A file that vanished fails alone; the run goes on with the next one.
TEST(FormFloppy, OneVanishedFileIsAFailedCopyAndTheRunGoesOn)
{
    Floppy t;
    for (const char* n : {"MVC-001F.JPG", "MVC-002F.JPG", "MVC-003F.JPG", "MVC-004F.JPG"})
        t.Put(n, n);
    FormFloppy* f = t.Open();
    const QString second = t.A("MVC-002F.JPG");
    // Removes only the second file as its copy begins.
    t.AtCopy(f, [second](ImportJob*, int index, std::uint64_t bytes) {
        if (index == 1 && bytes == 0)
            QFile::remove(second);
    });
    t.w.prompter.QueueInput("Trip");
    t.Click(f, "Command2");

    EXPECT_EQ(AllNames(t.Pics()), (QStringList{"Trip_1.JPG", "Trip_3.JPG", "Trip_4.JPG"}));
    const QStringList failures = t.Critical();
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures[0].startsWith("These files could not be copied:\r\n  Cannot copy A:\\MVC-002F.JPG to "
                                       "C:\\Pics\\Trip_2.JPG. File not found"))
        << failures[0].toStdString();
    EXPECT_TRUE(failures[0].endsWith("\r\n3 of 4 files were copied.")) << failures[0].toStdString();
    // A single missing file is not reported as the medium going away.
    EXPECT_FALSE(failures[0].contains("went away"));
}

// A picture left out because it was imported before stays on the medium,
// and the message says where its copy is.
TEST(FormFloppy, ClearAfterCopyNamesAlreadyImportedPicturesWithTheirCopy)
{
    Floppy t;
    t.Put("MVC-001F.JPG", "one");
    t.Put("MVC-002F.JPG", "imported last week");
    t.Put("NOTES.TXT", "not a picture");
    // A picture already imported under another name, with the same bytes as MVC-002F.
    t.w.WriteFile("c/Pics/Old_7.JPG", "imported last week");
    FormFloppy* f = t.Open();
    // Waits for the marking of already imported files: MVC-002F, whose bytes equal Old_7.JPG's, is
    // left unselected, and the text file is not listed.
    Floppy::WaitForMarks(f);
    ASSERT_EQ(t.Selected(f), QStringList{"MVC-001F.JPG"});
    t.Control<QCheckBox>(f, "chkDelafterCopy")->setChecked(true);
    t.w.prompter.QueueInput("Trip");
    t.w.prompter.QueueAnswer(Answer::Yes);
    t.Click(f, "Command2");

    // The clear keeps both the unlisted text file and the already imported picture.
    EXPECT_EQ(AllNames(t.w.HostA()), (QStringList{"MVC-002F.JPG", "NOTES.TXT"}));
    EXPECT_EQ(t.w.prompter.LastText(),
              "Finished Copying and Deleting Files.\r\n\r\nThese files stay on the disk, because no identical copy of "
              "them was made:\r\n  A:\\NOTES.TXT\r\n\r\nThese files were not copied again:\r\n  A:\\MVC-002F.JPG: "
              "already on the disk as C:\\Pics\\Old_7.JPG, left on the medium\r\nUse \"Clear Disk\" in the menu to "
              "delete them anyway.");
}

// Close (the button or the window's own close) mid-copy cancels, says what
// arrived, and then the window is gone.
TEST(FormFloppy, ClosedMidCopyTheWindowClosesOnceItSaidWhatArrived)
{
    for (const bool button : {true, false}) {
        SCOPED_TRACE(button ? "Close button" : "window close");
        Floppy t;
        for (const char* n : {"MVC-001F.JPG", "MVC-002F.JPG", "MVC-003F.JPG"})
            t.Put(n, n);
        FormFloppy* f = t.Open();
        const QPointer<FormFloppy> window(f);
        QSemaphore reached, closed;
        // Holds the job after the first file until the close has been requested.
        t.AfterFile(f, 0, [&](ImportJob*) {
            reached.release();
            closed.tryAcquire(1, 20000);
        });
        t.w.prompter.QueueInput("Trip");
        t.Control<QPushButton>(f, "Command2")->click();
        ASSERT_TRUE(f->IsImportRunning());
        ASSERT_TRUE(reached.tryAcquire(1, 20000));  // the first picture is copied
        // Command3 is the Close button; the other case closes the window itself.
        if (button)
            t.Control<QPushButton>(f, "Command3")->click();
        else
            f->close();
        EXPECT_TRUE(f->isVisible());  // not before the copy has been reported
        closed.release();
        // The window may be gone as soon as the copy has been reported.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !window || !window->IsImportRunning(); }, 60000));
        EXPECT_EQ(t.w.prompter.calls().back().title, "Copy Cancelled");
        EXPECT_TRUE(t.w.prompter.LastText().contains("C:\\Pics\\Trip_1.JPG")) << t.w.prompter.LastText().toStdString();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(window);
        EXPECT_FALSE(t.w.ctx->windows.Find<FormFloppy>());
    }
}

// "Copy All Files" reads the medium beside the window: the handler returns
// at once, and a window closed meanwhile goes without copying anything.
TEST(FormFloppy, CopyAllClosedWhileTheMediumIsReadCopiesNothing)
{
    Floppy t;
    for (const char* n : {"MVC-001F.JPG", "MVC-002F.JPG"})
        t.Put(n, n);
    FormFloppy* f = t.Open();
    const QPointer<FormFloppy> window(f);
    bool started = false;
    // Set only if a copy job ever starts.
    QObject::connect(f, &FormFloppy::ImportStarted, f, [&started] { started = true; });
    t.w.prompter.QueueAnswer(Answer::Yes);
    f->findChild<QAction*>("mnuCopyAll")->trigger();
    ASSERT_TRUE(f->IsImportRunning());  // the listing's end cannot have been reported yet
    EXPECT_FALSE(f->findChild<QAction*>("mnuCopyAll")->isEnabled());
    f->close();
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window || !window->IsImportRunning(); }, 20000));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(window);
    EXPECT_FALSE(started);
    EXPECT_EQ(t.w.prompter.calls().size(), 1u);  // the question only
    EXPECT_TRUE(AllNames(t.Pics()).isEmpty());
    EXPECT_FALSE(WaitCursor::AnyActive());
}

// The trash refuses the replaced picture: that copy fails, the old picture
// stays, the others arrive, and the run ends.
TEST(FormFloppy, ATrashThatCannotTakeTheReplacedPictureFailsThatCopyOnly)
{
    // Locks the trash's info folder, then its files folder: either refusal must keep the old
    // picture.
    for (const char* locked : {"info", "files"}) {
        SCOPED_TRACE(locked);
        Floppy t;
        t.w.WriteFile("c/Pics/Trip_1.JPG", "first medium, picture 1");
        t.w.WriteFile("c/Pics/Trip_2.JPG", "same on both media");
        t.Put("MVC-001F.JPG", "second medium, picture 1");
        t.Put("MVC-002F.JPG", "same on both media");
        t.Put("MVC-003F.JPG", "second medium, picture 3");
        const QString trash = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Trash";
        // A fresh trash with both folders present, so only the lock makes it refuse.
        QDir(trash).removeRecursively();
        QDir().mkpath(trash + "/info");
        QDir().mkpath(trash + "/files");
        FormFloppy* f = t.Open();
        // MVC-002F.JPG is marked already imported and left out; take it too.
        t.Control<FileListBox>(f, "File1")->SetAllSelected(true);
        t.w.prompter.QueueInput("Trip");
        {
            LockedFolder lock((trash + "/" + locked).toStdString());
            // Skipped where the folder cannot be made to refuse entries.
            if (!lock.locked())
                GTEST_SKIP() << "cannot make a folder refuse entries here";
            t.Click(f, "Command2");
        }
        EXPECT_EQ(ReadAll(t.Pics("Trip_1.JPG")), "first medium, picture 1");
        EXPECT_EQ(ReadAll(t.Pics("Trip_2.JPG")), "same on both media");
        EXPECT_EQ(ReadAll(t.Pics("Trip_3.JPG")), "second medium, picture 3");
        EXPECT_EQ(AllNames(t.Pics()), (QStringList{"Trip_1.JPG", "Trip_2.JPG", "Trip_3.JPG"}));
        // Neither part of the trash got an entry, so no half-done trashing is left.
        EXPECT_TRUE(QDir(trash + "/info").isEmpty());
        EXPECT_TRUE(QDir(trash + "/files").isEmpty());
        const QStringList failures = t.Critical();
        ASSERT_EQ(failures.size(), 1);
        EXPECT_TRUE(failures[0].contains("Cannot copy A:\\MVC-001F.JPG to C:\\Pics\\Trip_1.JPG. The file already there "
                                         "could not be moved to the trash, so it was kept."))
            << failures[0].toStdString();
        // MVC-002F and MVC-003F arrived; MVC-001F failed.
        EXPECT_TRUE(failures[0].endsWith("2 of 3 files were copied."));
    }
}

}  // namespace
