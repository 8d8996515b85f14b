#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QMainWindow>
#include <QStringList>

#include "web/FtpJobs.h"
#include "web/TransferSelection.h"

class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;

namespace snapwell {

class AppContext;
class HelpIcon;
class WaitCursor;

// What the transfer window hands over when it opens the upload window: where
// to read the folder, the selected names and the page name when the upload
// starts (unset or empty once that window is gone: nothing to upload).
struct UploadRequest {
    std::function<TransferSelection()> selection;
};

// "send files via FTP": puts the pictures selected in the transfer window
// and then the page into the FTP login folder, counting successes and
// errors, and names the files that did not arrive. The upload is a job the
// window starts and listens to; "Cancel" or closing the window ends it at
// once (closing does not wait for it). One upload per window.
class FormFTP : public QMainWindow {
    Q_OBJECT
public:
    explicit FormFTP(AppContext& ctx, UploadRequest request = {}, QWidget* parent = nullptr);
    ~FormFTP() override;

    // Where the upload reads the folder, the selected names and the page
    // name when it starts: what the opener handed over.
    std::function<TransferSelection()> selectionSource;

    // From the press of "Upload All Files" until the job's last word has been shown.
    bool Uploading() const { return m_wait != nullptr; }

public slots:
    void comDoFTP_Click();
    void comCancel_Click();
    void comClose_Click();
    void mnuClose_Click();
    void mnu_FtpGoMaintenance_Click();
    void HelpTips_View_Click();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void CountResult(bool stored);
    void Job_FileStarted(int index);
    void Job_FilePrepared(int index, bool locationRemoved, bool resized);
    void Job_FileProgress(int index, qint64 done, qint64 total);
    void Job_FileDone(int index, bool stored, const QString& reason);
    void Job_Finished(const FtpUploadResult& result);

    AppContext& ctx;
    std::unique_ptr<JobThread> m_job;  // the running (or last) upload
    std::vector<std::string> m_names;  // remote names of the running upload, in order
    QStringList m_notSent;             // "name: reason" of each file that failed
    QStringList m_notSentNames;        // the names alone
    int m_next = 0;                    // the first file the job has not reported on
    std::unique_ptr<WaitCursor> m_wait;
    std::string m_server;
    int m_total = 0, m_done = 0, m_success = 0, m_errors = 0;

    QPushButton* comDoFTP = nullptr;    // "Upload All Files"
    QPushButton* comCancel = nullptr;   // "Cancel": ends a running upload
    QPushButton* comClose = nullptr;    // "Close"
    QCheckBox* chkUseProxy = nullptr; // "Use a Proxy Server to Connect"
    QLabel* labXferring_0 = nullptr; // "Success:"
    QLabel* labXferring_1 = nullptr; // "Errors:"
    QLabel* labXferring_2 = nullptr; // "Transferring File:"
    QLabel* labSuccess = nullptr; // files uploaded
    QLabel* labError = nullptr; // files that failed
    QLabel* labFileXfering = nullptr; // "Click Upload All Files to Start"
    QProgressBar* ProgressBar1 = nullptr;  // files done of Total + 1
    QProgressBar* ProgressFile = nullptr;  // bytes of the file going up
    HelpIcon* HelpTips_View = nullptr; // tip on uploading
    QMenu* mnuFile = nullptr; // "File"
    QAction* mnuClose = nullptr; // "Close"
    QMenu* mnu_FtpMaintenance = nullptr; // FTP site menu
    QAction* mnu_FtpGoMaintenance = nullptr; // opens the FTP site window
};

}  // namespace snapwell
