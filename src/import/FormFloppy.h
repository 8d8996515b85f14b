#pragma once

#include <functional>

#include <QWidget>

#include "common/Error.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;

// The import window: the medium's files on the left (all selected at
// opening), the destination folder on the right, and the copy buttons.
namespace snapwell {

class AppContext;
class DirListBox;
class DriveListBox;
class FileListBox;
class HelpIcon;

class FormFloppy : public QWidget {
    Q_OBJECT
public:
    explicit FormFloppy(AppContext& ctx);

    // The list the preview window reads and selects by name.
    FileListBox* File1List() const { return File1; }

public slots:
    void cmbFile1Type_Click(int index);
    void Dir2_Change();
    void Drive2_Change();
    void Drive1_Change();
    void Command4_Click();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Preview_Click();
    void HelpTips_View_Click();
    void mnuCopyAll_Click();
    void mnuClearDisk_Click();

private:
    void BuildControls();
    void Form_Load();
    // One load step; false when it failed (reported, or the window unloaded).
    bool LoadStep(const std::function<Error()>& step);
    void ReportError(int number);

    AppContext& m_ctx;

    QMenuBar* m_menuBar = nullptr;
    QMenu* mnuFloppyDiskUtilTitle = nullptr;
    QAction* mnuCopyAll = nullptr;
    QAction* mnuClearDisk = nullptr;

    QLabel* Label2 = nullptr;
    FileListBox* File1 = nullptr;
    QComboBox* cmbFile1Type = nullptr;
    DirListBox* Dir2 = nullptr;
    DriveListBox* Drive2 = nullptr;
    QPushButton* Command4 = nullptr;
    QPushButton* Preview = nullptr;
    QCheckBox* chkDelafterCopy = nullptr;
    QLabel* Label1 = nullptr;
    DriveListBox* Drive1 = nullptr;
    DirListBox* Dir1 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command3 = nullptr;
    HelpIcon* HelpTips_View = nullptr;
};

}  // namespace snapwell
