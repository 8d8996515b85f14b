#pragma once

#include <memory>

#include <QImage>
#include <QString>

#include "common/Error.h"

class QPainter;
class QPrinter;

// One print job on the default printer, driven in twips (1440 an inch) from
// the top-left corner of the printable area, as a pen with a current
// position. $SNAPWELL_PRINTER=pdf:/path/file.pdf writes every job to that
// PDF file instead ("%1" in the path becomes the job's running number, so
// several copies stay apart). No printer available: error 482.
namespace snapwell {

enum class PageOrientation { Portrait, Landscape };

class PrintJob {
public:
    // Starts a document on the default printer (or the PDF file). Errors:
    // 482 no printer / the printer refused the job, 75 a PDF file that
    // cannot be written.
    static Result<std::unique_ptr<PrintJob>> Begin(PageOrientation orientation, const QString& documentName);

    // Ends the document if End() was not called (sends what was drawn).
    ~PrintJob();
    PrintJob(const PrintJob&) = delete;
    PrintJob& operator=(const PrintJob&) = delete;

    // The printable area in twips.
    int PrintableWidth() const;
    int PrintableHeight() const;
    // Device dots per inch.
    int Resolution() const;

    void SetFont(const QString& family, double points, bool bold = false);
    double TextWidth(const QString& text) const;  // twips, in the current font

    void SetPosition(double x, double y);
    double CurrentX() const { return m_x; }
    double CurrentY() const { return m_y; }
    // Prints a text with its top at the current position; the position
    // then moves to the start of the next line.
    void Print(const QString& text);

    // Draws a picture scaled into the rectangle (twips).
    void PaintPicture(const QImage& picture, double x, double y, double width, double height);

    // The pixel size at which a picture drawn w x h twips is decoded:
    // the device resolution, at most 300 dots per inch of paper.
    QSize PictureSize(double widthTwips, double heightTwips) const;

    Error NewPage();
    // Ends the document and sends it. 482 when the printer failed.
    Error End();

    // Host path of the PDF file this job writes; empty on a real printer.
    QString PdfPath() const { return m_pdfPath; }

    // The largest density pictures are decoded at (dots per inch of paper).
    static constexpr int kMaxPictureDpi = 300;

private:
    PrintJob() = default;
    double ToDevice(double twips) const;

    std::unique_ptr<QPrinter> m_printer;
    std::unique_ptr<QPainter> m_painter;
    QString m_pdfPath;
    double m_x = 0;
    double m_y = 0;
    bool m_ended = true;  // until the document has begun
};

}  // namespace snapwell
