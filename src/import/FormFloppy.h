#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QWidget>

#include "common/Error.h"
#include "import/ImportFlow.h"
#include "platform/Prompter.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;

// The import window: the medium's files on the left (all selected at
// opening), the destination folder on the right, and the copy buttons.
namespace snapwell {

class AppContext;
class DirListBox;
class DriveListBox;
class FileListBox;
class HelpIcon;
class ImportedMarks;
class ImportedMarksView;
class ImportJob;
class ImportRun;
struct ClearMediumResult;
struct ImportPlan;
struct MediumListing;

class FormFloppy : public QWidget {
    Q_OBJECT
public:
    explicit FormFloppy(AppContext& ctx);
    ~FormFloppy() override;

    // The list the preview window reads and selects by name.
    FileListBox* File1List() const { return File1; }
    // True from "COPY!" (or Copy All, or Clear Disk) until its last message was shown.
    bool IsImportRunning() const;
    // The drive of the medium the window reads ("A:").
    QString MediumDrive() const { return m_mediumDrive; }

signals:
    // The job is about to start (tests and tools may connect to it here).
    void ImportStarted(snapwell::ImportJob* job);
    void ImportFinished();

public slots:
    void cmbFile1Type_Click(int index);
    void Dir2_Change();
    void Drive2_Change();
    void Drive1_Change();
    void Command4_Click();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Preview_Click();
    void HelpTips_View_Click();
    void mnuCopyAll_Click();
    void mnuClearDisk_Click();
    void cboMedium_Click(int index);
    void cboPictureFolder_Click(int index);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildControls();
    void Form_Load();
    // One load step; false when it failed (reported, or the window unloaded).
    bool LoadStep(const std::function<Error()>& step);
    void ReportError(int number);
    // Reads the medium of m_mediumDrive: its picture folders and their files.
    Error LoadMedium();
    // Shows folder `index` of the folder list (0 = every folder when there are several).
    Error ShowPictureFolder(int index);
    // The folders the list shows: the source of the copy, copy-all and clear.
    std::vector<std::string> SourceFolders() const;
    // Program path of each entry of File1.
    std::vector<std::string> RowPaths() const;
    // Marks the entries whose bytes are already in the destination folder.
    void UpdateImportedMarks();
    Answer Show(const ImportMessage& message, Buttons buttons = Buttons::Ok);
    // "+ All": every entry that is not already imported.
    void SelectAllNotImported();

    // The copy, run as a job; the window asks before and reports after.
    void CopyFromFloppy();
    // Whether a folder lies on the medium the window reads.
    bool DestinationOnMedium(const std::string& destination) const;
    void CopyAllFiles();
    // The second copy's folder: checked, kept in import.ini when changed,
    // and returned ("" for none); false after telling the user why not.
    bool SecondCopyFolder(const std::string& destination, bool clearAfter, std::string& folder);
    void ImportRun_CopyPlanned(const ImportPlan& plan);
    void StartImport(std::vector<CopyStep> steps, const std::string& destination, CopyKind kind, bool clearAfter);
    void ImportRun_CopyFinished(const CopyRun& run);
    void SetCopyControlsEnabled(bool enabled);
    // The clear of the medium runs as a job too; the window asks before and
    // shows the result. After a copy only files whose copies arrived go.
    void ClearDisk();
    void ImportRun_ClearFinished(const ClearMediumResult& result);
    void ImportRun_MediumListed(const MediumListing& listing);
    // The run (copy, clear or both) has said its last message.
    void EndRun(bool copyRun);

    AppContext& m_ctx;
    QString m_mediumDrive = QStringLiteral("A:");  // the medium the window reads ("A:")
    std::vector<std::string> m_pictureFolders;  // program folders of the medium, camera order
    int m_folderShown = -1;                      // index in the folder list of what File1 shows
    std::unique_ptr<ImportedMarks> m_marks;
    ImportedMarksView* m_marksView = nullptr;  // the marks' looks, and the line of the hidden ones
    bool m_marksHeld = false;  // true while the list is rebuilt for a moment only

    QMenuBar* m_menuBar = nullptr; // holds the medium utilities menu
    QMenu* mnuFloppyDiskUtilTitle = nullptr; // "Floppy Disk Utilities"
    QAction* mnuCopyAll = nullptr; // "Copy All Files"
    QAction* mnuClearDisk = nullptr; // "Clear Disk"

    QLabel* Label2 = nullptr; // "Select the Files to Copy"
    QLabel* lblMedium = nullptr; // the medium read: drive, label and folder
    QComboBox* cboMedium = nullptr; // each camera medium found, most recent first
    QComboBox* cboPictureFolder = nullptr; // "All Folders" or one DCIM folder
    FileListBox* File1 = nullptr; // pictures on the medium; the selected ones are copied
    QComboBox* cmbFile1Type = nullptr; // which files the list shows
    DirListBox* Dir2 = nullptr; // folder of the medium
    DriveListBox* Drive2 = nullptr; // drive of the medium
    QPushButton* Command4 = nullptr; // "+/- All"
    QPushButton* Preview = nullptr; // "Preview & Select"
    QCheckBox* chkDelafterCopy = nullptr; // "Clear Disk After Copy?"
    QLabel* Label1 = nullptr; // "Select the Destination"
    DriveListBox* Drive1 = nullptr; // destination drive
    DirListBox* Dir1 = nullptr; // destination folder
    QPushButton* Command1 = nullptr; // "Create New Folder"
    QLabel* lblSecondCopy = nullptr; // "Second copy on another drive (optional):"
    QLineEdit* txtSecondCopy = nullptr; // its folder (program path), kept in import.ini
    QPushButton* Command2 = nullptr; // "COPY!"
    QPushButton* Command3 = nullptr; // "Close"
    HelpIcon* HelpTips_View = nullptr; // tip on this window

    std::unique_ptr<ImportRun> m_run;  // the copy or clear under way: its job, progress window and answers
    bool m_closeWhenDone = false;  // closed mid-copy: closes once the copy is reported
};

}  // namespace snapwell
