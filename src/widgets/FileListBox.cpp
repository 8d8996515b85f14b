/*
 * Lists the files of one folder, or of chosen sub-folders of it with their names prefixed,
 * filtered by pattern and filter. Every change of path, pattern or filter, and every refresh,
 * rebuilds the whole list through Rebuild. Rebuild blocks the widget's signals, clears the
 * selection and current row, and then emits Rebuilt. m_rebuilding keeps Click from firing during a
 * rebuild. Marks live in item data and are drawn by a delegate with one shared note. A path change
 * is rolled back when the new folder cannot be listed.
 */
#include "widgets/FileListBox.h"

#include <algorithm>

#include <QItemSelection>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <QStyledItemDelegate>

#include "common/ErrorNumbers.h"
#include "common/Paths.h"
#include "platform/QtText.h"
#include "widgets/FolderText.h"

namespace snapwell {

namespace {

constexpr int kMarkRole = Qt::UserRole + 7;

// Draws a marked entry's note after its name, in grey italics.
class MarkDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // A single note serves every marked row; SetMarks sets it.
    QString note;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (!index.data(kMarkRole).toBool())
            return;
        // The note is added only when drawing, so an item's text stays its name for Name and
        // SelectedNames.
        option->text += QStringLiteral("   ") + note;
        option->font.setItalic(true);
        option->palette.setColor(QPalette::Text, QColor(110, 110, 110));
    }
};

}  // namespace

FileListBox::FileListBox(FileSystem& fs, QWidget* parent) : QListWidget(parent), m_fs(fs)
{
    SetMode(Mode::Single);
    setItemDelegate(new MarkDelegate(this));
    // Every row has the same height: no per-row measuring of long lists.
    setUniformItemSizes(true);
    connect(this, &QListWidget::itemClicked, this, [this](QListWidgetItem*) {
        if (!m_rebuilding)
            emit Click();
    });
    // Double-clicks are not filtered by m_rebuilding.
    connect(this, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) { emit DblClick(); });
}

// A key that moves the selection in a single-selection list is a click on
// the new entry. Only a key press counts: when the list takes the focus
// (a window manager activating its window, a Tab), Qt makes a row current
// without selecting it, and reporting that as a click would hand the
// window an empty choice.
void FileListBox::keyPressEvent(QKeyEvent* event)
{
    const int before = currentRow();
    QListWidget::keyPressEvent(event);
    const QListWidgetItem* now = currentItem();
    // The selection must have moved and landed on a selected item, and only in single mode;
    // multi-selection keys are not reported.
    if (!m_rebuilding && m_mode == Mode::Single && currentRow() != before && now && now->isSelected())
        emit Click();
}

QString FileListBox::Path() const
{
    return m_path;
}

Error FileListBox::SetPath(const QString& programFolder)
{
    return SetPathAndFolders(programFolder, {});
}

Error FileListBox::SetPathAndFolders(const QString& programFolder, const QStringList& subFolders)
{
    const QString p = NormaliseFolder(programFolder);
    if (Error e = m_fs.CheckFolder(S(p)))
        return e;
    // Decided before Rebuild, so an unchanged path still re-reads the folder but emits no
    // PathChange.
    const bool changed = p != m_path || subFolders != m_subFolders;
    const QString old = m_path;
    const QStringList oldSubs = m_subFolders;
    m_path = p;
    m_subFolders = subFolders;
    // On failure the old path and sub-folders come back and are re-read, so the list shows the old
    // folder again. The new folder's error is returned and no PathChange is emitted.
    if (Error e = Rebuild()) {
        m_path = old;
        m_subFolders = oldSubs;
        Rebuild();
        return e;
    }
    if (changed)
        emit PathChange();
    return {};
}

QString FileListBox::Pattern() const
{
    return m_pattern;
}

void FileListBox::SetPattern(const QString& patterns)
{
    // PatternChange is emitted even when the pattern is unchanged.
    m_pattern = patterns;
    Rebuild();
    emit PatternChange();
}

void FileListBox::SetFilter(const ListFilter& filter)
{
    m_filter = filter;
    // Whatever the caller passes, the list holds only files, sorted.
    m_filter.folders = false;
    m_filter.sorted = true;
    Rebuild();
}

void FileListBox::SetMode(Mode mode)
{
    m_mode = mode;
    switch (mode) {
    case Mode::Single: setSelectionMode(QAbstractItemView::SingleSelection); break;
    case Mode::MultiToggle: setSelectionMode(QAbstractItemView::MultiSelection); break;
    case Mode::MultiExtended: setSelectionMode(QAbstractItemView::ExtendedSelection); break;
    }
}

void FileListBox::Refresh()
{
    Rebuild();
}

Error FileListBox::Rebuild()
{
    Error result;
    {
        // Item and selection signals stay silent while the list is cleared and filled. Rebuilt is
        // emitted after the blocker ends, so it gets through.
        const QSignalBlocker block(this);
        result = ReadEntries();
    }
    emit Rebuilt();
    return result;
}

