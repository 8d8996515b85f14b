/*
 * Builds and runs the options window: three group boxes of line edits for user details, Internet
 * setup and the pictures folder, then a bottom row of help controls and Save, Close and a hidden
 * exit button. The constructor builds the widgets, then FormLoad fills them from ctx.settings, or
 * deletes the settings file and ends the program if the opening check fails. Save validates the
 * entered values, makes sure the pictures folder exists, writes the settings file and then closes
 * through CloseAction(true). Close also goes through CloseAction, which rereads the file and
 * unloads the window through ctx.windows. closeEvent refuses every close until ctx.windows reports
 * the window unloaded, and validation failures turn a group's title red.
 */
#include "app/FormOptions.h"

#include <QCloseEvent>
#include <QFile>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/AppContext.h"
#include "app/FormConnection.h"
#include "app/SettingsStore.h"
#include "app/frmTip.h"
#include "widgets/HelpIcon.h"
#include "widgets/HotSpot.h"
#include "platform/QtText.h"
#include "widgets/DevicePixmap.h"

namespace snapwell {

namespace {

// Tip text shown by HelpTips_PicLocation_Click through frmTip::ShowTip.
constexpr char kPicLocationTip[] =
    "SNAPWELL lets you keep all your pictures in one common location. Click Browse to pick this location. You "
    "may choose any existing hard disk or fulltime network drive. Make sure this drive exists each time you start "
    "SNAPWELL else you be given an error.";
// Tip text shown by HelpTips_View_Click through frmTip::ShowTip.
constexpr char kOptionsTip[] =
    "This is the Options Menu. Here you can customize your copy of SNAPWELL. Name and E-Mail are Required. The "
    "other options are NOT Required but Should be filled in to use the Transfer section of SNAPWELL. (If they are "
    "left blank, you will not be able to Create Web Pages or Send Mail with SNAPWELL.) More Help is available at "
    "the Website by clicking on the Help Button.";

// The pictures folder box keeps the caret where it is when it gets the
// focus, also by Tab (a line edit would select its whole text then).
class PlainFocusLineEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    // Undoes only a selection that the base handler made itself. A selection the user already had
    // before focus arrived is left as it was.
    void focusInEvent(QFocusEvent* e) override
    {
        const bool hadSelection = hasSelectedText();
        QLineEdit::focusInEvent(e);
        if (!hadSelection && hasSelectedText()) {
            deselect();
            // Puts the caret at the end of the text without selecting anything (false means no
            // selection).
            end(false);
        }
    }
};

// Paints the 72x26 picture for the Help hot spot: a rounded blue gradient button with a white disc
// holding "?" on the left and "Help" on the right.
QPixmap HelpPicture()
{
    const QSize size(72, 26);
    QPixmap pm = DevicePixmap(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, size.height());
    g.setColorAt(0, QColor(0x4a, 0x8a, 0xd6));
    g.setColorAt(1, QColor(0x1f, 0x4f, 0x92));
    p.setPen(QPen(QColor(0x17, 0x35, 0x63), 1));
    p.setBrush(g);
    // The half-pixel offset and the size minus 1 keep the 1 px outline inside the pixmap. The
    // rectangle runs from 0.5 to 71.5 across.
    p.drawRoundedRect(QRectF(0.5, 0.5, size.width() - 1, size.height() - 1), 6, 6);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(6, 5, 16, 16));
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPixelSize(12);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(0x1f, 0x4f, 0x92));
    // The "?" is centred in the same 16x16 rectangle as the white disc, so it sits in the middle
    // of it.
    p.drawText(QRectF(6, 5, 16, 16), Qt::AlignCenter, QStringLiteral("?"));
    p.setPen(Qt::white);
    // The caption box starts at x=26, 4 px right of the disc's right edge at 22, and is 42 px wide
    // (72 - 30).
    p.drawText(QRectF(26, 0, size.width() - 30, size.height()), Qt::AlignCenter, QStringLiteral("Help"));
    return pm;
}

}  // namespace

