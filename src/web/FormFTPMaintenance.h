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
class FtpConnection;
class FtpSessionHandle;
class HelpIcon;

// "perform FTP File Maintenance": lists the files of the FTP login folder,
// selects groups of names that start alike, and deletes the selection.
// The connection of the last listing is kept for the deletions.
class FormFTPMaintenance : public QMainWindow {
    Q_OBJECT
public:
    explicit FormFTPMaintenance(AppContext& ctx, QWidget* parent = nullptr);
    ~FormFTPMaintenance() override;

    bool Connected() const { return m_connection != nullptr; }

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
    // Closes the window as "Close" does (also while it is being opened).
    void Unload();
    std::vector<bool> Selection() const;
    void SetSelection(const std::vector<bool>& selected);
    std::string EntryName(int row) const;

    AppContext& ctx;
    bool m_loading = true;
    bool m_busy = false;  // listing or deleting: the window stays until done
    std::unique_ptr<FtpSessionHandle> m_session;
    std::unique_ptr<FtpConnection> m_connection;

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
