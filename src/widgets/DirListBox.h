#pragma once

#include <vector>

#include <QListWidget>

#include "common/Error.h"

// The folder list: the current folder's ancestors (from the drive root) and
// its sub-folders. Path() is a program path without trailing backslash
// except at a root ("C:\Pics", "C:\"). Double-click enters a folder.
//
// Paired with a file list, the two always show the same folder: the folder
// list moves only when the file list could read the new folder too, so no
// action can work on a folder other than the one the user sees.
namespace snapwell {

class FileListBox;
class FileSystem;

class DirListBox : public QListWidget {
    Q_OBJECT
public:
    explicit DirListBox(FileSystem& fs, QWidget* parent = nullptr);

    QString Path() const;
    // Errors: 71 drive not ready, 76 folder missing, or why the folder (or
    // the paired file list) could not be read; Path() is kept then, and so
    // is the file list. Emits Change when the path changed.
    Error SetPath(const QString& programFolder);
    // Read the sub-folders again (keeps the path).
    void Refresh();
    // The file list that follows this list's folder (set once, by the window).
    void PairWith(FileListBox* files);

signals:
    void Change();
    // The user chose a folder that cannot be shown; the list stayed where it
    // was. The window reports it.
    void Failed(const snapwell::Error& error);

private:
    struct Folder;
    Result<std::vector<Folder>> ReadSubFolders(const QString& path) const;
    void Show(const std::vector<Folder>& subFolders);
    void UserChose(const QString& path);

    FileSystem& m_fs;
    FileListBox* m_files = nullptr;
    QString m_path;
};

}  // namespace snapwell
