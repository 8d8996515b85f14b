#pragma once

#include <map>
#include <memory>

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
class JobThread;
struct FolderRemovalResult;
struct FolderListing;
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
    ~FormView() override;  // a folder removal still running is left to end on its own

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

    // "Delete Directory" is removing a folder beside the window.
    bool FolderRemovalRunning() const { return m_folderRemoval != nullptr; }
    // The slide show or the index is waiting for the folder's picture names.
    bool PictureCheckRunning() const { return m_pictureCheck != nullptr; }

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
    enum class PicturesFor { SlideShow, Index };
    // Reads whether the current folder has pictures, then opens the show or
    // prints the index (or says there are none).
    void CheckForPictures(PicturesFor use);
    void PictureCheck_Finished(PicturesFor use, const QString& folder, const QString& selected,
                               const FolderListing& listing);
    QString FullPathOfSelection() const;  // program path
    QString HostFileName(const QString& programPath) const;
    void ShowTip(const QString& title, const QString& text);
    // Shows why a typed name cannot be used; true when it can.
    bool AcceptTypedName(const QString& name);
    void FolderRemoval_Finished(const FolderRemovalResult& result);

    AppContext& m_ctx;
    std::map<QChar, QString> m_folderOfDrive;  // each drive's last folder
    QString m_previewPath;                     // host path of the picture in the preview
    std::unique_ptr<JobThread> m_folderRemoval;  // "Delete Directory" at work
    std::unique_ptr<JobThread> m_pictureCheck;   // the folder's picture names, for the show or the index

    DriveListBox* Drive1 = nullptr; // drive
    DirListBox* Dir1 = nullptr; // folder
    FileListBox* File1 = nullptr; // pictures of the folder
    QComboBox* cmbFile1Type = nullptr; // which files the list shows
    ImageBox* PicPreview = nullptr; // the selected picture, upright and fitted
    QFrame* Shape1 = nullptr; // border of the preview
    QLabel* LabelPreview = nullptr; // "PREVIEW"
    QLabel* Label1 = nullptr; // "Select a Picture Then Use the Buttons to Organize and Tweak the Photo"
    QPushButton* comRename = nullptr; // "Rename"
    QPushButton* comDelete = nullptr; // "Delete"
    QPushButton* comEditPic = nullptr; // "Edit"
    QPushButton* cmdClipboardCopy = nullptr; // "Copy"
    QPushButton* comCopyClip = nullptr; // "Print"
    QPushButton* PlayVideo = nullptr; // "Play Video"
    QPushButton* SlideShow = nullptr; // "Slide Show"
    QPushButton* comExplore = nullptr; // "Organize Using the File Manager"
    QPushButton* Command3 = nullptr; // "Close"
    QGroupBox* Frame1 = nullptr; // "Help Me!"
    HelpIcon* HelpTips_View = nullptr; // tip on organizing
    QLabel* Label3 = nullptr; // "Tips and Tricks when Organizing Pictures"
    HelpIcon* HelpTips_EditPlay = nullptr; // tip on the Edit and Play Video buttons
    QLabel* Label2 = nullptr; // "Why does the Edit or Play Video Button not Work?"

    QMenu* mnuFile = nullptr; // "File Utilities"
    QMenu* mnuDirUtils = nullptr; // "Directory Utilities"
    QAction* mnuRename = nullptr; // "Rename"
    QAction* mnuRenameAll = nullptr; // "Rename All Files..."
    QAction* mnuDelete = nullptr; // "Delete"
    QAction* mnuEditPic = nullptr; // "Edit Picture"
    QAction* mnuCopyClipboard = nullptr; // "Copy to Clipboard"
    QAction* mnuSlideshow = nullptr; // "Slide Show..."
    QAction* mnuPrint = nullptr; // "Print Picture"
    QAction* mnuPrintIndex = nullptr; // "Print an Index of Pictures"
    QAction* mnuClose = nullptr; // "Close"
    QAction* mnuDirDelete = nullptr; // "Delete Directory"
    QAction* mnuDirCreate = nullptr; // "New Directory"
};

}  // namespace snapwell
