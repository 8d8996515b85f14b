/*
 * Runs the picture transfer window as four steps: choose and preview pictures, describe the page,
 * pick a style and write the page, then edit and send an announcement mail. BuildControls lays
 * every step's widgets into one grid once, and ShowStep only switches which groups are visible, as
 * xfer::ViewOf decides from the step and the settings. Disk work (step 1's dash renames, step 3's
 * page write) runs on one JobThread at a time: StartDiskJob disables the lists and step buttons,
 * and the job's Finished signal calls EndDiskJob before the step's *_Finished handler moves on.
 * The mail goes through an SmtpJob the window owns, whose signals feed the status label and drop
 * the wait cursor.
 */
#include "web/FormXfer.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/AppContext.h"
#include "app/frmTip.h"
#include "common/ErrorMessages.h"
#include "common/ErrorNumbers.h"
#include "common/Paths.h"
#include "platform/Environment.h"
#include "platform/Job.h"
#include "web/DashRenameJob.h"
#include "web/SmtpJob.h"
#include "web/FormFTP.h"
#include "web/FormFTPMaintenance.h"
#include "web/FtpWindowParts.h"
#include "web/GalleryPage.h"
#include "web/GalleryPageJob.h"
#include "web/TransferSteps.h"
#include "widgets/DirListBox.h"
#include "widgets/DriveListBox.h"
#include "widgets/FileListBox.h"
#include "widgets/HelpIcon.h"
#include "widgets/HotSpot.h"
#include "widgets/ImageBox.h"
#include "widgets/NamedControl.h"
#include "platform/QtText.h"

