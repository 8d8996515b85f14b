#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <utime.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

#include "import/FormFloppy.h"
#include "platform/WaitCursor.h"
#include "support/TestDoubles.h"
#include "widgets/DirListBox.h"
#include "widgets/DriveListBox.h"
#include "widgets/FileListBox.h"
#include "support/WidgetFind.h"

using namespace snapwell;
using namespace snapwell::test;

namespace {

const QString kPrefixPrompt =
    "Type a UNIQUE File Prefix for the Files. Try to keep this prefix under 6 characters with no dashes.\r\n\r\n"
    "Want to Use your Pictures DateTime Stamp as the Name? Then enter DateTime as the Prefix!";

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void SetUtcTime(const QString& path, const QDateTime& utc)
{
    struct utimbuf times {};
    times.actime = times.modtime = utc.toSecsSinceEpoch();
    ASSERT_EQ(::utime(QFile::encodeName(path).constData(), &times), 0) << path.toStdString();
}

QStringList AllNames(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::Dirs | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// A world with a medium on A: and the standard pictures folder C:\Pics.
struct Floppy {
    Floppy() { w.UseStandardSettings(); }

    QString A(const QString& name) const { return w.HostA() + "/" + name; }
    QString Pics(const QString& name = {}) const { return w.HostC() + "/Pics" + (name.isEmpty() ? "" : "/" + name); }
    void Put(const QString& name, const QByteArray& bytes) const { w.WriteFile("a/" + name, bytes); }

    FormFloppy* Open()
    {
        FormFloppy* f = w.ctx->windows.Show<FormFloppy>();
        EXPECT_TRUE(f);
        return f;
    }
    template <class T>
    T* Control(FormFloppy* f, const char* name) const
    {
        return test::Child<T>(f, name);
    }
    QStringList Selected(FormFloppy* f) const { return Control<FileListBox>(f, "File1")->SelectedNames(); }
    void Click(FormFloppy* f, const char* button) const { test::Click(f, button); }

    TestWorld w;
};

TEST(FormFloppy, OpensWithAllSelectedAndCopiesUnderPrefixWithTimesKept)
{
    Floppy t;
    t.Put("MVC-001F.JPG", "one");
    t.Put("MVC-002F.JPG", "two");
    t.Put("MOV00003.MPG", "clip");
    t.Put("MVC-001F.411", "thumb");
    t.Put("MAVICA.HTM", "index");
    const QDateTime when(QDate(2001, 5, 17), QTime(10, 42, 7), Qt::UTC);
    for (const char* n : {"MVC-001F.JPG", "MVC-002F.JPG", "MOV00003.MPG"})
        SetUtcTime(t.A(n), when.addSecs(60 * QByteArray(n).at(6)));

    FormFloppy* f = t.Open();
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(t.Control<DirListBox>(f, "Dir1")->Path(), "C:\\Pics");
    EXPECT_EQ(t.Control<FileListBox>(f, "File1")->Path(), "A:\\");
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

    EXPECT_EQ(AllNames(t.Pics()), (QStringList{"Trip_1.MPG", "Trip_2.JPG", "Trip_3.JPG"}));
    const std::pair<const char*, const char*> copies[] = {
        {"MOV00003.MPG", "Trip_1.MPG"}, {"MVC-001F.JPG", "Trip_2.JPG"}, {"MVC-002F.JPG", "Trip_3.JPG"}};
    for (const auto& [from, to] : copies) {
        EXPECT_EQ(ReadAll(t.Pics(to)), ReadAll(t.A(from))) << to;
        EXPECT_EQ(QFileInfo(t.Pics(to)).lastModified(), QFileInfo(t.A(from)).lastModified()) << to;
    }
    // The copy leaves the list and its selection as they were.
    EXPECT_EQ(t.Selected(f).size(), 3);
}

TEST(FormFloppy, DateTimeNamesUseTheUtcTimeAndOtherEntriesTheirPosition)
{
    const QByteArray oldTz = qgetenv("TZ");
    qputenv("TZ", "Pacific/Auckland");  // local clock already past midnight
    tzset();
    Floppy t;
    t.Put("A.JPG", "a");
    t.Put("B.JPG", "b");
    t.Put("C.MPG", "c");
    SetUtcTime(t.A("A.JPG"), QDateTime(QDate(1999, 12, 31), QTime(23, 30), Qt::UTC));
    SetUtcTime(t.A("B.JPG"), QDateTime(QDate(1999, 12, 31), QTime(23, 30), Qt::UTC));
    SetUtcTime(t.A("C.MPG"), QDateTime(QDate(1999, 2, 4), QTime(19, 14), Qt::UTC));
    FormFloppy* f = t.Open();
    t.Control<FileListBox>(f, "File1")->SetSelected(0, false);  // only the 2nd and 3rd

    t.w.prompter.QueueInput("DateTime");
    t.Click(f, "Command2");
    EXPECT_EQ(AllNames(t.Pics()), (QStringList{"[02_04_99][19_14]_3.MPG", "[12_31_99][23_30]_2.JPG"}));
    EXPECT_EQ(t.w.prompter.LastText(), "All files Have Been Copied.");
    if (oldTz.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", oldTz);
    tzset();
}

TEST(FormFloppy, CancelledOrEmptyPrefixCopiesNothingAndSaysNothing)
{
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

TEST(FormFloppy, ClearAfterCopyAsksAndAlwaysEndsWithTheFinishedMessage)
{
    for (const Answer answer : {Answer::No, Answer::Yes}) {
        Floppy t;
        t.Put("MVC-001F.JPG", "one");
        t.Put(".hidden", "h");
        FormFloppy* f = t.Open();
        t.Control<QCheckBox>(f, "chkDelafterCopy")->setChecked(true);
        t.w.prompter.QueueInput("Trip");
        t.w.prompter.QueueAnswer(answer);
        t.Click(f, "Command2");

        EXPECT_TRUE(QFile::exists(t.Pics("Trip_1.JPG")));
        QStringList expected{kPrefixPrompt, "Are you sure you want to Delete all Floppy files?"};
        if (answer == Answer::Yes)
            expected << "All Files Have Been Deleted.";
        expected << "Finished Copying and Deleting Files.";
        EXPECT_EQ(t.w.prompter.texts(), expected);
        const auto& last = t.w.prompter.calls().back();
        EXPECT_EQ(last.title, "Done!");
        EXPECT_EQ(last.icon, Icon::Exclamation);
        EXPECT_EQ(AllNames(t.w.HostA()).isEmpty(), answer == Answer::Yes);
        EXPECT_EQ(t.Control<FileListBox>(f, "File1")->ListCount(), answer == Answer::Yes ? 0 : 1);
    }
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
        f->findChild<QAction*>("mnuCopyAll")->trigger();
        const auto& ask = t.w.prompter.calls().front();
        EXPECT_EQ(ask.text, "Are you sure you want to copy all Floppy files to: \r\n  C:\\Pics");
        EXPECT_EQ(ask.title, "Copy All Are You Sure?");
        EXPECT_EQ(ask.buttons, Buttons::YesNo);
        EXPECT_EQ(ask.icon, Icon::Critical);
        if (answer == Answer::No) {
            EXPECT_EQ(t.w.prompter.calls().size(), 1u);
            EXPECT_TRUE(AllNames(t.Pics()).isEmpty());
            continue;
        }
        EXPECT_EQ(t.w.prompter.LastText(), "All Files Have Been Copied to C:\\Pics");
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
    list->ClickItem(0);
    list->setFocus();
    t.w.prompter.QueueAnswer(Answer::No);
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
    ASSERT_EQ(::mkfifo(QFile::encodeName(t.A("pipe")).constData(), 0600), 0);
    FormFloppy* f = t.Open();
    auto* list = t.Control<FileListBox>(f, "File1");
    t.Control<QComboBox>(f, "cmbFile1Type")->setCurrentIndex(2);
    f->cmbFile1Type_Click(2);
    ASSERT_EQ(list->ListCount(), 2);

    t.w.prompter.QueueAnswer(Answer::No);
    f->mnuClearDisk_Click();
    EXPECT_EQ(AllNames(t.w.HostA()).size(), 5);

    t.w.prompter.Clear();
    t.w.prompter.QueueAnswer(Answer::Yes);
    f->findChild<QAction*>("mnuClearDisk")->trigger();
    const auto& ask = t.w.prompter.calls().front();
    EXPECT_EQ(ask.text, "Are you sure you want to Delete all Floppy files?");
    EXPECT_EQ(ask.title, "Delete All Files on Floppy?");
    EXPECT_EQ(ask.buttons, Buttons::YesNo);
    EXPECT_EQ(ask.icon, Icon::Critical);
    EXPECT_EQ(t.w.prompter.LastText(), "All Files Have Been Deleted.");
    EXPECT_EQ(AllNames(t.w.HostA()), (QStringList{"SUB", "pipe"}));
    EXPECT_EQ(list->ListCount(), 0);
    EXPECT_FALSE(WaitCursor::AnyActive());
}

TEST(FormFloppy, DiskNotReadyAsksUntilCancelAndThenUnloads)
{
    Floppy t;
    QDir(t.w.HostA()).removeRecursively();
    t.w.prompter.QueueAnswer(Answer::Retry);
    t.w.prompter.QueueAnswer(Answer::Cancel);
    QPointer<FormFloppy> f = t.w.ctx->windows.Show<FormFloppy>();
    ASSERT_EQ(t.w.prompter.calls().size(), 2u);
    for (const auto& c : t.w.prompter.calls()) {
        EXPECT_EQ(c.text, "Please make Sure the Disk is Inserted Correctly.");
        EXPECT_EQ(c.title, "Error: Disk Not Ready");
        EXPECT_EQ(c.buttons, Buttons::RetryCancel);
        EXPECT_EQ(c.icon, Icon::Critical);
    }
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->property("snapwellUnloaded").toBool());
    EXPECT_FALSE(f->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(f);
    EXPECT_EQ(t.w.ctx->windows.Find<FormFloppy>(), nullptr);
}

TEST(FormFloppy, PicturesDriveNotReadyAsksLikeTheMedium)
{
    Floppy t;
    t.w.ctx->settings.PicturesDrive = "D:\\";
    t.w.prompter.QueueAnswer(Answer::Cancel);
    QPointer<FormFloppy> f = t.w.ctx->windows.Show<FormFloppy>();
    EXPECT_EQ(t.w.prompter.texts(), QStringList{"Please make Sure the Disk is Inserted Correctly."});
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->property("snapwellUnloaded").toBool());
    EXPECT_FALSE(f->isVisible());
}

TEST(FormFloppy, MissingPicturesFolderIsReportedAndTheWindowStillOpens)
{
    Floppy t;
    t.Put("MVC-001F.JPG", "one");
    QDir(t.Pics()).removeRecursively();
    FormFloppy* f = t.Open();
    EXPECT_EQ(t.w.prompter.texts(), QStringList{"An Error Occured. Message 76"});
    EXPECT_TRUE(f->isVisible());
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

    const std::pair<int, QStringList> patterns[] = {
        {0, {"A.JPG", "B.jpg"}}, {2, {"A.411", "A.JPG", "B.jpg", "C.MPG"}}, {1, {"A.JPG", "B.jpg", "C.MPG"}}};
    for (const auto& [index, names] : patterns) {
        f->cmbFile1Type_Click(index);
        QStringList shown;
        for (int i = 0; i < list->ListCount(); ++i)
            shown << list->Name(i);
        EXPECT_EQ(shown, names);
        EXPECT_EQ(list->SelectedCount(), 0);
    }

    auto* dir1 = t.Control<DirListBox>(f, "Dir1");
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
    emit drive1->activated(drive1->findData(QChar('A')));
    EXPECT_EQ(t.w.prompter.LastText(), "An Error Occured. Message 71");
    EXPECT_EQ(drive1->Drive(), "c:");
    EXPECT_EQ(dir1->Path(), "C:\\Pics");
    emit drive1->activated(drive1->findData(QChar('Z')));
    EXPECT_EQ(dir1->Path(), "Z:\\");
}

// A write that passes the size limit fails as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit lim = m_old;
        lim.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &lim);
    }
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
    const QByteArray big(3 << 20, 'B');
    t.Put("MVC-001F.JPG", "small one");
    t.Put("MVC-002F.JPG", big);
    t.Put("MVC-003F.JPG", "small three");
    t.Put("MVC-004F.JPG", big);
    t.w.WriteFile("c/Pics/Trip_2.JPG", "an earlier import");
    FormFloppy* f = t.Open();
    t.w.prompter.QueueInput("Trip");
    {
        FileSizeLimit limit(1 << 20);
        t.Click(f, "Command2");
    }
    EXPECT_EQ(AllNames(t.Pics()), (QStringList{"Trip_1.JPG", "Trip_2.JPG", "Trip_3.JPG"}));
    EXPECT_EQ(ReadAll(t.Pics("Trip_2.JPG")), "an earlier import");
    EXPECT_EQ(ReadAll(t.Pics("Trip_3.JPG")), "small three");

