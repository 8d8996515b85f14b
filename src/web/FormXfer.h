#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include <QFont>
#include <QMainWindow>
#include <QPointer>

#include "platform/WaitCursor.h"
#include "web/SmtpDialogue.h"
#include "web/TransferSteps.h"
#include "web/TransferSelection.h"

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;

namespace snapwell {

class AppContext;
class JobThread;
class SmtpJob;
struct DashRenameResult;
struct GalleryPageResult;
class DirListBox;
class DriveListBox;
class FileListBox;
class HelpIcon;
class ImageBox;

// "Transfer Pictures to the Internet": choose pictures, describe the page,
// write it, announce it by mail. Closing the window unloads it.
class FormXfer : public QMainWindow {
    Q_OBJECT
public:
    explicit FormXfer(AppContext& ctx, QWidget* parent = nullptr);
    ~FormXfer() override;

    // The folder, selection and page name as they stand now (the upload
    // reads them when it starts).
    TransferSelection CurrentTransferSelection() const;

    MailStage Stage() const;
    // Step 1's renames or step 3's page write still at work.
    bool DiskWorkRunning() const { return m_diskJob != nullptr; }
    // How long the mailer waits for a reply before it gives up.
    void SetMailReplyTimeout(std::chrono::milliseconds timeout) { m_mailTimeout = timeout; }

    // The upload window (opened once the page is written) and the FTP
    // maintenance window.
    void OpenUploadWindow();
    void OpenMaintenanceWindow();

    void Form_Load();
    void Drive1_Change();
    void Dir1_Change();
    void File1_Click();
    void Command4_Click();
    void NextStep_2_Click();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void mnuFileClose_Click();
    void mnu_FtpGoMaintenance_Click();
    void HelpTips_View1_Click(int index);

private:
    // The grid the four steps fill, one after the other, row by row.
    struct StepRows {
        QGridLayout* grid;
        QWidget* parent;
        QFont heading, big;
        int row = 0;
    };
    void BuildControls();
    void BuildPreviewStep(StepRows& g);
    void BuildDescribeStep(StepRows& g);
    void BuildStyleStep(StepRows& g);
    void BuildAnnounceStep(StepRows& g);
    void ShowStep(xfer::Step step);
    void StartDiskJob(std::unique_ptr<JobThread> thread);
    void EndDiskJob();
    void SetWaiting(bool waiting);
    void DashRenames_Finished(const DashRenameResult& result, xfer::Step1 outcome);
    void GalleryPage_Finished(const GalleryPageResult& result);
    void RestorePointer();
    QString Text1Value() const;

    AppContext& m_ctx;

    QMenu* mnuFile = nullptr; // "File"
    QAction* mnuFileClose = nullptr; // "Close"
    QMenu* mnu_FtpMaintenance = nullptr; // FTP site menu
    QAction* mnu_FtpGoMaintenance = nullptr; // opens the FTP site window
    QPushButton* Command3 = nullptr; // "Close"
    DriveListBox* Drive1 = nullptr; // drive
    DirListBox* Dir1 = nullptr; // folder
    FileListBox* File1 = nullptr; // pictures to upload (selected)

    QLabel* Label1 = nullptr; // "Select File(s) To Transfer"
    ImageBox* PicPreview = nullptr; // the picture under the cursor
    QFrame* shpPreviewBorder = nullptr; // border of the preview
    QLabel* LabelPreview = nullptr; // "PREVIEW"
    QPushButton* Command4 = nullptr; // "Next Step >>"

    QLabel* label3a = nullptr; // "Options for Your Custom Webpage"
    QLabel* label3b = nullptr; // explains the web page options
    QLabel* WebPageTitle = nullptr; // "Web Page Title"
    QLineEdit* InputWebPageTitle = nullptr; // title of the gallery page
    QLabel* WebPageName = nullptr; // "Web Page Name"
    QLineEdit* InputWebPageName = nullptr; // file name of the gallery page
    QLabel* WebPageNameHelp = nullptr; // what the page name may hold
    QLabel* WebPageMessage = nullptr; // "Message for the Top of the WebPage"
    QLineEdit* InputWebPageMessage = nullptr; // text at the top of the page
    HelpIcon* HelpTips_View1[4] = {};
    QPushButton* NextStep_2 = nullptr; // "Next Step >>"

    QGroupBox* WPageStyle = nullptr; // "Web Page Style "
    QLabel* labWebPageStyle = nullptr; // "Picture Size:"
    QComboBox* Combo1 = nullptr; // picture size on the page
    QCheckBox* chkAddLinks = nullptr; // "Add a Link to the Fullsize Picture"
    QPushButton* Command1 = nullptr; // "Send! (And Create Web Page!)"

    QLabel* Label2 = nullptr; // "Send E-Mail Telling Others To Go Get the Pics!"
    QLabel* Label3 = nullptr; // explains the announcement
    QLabel* labMail[3] = {};
    QLineEdit* txtMailTo = nullptr; // recipients of the announcement
    QLineEdit* txtSubject = nullptr; // subject of the announcement
    QPlainTextEdit* Text1 = nullptr; // text of the announcement
    QCheckBox* chkSendCopytoMe = nullptr; // "Send a Copy to Myself"
    QPushButton* Command2 = nullptr;  // "Send Message Now."

    std::unique_ptr<JobThread> m_diskJob;  // renames or page write; a close leaves it to end on its own
    QPointer<QWidget> m_focusBeforeJob;    // has the focus back when the job ends
    QPointer<SmtpJob> m_mailJob;  // owned by the window; closing it ends the dialogue
    std::chrono::milliseconds m_mailTimeout{60000};
    std::optional<WaitCursor> m_wait;
};

}  // namespace snapwell
