/*
 * The picture organizer window: a drive list, a folder list paired with a file list, a preview,
 * and buttons and menu entries that act on the selected file or on the folder. Drive1, Dir1 and
 * File1 drive each other through their Change signals, and m_folderOfDrive remembers the last
 * folder seen on each drive letter. Program paths are mapped to host paths through the drive map
 * before the preview, the shell or the trash see them. Two slow tasks, listing a folder for
 * pictures and removing a folder, run as jobs in JobThreads held in m_pictureCheck and
 * m_folderRemoval, one of each at a time; their Finished slots drop the thread and give back the
 * cursor and the menu entries.
 */
#include "organize/FormView.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/AppContext.h"
#include "app/frmTip.h"
#include "common/ErrorMessages.h"
#include "common/ErrorNumbers.h"
#include "common/Paths.h"
#include "organize/FolderRemovalJob.h"
#include "organize/FolderRules.h"
#include "organize/FormRenameAll.h"
#include "organize/RenameRules.h"
#include "slideshow/PictureShow.h"
#include "platform/FolderListJob.h"
#include "platform/Job.h"
#include "platform/PictureDecoder.h"
#include "platform/QtText.h"
#include "print/PrintOptions.h"
#include "widgets/DirListBox.h"
#include "widgets/DriveListBox.h"
#include "widgets/FileListBox.h"
#include "widgets/HelpIcon.h"
#include "widgets/HotSpot.h"
#include "widgets/ImageBox.h"
#include "widgets/NamedControl.h"

namespace snapwell {

namespace {

// The third: pictures of every kind the preview shows, phones' and cameras' included.
const char* const kFileTypes[] = {
    "*.jpg", "*.jpg;*.gif;*.bmp",
    "*.jpg;*.jpeg;*.heic;*.heif;*.avif;*.png;*.gif;*.bmp;*.dng;*.cr2;*.cr3;*.nef;*.arw;*.orf;*.rw2;*.raf",
    "*.jpg;*.mpg", "*.*"};

// Every error shown in this window goes through this function, with the TryAgain wording of
// ErrorMessage.
QString ErrorText(const Error& e)
{
    return Q(ErrorMessage(e.number, ErrorPlace::TryAgain));
}

// Added to a delete question when the trash cannot take the files.
const char* const kForGoodFile = "\r\n\r\nThe trash cannot take this file: it will be deleted for good.";
// Appended to the question in mnuDirDelete_Click when TrashCanTake refuses the folder.
const char* const kForGoodFolder = "\r\n\r\nThe trash cannot take these files: they will be deleted for good.";

// Buttons are owned by parent. A tooltip is set only when one is given (Play Video and Close have
// none).
QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, const QString& tip = {})
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    if (!tip.isEmpty())
        b->setToolTip(tip);
    // The accessible name drops the '&' mnemonic marker: "&Print" would be read as "Print".
    b->setAccessibleName(QString(caption).remove(QLatin1Char('&')));
    // Hidden buttons keep their place, so the others do not jump about.
    QSizePolicy p = b->sizePolicy();
    p.setRetainSizeWhenHidden(true);
    b->setSizePolicy(p);
    return b;
}

}  // namespace

// Jobs still at work are handed to JobThread::Abandon instead of being reset, which, as the
// Finished slots note, would join their threads.
FormView::~FormView()
{
    if (m_folderRemoval)
        JobThread::Abandon(std::move(m_folderRemoval));
    if (m_pictureCheck)
        JobThread::Abandon(std::move(m_pictureCheck));
}

