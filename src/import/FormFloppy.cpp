/*
 * Runs the window that copies pictures from a removable medium to a folder on disk. The left side
 * lists the medium's files (File1, fed by the hidden Dir2 and by the medium and picture-folder
 * choices), and the right side picks the destination (Drive1, Dir1) and an optional second-copy
 * folder. Loading is a chain of LoadStep calls that offer a retry while a drive is not ready.
 * Plans, copies, copy-all listings and clears all go through ImportRun, whose signals return to
 * the ImportRun_* handlers. While one runs, the copy controls are off, and a close is deferred
 * through m_closeWhenDone until EndRun. ImportedMarksView marks rows already in the destination.
 */
#include "import/FormFloppy.h"

#include <algorithm>
#include <functional>

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QSignalBlocker>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>

#include "app/AppContext.h"
#include "app/frmTip.h"
#include "common/ErrorMessages.h"
#include "common/ErrorNumbers.h"
#include "common/Paths.h"
#include "import/ClearMediumJob.h"
#include "import/From411Preview.h"
#include "import/ImportFlow.h"
#include "import/ImportJob.h"
#include "import/ImportNaming.h"
#include "import/ImportRun.h"
#include "import/ImportedMarks.h"
#include "import/ImportedMarksView.h"
#include "import/ListMediumJob.h"
#include "import/MediumFolders.h"
#include "import/PlanImportJob.h"
#include "import/SecondCopy.h"
#include "platform/PrivateFile.h"
#include "platform/QtText.h"
#include "widgets/DirListBox.h"
#include "widgets/DriveListBox.h"
#include "widgets/FileListBox.h"
#include "widgets/HelpIcon.h"
#include "widgets/HotSpot.h"
#include "widgets/DevicePixmap.h"

namespace snapwell {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
// Besides being the list's usual filter, this pattern is used to find picture folders, and the
// list returns to it after a preview.
const QString kDefaultPattern = QString::fromStdString(ImportDefaultPattern());
const QString kAlreadyImported = QStringLiteral("already imported");

// The picture of the preview button: three small framed pictures.
QIcon PreviewIcon()
{
    QPixmap pm = DevicePixmap({40, 20});
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor skies[3] = {QColor(90, 150, 220), QColor(240, 170, 60), QColor(80, 170, 100)};
    for (int i = 0; i < 3; ++i) {
        // Three 12×14 frames start at x = 1, 14 and 27, and the middle one gets a thicker red
        // border.
        const QRect r(1 + i * 13, 3, 12, 14);
        p.fillRect(r, skies[i]);
        p.setPen(QPen(i == 1 ? QColor(220, 30, 30) : QColor(60, 60, 60), i == 1 ? 2 : 1));
        p.drawRect(r.adjusted(0, 0, -1, -1));
    }
    return QIcon(pm);
}

// These two errors make LoadStep offer a retry instead of reporting the failure.
bool IsNotReady(const Error& e)
{
    return e.number == err::kDeviceUnavailable || e.number == err::kDiskNotReady;
}

// Plain, and any value outside the switch, gives no icon.
Icon IconOf(MessageLook look)
{
    switch (look) {
    case MessageLook::Exclamation: return Icon::Exclamation;
    case MessageLook::Critical: return Icon::Critical;
    case MessageLook::Plain: break;
    }
    return Icon::None;
}

}  // namespace

// WA_DeleteOnClose means a close that is accepted also destroys the window.
FormFloppy::FormFloppy(AppContext& ctx)
    : QWidget(nullptr), m_ctx(ctx), m_marks(std::make_unique<ImportedMarks>()),
      m_run(std::make_unique<ImportRun>(this))
{
    setObjectName(QStringLiteral("FormFloppy"));
    connect(m_run.get(), &ImportRun::CopyStarted, this, &FormFloppy::ImportStarted);
    connect(m_run.get(), &ImportRun::CopyFinished, this, &FormFloppy::ImportRun_CopyFinished);
    connect(m_run.get(), &ImportRun::ClearFinished, this, &FormFloppy::ImportRun_ClearFinished);
    connect(m_run.get(), &ImportRun::MediumListed, this, &FormFloppy::ImportRun_MediumListed);
    connect(m_run.get(), &ImportRun::CopyPlanned, this, &FormFloppy::ImportRun_CopyPlanned);
    setAttribute(Qt::WA_DeleteOnClose);
    BuildControls();
    Form_Load();
}

