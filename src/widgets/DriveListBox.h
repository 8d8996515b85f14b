#pragma once

#include <QComboBox>

#include "common/Error.h"

// The drive list: one entry per mapped drive ("c: [ann]"). Drive() gives
// the lower-case letter and colon ("c:"), the form the windows compare.
namespace snapwell {

class FileSystem;

class DriveListBox : public QComboBox {
    Q_OBJECT
public:
    explicit DriveListBox(FileSystem& fs, QWidget* parent = nullptr);

    QString Drive() const;  // "c:"
    // Select a drive by letter, "C:", "c:\..." or any path on it. Error 68
    // for an unmapped letter, 71 when its root is missing; the selection
    // stays on the previous drive then and no Change is emitted.
    Error SetDrive(const QString& driveOrPath);
    // Re-read the drive map (a card inserted later).
    void Refresh();
    // Back to the drive of a folder the window still shows (its folder list
    // could not follow a drive change); emits nothing.
    void ShowDriveOf(const QString& programPath);

signals:
    // The user or SetDrive changed the drive.
    void Change();
    // The user picked a drive that is not ready; the list went back to the
    // previous drive. The window reports it.
    void NotReady(const snapwell::Error& error);

private:
    FileSystem& m_fs;
    int m_current = -1;
    bool m_setting = false;
};

}  // namespace snapwell
