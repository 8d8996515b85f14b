/*
 * Builds and drives the FTP maintenance window. The constructor lays out the widgets and starts a
 * listing at once. StartWork hands the kept connection (m_site) and an optional list of names to
 * delete to an FtpSiteJob running on a JobThread. Job_Finished turns the job's result into a
 * status, a message or a fresh listing, and keeps the returned connection for the next deletion.
 * The window is busy from StartWork until Job_Finished or closing (m_wait is set); meanwhile the
 * refresh and delete buttons are disabled and StartWork returns at once. Closing by button or
 * title bar abandons the job and aborts the kept session.
 */
#include "web/FormFTPMaintenance.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#include "app/AppContext.h"
#include "app/frmTip.h"
#include "web/FtpJobs.h"
#include "platform/QtText.h"
#include "platform/WaitCursor.h"
#include "web/FtpWindowParts.h"
#include "web/GroupSelect.h"
#include "widgets/HelpIcon.h"
#include "widgets/HotSpot.h"

namespace snapwell {

namespace {

// Creates a push button owned by parent, carrying the given object name so it can be found by
// name.
QPushButton* MakeButton(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

// Creates a check box owned by parent, with the given object name and starting state.
QCheckBox* MakeCheck(QWidget* parent, const char* name, const QString& text, bool checked)
{
    auto* c = new QCheckBox(text, parent);
    c->setObjectName(QLatin1String(name));
    c->setChecked(checked);
    return c;
}

// Each list item keeps the name's raw bytes under this role. The shown text is a UTF-8 decoding
// that can differ from those bytes, so group selection and deletion read the stored bytes through
// EntryName, never the text.
constexpr int kNameRole = Qt::UserRole;  // the name's bytes as the server sent them

}  // namespace

// WA_DeleteOnClose makes Qt destroy the window after it closes. Every widget is parented to the
// central widget, which owns it; the raw pointer members are not deleted by hand.
FormFTPMaintenance::FormFTPMaintenance(AppContext& context, QWidget* parent) : QMainWindow(parent), ctx(context)
{
    setObjectName(QStringLiteral("FormFTPMaintenance"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("perform FTP File Maintenance"));

    auto* central = new QWidget(this);
    setCentralWidget(central);

    labTitle_0 = new QLabel(QStringLiteral("Files on your FTP Server:"), central);
    labTitle_0->setObjectName(QStringLiteral("labTitle_0"));
    QFont heading = labTitle_0->font();
    heading.setBold(true);
    // The heading is the label's own font, bold and 15% larger; a point size of 10 becomes 11.5.
    heading.setPointSizeF(heading.pointSizeF() * 1.15);
    labTitle_0->setFont(heading);

    FTPFileContents = new QListWidget(central);
    FTPFileContents->setObjectName(QStringLiteral("FTPFileContents"));
    // A click toggles one entry, so a group built up by "+ Group" is not
    // lost to a stray click.
    FTPFileContents->setSelectionMode(QAbstractItemView::MultiSelection);
    FTPFileContents->setToolTip(QStringLiteral("Shows the contents of your FTP Site"));
    FTPFileContents->setAccessibleName(labTitle_0->text());
    FTPFileContents->setMinimumSize(260, 260);

    comRefreshList = MakeButton(central, "comRefreshList", QStringLiteral("Refresh List"));
    comAddSub = MakeButton(central, "comAddSub", QStringLiteral("+/- All"));
    comAddSubGroup = MakeButton(central, "comAddSubGroup", QStringLiteral("+ Group"));
    Label1 = new QLabel(QStringLiteral("Group Accuracy"), central);
    Label1->setObjectName(QStringLiteral("Label1"));
    cbo_GroupAcc = new QComboBox(central);
    cbo_GroupAcc->setObjectName(QStringLiteral("cbo_GroupAcc"));
    // The user may type an accuracy, but NoInsert keeps typed values out of the item list. The
    // group button reads whatever text is current.
    cbo_GroupAcc->setEditable(true);
    cbo_GroupAcc->setInsertPolicy(QComboBox::NoInsert);
    for (int i = 1; i <= 9; ++i)
        cbo_GroupAcc->addItem(QString::number(i));
    cbo_GroupAcc->setMaximumWidth(60);
    Label1->setBuddy(cbo_GroupAcc);
    cbo_GroupAcc->setAccessibleName(Label1->text());
    scrollGroupAcc = new QScrollBar(Qt::Vertical, central);
    scrollGroupAcc->setObjectName(QStringLiteral("scrollGroupAcc"));
    // Same range as the nine combo items, 1 to 9, so each bar value has a matching item.
    scrollGroupAcc->setRange(1, 9);
    // Up arrow = larger number, as on a spinner.
    scrollGroupAcc->setInvertedAppearance(true);
    scrollGroupAcc->setInvertedControls(true);
    scrollGroupAcc->setFixedHeight(cbo_GroupAcc->sizeHint().height());
    scrollGroupAcc->setAccessibleName(Label1->text());
    comDelSel = MakeButton(central, "comDelSel", QStringLiteral("Delete Selected"));
    comDelAll = MakeButton(central, "comDelAll", QStringLiteral("Delete All"));
    chkConfirmDel = MakeCheck(central, "chkConfirmDel", QStringLiteral("Confirm Delete"), true);
    chkUseProxy = MakeCheck(central, "chkUseProxy", QStringLiteral("Use Proxy Server"), false);
    comClose = MakeButton(central, "comClose", QStringLiteral("Close"));
    lblStatus = new QLabel(QStringLiteral("Status of Connection..."), central);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setFrameShape(QFrame::StyledPanel);
    lblStatus->setFrameShadow(QFrame::Sunken);
    lblStatus->setAccessibleName(QStringLiteral("Status"));
    HelpTips_View = new HelpIcon(central);
    HelpTips_View->setObjectName(QStringLiteral("HelpTips_View"));

    auto* accuracy = new QHBoxLayout;
    accuracy->setSpacing(2);
    accuracy->addWidget(cbo_GroupAcc);
    accuracy->addWidget(scrollGroupAcc);
    accuracy->addStretch(1);

    auto* side = new QVBoxLayout;
    side->addWidget(comRefreshList);
    side->addSpacing(10);
    side->addWidget(comAddSub);
    side->addWidget(comAddSubGroup);
    side->addWidget(Label1);
    side->addLayout(accuracy);
    side->addSpacing(10);
    side->addWidget(comDelSel);
    side->addWidget(comDelAll);
    side->addWidget(chkConfirmDel);
    side->addStretch(1);
    side->addWidget(chkUseProxy);
    auto* bottomSide = new QHBoxLayout;
    bottomSide->addWidget(HelpTips_View);
    bottomSide->addWidget(comClose, 1);
    side->addLayout(bottomSide);

    auto* grid = new QGridLayout(central);
    grid->addWidget(labTitle_0, 0, 0, 1, 2);
    grid->addWidget(FTPFileContents, 1, 0);
    grid->addLayout(side, 1, 1);
    grid->addWidget(lblStatus, 2, 0, 1, 2);
    grid->setColumnStretch(0, 1);
    grid->setRowStretch(1, 1);
    resize(520, 420);

    connect(comRefreshList, &QPushButton::clicked, this, &FormFTPMaintenance::comRefreshList_Click);
    connect(comAddSub, &QPushButton::clicked, this, &FormFTPMaintenance::comAddSub_Click);
    connect(comAddSubGroup, &QPushButton::clicked, this, &FormFTPMaintenance::comAddSubGroup_Click);
    connect(comDelSel, &QPushButton::clicked, this, &FormFTPMaintenance::comDelSel_Click);
    connect(comDelAll, &QPushButton::clicked, this, &FormFTPMaintenance::comDelAll_Click);
    connect(comClose, &QPushButton::clicked, this, &FormFTPMaintenance::comClose_Click);
    connect(scrollGroupAcc, &QScrollBar::valueChanged, this, &FormFTPMaintenance::scrollGroupAcc_Change);
    connect(HelpTips_View, &HotSpot::Click, this, &FormFTPMaintenance::HelpTips_View_Click);
    // The help icon stands left of Close.
    setTabOrder(chkUseProxy, HelpTips_View);
    setTabOrder(HelpTips_View, comClose);

    // Form_Load: the listing starts at once and shows when it arrives.
    labTitle_0->setText(QStringLiteral("FTP Files on ") + Q(ctx.settings.FtpAddress));
    // The explicit call copies the bar's value into the combo text, so both start at 3.
    scrollGroupAcc->setValue(3);
    scrollGroupAcc_Change();
    // Only starts the listing: the list is filled later, when Job_Finished receives the result.
    comRefreshList_Click();
}

FormFTPMaintenance::~FormFTPMaintenance() = default;

// True from StartWork until Job_Finished or closeEvent resets m_wait.
bool FormFTPMaintenance::Busy() const
{
    return m_wait != nullptr;  // from the start of a listing or deletion until its result is shown
}

void FormFTPMaintenance::Status(const QString& text)
{
    lblStatus->setText(text);
}

// m_site here is only the connection kept between jobs; a running job already owns the one
// StartWork moved into it. An Aborter that comes back empty is skipped, and the session is then
// dropped with the site.
void FormFTPMaintenance::CloseConnection()
{
    m_connected = false;
    JobThread::Abandon(std::move(m_job));  // cancelled; the window does not wait for it
    // Dropped, not said goodbye to: a server that stopped answering would
    // hold the window thread in the wait for its reply to QUIT.
    if (m_site && m_site->session)
        if (const auto abort = m_site->session->Aborter())
            abort();
    m_site.reset();
}

// Only refresh and the two delete buttons are blocked; selection buttons and Close stay usable.
void FormFTPMaintenance::ShowBusy(bool busy)
{
    // A listing or deletion runs: what would start another waits for it
    // (a delete confirmed meanwhile would find no connection to use).
    for (QPushButton* b : {comRefreshList, comDelSel, comDelAll})
        b->setEnabled(!busy);
}

// One bool per row in row order; an empty list gives an empty vector.
std::vector<bool> FormFTPMaintenance::Selection() const
{
    std::vector<bool> selected;
    for (int i = 0; i < FTPFileContents->count(); ++i)
        selected.push_back(FTPFileContents->item(i)->isSelected());
    return selected;
}

// Applies only as far as the shorter of the list and the vector: extra rows keep their state and
// extra entries are ignored.
void FormFTPMaintenance::SetSelection(const std::vector<bool>& selected)
{
    for (int i = 0; i < FTPFileContents->count() && i < static_cast<int>(selected.size()); ++i)
        FTPFileContents->item(i)->setSelected(selected[static_cast<std::size_t>(i)]);
}

// The row must exist; the name comes from the bytes stored under kNameRole.
std::string FormFTPMaintenance::EntryName(int row) const
{
    return S(FTPFileContents->item(row)->data(kNameRole).toByteArray());
}

// An empty deletes list means a listing only; a non-empty one deletes those names with the kept
// connection, and the job then lists again.
void FormFTPMaintenance::StartWork(const std::vector<std::string>& deletes)
{
    if (Busy())
        return;  // the buttons that lead here are disabled meanwhile
    m_wait = std::make_unique<WaitCursor>();
    ShowBusy(true);
    // m_site is about to move into the job, so no connection is kept until a result returns one.
    m_connected = false;
    // A refresh empties the list at once; during a deletion the old entries stay visible until the
    // result arrives.
    if (deletes.empty()) {
        Status(QStringLiteral("Refreshing Directory Contents..."));
        FTPFileContents->clear();
    } else {
        Status(QStringLiteral("Deleteing Files..."));
    }
    // The kept connection goes to the job: it deletes with it, then closes it.
    auto job = std::make_unique<FtpSiteJob>(*ctx.ftp, FtpSessionOf(ctx, chkUseProxy->isChecked()),
                                            std::move(m_site), deletes);
    connect(job.get(), &FtpSiteJob::Status, this, &FormFTPMaintenance::Status);
    connect(job.get(), &FtpSiteJob::Finished, this, &FormFTPMaintenance::Job_Finished);
    // Both signals are connected before Start, so no report from the job can come before this
    // window listens.
    m_job = std::make_unique<JobThread>(std::move(job));
    m_job->Start();
}

void FormFTPMaintenance::comRefreshList_Click()
{
    StartWork({});
}

// The list and the busy state are cleared before the switch, so every outcome leaves the window
// idle. Only Done falls through to refill the list; each other case shows a message or status and
// returns with no kept connection.
void FormFTPMaintenance::Job_Finished(const FtpSiteResult& result)
{
    FTPFileContents->clear();
    m_wait.reset();
    ShowBusy(false);
    switch (result.end) {
    case FtpJobEnd::Done:
        break;
    case FtpJobEnd::OpenSession:
        ctx.prompter.Message(QStringLiteral(
            "Error: Is your Proxy Server connection not working? Please send feedback with Proxy Error 011 to the "
            "Author."));
        return;
    case FtpJobEnd::Connect:
    case FtpJobEnd::List:
    case FtpJobEnd::Stalled:
    case FtpJobEnd::Lost: {
        // A listing that fails is no empty site: the window stays, with the
        // host and what went wrong.
        Status(result.end == FtpJobEnd::Connect ? QStringLiteral("Not Connected.")
                                                : QStringLiteral("The FTP Site Could Not Be Listed."));
        QString message = QStringLiteral(
            "Error: Can Not Connect To The Webserver. Check the FTP setting or uncheck Use Proxy. Make sure you are "
            "online.");
        if (!result.reason.isEmpty())
            message += QStringLiteral("\r\n\r\n") + result.reason;
        ctx.prompter.Message(message);
        return;
    }
    case FtpJobEnd::Cancelled:
        Status(QStringLiteral("Cancelled."));
        return;
    case FtpJobEnd::HostKeyUnknown:
        if (result.hostKey && AskToTrustHostKey(ctx, *result.hostKey)) {
            // The refresh is queued to run after this slot returns. m_wait is already reset, so
            // StartWork will not return early.
            QTimer::singleShot(0, this, &FormFTPMaintenance::comRefreshList_Click);
            return;
        }
        Status(QStringLiteral("Not Connected."));
        return;
    }
    // The job hands back a connection for the next deletion. Connected() is true only if one came
    // back.
    m_site = result.site;
    m_connected = m_site != nullptr;
    statusBar()->showMessage(
        ConnectionDescription(FtpSessionOf(ctx, false).Server, result.tls, result.dataTls, result.passive));
    // Closing here also drops the connection just kept, through comClose_Click.
    if (result.names.isEmpty()) {
        // Only a listing that worked and holds no name is an empty site.
        ctx.prompter.Message(QStringLiteral("Empty FTP Site! There is nothing to do here."));
        comClose_Click();
        return;
    }
    for (const QByteArray& bytes : result.names) {
        // Names beginning with a dot are not shown. A site holding only such names gets an empty
        // list but no "Empty FTP Site" message.
        if (bytes.startsWith('.'))
            continue;
        auto* item = new QListWidgetItem(QString::fromUtf8(bytes), FTPFileContents);
        item->setData(kNameRole, bytes);
    }
    Status(QStringLiteral("Waiting for User Input."));
}

void FormFTPMaintenance::comAddSub_Click()
{
    // Reads every row's state, passes it through ToggleAll and applies the result row by row.
    SetSelection(ToggleAll(Selection()));
}

// Names and selection go to SelectGroup in the same row order, so its result maps straight back
// onto the rows.
void FormFTPMaintenance::comAddSubGroup_Click()
{
    std::vector<std::string> names;
    for (int i = 0; i < FTPFileContents->count(); ++i)
        names.push_back(EntryName(i));
    // The combo's current text, typed or picked, sets the accuracy.
    const int accuracy = GroupAccuracyFromText(S(cbo_GroupAcc->currentText()));
    SetSelection(SelectGroup(names, Selection(), accuracy));
}

void FormFTPMaintenance::comDelSel_Click()
{
    if (Busy())
        return;  // disabled while busy: asked nothing, so nothing is dropped
    // The question defaults to No, so pressing Enter keeps the files.
    if (chkConfirmDel->isChecked() &&
        ctx.prompter.Message(QStringLiteral("Are You Sure You Want to Delete SELECTED Files?"),
                             QStringLiteral("Delete Files...Are you Sure?"), Buttons::YesNo, Icon::Critical,
                             Answer::No) != Answer::Yes)
        return;
    std::vector<std::string> names;
    const std::vector<bool> selected = Selection();
    for (std::size_t i = 0; i < selected.size(); ++i)
        if (selected[i])
            names.push_back(EntryName(static_cast<int>(i)));
    // If nothing is selected, or no kept connection exists (for example after a failed listing),
    // pressing the button fetches a new listing instead of deleting.
    if (names.empty() || !m_connected) {
        // Nothing to delete, or no kept connection to delete with: list again.
        StartWork({});
        return;
    }
    StartWork(names);
}

void FormFTPMaintenance::comDelAll_Click()
{
    if (Busy())
        return;
    // Without "Confirm Delete" everything goes at once, as with "Delete Selected".
    if (chkConfirmDel->isChecked() &&
        ctx.prompter.Message(QStringLiteral("Are You Sure You Want to Delete ALL Files?"),
                             QStringLiteral("Delete All...Are you Sure?"), Buttons::YesNo, Icon::Critical,
                             Answer::No) != Answer::Yes)
        return;
    // Every row is selected, then the normal path runs. With "Confirm Delete" checked,
    // comDelSel_Click asks its own question too.
    SetSelection(std::vector<bool>(static_cast<std::size_t>(FTPFileContents->count()), true));
    comDelSel_Click();
}

void FormFTPMaintenance::comClose_Click()
{
    // close() then runs closeEvent, which calls CloseConnection again once the job and site are
    // already gone.
    CloseConnection();
    close();
}

void FormFTPMaintenance::scrollGroupAcc_Change()
{
    // Runs one way only: typing in the combo does not move the bar.
    cbo_GroupAcc->setEditText(QString::number(scrollGroupAcc->value()));
}

void FormFTPMaintenance::HelpTips_View_Click()
{
    // The tip window takes the text first, then the title.
    frmTip::ShowTip(ctx,
                    QStringLiteral("Click Refresh List to update the FTP Listing. To select like files, determine the "
                                   "accuracy you wish (eg. 1st letter the same or 1st 5 letters the same). Then click "
                                   "Group. NOTE: Selecting like files is case insensitive. You can change the FTP "
                                   "information on the main menu in Options."),
                    QStringLiteral("FTP File Maintenance Tip!"));
}

// Resetting m_wait makes Busy() false, even when no job result ever arrives.
void FormFTPMaintenance::closeEvent(QCloseEvent* event)
{
    // Closed by the title bar too: a running listing or deletion is
    // cancelled, and the kept connection goes with the window.
    CloseConnection();
    m_wait.reset();
    QMainWindow::closeEvent(event);
}

}  // namespace snapwell
