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

    QLabel* labTitle_0 = nullptr;
    QListWidget* FTPFileContents = nullptr;
    QPushButton* comRefreshList = nullptr;
    QPushButton* comAddSub = nullptr;
    QPushButton* comAddSubGroup = nullptr;
    QLabel* Label1 = nullptr;
    QComboBox* cbo_GroupAcc = nullptr;
    QScrollBar* scrollGroupAcc = nullptr;
    QPushButton* comDelSel = nullptr;
    QPushButton* comDelAll = nullptr;
    QCheckBox* chkConfirmDel = nullptr;
    QCheckBox* chkUseProxy = nullptr;
    QPushButton* comClose = nullptr;
    QLabel* lblStatus = nullptr;
    HelpIcon* HelpTips_View = nullptr;
};

}  // namespace snapwell
