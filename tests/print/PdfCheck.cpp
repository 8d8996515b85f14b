/*
 * Reads back the PDF files the print tests produce, by running the poppler tools pdfinfo,
 * pdftotext and pdftoppm through Run, and measures rasterised pages by the box of their non-white
 * pixels. Run is the only path to the tools, and it returns an empty string on any failure.
 * WritePicture makes the input pictures. No state is kept between calls.
 */
#include "print/PdfCheck.h"

#include <QColor>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace snapwell::test {

namespace {

QString Run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    // A timeout after two minutes, a crash or a non-zero exit all give an empty string, which
    // callers then see as no facts, no text or no image.
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace

PdfFacts ReadPdfFacts(const QString& pdfPath)
{
    PdfFacts facts;
    const QString info = Run(QStringLiteral("pdfinfo"), {pdfPath});
    // On empty output neither pattern matches, and facts keeps 0 pages and an empty size.
    const auto pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    if (pages.hasMatch())
        facts.pages = pages.captured(1).toInt();
    // pdfinfo reports the first page's size in points, for example 612 x 792 pts for US Letter.
    const auto size = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts")).match(info);
    if (size.hasMatch())
        facts.pageSize = QSizeF(size.captured(1).toDouble(), size.captured(2).toDouble());
    return facts;
}

QString PdfPageText(const QString& pdfPath, int page)
{
    return Run(QStringLiteral("pdftotext"),
               {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page),
                QStringLiteral("-layout"), pdfPath, QStringLiteral("-")});
}

QImage RasterisePage(const QString& pdfPath, int page, int dpi)
{
    QTemporaryDir dir;
    const QString base = dir.path() + QStringLiteral("/page");
    // With -singlefile, pdftoppm writes base plus .png with no page number. When it fails, that
    // file is missing and the QImage is null. The image is loaded before dir and its files are
    // removed.
    Run(QStringLiteral("pdftoppm"), {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                     QString::number(page), QStringLiteral("-r"), QString::number(dpi),
                                     QStringLiteral("-png"), QStringLiteral("-singlefile"), pdfPath, base});
    return QImage(base + QStringLiteral(".png"));
}

QRect InkBox(const QImage& image)
{
    // The box starts inverted so the first inked pixel sets all four edges. If nothing is inked,
    // right stays -1 and a null QRect comes back.
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 240 && c.green() > 240 && c.blue() > 240)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0)
        return {};
    // Both corners are inclusive, so ink in columns 10 to 19 gives a width of 10.
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

void WritePicture(const QString& path, int width, int height, QRgb colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    image.save(path);
}

}  // namespace snapwell::test
