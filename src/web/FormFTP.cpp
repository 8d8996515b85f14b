/*
 * Uploads the chosen pictures, then their web page, to the configured FTP server. comDoFTP_Click
 * asks selectionSource for the current selection and builds one FtpUploadItem per picture plus one
 * for the page. It then runs an FtpUploadJob on a JobThread, whose signals drive the counters, the
 * two progress bars and the status bar. m_names maps each index the job reports to the name the
 * file goes up under. Job_Finished turns the job's end state into a final caption or message, and
 * may restart after a host key is trusted; closing the window abandons a running job.
 */
#include "web/FormFTP.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QStatusBar>
#include <QTimer>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/AppContext.h"
#include "app/frmTip.h"
#include "common/Paths.h"
#include "platform/QtText.h"
#include "platform/WaitCursor.h"
#include "web/FormFTPMaintenance.h"
#include "web/FtpRules.h"
#include "web/FtpWindowParts.h"
#include "web/GalleryPage.h"
#include "web/UploadPicture.h"
#include "widgets/HelpIcon.h"
#include "widgets/HotSpot.h"

namespace snapwell {

namespace {

// The button caption doubles as state: once it reads "Done.", comDoFTP_Click does nothing more for
// this window.
const char* const kDoneCaption = "Done.";
const char* const kNothingToUpload =
    "Nothing to Upload! Choose the Pictures and Create the Web Page in the Transfer Window First.";

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

}  // namespace

FormFTP::FormFTP(AppContext& context, UploadRequest request, QWidget* parent)
    : QMainWindow(parent), selectionSource(std::move(request.selection)), ctx(context)
{
    SetUpFtpWindow(this, "FormFTP", QStringLiteral("send files via FTP"), "mnuClose",
                   {mnuFile, mnuClose, mnu_FtpMaintenance, mnu_FtpGoMaintenance});

    auto* central = new QWidget(this);
    setCentralWidget(central);

    comDoFTP = new QPushButton(QStringLiteral("Upload All Files"), central);
    comDoFTP->setObjectName(QStringLiteral("comDoFTP"));
    comDoFTP->setDefault(true);
    comCancel = new QPushButton(QStringLiteral("Cancel"), central);
    comCancel->setObjectName(QStringLiteral("comCancel"));
    comCancel->setEnabled(false);
    comClose = new QPushButton(QStringLiteral("Close"), central);
    comClose->setObjectName(QStringLiteral("comClose"));
    chkUseProxy = new QCheckBox(QStringLiteral("Use a Proxy Server to Connect"), central);
    chkUseProxy->setObjectName(QStringLiteral("chkUseProxy"));
    labXferring_0 = MakeLabel(central, "labXferring_0", QStringLiteral("Success:"));
    labXferring_1 = MakeLabel(central, "labXferring_1", QStringLiteral("Errors:"));
    labXferring_2 = MakeLabel(central, "labXferring_2", QStringLiteral("Transferring File:"));
    labSuccess = MakeLabel(central, "labSuccess", QStringLiteral("0"));
    labError = MakeLabel(central, "labError", QStringLiteral("0"));
    labSuccess->setAccessibleName(labXferring_0->text());
    labError->setAccessibleName(labXferring_1->text());
    labFileXfering = MakeLabel(central, "labFileXfering", QStringLiteral("Click Upload All Files to Start"));
    labFileXfering->setAccessibleName(labXferring_2->text());
    labFileXfering->setMinimumWidth(260);
    ProgressBar1 = new QProgressBar(central);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setAccessibleName(QStringLiteral("Progress"));
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setVisible(false);
    ProgressFile = new QProgressBar(central);
    ProgressFile->setObjectName(QStringLiteral("ProgressFile"));
    ProgressFile->setAccessibleName(QStringLiteral("File progress"));
    ProgressFile->setRange(0, 1000);
    ProgressFile->setTextVisible(false);
    ProgressFile->setMaximumHeight(8);
    ProgressFile->setVisible(false);
    HelpTips_View = new HelpIcon(central);
    HelpTips_View->setObjectName(QStringLiteral("HelpTips_View"));

    for (QLabel* counter : {labSuccess, labError}) {
        QFont f = counter->font();
        f.setBold(true);
        counter->setFont(f);
    }

    auto* counters = new QGridLayout;
    counters->setHorizontalSpacing(12);
    counters->addWidget(labXferring_0, 0, 0, Qt::AlignRight);
    counters->addWidget(labSuccess, 0, 1);
    counters->addWidget(labXferring_1, 1, 0, Qt::AlignRight);
    counters->addWidget(labError, 1, 1);
    counters->addWidget(labXferring_2, 2, 0, Qt::AlignRight);
    counters->addWidget(labFileXfering, 2, 1);
    counters->setColumnStretch(1, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(chkUseProxy);
    buttons->addStretch(1);
    buttons->addWidget(HelpTips_View);
    buttons->addWidget(comDoFTP);
    buttons->addWidget(comCancel);
    buttons->addWidget(comClose);

    auto* layout = new QVBoxLayout(central);
    layout->addLayout(counters);
    layout->addWidget(ProgressBar1);
    layout->addWidget(ProgressFile);
    layout->addStretch(1);
    layout->addLayout(buttons);
    resize(480, 200);

    connect(comDoFTP, &QPushButton::clicked, this, &FormFTP::comDoFTP_Click);
    connect(comCancel, &QPushButton::clicked, this, &FormFTP::comCancel_Click);
    connect(comClose, &QPushButton::clicked, this, &FormFTP::comClose_Click);
    connect(mnuClose, &QAction::triggered, this, &FormFTP::mnuClose_Click);
    connect(mnu_FtpGoMaintenance, &QAction::triggered, this, &FormFTP::mnu_FtpGoMaintenance_Click);
    connect(HelpTips_View, &HotSpot::Click, this, &FormFTP::HelpTips_View_Click);
    // Tab follows the bottom row from left to right.
    setTabOrder(chkUseProxy, HelpTips_View);
    setTabOrder(HelpTips_View, comDoFTP);
    setTabOrder(comDoFTP, comClose);
}

FormFTP::~FormFTP() = default;

void FormFTP::CountResult(bool stored)
{
    if (stored) {
        ++m_success;
        labSuccess->setText(QString::number(m_success));
    } else {
        ++m_errors;
        labError->setText(QString::number(m_errors));
    }
}

void FormFTP::comDoFTP_Click()
{
    // A second click during an upload, or after a finished one, is ignored.
    if (Uploading() || comDoFTP->text() == QLatin1String(kDoneCaption))
        return;
    const TransferSelection selection = selectionSource ? selectionSource() : TransferSelection{};
    if (selection.PageName.empty()) {
        // No transfer window, so no page and no pictures: nothing to connect for.
        ctx.prompter.Message(QString::fromLatin1(kNothingToUpload));
        return;
    }
    // The wait cursor lasts until Job_Finished or closeEvent resets it.
    m_wait = std::make_unique<WaitCursor>();
    m_done = m_success = m_errors = 0;
    labSuccess->setText(QStringLiteral("0"));
    labError->setText(QStringLiteral("0"));

    m_total = static_cast<int>(selection.Names.size());
    ProgressBar1->setMinimum(0);
    // One step per picture plus one for the page: 5 pictures give a range of 0 to 6.
    ProgressBar1->setMaximum(m_total + 1);
    ProgressBar1->setVisible(true);
    ProgressBar1->setValue(0);
    ProgressFile->setValue(0);
    ProgressFile->setVisible(true);

    const FtpSession session = FtpSessionOf(ctx, chkUseProxy->isChecked());
    m_server = session.Server;
    labFileXfering->setText(QStringLiteral("Connecting to ") + Q(session.Server));
    statusBar()->clearMessage();

    // Every picture in binary, then the page as text; a local file that
    // cannot be found counts as one error when its turn comes. A HEIC goes
    // up as the JPEG the page names, made by the job when its turn comes.
    const std::string folder = AddBackslash(selection.Folder);
    std::vector<FtpUploadItem> items;
    // Each item gets its host path, or an empty one when the path cannot be mapped; per the
    // comment above, that file then counts as one error when its turn comes.
    auto add = [&](const std::string& name, const std::string& remoteName, FtpTransferType type) {
        const auto host = ctx.fs.drives().ToHost(folder + name);
        const bool picture = type == FtpTransferType::Binary;
        items.push_back({host.ok() ? host->str() : std::string(), remoteName, type, PublishedAsJpeg(name), picture,
                         !picture});
    };
    // The names they go up under are given by the job, which reads the
    // folder first (a slow folder does not hold the window).
    for (const std::string& name : selection.Names)
        add(name, name, FtpTransferType::Binary);
    // The page goes last, in text mode, under the same name it has locally.
    add(selection.PageName + ".htm", selection.PageName + ".htm", FtpTransferType::Ascii);
    // Starts as the local names and is replaced when PicturesNamed brings the names the pictures
    // go up under.
    m_names.clear();
    for (const FtpUploadItem& item : items)
        m_names.push_back(item.remoteName);
    m_notSent.clear();
    m_notSentNames.clear();
    m_next = 0;

    auto job = std::make_unique<FtpUploadJob>(*ctx.ftp, session, std::move(items));
    job->NamePictures(ctx.fs, selection.Folder, selection.Names);
    connect(job.get(), &FtpUploadJob::PicturesNamed, this, [this](const QStringList& remoteNames) {
        m_names.clear();
        for (const QString& name : remoteNames)
            m_names.push_back(S(name));
    });
    // Only a single ASCII character is passed on as the decimal point; any other locale gets '.'.
    const QString point = QLocale().decimalPoint();
    job->SetPublishing({ctx.connection.removeLocation, ctx.connection.webSizedCopies,
                        point.size() == 1 && point.at(0).unicode() < 0x80 ? point.at(0).toLatin1() : '.'});
    connect(job.get(), &FtpUploadJob::Connected, this, [this](bool tls, bool dataTls, bool passive) {
        statusBar()->showMessage(ConnectionDescription(m_server, tls, dataTls, passive));
    });
    connect(job.get(), &FtpUploadJob::FileStarted, this, &FormFTP::Job_FileStarted);
    connect(job.get(), &FtpUploadJob::FilePrepared, this, &FormFTP::Job_FilePrepared);
    connect(job.get(), &FtpUploadJob::FileProgress, this, &FormFTP::Job_FileProgress);
    connect(job.get(), &FtpUploadJob::FileDone, this, &FormFTP::Job_FileDone);
    connect(job.get(), &FtpUploadJob::Finished, this, &FormFTP::Job_Finished);
    comDoFTP->setEnabled(false);
    comCancel->setEnabled(true);
    m_job = std::make_unique<JobThread>(std::move(job));
    m_job->Start();
}

void FormFTP::Job_FileStarted(int index)
{
    // index is a position in m_names, in upload order: pictures first, then the page.
    labFileXfering->setText(Q(m_names.at(static_cast<std::size_t>(index))));
    ProgressFile->setValue(0);
}

void FormFTP::Job_FilePrepared(int index, bool locationRemoved, bool)
{
    if (locationRemoved)
        labFileXfering->setText(Q(m_names.at(static_cast<std::size_t>(index))) + QStringLiteral(" (location removed)"));
}

void FormFTP::Job_FileProgress(int, qint64 done, qint64 total)
{
    // Per-mille of the current file: 300 of 1200 bytes gives 250. A zero total shows 0.
    ProgressFile->setValue(total > 0 ? static_cast<int>(done * 1000 / total) : 0);
}

void FormFTP::Job_FileDone(int index, bool stored, const QString& reason)
{
    // Indices below m_total are pictures; the page, at index m_total, fills the bar to its
    // maximum.
    if (index < m_total) {
        ++m_done;
        ProgressBar1->setValue(m_done);
    } else {
        ProgressBar1->setValue(m_total + 1);
    }
    // The first index not yet tried, which the Lost message uses to list the files that were never
    // sent.
    m_next = index + 1;
    if (stored) {
        ProgressFile->setValue(1000);
    } else {
        const QString name = Q(m_names.at(static_cast<std::size_t>(index)));
        const QString line = name + QStringLiteral(": ") + reason;
        statusBar()->showMessage(line);
        m_notSent.append(line);
        m_notSentNames.append(name);
    }
    CountResult(stored);
}

void FormFTP::Job_Finished(const FtpUploadResult& result)
{
    comCancel->setEnabled(false);
    comDoFTP->setEnabled(true);
    ProgressFile->setVisible(false);
    m_wait.reset();
    if (result.end == FtpJobEnd::Done) {
        comDoFTP->setText(QLatin1String(kDoneCaption));
        labFileXfering->setVisible(false);
        statusBar()->showMessage(ConnectionDescription(m_server, result.tls, result.dataTls, result.passive));
        // Each file that failed, by name, with what went wrong.
        if (!m_notSent.isEmpty())
            ctx.prompter.Message(QStringLiteral("These Files Did Not Arrive on %1:").arg(Q(m_server)) +
                                 QStringLiteral("\r\n") + m_notSent.join(QStringLiteral("\r\n")));
        return;
    }
    QString message;
    switch (result.end) {
    case FtpJobEnd::Done:
        break;
    case FtpJobEnd::OpenSession:
        message = QStringLiteral("Error: Are you using a Proxy Server? Please send feedback to the Author via the "
                                 "website with Message Error 011. Quitting Transfer.");
        break;
    case FtpJobEnd::Connect:
    case FtpJobEnd::List:
        // The host and what went wrong (login, certificate, no answer) on a line of their own.
        message = QStringLiteral("Error: Can Not Connect To The Webserver. Check the Username, Password, Address "
                                 "and Try Again. Quitting Transfer.");
        if (!result.reason.isEmpty())
            message += QStringLiteral("\r\n\r\n") + result.reason;
        break;
    case FtpJobEnd::Stalled:
        message = QStringLiteral("Error: The Transfer of %1 Stalled. Quitting Transfer.").arg(result.reason);
        break;
    case FtpJobEnd::Lost: {
        // The failed ones, the one that found the server gone, and all not tried.
        QStringList names = m_notSentNames;
        // Everything from m_next on was never tried and is listed as not arrived as well.
        for (std::size_t i = static_cast<std::size_t>(m_next); i < m_names.size(); ++i)
            names.append(Q(m_names[i]));
        message = QStringLiteral("Error: The Connection to %1 Was Lost. Quitting Transfer.").arg(Q(m_server)) +
                  QStringLiteral("\r\n") + result.reason + QStringLiteral("\r\n\r\nThese Files Did Not Arrive:\r\n") +
                  names.join(QStringLiteral("\r\n"));
        break;
    }
    case FtpJobEnd::Cancelled:
        labFileXfering->setText(QStringLiteral("Upload Cancelled."));
        return;
    case FtpJobEnd::HostKeyUnknown:
        if (result.hostKey && AskToTrustHostKey(ctx, *result.hostKey)) {
            // Again from the start, now that the key is known.
            QTimer::singleShot(0, this, &FormFTP::comDoFTP_Click);
            return;
        }
        // Refused: nothing went up, counted as a connection that failed.
        statusBar()->showMessage(result.reason);
        // Set to 1, not incremented: a refused key counts as the single failed connection.
        m_errors = 1;
        labError->setText(QString::number(m_errors));
        labFileXfering->setText(QStringLiteral("Not Connected."));
        return;
    }
    // The Done case returned earlier, so this branch covers only the three failures that fall
    // through.
    if (result.end == FtpJobEnd::OpenSession || result.end == FtpJobEnd::Connect) {
        // Nothing went up: one error, as the upload counts it.
        m_errors = 1;
        labError->setText(QString::number(m_errors));
        labFileXfering->setText(QStringLiteral("Not Connected."));
    } else if (result.end == FtpJobEnd::Lost) {
        labFileXfering->setText(QStringLiteral("Connection Lost."));
    } else {
        labFileXfering->setText(QStringLiteral("Transfer Stalled."));
    }
    ctx.prompter.Message(message);
}

void FormFTP::comCancel_Click()
{
    // Only asks the job to stop; the job ends on its own, and Job_Finished sets the caption.
    if (m_job)
        m_job->job()->Cancel();
}

void FormFTP::comClose_Click()
{
    close();
}

void FormFTP::mnuClose_Click()
{
    close();
}

void FormFTP::mnu_FtpGoMaintenance_Click()
{
    ctx.windows.Show<FormFTPMaintenance>();
}

void FormFTP::HelpTips_View_Click()
{
    // The tip window takes the text first, then the title.
    frmTip::ShowTip(ctx,
                    QStringLiteral("Click Upload All Files to Begin. If You Get any Errors, Make Sure you Are Online. If "
                                   "you are behind a firewall or use a Proxy Server, make sure you check the Box entitled "
                                   "Use Proxy Server."),
                    QStringLiteral("File Transfer Tip!"));
}

void FormFTP::closeEvent(QCloseEvent* event)
{
    // Closing ends a running upload: the job is cancelled and left to end
    // on its own, so the window thread never waits for a server.
    JobThread::Abandon(std::move(m_job));
    // Drops the wait cursor now, since Job_Finished may never come for an abandoned job.
    m_wait.reset();
    QMainWindow::closeEvent(event);
}

}  // namespace snapwell
