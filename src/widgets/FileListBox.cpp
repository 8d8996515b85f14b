#include "widgets/FileListBox.h"

#include <QSignalBlocker>

#include "common/ErrorNumbers.h"
#include "widgets/FolderText.h"

namespace snapwell {

FileListBox::FileListBox(FileSystem& fs, QWidget* parent) : QListWidget(parent), m_fs(fs)
{
    SetMode(Mode::Single);
    connect(this, &QListWidget::itemClicked, this, [this](QListWidgetItem*) {
        if (!m_rebuilding)
            emit Click();
    });
    connect(this, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) { emit DblClick(); });
    // Keyboard moves in a single-selection list count as clicks too.
    connect(this, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!m_rebuilding && m_mode == Mode::Single && row >= 0 && hasFocus() && !underMouse())
            emit Click();
    });
}

QString FileListBox::Path() const
{
    return m_path;
}

Error FileListBox::SetPath(const QString& programFolder)
{
    const QString p = NormaliseFolder(programFolder);
    if (Error e = m_fs.CheckFolder(p.toStdString()))
        return e;
    const bool changed = p != m_path;
    const QString old = m_path;
    m_path = p;
    if (Error e = Rebuild()) {
        m_path = old;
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
    m_pattern = patterns;
    Rebuild();
    emit PatternChange();
}

void FileListBox::SetFilter(const ListFilter& filter)
{
    m_filter = filter;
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
    m_rebuilding = true;
    const QSignalBlocker block(this);
    clear();
    Error result;
    if (!m_path.isEmpty()) {
        ListFilter f = m_filter;
        f.folders = false;
        auto entries = m_fs.List(m_path.toStdString(), m_pattern.toStdString(), f);
        if (entries) {
            for (const auto& e : *entries)
                addItem(QString::fromStdString(e.name));
        } else {
            result = entries.error();
        }
    }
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

int FileListBox::ListIndex() const
{
    return currentRow();
}

QString FileListBox::FileName() const
{
    if (m_mode == Mode::Single) {
        const auto sel = selectedItems();
        return sel.isEmpty() ? QString() : sel.first()->text();
    }
    const QListWidgetItem* it = currentItem();
    return it ? it->text() : QString();
}

QStringList FileListBox::SelectedNames() const
{
    QStringList out;
    for (int i = 0; i < count(); ++i)
        if (item(i)->isSelected())
            out << item(i)->text();
    return out;
}

int FileListBox::SelectedCount() const
{
    int n = 0;
    for (int i = 0; i < count(); ++i)
        n += item(i)->isSelected() ? 1 : 0;
    return n;
}

void FileListBox::ClickItem(int index)
{
    QListWidgetItem* it = item(index);
    if (!it)
        return;
    {
        const QSignalBlocker block(this);
        if (m_mode == Mode::Single) {
            clearSelection();
            it->setSelected(true);
        } else {
            it->setSelected(!it->isSelected());
        }
        setCurrentRow(index, QItemSelectionModel::NoUpdate);
    }
    emit Click();
}

int FileListBox::SetSelectedByName(const QString& name, bool selected)
{
    int n = 0;
    for (int i = 0; i < count(); ++i) {
        if (item(i)->text() == name) {
            item(i)->setSelected(selected);
            ++n;
        }
    }
    return n;
}

}  // namespace snapwell