// Controls come before menus and Form_Load runs last, because Form_Load moves Drive1 and Dir1, and
// their handlers touch the preview and the buttons.
FormView::FormView(AppContext& ctx) : m_ctx(ctx)
{
    setObjectName(QStringLiteral("FormView"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("View, Edit, Organize your Pictures"));
    BuildControls();
    BuildMenus();
    Form_Load();
}

void FormView::BuildControls()
{
    auto* central = new QWidget(this);
    setCentralWidget(central);

    Drive1 = NamedControl<DriveListBox>("Drive1", QStringLiteral("Drive"), m_ctx.fs, central);
    Dir1 = NamedControl<DirListBox>("Dir1", QStringLiteral("Folder"), m_ctx.fs, central);
    cmbFile1Type = new QComboBox(central);
    cmbFile1Type->setObjectName(QStringLiteral("cmbFile1Type"));
    for (const char* t : kFileTypes)
        cmbFile1Type->addItem(QLatin1String(t));
    // The long "every kind" pattern would widen the window: the box keeps a
    // modest width (its list opens as wide as the patterns need).
    cmbFile1Type->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cmbFile1Type->setMinimumContentsLength(12);
    cmbFile1Type->setPlaceholderText(QStringLiteral("Show What Files:"));
    // No entry is chosen at first, so the placeholder shows. File1 gets its starting pattern on
    // its own, below.
    cmbFile1Type->setCurrentIndex(-1);
    cmbFile1Type->setAccessibleName(QStringLiteral("Show What Files:"));
    File1 = NamedControl<FileListBox>("File1", QStringLiteral("Files"), m_ctx.fs, central);
    File1->SetMode(FileListBox::Mode::Single);
    // The same pattern as the first entry of kFileTypes, so the list starts by showing JPG files
    // only.
    File1->SetPattern(QStringLiteral("*.jpg"));

    Label1 = new QLabel(QStringLiteral("Select a Picture Then Use the Buttons to Organize and Tweak the Photo"), central);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    LabelPreview = new QLabel(QStringLiteral("PREVIEW"), central);
    LabelPreview->setObjectName(QStringLiteral("LabelPreview"));
    LabelPreview->setAlignment(Qt::AlignCenter);
    QFont bold = LabelPreview->font();
    bold.setBold(true);
    LabelPreview->setFont(bold);

    Shape1 = new QFrame(central);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    // The style names the frame's object name, so the border is not passed on to PicPreview inside
    // it.
    Shape1->setStyleSheet(QStringLiteral("QFrame#Shape1 { border: 2px solid rgb(64, 64, 64); }"));
    PicPreview = new ImageBox(Shape1);
    PicPreview->setObjectName(QStringLiteral("PicPreview"));
    PicPreview->setAccessibleName(QStringLiteral("PREVIEW"));
    // Fitted, not stretched: portrait (turned) and 3:2 pictures keep their shape.
    PicPreview->SetStretch(false);
    PicPreview->setFixedSize(320, 240);
    auto* shapeLayout = new QVBoxLayout(Shape1);
    shapeLayout->setContentsMargins(0, 0, 0, 0);  // the 2-pixel border insets the box
    shapeLayout->addWidget(PicPreview);
    // 324 × 244 is the 320 × 240 preview plus the 2-pixel border on each side.
    Shape1->setFixedSize(324, 244);

    comRename = MakeButton(central, "comRename", QStringLiteral("Rename"), QStringLiteral("Change the File Name"));
    comDelete = MakeButton(central, "comDelete", QStringLiteral("Delete"), QStringLiteral("Delete the Selected File"));
    comEditPic = MakeButton(central, "comEditPic", QStringLiteral("Edit"),
                            QStringLiteral("Edit the Selected Picture Wtih Your Default Picture Editor"));
    cmdClipboardCopy = MakeButton(central, "cmdClipboardCopy", QStringLiteral("Copy"),
                                  QStringLiteral("Copy the Selected Picture to the Clipboard"));
    // comCopyClip is the Print button: its handler opens the print window.
    comCopyClip = MakeButton(central, "comCopyClip", QStringLiteral("Print"),
                             QStringLiteral("Print the Selected Picture or an Index of Pictures"));
    PlayVideo = MakeButton(central, "PlayVideo", QStringLiteral("Play Video"));
    SlideShow = MakeButton(central, "SlideShow", QStringLiteral("Slide Show"),
                           QStringLiteral("Show All Pictures in a Presentation Style"));
    comExplore = MakeButton(central, "comExplore", QStringLiteral("Organize Using the File Manager"),
                            QStringLiteral("Use the File Manager to Organize your Picture Collection"));
    Command3 = MakeButton(central, "Command3", QStringLiteral("Close"));

    Frame1 = new QGroupBox(QStringLiteral("Help Me!"), central);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    HelpTips_View = new HelpIcon(Frame1);
    HelpTips_View->setObjectName(QStringLiteral("HelpTips_View"));
    Label3 = new QLabel(QStringLiteral("Tips and Tricks when Organizing Pictures"), Frame1);
    Label3->setObjectName(QStringLiteral("Label3"));
    HelpTips_EditPlay = new HelpIcon(Frame1);
    HelpTips_EditPlay->setObjectName(QStringLiteral("HelpTips_EditPlay"));
    Label2 = new QLabel(QStringLiteral("Why does the Edit or Play Video Button not Work?"), Frame1);
    Label2->setObjectName(QStringLiteral("Label2"));
    HelpTips_View->setAccessibleName(Label3->text());
    HelpTips_EditPlay->setAccessibleName(Label2->text());
    auto* help = new QGridLayout(Frame1);
    help->addWidget(HelpTips_View, 0, 0);
    help->addWidget(Label3, 0, 1);
    help->addWidget(HelpTips_EditPlay, 1, 0);
    help->addWidget(Label2, 1, 1);
    help->setColumnStretch(1, 1);

    // Left: where; right: the preview and what to do with it.
    auto* left = new QVBoxLayout;
    left->addWidget(Drive1);
    // Stretch factors 2 and 3: of the spare height, the folder list gets 2/5 and the file list
    // 3/5.
    left->addWidget(Dir1, 2);
    left->addWidget(cmbFile1Type);
    left->addWidget(File1, 3);

    auto* fileButtons = new QGridLayout;
    fileButtons->addWidget(comRename, 0, 0);
    fileButtons->addWidget(comDelete, 0, 1);
    fileButtons->addWidget(comEditPic, 0, 2);
    fileButtons->addWidget(cmdClipboardCopy, 1, 0);
    fileButtons->addWidget(comCopyClip, 1, 1);
    fileButtons->addWidget(PlayVideo, 1, 2);

    auto* folderButtons = new QHBoxLayout;
    folderButtons->addWidget(SlideShow);
    folderButtons->addWidget(comExplore, 1);

    auto* closeRow = new QHBoxLayout;
    closeRow->addStretch(1);
    closeRow->addWidget(Command3);

    auto* right = new QVBoxLayout;
    right->addWidget(Label1);
    right->addWidget(LabelPreview);
    right->addWidget(Shape1, 0, Qt::AlignHCenter);
    right->addLayout(fileButtons);
    right->addLayout(folderButtons);
    right->addWidget(Frame1);
    right->addStretch(1);
    right->addLayout(closeRow);

    auto* top = new QHBoxLayout(central);
    // Only the left column stretches, so extra width widens the lists and not the preview side.
    top->addLayout(left, 1);
    top->addLayout(right, 0);

    // The file buttons appear once a file is clicked (File1_Click). Play Video appears only for
    // clip names.
    SetFileButtonsVisible(false);
    PlayVideo->hide();

    connect(Drive1, &DriveListBox::Change, this, &FormView::Drive1_Change);
    // A drive that is not ready is reported; the lists stay as they are.
    connect(Drive1, &DriveListBox::NotReady, this,
            [this](const Error& e) { m_ctx.prompter.Message(ErrorText(e)); });
    Dir1->PairWith(File1);
    connect(Dir1, &DirListBox::Change, this, &FormView::Dir1_Change);
    connect(Dir1, &DirListBox::Failed, this, [this](const Error& e) { m_ctx.prompter.Message(ErrorText(e)); });
    // activated fires only on the user's choice, so setCurrentIndex(-1) above does not reach the
    // handler.
    connect(cmbFile1Type, &QComboBox::activated, this, &FormView::cmbFile1Type_Click);
    connect(File1, &FileListBox::Click, this, &FormView::File1_Click);
    connect(cmdClipboardCopy, &QPushButton::clicked, this, &FormView::cmdClipboardCopy_Click);
    connect(comCopyClip, &QPushButton::clicked, this, &FormView::comCopyClip_Click);
    connect(comDelete, &QPushButton::clicked, this, &FormView::comDelete_Click);
    connect(comRename, &QPushButton::clicked, this, &FormView::comRename_Click);
    connect(comEditPic, &QPushButton::clicked, this, &FormView::comEditPic_Click);
    connect(PlayVideo, &QPushButton::clicked, this, &FormView::PlayVideo_Click);
    connect(comExplore, &QPushButton::clicked, this, &FormView::comExplore_Click);
    connect(SlideShow, &QPushButton::clicked, this, &FormView::SlideShow_Click);
    connect(Command3, &QPushButton::clicked, this, &FormView::Command3_Click);
    connect(HelpTips_View, &HelpIcon::Click, this, &FormView::HelpTips_View_Click);
    connect(HelpTips_EditPlay, &HelpIcon::Click, this, &FormView::HelpTips_EditPlay_Click);

    // The two help icons stand above Close: Tab reaches them first.
    setTabOrder(comExplore, HelpTips_View);
    setTabOrder(HelpTips_View, HelpTips_EditPlay);
    setTabOrder(HelpTips_EditPlay, Command3);
}

void FormView::BuildMenus()
{
    mnuFile = menuBar()->addMenu(QStringLiteral("&File Utilities"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    mnuDirUtils = menuBar()->addMenu(QStringLiteral("&Directory Utilities"));
    mnuDirUtils->setObjectName(QStringLiteral("mnuDirUtils"));

    // Each entry runs the same handler as its button. A shortcut is set only when a key is given.
    auto add = [this](QMenu* menu, const char* name, const QString& caption, const QKeySequence& key,
                      void (FormView::*handler)()) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(QLatin1String(name));
        if (!key.isEmpty()) {
            a->setShortcut(key);
            // The window's own shortcuts win over a list's Ctrl+A / Ctrl+C.
            a->setShortcutContext(Qt::WindowShortcut);
        }
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    auto separator = [](QMenu* menu, const char* name) { menu->addSeparator()->setObjectName(QLatin1String(name)); };

    // Ctrl+A and Ctrl+C here take over the usual select-all and copy keys while this window is
    // active.
    mnuRename = add(mnuFile, "mnuRename", QStringLiteral("&Rename"), QKeySequence(Qt::CTRL | Qt::Key_R),
                    &FormView::comRename_Click);
    mnuRenameAll = add(mnuFile, "mnuRenameAll", QStringLiteral("Rename &All Files..."),
                       QKeySequence(Qt::CTRL | Qt::Key_A), &FormView::mnuRenameAll_Click);
    mnuDelete = add(mnuFile, "mnuDelete", QStringLiteral("&Delete"), QKeySequence(Qt::CTRL | Qt::Key_D),
                    &FormView::comDelete_Click);
    separator(mnuFile, "line1");
    mnuEditPic = add(mnuFile, "mnuEditPic", QStringLiteral("&Edit Picture"), QKeySequence(Qt::CTRL | Qt::Key_E),
                     &FormView::comEditPic_Click);
    mnuCopyClipboard = add(mnuFile, "mnuCopyClipboard", QStringLiteral("&Copy to Clipboard"),
                           QKeySequence(Qt::CTRL | Qt::Key_C), &FormView::cmdClipboardCopy_Click);
    mnuSlideshow = add(mnuFile, "mnuSlideshow", QStringLiteral("&Slide Show..."), QKeySequence(Qt::CTRL | Qt::Key_S),
                       &FormView::SlideShow_Click);
    separator(mnuFile, "line2");
    mnuPrint = add(mnuFile, "mnuPrint", QStringLiteral("&Print Picture"), QKeySequence(Qt::CTRL | Qt::Key_P),
                   &FormView::comCopyClip_Click);
    mnuPrintIndex = add(mnuFile, "mnuPrintIndex", QStringLiteral("Print an &Index of Pictures"), {},
                        &FormView::mnuPrintIndex_Click);
    separator(mnuFile, "line3");
    mnuClose = add(mnuFile, "mnuClose", QStringLiteral("Close"), {}, &FormView::Command3_Click);
    mnuDirDelete = add(mnuDirUtils, "mnuDirDelete", QStringLiteral("&Delete Directory"), {},
                       &FormView::mnuDirDelete_Click);
    mnuDirCreate = add(mnuDirUtils, "mnuDirCreate", QStringLiteral("&New Directory"), {},
                       &FormView::mnuDirCreate_Click);
}

QString FormView::CurrentFolder() const
{
    // The file list's folder. Dir1Path is the folder list's path; Rename All and New Directory use
    // Dir1's, the other actions use this one.
    return File1->Path();
}

QString FormView::SelectedFile() const
{
    return File1->FileName();
}

QString FormView::Dir1Path() const
{
    return Dir1->Path();
}

void FormView::RefreshFileList()
{
    File1->Refresh();
}

QString FormView::FullPathOfSelection() const
{
    // Program path of the selection: the current folder joined with the selected name.
    return JoinPath(CurrentFolder(), SelectedFile());
}

QString FormView::HostFileName(const QString& programPath) const
{
    const auto host = m_ctx.fs.drives().ToHost(S(programPath));
    // Empty when the drive map gives no host path for programPath.
    return host ? Q(*host) : QString();
}

void FormView::SetFileButtonsVisible(bool visible)
{
    // The five file buttons. Play Video is not among them; File1_Click shows or hides it on its
    // own.
    for (QPushButton* b : {comRename, comDelete, comEditPic, comCopyClip, cmdClipboardCopy})
        b->setVisible(visible);
}

void FormView::CheckForPictures(PicturesFor use)
{
    if (m_pictureCheck)
        return;  // one look at a time (the buttons wait for it)
    // The folder is read beside the window (a slow or network folder does
    // not hold it); the show or the index follows in the slot, for the
    // folder and picture chosen now.
    const QString folder = CurrentFolder();
    const QString selected = SelectedFile();
    // The pattern is always JPG, GIF and BMP, whatever cmbFile1Type shows. The listing is left
    // unsorted because only its emptiness is checked.
    auto job = std::make_unique<FolderListJob>(m_ctx.fs, std::vector<std::string>{AddBackslash(S(folder))},
                                               "*.JPG;*.GIF;*.BMP", ListFilter{.sorted = false});
    // folder and selected are captured by value, so the show or the index uses the folder and
    // picture of the click even if the user has moved on.
    connect(job.get(), &FolderListJob::Finished, this, [this, use, folder, selected](const FolderListing& listing) {
        PictureCheck_Finished(use, folder, selected, listing);
    });
    m_pictureCheck = std::make_unique<JobThread>(std::move(job));
    // The button stays enabled (greying it would move the keyboard's focus
    // off it); a click meanwhile is one look already under way.
    mnuSlideshow->setEnabled(false);
    mnuPrintIndex->setEnabled(false);
    setCursor(Qt::BusyCursor);
    m_pictureCheck->Start();
}

void FormView::PictureCheck_Finished(PicturesFor use, const QString& folder, const QString& selected,
                                     const FolderListing& listing)
{
    m_pictureCheck.reset();  // Run() has returned; this joins the thread
    unsetCursor();
    mnuSlideshow->setEnabled(true);
    mnuPrintIndex->setEnabled(true);
    // A folder that cannot be read has no pictures to show.
    const bool hasPictures = !listing.Names.empty() && !listing.Names.front().empty();
    if (use == PicturesFor::SlideShow) {
        if (!hasPictures) {
            m_ctx.prompter.Message(QStringLiteral("There are no JPG, GIF or BMP Pictures in this directory!"));
            return;
        }
        // Always a fresh slide-show window for the captured folder.
        m_ctx.windows.Fresh<PictureShow>(SlideShowRequest{folder});
        return;
    }
    if (!hasPictures) {
        m_ctx.prompter.Message(QStringLiteral("Select a Directory with Pictures in it before printing an index."));
        return;
    }
    // The third field is true: this is the index job, the same flag OpenPrintWindow(true) would
    // pass.
    m_ctx.windows.Fresh<PrintOptions>(PrintRequest{folder, selected, true});
}

// ---- handlers -------------------------------------------------------------

void FormView::Form_Load()
{
    const QString drive = Q(m_ctx.settings.PicturesDrive);
    const QString folder = Q(m_ctx.settings.PicturesLocation);
    // Drive1_Change moves the folder list to the drive. A missing pictures
    // folder leaves the lists on the drive's root; a missing drive on the
    // first drive of the list.
    Drive1->SetDrive(drive);
    Dir1->SetPath(folder);
    // An empty Dir1 path means SetPath failed. Drive1_Change then puts the lists on the root of
    // the current drive, or on the folder remembered for that drive.
    if (Dir1->Path().isEmpty())
        Drive1_Change();
}

void FormView::Drive1_Change()
{
    const QString drive = Drive1->Drive();
    // No drive chosen: the lists stay where they are.
    if (drive.isEmpty())
        return;
    const QChar letter = drive.at(0).toUpper();
    // For example, drive "d" gives letter 'D' and folder "D:\".
    QString folder = QString(letter) + QStringLiteral(":\\");
    const auto it = m_folderOfDrive.find(letter);
    // The remembered folder is used only if it is still a folder. If "D:\Photos" was removed, the
    // lists go to "D:\".
    if (it != m_folderOfDrive.end() && m_ctx.fs.IsFolder(S(it->second)))
        folder = it->second;
    if (Error e = Dir1->SetPath(folder)) {
        m_ctx.prompter.Message(ErrorText(e));
        // On failure the drive list goes back to the drive of the folder still shown, so the two
        // lists agree.
        Drive1->ShowDriveOf(Dir1->Path());
        return;
    }
    // A new drive leaves no picture selected, so the preview and its path are cleared.
    PicPreview->Clear();
    m_previewPath.clear();
}

void FormView::Dir1_Change()
{
    const QString path = Dir1->Path();
    if (!path.isEmpty()) {
        // The key is the upper-case drive letter, so 'd' and 'D' share one remembered folder.
        m_folderOfDrive[path.at(0).toUpper()] = path;
        // The folder is remembered first. If the drive change reaches Drive1_Change, it finds this
        // very folder in the map and stays on it.
        if (Drive1->Drive().isEmpty() || Drive1->Drive().at(0).toUpper() != path.at(0).toUpper())
            Drive1->SetDrive(path);
    }
    // A new folder means no selection: the preview clears and the file buttons hide until a file
    // is clicked.
    PicPreview->Clear();
    m_previewPath.clear();
    SetFileButtonsVisible(false);
}

void FormView::cmbFile1Type_Click()
{
    // An index of -1 means no entry is chosen (the placeholder shows), so the pattern is left
    // alone.
    if (cmbFile1Type->currentIndex() >= 0)
        File1->SetPattern(cmbFile1Type->currentText());
}

void FormView::File1_Click()
{
    SetFileButtonsVisible(true);
    PlayVideo->hide();
    const QString name = SelectedFile();
    // For clip names, Play Video replaces Print in the same grid place. The buttons keep their
    // size when hidden, so nothing shifts.
    if (IsClipName(S(name))) {
        PlayVideo->show();
        comCopyClip->hide();
    }
    PicPreview->Clear();
    m_previewPath.clear();
    // Without a name the file buttons stay visible, but the preview stays empty and m_previewPath
    // stays empty.
    if (name.isEmpty())
        return;
    const QString host = HostFileName(FullPathOfSelection());
    // m_previewPath is set only when the picture loads, so Copy and Rename can trust it to name
    // the picture shown.
    if (!host.isEmpty() && PicPreview->LoadPicture(host))
        m_previewPath = host;
}

void FormView::cmdClipboardCopy_Click()
{
    // Nothing in the preview: the clipboard keeps what it holds.
    if (!PicPreview->HasPicture())
        return;
    // The picture itself, not the preview's small copy of it, turned upright
    // as the preview shows it.
    QImage picture = PictureDecoder(m_previewPath).Read();
    // When the file cannot be decoded now (moved or unreadable), the preview's own copy is put on
    // the clipboard instead.
    if (picture.isNull())
        picture = PicPreview->Picture();
    QClipboard* clipboard = QApplication::clipboard();
    // The clipboard is cleared first, so no older content of another type stays beside the image.
    clipboard->clear();
    clipboard->setImage(picture);
}

void FormView::comCopyClip_Click()
{
    // Any exception from opening the print window shows one fixed message; the flag keeps the
    // message outside the catch block.
    bool failed = false;
    try {
        const QString name = SelectedFile();
        // Only picture names count; a clip selection (Print hidden) does nothing here.
        if (!name.isEmpty() && IsPrintablePictureName(S(name)))
            OpenPrintWindow(false);
    } catch (...) {
        failed = true;
    }
    if (failed)
        m_ctx.prompter.Message(QStringLiteral("An Error Occured. Your Picture did not Correctly Print."));
}

void FormView::OpenPrintWindow(bool indexJob)
{
    // Always a fresh window, given the folder and the selection as they are now.
    m_ctx.windows.Fresh<PrintOptions>(PrintRequest{CurrentFolder(), SelectedFile(), indexJob});
}

void FormView::comDelete_Click()
{
    const QString name = SelectedFile();
    if (name.isEmpty())
        return;
    const QString full = FullPathOfSelection();
    // Decided before the question, so the question can warn that the file will be deleted for
    // good.
    const bool toTrash = m_ctx.fs.TrashCanTake(S(full));
    const Answer a = m_ctx.prompter.Message(QStringLiteral("Are you sure you want to delete ") + full + QStringLiteral(" ?") +
                                                (toTrash ? QString() : QString::fromLatin1(kForGoodFile)),
                                            QStringLiteral("organize DELETE FILE"), Buttons::YesNo, Icon::Critical,
                                            Answer::No);
    if (a != Answer::Yes)
        return;
    const Error e = toTrash ? m_ctx.fs.MoveToTrash(S(full)) : m_ctx.fs.DeleteFile(S(full));
    // The list is refreshed even on failure, so it shows what is really on disk.
    File1->Refresh();
    if (e)
        m_ctx.prompter.Message(ErrorText(e));
}

void FormView::comRename_Click()
{
    const QString oldName = SelectedFile();
    if (oldName.isEmpty())
        return;
    const InputAnswer answer = m_ctx.prompter.Input(
        QStringLiteral("Type in a NEW File Name: (Do NOT Include the Files Extension)"),
        QStringLiteral("organize RENAME FILE"), oldName);
    // An empty answer, including the default cleared by the user, renames nothing and says so.
    if (answer.text.isEmpty()) {
        m_ctx.prompter.Message(QStringLiteral("File Not Renamed."));
        return;
    }
    if (!AcceptTypedName(answer.text))
        return;
    const std::string folder = AddBackslash(S(CurrentFolder()));
    const std::string newName = RenamedFileName(S(oldName), S(answer.text));
    // Mapped before the rename, while the selection still names the old file, to be compared with
    // m_previewPath.
    const std::string oldHost = S(HostFileName(FullPathOfSelection()));
    const Error e = m_ctx.fs.RenameNoReplace(folder + S(oldName), folder + newName);
    // The preview still shows the picture: Copy finds it under its new name.
    if (!e && !m_previewPath.isEmpty() && S(m_previewPath) == oldHost)
        m_previewPath = HostFileName(Q(folder + newName));
    File1->Refresh();
    if (e)
        m_ctx.prompter.Message(ErrorText(e));
}

void FormView::comEditPic_Click()
{
    if (!SelectedFile().isEmpty())
        m_ctx.shell.OpenWithVerb(HostFileName(FullPathOfSelection()), QStringLiteral("edit"));
}

void FormView::PlayVideo_Click()
{
    if (!SelectedFile().isEmpty())
        m_ctx.shell.OpenWithVerb(HostFileName(FullPathOfSelection()), QStringLiteral("play"));
}

void FormView::comExplore_Click()
{
    const QString host = HostFileName(CurrentFolder());
    if (!host.isEmpty())
        m_ctx.shell.OpenFileManager(host);
}

void FormView::SlideShow_Click()
{
    CheckForPictures(PicturesFor::SlideShow);
}

void FormView::mnuPrintIndex_Click()
{
    CheckForPictures(PicturesFor::Index);
}

void FormView::mnuRenameAll_Click()
{
    // A window left open on another folder is replaced: it would rename the
    // files of a folder the organizer no longer shows.
    const RenameAllRequest request{Dir1Path()};
    // The Rename All window takes Dir1's path, the folder list's folder, as its folder.
    const FormRenameAll* open = m_ctx.windows.Find<FormRenameAll>();
    // The window open on the same folder is shown again; any other window is replaced by a fresh
    // one for this folder.
    FormRenameAll* window = open && open->Folder() == request.folder ? m_ctx.windows.Show<FormRenameAll>(request)
                                                                      : m_ctx.windows.Fresh<FormRenameAll>(request);
    // UniqueConnection keeps a window that is shown again from refreshing the list twice per run.
    if (window)
        connect(window, &FormRenameAll::FilesRenamed, this, &FormView::RefreshFileList, Qt::UniqueConnection);
}

void FormView::mnuDirCreate_Click()
{
    // Every failure here ends the operation without a message.
    const std::string parent = AddBackslash(S(Dir1->Path()));
    // The parent must still be a folder; otherwise the user is not even asked for a name.
    if (!m_ctx.fs.IsFolder(parent))
        return;
    const InputAnswer answer = m_ctx.prompter.Input(QStringLiteral("Enter the New Directory Name:"),
                                                    QStringLiteral("Directory Create"), QStringLiteral("MyPics"));
    if (answer.text.isEmpty() || !AcceptTypedName(answer.text))
        return;
    const std::string folder = parent + S(answer.text);
    // A true Error from CreateFolder means failure, so the lists are not moved.
    if (m_ctx.fs.CreateFolder(folder))
        return;
    // On success the folder list moves into the new folder and is reread, so the folder appears.
    Dir1->SetPath(Q(folder));
    Dir1->Refresh();
}

void FormView::mnuDirDelete_Click()
{
    const std::string folder = AddBackslash(S(CurrentFolder()));
    // A folder that can never be removed is refused before the question,
    // with the reason: no answer would change it.
    const auto refused = [this, &folder](const HostPath& real) {
        m_ctx.prompter.Message(QStringLiteral("The Directory ") + Q(folder) + QStringLiteral(" cannot be removed: ") +
                                   Q(real) + QStringLiteral(" holds a drive or the home folder."),
                               QStringLiteral("Remove Directory"), Buttons::Ok, Icon::Exclamation);
    };
    // The early refusal runs only when the folder resolves. A folder that cannot be resolved is
    // asked about, and its error shows after the question.
    if (const Result<HostPath> real = m_ctx.fs.RealHostFolder(folder);
        real && !FolderMayBeRemoved(real.value(), m_ctx.fs.ProtectedHostFolders())) {
        refused(real.value());
        return;
    }
    const bool toTrash = m_ctx.fs.TrashCanTake(folder);
    const Answer a = m_ctx.prompter.Message(
        QStringLiteral("Are you sure you want to Remove the Directory and all Files within It: \r\n  ") +
            Q(folder) + (toTrash ? QString() : QString::fromLatin1(kForGoodFolder)),
        QStringLiteral("Remove Directory?"), Buttons::YesNo, Icon::Critical, Answer::Yes);
    if (a != Answer::Yes)
        return;
    // A drive root, the home folder or a parent of one is never emptied,
    // whichever letter reached it: refuse before any file goes.
    const Result<HostPath> real = m_ctx.fs.RealHostFolder(folder);
    if (!real) {
        m_ctx.prompter.Message(ErrorText(real.error()));
        return;
    }
    if (!FolderMayBeRemoved(real.value(), m_ctx.fs.ProtectedHostFolders())) {
        refused(real.value());
        return;
    }
    // Checked only after a Yes: a second request during a removal still shows the question, then
    // does nothing.
    if (m_folderRemoval)
        return;  // one removal at a time (the menu entry waits for it)
    // The files go one by one beside the window: a folder of thousands
    // leaves it free. The window comes back to the result in a slot.
    auto job = std::make_unique<FolderRemovalJob>(m_ctx.fs, folder, toTrash);
    connect(job.get(), &FolderRemovalJob::Finished, this, &FormView::FolderRemoval_Finished);
    m_folderRemoval = std::make_unique<JobThread>(std::move(job));
    mnuDirDelete->setEnabled(false);
    setCursor(Qt::BusyCursor);
    m_folderRemoval->Start();
}

void FormView::FolderRemoval_Finished(const FolderRemovalResult& result)
{
    m_folderRemoval.reset();  // Run() has returned; this joins the thread
    unsetCursor();
    mnuDirDelete->setEnabled(true);
    // The folder list moves only when it still shows the folder removed.
    const bool shown = AddBackslash(S(CurrentFolder())) == result.Folder;
    if (result.Failure) {
        // On failure the file list is reread, so it shows the files left after the stop.
        if (shown)
            File1->Refresh();
        m_ctx.prompter.Message(ErrorText(result.Failure));
        return;
    }
    // No failure, yet the folder is still there (the run was cancelled): the lists stay as they
    // are.
    if (!result.FolderRemoved)
        return;
    if (shown)
        Dir1->SetPath(Q(result.ShowAfter));
    Dir1->Refresh();
}

bool FormView::AcceptTypedName(const QString& name)
{
    // The same check FormRenameAll applies to a prefix. Each problem gets its own message, and the
    // caller stops.
    const NameProblem problem = CheckTypedName(S(name));
    if (problem == NameProblem::None)
        return true;
    m_ctx.prompter.Message(Q(NameProblemText(problem)));
    return false;
}

void FormView::Command3_Click()
{
    close();
}

void FormView::ShowTip(const QString& title, const QString& text)
{
    // frmTip::ShowTip takes the text before the title, the reverse of this function's order.
    frmTip::ShowTip(m_ctx, text, title);
}

void FormView::HelpTips_View_Click()
{
    ShowTip(QStringLiteral("View, Edit, Organize Tip!"),
            QStringLiteral(
                "Use the Organize area to edit, view, slide show, perform file maintenance and print your pictures. "
                "You can use Keyboard shortcuts (Ctrl-R to Rename) (Ctrl-D to Delete) (Ctrl-E to Edit) (Ctrl-P to "
                "Print) (Ctrl-C to Copy the Picture to the Clipboard) or (Ctrl-S for a Slideshow).  NOW With "
                "SNAPWELL you can play your MPG Files! Click Show All Files and Choose JPG and MPG to show. Need a "
                "printed index of all pictures? Select the directory where they reside and click File Utilities, "
                "Print Index."));
}

void FormView::HelpTips_EditPlay_Click()
{
    ShowTip(QStringLiteral("Why doesn't the Play and Edit button work?"),
            QStringLiteral(
                "If the Edit or Play Video buttons do not work, then reassociate editing/playing of JPG/MPG, GIF, BMP "
                "files with your Default Picture editor/Player like GIMP and VLC. To do so open your desktop's "
                "Settings, go to Default Applications and choose the editor for pictures and the player for videos. "
                "For a single file type, right-click a file of that type in the File Manager, choose Open With, pick "
                "the program and make it the default. More detailed help is available on the website FAQ section."));
}

}  // namespace snapwell
