#pragma once

#include <QImage>
#include <QRect>
#include <QSizeF>
#include <QString>
#include <QStringList>

// Reading back the PDF files the print jobs write (poppler-utils).
namespace snapwell::test {

struct PdfFacts {
    int pages = 0;
    QSizeF pageSize;  // points, of the first page
};

// pdfinfo's page count and page size; pages 0 when the file is no PDF.
PdfFacts ReadPdfFacts(const QString& pdfPath);

// The text of one page (1-based), in reading order.
QString PdfPageText(const QString& pdfPath, int page);

// Page `page` rasterised at `dpi`.
QImage RasterisePage(const QString& pdfPath, int page, int dpi);

// Bounding box of the pixels that are not near-white.
QRect InkBox(const QImage& image);

// A solid-colour picture file (format from the suffix).
void WritePicture(const QString& path, int width, int height, QRgb colour);

// Twips from the printable area's corner -> device pixels of a page
// rasterised at `dpi`, on paper whose printable area starts `marginPoints`
// from the page's edge.
inline double TwipsToPagePixels(double twips, int dpi, double marginPoints = 18)
{
    return (marginPoints + twips / 20.0) * dpi / 72.0;
}

}  // namespace snapwell::test
