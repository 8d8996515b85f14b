#pragma once

#include <QWidget>

#include "app/SettingsFile.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace snapwell {

class AppContext;
class HelpIcon;
class HotSpot;

// The personal settings: name, e-mail, Internet setup, pictures folder.
// It cannot be closed by its close box: only Close, Save or the exit button.
class FormOptions : public QWidget {
    Q_OBJECT
public:
    explicit FormOptions(AppContext& ctx);

    // First run, upgrade, or an unusable pictures folder: offer to leave without saving.
    void ShowExitWithoutSaving();
    OptionsValues Entered() const;
    bool IsGroupMarked(OptionsGroup group) const;

public slots:
    void Command2_Click();  // Save
    void Command1_Click();  // Close
    void CrashSnapwell_Click();
    void cmdSelectDirectory_Click();
    void cmdConnection_Click();
    void Help_Click();
    void HelpTips_PicLocation_Click();
    void HelpTips_View_Click();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void FormLoad();
    int RunValidation(ValidationPurpose purpose = ValidationPurpose::Save);
    void MarkGroup(OptionsGroup group);
    QGroupBox* Group(OptionsGroup group) const;
    // `checked`: the values were validated a moment ago (Save), warnings shown.
    bool CloseAction(bool checked = false);

    AppContext& ctx;
    QGroupBox* Frame1 = nullptr; // "User Information"
    QGroupBox* Frame2 = nullptr; // "Internet Setup"
    QGroupBox* Frame3 = nullptr; // "SNAPWELL Pictures Location"
    QLineEdit* UserName = nullptr; // your name
    QLineEdit* UserEmail = nullptr; // your e-mail address
    QLineEdit* SMTPServer = nullptr; // mail (SMTP) server
    QLineEdit* FTPAddress = nullptr; // FTP server address
    QLineEdit* FTPUserName = nullptr; // "FTP Login UserName"
    QLineEdit* FTPPassword = nullptr; // FTP password, stored encrypted
    QLineEdit* WWWSite = nullptr; // web address the FTP folder is seen at
    QLineEdit* lblSelected = nullptr; // pictures folder
    QPushButton* cmdSelectDirectory = nullptr; // "Browse"
    QPushButton* cmdConnection = nullptr; // "Connection Settings..."
    HelpIcon* HelpTips_PicLocation = nullptr; // tip on the pictures folder
    HelpIcon* HelpTips_View = nullptr; // tip on this window
    HotSpot* Help = nullptr; // "Help": opens the help page
    QPushButton* Command2 = nullptr; // "Save"
    QPushButton* Command1 = nullptr; // "Close"
    QPushButton* CrashSnapwell = nullptr; // "Exit SNAPWELL Without Saving"
};

}  // namespace snapwell
