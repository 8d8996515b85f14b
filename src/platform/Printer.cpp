/*
 * Runs one print job as a pen moving over the page in twips. Begin either claims a PDF file named
 * by $SNAPWELL_PRINTER or opens the default printer, then sets paper, margins and orientation and
 * begins a QPainter on it. After that, callers set a position, print lines, paint pictures and add
 * pages, and every twip value is converted through the printer's resolution. End closes the
 * painter once. m_ended stays true until Begin succeeds, and it is set again by End, so drawing
 * after the end does nothing and the destructor ends the job only when it is still open.
 */
#include "platform/Printer.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include "common/ErrorNumbers.h"
#include "platform/QtText.h"

namespace snapwell {

namespace {

// Converts between the public twips and device dots. At 1200 dots per inch, 1440 twips is 1200
// dots and 720 twips is 600 dots.
constexpr double kTwipsPerInch = 1440.0;

// Keeps two threads from scanning the folder and claiming a number at the same time.
std::mutex g_claimLock;

// The highest n of the existing files named like `pattern` ("job-%1.pdf"
// with a number for %1) in the pattern's folder, 0 when there is none.
int HighestNumberInUse(const QString& pattern)
{
    const QFileInfo info(pattern);
    const QString name = info.fileName();
    // Only the file name is searched for %1. A pattern without it has no numbered files, so the
    // result is 0.
    const qsizetype at = name.indexOf(QStringLiteral("%1"));
    if (at < 0)
        return 0;
    const QString before = name.left(at);
    const QString after = name.mid(at + 2);
    int highest = 0;
    for (const QString& existing : info.dir().entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        // The name needs at least one character between the prefix and the suffix. With
        // "job-%1.pdf", before is "job-" and after is ".pdf", so "job-12.pdf" leaves "12".
        if (existing.size() <= before.size() + after.size() || !existing.startsWith(before) || !existing.endsWith(after))
            continue;
        bool ok = false;
        const int n = existing.mid(before.size(), existing.size() - before.size() - after.size()).toInt(&ok);
        // Names that are not a number fail toInt and are skipped. Keeping n below 1000000000
        // leaves room for ++n in PdfTarget.
        if (ok && n > highest && n < 1000000000)  // room to count on
            highest = n;
    }
    return highest;
}

// "pdf:PATH" from $SNAPWELL_PRINTER, or empty for the real printer. A path
// with %1 numbers the jobs on from the highest file already there and
// claims the name, so a job never overwrites an earlier one, also not one
// of an earlier session.
QString PdfTarget()
{
    const QString setting = qEnvironmentVariable("SNAPWELL_PRINTER");
    if (!setting.startsWith(QStringLiteral("pdf:")))
        return {};
    const QString pattern = setting.mid(4);
    if (!pattern.contains(QStringLiteral("%1")))
        return pattern;
    const std::lock_guard lock(g_claimLock);
    // Numbering starts one above the highest file found. O_EXCL creates the file only if the name
    // is free, so an EEXIST moves on to the next number. After 1000 taken names the result is
    // empty, which Begin reports as no free name.
    int n = HighestNumberInUse(pattern);
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const QString path = QString(pattern).replace(QStringLiteral("%1"), QString::number(++n));
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) {
            ::close(fd);
            return path;
        }
        if (errno != EEXIST)
            return path;  // the printer reports that it cannot write there
    }
    return {};
}

}  // namespace

Result<std::unique_ptr<PrintJob>> PrintJob::Begin(PageOrientation orientation, const QString& documentName)
{
    std::unique_ptr<PrintJob> job(new PrintJob);
    // The variable is read again so that an empty PdfTarget can be told apart: with toPdf set it
    // means no free name, otherwise it means the real printer.
    const bool toPdf = qEnvironmentVariable("SNAPWELL_PRINTER").startsWith(QStringLiteral("pdf:"));
    const QString pdf = PdfTarget();
    if (toPdf && pdf.isEmpty())
        return Error{err::kFileExists, "no free PDF file name"};
    if (toPdf) {
        job->m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        job->m_printer->setOutputFormat(QPrinter::PdfFormat);
        job->m_printer->setOutputFileName(pdf);
        // Letter paper with the quarter-inch unprintable border of a common
        // printer: the printable area is the 8 x 10.5 inches the layout uses.
        job->m_printer->setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                                  QMarginsF(18, 18, 18, 18), QPageLayout::Point));
        job->m_pdfPath = pdf;
    } else {
        const QPrinterInfo info = QPrinterInfo::defaultPrinter();
        if (info.isNull())
            return Error{err::kPrinterError, "no default printer"};
        job->m_printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
        if (!job->m_printer->isValid())
            return Error{err::kPrinterError, "printer not valid"};
        // QPrinter starts on the locale's paper with margins of its own: use
        // the printer's paper and the whole of its printable area instead.
        if (const QPageSize paper = info.defaultPageSize(); paper.isValid())
            job->m_printer->setPageSize(paper);
        const QPageLayout layout = job->m_printer->pageLayout();
        // The margins become the printer's minimum margins, so the printable area is as large as
        // the device allows.
        job->m_printer->setPageMargins(layout.minimumMargins(), layout.units());
    }
    job->m_printer->setDocName(documentName);
    job->m_printer->setPageOrientation(orientation == PageOrientation::Landscape ? QPageLayout::Landscape
                                                                                 : QPageLayout::Portrait);
    job->m_printer->setFullPage(false);  // origin at the printable area's corner
    job->m_painter = std::make_unique<QPainter>();
    // For a PDF, begin failing means the file could not be opened for writing.
    if (!job->m_painter->begin(job->m_printer.get())) {
        if (!pdf.isEmpty())
            return Error{err::kPathFileAccess, "cannot write " + S(pdf)};
        return Error{err::kPrinterError, "printer refused the job"};
    }
    // Set only after begin succeeds, so a job that failed to begin is never ended by its
    // destructor.
    job->m_ended = false;
    job->m_painter->setRenderHint(QPainter::SmoothPixmapTransform);
    job->SetFont(QStringLiteral("arial"), 10);
    return job;
}

