#pragma once

#include <map>

#include <QMainWindow>
#include <QString>

class QAction;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;

namespace snapwell {

class AppContext;
class DirListBox;
class DriveListBox;
class FileListBox;
class HelpIcon;
class ImageBox;

// The organizer: browses the pictures on the disks with a preview and acts
// on the selected file or the current folder.
class FormView : public QMainWindow {
    Q_OBJECT
public:
    explicit FormView(AppContext& ctx);

    // The current folder (the file list's folder) and the selected name.
    QString CurrentFolder() const;
    QString SelectedFile() const;
    // The folder list's path, as the batch rename reads it.
    QString Dir1Path() const;
    // Reads the file list's folder again (after the batch rename).
    void RefreshFileList();

    // The print window for the current folder and the selected picture,
    // printing the folder's index at once when indexJob.
    void OpenPrintWindow(bool indexJob);

    // Handlers, one per control event.
    void Form_Load();
    void Drive1_Change();
    void Dir1_Change();
    void cmbFile1Type_Click();
    void File1_Click();
    void cmdClipboardCopy_Click();
    void comCopyClip_Click();
    void comDelete_Click();
    void comRename_Click();
    void comEditPic_Click();
    void PlayVideo_Click();
    void comExplore_Click();
    void SlideShow_Click();
    void mnuPrintIndex_Click();
    void mnuRenameAll_Click();
    void mnuDirCreate_Click();
    void mnuDirDelete_Click();
    void Command3_Click();
    void HelpTips_View_Click();
    void HelpTips_EditPlay_Click();

private:
    void BuildControls();
    void BuildMenus();
    void SetFileButtonsVisible(bool visible);
    bool FolderHasPictures() const;
    QString FullPathOfSelection() const;  // program path
    QString HostPath(const QString& programPath) const;
    void ShowTip(const QString& title, const QString& text);
    // Shows why a typed name cannot be used; true when it can.
    bool AcceptTypedName(const QString& name);

    AppContext& m_ctx;
    std::map<QChar, QString> m_folderOfDrive;  // each drive's last folder
    QString m_previewPath;                     // host path of the picture in the preview

    DriveListBox* Drive1 = nullptr;
    DirListBox* Dir1 = nullptr;
    FileListBox* File1 = nullptr;
    QComboBox* cmbFile1Type = nullptr;
    ImageBox* PicPreview = nullptr;
    QFrame* Shape1 = nullptr;
    QLabel* LabelPreview = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* comRename = nullptr;
    QPushButton* comDelete = nullptr;
    QPushButton* comEditPic = nullptr;
    QPushButton* cmdClipboardCopy = nullptr;
    QPushButton* comCopyClip = nullptr;
    QPushButton* PlayVideo = nullptr;
    QPushButton* SlideShow = nullptr;
    QPushButton* comExplore = nullptr;
    QPushButton* Command3 = nullptr;
    QGroupBox* Frame1 = nullptr;
    HelpIcon* HelpTips_View = nullptr;
    QLabel* Label3 = nullptr;
    HelpIcon* HelpTips_EditPlay = nullptr;
    QLabel* Label2 = nullptr;

    QMenu* mnuFile = nullptr;
    QMenu* mnuDirUtils = nullptr;
    QAction* mnuRename = nullptr;
    QAction* mnuRenameAll = nullptr;
    QAction* mnuDelete = nullptr;
    QAction* mnuEditPic = nullptr;
    QAction* mnuCopyClipboard = nullptr;
    QAction* mnuSlideshow = nullptr;
    QAction* mnuPrint = nullptr;
    QAction* mnuPrintIndex = nullptr;
    QAction* mnuClose = nullptr;
    QAction* mnuDirDelete = nullptr;
    QAction* mnuDirCreate = nullptr;
};

}  // namespace snapwell
