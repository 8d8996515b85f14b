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
    bool CloseAction();

    AppContext& ctx;
    QGroupBox* Frame1 = nullptr;
    QGroupBox* Frame2 = nullptr;
    QGroupBox* Frame3 = nullptr;
    QLineEdit* UserName = nullptr;
    QLineEdit* UserEmail = nullptr;
    QLineEdit* SMTPServer = nullptr;
    QLineEdit* FTPAddress = nullptr;
    QLineEdit* FTPUserName = nullptr;
    QLineEdit* FTPPassword = nullptr;
    QLineEdit* WWWSite = nullptr;
    QLineEdit* lblSelected = nullptr;
    QPushButton* cmdSelectDirectory = nullptr;
    QPushButton* cmdConnection = nullptr;
    HelpIcon* HelpTips_PicLocation = nullptr;
    HelpIcon* HelpTips_View = nullptr;
    HotSpot* Help = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* CrashSnapwell = nullptr;
};

}  // namespace snapwell
