#include "widgets/DirListBox.h"

#include <QApplication>
#include <QStyle>

#include "common/ErrorNumbers.h"
#include "common/Paths.h"
#include "platform/FileSystem.h"
#include "widgets/FolderText.h"
#include "platform/QtText.h"

namespace snapwell {

namespace {

constexpr int kPathRole = Qt::UserRole + 1;

}  // namespace

DirListBox::DirListBox(FileSystem& fs, QWidget* parent) : QListWidget(parent), m_fs(fs)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        if (item)
            SetPath(item->data(kPathRole).toString());
    });
    connect(this, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        if (item && item->data(kPathRole).toString() != m_path)
            SetPath(item->data(kPathRole).toString());
    });
}

QString DirListBox::Path() const
{
    return m_path;
}

Error DirListBox::SetPath(const QString& programFolder)
{
    const QString p = NormaliseFolder(programFolder);
    if (Error e = m_fs.CheckFolder(p.toStdString()))
        return e;
    const bool changed = p != m_path;
    m_path = p;
    Rebuild();
    if (changed)
        emit Change();
    return {};
}

void DirListBox::Refresh()
{
    if (!m_path.isEmpty() && !m_fs.IsFolder(m_path.toStdString())) {
        // The folder went away: climb to the nearest one that exists.
        QString p = m_path;
        while (p.size() > 3 && !m_fs.IsFolder(p.toStdString()))
            p = NormaliseFolder(QString::fromStdString(ParentFolder(p.toStdString())));
        m_path = p;
        Rebuild();
        emit Change();
        return;
    }
    Rebuild();
}

void DirListBox::Rebuild()
{
    clear();
    if (m_path.isEmpty())
        return;
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    // Ancestors from the root down to the current folder.
    QStringList chain;
    for (QString p = m_path;; p = NormaliseFolder(QString::fromStdString(ParentFolder(p.toStdString())))) {
        chain.prepend(p);
        if (p.size() <= 3)
            break;
    }
    int depth = 0;
    for (const QString& p : chain) {
        const QString name = p.size() <= 3 ? p : p.mid(p.lastIndexOf(QLatin1Char('\\')) + 1);
        auto* item = new QListWidgetItem(open, QString(depth * 2, QLatin1Char(' ')) + name, this);
        item->setData(kPathRole, p);
        item->setToolTip(p);
        ++depth;
    }
    setCurrentRow(count() - 1);
    ListFilter f;
    f.normal = f.readOnly = f.system = false;
    f.folders = true;
    auto entries = m_fs.List(m_path.toStdString(), "*", f);
    if (!entries)
        return;
    for (const auto& e : *entries) {
        if (!e.isFolder)
            continue;
        const QString full = Q(JoinPath(S(m_path), e.name));
        auto* item = new QListWidgetItem(closed, QString(depth * 2, QLatin1Char(' ')) + QString::fromStdString(e.name), this);
        item->setData(kPathRole, full);
        item->setToolTip(full);
    }
}

}  // namespace snapwell
