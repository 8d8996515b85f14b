#pragma once

#include <memory>
#include <optional>

#include <QWidget>

#include "organize/RenameRules.h"
#include "platform/WaitCursor.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace snapwell {

class AppContext;
class JobThread;
struct RenameAllResult;

// What the organizer hands over when it opens the window: the folder whose
// files are renamed. The window renames there even when the organizer has
// moved on or closed, so it never renames files the user does not see named.
struct RenameAllRequest {
    QString folder;  // program path, as the organizer's folder list gives it
};

// Renames every file of the organizer's folder that matches a pattern to a
// numbered name built from the ticked parts.
class FormRenameAll : public QWidget {
    Q_OBJECT
public:
    explicit FormRenameAll(AppContext& ctx, RenameAllRequest request = {});
    ~FormRenameAll() override;  // a run still at work stops between two files

    void Form_Load();
    void chkPrefix_Click();
    void txtPrefix_Change();
    void chkIncFileDate_Click();
    void chkIncZeros_Click();
    void chkAppendOldFN_Click();
    void cmdRenameAll_Click();
    void cmdClose_Click();

    // The folder this window renames, as it was opened for.
    const QString& Folder() const { return m_request.folder; }
    bool Renaming() const { return m_job != nullptr; }

signals:
    // A run ended after renaming; the opener reads its file list again.
    void FilesRenamed(const QString& folder);

private:
    void ShowSample();
    RenameAllOptions Options() const;
    void RenameAll_Finished(const RenameAllResult& result);

    AppContext& m_ctx;
    const RenameAllRequest m_request;
    RenameAllSample m_sample;
    std::unique_ptr<JobThread> m_job;  // "Rename" at work
    std::optional<WaitCursor> m_wait;

    QLabel* lblText_0 = nullptr; // "Directory:"
    QLabel* lblText_1 = nullptr; // "New File Format:"
    QLabel* lblText_2 = nullptr; // the folder renamed
    QLabel* lblText_3 = nullptr; // example of the new name
    QComboBox* cmbFileType = nullptr; // which files are renamed
    QGroupBox* frmOptions = nullptr; // "File Format Options"
    QCheckBox* chkPrefix = nullptr; // "Add Prefix?"
    QLineEdit* txtPrefix = nullptr; // the prefix
    QCheckBox* chkIncFileDate = nullptr; // "Add File Date?"
    QCheckBox* chkIncZeros = nullptr; // "Include Zeros as Placeholders"
    QCheckBox* chkAppendOldFN = nullptr; // "Add Old Filename to the End?"
    QPushButton* cmdRenameAll = nullptr; // "Rename"
    QPushButton* cmdClose = nullptr; // "Close"
};

}  // namespace snapwell