// Closed mid-copy: the job is cancelled and waited for; what it finished stays.
FormFloppy::~FormFloppy() = default;

bool FormFloppy::IsImportRunning() const
{
    return m_run->Active();
}

void FormFloppy::BuildControls()
{
    setWindowTitle(QStringLiteral("Get from Floppy Disk"));

    m_menuBar = new QMenuBar(this);
    mnuFloppyDiskUtilTitle = m_menuBar->addMenu(QStringLiteral("&Floppy Disk Utilities"));
    mnuFloppyDiskUtilTitle->setObjectName(QStringLiteral("mnuFloppyDiskUtilTitle"));
    mnuCopyAll = mnuFloppyDiskUtilTitle->addAction(QStringLiteral("&Copy All Files"));
    mnuCopyAll->setObjectName(QStringLiteral("mnuCopyAll"));
    // Ctrl+A triggers Copy All here, not select-all. WindowShortcut makes it work from any control
    // of the window.
    mnuCopyAll->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    mnuCopyAll->setShortcutContext(Qt::WindowShortcut);
    mnuClearDisk = mnuFloppyDiskUtilTitle->addAction(QStringLiteral("Clear &Disk"));
    mnuClearDisk->setObjectName(QStringLiteral("mnuClearDisk"));
    // The actions are added to the window too, so their shortcuts fire without the menu being
    // open.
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
    for (const std::string& choice : ImportFileTypeChoices())
        cmbFile1Type->addItem(Q(choice));
    // The long patterns would widen the window: the box keeps a modest width
    // (its list opens as wide as they need).
    cmbFile1Type->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cmbFile1Type->setMinimumContentsLength(12);
    cmbFile1Type->setPlaceholderText(QStringLiteral("Show What Files:"));
    // With index -1 the placeholder shows until a choice is made. Only activated is connected, so
    // this setting triggers nothing.
    cmbFile1Type->setCurrentIndex(-1);
    cmbFile1Type->setAccessibleName(QStringLiteral("Show What Files:"));

    lblMedium = new QLabel(this);
    lblMedium->setObjectName(QStringLiteral("lblMedium"));
    lblMedium->setWordWrap(true);
    lblMedium->setTextInteractionFlags(Qt::TextSelectableByMouse);

    cboMedium = new QComboBox(this);
    cboMedium->setObjectName(QStringLiteral("cboMedium"));
    cboMedium->setAccessibleName(QStringLiteral("Camera medium"));
    // Shown by Form_Load only when more than one medium is attached. LoadMedium does the same for
    // the picture-folder box when a medium has several picture folders.
    cboMedium->hide();

    cboPictureFolder = new QComboBox(this);
    cboPictureFolder->setObjectName(QStringLiteral("cboPictureFolder"));
    cboPictureFolder->setAccessibleName(QStringLiteral("Picture folder"));
    cboPictureFolder->hide();

    File1 = new FileListBox(m_ctx.fs, this);
    File1->setObjectName(QStringLiteral("File1"));
    File1->SetMode(FileListBox::Mode::MultiToggle);
    File1->SetPattern(kDefaultPattern);
    File1->setAccessibleName(Label2->text());
    Label2->setBuddy(File1);

    Drive2 = new DriveListBox(m_ctx.fs, this);
    Drive2->setObjectName(QStringLiteral("Drive2"));
    // Drive2 and Dir2 stay hidden and hold the medium's path for File1.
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

    lblSecondCopy = new QLabel(QStringLiteral("Second copy on another drive (optional):"), this);
    lblSecondCopy->setObjectName(QStringLiteral("lblSecondCopy"));
    txtSecondCopy = new QLineEdit(this);
    txtSecondCopy->setObjectName(QStringLiteral("txtSecondCopy"));
    txtSecondCopy->setPlaceholderText(QStringLiteral("D:\\Backup"));
    lblSecondCopy->setBuddy(txtSecondCopy);
    // The second-copy folder is remembered in import.ini. With no WindowsDirectory, it is neither
    // read here nor written in SecondCopyFolder.
    if (!m_ctx.WindowsDirectory.isEmpty()) {
        QFile kept(m_ctx.WindowsDirectory + QStringLiteral("/import.ini"));
        if (kept.open(QIODevice::ReadOnly))
            txtSecondCopy->setText(Q(ParseSecondCopyFolder(kept.readAll().toStdString())));
    }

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
    left->addWidget(lblMedium);
    auto* mediumRow = new QHBoxLayout;
    mediumRow->addWidget(cboMedium);
    mediumRow->addWidget(cboPictureFolder, 1);
    left->addLayout(mediumRow);
    left->addWidget(cmbFile1Type);
    left->addWidget(File1, 1);
    // The view gets RowPaths as a callback, so each look reads the rows as they are at that
    // moment.
    m_marksView = new ImportedMarksView(m_ctx.fs, File1, *m_marks, [this] { return RowPaths(); }, this);
    left->addWidget(m_marksView->Line());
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
    right->addWidget(lblSecondCopy);
    right->addWidget(txtSecondCopy);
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
    // For example, a 24-pixel hint gives COPY! a height of at least 36.
    Command2->setMinimumHeight(Command2->sizeHint().height() * 3 / 2);
    resize(640, 440);

    connect(cmbFile1Type, &QComboBox::activated, this, &FormFloppy::cmbFile1Type_Click);
    Dir2->PairWith(File1);
    connect(cboMedium, &QComboBox::activated, this, &FormFloppy::cboMedium_Click);
    connect(cboPictureFolder, &QComboBox::activated, this, &FormFloppy::cboPictureFolder_Click);
    // Marks are looked at again when the destination folder changes or the file list is rebuilt.
    connect(Dir1, &DirListBox::Change, this, &FormFloppy::UpdateImportedMarks);
    connect(File1, &FileListBox::Rebuilt, this, &FormFloppy::UpdateImportedMarks);
    // The marks count a picture as imported only when the second folder holds
    // it too, so a folder typed there is looked at again once the typing ends.
    connect(txtSecondCopy, &QLineEdit::editingFinished, this, [this] {
        // editingFinished also fires when focus leaves without an edit. The flag is reset so an
        // unchanged field does not start another look.
        if (!txtSecondCopy->isModified())
            return;
        txtSecondCopy->setModified(false);
        UpdateImportedMarks();
    });
    connect(Dir2, &DirListBox::Change, this, &FormFloppy::Dir2_Change);
    connect(Dir2, &DirListBox::Failed, this, [this](const Error& e) { ReportError(e.number); });
    connect(Dir1, &DirListBox::Failed, this, [this](const Error& e) { ReportError(e.number); });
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
    m_ctx.prompter.Message(Q(ErrorMessage(number)));
}

