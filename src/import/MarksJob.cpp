/*
 * Runs an already-imported look and a ledger record away from the window's thread. MarksJob fills
 * a MarksLook when it is built and passes its cancellation into ImportedMarks::Look as the stop
 * callback. It reports the look even when cancelled, so the window can drop it. RecordImportsJob
 * reports the count that Record returns.
 */
#include "import/MarksJob.h"

namespace snapwell {

MarksJob::MarksJob(ImportedMarks marks, Drives drives, std::vector<std::string> rows, std::string destination,
                   int generation, std::string second)
    : m_marks(std::move(marks)), m_drives(std::move(drives))
{
    qRegisterMetaType<MarksLook>();
    m_look.generation = generation;
    m_look.rows = std::move(rows);
    m_look.destination = std::move(destination);
    m_look.second = std::move(second);
}

void MarksJob::Run()
{
    auto marks =
        m_marks.Look(m_drives, m_look.rows, m_look.destination, [this] { return IsCancelled(); }, m_look.second);
    // Cancellation is checked again after a successful Look: a cancel arriving after the last poll
    // still marks the look cancelled and leaves its marks empty.
    m_look.cancelled = !marks || IsCancelled();
    if (!m_look.cancelled)
        m_look.marks = std::move(*marks);
    emit Finished(m_look);
}

RecordImportsJob::RecordImportsJob(ImportedMarks marks, std::vector<ImportedCopy> copies, std::int64_t now)
    : m_marks(std::move(marks)), m_copies(std::move(copies)), m_now(now)
{
}

void RecordImportsJob::Run()
{
    // No stop is passed to Record, so a cancel does not cut the writing short.
    emit Finished(m_marks.Record(m_copies, m_now));
}

}  // namespace snapwell