Error FileListBox::ReadEntries()
{
    m_rebuilding = true;
    clear();
    Error result;
    if (!m_path.isEmpty()) {
        ListFilter f = m_filter;
        f.folders = false;
        // Without sub-folders there is one pass over m_path itself, marked by an empty string.
        const QStringList folders = m_subFolders.isEmpty() ? QStringList{QString()} : m_subFolders;
        QStringList names;
        for (const QString& sub : folders) {
            const std::string folder = sub.isEmpty() ? S(m_path) : JoinPath(S(m_path), S(sub));
            auto entries = m_fs.List(folder, S(m_pattern), f);
            if (!entries) {
                result = entries.error();
                // One unreadable sub-folder leaves the whole list empty and returns its error.
                names.clear();
                break;
            }
            // Example: sub-folder "2020" and entry "a.jpg" give "2020\a.jpg".
            const QString prefix = sub.isEmpty() ? QString() : sub + QLatin1Char('\\');
            for (const auto& e : *entries)
                names << prefix + Q(e.name);
        }
        addItems(names);
    }
    // Nothing stays selected or current after a rebuild.
    setCurrentRow(-1);
    clearSelection();
    m_rebuilding = false;
    return result;
}

QString FileListBox::Name(int index) const
{
    const QListWidgetItem* it = item(index);
    return it ? it->text() : QString();
}

bool FileListBox::IsSelected(int index) const
{
    const QListWidgetItem* it = item(index);
    return it && it->isSelected();
}

void FileListBox::SetSelected(int index, bool selected)
{
    if (QListWidgetItem* it = item(index))
        it->setSelected(selected);
}

void FileListBox::SetAllSelected(bool selected)
{
    if (count() == 0)
        return;
    // One range selection rather than one per item, which keeps long lists quick.
    const QItemSelection all(model()->index(0, 0), model()->index(count() - 1, 0));
    selectionModel()->select(all, selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect);
}

void FileListBox::SetMarks(const std::vector<bool>& marked, const QString& note)
{
    static_cast<MarkDelegate*>(itemDelegate())->note = note;
    for (int i = 0; i < count(); ++i) {
        // Rows past the end of marked are unmarked. Example: {true} on three rows marks only row
        // 0.
        const bool on = static_cast<std::size_t>(i) < marked.size() && marked[static_cast<std::size_t>(i)];
        QListWidgetItem* it = item(i);
        // Rows whose mark is unchanged keep their data.
        if (it->data(kMarkRole).toBool() == on)
            continue;
        it->setData(kMarkRole, on);
        it->setData(Qt::AccessibleTextRole, on ? it->text() + QStringLiteral(", ") + note : QVariant());
        it->setToolTip(on ? note : QString());
    }
}

void FileListBox::SelectAllUnmarked()
{
    QItemSelection wanted;
    int first = -1;
    // Running to count() inclusive closes the last run. Example: marks [no, yes, no, no] select
    // rows 0 and 2 to 3.
    for (int i = 0; i <= count(); ++i) {
        const bool take = i < count() && !IsMarked(i);
        if (take && first < 0)
            first = i;
        if (!take && first >= 0) {
            wanted.select(model()->index(first, 0), model()->index(i - 1, 0));
            first = -1;
        }
    }
    // ClearAndSelect also drops marked rows that were already selected.
    selectionModel()->select(wanted, QItemSelectionModel::ClearAndSelect);
}

bool FileListBox::IsMarked(int index) const
{
    const QListWidgetItem* it = item(index);
    return it && it->data(kMarkRole).toBool();
}

int FileListBox::ListIndex() const
{
    return currentRow();
}

QString FileListBox::FileName() const
{
    // Single mode gives the selected name; other modes give the current row, which may be
    // unselected.
    if (m_mode == Mode::Single) {
        const auto sel = selectedItems();
        return sel.isEmpty() ? QString() : sel.first()->text();
    }
    const QListWidgetItem* it = currentItem();
    return it ? it->text() : QString();
}

QStringList FileListBox::SelectedNames() const
{
    QModelIndexList rows = selectionModel()->selectedIndexes();
    // selectedIndexes follows selection order, so the rows are sorted into list order.
    std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    QStringList out;
    for (const QModelIndex& i : rows)
        out << i.data().toString();
    return out;
}

int FileListBox::SelectedCount() const
{
    return static_cast<int>(selectionModel()->selectedIndexes().size());
}

void FileListBox::ClickItem(int index)
{
    QListWidgetItem* it = item(index);
    if (!it)
        return;
    {
        // Signals are blocked while the change is made, then exactly one Click is emitted, as a
        // user click would give.
        const QSignalBlocker block(this);
        if (m_mode == Mode::Single) {
            clearSelection();
            it->setSelected(true);
        } else {
            it->setSelected(!it->isSelected());
        }
        // NoUpdate moves the current row without touching the selection just set.
        setCurrentRow(index, QItemSelectionModel::NoUpdate);
    }
    emit Click();
}

int FileListBox::SetSelectedByName(const QString& name, bool selected)
{
    int n = 0;
    for (int i = 0; i < count(); ++i) {
        // Every row with exactly this text changes. The count is returned, 0 when none matches.
        if (item(i)->text() == name) {
            item(i)->setSelected(selected);
            ++n;
        }
    }
    return n;
}

}  // namespace snapwell
