#pragma once

#include <memory>
#include <string>
#include <vector>

#include <QMainWindow>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QScrollBar;

namespace snapwell {

class AppContext;
class HelpIcon;
class JobThread;
class WaitCursor;
struct FtpSite;
struct FtpSiteResult;

// "perform FTP File Maintenance": lists the files of the FTP login folder,
// selects groups of names that start alike, and deletes the selection.
// The site work is a job (its connection of the last listing is kept for the
// deletions); closing the window cancels it.
class FormFTPMaintenance : public QMainWindow {
    Q_OBJECT
public:
    explicit FormFTPMaintenance(AppContext& ctx, QWidget* parent = nullptr);
    ~FormFTPMaintenance() override;

    bool Connected() const { return m_connected; }
    bool Busy() const;

public slots:
    void comRefreshList_Click();
    void comAddSub_Click();
    void comAddSubGroup_Click();
    void comDelSel_Click();
    void comDelAll_Click();
    void comClose_Click();
    void scrollGroupAcc_Change();
    void HelpTips_View_Click();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Status(const QString& text);
    void CloseConnection();
    void ShowBusy(bool busy);
    void StartWork(const std::vector<std::string>& deletes);
    void Job_Finished(const FtpSiteResult& result);
    std::vector<bool> Selection() const;
    void SetSelection(const std::vector<bool>& selected);
    std::string EntryName(int row) const;

    AppContext& ctx;
    std::unique_ptr<JobThread> m_job;    // the running (or last) listing or deletion
    std::shared_ptr<FtpSite> m_site;      // the kept connection, between jobs
    std::unique_ptr<WaitCursor> m_wait;
    bool m_connected = false;

    QLabel* labTitle_0 = nullptr; // "Files on your FTP Server:"
    QListWidget* FTPFileContents = nullptr; // files on the FTP server
    QPushButton* comRefreshList = nullptr; // "Refresh List"
    QPushButton* comAddSub = nullptr; // "+/- All"
    QPushButton* comAddSubGroup = nullptr; // "+ Group"
    QLabel* Label1 = nullptr; // "Group Accuracy"
    QComboBox* cbo_GroupAcc = nullptr; // how many leading characters make a group
    QScrollBar* scrollGroupAcc = nullptr; // steps the group accuracy
    QPushButton* comDelSel = nullptr; // "Delete Selected"
    QPushButton* comDelAll = nullptr; // "Delete All"
    QCheckBox* chkConfirmDel = nullptr; // "Confirm Delete"
    QCheckBox* chkUseProxy = nullptr; // "Use Proxy Server"
    QPushButton* comClose = nullptr; // "Close"
    QLabel* lblStatus = nullptr; // "Status of Connection..."
    HelpIcon* HelpTips_View = nullptr; // tip on the FTP site
};

}  // namespace snapwell
