#pragma once

#include <functional>

#include <QMainWindow>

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

// "send files via FTP": puts the pictures selected in the transfer window
// and then the page into the FTP login folder, counting successes and
// errors. One upload per window; closing the window unloads it.
class FormFTP : public QMainWindow {
    Q_OBJECT
public:
    explicit FormFTP(AppContext& ctx, QWidget* parent = nullptr);
    ~FormFTP() override;

    // Where the upload reads the folder, the selected names and the page
    // name when it starts: the transfer window unless set otherwise.
    std::function<TransferSelection()> selectionSource;

    bool Uploading() const { return m_uploading; }

public slots:
    void comDoFTP_Click();
    void comClose_Click();
    void mnuClose_Click();
    void mnu_FtpGoMaintenance_Click();
    void HelpTips_View_Click();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Paint();
    void CountResult(bool stored, int& success, int& errors);

    AppContext& ctx;
    bool m_uploading = false;

    QPushButton* comDoFTP = nullptr;
    QPushButton* comClose = nullptr;
    QCheckBox* chkUseProxy = nullptr;
    QLabel* labXferring_0 = nullptr;
    QLabel* labXferring_1 = nullptr;
    QLabel* labXferring_2 = nullptr;
    QLabel* labSuccess = nullptr;
    QLabel* labError = nullptr;
    QLabel* labFileXfering = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    HelpIcon* HelpTips_View = nullptr;
    QMenu* mnuFile = nullptr;
    QAction* mnuClose = nullptr;
    QMenu* mnu_FtpMaintenance = nullptr;
    QAction* mnu_FtpGoMaintenance = nullptr;
};

}  // namespace snapwell
