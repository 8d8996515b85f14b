#pragma once

#include <QWidget>

#include "organize/RenameRules.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace snapwell {

class AppContext;

// Renames every file of the organizer's folder that matches a pattern to a
// numbered name built from the ticked parts.
class FormRenameAll : public QWidget {
    Q_OBJECT
public:
    explicit FormRenameAll(AppContext& ctx);

    void Form_Load();
    void chkPrefix_Click();
    void txtPrefix_Change();
    void chkIncFileDate_Click();
    void chkIncZeros_Click();
    void chkAppendOldFN_Click();
    void cmdRenameAll_Click();
    void cmdClose_Click();

private:
    void ShowSample();
    RenameAllOptions Options() const;

    AppContext& m_ctx;
    RenameAllSample m_sample;

    QLabel* lblText_0 = nullptr;
    QLabel* lblText_1 = nullptr;
    QLabel* lblText_2 = nullptr;
    QLabel* lblText_3 = nullptr;
    QComboBox* cmbFileType = nullptr;
    QGroupBox* frmOptions = nullptr;
    QCheckBox* chkPrefix = nullptr;
    QLineEdit* txtPrefix = nullptr;
    QCheckBox* chkIncFileDate = nullptr;
    QCheckBox* chkIncZeros = nullptr;
    QCheckBox* chkAppendOldFN = nullptr;
    QPushButton* cmdRenameAll = nullptr;
    QPushButton* cmdClose = nullptr;
};

}  // namespace snapwell
