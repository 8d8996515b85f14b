/*
 * Shows in the import file list which rows are already imported, and hides the rows marked
 * Remembered unless the user shows them. Look starts a MarksJob on its own thread and tags it with
 * a generation number. MarksJob_Finished drops results from older looks, cancelled looks or a
 * changed row list, then sets the list's marks, may deselect marked rows, and calls
 * ApplyRemembered to hide rows and update the link label. RecordImport starts a RecordImportsJob
 * for the copies a run made and keeps its thread in m_records until that job reports back.
 */
#include "import/ImportedMarksView.h"

#include <ctime>

#include <QLabel>

#include "import/ImportFlow.h"
#include "import/ImportLedger.h"
#include "import/MarksJob.h"
#include "platform/FileSystem.h"
#include "platform/Job.h"
#include "platform/QtText.h"
#include "widgets/FileListBox.h"

namespace snapwell {

namespace {

// The text the list shows on a marked row.
const QString kAlreadyImported = QStringLiteral("already imported");

// Splits on either separator: "C:\\DCIM\\a.jpg" gives "a.jpg", and a name with no separator comes
// back whole.
std::string NameOf(const std::string& programPath)
{
    const auto cut = programPath.find_last_of("\\/");
    return cut == std::string::npos ? programPath : programPath.substr(cut + 1);
}

}  // namespace

ImportedMarksView::ImportedMarksView(FileSystem& fs, FileListBox* list, ImportedMarks marks,
                                     std::function<std::vector<std::string>()> rows, QWidget* window)
    : QObject(window), m_fs(fs), m_list(list), m_marks(std::move(marks)), m_rows(std::move(rows))
{
    setObjectName(QStringLiteral("ImportedMarksView"));
    // The label is parented to the window and stays hidden until ApplyRemembered has text for it.
    m_line = new QLabel(window);
    m_line->setObjectName(QStringLiteral("lblRemembered"));
    m_line->setWordWrap(true);
    m_line->setTextFormat(Qt::RichText);
    m_line->hide();
    connect(m_line, &QLabel::linkActivated, this,
            [this](const QString& link) { SetRememberedShown(link == QStringLiteral("show")); });
    // A click is the user's own choice: a look that reports later leaves it.
    connect(m_list, &FileListBox::Click, this, [this] { m_deselectWhenMarked = false; });
}

// A look still running is left to end on its own; the records finish their write.
ImportedMarksView::~ImportedMarksView()
{
    JobThread::Abandon(std::move(m_look));
    for (auto& r : m_records)
        JobThread::Abandon(std::move(r));
}

void ImportedMarksView::Look(const std::string& destination, const std::string& second)
{
    // If the abandoned look still reports, the generation check in MarksJob_Finished drops its
    // result.
    JobThread::Abandon(std::move(m_look));
    m_remembered.clear();  // of the entries before; the look says anew
    // The rows are taken as they are now, and MarksJob_Finished compares them again on arrival.
    auto job = std::make_unique<MarksJob>(m_marks, m_fs.drives(), m_rows(), destination, ++m_generation, second);
    connect(job.get(), &MarksJob::Finished, this, &ImportedMarksView::MarksJob_Finished);
    m_look = std::make_unique<JobThread>(std::move(job));
    m_look->Start();
}

void ImportedMarksView::SelectAllNotImported()
{
    m_list->SelectAllUnmarked();
    // While a look is pending, its marks will deselect the marked rows when they arrive.
    m_deselectWhenMarked = LookPending();
}

void ImportedMarksView::MarksJob_Finished(const MarksLook& look)
{
    if (look.generation != m_generation)
        return;  // a later look was started
    m_look.reset();  // Run() has returned
    // When the look was cancelled or the rows changed, no marks are set and m_remembered stays
    // empty.
    if (look.cancelled || look.rows != m_rows())
        return;
    std::vector<bool> marked(look.marks.size());
    m_remembered.assign(look.marks.size(), false);
    for (std::size_t i = 0; i < look.marks.size(); ++i) {
        // Any mark other than None shows as already imported, but only Remembered rows can be
        // hidden.
        marked[i] = look.marks[i] != ImportedMark::None;
        m_remembered[i] = look.marks[i] == ImportedMark::Remembered;
    }
    m_list->SetMarks(marked, kAlreadyImported);
    // Runs only when requested by SelectAllNotImported with no click since then.
    if (m_deselectWhenMarked) {
        m_deselectWhenMarked = false;
        for (int i = 0; i < m_list->ListCount(); ++i)
            if (m_list->IsMarked(i) && m_list->IsSelected(i))
                m_list->SetSelected(i, false);
    }
    ApplyRemembered();
    emit MarksApplied();
}

void ImportedMarksView::SetRememberedShown(bool shown)
{
    m_showRemembered = shown;
    ApplyRemembered();
}

void ImportedMarksView::ApplyRemembered()
{
    int count = 0;
    for (int i = 0; i < m_list->ListCount(); ++i) {
        // Rows past m_remembered, for example while a new look is running, count as not
        // remembered.
        const bool remembered = static_cast<std::size_t>(i) < m_remembered.size() && m_remembered[i];
        count += remembered ? 1 : 0;
        const bool hide = remembered && !m_showRemembered;
        // Nothing hidden is copied.
        if (hide && m_list->IsSelected(i))
            m_list->SetSelected(i, false);
        m_list->setRowHidden(i, hide);
    }
    // An empty text hides the label.
    const std::string text = RememberedLineText(count, m_showRemembered);
    m_line->setText(Q(text));
    m_line->setVisible(!text.empty());
}

void ImportedMarksView::RecordImport(const CopyRun& run)
{
    std::vector<ImportedCopy> copies;
    for (const FileCopyResult& f : run.files) {
        // Only files that were actually copied are recorded.
        if (f.outcome != FileOutcome::Copied)
            continue;
        const auto host = m_fs.drives().ToHost(f.step.destination);
        // Copies with no host path are skipped. The identity comes from the copy result, so Record
        // leaves out a file that has changed since.
        if (host)
            copies.push_back({host->str(), NameOf(f.step.source), f.destination});
    }
    // Nothing copied starts no job.
    if (copies.empty())
        return;
    // The current time is passed in seconds.
    auto job = std::make_unique<RecordImportsJob>(m_marks, std::move(copies), std::time(nullptr));
    // `j` is only compared against each thread's job, to find which thread to remove.
    const Job* j = job.get();
    connect(job.get(), &RecordImportsJob::Finished, this, [this, j](int) {
        for (auto it = m_records.begin(); it != m_records.end(); ++it)
            if ((*it)->job() == j) {
                m_records.erase(it);  // Run() has returned; this joins the thread
                return;
            }
    });
    // Several records may run at once; each one's thread is removed when its own Finished arrives.
    m_records.push_back(std::make_unique<JobThread>(std::move(job)));
    m_records.back()->Start();
}

}  // namespace snapwell