namespace snapwell {

namespace {

// Gives the label an object name so it can be found by name; the caller owns placement.
QLabel* MakeLabel(const char* name, const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

QPushButton* MakeButton(const char* name, const QString& text, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

// Precondition: buddy is non-null. The label becomes the edit's buddy, so its mnemonic focuses the
// edit, and its text doubles as the edit's accessible name.
QLineEdit* MakeEdit(const char* name, QLabel* buddy, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    buddy->setBuddy(e);
    e->setAccessibleName(buddy->text());
    return e;
}

}  // namespace

FormXfer::FormXfer(AppContext& ctx, QWidget* parent) : QMainWindow(parent), m_ctx(ctx)
{
    SetUpFtpWindow(this, "FormXfer", QStringLiteral("Transfer Pictures to the Internet"), "mnuFileClose",
                   {mnuFile, mnuFileClose, mnu_FtpMaintenance, mnu_FtpGoMaintenance});
    // Order matters: Form_Load fills the lists and boxes that BuildControls creates, so it must
    // come after it.
    BuildControls();

    Form_Load();
}

FormXfer::~FormXfer()
{
    // Not reset here: resetting joins the thread (see EndDiskJob), while Abandon hands the running
    // job over so the window can go.
    if (m_diskJob)
        JobThread::Abandon(std::move(m_diskJob));
    // Closing the window ends the mail dialogue; no signal reaches a
    // half-destroyed window.
    if (m_mailJob)
        m_mailJob->Cancel();
}

void FormXfer::BuildControls()
{
    auto* central = new QWidget(this);
    setCentralWidget(central);
    auto* outer = new QHBoxLayout(central);
    // Margins 12 left, 10 top, 12 right, 12 bottom around the two columns.
    outer->setContentsMargins(12, 10, 12, 12);
    outer->setSpacing(16);

    // Left: the lists, always present.
    auto* left = new QVBoxLayout;
    left->setSpacing(6);
    Label1 = MakeLabel("Label1", QStringLiteral("Select File(s) To Transfer"), central);
    QFont heading = Label1->font();
    heading.setBold(true);
    Label1->setFont(heading);
    Drive1 = NamedControl<DriveListBox>("Drive1", QStringLiteral("Drive"), m_ctx.fs, central);
    Dir1 = NamedControl<DirListBox>("Dir1", QStringLiteral("Folder"), m_ctx.fs, central);
    File1 = NamedControl<FileListBox>("File1", Label1->text(), m_ctx.fs, central);
    // Several files can be chosen at once; Command4 and Command1 read every selected row.
    File1->SetMode(FileListBox::Mode::MultiExtended);
    // Only files matching these picture extensions are listed.
    File1->SetPattern(QStringLiteral("*.jpg; *.gif; *.heic; *.heif; *.avif"));
    Command3 = MakeButton("Command3", QStringLiteral("Close"), central);
    left->addWidget(Label1);
    left->addWidget(Drive1);
    left->addWidget(Dir1, 2);
    left->addWidget(File1, 3);
    left->addWidget(Command3, 0, Qt::AlignLeft);
    Dir1->setMinimumHeight(110);
    File1->setMinimumHeight(150);
    auto* leftBox = new QWidget(central);
    leftBox->setLayout(left);
    leftBox->setFixedWidth(250);
    left->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(leftBox);

    // Right: the groups of the four steps, one shown after the other.
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);
    // Column 1 takes the spare width; column 2 holds the help icons beside the boxes.
    grid->setColumnStretch(1, 1);
    QFont big = heading;
    // Step headings at 1.25 times the bold heading size, e.g. 10 pt becomes 12.5 pt.
    big.setPointSizeF(heading.pointSizeF() * 1.25);

    // The builders share one row counter, so their call order is the top-to-bottom order.
    // BuildDescribeStep must run before BuildAnnounceStep, which places HelpTips_View1[3] created
    // there.
    StepRows rows{grid, central, heading, big};
    BuildPreviewStep(rows);
    BuildDescribeStep(rows);
    BuildStyleStep(rows);
    BuildAnnounceStep(rows);
    // The stretch goes to the empty row after the last step, so the visible groups stay packed at
    // the top instead of spreading out.
    grid->setRowStretch(rows.row, 1);

    auto* rightBox = new QWidget(central);
    rightBox->setLayout(grid);
    grid->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(rightBox, 1);

    resize(780, 540);

    // The menu actions are not created in BuildControls; the constructor's window setup runs
    // before it.
    connect(mnuFileClose, &QAction::triggered, this, &FormXfer::mnuFileClose_Click);
    connect(mnu_FtpGoMaintenance, &QAction::triggered, this, &FormXfer::mnu_FtpGoMaintenance_Click);
    connect(Command3, &QPushButton::clicked, this, &FormXfer::Command3_Click);
    connect(Drive1, &DriveListBox::Change, this, &FormXfer::Drive1_Change);
    // A drive that cannot be read is only reported; the lists stay as they were.
    connect(Drive1, &DriveListBox::NotReady, this, [this](const Error& e) {
        m_ctx.prompter.Message(Q(ErrorMessage(e.number)));
    });
    Dir1->PairWith(File1);
    connect(Dir1, &DirListBox::Change, this, &FormXfer::Dir1_Change);
    connect(Dir1, &DirListBox::Failed, this, [this](const Error& e) {
        m_ctx.prompter.Message(Q(ErrorMessage(e.number)));
    });
    connect(File1, &FileListBox::Click, this, &FormXfer::File1_Click);
    // These buttons exist only after the step builders above have run, so their connections must
    // follow them.
    connect(Command4, &QPushButton::clicked, this, &FormXfer::Command4_Click);
    connect(NextStep_2, &QPushButton::clicked, this, &FormXfer::NextStep_2_Click);
    connect(Command1, &QPushButton::clicked, this, &FormXfer::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &FormXfer::Command2_Click);
}

// Step 1: the preview of the picture clicked, and on.
void FormXfer::BuildPreviewStep(StepRows& g)
{
    LabelPreview = MakeLabel("LabelPreview", QStringLiteral("PREVIEW"), g.parent);
    LabelPreview->setAlignment(Qt::AlignCenter);
    LabelPreview->setFont(g.heading);
    shpPreviewBorder = new QFrame(g.parent);
    shpPreviewBorder->setObjectName(QStringLiteral("shpPreviewBorder"));
    shpPreviewBorder->setFrameShape(QFrame::Box);
    shpPreviewBorder->setLineWidth(2);
    auto* frameLayout = new QVBoxLayout(shpPreviewBorder);
    frameLayout->setContentsMargins(3, 3, 3, 3);
    PicPreview = new ImageBox(shpPreviewBorder);
    PicPreview->setObjectName(QStringLiteral("PicPreview"));
    // Keeps the aspect ratio inside the frame.
    PicPreview->SetStretch(false);  // fitted, never distorted
    PicPreview->setAccessibleName(LabelPreview->text());
    frameLayout->addWidget(PicPreview);
    shpPreviewBorder->setFixedSize(326, 246);
    Command4 = MakeButton("Command4", QStringLiteral("Next Step >>"), g.parent);
    // Each preview row spans all three grid columns.
    g.grid->addWidget(LabelPreview, g.row++, 0, 1, 3);
    g.grid->addWidget(shpPreviewBorder, g.row++, 0, 1, 3, Qt::AlignHCenter);
    g.grid->addWidget(Command4, g.row++, 0, 1, 3, Qt::AlignRight);
}

// Step 2: the page's title, name and message (label3a and label3b stay for step 3).
void FormXfer::BuildDescribeStep(StepRows& g)
{
    label3a = MakeLabel("label3a", QStringLiteral("Options for Your Custom Webpage"), g.parent);
    label3a->setFont(g.big);
    label3b = MakeLabel("label3b",
                        QStringLiteral("Fill in the below to customize your personal page. These things will be seen "
                                       "when the user visits your picture pages on the internet."),
                        g.parent);
    label3b->setWordWrap(true);
    g.grid->addWidget(label3a, g.row++, 0, 1, 3);
    g.grid->addWidget(label3b, g.row++, 0, 1, 3);

    // All four help icons are made here; icons 0 to 2 go beside step 2's boxes, icon 3 beside the
    // mail address in step 4.
    for (int i = 0; i < 4; ++i) {
        HelpTips_View1[i] = new HelpIcon(g.parent);
        HelpTips_View1[i]->setObjectName(QStringLiteral("HelpTips_View1_%1").arg(i));
        // Only the title is needed for the tooltip, so the two address arguments are empty here;
        // the click handler passes filled ones for the tip text.
        const QString title = Q(xfer::HelpTip(i, {}, {}).Title);
        HelpTips_View1[i]->setToolTip(title);
        HelpTips_View1[i]->setAccessibleName(title);
        // i is captured by value, so each icon reports its own index.
        connect(HelpTips_View1[i], &HelpIcon::Click, this, [this, i] { HelpTips_View1_Click(i); });
    }
    WebPageTitle = MakeLabel("WebPageTitle", QStringLiteral("Web Page Title"), g.parent);
    InputWebPageTitle = MakeEdit("InputWebPageTitle", WebPageTitle, g.parent);
    WebPageName = MakeLabel("WebPageName", QStringLiteral("Web Page Name"), g.parent);
    InputWebPageName = MakeEdit("InputWebPageName", WebPageName, g.parent);
    // A placeholder the user is meant to replace; NextStep_2_Click lower-cases it to "pics_title"
    // before checking it.
    InputWebPageName->setText(QStringLiteral("pics_TITLE"));
    WebPageNameHelp = MakeLabel(
        "WebPageNameHelp",
        QStringLiteral("Names should be less than 10 characters long and with no spaces. Try to use only letters and "
                       "numbers. Also, make this name unique. If a duplicate name is on your website, it will be "
                       "overwritten!"),
        g.parent);
    WebPageNameHelp->setWordWrap(true);
    QFont small = WebPageNameHelp->font();
    // The hint is drawn at 90% of the label font, e.g. 10 pt becomes 9 pt.
    small.setPointSizeF(small.pointSizeF() * 0.9);
    WebPageNameHelp->setFont(small);
    WebPageNameHelp->setStyleSheet(QStringLiteral("color: #555;"));
    WebPageMessage = MakeLabel("WebPageMessage", QStringLiteral("Message for the Top of the WebPage"), g.parent);
    InputWebPageMessage = MakeEdit("InputWebPageMessage", WebPageMessage, g.parent);
    InputWebPageMessage->setText(QStringLiteral("Hope you enjoy the pictures!"));
    NextStep_2 = MakeButton("NextStep_2", QStringLiteral("Next Step >>"), g.parent);

    // Each caption above its box, the box as wide as the column.
    g.grid->addWidget(WebPageTitle, g.row++, 0, 1, 3);
    // The edit spans columns 0 and 1 and its help icon sits in column 2 of the same row, so the
    // row only advances after the icon.
    g.grid->addWidget(InputWebPageTitle, g.row, 0, 1, 2);
    g.grid->addWidget(HelpTips_View1[0], g.row++, 2);
    g.grid->addWidget(WebPageName, g.row++, 0, 1, 3);
    g.grid->addWidget(InputWebPageName, g.row, 0, 1, 2);
    g.grid->addWidget(HelpTips_View1[1], g.row++, 2);
    g.grid->addWidget(WebPageNameHelp, g.row++, 0, 1, 2);
    g.grid->addWidget(WebPageMessage, g.row++, 0, 1, 3);
    g.grid->addWidget(InputWebPageMessage, g.row, 0, 1, 2);
    g.grid->addWidget(HelpTips_View1[2], g.row++, 2);
    g.grid->addWidget(NextStep_2, g.row++, 0, 1, 3, Qt::AlignRight);
}

// Step 3: the picture size and links, and the button that makes and sends the page.
void FormXfer::BuildStyleStep(StepRows& g)
{
    WPageStyle = new QGroupBox(QStringLiteral("Web Page Style "), g.parent);
    WPageStyle->setObjectName(QStringLiteral("WPageStyle"));
    auto* styleLayout = new QGridLayout(WPageStyle);
    labWebPageStyle = MakeLabel("labWebPageStyle", QStringLiteral("Picture Size:"), WPageStyle);
    Combo1 = new QComboBox(WPageStyle);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->addItems({QStringLiteral("Fullsize (1 Per Page)"), QStringLiteral("Medium (2 Per Line)"),
                      QStringLiteral("Small (4 Per Line)")});
    // With the placeholder and index -1 no size is chosen at first; Command1_Click then passes an
    // empty entry to PageStyleFromEntry.
    Combo1->setPlaceholderText(QStringLiteral("Choose a Size"));
    Combo1->setCurrentIndex(-1);
    labWebPageStyle->setBuddy(Combo1);
    Combo1->setAccessibleName(labWebPageStyle->text());
    chkAddLinks = new QCheckBox(QStringLiteral("Add a Link to the Fullsize Picture"), WPageStyle);
    chkAddLinks->setObjectName(QStringLiteral("chkAddLinks"));
    styleLayout->addWidget(labWebPageStyle, 0, 0);
    styleLayout->addWidget(Combo1, 0, 1);
    styleLayout->addWidget(chkAddLinks, 1, 0, 1, 2);
    styleLayout->setColumnStretch(1, 1);
    Command1 = MakeButton("Command1", QStringLiteral("Send! (And Create Web Page!)"), g.parent);
    g.grid->addWidget(WPageStyle, g.row++, 0, 1, 3);
    g.grid->addWidget(Command1, g.row++, 0, 1, 3, Qt::AlignRight);
}

// Step 4: the announcement mail.
void FormXfer::BuildAnnounceStep(StepRows& g)
{
    Label2 = MakeLabel("Label2", QStringLiteral("Send E-Mail Telling Others To Go Get the Pics!"), g.parent);
    Label2->setFont(g.big);
    Label3 = MakeLabel("Label3",
                       QStringLiteral("Here is the Message that Will Be Sent. You can make changes just by clicking "
                                      "below and typing."),
                       g.parent);
    Label3->setWordWrap(true);
    labMail[0] = MakeLabel("labMail_0", QStringLiteral("E-Mail To:"), g.parent);
    txtMailTo = MakeEdit("txtMailTo", labMail[0], g.parent);
    labMail[1] = MakeLabel("labMail_1", QStringLiteral("Subject:"), g.parent);
    txtSubject = MakeEdit("txtSubject", labMail[1], g.parent);
    // Starting text of the mail status; the SmtpJob's Status signal replaces it while sending.
    labMail[2] = MakeLabel("labMail_2", QStringLiteral("Not Connected..."), g.parent);
    labMail[2]->setFrameShape(QFrame::StyledPanel);
    labMail[2]->setFrameShadow(QFrame::Sunken);
    labMail[2]->setAccessibleName(QStringLiteral("Mail status"));
    Text1 = new QPlainTextEdit(g.parent);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setAccessibleName(QStringLiteral("Message"));
    Text1->setMinimumHeight(120);
    chkSendCopytoMe = new QCheckBox(QStringLiteral("Send a Copy to Myself"), g.parent);
    chkSendCopytoMe->setObjectName(QStringLiteral("chkSendCopytoMe"));
    // On by default; its caption is replaced at step 4 by the one from xfer::Step4Fields.
    chkSendCopytoMe->setChecked(true);
    Command2 = MakeButton("Command2", QStringLiteral("Send Message Now."), g.parent);
    Command2->setToolTip(QStringLiteral("Start SNAPWELL Mail and Send the Above Text in an EMail"));
    g.grid->addWidget(Label2, g.row++, 0, 1, 3);
    g.grid->addWidget(Label3, g.row++, 0, 1, 3);
    g.grid->addWidget(labMail[0], g.row, 0);
    g.grid->addWidget(txtMailTo, g.row, 1);
    g.grid->addWidget(HelpTips_View1[3], g.row++, 2);
    g.grid->addWidget(labMail[1], g.row, 0);
    g.grid->addWidget(txtSubject, g.row++, 1);
    g.grid->addWidget(Text1, g.row++, 0, 1, 3);
    g.grid->addWidget(chkSendCopytoMe, g.row++, 0, 1, 3);
    // The status label and the send button share the last row.
    g.grid->addWidget(labMail[2], g.row, 0, 1, 2);
    g.grid->addWidget(Command2, g.row++, 2, Qt::AlignRight);
}

void FormXfer::ShowStep(xfer::Step step)
{
    // Widgets outside these groups (the drive, folder and file lists, Label1 and Command3) are
    // never hidden and stay visible at every step.
    const xfer::StepView v = xfer::ViewOf(step, m_ctx.settings);
    const auto show = [](bool visible, std::initializer_list<QWidget*> widgets) {
        for (QWidget* w : widgets)
            w->setVisible(visible);
    };
    show(v.Preview, {PicPreview, shpPreviewBorder, LabelPreview, Command4});
    show(v.Heading, {label3a, label3b});
    show(v.Describe, {WebPageTitle, InputWebPageTitle, WebPageName, InputWebPageName, WebPageNameHelp,
                      WebPageMessage, InputWebPageMessage});
    show(v.DescribeHelp, {HelpTips_View1[0], HelpTips_View1[1], HelpTips_View1[2]});
    show(v.NextStep, {NextStep_2});
    show(v.Style, {WPageStyle, Command1});
    show(v.Announce, {Label2, Label3, Text1, txtMailTo, txtSubject, labMail[0], labMail[1], labMail[2],
                      chkSendCopytoMe});
    // Help icon 3 has its own flag, apart from the other three.
    show(v.AnnounceHelp, {HelpTips_View1[3]});
    show(v.SendButton, {Command2});
}

void FormXfer::Form_Load()
{
    const AppSettings& s = m_ctx.settings;
    // Only a notice: the window still opens, and Command4_Click checks the FTP address again.
    if (s.FtpAddress.empty())
        m_ctx.prompter.Message(QString::fromLatin1(xfer::kNoFtpOnOpen));

    // A pictures folder that went missing leaves the lists where they are.
    Drive1->SetDrive(Q(s.PicturesDrive));
    // SetPath yields an error value that is true on failure, so a missing pictures folder falls
    // back to the drive's folder.
    if (Dir1->SetPath(Q(s.PicturesLocation)))
        Dir1->SetPath(Drive1->Drive());
    // Brings the file list to the folder shown when it has no path yet or points elsewhere.
    if (File1->Path().isEmpty() || File1->Path() != Dir1->Path())
        File1->SetPath(Dir1->Path());

    // A user name "X" gives the default title "X's Picture Show".
    InputWebPageTitle->setText(Q(s.UserName) + QStringLiteral("'s Picture Show"));
    // Every window starts at step 1, whatever step an earlier one reached.
    ShowStep(xfer::Step::ChoosePictures);
}

void FormXfer::Drive1_Change()
{
    // On failure the message is shown and the drive box is put back to the drive of the folder
    // still in use, so the two lists agree.
    if (Error e = Dir1->SetPath(Drive1->Drive())) {
        m_ctx.prompter.Message(Q(ErrorMessage(e.number)));
        Drive1->ShowDriveOf(Dir1->Path());
    }
}

void FormXfer::Dir1_Change()
{
    File1->SetPath(Dir1->Path());
}

void FormXfer::File1_Click()
{
    // Cleared first, so no current row or a path with no host form leaves the preview empty rather
    // than showing the last picture.
    PicPreview->Clear();
    const int index = File1->ListIndex();
    if (index < 0)
        return;
    const std::string path = JoinPath(S(File1->Path()), S(File1->Name(index)));
    // The list works in the program's drive paths; the image is loaded from the host path those
    // map to, and only when one exists.
    if (auto host = m_ctx.fs.drives().ToHost(path))
        PicPreview->LoadPicture(Q(*host));
}

void FormXfer::Command4_Click()
{
    // A click while renames or the page write run is ignored, so one disk job runs at a time.
    if (m_diskJob)
        return;
    std::vector<xfer::ListEntry> entries;
    for (int i = 0; i < File1->ListCount(); ++i)
        entries.push_back({S(File1->Name(i)), File1->IsSelected(i)});

    const xfer::Step1 outcome = xfer::Step1Outcome(entries, m_ctx.settings.FtpAddress);
    if (outcome == xfer::Step1::NothingSelected) {
        m_ctx.prompter.Message(QString::fromLatin1(xfer::kNothingSelected));
        return;
    }

    // The renames go beside the window; step 2 follows in a slot.
    std::vector<xfer::DashRename> renames = xfer::DashRenames(entries);
    // With nothing to rename, step 2 follows at once with an empty result and no thread.
    if (renames.empty()) {
        DashRenames_Finished({}, outcome);
        return;
    }
    auto job = std::make_unique<DashRenameJob>(m_ctx.fs, S(File1->Path()), std::move(renames));
    connect(job.get(), &DashRenameJob::Finished, this,
            [this, outcome](const DashRenameResult& result) {
                // EndDiskJob comes first, so the lists are enabled again and DiskWorkRunning is
                // false before step 2 appears.
                EndDiskJob();
                DashRenames_Finished(result, outcome);
            });
    StartDiskJob(std::make_unique<JobThread>(std::move(job)));
}

void FormXfer::DashRenames_Finished(const DashRenameResult& result, xfer::Step1 outcome)
{
    // A name that is taken already keeps its dash: reported, the rest went on.
    for (const DashRenameOutcome& o : result.Outcomes) {
        const xfer::DashRename& r = o.Rename;
        // A failed rename is reported on its own and the loop goes on with the next one.
        if (o.Failure) {
            m_ctx.prompter.Message(Q(RenameErrorMessage(r.From, r.To, o.Failure.number)));
            continue;
        }
        // The row is renamed only if it still exists and still shows the old name; a row out of
        // range or changed since is left alone.
        if (QListWidgetItem* item = File1->item(static_cast<int>(r.Index)); item && item->text() == Q(r.From))
            item->setText(Q(r.To));
    }

    ShowStep(xfer::Step::Describe);
    // The page can still be described without an FTP address; the user is told it cannot be sent
    // yet.
    if (outcome == xfer::Step1::DescribeWithoutFtp)
        m_ctx.prompter.Message(QString::fromLatin1(xfer::kNoFtpAtStep2));
}

void FormXfer::NextStep_2_Click()
{
    // The typed name is lower-cased first, e.g. "Pics_TITLE" is checked as "pics_title".
    const auto name = xfer::Step2PageName(S(InputWebPageName->text().toLower()));
    if (!name) {
        m_ctx.prompter.Message(QString::fromLatin1(xfer::kNoPageName));
        return;
    }
    // The page is written as name + ".htm" beside the pictures.
    if (const NameProblem problem = CheckTypedName(*name); problem != NameProblem::None) {
        m_ctx.prompter.Message(Q(NameProblemText(problem)));
        return;
    }
    // The checked name is written back, so Command1_Click and the upload's
    // CurrentTransferSelection read the same name.
    InputWebPageName->setText(Q(*name));
    ShowStep(xfer::Step::ChooseStyle);
}

void FormXfer::Command1_Click()
{
    if (m_diskJob)
        return;
    GalleryRequest request;
    request.PicturesFolder = S(File1->Path());
    for (const QString& name : File1->SelectedNames())
        request.PictureNames.push_back(S(name));
    request.PageName = S(InputWebPageName->text());
    request.PageTitle = S(InputWebPageTitle->text());
    request.PageMessage = S(InputWebPageMessage->text());
    // Index -1 means the placeholder is still shown: an empty entry goes to PageStyleFromEntry
    // instead of the placeholder text.
    request.Style = PageStyleFromEntry(Combo1->currentIndex() < 0 ? std::string() : S(Combo1->currentText()));
    request.AddLinks = chkAddLinks->isChecked();

    const AppSettings& s = m_ctx.settings;
    PageContext page;
    page.UserName = s.UserName;
    page.UserEmail = s.UserEmail;
    page.WebSiteAddress = s.WebSiteAddress;
    page.ProgramVersion = S(m_ctx.ProgramVersion);
    page.HomepageAddress = S(m_ctx.web.HomePage);
    page.GreetingCardAddress = S(m_ctx.web.GreetingCardSite);
    const QString point = QLocale().decimalPoint();
    // Only a single ASCII character is used as the page's decimal point, e.g. ',' in a German
    // locale; a longer or non-ASCII point falls back to '.'.
    page.DecimalPoint = point.size() == 1 && point.at(0).unicode() < 0x80 ? point.at(0).toLatin1() : '.';
    // The time at the moment of pressing; GalleryPage_Finished takes a fresh one for the
    // announcement.
    page.NowText = NowText();

    // The page is written beside the window; the upload opens in a slot.
    auto job = std::make_unique<GalleryPageJob>(m_ctx.fs, std::move(request), std::move(page));
    connect(job.get(), &GalleryPageJob::Finished, this, [this](const GalleryPageResult& result) {
        // The job is gone and the controls enabled before the result is handled, so a failure
        // leaves step 3 ready for another press.
        EndDiskJob();
        GalleryPage_Finished(result);
    });
    StartDiskJob(std::make_unique<JobThread>(std::move(job)));
}

void FormXfer::GalleryPage_Finished(const GalleryPageResult& result)
{
    // The page must exist before anything is uploaded: on failure the
    // window stays here so the user can put it right and press again.
    if (result.Failure) {
        m_ctx.prompter.Message(Q(WebPageErrorMessage(GalleryPagePath(result.Request), result.Failure.number)));
        return;
    }

    // The upload window opens before step 4 shows, so sending can start while the mail is being
    // edited.
    OpenUploadWindow();
    ShowStep(xfer::Step::Announce);

    const xfer::AnnounceFields fields = xfer::Step4Fields(m_ctx.settings);
    txtSubject->setText(Q(fields.Subject));
    txtMailTo->setText(Q(fields.MailTo));
    chkSendCopytoMe->setText(Q(fields.CopyCaption));

    PageContext page = result.Context;
    // The announcement gets the time it is built, not the time the page write started.
    page.NowText = NowText();
    QString text = Q(BuildAnnouncement(result.Request, page));
    // The plain-text box works with LF line ends; Text1Value turns them back into CR LF for the
    // mail. A lone CR is left as it is.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    Text1->setPlainText(text);
}

// While the disk work runs, the lists and the step buttons wait with it:
// the result names the files of the list as it stood.
void FormXfer::StartDiskJob(std::unique_ptr<JobThread> thread)
{
    // Stored before Start, so DiskWorkRunning and the click guards are already true when the
    // thread begins.
    m_diskJob = std::move(thread);
    // Taken before SetWaiting, because disabling the focused list or button moves the focus away.
    m_focusBeforeJob = focusWidget();
    SetWaiting(true);
    m_diskJob->Start();
}

void FormXfer::EndDiskJob()
{
    // EndDiskJob is only called from the job's Finished slots, after the work is done.
    m_diskJob.reset();  // Run() has returned; this joins the thread
    SetWaiting(false);
    // QPointer is null if the widget was destroyed; a hidden or disabled widget cannot take the
    // focus back.
    if (m_focusBeforeJob && m_focusBeforeJob->isVisible() && m_focusBeforeJob->isEnabled())
        m_focusBeforeJob->setFocus();
    m_focusBeforeJob.clear();
}

void FormXfer::SetWaiting(bool waiting)
{
    // These controls hold the choices the job's result refers to; the mail boxes and NextStep_2
    // stay usable.
    for (QWidget* w : std::initializer_list<QWidget*>{Drive1, Dir1, File1, Command4, WPageStyle, Command1})
        w->setEnabled(!waiting);
    if (waiting)
        setCursor(Qt::BusyCursor);
    else
        unsetCursor();
}

void FormXfer::OpenUploadWindow()
{
    // A finished upload window is final: each new page gets a fresh one.
    // One still sending keeps its window (and its files) until it has ended.
    if (const FormFTP* running = m_ctx.windows.Find<FormFTP>(); running && running->Uploading())
        m_ctx.windows.Release<FormFTP>();
    // The upload window calls back later; through the QPointer a closed FormXfer gives an empty
    // selection instead of a dangling call.
    const QPointer<FormXfer> self(this);
    m_ctx.windows.Fresh<FormFTP>(UploadRequest{[self] { return self ? self->CurrentTransferSelection() : TransferSelection{}; }});
}

void FormXfer::OpenMaintenanceWindow()
{
    m_ctx.windows.Show<FormFTPMaintenance>();
}

TransferSelection FormXfer::CurrentTransferSelection() const
{
    TransferSelection sel;
    // Read at call time from the list and the name box, not from a copy taken at step 3.
    sel.Folder = S(File1->Path());
    for (const QString& name : File1->SelectedNames())
        sel.Names.push_back(S(name));
    sel.PageName = S(InputWebPageName->text());
    return sel;
}

void FormXfer::Command3_Click()
{
    close();
}

void FormXfer::mnuFileClose_Click()
{
    close();
}

void FormXfer::mnu_FtpGoMaintenance_Click()
{
    OpenMaintenanceWindow();
}

void FormXfer::HelpTips_View1_Click(int index)
{
    // The tip index chooses the text; the two addresses fill the examples that HelpTip puts into
    // it.
    const xfer::Tip tip = xfer::HelpTip(index, "anna@example.com", "ben@example.net");
    frmTip::ShowTip(m_ctx, Q(tip.Text), Q(tip.Title));
}

// --- the mailer -----------------------------------------------------------

QString FormXfer::Text1Value() const
{
    QString text = Text1->toPlainText();
    // The inverse of the conversion in GalleryPage_Finished, e.g. "a\nb" becomes "a\r\nb" for the
    // mail.
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
}

MailStage FormXfer::Stage() const
{
    // With no mail job, or one already deleted (the QPointer is then null), the stage is idle.
    return m_mailJob ? m_mailJob->Stage() : mail::kIdle;
}

void FormXfer::Command2_Click()
{
    // One recipient per comma: a line break would smuggle in recipients the
    // box does not show on one line.
    const QString mailTo = txtMailTo->text();
    if (mailTo.contains(QLatin1Char('\r')) || mailTo.contains(QLatin1Char('\n'))) {
        m_ctx.prompter.Message(QStringLiteral("The \"E-Mail To:\" box holds a line break. Please put the addresses "
                                              "on one line, separated by commas."));
        return;
    }
    MailJobRequest request;
    request.Server = m_ctx.settings.SmtpServer;
    request.Connection = m_ctx.connection;
    request.ReplyTimeout = m_mailTimeout;
    MailValues& v = request.Values;
    v.UserEmail = m_ctx.settings.UserEmail;
    v.MailTo = S(mailTo);
    v.Subject = S(txtSubject->text());
    v.Message = S(Text1Value());
    v.SendCopyToMe = chkSendCopytoMe->isChecked();
    // Built from the one-line address list, the copy flag and the user's own address, so a copy
    // goes to the user only when the box is checked.
    v.RecipientCommands = RecipientCommands(v.MailTo, v.SendCopyToMe, v.UserEmail);

    // A previous job is deleted before a new one starts; deleting a QObject drops its connections,
    // so its late signals cannot reach this window. The QPointer is null when there is none.
    delete m_mailJob;
    m_mailJob = new SmtpJob(std::move(request), this);
    connect(m_mailJob, &SmtpJob::Status, labMail[2], &QLabel::setText);
    connect(m_mailJob, &SmtpJob::Settled, this, &FormXfer::RestorePointer);
    // Settled, Done and Failed all restore the pointer; RestorePointer does nothing once the
    // cursor is gone, so several of them arriving in turn is harmless.
    connect(m_mailJob, &SmtpJob::Done, this, [this](const QString& message) {
        RestorePointer();
        m_ctx.prompter.Message(message);
    });
    connect(m_mailJob, &SmtpJob::Failed, this, [this](const QString& message, const QString& title) {
        RestorePointer();
        m_ctx.prompter.Message(message, title);
    });
    // A resend while the cursor still waits keeps the one wait cursor instead of stacking a
    // second.
    if (!m_wait)
        m_wait.emplace();
    // All signals are connected and the step shown before Start, so no status emitted at start is
    // missed.
    ShowStep(xfer::Step::Announced);
    m_mailJob->Start();
}

void FormXfer::RestorePointer()
{
    // Destroying the WaitCursor ends the wait; on an empty optional reset does nothing.
    m_wait.reset();
}

}  // namespace snapwell
