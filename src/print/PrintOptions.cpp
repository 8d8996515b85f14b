/*
 * Runs the print window: it builds the controls, lets the user fill up to four page slots from the
 * folder's file list, and turns the chosen options into print jobs. Clicks on the list fill the
 * slots in turn and wrap after as many slots as the page style allows; the style buttons set that
 * count and clear the slots beyond it. Printing a page gathers the slot names, host paths and
 * optional date stamps into one request and sends a separate document for each copy. Printing an
 * index lists the folder, filters it through BuildShowList and names each picture in slot 0 as it
 * goes. Both kinds of job pass through PrintDocument, which holds a document that failed to draw
 * in m_job until the next job ends it.
 */
#include "print/PrintOptions.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "app/AppContext.h"
#include "app/frmTip.h"
#include "common/DateTime.h"
#include "common/ErrorMessages.h"
#include "common/Paths.h"
#include "platform/Printer.h"
#include "platform/WaitCursor.h"
#include "print/PrintJobs.h"
#include "print/ShowList.h"
#include "widgets/FileListBox.h"
#include "widgets/HelpIcon.h"
#include "widgets/HotSpot.h"
#include "platform/QtText.h"

namespace snapwell {

namespace {

const char* const kTipTitle = "Print Print Print with SNAPWELL";
const char* const kTipText =
    "Print 1, 2 or 4 Pictures Per page with SNAPWELL. Choose the number of pictures per page then select up-to "
    "that many pictures in the left box. You can also print in Landscape mode. Scroll up or down to change the "
    "number of copies to print. Clicking Print Index will print an index of pictures in the selected directory. "
    "(24 pics per page for as many pages as needed.) Need to print to a different printer? In your desktop's "
    "Settings, Printers, select the new printer as your default printer then Print with SNAPWELL.";

}  // namespace

PrintOptions::PrintOptions(AppContext& ctx, PrintRequest request)
    : QWidget(nullptr), m_ctx(ctx), m_request(std::move(request))
{
    setObjectName(QStringLiteral("PrintOptions"));
    setWindowTitle(QStringLiteral("SNAPWELL Print Options"));
    setAttribute(Qt::WA_DeleteOnClose);  // closing discards the window
    BuildControls();
    // Form_Load needs the widgets that BuildControls creates, so it must run second.
    Form_Load();
}

PrintOptions::~PrintOptions() = default;

void PrintOptions::BuildControls()
{
    auto* root = new QHBoxLayout(this);

    frm_toprint = new QGroupBox(QStringLiteral("Files to Print"), this);
    frm_toprint->setObjectName(QStringLiteral("frm_toprint"));
    auto* filesLayout = new QVBoxLayout(frm_toprint);
    FileList = new FileListBox(m_ctx.fs, frm_toprint);
    FileList->setObjectName(QStringLiteral("FileList"));
    FileList->setAccessibleName(QStringLiteral("Files to Print"));
    FileList->setMinimumSize(200, 260);
    filesLayout->addWidget(FileList);
    root->addWidget(frm_toprint, 1);

    auto* right = new QVBoxLayout;
    root->addLayout(right, 2);

    lbl_filestobeprintedtext = new QLabel(QStringLiteral("These Files Will be Printed (Top-Bottom):"), this);
    lbl_filestobeprintedtext->setObjectName(QStringLiteral("lbl_filestobeprintedtext"));
    right->addWidget(lbl_filestobeprintedtext);
    // One label is made for each possible slot, so every index from 0 to kSlotCountMax - 1 is
    // valid in the other handlers, even on a one-picture page.
    for (int i = 0; i < kSlotCountMax; ++i) {
        auto* slot = new QLabel(this);
        slot->setObjectName(QStringLiteral("lbl_FileNamePrint_%1").arg(i));
        slot->setAccessibleName(QStringLiteral("Picture %1").arg(i + 1));
        slot->setFrameShape(QFrame::StyledPanel);
        // The minimum height keeps an empty slot label at one line of text, so the four slots do
        // not collapse when no name is set.
        slot->setMinimumHeight(slot->fontMetrics().height() + 6);
        lbl_FileNamePrint[i] = slot;
        right->addWidget(slot);
    }

    auto* options = new QHBoxLayout;
    right->addLayout(options);
    frm_style = new QGroupBox(QStringLiteral("Page Style"), this);
    frm_style->setObjectName(QStringLiteral("frm_style"));
    auto* styleLayout = new QVBoxLayout(frm_style);
    const QString styleCaptions[] = {QStringLiteral("2 Rows of 2   (4 Pictures)"),
                                     QStringLiteral("2 Rows of 1   (2 Pictures)"),
                                     QStringLiteral("1 Picture Full Page")};
    // Button index i equals the PageStyle number, so SelectedStyle and opt_PgStyle_Click can cast
    // the index straight to the enum.
    for (int i = 0; i < 3; ++i) {
        opt_PgStyle[i] = new QRadioButton(styleCaptions[i], frm_style);
        opt_PgStyle[i]->setObjectName(QStringLiteral("opt_PgStyle_%1").arg(i));
        styleLayout->addWidget(opt_PgStyle[i]);
        // The lambda captures i by value, so each button reports its own index.
        connect(opt_PgStyle[i], &QRadioButton::clicked, this, [this, i] { opt_PgStyle_Click(i); });
    }
    // Calling setChecked does not emit clicked, so opt_PgStyle_Click never runs for this default;
    // Form_Load sets the matching slot count of 1 instead.
    opt_PgStyle[2]->setChecked(true);
    options->addWidget(frm_style);

    frm_optional = new QGroupBox(QStringLiteral("Optional Extras"), this);
    frm_optional->setObjectName(QStringLiteral("frm_optional"));
    auto* optionalLayout = new QVBoxLayout(frm_optional);
    chk_Landscape = new QCheckBox(QStringLiteral("Print in Landscape Mode?"), frm_optional);
    chk_Landscape->setObjectName(QStringLiteral("chk_Landscape"));
    chk_FileInfo = new QCheckBox(QStringLiteral("Add File Info Below Picture?"), frm_optional);
    chk_FileInfo->setObjectName(QStringLiteral("chk_FileInfo"));
    chk_Title = new QCheckBox(QStringLiteral("Add Title to Printed Page?"), frm_optional);
    chk_Title->setObjectName(QStringLiteral("chk_Title"));
    txt_PageTitle = new QLineEdit(QStringLiteral("Type Title in Here"), frm_optional);
    txt_PageTitle->setObjectName(QStringLiteral("txt_PageTitle"));
    txt_PageTitle->setAccessibleName(QStringLiteral("Page title"));
    txt_PageTitle->setVisible(false);
    for (QWidget* w : {static_cast<QWidget*>(chk_Landscape), static_cast<QWidget*>(chk_FileInfo),
                       static_cast<QWidget*>(chk_Title), static_cast<QWidget*>(txt_PageTitle)})
        optionalLayout->addWidget(w);
    optionalLayout->addStretch();
    connect(chk_Title, &QCheckBox::clicked, this, &PrintOptions::chk_Title_Click);
    options->addWidget(frm_optional);

    auto* copies = new QHBoxLayout;
    right->addLayout(copies);
    Label1 = new QLabel(QStringLiteral("Number of Copies"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    cbo_copies = new QComboBox(this);
    cbo_copies->setObjectName(QStringLiteral("cbo_copies"));
    // The combo is editable, so its text can be anything the user types. cmd_Print_Click therefore
    // parses it through CopyJobCount rather than trusting the list items.
    cbo_copies->setEditable(true);
    for (int i = 1; i <= 10; ++i)
        cbo_copies->addItem(QString::number(i));
    cbo_copies->setEditText(QStringLiteral("1"));
    Label1->setBuddy(cbo_copies);
    cbo_copies->setAccessibleName(Label1->text());
    scrollCopies = new QScrollBar(Qt::Vertical, this);
    scrollCopies->setObjectName(QStringLiteral("scrollCopies"));
    scrollCopies->setAccessibleName(Label1->text());
    // The scroll bar runs from 1 to 99 copies. Only scrollCopies_Change writes its value into the
    // combo; a typed number does not move the bar.
    scrollCopies->setRange(1, 99);
    scrollCopies->setValue(1);
    // The upper arrow raises the number.
    scrollCopies->setInvertedAppearance(true);
    scrollCopies->setInvertedControls(true);
    scrollCopies->setFixedHeight(cbo_copies->sizeHint().height() + 8);
    connect(scrollCopies, &QScrollBar::valueChanged, this, &PrintOptions::scrollCopies_Change);
    copies->addWidget(Label1);
    copies->addWidget(cbo_copies);
    copies->addWidget(scrollCopies);
    copies->addStretch();
    HelpTips_PicLocation = new HelpIcon(this);
    HelpTips_PicLocation->setObjectName(QStringLiteral("HelpTips_PicLocation"));
    HelpTips_PicLocation->setAccessibleName(QStringLiteral("Help"));
    HelpTips_PicLocation->setToolTip(QString::fromUtf8(kTipTitle));
    connect(HelpTips_PicLocation, &HelpIcon::Click, this, &PrintOptions::HelpTips_PicLocation_Click);
    copies->addWidget(HelpTips_PicLocation);

    auto* buttons = new QHBoxLayout;
    right->addLayout(buttons);
    cmd_Print = new QPushButton(QStringLiteral("PRINT"), this);
    cmd_Print->setObjectName(QStringLiteral("cmd_Print"));
    cmd_Print->setToolTip(QStringLiteral("Click to Print the Pictures"));
    cmd_PrintIndex = new QPushButton(QStringLiteral("Print Index"), this);
    cmd_PrintIndex->setObjectName(QStringLiteral("cmd_PrintIndex"));
    cmd_PrintIndex->setToolTip(QStringLiteral("Print a Contact Sheet of Pictures"));
    cmd_Close = new QPushButton(QStringLiteral("Close"), this);
    cmd_Close->setObjectName(QStringLiteral("cmd_Close"));
    cmd_Close->setToolTip(QStringLiteral("Close Without Printing"));
    for (QPushButton* b : {cmd_Print, cmd_PrintIndex, cmd_Close})
        buttons->addWidget(b);
    connect(cmd_Print, &QPushButton::clicked, this, &PrintOptions::cmd_Print_Click);
    connect(cmd_PrintIndex, &QPushButton::clicked, this, &PrintOptions::cmd_PrintIndex_Click);
    connect(cmd_Close, &QPushButton::clicked, this, &PrintOptions::cmd_Close_Click);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setAccessibleName(QStringLiteral("Printing progress"));
    // The range 0 to 5 matches the page progress values of SlotProgress. cmd_PrintIndex_Click
    // resets the range to fit its own count.
    ProgressBar1->setRange(0, 5);
    ProgressBar1->setValue(0);
    right->addWidget(ProgressBar1);
    right->addStretch();

    // A hidden picture holder kept for its name; pictures are held by the
    // print jobs themselves, decoded at print size.
    TempPictureBox = new QLabel(this);
    TempPictureBox->setObjectName(QStringLiteral("TempPictureBox"));
    TempPictureBox->setVisible(false);

    connect(FileList, &FileListBox::Click, this, &PrintOptions::FileList_Click);
}

void PrintOptions::Form_Load()
{
    FileList->SetPattern(
        QStringLiteral("*.jpg;*.bmp;*.gif;*.heic;*.heif;*.avif;*.dng;*.cr2;*.cr3;*.nef;*.arw;*.orf;*.rw2;*.raf"));
    FileList->SetPath(m_request.folder);
    show();
    lbl_FileNamePrint[0]->setText(m_request.selected);
    // This matches the one-picture style checked in BuildControls. Selecting a file with a single
    // slot therefore always refills slot 0.
    m_slotCount = 1;
    // The bar stays hidden until a job starts; both print handlers show it and hide it again when
    // they finish.
    ProgressBar1->setVisible(false);
}

void PrintOptions::Opened()
{
    if (!m_request.printIndexNow)
        return;
    // The repaint draws the window before the index job keeps the handler busy. Otherwise the
    // window would still be blank while the printer runs.
    repaint();
    cmd_PrintIndex_Click();
}

void PrintOptions::FileList_Click()
{
    // A click that chose nothing never empties a slot.
    if (FileList->FileName().isEmpty())
        return;
    // Once every allowed slot is filled, the next pick wraps to slot 0. For example, with two
    // slots, the clicks fill 0, 1, then 0 again. A value left over from a wider style, such as 3
    // after switching to one picture, also restarts at 0.
    if (m_nextSlot > m_slotCount - 1 || m_nextSlot < 0)
        m_nextSlot = 0;
    lbl_FileNamePrint[m_nextSlot]->setText(FileList->FileName());
    ++m_nextSlot;
}

void PrintOptions::opt_PgStyle_Click(int index)
{
    switch (static_cast<PageStyle>(index)) {
    case PageStyle::FourPictures:
        m_slotCount = 4;
        // A four-picture page turns landscape on by default; the user can still clear the box
        // afterwards.
        chk_Landscape->setChecked(true);
        break;
    case PageStyle::TwoPictures:
        m_slotCount = 2;
        // Only slots 2 and 3 are cleared. Names in slots 0 and 1 stay, so a smaller style keeps
        // what fits.
        lbl_FileNamePrint[2]->clear();
        lbl_FileNamePrint[3]->clear();
        break;
    case PageStyle::OnePicture:
        m_slotCount = 1;
        for (int i = 1; i < kSlotCountMax; ++i)
            lbl_FileNamePrint[i]->clear();
        break;
    }
}

void PrintOptions::chk_Title_Click()
{
    // The frame's layout makes room for the box.
    txt_PageTitle->setVisible(chk_Title->isChecked());
}

void PrintOptions::scrollCopies_Change()
{
    // The combo only takes the number from the bar here; any text typed into the combo is replaced
    // on the next scroll.
    cbo_copies->setEditText(QString::number(scrollCopies->value()));
}

void PrintOptions::cmd_Close_Click()
{
    close();
}

void PrintOptions::HelpTips_PicLocation_Click()
{
    frmTip::ShowTip(m_ctx, QString::fromUtf8(kTipText), QString::fromUtf8(kTipTitle));
}

PageStyle PrintOptions::SelectedStyle() const
{
    // If no button is checked, the loop falls through to the one-picture style.
    for (int i = 0; i < 3; ++i)
        if (opt_PgStyle[i]->isChecked())
            return static_cast<PageStyle>(i);
    return PageStyle::OnePicture;
}

PageOptions PrintOptions::CurrentOptions() const
{
    // The values follow PageOptions' field order (style, landscape, title, fileInfo), so title
    // must come before fileInfo here.
    return {SelectedStyle(), chk_Landscape->isChecked(), chk_Title->isChecked(), chk_FileInfo->isChecked()};
}

void PrintOptions::ShowProgress(int value)
{
    ProgressBar1->setValue(value);
    // repaint paints at once instead of waiting for the event loop, so the bar moves while a print
    // handler is still running.
    ProgressBar1->repaint();
}

Error PrintOptions::PrintDocument(PageOrientation orientation, const QString& title,
                                  const std::function<Error(PrintJob&)>& draw)
{
    // Destroying a job left from an earlier failure sends its document now, before a new one
    // begins.
    m_job.reset();  // a document left begun by a failed job goes out now
    auto begun = PrintJob::Begin(orientation, title);
    if (!begun)
        return begun.error();
    m_job = std::move(begun.value());
    // On a drawing error the begun document stays in m_job and is not ended here; the next call's
    // reset at its start sends it.
    if (Error e = draw(*m_job))
        return e;
    const Error ended = m_job->End();
    m_job.reset();
    return ended;
}

void PrintOptions::cmd_Print_Click()
{
    // Every slot empty: no blank page goes to the printer.
    if (std::all_of(lbl_FileNamePrint.begin(), lbl_FileNamePrint.end(),
                    [](const QLabel* slot) { return slot->text().isEmpty(); })) {
        // The check covers all four labels, not just the style's slots. Names kept from a wider
        // style therefore still count as chosen.
        m_ctx.prompter.Message(QStringLiteral("No Picture was Chosen. Click a Picture in the List to Print It."));
        return;
    }
    WaitCursor wait;
    ProgressBar1->setRange(0, 5);
    ProgressBar1->setVisible(true);
    const auto fail = [&](const Error& e) {
        // The wait cursor is released before the message box, so the box appears with the normal
        // cursor.
        wait.Release();
        m_ctx.prompter.Message(Q(ErrorMessage(e.number, ErrorPlace::Printing)));
    };

    const Result<int> copies = CopyJobCount(S(cbo_copies->currentText()));
    // CopyJobCount reports 13 for text that is not a number and 6 for a count beyond 16 bits. Both
    // errors are shown as a printing error, and nothing prints.
    if (!copies)
        return fail(copies.error());

    const std::string folder = AddBackslash(S(FileList->Path()));
    PicturePageRequest request;
    request.options = CurrentOptions();
    request.title = txt_PageTitle->text();
    request.twipsPerPixel = ScreenTwipsPerPixel();
    for (int i = 0; i < kSlotCountMax; ++i) {
        PageSlot& slot = request.pageSlots[i];
        slot.name = S(lbl_FileNamePrint[i]->text());
        if (slot.name.empty())
            continue;
        // Names are joined to the folder with its trailing backslash, so a folder ending in "Pics"
        // yields "Pics\name.jpg".
        const std::string path = folder + slot.name;
        // If the path does not map to a host path, hostPath stays empty for that slot.
        if (auto host = m_ctx.fs.drives().ToHost(path))
            slot.hostPath = Q(host.value());
        // The file's date is read only when file info is asked for, so plain pages never touch the
        // file times.
        if (request.options.fileInfo)
            slot.stamp = FileDateTimeText(m_ctx.fs.ReadLastWriteTime(path));
    }

    // Each copy is its own document. For example, a count of 3 sends three jobs, each starting its
    // progress at 0, and the first failing copy stops the rest.
    for (int copy = 0; copy < copies.value(); ++copy) {
        ShowProgress(0);
        const Error e = PrintDocument(
            request.options.landscape ? PageOrientation::Landscape : PageOrientation::Portrait,
            QStringLiteral("SNAPWELL Pictures"),
            [&](PrintJob& job) { return PrintPicturePage(job, request, [this](int v) { ShowProgress(v); }); });
        if (e)
            return fail(e);
    }
    ProgressBar1->setVisible(false);
    wait.Release();
    m_ctx.prompter.Message(QStringLiteral("Printing Complete!"));
}

void PrintOptions::cmd_PrintIndex_Click()
{
    WaitCursor wait;
    const std::string folder = AddBackslash(S(FileList->Path()));
    const auto fail = [&](const Error& e) {
        wait.Release();
        // The error names whatever is currently in slot 0. During an index job that is the last
        // picture the progress callback announced.
        m_ctx.prompter.Message(Q(PrintPictureErrorMessage(S(lbl_FileNamePrint[0]->text()), e.number)));
    };

    std::vector<std::string> inFolder;
    // The folder is listed unsorted and unfiltered; BuildShowList chooses, orders and limits the
    // pictures.
    auto listing = m_ctx.fs.List(folder, "*.*", ListFilter{.sorted = false});
    if (!listing) {
        // The folder failed, not a picture: name the folder.
        wait.Release();
        m_ctx.prompter.Message(Q(PrintIndexFolderErrorMessage(folder, listing.error().number)));
        return;
    }
    // Only the entry names are passed on; BuildShowList matches them by extension without regard
    // to case.
    for (const DirEntry& e : listing.value())
        inFolder.push_back(e.name);

    IndexRequest request;
    request.folder = folder;
    request.names = BuildShowList(inFolder);
    request.twipsPerPixel = ScreenTwipsPerPixel();
    for (const std::string& name : request.names) {
        auto host = m_ctx.fs.drives().ToHost(folder + name);
        // An empty QString is stored when a name does not map, so hostPaths stays index-aligned
        // with names.
        request.hostPaths.push_back(host ? Q(host.value()) : QString());
    }
    const std::size_t n = request.names.size();

    // The range has one step per picture plus one. For example, 24 pictures give a range of 0 to
    // 25, and each callback adds 1.
    ProgressBar1->setRange(0, static_cast<int>(n) + 1);
    ProgressBar1->setValue(0);
    ProgressBar1->setVisible(true);
    m_job.reset();
    // An empty folder sends no blank sheet to the printer.
    if (n > 0) {
        const Error e = PrintDocument(PageOrientation::Portrait, QStringLiteral("SNAPWELL Picture Index"),
                                      [&](PrintJob& job) {
                                          job.Print(QString());
                                          std::size_t failedAt = 0;
                                          return PrintIndexSheets(job, request, [&](std::size_t i) {
                                              ShowProgress(ProgressBar1->value() + 1);
                                              // Slot 0 shows the picture being printed, so the
                                              // window tracks progress by name and fail can report
                                              // it.
                                              lbl_FileNamePrint[0]->setText(Q(request.names[i]));
                                              lbl_FileNamePrint[0]->repaint();
                                          }, failedAt);
                                      });
        if (e)
            return fail(e);
    }
    ProgressBar1->setVisible(false);
    wait.Release();
    // The message counts the listed pictures n, so it reads "Done Printing 0 Pictures!" for a
    // folder with none.
    m_ctx.prompter.Message(QStringLiteral("Done Printing ") + QString::number(n) + QStringLiteral(" Pictures!"));
}

}  // namespace snapwell
