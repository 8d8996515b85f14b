/*
 * A drive combo box whose items carry the upper-case letter as data. m_current is the drive the
 * program accepts, kept apart from the box's own index so a refused pick can be rolled back.
 * m_setting marks changes the code makes itself, so the activated handler ignores them. A user
 * pick and SetDrive emit Change; Refresh and ShowDriveOf move silently.
 */
#include "widgets/DriveListBox.h"

#include "common/ErrorNumbers.h"
#include "platform/FileSystem.h"
#include "platform/QtText.h"

namespace snapwell {

DriveListBox::DriveListBox(FileSystem& fs, QWidget* parent) : QComboBox(parent), m_fs(fs)
{
    Refresh();
    connect(this, &QComboBox::activated, this, [this](int index) {
        // Re-picking the accepted drive does nothing.
        if (m_setting || index == m_current)
            return;
        const char letter = itemData(index).toChar().toLatin1();
        if (!m_fs.drives().IsReady(letter)) {
            // An unmapped root is reported as a device error; a mapped one that is not ready gets
            // the not-ready error.
            const Error e{m_fs.drives().Root(letter).empty() ? err::kDeviceUnavailable : err::kDiskNotReady,
                          std::string(1, letter) + ": not ready"};
            m_setting = true;
            setCurrentIndex(m_current);
            m_setting = false;
            emit NotReady(e);
            return;
        }
        m_current = index;
        emit Change();
    });
}

QString DriveListBox::Drive() const
{
    if (m_current < 0)
        return {};
    // Example: data 'C' gives "c:".
    return QString(itemData(m_current).toChar().toLower()) + QLatin1Char(':');
}

Error DriveListBox::SetDrive(const QString& driveOrPath)
{
    // Only the first character is used, so "C", "c:" and "c:\Pics" all pick drive C.
    if (driveOrPath.isEmpty() || !driveOrPath.at(0).isLetter())
        return Error{err::kDeviceUnavailable, "no drive"};
    const char letter = driveOrPath.at(0).toUpper().toLatin1();
    const int index = findData(QChar(letter));
    if (index < 0)
        return Error{err::kDeviceUnavailable, std::string(1, letter) + ": not mapped"};
    if (!m_fs.drives().IsReady(letter))
        return Error{err::kDiskNotReady, std::string(1, letter) + ": not ready"};
    m_setting = true;
    setCurrentIndex(index);
    m_setting = false;
    if (index != m_current) {
        m_current = index;
        emit Change();
    }
    return {};
}

void DriveListBox::ShowDriveOf(const QString& programPath)
{
    if (programPath.isEmpty())
        return;
    const int index = findData(programPath.at(0).toUpper());
    if (index < 0)
        return;
    m_setting = true;
    setCurrentIndex(index);
    m_setting = false;
    m_current = index;
}

void DriveListBox::Refresh()
{
    const QString keep = Drive();
    m_setting = true;
    clear();
    for (char letter : m_fs.drives().Letters())
        addItem(Q(m_fs.drives().Label(letter)), QChar(letter));
    // Keeps the previous drive if it is still mapped, otherwise falls back to C. If C is missing
    // too, the index is -1 and Drive() returns empty. No Change is emitted even if the drive
    // moved.
    int index = keep.isEmpty() ? -1 : findData(keep.at(0).toUpper());
    if (index < 0)
        index = findData(QChar('C'));
    setCurrentIndex(index);
    m_current = index;
    m_setting = false;
}

}  // namespace snapwell