// Returns true on success. Any other error is reported, and the result is false. When the drive is
// not ready, the user is offered Retry or Cancel: Retry rescans the drives and runs the step
// again, while Cancel unloads the window and returns false. A false result ends Form_Load's &&
// chain.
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
            m_ctx.windows.MarkUnloaded(this);
            // Deletion is deferred because this runs inside the constructor, which still uses the
            // object afterwards.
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
    // The most recently attached medium first; the list offers the others.
    const auto media = m_ctx.fs.drives().MediumDrives();
    if (!media.empty())
        m_mediumDrive = QString(QChar(media.front())) + QLatin1Char(':');
    for (char letter : media) {
        const std::string name = m_ctx.fs.drives().MediumName(letter);
        // The item data holds the drive letter, which cboMedium_Click reads back and LoadMedium
        // finds with findData.
        cboMedium->addItem(Q(MediumChoiceText(letter, name)), QChar(letter));
    }
    cboMedium->setVisible(media.size() > 1);
    const bool loaded =
        LoadStep([this] { return LoadMedium(); }) &&
        LoadStep([this] { return Drive1->SetDrive(QString::fromStdString(m_ctx.settings.PicturesDrive)); }) &&
        LoadStep([this] {
            const std::string pictures = m_ctx.settings.PicturesLocation;
            Error e = Dir1->SetPath(Q(pictures));
            // A not-ready error goes back to LoadStep for a retry. Other failures are handled
            // below.
            if (!e || IsNotReady(e))
                return e;
            // A pictures folder that is gone: say so, and leave the user on the
            // nearest folder that exists to pick or make another.
            Show(PicturesFolderMissingMessage(pictures, e.number));
            // Dir1 ends on the first folder above that SetPath accepts (a falsy Error is success).
            // If none is accepted, Dir1 stays where it was.
            for (const std::string& up : FoldersAbove(pictures))
                if (!Dir1->SetPath(Q(up)))
                    break;
            // No error is reported, so the load goes on to selection.
            return Error{};
        });
    if (!loaded)
        return;
    SelectAllNotImported();
}

