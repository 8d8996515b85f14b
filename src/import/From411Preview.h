#pragma once

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include <QString>
#include <QStringList>
#include <QWidget>

#include "import/PreviewPager.h"

class QFrame;
class QLabel;
class QPushButton;

// The preview of the medium's JPEG pictures, three at a time. Clicking a
// picture selects or deselects that name in the import window's list.
namespace snapwell {

class AppContext;
class ImageBox;
class JobThread;
struct FolderListing;

// The import window's hand-over when it opens the preview: the picture it
// opens on, the folders its list shows, the medium it reads and a way to
// read that list's selection. Clicks go back by the NameClicked signal.
struct PreviewRequest {
    QString startPicture;    // program path of a picture on the medium
    QString folder;          // the list's folder; empty: the medium's root
    QStringList subFolders;  // the folders below it that the list shows, if any
    // The names selected in the import window's list now; unset or empty
    // once that window is gone.
    std::function<QStringList()> selectedNames;
    QString mediumRoot = QStringLiteral("A:");  // the medium's drive, as the import window reads it
};

class From411Preview : public QWidget {
    Q_OBJECT
public:
    From411Preview(AppContext& ctx, PreviewRequest request = {});
    ~From411Preview() override;  // a page's read of the medium still running ends on its own

    // The medium is being read for a page (beside the window).
    bool Listing() const { return m_listing != nullptr; }

    // 1 when an entry of the import window's list with exactly this name is selected.
    int IsNameSelected(const QString& name) const;

public slots:
    void Next3_Click();
    void Prev3_Click();
    void img411BMP_Click(int index);
    void Close_Click();

signals:
    // A picture was clicked: select (or deselect) entries of this name.
    void NameClicked(const QString& name, bool select);
    // "Done": the import window shows the selection made here.
    void Done();

private:
    void BuildControls();
    void Form_Load();
    enum class PageTurn { Open, Next, Prev };
    // Reads the medium's pictures beside the window, then shows the page.
    void ReadMedium(PageTurn turn);
    void Medium_Listed(PageTurn turn, const FolderListing& listing);
    void ShowPage(const PreviewPage& page);
    PreviewPage CurrentPage() const;
    void ShowSlotState(std::size_t k);

    // The folders the import window listed when the preview opened: their
    // common folder (no trailing backslash) and the folders below it.
    QString m_base;
    QStringList m_subFolders;
    std::string Folder() const;  // m_base as the pager joins it with a name

    AppContext& m_ctx;
    const PreviewRequest m_request;
    std::unique_ptr<JobThread> m_listing;  // the medium's names for the next page
    std::vector<PageTurn> m_pendingTurns;  // arrows clicked while a page was read
    QLabel* Label2 = nullptr; // how to select pictures here
    std::array<ImageBox*, 3> img411BMP{};
    std::array<QLabel*, 3> labFileName{};
    std::array<QFrame*, 3> shpSelectedPic{};
    QPushButton* Prev3 = nullptr; // previous page of thumbnails
    QPushButton* Close = nullptr; // "Done"
    QPushButton* Next3 = nullptr; // next page of thumbnails
};

}  // namespace snapwell
