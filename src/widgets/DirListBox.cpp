/*
 * Keeps the folder list and the paired file list on the same folder. SetPath is the only way to
 * move. It checks the folder, reads its sub-folders and moves the file list, and only after all of
 * these succeed does it change m_path and redraw. Any failure leaves both lists where they were.
 * User choices go through UserChose, which reports failures with Failed. Show rebuilds every item
 * from m_path, and each item carries its full path.
 */
#include "widgets/DirListBox.h"

#include <QApplication>
#include <QStyle>

#include "common/ErrorNumbers.h"
#include "common/Paths.h"
#include "platform/FileSystem.h"
#include "platform/QtText.h"
#include "widgets/FileListBox.h"
#include "widgets/FolderText.h"

namespace snapwell {

namespace {

// An item's text is indented and holds only the last name, so the full path is kept under this
// role.
constexpr int kPathRole = Qt::UserRole + 1;

}  // namespace

struct DirListBox::Folder {
    QString name;
    QString path;
};

DirListBox::DirListBox(FileSystem& fs, QWidget* parent) : QListWidget(parent), m_fs(fs)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        if (item)
            UserChose(item->data(kPathRole).toString());
    });
    // Activation can follow a double-click. Skipping the folder already shown keeps one
    // double-click from reading it twice.
    connect(this, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        if (item && item->data(kPathRole).toString() != m_path)
            UserChose(item->data(kPathRole).toString());
    });
}

void DirListBox::PairWith(FileListBox* files)
{
    m_files = files;
}

QString DirListBox::Path() const
{
    return m_path;
}

void DirListBox::UserChose(const QString& path)
{
    if (Error e = SetPath(path)) {
        // The highlight went with the click; it comes back to the folder shown.
        if (auto subFolders = ReadSubFolders(m_path))
            Show(subFolders.value());
        emit Failed(e);
    }
}

Error DirListBox::SetPath(const QString& programFolder)
{
    const QString p = NormaliseFolder(programFolder);
    if (Error e = m_fs.CheckFolder(S(p)))
        return e;
    auto subFolders = ReadSubFolders(p);
    if (!subFolders)
        return subFolders.error();
    // The file list moves before m_path changes, so its failure leaves this list untouched.
    if (m_files) {
        if (Error e = m_files->SetPath(p)) {
            m_files->Refresh();  // still the folder this list shows
            return e;
        }
    }
    // Setting the same path again re-reads and redraws without emitting Change.
    const bool changed = p != m_path;
    m_path = p;
    Show(subFolders.value());
    if (changed)
        emit Change();
    return {};
}

void DirListBox::Refresh()
{
    // Example: if "C:\Pics\2020" is gone, it tries "C:\Pics", then "C:\". If none can be set,
    // m_path and the items stay as they were.
    if (!m_path.isEmpty() && !m_fs.IsFolder(S(m_path))) {
        // The folder went away: climb to the nearest one that can be shown.
        QString p = m_path;
        // A length of 3 is a root such as "C:\", where climbing stops.
        while (p.size() > 3) {
            p = NormaliseFolder(Q(ParentFolder(S(p))));
            // An empty Error means SetPath succeeded.
            if (m_fs.IsFolder(S(p)) && !SetPath(p))
                return;
        }
        return;
    }
    if (auto subFolders = ReadSubFolders(m_path))
        Show(subFolders.value());
}

Result<std::vector<DirListBox::Folder>> DirListBox::ReadSubFolders(const QString& path) const
{
    std::vector<Folder> out;
    // No path yet: no folders and no error.
    if (path.isEmpty())
        return out;
    ListFilter f;
    // Only folders are asked for, and the isFolder check still filters what comes back.
    f.normal = f.readOnly = f.system = false;
    f.folders = true;
    auto entries = m_fs.List(S(path), "*", f);
    if (!entries)
        return entries.error();
    for (const auto& e : *entries)
        if (e.isFolder)
            out.push_back({Q(e.name), Q(JoinPath(S(path), e.name))});
    return out;
}

void DirListBox::Show(const std::vector<Folder>& subFolders)
{
    clear();
    if (m_path.isEmpty())
        return;
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    // Ancestors from the root down to the current folder.
    QStringList chain;
    // Example: "C:\Pics\2020" gives ["C:\", "C:\Pics", "C:\Pics\2020"].
    for (QString p = m_path;; p = NormaliseFolder(Q(ParentFolder(S(p))))) {
        chain.prepend(p);
        if (p.size() <= 3)
            break;
    }
    int depth = 0;
    for (const QString& p : chain) {
        // A root shows whole; other folders show the part after the last backslash.
        const QString name = p.size() <= 3 ? p : p.mid(p.lastIndexOf(QLatin1Char('\\')) + 1);
        auto* item = new QListWidgetItem(open, QString(depth * 2, QLatin1Char(' ')) + name, this);
        item->setData(kPathRole, p);
        item->setToolTip(p);
        ++depth;
    }
    // Highlights the current folder, the last ancestor added, before the sub-folders are appended.
    setCurrentRow(count() - 1);
    for (const Folder& f : subFolders) {
        // Sub-folders are indented one level deeper than the current folder.
        auto* item = new QListWidgetItem(closed, QString(depth * 2, QLatin1Char(' ')) + f.name, this);
        item->setData(kPathRole, f.path);
        item->setToolTip(f.path);
    }
}

}  // namespace snapwell
