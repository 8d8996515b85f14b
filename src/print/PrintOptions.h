#pragma once

#include <array>
#include <memory>

#include <QString>
#include <QWidget>

#include "common/Error.h"
#include "print/PrintLayout.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QScrollBar;

namespace snapwell {

class AppContext;
class FileListBox;
class HelpIcon;
class PrintJob;

// What the organizer hands to the print window: the folder whose pictures
// are offered and the picture that takes slot 0 (empty for none).
struct PrintRequest {
    QString folder;    // program path, as the organizer's file list gives it
    QString selected;  // name only, in folder
};

// The print window: pictures one, two or four to a page, and index sheets
// of the folder's pictures. Opened afresh by the organizer with a PrintRequest.
class PrintOptions : public QWidget {
    Q_OBJECT
public:
    PrintOptions(AppContext& ctx, PrintRequest request = {});
    ~PrintOptions() override;

    // Handlers, one per control event.
    void Form_Load();
    void FileList_Click();
    void opt_PgStyle_Click(int index);
    void chk_Title_Click();
    void scrollCopies_Change();
    void cmd_Print_Click();
    void cmd_PrintIndex_Click();
    void cmd_Close_Click();
    void HelpTips_PicLocation_Click();

    int SlotCount() const { return m_slotCount; }
    int NextSlot() const { return m_nextSlot; }

private:
    void BuildControls();
    PageOptions CurrentOptions() const;
    PageStyle SelectedStyle() const;
    void ShowProgress(int value);

    AppContext& m_ctx;
    const PrintRequest m_request;
    int m_slotCount = 1;
    int m_nextSlot = 0;
    // A document left begun by a job that failed; the next job ends it.
    std::unique_ptr<PrintJob> m_job;

    QGroupBox* frm_toprint = nullptr;
    FileListBox* FileList = nullptr;
    QLabel* lbl_filestobeprintedtext = nullptr;
    std::array<QLabel*, kSlotCountMax> lbl_FileNamePrint{};
    QGroupBox* frm_style = nullptr;
    std::array<QRadioButton*, 3> opt_PgStyle{};
    QGroupBox* frm_optional = nullptr;
    QCheckBox* chk_Landscape = nullptr;
    QCheckBox* chk_FileInfo = nullptr;
    QCheckBox* chk_Title = nullptr;
    QLineEdit* txt_PageTitle = nullptr;
    QLabel* Label1 = nullptr;
    QComboBox* cbo_copies = nullptr;
    QScrollBar* scrollCopies = nullptr;
    QPushButton* cmd_Print = nullptr;
    QPushButton* cmd_PrintIndex = nullptr;
    QPushButton* cmd_Close = nullptr;
    HelpIcon* HelpTips_PicLocation = nullptr;
    QLabel* TempPictureBox = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
};

}  // namespace snapwell
