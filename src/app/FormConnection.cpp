/*
 * Builds the Connection Settings window, fills it from the context's connection settings and
 * writes the user's entries back. The constructor runs BuildControls and then FormLoad, so every
 * control exists before it is filled. Save goes through Entered, which turns the controls into a
 * ConnectionSettings, then ConnectionValueProblem, then WriteConnectionFile; only a successful
 * write unloads the window. Close, the close box and a successful Save all leave through
 * ctx.windows.UnloadFromHandler, and only Save stores anything.
 */
#include "app/FormConnection.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/AppContext.h"
#include "app/ConnectionSettingsFile.h"
#include "app/ConnectionStore.h"
#include "platform/QtText.h"

namespace snapwell {

FormConnection::FormConnection(AppContext& context) : ctx(context)
{
    // FormLoad reads the widgets created here, so it must run second.
    BuildControls();
    FormLoad();
}

void FormConnection::BuildControls()
{
    setObjectName(QStringLiteral("FormConnection"));
    setWindowTitle(QStringLiteral("Connection Settings"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto edit = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    // Each combo's item index is cast straight to and from its enum, so the items must stay in the
    // enum's order; inserting or reordering one changes what gets saved.
    auto combo = [this](const char* name, const QStringList& items) {
        auto* c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(name));
        c->addItems(items);  // in the order of the choice's values
        return c;
    };
    auto row = [this](QFormLayout* form, const char* caption, QWidget* field) {
        auto* label = new QLabel(QString::fromLatin1(caption), this);
        // The buddy lets the caption's mnemonic key move focus to the field.
        label->setBuddy(field);
        // The accessible name drops the mnemonic ampersand and the last character, the colon:
        // "Login &User Name:" becomes "Login User Name".
        field->setAccessibleName(QString(QString::fromLatin1(caption)).remove(QLatin1Char('&')).chopped(1));
        form->addRow(label, field);
    };

    fraMail = new QGroupBox(QStringLiteral("Sending Mail"), this);
    fraMail->setObjectName(QStringLiteral("fraMail"));
    txtMailUser = edit("txtMailUser");
    txtMailUser->setToolTip(QStringLiteral("Leave empty when your mail server needs no login"));
    txtMailPassword = edit("txtMailPassword");
    txtMailPassword->setEchoMode(QLineEdit::Password);
    cboMailSecurity = combo("cboMailSecurity", {QStringLiteral("Automatic"), QStringLiteral("STARTTLS"),
                                                QStringLiteral("TLS"), QStringLiteral("None")});
    cboMailSecurity->setToolTip(QStringLiteral(
        "Automatic: TLS on port 465, STARTTLS on port 587, and on port 25 when the server offers it"));
    auto* mail = new QFormLayout(fraMail);
    row(mail, "Login &User Name:", txtMailUser);
    row(mail, "Login &Password:", txtMailPassword);
    row(mail, "&Security:", cboMailSecurity);

    fraFtp = new QGroupBox(QStringLiteral("FTP Site"), this);
    fraFtp->setObjectName(QStringLiteral("fraFtp"));
    cboFtpSecurity = combo("cboFtpSecurity",
                           {QStringLiteral("Automatic"), QStringLiteral("Required"), QStringLiteral("None"),
                            QStringLiteral("SFTP")});
    cboFtpSecurity->setToolTip(QStringLiteral("Automatic: TLS when the server offers it. Required: no upload without "
                                              "TLS. SFTP: SSH file transfer, port 22 unless the address names one"));
    cboFtpData = combo("cboFtpData", {QStringLiteral("Passive First"), QStringLiteral("Active Only")});
    cboFtpData->setToolTip(QStringLiteral("Passive First: active mode is tried when passive fails"));
    txtFtpProxyHost = edit("txtFtpProxyHost");
    txtFtpProxyHost->setToolTip(QStringLiteral("Used when \"Use a Proxy Server\" is checked"));
    auto* ftp = new QFormLayout(fraFtp);
    row(ftp, "S&ecurity:", cboFtpSecurity);
    row(ftp, "&Data Connections:", cboFtpData);
    row(ftp, "Pro&xy Server:", txtFtpProxyHost);
    // The two checkboxes go into the FTP form as full-width rows with no caption.
    chkRemoveLocation = new QCheckBox(QStringLiteral("Remove the &Location from Published Pictures"), this);
    chkRemoveLocation->setObjectName(QStringLiteral("chkRemoveLocation"));
    chkRemoveLocation->setToolTip(
        QStringLiteral("GPS position and other location fields do not go to the web; the pictures stay as they are"));
    chkWebSizedCopies = new QCheckBox(QStringLiteral("Publish &Web-Sized Copies (2048 Pixels at Most)"), this);
    chkWebSizedCopies->setObjectName(QStringLiteral("chkWebSizedCopies"));
    chkWebSizedCopies->setToolTip(
        QStringLiteral("Larger pictures go as copies at most 2048 pixels on their long side, under the same name"));
    ftp->addRow(chkRemoveLocation);
    ftp->addRow(chkWebSizedCopies);

    // Both forms get the same growth, alignment and spacing so their columns line up.
    for (QFormLayout* f : {mail, ftp}) {
        f->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
        f->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
        f->setHorizontalSpacing(12);
        f->setVerticalSpacing(8);
    }

    cmdSave = new QPushButton(QStringLiteral("Save"), this);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    // Save is the default button and bold, marking it as the main action.
    cmdSave->setDefault(true);
    QFont bold = cmdSave->font();
    bold.setBold(true);
    cmdSave->setFont(bold);
    cmdClose = new QPushButton(QStringLiteral("Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setToolTip(QStringLiteral("Close without saving"));
    for (QPushButton* b : {cmdSave, cmdClose})
        b->setMinimumWidth(88);
    // The stretch pushes both buttons to the right edge, Close first and Save last.
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdClose);
    buttons->addWidget(cmdSave);

    auto* all = new QVBoxLayout(this);
    all->setContentsMargins(16, 14, 16, 14);
    all->setSpacing(10);
    all->addWidget(fraMail);
    all->addWidget(fraFtp);
    all->addLayout(buttons);
    setMinimumWidth(460);

    connect(cmdSave, &QPushButton::clicked, this, &FormConnection::cmdSave_Click);
    connect(cmdClose, &QPushButton::clicked, this, &FormConnection::cmdClose_Click);
}

void FormConnection::FormLoad()
{
    // Each control takes the stored value; the three combos take the enum's integer value as their
    // index.
    const ConnectionSettings& c = ctx.connection;
    txtMailUser->setText(Q(c.MailUser));
    txtMailPassword->setText(Q(c.MailPassword));
    cboMailSecurity->setCurrentIndex(static_cast<int>(c.mailSecurity));
    cboFtpSecurity->setCurrentIndex(static_cast<int>(c.ftpSecurity));
    cboFtpData->setCurrentIndex(static_cast<int>(c.ftpDataMode));
    txtFtpProxyHost->setText(Q(c.FtpProxyHost));
    chkRemoveLocation->setChecked(c.removeLocation);
    chkWebSizedCopies->setChecked(c.webSizedCopies);
    // The window is shown before any notice, so the message appears over the open form; a pending
    // mail password notice also puts focus in the password field for re-entry.
    show();
    if (!ctx.mailPasswordNotice.empty()) {
        ctx.prompter.Message(Q(ctx.mailPasswordNotice));
        txtMailPassword->setFocus();
    }
}

// Builds the settings from the controls as they stand; only the proxy host is trimmed, while user
// name and password are kept exactly as typed, spaces included.
ConnectionSettings FormConnection::Entered() const
{
    ConnectionSettings c;
    c.MailUser = S(txtMailUser->text());
    c.MailPassword = S(txtMailPassword->text());
    c.mailSecurity = static_cast<MailSecurity>(cboMailSecurity->currentIndex());
    c.ftpSecurity = static_cast<FtpSecurity>(cboFtpSecurity->currentIndex());
    c.ftpDataMode = static_cast<FtpDataMode>(cboFtpData->currentIndex());
    c.FtpProxyHost = S(txtFtpProxyHost->text().trimmed());
    c.removeLocation = chkRemoveLocation->isChecked();
    c.webSizedCopies = chkWebSizedCopies->isChecked();
    return c;
}

void FormConnection::cmdSave_Click()
{
    const ConnectionSettings c = Entered();
    // Validation runs before anything is written; on a problem the message is shown and the window
    // stays open with the entries intact.
    if (const std::string problem = ConnectionValueProblem(c); !problem.empty()) {
        ctx.prompter.Message(Q(problem));
        return;
    }
    std::vector<std::string> notices;
    // On a failed write the message fills %1 with the file path and %2 with the detail, then the
    // separate arg call fills %3 with the error number; the window stays open.
    if (const Error e = WriteConnectionFile(ctx, c, &notices)) {
        ctx.prompter.Message(QStringLiteral("Your Connection Settings could not be saved in %1:\r\n%2 (Error %3).")
                                 .arg(ctx.ConnectionFilePath(), Q(e.detail))
                                 .arg(e.number));
        return;
    }
    // Notices collected by the write are shown only after it succeeded, then the saved
    // confirmation, and only then does the window unload.
    for (const std::string& n : notices)
        ctx.prompter.Message(Q(n));
    ctx.prompter.Message(Q(kConnectionSaved));
    ctx.windows.UnloadFromHandler<FormConnection>();
}

void FormConnection::cmdClose_Click()
{
    // Discards by unloading without reading the controls.
    ctx.windows.UnloadFromHandler<FormConnection>();
}

// A close that Save or Close already set off through the unload finds the window unloaded and does
// not unload it a second time; the close is accepted either way.
void FormConnection::closeEvent(QCloseEvent* event)
{
    // The close box discards like Close.
    if (!ctx.windows.IsUnloaded(this))
        ctx.windows.UnloadFromHandler<FormConnection>();
    event->accept();
}

}  // namespace snapwell
