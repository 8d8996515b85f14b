#pragma once

#include <QWidget>

#include "common/ConnectionSettings.h"

class QCheckBox;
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
    QGroupBox* fraMail = nullptr; // "Sending Mail"
    QLineEdit* txtMailUser = nullptr; // login for the mail server, empty for none
    QLineEdit* txtMailPassword = nullptr; // password for the mail server
    QComboBox* cboMailSecurity = nullptr; // mail security: "Automatic", "STARTTLS", "TLS", "None"
    QGroupBox* fraFtp = nullptr; // "FTP Site"
    QComboBox* cboFtpSecurity = nullptr; // FTP security (AUTH TLS when offered, required, or never)
    QComboBox* cboFtpData = nullptr; // FTP data connection: "Passive First" or "Active Only"
    QLineEdit* txtFtpProxyHost = nullptr; // proxy used when "Use a Proxy Server" is checked
    QCheckBox* chkRemoveLocation = nullptr; // "Remove the &Location from Published Pictures"
    QCheckBox* chkWebSizedCopies = nullptr; // "Publish &Web-Sized Copies (2048 Pixels at Most)"
    QPushButton* cmdSave = nullptr; // "Save"
    QPushButton* cmdClose = nullptr; // "Close"
};

}  // namespace snapwell
