#pragma once

#include <QWidget>

#include "app/ConnectionSettings.h"

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace snapwell {

class AppContext;

// "Connection Settings": the mail login and security, FTP security, data
// connections and proxy, stored in connection.ini. Opened from the
// options window; Save stores and closes, Close discards.
class FormConnection : public QWidget {
    Q_OBJECT
public:
    explicit FormConnection(AppContext& ctx);

    ConnectionSettings Entered() const;

public slots:
    void cmdSave_Click();
    void cmdClose_Click();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildControls();
    void FormLoad();

    AppContext& ctx;
    QGroupBox* fraMail = nullptr;
    QLineEdit* txtMailUser = nullptr;
    QLineEdit* txtMailPassword = nullptr;
    QComboBox* cboMailSecurity = nullptr;
    QGroupBox* fraFtp = nullptr;
    QComboBox* cboFtpSecurity = nullptr;
    QComboBox* cboFtpData = nullptr;
    QLineEdit* txtFtpProxyHost = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdClose = nullptr;
};

}  // namespace snapwell
