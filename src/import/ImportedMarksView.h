#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QObject>

#include "import/ImportedMarks.h"

class QLabel;

// The import window's already-imported marks: each look at the destination
// runs as a job that the next change cancels, and its marks are put on the
// list when it reports. Pictures imported once and deleted since (the
// folder's ledger) are marked too and hidden; a line under the list says
// how many and shows them on a click.
namespace snapwell {

class FileListBox;
class FileSystem;
class JobThread;
struct CopyRun;
struct MarksLook;

class ImportedMarksView : public QObject {
    Q_OBJECT
public:
    // `rows` gives the program path of each entry of `list` as it is now.
    ImportedMarksView(FileSystem& fs, FileListBox* list, ImportedMarks marks,
                      std::function<std::vector<std::string>()> rows, QWidget* window);
    ~ImportedMarksView() override;

    // The hashes and ledgers the looks use (tests count what they read).
    ImportedMarks& Marks() { return m_marks; }
    // The line under the list ("3 files imported here before ... Show Them").
    QLabel* Line() const { return m_line; }

    // A fresh look for the list's entries against `destination` (program folder).
    void Look(const std::string& destination, const std::string& second = {});
    // True from a look's start until its marks are on the list.
    bool LookPending() const { return m_look != nullptr; }
    // "+ All": every entry that is not imported. Entries a pending look
    // marks are deselected when it reports, unless the user clicked since.
    void SelectAllNotImported();
    // The copies a run made go into their folders' ledgers (a job).
    void RecordImport(const CopyRun& run);
    bool RecordPending() const { return !m_records.empty(); }
    bool RememberedShown() const { return m_showRemembered; }
    void SetRememberedShown(bool shown);

signals:
    // A look's marks are on the list.
    void MarksApplied();

private:
    void MarksJob_Finished(const MarksLook& look);
    void ApplyRemembered();

    FileSystem& m_fs;
    FileListBox* m_list;
    ImportedMarks m_marks;
    std::function<std::vector<std::string>()> m_rows;
    QLabel* m_line;
    std::unique_ptr<JobThread> m_look;
    int m_generation = 0;
    bool m_deselectWhenMarked = false;
    bool m_showRemembered = false;
    std::vector<bool> m_remembered;  // per entry, from the last look applied
    std::vector<std::unique_ptr<JobThread>> m_records;
};

}  // namespace snapwell
