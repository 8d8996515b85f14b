#include "import/FormFloppy.h"

#include <functional>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/AppContext.h"
#include "app/frmTip.h"
#include "common/ErrorNumbers.h"
#include "common/Paths.h"
#include "import/From411Preview.h"
#include "import/ImportEngine.h"
#include "platform/WaitCursor.h"
#include "widgets/DirListBox.h"
#include "widgets/DriveListBox.h"
#include "widgets/FileListBox.h"
#include "widgets/HotSpot.h"
#include "platform/QtText.h"

namespace snapwell {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kDefaultPattern = QStringLiteral("*.jpg;*.mpg");

// The picture of the preview button: three small framed pictures.
QIcon PreviewIcon()
{
    QPixmap pm(40, 20);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor skies[3] = {QColor(90, 150, 220), QColor(240, 170, 60), QColor(80, 170, 100)};
    for (int i = 0; i < 3; ++i) {
        const QRect r(1 + i * 13, 3, 12, 14);
        p.fillRect(r, skies[i]);
        p.setPen(QPen(i == 1 ? QColor(220, 30, 30) : QColor(60, 60, 60), i == 1 ? 2 : 1));
        p.drawRect(r.adjusted(0, 0, -1, -1));
    }
    return QIcon(pm);
}

bool IsNotReady(const Error& e)
{
    return e.number == err::kDeviceUnavailable || e.number == err::kDiskNotReady;
}

}  // namespace

FormFloppy::FormFloppy(AppContext& ctx) : QWidget(nullptr), m_ctx(ctx)
{
    setObjectName(QStringLiteral("FormFloppy"));
    setAttribute(Qt::WA_DeleteOnClose);
    BuildControls();
    Form_Load();
}

