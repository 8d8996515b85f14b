#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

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
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;

namespace snapwell {

class AppContext;
class SmtpJob;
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
    void BuildControls();
    void ShowStep(xfer::Step step);
    void RestorePointer();
    QString Text1Value() const;

    AppContext& m_ctx;

    QMenu* mnuFile = nullptr;
    QAction* mnuFileClose = nullptr;
    QMenu* mnu_FtpMaintenance = nullptr;
    QAction* mnu_FtpGoMaintenance = nullptr;
    QPushButton* Command3 = nullptr;
    DriveListBox* Drive1 = nullptr;
    DirListBox* Dir1 = nullptr;
    FileListBox* File1 = nullptr;

    QLabel* Label1 = nullptr;
    ImageBox* PicPreview = nullptr;
    QFrame* shpPreviewBorder = nullptr;
    QLabel* LabelPreview = nullptr;
    QPushButton* Command4 = nullptr;

    QLabel* label3a = nullptr;
    QLabel* label3b = nullptr;
    QLabel* WebPageTitle = nullptr;
    QLineEdit* InputWebPageTitle = nullptr;
    QLabel* WebPageName = nullptr;
    QLineEdit* InputWebPageName = nullptr;
    QLabel* WebPageNameHelp = nullptr;
    QLabel* WebPageMessage = nullptr;
    QLineEdit* InputWebPageMessage = nullptr;
    HelpIcon* HelpTips_View1[4] = {};
    QPushButton* NextStep_2 = nullptr;

    QGroupBox* WPageStyle = nullptr;
    QLabel* labWebPageStyle = nullptr;
    QComboBox* Combo1 = nullptr;
    QCheckBox* chkAddLinks = nullptr;
    QPushButton* Command1 = nullptr;

    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* labMail[3] = {};
    QLineEdit* txtMailTo = nullptr;
    QLineEdit* txtSubject = nullptr;
    QPlainTextEdit* Text1 = nullptr;
    QCheckBox* chkSendCopytoMe = nullptr;
    QPushButton* Command2 = nullptr;  // "Send Message Now."

    QPointer<SmtpJob> m_mailJob;  // owned by the window; closing it ends the dialogue
    std::chrono::milliseconds m_mailTimeout{60000};
    std::optional<WaitCursor> m_wait;
};

}  // namespace snapwell
