// A camera medium imported, organized, renamed and printed, driven from
// the main window through the windows as a user would.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "app/FormMain.h"
#include "import/FormFloppy.h"
#include "import/From411Preview.h"
#include "organize/FormRenameAll.h"
#include "organize/FormView.h"
#include "print/PdfCheck.h"
#include "print/PrintOptions.h"
#include "platform/WaitCursor.h"
#include "support/TestDoubles.h"
#include "widgets/FileListBox.h"
#include "widgets/HotSpot.h"
#include "widgets/ImageBox.h"
#include "support/WidgetFind.h"
#include "journeys/SampleMedium.h"

using namespace snapwell;
using namespace snapwell::test;

namespace {

// Hex SHA-256 of the file's bytes, or an empty array when the file cannot be opened.
QByteArray Digest(const QString& hostPath)
{
    QFile f(hostPath);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex();
}

// Hidden and system files are included and the names are sorted, so results compare directly with
// sorted lists.
QStringList FilesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

QStringList Names(const FileListBox* list)
{
    QStringList out;
    for (int i = 0; i < list->ListCount(); ++i)
        out << list->Name(i);
    return out;
}

// The name a date-time import gives the entry at list position `position`:
// "[MM_DD_YY][hh_mm]_" + (position + 1) + extension, from the UTC file time.
QString DateTimeName(const QFileInfo& source, int position)
{
    // The name uses the UTC time of the file, and the number counts from 1. For example, position
    // 2 with suffix "JPG" ends in "_3.JPG".
    const QDateTime t = source.lastModified().toUTC();
    return "[" + t.toString("MM_dd_yy") + "][" + t.toString("hh_mm") + "]_" + QString::number(position + 1) + "." +
           source.suffix();
}

// SetUp copies the sample medium to host A, makes the pictures folder, writes the settings file
// and builds the main window. TearDown unloads every window before the main window is destroyed.
class ImportJourney : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(CopySampleMedium(world.HostA())) << "copying the sample medium failed";
        QDir(world.HostC()).mkpath("Pics");
        world.WriteFile("windows/snapwell.ini",
                        "\"1.964\"\r\n\"C:\\\"\r\n\"C:\\Pics\\\"\r\n\"Ann Example\"\r\n\"ann@example.test\"\r\n"
                        "\"127.0.0.1\"\r\n\"127.0.0.1\"\r\n\"ann\"\r\n\"pw\"\r\n\"http://example.test/~ann/\"\r\n");
        main = std::make_unique<FormMain>(*world.ctx);
        // An empty prompt log means the main window raised no message while loading the settings.
        ASSERT_TRUE(world.prompter.calls().empty()) << world.prompter.texts().join('\n').toStdString();
    }
    void TearDown() override
    {
        world.ctx->windows.UnloadAll();
        main.reset();
        // Removes the printer variable that the test sets, so it cannot reach later tests in the
        // same process.
        qunsetenv("SNAPWELL_PRINTER");
    }

    // For example, Pics("a.JPG") gives HostC() + "/Pics/a.JPG", and no argument gives the folder
    // itself.
    QString Pics(const QString& name = {}) const { return world.HostC() + "/Pics" + (name.isEmpty() ? "" : "/" + name); }

    TestWorld world;
    std::unique_ptr<FormMain> main;
};

