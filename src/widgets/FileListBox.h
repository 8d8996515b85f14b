#pragma once

#include <vector>

#include <QListWidget>

#include "common/Error.h"
#include "platform/FileSystem.h"

// The file list: the names in Path() matching Pattern() ("*.jpg;*.mpg",
// case-insensitive), sorted by name. Selection modes: single, or multiple
// where each click toggles one entry (the import window's list). Every
// rebuild (path, pattern, Refresh) leaves nothing selected.
namespace snapwell {

class FileListBox : public QListWidget {
    Q_OBJECT
public:
    enum class Mode { Single, MultiToggle, MultiExtended };

    explicit FileListBox(FileSystem& fs, QWidget* parent = nullptr);

    QString Path() const;  // program folder, no trailing backslash except at a root
    Error SetPath(const QString& programFolder);  // rebuilds; 71 / 76 on failure (path kept)
    // Lists several folders below `programFolder` in the given order, each
    // in name order; an entry's name is its path below `programFolder`
    // ("100CANON\IMG_0001.JPG", "" for the folder itself). An empty list
    // is the same as SetPath. On failure nothing changes.
    Error SetPathAndFolders(const QString& programFolder, const QStringList& subFolders);
    QStringList SubFolders() const { return m_subFolders; }
    QString Pattern() const;
    void SetPattern(const QString& patterns);  // rebuilds
    void SetFilter(const ListFilter& filter);  // attributes shown (default: normal + read-only)
    void SetMode(Mode mode);
    void Refresh();  // read the folder again

    int ListCount() const { return count(); }
    QString Name(int index) const;
    bool IsSelected(int index) const;
    void SetSelected(int index, bool selected);
    // Selects or deselects every entry in one step (one update, not one per entry).
    void SetAllSelected(bool selected);
    // Marks entries; a marked entry shows `note` after its name (its name stays its Name()).
    void SetMarks(const std::vector<bool>& marked, const QString& note);
    bool IsMarked(int index) const;
    // Selects every entry that is not marked and deselects the marked ones, in one step.
    void SelectAllUnmarked();
    int ListIndex() const;  // current entry, -1 when none
    QString FileName() const;  // name of the current (single mode: selected) entry, "" when none
    QStringList SelectedNames() const;  // in list order
    int SelectedCount() const;
    // Act as a user's click on an entry: select it (single mode) or toggle
    // it (multiple modes), make it current, and emit Click.
    void ClickItem(int index);
    // Select the entries with exactly this name (case-sensitive); returns how many.
    int SetSelectedByName(const QString& name, bool selected);

signals:
    void Click();        // an entry was clicked (after the selection changed)
    void DblClick();
    void PathChange();
    void PatternChange();
    void Rebuilt();  // the entries were read again (every rebuild)

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    Error Rebuild();
    Error ReadEntries();

    FileSystem& m_fs;
    QString m_path;
    QString m_pattern = QStringLiteral("*.*");
    QStringList m_subFolders;
    ListFilter m_filter;
    Mode m_mode = Mode::Single;
    bool m_rebuilding = false;
};

}  // namespace snapwell