void FormFloppy::BuildControls()
{
    setWindowTitle(QStringLiteral("Get from Floppy Disk"));

    m_menuBar = new QMenuBar(this);
    mnuFloppyDiskUtilTitle = m_menuBar->addMenu(QStringLiteral("&Floppy Disk Utilities"));
    mnuFloppyDiskUtilTitle->setObjectName(QStringLiteral("mnuFloppyDiskUtilTitle"));
    mnuCopyAll = mnuFloppyDiskUtilTitle->addAction(QStringLiteral("&Copy All Files"));
    mnuCopyAll->setObjectName(QStringLiteral("mnuCopyAll"));
    mnuCopyAll->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    mnuCopyAll->setShortcutContext(Qt::WindowShortcut);
    mnuClearDisk = mnuFloppyDiskUtilTitle->addAction(QStringLiteral("Clear &Disk"));
    mnuClearDisk->setObjectName(QStringLiteral("mnuClearDisk"));
    addAction(mnuCopyAll);
    addAction(mnuClearDisk);

    QFont heading(QStringLiteral("Times New Roman"));
    heading.setPointSize(14);
    heading.setBold(true);

    // Source side.
    Label2 = new QLabel(QStringLiteral("Select the Files to Copy"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setFont(heading);

    cmbFile1Type = new QComboBox(this);
    cmbFile1Type->setObjectName(QStringLiteral("cmbFile1Type"));
    cmbFile1Type->addItems({QStringLiteral("*.jpg"), QStringLiteral("*.jpg;*.mpg"), QStringLiteral("*.*")});
    cmbFile1Type->setPlaceholderText(QStringLiteral("Show What Files:"));
    cmbFile1Type->setCurrentIndex(-1);
    cmbFile1Type->setAccessibleName(QStringLiteral("Show What Files:"));

    File1 = new FileListBox(m_ctx.fs, this);
    File1->setObjectName(QStringLiteral("File1"));
    File1->SetMode(FileListBox::Mode::MultiToggle);
    File1->SetPattern(kDefaultPattern);
    File1->setAccessibleName(Label2->text());
    Label2->setBuddy(File1);

    Drive2 = new DriveListBox(m_ctx.fs, this);
    Drive2->setObjectName(QStringLiteral("Drive2"));
    Drive2->hide();
    Dir2 = new DirListBox(m_ctx.fs, this);
    Dir2->setObjectName(QStringLiteral("Dir2"));
    Dir2->hide();

    Command4 = new QPushButton(QStringLiteral("+/- All"), this);
    Command4->setObjectName(QStringLiteral("Command4"));
    Command4->setToolTip(QStringLiteral("Select or Deselect All Files"));

    Preview = new QPushButton(PreviewIcon(), QStringLiteral("Preview && Select"), this);
    Preview->setObjectName(QStringLiteral("Preview"));
    Preview->setIconSize(QSize(40, 20));
    Preview->setToolTip(QStringLiteral("Visually Select and Deselect the Files to Copy"));
    Preview->setAccessibleName(QStringLiteral("Preview & Select"));

    chkDelafterCopy = new QCheckBox(QStringLiteral("Clear Disk After Copy?"), this);
    chkDelafterCopy->setObjectName(QStringLiteral("chkDelafterCopy"));

    // Destination side.
    Label1 = new QLabel(QStringLiteral("Select the Destination"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(heading);

    Drive1 = new DriveListBox(m_ctx.fs, this);
    Drive1->setObjectName(QStringLiteral("Drive1"));
    Drive1->setAccessibleName(QStringLiteral("Destination drive"));
    Label1->setBuddy(Drive1);

    Dir1 = new DirListBox(m_ctx.fs, this);
    Dir1->setObjectName(QStringLiteral("Dir1"));
    Dir1->setAccessibleName(QStringLiteral("Destination folder"));

    Command1 = new QPushButton(QStringLiteral("Create New Folder"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setToolTip(QStringLiteral("Create a New Folder on your Hard Disk"));

    Command2 = new QPushButton(QStringLiteral("COPY!"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setToolTip(QStringLiteral("Copy from the Floppy to Selected Drive"));
    QFont bold = Command2->font();
    bold.setBold(true);
    Command2->setFont(bold);
    Command2->setDefault(true);

    Command3 = new QPushButton(QStringLiteral("Close"), this);
    Command3->setObjectName(QStringLiteral("Command3"));

    HelpTips_View = new HelpIcon(this);
    HelpTips_View->setObjectName(QStringLiteral("HelpTips_View"));
    HelpTips_View->setToolTip(QStringLiteral("Get from Floppy Disk Tip!"));
    HelpTips_View->setAccessibleName(QStringLiteral("Help"));

    // Layout: two columns under the menu bar.
    auto* left = new QVBoxLayout;
    left->addWidget(Label2);
    left->addWidget(cmbFile1Type);
    left->addWidget(File1, 1);
    auto* leftButtons = new QHBoxLayout;
    leftButtons->addWidget(Command4);
    leftButtons->addWidget(Preview, 1);
    left->addLayout(leftButtons);
    left->addWidget(chkDelafterCopy);

    auto* right = new QVBoxLayout;
    right->addWidget(Label1);
    right->addWidget(Drive1);
    right->addWidget(Dir1, 1);
    right->addWidget(Command1);
    auto* actions = new QHBoxLayout;
    actions->addWidget(Command2, 1);
    actions->addWidget(Command3);
    actions->addWidget(HelpTips_View);
    right->addLayout(actions);

    auto* columns = new QHBoxLayout(this);
    columns->setMenuBar(m_menuBar);
    columns->setSpacing(16);
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
    Command2->setMinimumHeight(Command2->sizeHint().height() * 3 / 2);
    resize(640, 440);

    connect(cmbFile1Type, &QComboBox::activated, this, &FormFloppy::cmbFile1Type_Click);
    connect(Dir2, &DirListBox::Change, this, &FormFloppy::Dir2_Change);
    connect(Drive2, &DriveListBox::Change, this, &FormFloppy::Drive2_Change);
    connect(Drive1, &DriveListBox::Change, this, &FormFloppy::Drive1_Change);
    connect(Drive1, &DriveListBox::NotReady, this, [this](const Error& e) { ReportError(e.number); });
    connect(Command4, &QPushButton::clicked, this, &FormFloppy::Command4_Click);
    connect(Command1, &QPushButton::clicked, this, &FormFloppy::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &FormFloppy::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &FormFloppy::Command3_Click);
    connect(Preview, &QPushButton::clicked, this, &FormFloppy::Preview_Click);
    connect(HelpTips_View, &HelpIcon::Click, this, &FormFloppy::HelpTips_View_Click);
    connect(mnuCopyAll, &QAction::triggered, this, &FormFloppy::mnuCopyAll_Click);
    connect(mnuClearDisk, &QAction::triggered, this, &FormFloppy::mnuClearDisk_Click);
}

void FormFloppy::ReportError(int number)
{
    m_ctx.prompter.Message(QStringLiteral("An Error Occured. Message %1").arg(number));
}

bool FormFloppy::LoadStep(const std::function<Error()>& step)
{
    for (;;) {
        const Error e = step();
        if (!e)
            return true;
        if (!IsNotReady(e)) {
            ReportError(e.number);
            return false;
        }
        const Answer a = m_ctx.prompter.Message(QStringLiteral("Please make Sure the Disk is Inserted Correctly."),
                                                QStringLiteral("Error: Disk Not Ready"), Buttons::RetryCancel,
                                                Icon::Critical);
        if (a != Answer::Retry) {
            // Unloaded before it was ever shown; the opener says nothing.
            setProperty("snapwellUnloaded", true);
            deleteLater();
            return false;
        }
        // A medium inserted since the last try may have given A: a new root.
        m_ctx.fs.setDrives(m_ctx.fs.drives().Rescan());
    }
}

void FormFloppy::Form_Load()
{
    // Each step asks again as long as its drive is not ready; any other
    // failure is reported and ends the load with the window still shown.
    const bool loaded =
        LoadStep([this] {
            Error e = Dir2->SetPath(m_ctx.FloppyDrive);
            if (!e && File1->Path() != Dir2->Path())
                e = File1->SetPath(Dir2->Path());
            return e;
        }) &&
        LoadStep([this] { return Drive1->SetDrive(QString::fromStdString(m_ctx.settings.PicturesDrive)); }) &&
        LoadStep([this] { return Dir1->SetPath(QString::fromStdString(m_ctx.settings.PicturesLocation)); });
    if (!loaded)
        return;
    for (int i = 0; i < File1->ListCount(); ++i)
        File1->SetSelected(i, true);
}

void FormFloppy::cmbFile1Type_Click(int index)
{
    if (index < 0)
        return;
    File1->SetPattern(cmbFile1Type->itemText(index));
}

void FormFloppy::Dir2_Change()
{
    if (Error e = File1->SetPath(Dir2->Path()))
        ReportError(e.number);
}

void FormFloppy::Drive2_Change()
{
    if (Error e = Dir2->SetPath(m_ctx.FloppyDrive))
        ReportError(e.number);
}

void FormFloppy::Drive1_Change()
{
    if (Error e = Dir1->SetPath(Drive1->Drive()))
        ReportError(e.number);
}

void FormFloppy::Command4_Click()
{
    const bool any = File1->SelectedCount() > 0;
    for (int i = 0; i < File1->ListCount(); ++i)
        File1->SetSelected(i, !any);
}

void FormFloppy::Command1_Click()
{
    const QString folder = Dir1->Path();
    const InputAnswer answer = m_ctx.prompter.Input(QStringLiteral("Current Directory: ") + folder + kCrLf + kCrLf +
                                                    QStringLiteral("Enter Directory Name to Add"));
    if (answer.text.isEmpty())
        return;
    const std::string created = JoinPath(S(folder), S(answer.text));
    Error e = m_ctx.fs.CreateFolder(created);
    if (!e)
        e = Dir1->SetPath(QString::fromStdString(created));
    if (e)
        m_ctx.prompter.Message(QStringLiteral("An Error Occured While Creating the Directory. Message %1").arg(e.number));
}

void FormFloppy::Command2_Click()
{
    ImportInputs in;
    for (int i = 0; i < File1->ListCount(); ++i)
        in.entries.push_back({File1->Name(i).toStdString(), File1->IsSelected(i)});
    in.listFolder = File1->Path().toStdString();
    in.destinationFolder = Dir1->Path().toStdString();
    in.clearAfterCopy = chkDelafterCopy->isChecked();
    CopyFromFloppy(m_ctx, this, in, [this] { File1->Refresh(); });
}

void FormFloppy::Command3_Click()
{
    hide();
    close();
}

void FormFloppy::Preview_Click()
{
    WaitCursor wait;
    File1->SetPattern(QStringLiteral("*.jpg"));
    if (File1->ListCount() > 0) {
        m_ctx.HandOffValue =
            JoinPath(File1->Path(), File1->Name(0));
        m_ctx.windows.Show<From411Preview>();
    }
    File1->SetPattern(kDefaultPattern);
}

void FormFloppy::HelpTips_View_Click()
{
    frmTip::ShowTip(m_ctx,
                    QStringLiteral("Create a new directory on your Hard Drive that you want your pictures copied into. "
                                   "Then simply select all the files you want to copy. Click Copy! NOTE: You can "
                                   "delete, rename, and organize your pictures (visually) later."),
                    QStringLiteral("Get from Floppy Disk Tip!"));
}

void FormFloppy::mnuCopyAll_Click()
{
    CopyAllFiles(m_ctx, this, Dir1->Path().toStdString());
}

void FormFloppy::mnuClearDisk_Click()
{
    ClearDisk(m_ctx, [this] { File1->Refresh(); });
}

}  // namespace snapwell