// Dir2 is set with its signals blocked, so Dir2_Change does not also move File1;
// ShowPictureFolder(0) sets File1 instead. Resetting m_folderShown to -1 makes folder 0 load even
// if it was shown before. If the load fails, the folder box then shows no choice.
Error FormFloppy::LoadMedium()
{
    {
        const QSignalBlocker block(Dir2);
        if (Error e = Dir2->SetPath(m_mediumDrive))
            return e;
    }
    m_pictureFolders = FindPictureFolders(m_ctx.fs, S(Dir2->Path()), S(kDefaultPattern));
    cboPictureFolder->clear();
    for (const auto& item : PictureFolderItems(m_pictureFolders))
        cboPictureFolder->addItem(Q(item));
    cboPictureFolder->setVisible(m_pictureFolders.size() > 1);
    // The letter is upper-cased for the drive lookups below.
    const char letter = m_mediumDrive.at(0).toUpper().toLatin1();
    const std::string root = m_ctx.fs.drives().Root(letter);
    const std::string name = m_ctx.fs.drives().MediumName(letter);
    lblMedium->setText(Q(MediumLabelText(S(m_mediumDrive), name, root)));
    cboMedium->setCurrentIndex(cboMedium->findData(QChar(letter)));
    m_folderShown = -1;
    return ShowPictureFolder(0);
}

// One folder is shown by its path. Several are shown as their common folder plus each one's path
// below it. None gives a path-not-found error. Only a success changes m_folderShown, so a failed
// choice makes the box snap back.
Error FormFloppy::ShowPictureFolder(int index)
{
    const std::vector<std::string> folders = ChosenFolders(m_pictureFolders, index);
    Error e;
    if (folders.empty()) {
        e = Error{err::kPathNotFound, "no folder"};
    } else if (folders.size() == 1) {
        e = File1->SetPath(Q(folders.front()));
    } else {
        const FolderSpan span = SpanFolders(folders);
        QStringList below;
        for (const auto& b : span.below)
            below << Q(b);
        e = File1->SetPathAndFolders(Q(span.common), below);
    }
    if (!e)
        m_folderShown = index;
    // The folder list always names what the file list shows.
    cboPictureFolder->setCurrentIndex(m_folderShown);
    return e;
}

std::vector<std::string> FormFloppy::SourceFolders() const
{
    return ChosenFolders(m_pictureFolders, m_folderShown);
}

// One path per row, in row order, so index i matches File1's row i, as MarksAfterCopy expects.
std::vector<std::string> FormFloppy::RowPaths() const
{
    std::vector<std::string> paths;
    const std::string folder = S(File1->Path());
    for (int i = 0; i < File1->ListCount(); ++i)
        paths.push_back(JoinPath(folder, S(File1->Name(i))));
    return paths;
}

void FormFloppy::UpdateImportedMarks()
{
    // m_marksHeld is set by Preview_Click while the list briefly shows the preview pattern.
    if (Dir1->Path().isEmpty() || m_marksHeld)
        return;  // still loading (no destination yet), or a list that is shown for a moment only
    // With a second copy, a picture counts as imported only once its backup is there too.
    m_marksView->Look(S(Dir1->Path()), txtSecondCopy ? S(txtSecondCopy->text().trimmed()) : std::string());
}

