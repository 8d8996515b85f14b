#pragma once

#include <array>
#include <functional>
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
enum class PageOrientation;

// What the organizer hands to the print window: the folder whose pictures
// are offered and the picture that takes slot 0 (empty for none).
struct PrintRequest {
    QString folder;    // program path, as the organizer's file list gives it
    QString selected;  // name only, in folder
    bool printIndexNow = false;  // the organizer's "Print an Index": print it as the window opens
};

// The print window: pictures one, two or four to a page, and index sheets
// of the folder's pictures. Opened afresh by the organizer with a PrintRequest.
class PrintOptions : public QWidget {
    Q_OBJECT
public:
    PrintOptions(AppContext& ctx, PrintRequest request = {});
    ~PrintOptions() override;

    // Once opened afresh and shown: does what the request asks at once.
    void Opened();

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
    // Begins a document, draws it and sends it. A document whose drawing
    // failed stays begun; the next job ends it.
    Error PrintDocument(PageOrientation orientation, const QString& title,
                        const std::function<Error(PrintJob&)>& draw);

    AppContext& m_ctx;
    const PrintRequest m_request;
    int m_slotCount = 1;
    int m_nextSlot = 0;
    // A document left begun by a job that failed; the next job ends it.
    std::unique_ptr<PrintJob> m_job;

    QGroupBox* frm_toprint = nullptr; // "Files to Print"
    FileListBox* FileList = nullptr; // pictures of the folder; a click fills the next page slot
    QLabel* lbl_filestobeprintedtext = nullptr; // "These Files Will be Printed (Top-Bottom):"
    std::array<QLabel*, kSlotCountMax> lbl_FileNamePrint{};
    QGroupBox* frm_style = nullptr; // "Page Style"
    std::array<QRadioButton*, 3> opt_PgStyle{};
    QGroupBox* frm_optional = nullptr; // "Optional Extras"
    QCheckBox* chk_Landscape = nullptr; // "Print in Landscape Mode?"
    QCheckBox* chk_FileInfo = nullptr; // "Add File Info Below Picture?"
    QCheckBox* chk_Title = nullptr; // "Add Title to Printed Page?"
    QLineEdit* txt_PageTitle = nullptr; // "Type Title in Here"
    QLabel* Label1 = nullptr; // "Number of Copies"
    QComboBox* cbo_copies = nullptr; // number of copies
    QScrollBar* scrollCopies = nullptr; // steps the number of copies
    QPushButton* cmd_Print = nullptr; // "PRINT"
    QPushButton* cmd_PrintIndex = nullptr; // "Print Index"
    QPushButton* cmd_Close = nullptr; // "Close"
    HelpIcon* HelpTips_PicLocation = nullptr; // tip on printing
    QLabel* TempPictureBox = nullptr; // scratch box the pages are laid out with
    QProgressBar* ProgressBar1 = nullptr; // progress of the print job
};

}  // namespace snapwell