    QStringList failures;
    for (const auto& c : t.w.prompter.calls())
        if (c.icon == Icon::Critical)
            failures << c.text;
    ASSERT_EQ(failures.size(), 2);
    EXPECT_TRUE(failures[0].contains("A:\\MVC-002F.JPG") && failures[0].contains("Disk full")) << failures[0].toStdString();
    EXPECT_TRUE(failures[1].contains("A:\\MVC-004F.JPG") && failures[1].contains("C:\\Pics\\Trip_4.JPG"));
    EXPECT_EQ(t.w.prompter.LastText(), "All files Have Been Copied.");
    EXPECT_FALSE(WaitCursor::AnyActive());
}

TEST(FormFloppy, SecondImportWithTheSamePrefixPutsTheFirstPicturesInTheTrash)
{
    Floppy t;
    t.Put("MVC-001F.JPG", "first medium, picture 1");
    t.Put("MVC-002F.JPG", "same on both media");
    t.Put("MVC-003F.JPG", "first medium, picture 3");
    for (int round = 0; round < 2; ++round) {
        FormFloppy* f = t.Open();
        t.w.prompter.QueueInput("Trip");
        t.Click(f, "Command2");
        f->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The second medium: other pictures under the same camera names.
        t.Put("MVC-001F.JPG", "second medium, picture 1");
        t.Put("MVC-003F.JPG", "second medium, picture 3");
    }
    EXPECT_EQ(ReadAll(t.Pics("Trip_1.JPG")), "second medium, picture 1");
    EXPECT_EQ(ReadAll(t.Pics("Trip_3.JPG")), "second medium, picture 3");
    EXPECT_EQ(AllNames(t.Pics()), (QStringList{"Trip_1.JPG", "Trip_2.JPG", "Trip_3.JPG"}));

    const QString trash = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Trash/files";
    QStringList trashed;
    for (const QString& n : QDir(trash).entryList(QDir::Files))
        trashed << ReadAll(trash + "/" + n);
    trashed.sort();
    EXPECT_EQ(trashed, (QStringList{"first medium, picture 1", "first medium, picture 3"}));
}

}  // namespace