Answer FormFloppy::Show(const ImportMessage& message, Buttons buttons)
{
    return m_ctx.prompter.Message(Q(message.text), Q(message.title), buttons, IconOf(message.look));
}

void FormFloppy::SelectAllNotImported()
{
    m_marksView->SelectAllNotImported();
}

// Choosing the medium already shown does nothing. If loading the new one fails, the previous
// medium is restored and reloaded, and the result of that reload is not checked.
void FormFloppy::cboMedium_Click(int index)
{
    if (index < 0)
        return;
    const QString previous = m_mediumDrive;
    m_mediumDrive = cboMedium->itemData(index).toChar() + QStringLiteral(":");
    if (m_mediumDrive == previous)
        return;
    if (Error e = LoadMedium()) {
        ReportError(e.number);
        m_mediumDrive = previous;
        LoadMedium();
        return;
    }
    SelectAllNotImported();
}

void FormFloppy::cboPictureFolder_Click(int index)
{
    if (index < 0 || index == m_folderShown)
        return;
    if (Error e = ShowPictureFolder(index))
        ReportError(e.number);
}

void FormFloppy::cmbFile1Type_Click(int index)
{
    if (index < 0)
        return;
    File1->SetPattern(cmbFile1Type->itemText(index));
}

// On failure, Dir2 goes back to File1's folder with signals blocked, so this handler is not
// entered again.
void FormFloppy::Dir2_Change()
{
    if (Error e = File1->SetPath(Dir2->Path())) {
        ReportError(e.number);
        // Back to the folder the file list still shows.
        const QSignalBlocker block(Dir2);
        Dir2->SetPath(File1->Path());
    }
}

void FormFloppy::Drive2_Change()
{
    // Whatever drive was picked, Dir2 returns to the medium drive.
    if (Error e = Dir2->SetPath(m_mediumDrive))
        ReportError(e.number);
}

void FormFloppy::Drive1_Change()
{
    if (Error e = Dir1->SetPath(Drive1->Drive())) {
        ReportError(e.number);
        // Drive1 is set back to the drive of Dir1's current path, so the two agree again.
        Drive1->ShowDriveOf(Dir1->Path());
    }
}

void FormFloppy::Command4_Click()
{
    // If anything is selected, all is cleared. Otherwise only the files not yet imported are
    // selected, not every file.
    if (File1->SelectedCount() > 0)
        File1->SetAllSelected(false);
    else
        SelectAllNotImported();
}

void FormFloppy::Command1_Click()
{
    const QString folder = Dir1->Path();
    const InputAnswer answer = m_ctx.prompter.Input(QStringLiteral("Current Directory: ") + folder + kCrLf + kCrLf +
                                                    QStringLiteral("Enter Directory Name to Add"));
    // An empty answer is taken as a cancel.
    if (answer.text.isEmpty())
        return;
    if (const NameProblem problem = CheckTypedName(S(answer.text)); problem != NameProblem::None) {
        m_ctx.prompter.Message(Q(NameProblemText(problem)));
        return;
    }
    // CheckTypedName has vetted the name before it is joined to the folder.
    const std::string created = JoinPath(S(folder), S(answer.text));
    Error e = m_ctx.fs.CreateFolder(created);
    if (!e)
        e = Dir1->SetPath(QString::fromStdString(created));
    // A failure of either the create or the move into the new folder is reported with the
    // CreatingDirectory place.
    if (e)
        m_ctx.prompter.Message(Q(ErrorMessage(e.number, ErrorPlace::CreatingDirectory)));
}

void FormFloppy::Command2_Click()
{
    if (!IsImportRunning())
        CopyFromFloppy();
}

// Both folders are resolved to real host folders; if either cannot be resolved, the answer is
// false. The added slash keeps "/media/cards" from matching the medium "/media/card", and for "/"
// it avoids "//".
bool FormFloppy::DestinationOnMedium(const std::string& destination) const
{
    const auto folder = m_ctx.fs.RealHostFolder(destination);
    const auto medium = m_ctx.fs.RealHostFolder(NormaliseFolderText(S(m_mediumDrive)));
    if (!folder || !medium)
        return false;
    const std::string &inside = folder->str(), &outside = medium->str();
    const std::string root = outside == "/" ? outside : outside + "/";
    return inside == outside || inside.compare(0, root.size(), root) == 0;
}

