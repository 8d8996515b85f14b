/*
 * Drives the print-options window through its controls, with every print job sent to numbered PDF
 * files in a scratch folder through the SNAPWELL_PRINTER variable that SetUp sets and TearDown
 * clears. Each test writes pictures or non-picture files into C:\Pics of a TestWorld and opens a
 * fresh window on that folder. It then clicks files and buttons found by object name, and checks
 * the prompter's messages, the slot labels, the PDFs written, the progress bar and that no wait
 * cursor is left active. The later tests cover the index sheet, its errors, closing the window and
 * the organizer entries that open it.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

#include "app/frmTip.h"
#include "common/DateTime.h"
#include "organize/FormView.h"
#include "platform/WaitCursor.h"
#include "print/PdfCheck.h"
#include "print/PrintOptions.h"
#include "support/TestDoubles.h"
#include "widgets/FileListBox.h"
#include "widgets/HelpIcon.h"
#include "widgets/HotSpot.h"
#include "support/WidgetFind.h"

using namespace snapwell;
using namespace snapwell::test;

namespace {

// A print window on C:\Pics, jobs going to numbered PDF files.
class PrintWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The environment variable makes the window print into out as job-<n>.pdf, so each job can
        // be counted and read back as a file.
        world.UseStandardSettings();
        pics = world.HostC() + QStringLiteral("/Pics");
        out = world.Root() + QStringLiteral("/out");
        QDir().mkpath(out);
        qputenv("SNAPWELL_PRINTER", ("pdf:" + out + "/job-%1.pdf").toUtf8());
    }
    // The printer variable is process-wide, so it is cleared here to keep it from reaching tests
    // outside this fixture.
    void TearDown() override { qunsetenv("SNAPWELL_PRINTER"); }

    // Writes a real decodable picture of one solid colour; w and h are pixels.
    void Picture(const QString& name, int w = 640, int h = 480) { WritePicture(pics + "/" + name, w, h, qRgb(180, 40, 40)); }
    // Writes text under any name, so the file is listed by its extension but fails when the loader
    // reads it.
    void Text(const QString& name) { world.WriteFile(QStringLiteral("c/Pics/") + name, "no picture here"); }

    PrintOptions* Open()
    {
        // The window is always made on "C:\Pics" as its folder, with no picture carried in.
        window = world.ctx->windows.Fresh<PrintOptions>(PrintRequest{QStringLiteral("C:\\Pics"), {}});
        return window;
    }
    template <class T>
    T* Control(const char* name) const
    {
        return test::Child<T>(window, name);
    }
    // Reads slot i's label, which shows the file name chosen for that slot or an empty text.
    QString Slot(int i) const { return Control<QLabel>(("lbl_FileNamePrint_" + std::to_string(i)).c_str())->text(); }
    // Clicks the list row whose name matches, as a user would; a name the list does not show fails
    // the test instead of clicking nothing.
    void ClickFile(const QString& name) const
    {
        auto* list = Control<FileListBox>("FileList");
        for (int i = 0; i < list->ListCount(); ++i)
            if (list->Name(i) == name)
                return list->ClickItem(i);
        ADD_FAILURE() << "not listed: " << name.toStdString();
    }
    // Sorted by name, so job-3, job-41 and job-x come out in a fixed order for comparison.
    QStringList Pdfs() const { return QDir(out).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name); }

    TestWorld world;
    QString pics;
    QString out;
    PrintOptions* window = nullptr;
};

}  // namespace

TEST_F(PrintWindowTest, ControlsAndTheirStartingState)
{
    Picture(QStringLiteral("a.jpg"));
    Picture(QStringLiteral("b.bmp"));
    Picture(QStringLiteral("c.png"));
    Text(QStringLiteral("clip.mpg"));
    // The opening state has the full-page style chosen, all three check boxes clear, and one copy.
    Open();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("SNAPWELL Print Options"));
    const std::pair<const char*, const char*> captions[] = {
        {"lbl_filestobeprintedtext", "These Files Will be Printed (Top-Bottom):"},
        {"Label1", "Number of Copies"},
    };
    for (const auto& [name, text] : captions)
        EXPECT_EQ(Control<QLabel>(name)->text(), QString::fromUtf8(text)) << name;
    const std::pair<const char*, const char*> frames[] = {
        {"frm_toprint", "Files to Print"}, {"frm_style", "Page Style"}, {"frm_optional", "Optional Extras"}};
    for (const auto& [name, text] : frames)
        EXPECT_EQ(Control<QGroupBox>(name)->title(), QString::fromUtf8(text)) << name;
    const std::pair<const char*, const char*> styles[] = {{"opt_PgStyle_0", "2 Rows of 2   (4 Pictures)"},
                                                          {"opt_PgStyle_1", "2 Rows of 1   (2 Pictures)"},
                                                          {"opt_PgStyle_2", "1 Picture Full Page"}};
    for (const auto& [name, text] : styles)
        EXPECT_EQ(Control<QRadioButton>(name)->text(), QString::fromUtf8(text)) << name;
    EXPECT_TRUE(Control<QRadioButton>("opt_PgStyle_2")->isChecked());
    const std::pair<const char*, const char*> checks[] = {{"chk_Landscape", "Print in Landscape Mode?"},
                                                          {"chk_FileInfo", "Add File Info Below Picture?"},
                                                          {"chk_Title", "Add Title to Printed Page?"}};
    for (const auto& [name, text] : checks) {
        EXPECT_EQ(Control<QCheckBox>(name)->text(), QString::fromUtf8(text)) << name;
        EXPECT_FALSE(Control<QCheckBox>(name)->isChecked()) << name;
    }
    struct Button {
        const char* name;
        const char* caption;
        const char* tip;
    };
    const Button buttons[] = {{"cmd_Print", "PRINT", "Click to Print the Pictures"},
                              {"cmd_PrintIndex", "Print Index", "Print a Contact Sheet of Pictures"},
                              {"cmd_Close", "Close", "Close Without Printing"}};
    for (const auto& b : buttons) {
        EXPECT_EQ(Control<QPushButton>(b.name)->text(), QString::fromUtf8(b.caption));
        EXPECT_EQ(Control<QPushButton>(b.name)->toolTip(), QString::fromUtf8(b.tip));
    }
    EXPECT_FALSE(Control<QLineEdit>("txt_PageTitle")->isVisible());
    EXPECT_EQ(Control<QLineEdit>("txt_PageTitle")->text(), QStringLiteral("Type Title in Here"));
    EXPECT_FALSE(Control<QProgressBar>("ProgressBar1")->isVisible());
    EXPECT_EQ(Control<QComboBox>("cbo_copies")->currentText(), QStringLiteral("1"));
    EXPECT_EQ(Control<QScrollBar>("scrollCopies")->minimum(), 1);
    EXPECT_EQ(Control<QScrollBar>("scrollCopies")->maximum(), 99);
    EXPECT_EQ(Control<QScrollBar>("scrollCopies")->value(), 1);
    auto* list = Control<FileListBox>("FileList");
    EXPECT_EQ(list->Path(), QStringLiteral("C:\\Pics"));
    QStringList listed;
    for (int i = 0; i < list->ListCount(); ++i)
        listed << list->Name(i);
    // c.png and clip.mpg are left out of the list, so it shows only a.jpg and b.bmp.
    EXPECT_EQ(listed, (QStringList{"a.jpg", "b.bmp"}));
    // With the full-page style there is one slot, and the next click fills slot 0.
    EXPECT_EQ(window->SlotCount(), 1);
    EXPECT_EQ(window->NextSlot(), 0);
}

TEST_F(PrintWindowTest, ListTakesPhoneAndRawPicturesBesideTheOthers)
{
    Picture(QStringLiteral("a.jpg"));
    Picture(QStringLiteral("b.bmp"));
    Picture(QStringLiteral("d.png"));
    // These hold only text, so the list must decide by extension, including upper-case ones, and
    // not by content.
    Text(QStringLiteral("phone.HEIC"));  // the list goes by names
    Text(QStringLiteral("x.avif"));
    Text(QStringLiteral("c.dng"));
    Text(QStringLiteral("IMG_1.CR3"));
    Text(QStringLiteral("notes.txt"));
    Open();
    auto* list = Control<FileListBox>("FileList");
    QStringList listed;
    for (int i = 0; i < list->ListCount(); ++i)
        listed << list->Name(i);
    // Sorted here because the order in which the list shows names is not what is checked.
    listed.sort(Qt::CaseInsensitive);
    EXPECT_EQ(listed, (QStringList{"a.jpg", "b.bmp", "c.dng", "IMG_1.CR3", "phone.HEIC", "x.avif"}));
}

TEST_F(PrintWindowTest, SlotsFillInTurnAndStylesClearThem)
{
    for (const char* name : {"1.jpg", "2.jpg", "3.jpg", "4.jpg", "5.jpg"})
        Picture(QString::fromLatin1(name));
    Open();
    // Choosing the four-picture style also ticks Landscape.
    Control<QRadioButton>("opt_PgStyle_0")->click();
    EXPECT_EQ(window->SlotCount(), 4);
    EXPECT_TRUE(Control<QCheckBox>("chk_Landscape")->isChecked());
    for (const char* name : {"1.jpg", "2.jpg", "3.jpg", "4.jpg", "5.jpg"})
        ClickFile(QString::fromLatin1(name));
    EXPECT_EQ((QStringList{Slot(0), Slot(1), Slot(2), Slot(3)}), (QStringList{"5.jpg", "2.jpg", "3.jpg", "4.jpg"}));

    // Going to two slots clears slots 2 and 3 but keeps the names in slots 0 and 1.
    Control<QRadioButton>("opt_PgStyle_1")->click();
    EXPECT_EQ(window->SlotCount(), 2);
    EXPECT_EQ((QStringList{Slot(0), Slot(1), Slot(2), Slot(3)}), (QStringList{"5.jpg", "2.jpg", "", ""}));
    // The next slot was not reset: slot 1 comes next, then it wraps to slot 0.
    ClickFile(QStringLiteral("1.jpg"));
    ClickFile(QStringLiteral("3.jpg"));
    EXPECT_EQ((QStringList{Slot(0), Slot(1)}), (QStringList{"3.jpg", "1.jpg"}));

    // Going to one slot keeps only slot 0's name and blanks the rest.
    Control<QRadioButton>("opt_PgStyle_2")->click();
    EXPECT_EQ(window->SlotCount(), 1);
    EXPECT_EQ((QStringList{Slot(0), Slot(1), Slot(2), Slot(3)}), (QStringList{"3.jpg", "", "", ""}));

    // The title box is shown only while the Title box is ticked.
    Control<QCheckBox>("chk_Title")->click();
    EXPECT_TRUE(Control<QLineEdit>("txt_PageTitle")->isVisible());
    Control<QCheckBox>("chk_Title")->click();
    EXPECT_FALSE(Control<QLineEdit>("txt_PageTitle")->isVisible());

    // The scroll bar drives the copies combo, writing its value as text.
    Control<QScrollBar>("scrollCopies")->setValue(7);
    EXPECT_EQ(Control<QComboBox>("cbo_copies")->currentText(), QStringLiteral("7"));
}

// No page goes out without a picture; a PDF job never replaces an earlier
// file, also one written by an earlier session.
TEST_F(PrintWindowTest, EmptySlotsSendNothingAndPdfJobsNeverOverwrite)
{
    Picture(QStringLiteral("a.jpg"));
    Open();
    // With no slot filled, Print only prompts; no PDF is written, and the bar and the wait cursor
    // are never shown.
    Control<QPushButton>("cmd_Print")->click();
    EXPECT_EQ(world.prompter.texts(),
              QStringList{QStringLiteral("No Picture was Chosen. Click a Picture in the List to Print It.")});
    EXPECT_TRUE(Pdfs().isEmpty());
    EXPECT_FALSE(Control<QProgressBar>("ProgressBar1")->isVisible());
    EXPECT_FALSE(WaitCursor::AnyActive());

    // Files an earlier session left, with a gap and a name that is no job.
    for (const char* name : {"job-3.pdf", "job-41.pdf", "job-x.pdf"}) {
        QFile f(out + "/" + QString::fromLatin1(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("earlier job");
    }
    ClickFile(QStringLiteral("a.jpg"));
    world.prompter.Clear();
    // Two copies after the highest existing number 41 give job-42.pdf and job-43.pdf, with the gap
    // below 41 left unfilled.
    Control<QComboBox>("cbo_copies")->setEditText(QStringLiteral("2"));
    Control<QPushButton>("cmd_Print")->click();
    EXPECT_EQ(world.prompter.texts(), QStringList{QStringLiteral("Printing Complete!")});
    EXPECT_EQ(Pdfs(), (QStringList{"job-3.pdf", "job-41.pdf", "job-42.pdf", "job-43.pdf", "job-x.pdf"}));
    for (const char* earlier : {"job-3.pdf", "job-41.pdf", "job-x.pdf"}) {
        QFile f(out + "/" + QString::fromLatin1(earlier));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("earlier job")) << earlier;
    }
    // A full-page job holds one picture, so its PDF has a single page.
    EXPECT_EQ(ReadPdfFacts(out + "/job-43.pdf").pages, 1);
}

// Each copy is a job of its own; the window keeps its choices after a job.
TEST_F(PrintWindowTest, CopiesArePrintedAsSeparateJobs)
{
    Picture(QStringLiteral("a.jpg"));
    Open();
    ClickFile(QStringLiteral("a.jpg"));
    struct Case {
        const char* copies;
        int files;
        const char* message;
    };
    // "0" and "-2" give no jobs but still report completion. "abc" fails with error 13 before any
    // file is written and leaves the progress bar showing.
    const Case cases[] = {
        {"3", 3, "Printing Complete!"},
        {"0", 0, "Printing Complete!"},
        {"-2", 0, "Printing Complete!"},
        {"abc", 0, "An Error Occured While Printing. Message 13"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.copies);
        // Each case starts from an empty output folder, so the count of files belongs to that case
        // alone.
        for (const QString& f : Pdfs())
            QFile::remove(out + "/" + f);
        world.prompter.Clear();
        Control<QComboBox>("cbo_copies")->setEditText(QString::fromLatin1(c.copies));
        Control<QPushButton>("cmd_Print")->click();
        EXPECT_EQ(world.prompter.texts(), QStringList{QString::fromLatin1(c.message)});
        const QStringList files = Pdfs();
        EXPECT_EQ(files.size(), c.files);
        for (const QString& f : files)
            EXPECT_EQ(ReadPdfFacts(out + "/" + f).pages, 1) << f.toStdString();
        const bool failed = QString::fromLatin1(c.message).startsWith(QStringLiteral("An Error"));
        EXPECT_EQ(Control<QProgressBar>("ProgressBar1")->isVisible(), failed);
        EXPECT_FALSE(WaitCursor::AnyActive());
        // The slot keeps its picture through each job, failed or not, so the next print needs no
        // new click.
        EXPECT_EQ(Slot(0), QStringLiteral("a.jpg"));
    }
}

TEST_F(PrintWindowTest, FourPictureLandscapePageWithTitleAndFileInformation)
{
    for (const char* name : {"beach.jpg", "dunes.jpg", "sunset.bmp"})
        Picture(QString::fromLatin1(name));
    Open();
    // The four-picture style ticks Landscape, which is why the page comes out wider than tall.
    Control<QRadioButton>("opt_PgStyle_0")->click();
    Control<QCheckBox>("chk_FileInfo")->click();
    Control<QCheckBox>("chk_Title")->click();
    Control<QLineEdit>("txt_PageTitle")->setText(QStringLiteral("Holiday 2026"));
    for (const char* name : {"beach.jpg", "dunes.jpg", "sunset.bmp"})
        ClickFile(QString::fromLatin1(name));
    Control<QPushButton>("cmd_Print")->click();
    EXPECT_EQ(world.prompter.texts(), QStringList{QStringLiteral("Printing Complete!")});
    ASSERT_EQ(Pdfs().size(), 1);
    const QString pdf = out + "/" + Pdfs().front();
    const PdfFacts facts = ReadPdfFacts(pdf);
    EXPECT_EQ(facts.pages, 1);
    EXPECT_GT(facts.pageSize.width(), facts.pageSize.height());
    const QString text = PdfPageText(pdf, 1).simplified();
    EXPECT_TRUE(text.contains(QStringLiteral("Holiday 2026")));
    // The file-info line joins the name, a space and the file's write-time text, so the expected
    // text is built from the stored time of that file.
    const std::string stamp = FileDateTimeText(world.ctx->fs.ReadLastWriteTime("C:\\Pics\\dunes.jpg"));
    ASSERT_FALSE(stamp.empty());
    // PDF text is simplified first, so the two spaces of the file-info line collapse to one in the
    // match.
    EXPECT_TRUE(text.contains(QStringLiteral("dunes.jpg ") + QString::fromStdString(stamp))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("sunset.bmp")));
}

TEST_F(PrintWindowTest, PictureTheLoaderRejectsStopsTheJob)
{
    Text(QStringLiteral("broken.jpg"));
    Open();
    ClickFile(QStringLiteral("broken.jpg"));
    // The loader's failure ends the job with error 481. The bar stays visible, but the wait cursor
    // must still be released.
    Control<QPushButton>("cmd_Print")->click();
    EXPECT_EQ(world.prompter.texts(), QStringList{QStringLiteral("An Error Occured While Printing. Message 481")});
    EXPECT_TRUE(Control<QProgressBar>("ProgressBar1")->isVisible());
    EXPECT_FALSE(WaitCursor::AnyActive());
}

TEST_F(PrintWindowTest, IndexOfTheFolderInPortraitPages)
{
    // Every third picture (i % 3 == 0) is portrait, so both orientations appear on the sheet.
    for (int i = 0; i < 25; ++i)
        Picture(QStringLiteral("img%1.jpg").arg(i), i % 3 ? 640 : 480, i % 3 ? 480 : 640);
    Text(QStringLiteral("notes.txt"));
    Open();
    // Landscape is ticked but the index still comes out on portrait pages.
    Control<QCheckBox>("chk_Landscape")->click();  // ignored by the index
    Control<QPushButton>("cmd_PrintIndex")->click();
    // 25 pictures make one job of two pages, 24 and 1, and notes.txt is not counted.
    EXPECT_EQ(world.prompter.texts(), QStringList{QStringLiteral("Done Printing 25 Pictures!")});
    ASSERT_EQ(Pdfs().size(), 1);
    const QString pdf = out + "/" + Pdfs().front();
    const PdfFacts facts = ReadPdfFacts(pdf);
    EXPECT_EQ(facts.pages, 2);
    EXPECT_LT(facts.pageSize.width(), facts.pageSize.height());
    for (int page = 1; page <= 2; ++page)
        EXPECT_TRUE(PdfPageText(pdf, page).contains(QStringLiteral("SNAPWELL Picture Index of C:\\Pics\\")));
    // In name order, whatever order the folder lists them in: img9.jpg comes
    // last, alone on the second page, and slot 0 is left on it.
    EXPECT_TRUE(PdfPageText(pdf, 2).contains(QStringLiteral("img9.jpg")));
    EXPECT_FALSE(PdfPageText(pdf, 1).contains(QStringLiteral("img9.jpg")));
    const QString first = PdfPageText(pdf, 1);
    // Order is by text, so img10 comes before img2 and img9 is the 25th.
    EXPECT_LT(first.indexOf(QStringLiteral("img0.jpg")), first.indexOf(QStringLiteral("img10.jpg")));
    EXPECT_LT(first.indexOf(QStringLiteral("img19.jpg")), first.indexOf(QStringLiteral("img2.jpg")));
    // After the index, slot 0 names the last picture printed.
    EXPECT_EQ(Slot(0), QStringLiteral("img9.jpg"));
    EXPECT_FALSE(Control<QProgressBar>("ProgressBar1")->isVisible());
    EXPECT_FALSE(WaitCursor::AnyActive());
}

TEST_F(PrintWindowTest, IndexOfAFolderWithoutPicturesSendsNothing)
{
    // A folder holding no pictures reports zero and writes no PDF at all.
    Text(QStringLiteral("notes.txt"));
    Open();
    Control<QPushButton>("cmd_PrintIndex")->click();
    EXPECT_EQ(world.prompter.texts(), QStringList{QStringLiteral("Done Printing 0 Pictures!")});
    EXPECT_TRUE(Pdfs().isEmpty());
}

TEST_F(PrintWindowTest, IndexErrorNamesThePicture)
{
    Picture(QStringLiteral("good.jpg"));
    Text(QStringLiteral("broken.jpg"));
    Open();
    // The index error message names the picture being printed, and slot 0 shows that same picture.
    // broken.jpg comes before good.jpg by name, so it fails first.
    Control<QPushButton>("cmd_PrintIndex")->click();
    EXPECT_EQ(world.prompter.texts(),
              QStringList{QStringLiteral("An Error Occured While Printing Picture broken.jpg. Message 481")});
    EXPECT_EQ(Slot(0), QStringLiteral("broken.jpg"));
    EXPECT_TRUE(Control<QProgressBar>("ProgressBar1")->isVisible());
    EXPECT_FALSE(WaitCursor::AnyActive());
}

TEST_F(PrintWindowTest, IndexOfAFolderThatCannotBeListedNamesTheFolder)
{
    Picture(QStringLiteral("good.jpg"));
    Open();
    ClickFile(QStringLiteral("good.jpg"));
    // The folder is removed after the window has listed it, so only the index's own listing finds
    // it gone. The message names the folder with a trailing backslash and error 76.
    ASSERT_TRUE(QDir(pics).removeRecursively());
    Control<QPushButton>("cmd_PrintIndex")->click();
    EXPECT_EQ(world.prompter.texts(),
              QStringList{QStringLiteral(
                  "An Error Occured While Printing the Index of the Folder C:\\Pics\\. Message 76")});
    EXPECT_TRUE(Pdfs().empty());
    EXPECT_FALSE(WaitCursor::AnyActive());
}

TEST_F(PrintWindowTest, IndexStoppedAtItsFirstPictureThenClosedLeavesNoDecodeBehind)
{
    // The pictures after the broken one are decoding ahead when the job
    // stops; closing the window right away must find them all stopped (ASan
    // sees a decode that outlives its job).
    Text(QStringLiteral("a.jpg"));
    // Twelve larger pictures follow a.jpg by name, so there is work still decoding when a.jpg
    // fails.
    for (int i = 0; i < 12; ++i)
        Picture(QStringLiteral("p%1.jpg").arg(i), 2000, 1500);
    Open();
    Control<QPushButton>("cmd_PrintIndex")->click();
    EXPECT_EQ(world.prompter.texts(),
              QStringList{QStringLiteral("An Error Occured While Printing Picture a.jpg. Message 481")});
    QPointer<PrintOptions> guard(window);
    Control<QPushButton>("cmd_Close")->click();
    // Close defers the deletion, so pending deletes are delivered before the pointer and the
    // registry are checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
    EXPECT_EQ(world.ctx->windows.Find<PrintOptions>(), nullptr);
}

TEST_F(PrintWindowTest, CloseDiscardsTheWindow)
{
    Open();
    Control<QPushButton>("cmd_Close")->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(world.ctx->windows.Find<PrintOptions>(), nullptr);
}

TEST_F(PrintWindowTest, HelpIconOpensTheTip)
{
    Open();
    // The help icon opens a non-modal tip window, so the print window stays usable beside it.
    Control<HelpIcon>("HelpTips_PicLocation")->Click();
    frmTip* tip = world.ctx->windows.Find<frmTip>();
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(tip->isVisible());
    EXPECT_EQ(tip->windowTitle(), QStringLiteral("Print Print Print with SNAPWELL"));
    const QString text = tip->findChild<QLabel*>(QStringLiteral("lblTipText"))->text();
    EXPECT_TRUE(text.startsWith(QStringLiteral("Print 1, 2 or 4 Pictures Per page with SNAPWELL.")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("select the new printer as your default printer then Print with SNAPWELL.")));
    EXPECT_FALSE(tip->isModal());
}

// The organizer's Print and Print index entries open a fresh print window
// on its folder; Print carries the selected picture into slot 0, the index
// entry prints at once.
TEST_F(PrintWindowTest, OrganizerOpensTheWindowAfresh)
{
    Picture(QStringLiteral("harbour.jpg"));
    Picture(QStringLiteral("market.JPG"));
    // The organizer lists the same C:\Pics folder in its File1 list.
    FormView* organizer = world.ctx->windows.Show<FormView>();
    auto* files = organizer->findChild<FileListBox*>(QStringLiteral("File1"));
    ASSERT_TRUE(files);
    int row = -1;
    for (int i = 0; i < files->ListCount(); ++i)
        if (files->Name(i) == QStringLiteral("harbour.jpg"))
            row = i;
    ASSERT_GE(row, 0);
    files->ClickItem(row);
    // With harbour.jpg selected in the organizer, this button opens the print window with that
    // picture in slot 0.
    organizer->findChild<QPushButton*>(QStringLiteral("comCopyClip"))->click();
    window = world.ctx->windows.Find<PrintOptions>();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    // Settle waits until the new window has finished starting, so the slot label can be read.
    EXPECT_TRUE(test::Settle(window));
    EXPECT_EQ(Slot(0), QStringLiteral("harbour.jpg"));
    // The list with the keyboard focus is no click on the list.
    Control<FileListBox>("FileList")->setFocus(Qt::ActiveWindowFocusReason);
    EXPECT_EQ(Slot(0), QStringLiteral("harbour.jpg"));
    EXPECT_EQ(Control<FileListBox>("FileList")->Path(), QStringLiteral("C:\\Pics"));
    Control<QCheckBox>("chk_Title")->click();

    // Ctrl+P's entry again: the old window goes, a new one starts afresh.
    QPointer<PrintOptions> first(window);
    QAction* print = organizer->findChild<QAction*>(QStringLiteral("mnuPrint"));
    ASSERT_TRUE(print);
    EXPECT_EQ(print->shortcut(), QKeySequence(QStringLiteral("Ctrl+P")));
    // The old window is destroyed during the trigger itself, with no posted events delivered, and
    // the fresh one starts with Title clear and no prompt.
    print->trigger();
    EXPECT_TRUE(first.isNull());
    window = world.ctx->windows.Find<PrintOptions>();
    ASSERT_TRUE(window);
    EXPECT_FALSE(Control<QCheckBox>("chk_Title")->isChecked());
    EXPECT_TRUE(world.prompter.calls().empty());

    organizer->findChild<QAction*>(QStringLiteral("mnuPrintIndex"))->trigger();
    // The organizer reads whether the folder has pictures beside its window first.
    for (int i = 0; i < 6000 && organizer->PictureCheckRunning(); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_FALSE(organizer->PictureCheckRunning());
    window = world.ctx->windows.Find<PrintOptions>();
    ASSERT_TRUE(window);
    // Both pictures are counted, the upper-case .JPG included, and 2 fit on one index page.
    EXPECT_EQ(world.prompter.texts(), QStringList{QStringLiteral("Done Printing 2 Pictures!")});
    ASSERT_EQ(Pdfs().size(), 1);
    EXPECT_EQ(ReadPdfFacts(out + "/" + Pdfs().front()).pages, 1);
}