// Builds the widgets before FormLoad, because FormLoad writes into the fields and may end the
// program before returning.
FormOptions::FormOptions(AppContext& context) : ctx(context)
{
    BuildControls();
    FormLoad();
}

void FormOptions::BuildControls()
{
    setObjectName(QStringLiteral("FormOptions"));
    setWindowTitle(QStringLiteral("SNAPWELL Options"));
    // No close box: only Close, Save or the exit button leave the window.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint);

    // Names an edit and sets its first text. It creates a plain QLineEdit owned by the form unless
    // one is passed in, which lets the pictures field use PlainFocusLineEdit.
    auto box = [this](const char* name, const char* text, QLineEdit* edit = nullptr) {
        QLineEdit* e = edit ? edit : new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setText(QString::fromLatin1(text));
        return e;
    };
    // The label becomes the field's buddy, so its mnemonic moves focus to the field. The caption
    // doubles as the field's accessible name.
    auto row = [this](QFormLayout* form, const char* labelName, const char* caption, QLineEdit* field) {
        auto* label = new QLabel(QString::fromLatin1(caption), this);
        label->setObjectName(QString::fromLatin1(labelName));
        label->setBuddy(field);
        field->setAccessibleName(QString::fromLatin1(caption));
        form->addRow(label, field);
    };
    auto group = [this](const char* name, const char* caption) {
        auto* g = new QGroupBox(QString::fromLatin1(caption), this);
        g->setObjectName(QString::fromLatin1(name));
        return g;
    };

    Frame1 = group("Frame1", "User Information");
    UserName = box("UserName", "");
    UserEmail = box("UserEmail", "");
    SMTPServer = box("SMTPServer", "");
    auto* form1 = new QFormLayout(Frame1);
    row(form1, "LabelUserName", "Name", UserName);
    row(form1, "LabelUserEmail", "E-Mail", UserEmail);
    row(form1, "LabelSMTP", "SMTP Mail Server", SMTPServer);

    Frame2 = group("Frame2", "Internet Setup");
    FTPAddress = box("FTPAddress", "");
    FTPUserName = box("FTPUserName", "");
    FTPPassword = box("FTPPassword", "");
    FTPPassword->setEchoMode(QLineEdit::Password);
    // The initial example text is overwritten by FormLoad with the stored value.
    WWWSite = box("WWWSite", "http://www.example.com/~yourname/");
    auto* form2 = new QFormLayout(Frame2);
    row(form2, "LabelFTPAddress", "FTP Site Address", FTPAddress);
    row(form2, "LabelFTPUserName", "FTP Login UserName", FTPUserName);
    row(form2, "LabelFTPPassword", "FTP Login Password", FTPPassword);
    row(form2, "LabelWWWSite", "Website Address", WWWSite);
    cmdConnection = new QPushButton(QStringLiteral("Connection Settings..."), this);
    cmdConnection->setObjectName(QStringLiteral("cmdConnection"));
    cmdConnection->setToolTip(QStringLiteral("Mail login, secure connections and proxy server"));
    // An empty label puts the button in the field column. The next line aligns it to the right
    // edge.
    form2->addRow(QString(), cmdConnection);
    form2->setAlignment(cmdConnection, Qt::AlignRight);

    for (QFormLayout* f : {form1, form2}) {
        f->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
        f->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
        f->setHorizontalSpacing(12);
        f->setVerticalSpacing(8);
    }

    Frame3 = group("Frame3", "SNAPWELL Pictures Location");
    // The pictures field is left out of the event-filter list below, so it never gets select-all
    // on focus.
    lblSelected = box("lblSelected", "C:\\SNAPWELL\\", new PlainFocusLineEdit(this));
    lblSelected->setAccessibleName(QStringLiteral("SNAPWELL Pictures Location"));
    cmdSelectDirectory = new QPushButton(QStringLiteral("Browse"), this);
    cmdSelectDirectory->setObjectName(QStringLiteral("cmdSelectDirectory"));
    HelpTips_PicLocation = new HelpIcon(this);
    HelpTips_PicLocation->setObjectName(QStringLiteral("HelpTips_PicLocation"));
    HelpTips_PicLocation->setToolTip(QStringLiteral("Where Do I Select?"));
    HelpTips_PicLocation->setAccessibleName(QStringLiteral("Where Do I Select?"));
    auto* pics = new QHBoxLayout(Frame3);
    // Stretch 1 gives all spare width in the row to the path field.
    pics->addWidget(lblSelected, 1);
    pics->addWidget(cmdSelectDirectory);
    pics->addWidget(HelpTips_PicLocation);

    // The Help hot spot shows the pixmap painted by HelpPicture.
    Help = new HotSpot(this);
    Help->setObjectName(QStringLiteral("Help"));
    Help->setPixmap(HelpPicture());
    Help->setCursor(Qt::PointingHandCursor);
    Help->setToolTip(QStringLiteral("Help with the Options on the SNAPWELL website"));
    Help->setAccessibleName(QStringLiteral("Help"));
    HelpTips_View = new HelpIcon(this);
    HelpTips_View->setObjectName(QStringLiteral("HelpTips_View"));
    HelpTips_View->setToolTip(QStringLiteral("Options Tip!"));
    HelpTips_View->setAccessibleName(QStringLiteral("Options Tip!"));

    Command2 = new QPushButton(QStringLiteral("Save"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setToolTip(QStringLiteral("Save All Changes"));
    QFont bold = Command2->font();
    bold.setBold(true);
    Command2->setFont(bold);
    // As the default button, Save is activated by Enter.
    Command2->setDefault(true);
    Command1 = new QPushButton(QStringLiteral("Close"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    CrashSnapwell = new QPushButton(QStringLiteral("Exit SNAPWELL Without Saving"), this);
    CrashSnapwell->setObjectName(QStringLiteral("CrashSnapwell"));
    // Stays hidden until ShowExitWithoutSaving is called.
    CrashSnapwell->hide();
    for (QPushButton* b : {Command2, Command1})
        b->setMinimumWidth(88);

    // Help controls sit on the left, then a stretch pushes exit, Close and Save to the right.
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addWidget(Help);
    buttons->addWidget(HelpTips_View);
    buttons->addStretch(1);
    buttons->addWidget(CrashSnapwell);
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);

    auto* all = new QVBoxLayout(this);
    all->setContentsMargins(16, 14, 16, 14);
    all->setSpacing(10);
    all->addWidget(Frame1);
    all->addWidget(Frame2);
    all->addWidget(Frame3);
    all->addSpacing(4);
    all->addLayout(buttons);
    setMinimumWidth(600);

    // eventFilter selects the whole text of these seven edits whenever they gain focus.
    for (QLineEdit* e : {UserName, UserEmail, SMTPServer, FTPAddress, FTPUserName, FTPPassword, WWWSite})
        e->installEventFilter(this);

    connect(Command2, &QPushButton::clicked, this, &FormOptions::Command2_Click);
    connect(Command1, &QPushButton::clicked, this, &FormOptions::Command1_Click);
    connect(CrashSnapwell, &QPushButton::clicked, this, &FormOptions::CrashSnapwell_Click);
    connect(cmdSelectDirectory, &QPushButton::clicked, this, &FormOptions::cmdSelectDirectory_Click);
    connect(cmdConnection, &QPushButton::clicked, this, &FormOptions::cmdConnection_Click);
    // The HelpIcon members are connected through HotSpot::Click, so HelpIcon must derive from
    // HotSpot.
    connect(Help, &HotSpot::Click, this, &FormOptions::Help_Click);
    connect(HelpTips_PicLocation, &HotSpot::Click, this, &FormOptions::HelpTips_PicLocation_Click);
    connect(HelpTips_View, &HotSpot::Click, this, &FormOptions::HelpTips_View_Click);

    // The bottom row is tabbed as it stands, left to right.
    setTabOrder(HelpTips_PicLocation, Help);
    setTabOrder(Help, HelpTips_View);
    setTabOrder(HelpTips_View, CrashSnapwell);
    setTabOrder(CrashSnapwell, Command1);
    setTabOrder(Command1, Command2);
}

// Shows the window first, then checks the settings file. If the check fails, it shows a message,
// deletes the file and ends the program at once. The return stops any field from being filled.
void FormOptions::FormLoad()
{
    show();
    if (OpeningFindsTamperedFile(ctx.settings, SettingsFileExists(ctx))) {
        ctx.prompter.Message(Q(settings_text::kTamperedOneLine));
        QFile::remove(ctx.SettingsFilePath());
        ctx.exit.EndNow();
        return;
    }
    // Copies each stored value into its field. This replaces the initial texts set in
    // BuildControls.
    const AppSettings& s = ctx.settings;
    lblSelected->setText(Q(s.PicturesLocation));
    UserName->setText(Q(s.UserName));
    UserEmail->setText(Q(s.UserEmail));
    SMTPServer->setText(Q(s.SmtpServer));
    FTPAddress->setText(Q(s.FtpAddress));
    FTPUserName->setText(Q(s.FtpUserName));
    FTPPassword->setText(Q(s.FtpPassword));
    WWWSite->setText(Q(s.WebSiteAddress));
    // The stored password could not be read back: it is asked for again.
    if (!ctx.ftpPasswordNotice.empty()) {
        // A non-empty notice is shown, and focus goes to the password field so the password can be
        // typed again.
        ctx.prompter.Message(Q(ctx.ftpPasswordNotice));
        FTPPassword->setFocus();
    }
}

// Reveals the exit button. LoadSettings calls this on a first run or an upgrade, and Save calls it
// when the pictures folder cannot be made.
void FormOptions::ShowExitWithoutSaving()
{
    CrashSnapwell->show();
}

// Reads the eight fields in the order OptionsValues expects, with the pictures folder last, where
// Command2_Click reads it as lblSelected.
OptionsValues FormOptions::Entered() const
{
    return {S(UserName->text()), S(UserEmail->text()), S(SMTPServer->text()), S(FTPAddress->text()),
            S(FTPUserName->text()), S(FTPPassword->text()), S(WWWSite->text()), S(lblSelected->text())};
}

// Maps a group to its box. The final return covers any value outside the three enumerators.
QGroupBox* FormOptions::Group(OptionsGroup group) const
{
    switch (group) {
    case OptionsGroup::UserInformation: return Frame1;
    case OptionsGroup::InternetSetup: return Frame2;
    case OptionsGroup::PicturesLocation: return Frame3;
    }
    return Frame1;
}

// Sets the "marked" property that IsGroupMarked reads. The style sheet is scoped by object name,
// such as "QGroupBox#Frame2::title", so only that box's title turns red.
void FormOptions::MarkGroup(OptionsGroup group)
{
    QGroupBox* g = Group(group);
    g->setProperty("marked", true);
    g->setStyleSheet(QStringLiteral("QGroupBox#%1::title { color: rgb(255, 0, 0); }").arg(g->objectName()));
}

bool FormOptions::IsGroupMarked(OptionsGroup group) const
{
    return Group(group)->property("marked").toBool();
}

// Shows each validation message in turn and marks the group it names. Callers stop when the result
// is 2.
int FormOptions::RunValidation(ValidationPurpose purpose)
{
    const Validation v = ValidateOptions(Entered(), purpose);
    for (const ValidationMessage& m : v.messages) {
        ctx.prompter.Message(Q(m.text));
        MarkGroup(m.group);
    }
    return v.result;
}

// The order of steps matters: validate, make sure the folder exists, write the file, update
// VersionTag, then close. Each failure returns early and leaves the window open.
void FormOptions::Command2_Click()
{
    const OptionsValues entered = Entered();
    if (RunValidation() == 2)
        return;
    // If the folder cannot be made, the exit button is revealed so the user can still leave.
    if (EnsurePicturesFolder(ctx.fs, entered.lblSelected) == 0) {
        ctx.prompter.Message(Q(settings_text::InvalidLocation(entered.lblSelected)));
        MarkGroup(OptionsGroup::PicturesLocation);
        ShowExitWithoutSaving();
        return;
    }
    std::vector<std::string> notices;
    // A true result means the write failed. Notices gathered during the write are shown only after
    // it succeeds.
    if (WriteSettingsFile(ctx, entered, &notices)) {
        ctx.prompter.Message(Q(settings_text::kDiskError));
        return;
    }
    for (const std::string& n : notices)
        ctx.prompter.Message(Q(n));
    ctx.prompter.Message(Q(settings_text::kSaved));
    // Set before CloseAction, whose first step checks VersionTag.
    ctx.settings.VersionTag = S(ctx.ProgramVersion);
    // The values were checked (and their warnings shown) before the save.
    CloseAction(true);
}

// Goes through the full close path, validating for the Close purpose.
void FormOptions::Command1_Click()
{
    CloseAction();
}

// Returns true only when the window was unloaded. The checks run in order: the must-save test,
// validation (skipped when checked), the pictures folder, and a reread of the settings file.
bool FormOptions::CloseAction(bool checked)
{
    if (MustSaveBeforeClosing(ctx.settings.VersionTag, SettingsFileExists(ctx))) {
        ctx.prompter.Message(Q(settings_text::kSaveBeforeClosing));
        return false;
    }
    if (!checked && RunValidation(ValidationPurpose::Close) == 2)
        return false;
    // A folder failure returns false here without a message of its own.
    if (EnsurePicturesFolder(ctx.fs, S(lblSelected->text())) == 0)
        return false;
    // Rereads the file just written or checked, so ctx.settings matches what is on disk.
    switch (ReadSettingsFile(ctx)) {
    case ReadOutcome::Tampered:
        return false;
    case ReadOutcome::NoFile:
        // Saved a moment ago or checked above, yet it cannot be read.
        ctx.prompter.Message(Q(settings_text::kDiskError));
        return false;
    case ReadOutcome::Read:
        break;
    }
    // The reread callback is optional and runs only when one is set.
    if (ctx.SettingsReread)
        ctx.SettingsReread();
    // After unloading, closeEvent accepts the close.
    ctx.windows.UnloadFromHandler<FormOptions>();
    return true;
}

// Ends the program at once; nothing entered is written.
void FormOptions::CrashSnapwell_Click()
{
    ctx.exit.EndNow();
}

// Starts the folder dialog at the field's path, converted to a host path. The start stays empty if
// it cannot be converted. A cancelled dialog (empty result) or a choice that cannot be mapped back
// to a program path leaves the field unchanged.
void FormOptions::cmdSelectDirectory_Click()
{
    QString start;
    if (auto host = ctx.fs.drives().ToHost(S(lblSelected->text())))
        start = Q(*host);
    const QString chosen = ctx.prompter.BrowseFolder(QStringLiteral("Select Your SNAPWELL Pictures Folder"), start);
    if (chosen.isEmpty())
        return;
    const std::optional<ProgramPath> folder = ctx.fs.drives().ToProgram(HostPathOf(chosen));
    if (!folder)
        return;
    lblSelected->setText(Q(PicturesFolderFromBrowse(*folder)));
}

void FormOptions::cmdConnection_Click()
{
    ctx.windows.Show<FormConnection>();
}

void FormOptions::Help_Click()
{
    ctx.shell.Open(ctx.web.OptionsHelpPage);
}

void FormOptions::HelpTips_PicLocation_Click()
{
    frmTip::ShowTip(ctx, Q(kPicLocationTip), QStringLiteral("Where Do I Select?"));
}

void FormOptions::HelpTips_View_Click()
{
    frmTip::ShowTip(ctx, Q(kOptionsTip), QStringLiteral("Options Tip!"));
}

// On focus-in, selects the whole text of a watched line edit. The event still goes on to the base
// class, so it is not consumed.
bool FormOptions::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn)
        if (auto* edit = qobject_cast<QLineEdit*>(watched))
            edit->selectAll();
    return QWidget::eventFilter(watched, event);
}

void FormOptions::closeEvent(QCloseEvent* event)
{
    // Only our own unloading closes the window; the window manager's close is refused.
    if (ctx.windows.IsUnloaded(this))
        event->accept();
    else
        event->ignore();
}

}  // namespace snapwell
