#pragma once

#include <QListWidget>

#include "common/Error.h"

// The folder list: the current folder's ancestors (from the drive root) and
// its sub-folders. Path() is a program path without trailing backslash
// except at a root ("C:\Pics", "C:\"). Double-click enters a folder.
namespace snapwell {

class FileSystem;

class DirListBox : public QListWidget {
    Q_OBJECT
public:
    explicit DirListBox(FileSystem& fs, QWidget* parent = nullptr);

    QString Path() const;
    // Errors: 71 drive not ready, 76 folder missing; Path() is kept then.
    // Emits Change when the path changed.
    Error SetPath(const QString& programFolder);
    // Read the sub-folders again (keeps the path).
    void Refresh();

signals:
    void Change();

private:
    void Rebuild();

    FileSystem& m_fs;
    QString m_path;
};

}  // namespace snapwell
