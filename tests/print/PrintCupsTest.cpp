// The print path to the desktop's default printer, through a real CUPS
// server with a PDF queue: what arrives is checked like the PDF-file output.
#include <gtest/gtest.h>

#include <memory>

#include <QPrinterInfo>
#include <QTemporaryDir>

#include "common/ErrorNumbers.h"
#include "platform/Printer.h"
#include "print/CupsPdfServer.h"
#include "print/IndexLayout.h"
#include "print/PdfCheck.h"
#include "print/PrintJobs.h"

using namespace snapwell;
using namespace snapwell::test;

namespace {

// Twips per source pixel, so a 640-pixel-wide picture is 9600 twips wide at its natural size.
constexpr int kTpp = 15;
const QString kQueue = QStringLiteral("SnapwellPDF");

// Points from the paper's edge to the printable area (the same all round).
double PrintableMargin(const PdfFacts& facts, int printableWidthTwips)
{
    // Twice the margin is the page width in twips less the printable width. For example, a
    // 612-point page is 12240 twips, and with 11520 printable that gives 18 points.
    return (facts.pageSize.width() * 20 - printableWidthTwips) / 2 / 20.0;
}

// All tests share one CupsPdfServer through a static pointer, made in SetUpTestSuite and deleted
// in TearDownTestSuite. Each test still gets its own temporary folder for pictures.
class CupsPrintTest : public ::testing::Test {
protected:
    // One server for the binary: the print library reads CUPS_SERVER once.
    static void SetUpTestSuite() { server = new CupsPdfServer; }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }
    void SetUp() override
    {
        qunsetenv("SNAPWELL_PRINTER");  // the real default printer
        // Every test is skipped when the server reports a reason it cannot run.
        if (!server->Unavailable().isEmpty())
            GTEST_SKIP() << "cupsd cannot run on this machine: " << server->Unavailable().toStdString();
        ASSERT_TRUE(m_dir.isValid());
    }
    QString Picture(const QString& name, int w, int h, QRgb colour = qRgb(200, 30, 30)) const
    {
        const QString path = m_dir.filePath(name);
        WritePicture(path, w, h, colour);
        return path;
    }
    void UseQueue()
    {
        // AddPdfQueue returns an empty string on success, or the reason it failed. The new queue
        // must then be the default printer, which the jobs print to.
        const QString why = server->AddPdfQueue(kQueue);
        ASSERT_TRUE(why.isEmpty()) << why.toStdString();
        ASSERT_EQ(QPrinterInfo::defaultPrinter().printerName(), kQueue);
    }

    static CupsPdfServer* server;
    QTemporaryDir m_dir;
};

CupsPdfServer* CupsPrintTest::server = nullptr;

}  // namespace

