#include "web/FormFTP.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/AppContext.h"
#include "app/frmTip.h"
#include "common/Paths.h"
#include "platform/WaitCursor.h"
#include "web/FormFTPMaintenance.h"
#include "web/FormXfer.h"
#include "web/FtpRules.h"
#include "widgets/HotSpot.h"

namespace snapwell {

namespace {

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

FormFTP::FormFTP(AppContext& context, QWidget* parent) : QMainWindow(parent), ctx(context)
{
    setObjectName(QStringLiteral("FormFTP"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("send files via FTP"));

    mnuFile = menuBar()->addMenu(QStringLiteral("&File"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    mnuClose = mnuFile->addAction(QStringLiteral("&Close"));
    mnuClose->setObjectName(QStringLiteral("mnuClose"));
    mnu_FtpMaintenance = menuBar()->addMenu(QStringLiteral("FTP &Maintenance"));
    mnu_FtpMaintenance->setObjectName(QStringLiteral("mnu_FtpMaintenance"));
    mnu_FtpGoMaintenance = mnu_FtpMaintenance->addAction(QStringLiteral("Perform &Maintenance"));
    mnu_FtpGoMaintenance->setObjectName(QStringLiteral("mnu_FtpGoMaintenance"));

    auto* central = new QWidget(this);
    setCentralWidget(central);

    comDoFTP = new QPushButton(QStringLiteral("Upload All Files"), central);
    comDoFTP->setObjectName(QStringLiteral("comDoFTP"));
    comDoFTP->setDefault(true);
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
    buttons->addWidget(comClose);

    auto* layout = new QVBoxLayout(central);
    layout->addLayout(counters);
    layout->addWidget(ProgressBar1);
    layout->addStretch(1);
    layout->addLayout(buttons);
    resize(480, 200);

    connect(comDoFTP, &QPushButton::clicked, this, &FormFTP::comDoFTP_Click);
    connect(comClose, &QPushButton::clicked, this, &FormFTP::comClose_Click);
    connect(mnuClose, &QAction::triggered, this, &FormFTP::mnuClose_Click);
    connect(mnu_FtpGoMaintenance, &QAction::triggered, this, &FormFTP::mnu_FtpGoMaintenance_Click);
    connect(HelpTips_View, &HotSpot::Click, this, &FormFTP::HelpTips_View_Click);
    // Tab follows the bottom row from left to right.
    setTabOrder(chkUseProxy, HelpTips_View);
    setTabOrder(HelpTips_View, comDoFTP);
    setTabOrder(comDoFTP, comClose);

    selectionSource = [&c = ctx]() {
        if (FormXfer* x = c.windows.Find<FormXfer>())
            return x->CurrentTransferSelection();
        return TransferSelection{};
    };
}

FormFTP::~FormFTP() = default;

void FormFTP::Paint()
{
    repaint();
    // Paint and expose only; clicks and keys wait until the upload has ended.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void FormFTP::CountResult(bool stored, int& success, int& errors)
{
    if (stored) {
        ++success;
        labSuccess->setText(QString::number(success));
    } else {
        ++errors;
        labError->setText(QString::number(errors));
    }
}

void FormFTP::comDoFTP_Click()
{
    if (m_uploading || comDoFTP->text() == QLatin1String(kDoneCaption))
        return;
    m_uploading = true;
    WaitCursor wait;
    int done = 0, success = 0, errors = 0;
    labSuccess->setText(QStringLiteral("0"));
    labError->setText(QStringLiteral("0"));

    const TransferSelection selection = selectionSource ? selectionSource() : TransferSelection{};
    if (selection.PageName.empty()) {
        // No transfer window, so no page and no pictures: nothing to connect for.
        wait.Release();
        m_uploading = false;
        ctx.prompter.Message(QString::fromLatin1(kNothingToUpload));
        return;
    }
    const int total = static_cast<int>(selection.Names.size());
    ProgressBar1->setMinimum(0);
    ProgressBar1->setMaximum(total + 1);
    ProgressBar1->setVisible(true);
    ProgressBar1->setValue(0);

    const FtpSession settings =
        MakeFtpSession(ctx.settings, chkUseProxy->isChecked(),
                       FtpProxyHostFor(ctx.connection, ctx.web.FtpProxyHost.toStdString()));
    labFileXfering->setText(QStringLiteral("Connecting to ") + QString::fromStdString(settings.Server));
    Paint();

    auto stop = [&](const QString& message) {
        wait.Release();
        ctx.prompter.Message(message);
        errors = 1;
        labError->setText(QString::number(errors));
        m_uploading = false;
    };

    auto session = ctx.ftp->OpenSession(
        settings.Agent, settings.UseProxy ? std::optional<std::string>(settings.ProxyHost) : std::nullopt);
    if (!session) {
        stop(QStringLiteral("Error: Are you using a Proxy Server? Please send feedback to the Author via the "
                            "website with Message Error 011. Quitting Transfer."));
        return;
    }
    auto connection = session->Connect(settings.Server, settings.UserName, settings.Password);
    if (!connection) {
        session.reset();
        stop(QStringLiteral("Error: Can Not Connect To The Webserver. Check the Username, Password, Address and "
                            "Try Again. Quitting Transfer."));
        return;
    }

    const std::string folder = AddBackslash(selection.Folder);
    auto put = [&](const std::string& name, FtpTransferType type) {
        const auto host = ctx.fs.drives().ToHost(folder + name);
        return host.ok() && connection->PutFile(host.value(), name, type);
    };
    for (const std::string& name : selection.Names) {
        labFileXfering->setText(QString::fromStdString(name));
        Paint();
        const bool stored = put(name, FtpTransferType::Binary);
        ++done;
        ProgressBar1->setValue(done);
        CountResult(stored, success, errors);
    }
    const std::string page = selection.PageName + ".htm";
    labFileXfering->setText(QString::fromStdString(page));
    Paint();
    const bool stored = put(page, FtpTransferType::Ascii);
    ProgressBar1->setValue(total + 1);
    CountResult(stored, success, errors);

    connection.reset();
    session.reset();
    comDoFTP->setText(QLatin1String(kDoneCaption));
    labFileXfering->setVisible(false);
    wait.Release();
    m_uploading = false;
    repaint();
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
    // The upload runs inside the button's handler; the window stays until it ends.
    if (m_uploading) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

}  // namespace snapwell