// Checks run in order, and each failure stops the copy: the destination exists, the destination is
// not on the medium when clearing, the second-copy folder, the prefix, and a non-empty selection.
// Only then is the copy planned.
void FormFloppy::CopyFromFloppy()
{
    const std::string destination = S(Dir1->Path());
    if (Error e = m_ctx.fs.CheckFolder(destination)) {
        Show(DestinationMissingMessage(destination, e.number));
        return;
    }
    // The clear empties the medium's folders: copies made on the medium
    // itself could be among what it deletes.
    if (chkDelafterCopy->isChecked() && DestinationOnMedium(destination)) {
        Show(DestinationOnMediumMessage(destination));
        return;
    }
    std::string second;
    if (!SecondCopyFolder(destination, chkDelafterCopy->isChecked(), second))
        return;
    const InputAnswer answer = m_ctx.prompter.Input(
        QStringLiteral("Type a UNIQUE File Prefix for the Files. Try to keep this prefix under 6 characters with no "
                       "dashes.") +
            kCrLf + kCrLf +
            QStringLiteral("Want to Use your Pictures DateTime Stamp as the Name? Then enter DateTime as the Prefix!"),
        QStringLiteral("floppy copy PICK A UNIQUE PREFIX"), QStringLiteral("DateTime"));
    if (answer.text.isEmpty())
        return;
    // The prefix starts every new name: it must not lead out of the folder.
    if (const NameProblem problem = CheckTypedName(S(answer.text)); problem != NameProblem::None) {
        m_ctx.prompter.Message(Q(NameProblemText(problem)));
        return;
    }

    // The entries are filled next, one per list row, each with its selection.
    ImportPlanRequest request{{}, S(File1->Path()), destination, S(answer.text), second};
    for (int i = 0; i < File1->ListCount(); ++i)
        request.entries.push_back({S(File1->Name(i)), File1->IsSelected(i)});
    // One copy per selected entry: none selected, nothing to plan.
    if (std::ranges::none_of(request.entries, &ImportEntry::selected)) {
        Show(NothingSelectedMessage(chkDelafterCopy->isChecked()));
        return;
    }
    if (!IsDateTimeAnswer(request.answer)) {
        // Names from the prefix: the plan reads nothing from the disk.
        auto steps = PlanImportCopies(request.entries, request.listFolder, destination, request.answer, {});
        StartImport(WithSecondCopies(steps, second), destination, CopyKind::Selected, chkDelafterCopy->isChecked());
        return;
    }
    // Date-time names read each file's time: the plan is made beside the window.
    SetCopyControlsEnabled(false);
    m_run->StartPlan(m_ctx.fs, std::move(request), chkDelafterCopy->isChecked());
}

// A cancelled plan or a pending close ends the run with EndRun(false): nothing was copied, so no
// ImportFinished is sent. A pending close is completed there.
void FormFloppy::ImportRun_CopyPlanned(const ImportPlan& plan)
{
    // Closed while the plan was made: nothing is copied.
    if (!m_closeWhenDone && !plan.cancelled) {
        StartImport(plan.steps, m_run->Destination(), CopyKind::Selected, m_run->ClearAfter());
        return;
    }
    SetCopyControlsEnabled(true);
    EndRun(false);
}

// Writes the normalised typed folder, or an empty string, to folder. import.ini is rewritten only
// when the remembered text differs, and this happens even if a later check fails. A non-empty
// folder must exist, must not share a file system with the destination, and, with a clear, must
// not be on the medium. Each failure is shown, and false makes the caller stop the copy.
bool FormFloppy::SecondCopyFolder(const std::string& destination, bool clearAfter, std::string& folder)
{
    const std::string typed = S(txtSecondCopy->text().trimmed());
    folder = typed.empty() ? std::string() : NormaliseFolderText(typed);
    if (!m_ctx.WindowsDirectory.isEmpty()) {
        const QString keptFile = m_ctx.WindowsDirectory + QStringLiteral("/import.ini");
        QFile kept(keptFile);
        const std::string before = kept.open(QIODevice::ReadOnly) ? ParseSecondCopyFolder(kept.readAll().toStdString())
                                                                   : std::string();
        if (before != folder)
            WritePrivateFile(S(keptFile), SecondCopyText(folder));
    }
    if (folder.empty())
        return true;
    if (Error e = m_ctx.fs.CheckFolder(folder)) {
        Show(DestinationMissingMessage(folder, e.number));
        return false;
    }
    if (m_ctx.fs.SameFileSystem(folder, destination)) {
        Show(SecondCopySameDiskMessage(folder, destination));
        return false;
    }
    if (clearAfter && DestinationOnMedium(folder)) {
        Show(DestinationOnMediumMessage(folder));
        return false;
    }
    return true;
}