TEST_F(CupsPrintTest, PicturePageGoesThroughTheQueue)
{
    UseQueue();
    constexpr int kDpi = 50;
    PicturePageRequest request;
    request.options = {PageStyle::TwoPictures, false, true, true};
    request.title = QStringLiteral("Through CUPS");
    request.twipsPerPixel = kTpp;
    request.pageSlots[0] = {"wide.jpg", Picture(QStringLiteral("wide.jpg"), 640, 480), "07/04/26 10:15"};
    auto begun = PrintJob::Begin(PageOrientation::Portrait, QStringLiteral("SNAPWELL Pictures"));
    ASSERT_TRUE(begun.ok()) << begun.error().number;
    PrintJob& job = *begun.value();
    // An empty PdfPath shows the job goes to the queue, not to a PDF file.
    EXPECT_TRUE(job.PdfPath().isEmpty());
    // This is read while the job is open; it later gives the queue's margin from the delivered
    // page width.
    const int printableWidth = job.PrintableWidth();
    ASSERT_FALSE(PrintPicturePage(job, request, {}));
    ASSERT_FALSE(job.End());

    // WaitForPdf gives an empty path when nothing comes out of the queue.
    const QString pdf = server->WaitForPdf();
    ASSERT_FALSE(pdf.isEmpty()) << "no PDF came out of the queue";
    const PdfFacts facts = ReadPdfFacts(pdf);
    EXPECT_EQ(facts.pages, 1);
    // The queue's own paper (US Letter), not the locale's.
    EXPECT_EQ(facts.pageSize, QSizeF(612, 792));
    const double margin = PrintableMargin(facts, printableWidth);
    const QString text = PdfPageText(pdf, 1).simplified();
    EXPECT_TRUE(text.contains(QStringLiteral("Through CUPS"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("wide.jpg 07/04/26 10:15"))) << text.toStdString();

    // The picture where the layout puts it; the free slot 1 stays blank.
    const PlacedPicture expected = PlacePicture(SlotBoxes(request.options)[0], 640 * kTpp, 480 * kTpp);
    const QImage page = RasterisePage(pdf, 1, kDpi);
    // Cut between the title above and the file line below the picture.
    const int top = static_cast<int>(TwipsToPagePixels(expected.picture.y, kDpi, margin)) - 3;
    const int bottom = static_cast<int>(TwipsToPagePixels(expected.picture.y + expected.picture.height, kDpi, margin)) + 3;
    const QRect ink = InkBox(page.copy(0, top, page.width(), bottom - top));
    const QRect whole = InkBox(page);
    EXPECT_NEAR(ink.left(), TwipsToPagePixels(expected.picture.x, kDpi, margin), 2);
    // There are 1440 twips per inch, so at 50 dpi every 1440 twips of the layout are 50 pixels.
    EXPECT_NEAR(ink.width(), expected.picture.width * kDpi / 1440.0, 2);
    EXPECT_NEAR(ink.height(), expected.picture.height * kDpi / 1440.0, 2);
    // No ink on the whole page reaches the top of slot 1's box.
    EXPECT_LT(whole.bottom(), TwipsToPagePixels(SlotBoxes(request.options)[1].box.y, kDpi, margin));
}

TEST_F(CupsPrintTest, IndexSheetsGoThroughTheQueue)
{
    UseQueue();
    IndexRequest request;
    request.folder = "C:\\Pics\\";
    request.twipsPerPixel = kTpp;
    for (int i = 0; i < 25; ++i) {
        const QString name = QStringLiteral("pic%1.jpg").arg(i, 2, 10, QLatin1Char('0'));
        request.names.push_back(name.toStdString());
        request.hostPaths.push_back(Picture(name, i % 2 ? 480 : 640, i % 2 ? 640 : 480, qRgb(10 * i, 80, 160)));
    }
    auto begun = PrintJob::Begin(PageOrientation::Portrait, QStringLiteral("SNAPWELL Picture Index"));
    ASSERT_TRUE(begun.ok()) << begun.error().number;
    PrintJob& job = *begun.value();
    const int printableWidth = job.PrintableWidth();
    job.Print(QString());
    std::size_t failedAt = 0;
    ASSERT_FALSE(PrintIndexSheets(job, request, {}, failedAt));
    ASSERT_FALSE(job.End());

    const QString pdf = server->WaitForPdf();
    ASSERT_FALSE(pdf.isEmpty()) << "no PDF came out of the queue";
    const PdfFacts facts = ReadPdfFacts(pdf);
    // Twenty-five pictures make two sheets. The text checks below put pic23 on the first sheet and
    // pic24 on the second.
    EXPECT_EQ(facts.pages, 2);
    EXPECT_EQ(facts.pageSize, QSizeF(612, 792));
    const double margin = PrintableMargin(facts, printableWidth);
    for (int page = 1; page <= 2; ++page)
        EXPECT_TRUE(PdfPageText(pdf, page).contains(QStringLiteral("SNAPWELL Picture Index of C:\\Pics\\"))) << page;
    EXPECT_TRUE(PdfPageText(pdf, 1).contains(QStringLiteral("pic23.jpg")));
    EXPECT_TRUE(PdfPageText(pdf, 2).contains(QStringLiteral("pic24.jpg")));
    EXPECT_FALSE(PdfPageText(pdf, 2).contains(QStringLiteral("pic23.jpg")));

    // The second page: one thumbnail in the top-left cell.
    constexpr int kDpi = 50;
    const QImage page2 = RasterisePage(pdf, 2, kDpi);
    // Only the rows above kIndexHeadingY less 200 twips are searched, where the second sheet's
    // single thumbnail is expected.
    const QRect ink =
        InkBox(page2.copy(0, 0, page2.width(), static_cast<int>(TwipsToPagePixels(kIndexHeadingY - 200, kDpi, margin))));
    EXPECT_NEAR(ink.left(), TwipsToPagePixels(kIndexFirstX, kDpi, margin), 2);
    EXPECT_NEAR(ink.top(), TwipsToPagePixels(kIndexFirstY, kDpi, margin), 2);
    EXPECT_NEAR(ink.width(), kIndexBoxWidth * kDpi / 1440.0, 2);  // 640 x 480 fills the box's width
}

TEST_F(CupsPrintTest, AServerWithoutAQueueIsNoPrinter)
{
    // With the queue removed, the server offers no printer at all, so Begin must fail with
    // kPrinterError.
    server->RemoveQueue(kQueue);
    ASSERT_TRUE(QPrinterInfo::availablePrinters().isEmpty());
    auto job = PrintJob::Begin(PageOrientation::Portrait, QStringLiteral("SNAPWELL Pictures"));
    ASSERT_FALSE(job.ok());
    EXPECT_EQ(job.error().number, err::kPrinterError);
}