PrintJob::~PrintJob()
{
    if (!m_ended)
        End();
}

double PrintJob::ToDevice(double twips) const
{
    return twips * m_printer->resolution() / kTwipsPerInch;
}

int PrintJob::Resolution() const
{
    return m_printer->resolution();
}

int PrintJob::PrintableWidth() const
{
    // Device width in dots turned into twips and rounded. For example, 9600 dots at 1200 dpi gives
    // 11520 twips.
    return static_cast<int>(std::lround(m_printer->width() * kTwipsPerInch / m_printer->resolution()));
}

int PrintJob::PrintableHeight() const
{
    return static_cast<int>(std::lround(m_printer->height() * kTwipsPerInch / m_printer->resolution()));
}

void PrintJob::SetFont(const QString& family, double points, bool bold)
{
    QFont font(family);
    font.setPointSizeF(points);
    font.setBold(bold);
    m_painter->setFont(font);
}

double PrintJob::TextWidth(const QString& text) const
{
    const QFontMetricsF metrics(m_painter->font(), m_printer.get());
    // The metrics are bound to the printer, so the advance is in device dots and is turned into
    // twips here.
    return metrics.horizontalAdvance(text) * kTwipsPerInch / m_printer->resolution();
}

void PrintJob::SetPosition(double x, double y)
{
    m_x = x;
    m_y = y;
}

void PrintJob::Print(const QString& text)
{
    const QFontMetricsF metrics(m_painter->font(), m_printer.get());
    if (!text.isEmpty() && !m_ended)
        m_painter->drawText(QPointF(ToDevice(m_x), ToDevice(m_y) + metrics.ascent()), text);
    // The pen moves down one line even for empty text or after End, so Print("") leaves a blank
    // line.
    m_x = 0;
    m_y += metrics.height() * kTwipsPerInch / m_printer->resolution();
}

void PrintJob::PaintPicture(const QImage& picture, double x, double y, double width, double height)
{
    if (m_ended)
        return;
    m_painter->drawImage(QRectF(ToDevice(x), ToDevice(y), ToDevice(width), ToDevice(height)), picture);
}

QSize PrintJob::PictureSize(double widthTwips, double heightTwips) const
{
    // The dpi is capped at 300, and each side is rounded up to at least 1 pixel. On a 1200 dpi
    // printer, 1440 x 720 twips gives 300 x 150 pixels.
    const double dpi = std::min(m_printer->resolution(), kMaxPictureDpi);
    const auto side = [dpi](double twips) { return std::max(1, static_cast<int>(std::ceil(twips * dpi / kTwipsPerInch))); };
    return {side(widthTwips), side(heightTwips)};
}

Error PrintJob::NewPage()
{
    // Fails after End or when the printer refuses. On success the pen returns to the top-left
    // corner.
    if (m_ended || !m_printer->newPage())
        return Error{err::kPrinterError, "new page refused"};
    m_x = 0;
    m_y = 0;
    return {};
}

Error PrintJob::End()
{
    if (m_ended)
        return {};
    // Marked ended before the painter ends, so a failed end is not tried again by the destructor.
    m_ended = true;
    if (!m_painter->end())
        return Error{err::kPrinterError, "the printer did not take the document"};
    // For a PDF, the job counts as done only if a regular file now exists at the path.
    if (!m_pdfPath.isEmpty() && !QFileInfo(m_pdfPath).isFile())
        return Error{err::kPathFileAccess, "PDF not written"};
    return {};
}

}  // namespace snapwell