TEST_F(ImportJourney, MediumToPicturesFolderOrganizedRenamedAndPrinted)
{
    // The floppy button, answered Yes, opens the import window on the medium.
    world.prompter.QueueAnswer(Answer::Yes);
    emit Child<HotSpot>(main.get(), "lbl_buttonFloppy")->Click();
    ASSERT_EQ(world.prompter.calls().size(), 1u);
    EXPECT_EQ(world.prompter.calls()[0].text, "Do You have a Picture Disk Loaded in the Floppy Drive?");
    FormFloppy* floppy = world.ctx->windows.Find<FormFloppy>();
    ASSERT_NE(floppy, nullptr);
    EXPECT_TRUE(floppy->isVisible());
    FileListBox* list = floppy->File1List();
    const QStringList entries = Names(list);
    const QStringList medium = FilesIn(world.HostA());
    // Six or more entries make sure both preview pages walked below have pictures.
    ASSERT_GE(entries.size(), 6);
    EXPECT_EQ(list->SelectedCount(), entries.size()) << "all selected at opening";

    // The preview starts from an empty selection: pictures are chosen by
    // sight, every picture of the first two pages, and one of them taken
    // back by a second click.
    Click(floppy, "Preview");
    From411Preview* preview = world.ctx->windows.Find<From411Preview>();
    ASSERT_NE(preview, nullptr);
    // Each page reads the medium beside the window first.
    const auto pageShown = [preview] {
        EXPECT_TRUE(QTest::qWaitFor([preview] { return !preview->Listing(); }, 30000));
    };
    pageShown();
    EXPECT_TRUE(preview->isVisible());
    EXPECT_EQ(list->SelectedCount(), 0);
    // An empty label marks an unused slot on a short page, and the loop below skips it.
    auto shownName = [&](int k) { return Child<QLabel>(preview, QString("labFileName_%1").arg(k))->text(); };
    auto framed = [&](int k) { return !Child<QFrame>(preview, QString("shpSelectedPic_%1").arg(k))->isHidden(); };
    auto clickPicture = [&](int k) {
        auto* box = Child<ImageBox>(preview, QString("img411BMP_%1").arg(k));
        EXPECT_TRUE(box->HasPicture()) << k;
        emit box->Click();
    };
    QStringList chosen;
    // Clicks every filled slot on the first two pages and checks that each one goes from unframed
    // to framed.
    for (int page = 0; page < 2; ++page) {
        if (page > 0) {
            Click(preview, "Next3");
            pageShown();
        }
        for (int k = 0; k < 3; ++k) {
            if (shownName(k).isEmpty())
                continue;
            EXPECT_FALSE(framed(k)) << k;
            chosen << shownName(k);
            clickPicture(k);
            EXPECT_TRUE(framed(k)) << k;
        }
    }
    ASSERT_GE(chosen.size(), 3);
    // The last chosen picture is on the page still shown, so clicking its slot again takes it back
    // out of the selection.
    for (int k = 0; k < 3; ++k) {
        if (shownName(k) == chosen.back()) {
            clickPicture(k);
            EXPECT_FALSE(framed(k));
        }
    }
    chosen.removeLast();
    Click(preview, "Close");
    Flush();
    // Rebuilt in list order, so the comparison does not depend on the order of the clicks.
    QStringList expectedSelection;
    for (const QString& n : entries)
        if (chosen.contains(n))
            expectedSelection << n;
    EXPECT_EQ(expectedSelection.size(), chosen.size()) << "every picture shown is an entry of the list";
    EXPECT_EQ(list->SelectedNames(), expectedSelection);

    // COPY! with date-time names.
    world.prompter.Clear();
    world.prompter.QueueInput("DateTime");
    Click(floppy, "Command2");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !floppy->IsImportRunning(); }, 60000));
    EXPECT_EQ(world.prompter.LastText(), "All files Have Been Copied.");
    EXPECT_FALSE(WaitCursor::AnyActive());
    QStringList copied;
    // p is the position in the whole list, not among the selected entries. If entries 0 and 2 were
    // selected, their names end in "_1" and "_3".
    for (int p = 0; p < entries.size(); ++p) {
        if (!expectedSelection.contains(entries[p]))
            continue;
        const QFileInfo source(world.HostA() + "/" + entries[p]);
        const QString name = DateTimeName(source, p);
        copied << name;
        const QFileInfo copy(Pics(name));
        ASSERT_TRUE(copy.exists()) << name.toStdString() << " for " << entries[p].toStdString();
        EXPECT_EQ(Digest(copy.filePath()), Digest(source.filePath())) << name.toStdString();
        EXPECT_EQ(copy.lastModified(), source.lastModified()) << name.toStdString();
    }
    copied.sort();
    EXPECT_EQ(FilesIn(Pics()), copied) << "nothing else arrived, nothing deselected was copied";
    // "Clear Disk After Copy?" was not checked, so the medium must keep every file.
    EXPECT_EQ(FilesIn(world.HostA()), medium) << "the medium was left as it was";

    // The organizer opens on the pictures folder and shows the copied pictures.
    emit Child<HotSpot>(main.get(), "lbl_buttonOrganize")->Click();
    FormView* organizer = world.ctx->windows.Find<FormView>();
    ASSERT_NE(organizer, nullptr);
    EXPECT_TRUE(organizer->isVisible());
    EXPECT_EQ(organizer->CurrentFolder(), "C:\\Pics");
    // The organizer's list is compared only with the copied .jpg files.
    QStringList copiedPictures = copied.filter(QRegularExpression("\\.(jpg|JPG)$"));
    auto* organizerList = Child<FileListBox>(organizer, "File1");
    QStringList listed = Names(organizerList);
    listed.sort();
    EXPECT_EQ(listed, copiedPictures);

    // Batch rename of the whole folder with a prefix: every file once, contents and times kept.
    QMap<QByteArray, QDateTime> before;
    for (const QString& n : copied)
        before.insert(Digest(Pics(n)), QFileInfo(Pics(n)).lastModified());
    Child<QAction>(organizer, "mnuRenameAll")->trigger();
    FormRenameAll* rename = world.ctx->windows.Find<FormRenameAll>();
    ASSERT_NE(rename, nullptr);
    auto* prefixBox = Child<QCheckBox>(rename, "chkPrefix");
    // Clicks 6 pixels from the left edge at half the height, which lands on the check indicator
    // the way a user's click would.
    QTest::mouseClick(prefixBox, Qt::LeftButton, {}, QPoint(6, prefixBox->height() / 2));
    QTest::keyClicks(Child<QLineEdit>(rename, "txtPrefix"), "Trip");
    world.prompter.Clear();
    Click(rename, "cmdRenameAll");
    ASSERT_TRUE(QTest::qWaitFor([rename] { return !rename->Renaming(); }, 20000));
    EXPECT_EQ(world.prompter.LastText(), QString("Done! %1 Files were renamed.").arg(copied.size()));
    const QStringList renamed = FilesIn(Pics());
    ASSERT_EQ(renamed.size(), copied.size());
    QMap<QByteArray, QDateTime> after;
    for (const QString& n : renamed) {
        EXPECT_TRUE(n.startsWith("Trip_pic")) << n.toStdString();
        // No file may keep a name it had before the rename.
        EXPECT_FALSE(copied.contains(n)) << n.toStdString();
        after.insert(Digest(Pics(n)), QFileInfo(Pics(n)).lastModified());
    }
    EXPECT_EQ(after, before);
    listed = Names(organizerList);
    listed.sort();
    EXPECT_EQ(listed, renamed.filter(QRegularExpression("\\.(jpg|JPG)$"))) << "the organizer shows the new names";
    Click(rename, "cmdClose");
    Flush();

    // Two to a page, to a PDF file.
    const QString pdf = world.Root() + "/journey.pdf";
    // Printing goes to the PDF file at this path, which is read back below.
    qputenv("SNAPWELL_PRINTER", ("pdf:" + pdf).toUtf8());
    ASSERT_GE(organizerList->ListCount(), 2);
    const QString first = organizerList->Name(0);
    // The first and last rows are two different files because the list holds at least two.
    const QString second = organizerList->Name(organizerList->ListCount() - 1);
    organizerList->ClickItem(0);
    Click(organizer, "comCopyClip");
    PrintOptions* print = world.ctx->windows.Find<PrintOptions>();
    ASSERT_NE(print, nullptr);
    EXPECT_TRUE(print->isVisible());
    Child<QRadioButton>(print, "opt_PgStyle_1")->click();
    // With file info on, each picture's name and time stamp are printed and then searched for in
    // the page text.
    Child<QCheckBox>(print, "chk_FileInfo")->click();
    EXPECT_EQ(Child<QLabel>(print, "lbl_FileNamePrint_0")->text(), first) << "the organizer's picture";
    // Files chosen in the list fill the slots in turn, from slot 0 on.
    auto* printList = Child<FileListBox>(print, "FileList");
    for (const QString& name : {first, second})
        for (int i = 0; i < printList->ListCount(); ++i)
            if (printList->Name(i) == name)
                printList->ClickItem(i);
    EXPECT_EQ(Child<QLabel>(print, "lbl_FileNamePrint_0")->text(), first);
    EXPECT_EQ(Child<QLabel>(print, "lbl_FileNamePrint_1")->text(), second);
    // The orientation decides the width check below and how the page is cut into halves.
    const bool landscape = Child<QCheckBox>(print, "chk_Landscape")->isChecked();
    world.prompter.Clear();
    Click(print, "cmd_Print");
    EXPECT_EQ(world.prompter.texts(), QStringList{"Printing Complete!"});
    EXPECT_FALSE(WaitCursor::AnyActive());
    const PdfFacts facts = ReadPdfFacts(pdf);
    EXPECT_EQ(facts.pages, 1);
    EXPECT_EQ(facts.pageSize.width() > facts.pageSize.height(), landscape);
    const QString text = PdfPageText(pdf, 1).simplified();
    for (const QString& name : {first, second}) {
        // simplified() above collapses the PDF text's whitespace, so a single space between name
        // and stamp is enough.
        const QString stamp = QFileInfo(Pics(name)).lastModified().toUTC().toString("MM/dd/yy hh:mm");
        EXPECT_TRUE(text.contains(name + " " + stamp)) << name.toStdString() << " in: " << text.toStdString();
    }
    // One picture in each half of the page: both halves carry ink.
    const QImage page = RasterisePage(pdf, 1, 40);
    ASSERT_FALSE(page.isNull());
    // Landscape splits the page into left and right halves, portrait into top and bottom halves.
    const int half = landscape ? page.width() / 2 : page.height() / 2;
    const QRect halves[] = {landscape ? QRect(0, 0, half, page.height()) : QRect(0, 0, page.width(), half),
                            landscape ? QRect(half, 0, page.width() - half, page.height())
                                      : QRect(0, half, page.width(), page.height() - half)};
    for (const QRect& r : halves) {
        const QRect ink = InkBox(page.copy(r));
        // The ink bounding box must cover more than a fifth of its half. For a 400 × 300 half,
        // that means more than 24000 square pixels.
        EXPECT_GT(ink.width() * ink.height(), r.width() * r.height() / 5) << "a half of the page is nearly blank";
    }
}

}  // namespace