void FormFloppy::StartImport(std::vector<CopyStep> steps, const std::string& destination, CopyKind kind,
                             bool clearAfter)
{
    SetCopyControlsEnabled(false);
    // The medium drive, normalised, is passed as the root the copy reads from.
    m_run->StartCopy(m_ctx.fs, std::move(steps), NormaliseFolderText(S(m_mediumDrive)), destination, kind, clearAfter);
}

// Closing mid-copy cancels the copy; the window closes once it has said
// what arrived.
void FormFloppy::closeEvent(QCloseEvent* event)
{
    if (!IsImportRunning()) {
        QWidget::closeEvent(event);
        return;
    }
    event->ignore();
    m_closeWhenDone = true;
    m_run->CancelCopy();
}

// Close and Preview stay usable while a run is active.
void FormFloppy::SetCopyControlsEnabled(bool enabled)
{
    Command2->setEnabled(enabled);
    mnuCopyAll->setEnabled(enabled);
    mnuClearDisk->setEnabled(enabled);
    chkDelafterCopy->setEnabled(enabled);
}

void FormFloppy::ImportRun_CopyFinished(const CopyRun& run)
{
    SetCopyControlsEnabled(true);
    // What arrived is marked before anything is said, so the list is right
    // while the message is up.
    std::vector<bool> marks;
    // The current marks are collected row by row, so MarksAfterCopy can keep them and add what
    // arrived.
    for (int i = 0; i < File1->ListCount(); ++i)
        marks.push_back(File1->IsMarked(i));
    File1->SetMarks(MarksAfterCopy(RowPaths(), std::move(marks), run.arrived, m_run->Destination(),
                                   S(Dir1->Path())),
                    kAlreadyImported);
    m_marksView->RecordImport(run);
    // A look begun before the copies took their names would miss them.
    if (m_marksView->LookPending())
        UpdateImportedMarks();

    // AfterCopy decides whether to show a closing message or ask about a clear. A Yes returns
    // without EndRun, since ImportRun_ClearFinished ends the run.
    const CopyEnd end = AfterCopy(run, m_run->Kind(), m_run->ClearAfter(), m_run->Destination());
    if (!end.askClear) {
        Show(end.message);
    } else if (Show(ClearQuestion(), Buttons::YesNo) == Answer::Yes) {
        // The run ends once the clear has been reported.
        SetCopyControlsEnabled(false);
        m_run->StartClearAfterCopy(m_ctx.fs, SourceFolders(), run);
        return;
    } else {
        for (const ImportMessage& m : ClearAfterCopyMessages(false, 0, {}))
            Show(m);
    }
    EndRun(true);
}

// Only copy runs emit ImportFinished. The flag is cleared before close(), so the next closeEvent
// does not defer the close again.
void FormFloppy::EndRun(bool copyRun)
{
    m_run->End();
    if (copyRun)
        emit ImportFinished();
    if (m_closeWhenDone) {
        m_closeWhenDone = false;
        close();
    }
}

void FormFloppy::ClearDisk()
{
    if (Show(ClearQuestion(), Buttons::YesNo) != Answer::Yes)
        return;
    SetCopyControlsEnabled(false);
    m_run->StartClear(m_ctx.fs, SourceFolders());
}

