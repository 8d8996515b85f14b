#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <QMetaType>

#include "import/ImportedMarks.h"
#include "platform/Drives.h"
#include "platform/Job.h"

// The already-imported look and the import's ledger record as jobs (see
// platform/Job.h): the window starts them and applies what they report.
namespace snapwell {

struct MarksLook {
    int generation = 0;               // the window's count of looks, to drop outdated ones
    std::vector<std::string> rows;    // the files asked about (program paths)
    std::string destination;          // program folder
    std::string second;               // program folder of the backups; empty: none
    std::vector<ImportedMark> marks;  // one per row; empty when cancelled
    bool cancelled = false;
};

// One look at a destination; the window cancels it when the list or the
// destination changes before it reports.
class MarksJob : public Job {
    Q_OBJECT
public:
    MarksJob(ImportedMarks marks, Drives drives, std::vector<std::string> rows, std::string destination,
             int generation, std::string second = {});
    void Run() override;

signals:
    void Finished(const snapwell::MarksLook& look);

private:
    ImportedMarks m_marks;
    const Drives m_drives;
    MarksLook m_look;
};

// Writes the copies an import made into their folders' ledgers. It runs to
// its end even when cancelled (a window closed at once): a copy missing
// from the ledger would come back as new once deleted.
class RecordImportsJob : public Job {
    Q_OBJECT
public:
    RecordImportsJob(ImportedMarks marks, std::vector<ImportedCopy> copies, std::int64_t now);
    void Run() override;

signals:
    void Finished(int recorded);

private:
    ImportedMarks m_marks;
    const std::vector<ImportedCopy> m_copies;
    const std::int64_t m_now;
};

}  // namespace snapwell

Q_DECLARE_METATYPE(snapwell::MarksLook)