void FormFloppy::ImportRun_ClearFinished(const ClearMediumResult& result)
{
    SetCopyControlsEnabled(true);
    // After a copy, the list is refreshed before the last message. After "Clear Disk", it is
    // refreshed after the only one.
    const bool afterCopy = m_run->ClearingAfterCopy();
    if (afterCopy) {
        const auto messages = ClearAfterCopyMessages(true, result.errorNumber, result.kept, result.already);
        // The list is rebuilt before the last message, so it no longer shows what went.
        for (std::size_t i = 0; i + 1 < messages.size(); ++i)
            Show(messages[i]);
        File1->Refresh();
        Show(messages.back());
    } else {
        Show(ClearDiskMessage(result.errorNumber));
        // Rebuilt also after a failure, so the list never shows deleted files.
        File1->Refresh();
    }
    // A clear that followed a copy ends that copy's run, hence ImportFinished only then.
    EndRun(afterCopy);
}

void FormFloppy::Command3_Click()
{
    if (IsImportRunning()) {
        // Goes through closeEvent, which cancels the run and defers the close.
        close();  // cancels the copy first
        return;
    }
    hide();
    close();
}

// m_marksHeld is true while the preview pattern is set, so that rebuild starts no look. The
// rollback ends before the default pattern returns, so that rebuild does start one. With an empty
// preview list, no preview opens and the pattern is restored.
void FormFloppy::Preview_Click()
{
    WaitCursor wait;
    {
        // The preview reads names and selection only: the pictures-only
        // list needs no look at the destination.
        const QScopedValueRollback hold(m_marksHeld, true);
        File1->SetPattern(QString::fromLatin1(kImportPreviewPattern));
        if (File1->ListCount() > 0) {
            const QPointer<FileListBox> list(File1);
            PreviewRequest request{JoinPath(File1->Path(), File1->Name(0)), File1->Path(), File1->SubFolders(),
                                   [list] { return list ? list->SelectedNames() : QStringList(); }, m_mediumDrive};
            if (From411Preview* preview = m_ctx.windows.Show<From411Preview>(std::move(request))) {
                // UniqueConnection keeps repeated previews from connecting the same signal twice.
                connect(preview, &From411Preview::NameClicked, File1, &FileListBox::SetSelectedByName,
                        Qt::UniqueConnection);
                connect(preview, &From411Preview::Done, this, qOverload<>(&QWidget::repaint), Qt::UniqueConnection);
            }
        }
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
    if (!IsImportRunning())
        CopyAllFiles();
}

void FormFloppy::CopyAllFiles()
{
    const std::string destination = S(Dir1->Path());
    // Once confirmed, StartCopyAll lists the medium beside the window, and ImportRun_MediumListed
    // plans the copy.
    const Answer sure =
        m_ctx.prompter.Message(QStringLiteral("Are you sure you want to copy all Floppy files to: ") + kCrLf +
                                   QStringLiteral("  ") + Q(destination),
                               QStringLiteral("Copy All Are You Sure?"), Buttons::YesNo, Icon::Critical);
    if (sure != Answer::Yes)
        return;
    SetCopyControlsEnabled(false);
    m_run->StartCopyAll(m_ctx.fs, SourceFolders(), destination);
}

// The copy starts only when no close is pending, the listing succeeded and there is something to
// copy. Otherwise the run ends without a copy, with the listing error, or with a done message when
// nothing was found.
void FormFloppy::ImportRun_MediumListed(const MediumListing& listing)
{
    const std::string destination = m_run->Destination();
    std::vector<CopyStep> steps = PlanCopyAll(listing.files, destination);
    // Closed while the medium was read: nothing is copied.
    if (!m_closeWhenDone && !listing.errorNumber && !steps.empty()) {
        StartImport(std::move(steps), destination, CopyKind::All, false);
        return;
    }
    SetCopyControlsEnabled(true);
    if (listing.errorNumber && !m_closeWhenDone)
        m_ctx.prompter.Message(Q(ErrorMessage(listing.errorNumber, ErrorPlace::CopyAll)));
    else if (!m_closeWhenDone)
        Show(CopyAllDoneMessage(destination));
    EndRun(false);
}

void FormFloppy::mnuClearDisk_Click()
{
    if (!IsImportRunning())
        ClearDisk();
}

}  // namespace snapwell
