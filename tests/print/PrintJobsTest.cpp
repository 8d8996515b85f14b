/*
 * Drives the print jobs against PDF files: SetUp points SNAPWELL_PRINTER at a pdf: path in a fresh
 * temporary folder, and TearDown clears it. Each page test writes pictures, prints through
 * PrintPicturePage or PrintIndexSheets, ends the job, then reads the PDF back. It rasterises the
 * page and compares where the ink lands with PlacePicture and SlotBoxes. Other tests call
 * LoadPrintPicture directly for decoded sizes, upright orientation, thumbnails and error numbers,
 * and PrintJob::Begin for printer errors.
 */
#include <gtest/gtest.h>

#include <QColor>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinterInfo>
#include <QTemporaryDir>

#include "common/ErrorNumbers.h"
#include "platform/Printer.h"
#include "print/IndexLayout.h"
#include "print/OrientedJpeg.h"
#include "print/OrientedPictures.h"
#include "print/PdfCheck.h"
#include "print/PrintJobs.h"
#include "print/PrintPictures.h"

using namespace snapwell;
using namespace snapwell::test;

namespace {

// Twips per source pixel: 640 pixels become 9600 twips at natural size.
constexpr int kTpp = 15;

class PrintJobsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_pdf = m_dir.filePath(QStringLiteral("out.pdf"));
        // The pdf: prefix makes each job write m_pdf, the one file every test in this fixture
        // reads back.
        qputenv("SNAPWELL_PRINTER", ("pdf:" + m_pdf).toUtf8());
    }
    // Cleared so that later tests start without the PDF setting.
    void TearDown() override { qunsetenv("SNAPWELL_PRINTER"); }

    QString Picture(const QString& name, int w, int h, QRgb colour = qRgb(200, 30, 30)) const
    {
        const QString path = m_dir.filePath(name);
        WritePicture(path, w, h, colour);
        return path;
    }

    // Returns nullptr when Begin fails, with the failure already recorded by EXPECT_TRUE, so
    // callers ASSERT on the pointer.
    std::unique_ptr<PrintJob> Begin(PageOrientation o)
    {
        auto job = PrintJob::Begin(o, QStringLiteral("test"));
        EXPECT_TRUE(job.ok()) << job.error().number;
        return job.ok() ? std::move(job.value()) : nullptr;
    }

    // Prints the picture alone on a portrait page and checks it lands where
    // the layout puts a picture of that upright size, its stored top where
    // the orientation turns it.
    void ExpectUprightOnOnePicturePage(const QString& path, const std::string& name, int uprightW, int uprightH,
                                       int orientation, int dpi)
    {
        PicturePageRequest request;
        request.options = {PageStyle::OnePicture, false, false, false};
        request.twipsPerPixel = kTpp;
        request.pageSlots[0] = {name, path, ""};
        {
            auto job = Begin(PageOrientation::Portrait);
            ASSERT_TRUE(job);
            ASSERT_FALSE(PrintPicturePage(*job, request, {}));
            ASSERT_FALSE(job->End());
        }
        // uprightW and uprightH are already in twips, because callers multiply pixels by kTpp.
        const PlacedPicture expected = PlacePicture(SlotBoxes(request.options)[0], uprightW, uprightH);
        const QImage page = RasterisePage(m_pdf, 1, dpi);
        const QRect ink = InkBox(page);
        // The default 18-point margin of TwipsToPagePixels is used for these PDF-file pages.
        EXPECT_NEAR(ink.left(), TwipsToPagePixels(expected.picture.x, dpi), 2);
        EXPECT_NEAR(ink.top(), TwipsToPagePixels(expected.picture.y, dpi), 2);
        EXPECT_NEAR(ink.width(), expected.picture.width * dpi / 1440.0, 2);
        EXPECT_NEAR(ink.height(), expected.picture.height * dpi / 1440.0, 2);
        // The crop holds the printed picture alone, so the side where red lies shows where its
        // stored top was turned.
        EXPECT_EQ(RedSide(page.copy(ink)), StoredTopSide(orientation));
    }

    QTemporaryDir m_dir;
    QString m_pdf;
};

}  // namespace

// The printed picture lands where the layout puts it: the page rasterised,
// the picture's ink found within a few pixels of the computed rectangle.
TEST_F(PrintJobsTest, OnePicturePageLandsWhereTheLayoutSays)
{
    struct Case {
        const char* what;
        PageOptions options;
        int w, h;
    };
    const Case cases[] = {
        {"640x480 portrait", {PageStyle::OnePicture, false, false, false}, 640, 480},
        {"320x240 at natural size", {PageStyle::OnePicture, false, false, false}, 320, 240},
        {"2000x3000 landscape", {PageStyle::OnePicture, true, false, false}, 2000, 3000},
    };
    constexpr int kDpi = 50;
    // Each case rewrites a.jpg and out.pdf, so only the current case's output is read.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PicturePageRequest request;
        request.options = c.options;
        request.twipsPerPixel = kTpp;
        request.pageSlots[0] = {"a.jpg", Picture(QStringLiteral("a.jpg"), c.w, c.h), ""};
        // A landscape style gets a landscape job, whose page then reads 792 x 612 points.
        auto job = Begin(c.options.landscape ? PageOrientation::Landscape : PageOrientation::Portrait);
        ASSERT_TRUE(job);
        std::vector<int> progress;
        ASSERT_FALSE(PrintPicturePage(*job, request, [&](int v) { progress.push_back(v); }));
        ASSERT_FALSE(job->End());

        const PdfFacts facts = ReadPdfFacts(m_pdf);
        EXPECT_EQ(facts.pages, 1);
        EXPECT_EQ(facts.pageSize, c.options.landscape ? QSizeF(792, 612) : QSizeF(612, 792));
        // For one picture, the progress callback must see 1, 2, 3 and 4 in that order.
        EXPECT_EQ(progress, (std::vector<int>{1, 2, 3, 4}));

        const PlacedPicture expected =
            PlacePicture(SlotBoxes(c.options)[0], c.w * kTpp, c.h * kTpp);
        const QRect ink = InkBox(RasterisePage(m_pdf, 1, kDpi));
        const auto near = [](int seen, double want) { return std::abs(seen - want) <= 2.0; };
        EXPECT_PRED2(near, ink.left(), TwipsToPagePixels(expected.picture.x, kDpi));
        EXPECT_PRED2(near, ink.top(), TwipsToPagePixels(expected.picture.y, kDpi));
        // InkBox's right and bottom edges are inclusive, so one is added to compare with the far
        // edges of the rectangle.
        EXPECT_PRED2(near, ink.right() + 1, TwipsToPagePixels(expected.picture.x + expected.picture.width, kDpi));
        EXPECT_PRED2(near, ink.bottom() + 1, TwipsToPagePixels(expected.picture.y + expected.picture.height, kDpi));
    }
}

// Pictures stored sideways with an orientation tag print upright, fitted by
// their upright size, on the page and on the index sheet.
TEST_F(PrintJobsTest, TaggedPicturesPrintUpright)
{
    constexpr int kDpi = 50;
    for (const int orientation : {3, 6, 8}) {
        SCOPED_TRACE(orientation);
        const QString path = m_dir.filePath(QStringLiteral("o%1.jpg").arg(orientation));
        WriteOrientedJpeg(path, 1600, 1200, orientation);
        // Orientation 3 turns the picture half round and keeps 1600 x 1200, while 6 and 8 swap
        // width and height.
        const bool turned = orientation != 3;
        const int uprightW = (turned ? 1200 : 1600) * kTpp, uprightH = (turned ? 1600 : 1200) * kTpp;

        // This uses the index box with the 300 dpi cap and no fourth value, so no thumbnail
        // minimum is given.
        const PrintPicture thumb = LoadPrintPicture({path, kIndexBoxWidth, kIndexBoxHeight}, kTpp, 300);
        ASSERT_FALSE(thumb.error);
        EXPECT_EQ(thumb.naturalWidth, uprightW);
        EXPECT_EQ(thumb.naturalHeight, uprightH);
        // Both fits keep the upright ratio: 1458 to 1944 is 3:4, and 2592 to 1944 is 4:3.
        EXPECT_EQ(thumb.fitted, (turned ? FittedSize{1458, 1944} : FittedSize{2592, 1944}));
        // The decoded image is itself turned upright, so it is taller than wide exactly when the
        // tag swaps the axes.
        EXPECT_EQ(thumb.image.width() < thumb.image.height(), turned);
        EXPECT_EQ(RedSide(thumb.image), StoredTopSide(orientation));

        ExpectUprightOnOnePicturePage(path, "o.jpg", uprightW, uprightH, orientation, kDpi);
    }
}

// Phones' HEIC and AVIF and a camera's DNG print upright, fitted by their
// upright size, on the page and on the index sheet; a cut one is refused as
// any picture the loader cannot read.
// An index sheet takes a phone picture's stored thumbnail when it gives at
// least 150 dpi in its box, instead of decoding the whole picture; a page
// prints the picture itself.
TEST_F(PrintJobsTest, IndexSheetsTakeAThumbnailThatIsSharpEnoughPagesThePicture)
{
    const QString path = m_dir.filePath(QStringLiteral("phone.heic"));
    HeifOptions options;
    options.thumbnail = 320;
    options.greenThumbnail = true;
    QString why;
    // A 960 x 720 picture tagged 6 with a 320-pixel thumbnail box: its thumbnail is stored 320 x
    // 240 and shows as 240 x 320 upright.
    ASSERT_TRUE(WriteOrientedHeif(path, 960, 720, 6, options, &why)) << why.toStdString();

    // This 3:4 upright picture fits the index box at 1458 x 1944 twips, as in the tagged test,
    // which is 1.35 inches high. The 320 thumbnail pixels then give about 237 dpi, above the 150
    // asked for.
    const PrintPicture indexed = LoadPrintPicture({path, kIndexBoxWidth, kIndexBoxHeight, 150}, kTpp, 300);
    ASSERT_FALSE(indexed.error) << indexed.error.detail;
    EXPECT_EQ(indexed.image.size(), QSize(240, 320)) << "the thumbnail at its own size, upright";
    const QColor top = indexed.image.pixelColor(120, 40);
    // Green lies only in the thumbnail's stored pixels, so it shows which of the two was decoded.
    EXPECT_TRUE(top.green() > 150 && top.red() < 100) << "the thumbnail's own picture";
    // The natural size still comes from the full picture's 720-pixel upright width, not from the
    // thumbnail's 240.
    EXPECT_EQ(indexed.naturalWidth, 720 * kTpp);  // the picture's size still fits the box

    // Without the fourth value no thumbnail is taken, so the whole picture is decoded, taller than
    // 320 pixels.
    const PrintPicture paged = LoadPrintPicture({path, kIndexBoxWidth, kIndexBoxHeight}, kTpp, 300);
    ASSERT_FALSE(paged.error) << paged.error.detail;
    EXPECT_EQ(RedSide(paged.image), StoredTopSide(6)) << "the picture itself";
    EXPECT_GT(paged.image.height(), 320);

    // Too small for 150 dpi in a bigger box: the picture itself.
    const PrintPicture big = LoadPrintPicture({path, kIndexBoxWidth * 2, kIndexBoxHeight * 2, 150}, kTpp, 300);
    ASSERT_FALSE(big.error) << big.error.detail;
    // In the doubled box the height is 3888 twips, or 2.7 inches. The thumbnail's 320 pixels give
    // about 119 dpi, under 150, so the red full picture is decoded.
    EXPECT_EQ(RedSide(big.image), StoredTopSide(6));
}

TEST_F(PrintJobsTest, PhoneAndRawPicturesPrintUprightOnPagesAndIndexSheets)
{
    constexpr int kDpi = 50;
    HeifOptions avif, tenBit, thumb;
    avif.avif = true;
    tenBit.bitDepth = 10;
    thumb.thumbnail = 320;
    // thumb.heic carries a stored thumbnail, mirrored.heic is 10-bit with the mirroring
    // orientation 7, and phone.avif uses the AVIF encoder. camera.nef is written as the same DNG
    // under a .nef name.
    const struct {
        const char* name;
        int orientation;
        HeifOptions heif;
    } cases[] = {
        {"phone.heic", 6, {}},      {"thumb.heic", 8, thumb}, {"mirrored.heic", 7, tenBit},
        {"phone.avif", 3, avif},    {"camera.dng", 6, {}},   {"camera.nef", 1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = m_dir.filePath(QString::fromLatin1(c.name));
        // HEIC and AVIF come from libheif's writer, which may refuse and give its reason. The raw
        // files are written without a check.
        if (QString(c.name).endsWith(".heic") || QString(c.name).endsWith(".avif")) {
            QString why;
            ASSERT_TRUE(WriteOrientedHeif(path, 640, 480, c.orientation, c.heif, &why)) << why.toStdString();
        } else {
            WriteDngWithPreview(path, 640, 480, c.orientation);  // a NEF is TIFF too: libraw reads it the same
        }
        // Orientations 5 to 8 swap the axes, and 1 to 4 keep them.
        const bool turned = c.orientation >= 5;
        const int uprightW = (turned ? 480 : 640) * kTpp, uprightH = (turned ? 640 : 480) * kTpp;

        const PrintPicture thumbnail = LoadPrintPicture({path, kIndexBoxWidth, kIndexBoxHeight}, kTpp, 300);
        ASSERT_FALSE(thumbnail.error) << thumbnail.error.detail;
        EXPECT_EQ(thumbnail.naturalWidth, uprightW);
        EXPECT_EQ(thumbnail.naturalHeight, uprightH);
        EXPECT_EQ(thumbnail.image.width() < thumbnail.image.height(), turned);
        EXPECT_EQ(RedSide(thumbnail.image), StoredTopSide(c.orientation));

        ExpectUprightOnOnePicturePage(path, c.name, uprightW, uprightH, c.orientation, kDpi);

        IndexRequest index;
        index.folder = "C:\\Pics\\";
        index.twipsPerPixel = kTpp;
        index.names = {c.name};
        index.hostPaths = {path};
        {
            auto job = Begin(PageOrientation::Portrait);
            ASSERT_TRUE(job);
            std::size_t failedAt = 0;
            // Each case's sheet holds a single picture, in the top-left cell.
            ASSERT_FALSE(PrintIndexSheets(*job, index, {}, failedAt));
            ASSERT_FALSE(job->End());
        }
        const QImage sheet = RasterisePage(m_pdf, 1, kDpi);
        const QImage top =
            sheet.copy(0, 0, sheet.width(), static_cast<int>(TwipsToPagePixels(kIndexHeadingY - 200, kDpi)));
        // The crop above kIndexHeadingY less 200 twips holds only that first cell's thumbnail, so
        // its box is the cell's ink.
        const QRect cell = InkBox(top);
        EXPECT_NEAR(cell.left(), TwipsToPagePixels(kIndexFirstX, kDpi), 2);
        EXPECT_EQ(cell.width() < cell.height(), turned);
        EXPECT_EQ(RedSide(top.copy(cell)), StoredTopSide(c.orientation));

        // Cut short: the loader's refusal, as for any unreadable picture.
        const QString cut = m_dir.filePath(QStringLiteral("cut_") + c.name);
        // Only the first 60 bytes are kept, and the loader must refuse them with kInvalidPicture.
        WriteTruncatedCopy(path, cut, 60);
        EXPECT_EQ(LoadPrintPicture({cut, kIndexBoxWidth, kIndexBoxHeight}, kTpp, 300).error.number,
                  err::kInvalidPicture);
        // Damaged inside: no crash, a picture or the refusal.
        const QString bad = m_dir.filePath(QStringLiteral("bad_") + c.name);
        // 64 bytes from the middle are overwritten. Either a decoded image or the kInvalidPicture
        // refusal passes.
        WriteDamagedCopy(path, bad, QFileInfo(path).size() / 2, 64);
        const PrintPicture damaged = LoadPrintPicture({bad, kIndexBoxWidth, kIndexBoxHeight}, kTpp, 300);
        EXPECT_TRUE(damaged.error.number == err::kInvalidPicture || !damaged.image.isNull());
    }
}

TEST_F(PrintJobsTest, FourPicturePageWithTitleAndFileInformation)
{
    PicturePageRequest request;
    // The four-picture style with every option set. The job below is begun landscape to match.
    request.options = {PageStyle::FourPictures, true, true, true};
    request.title = QStringLiteral("Summer Trip");
    request.twipsPerPixel = kTpp;
    // Fifty L's plus .jpg make a 54-character name. A line cut at 55 characters has room for at
    // most the following space, and none of the 10:16 stamp.
    const std::string longName = std::string(50, 'L') + ".jpg";
    request.pageSlots[0] = {"one.jpg", Picture(QStringLiteral("one.jpg"), 640, 480), "07/04/26 10:15"};
    request.pageSlots[1] = {longName, Picture(QString::fromStdString(longName), 480, 640), "07/04/26 10:16"};
    // Slot 2 stays free; slot 3 prints.
    request.pageSlots[3] = {"four.bmp", Picture(QStringLiteral("four.bmp"), 100, 80), "07/04/26 10:17"};
    auto job = Begin(PageOrientation::Landscape);
    ASSERT_TRUE(job);
    ASSERT_FALSE(PrintPicturePage(*job, request, {}));
    ASSERT_FALSE(job->End());

    EXPECT_EQ(ReadPdfFacts(m_pdf).pages, 1);
    // (The text extraction folds runs of blanks into one.)
    const QString text = PdfPageText(m_pdf, 1).simplified();
    EXPECT_TRUE(text.contains(QStringLiteral("Summer Trip"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("one.jpg 07/04/26 10:15"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("four.bmp 07/04/26 10:17"))) << text.toStdString();
    // The long name's line is cut at 55 characters: no stamp left on it.
    EXPECT_TRUE(text.contains(QString::fromStdString(longName)));
    EXPECT_FALSE(text.contains(QStringLiteral("10:16")));
}

TEST_F(PrintJobsTest, IndexOfTwentyFivePicturesMakesTwoPages)
{
    IndexRequest request;
    request.folder = "C:\\Pics\\";
    request.twipsPerPixel = kTpp;
    for (int i = 0; i < 25; ++i) {
        const QString name = QStringLiteral("pic%1.jpg").arg(i, 2, 10, QLatin1Char('0'));
        request.names.push_back(name.toStdString());
        // Odd indices are portrait 480 x 640 and even ones landscape 640 x 480, each in its own
        // colour, so the sheets mix both shapes.
        request.hostPaths.push_back(Picture(name, i % 2 ? 480 : 640, i % 2 ? 640 : 480, qRgb(10 * i, 80, 160)));
    }
    auto job = Begin(PageOrientation::Portrait);
    ASSERT_TRUE(job);
    std::vector<std::size_t> seen;
    std::size_t failedAt = 0;
    // The callback receives each picture's index as it is handled, so 25 calls end with index 24.
    ASSERT_FALSE(PrintIndexSheets(*job, request, [&](std::size_t i) { seen.push_back(i); }, failedAt));
    ASSERT_FALSE(job->End());

    EXPECT_EQ(seen.size(), 25u);
    EXPECT_EQ(seen.back(), 24u);
    const PdfFacts facts = ReadPdfFacts(m_pdf);
    EXPECT_EQ(facts.pages, 2);
    EXPECT_EQ(facts.pageSize, QSizeF(612, 792));
    for (int page = 1; page <= 2; ++page) {
        const QString text = PdfPageText(m_pdf, page);
        EXPECT_TRUE(text.contains(QStringLiteral("SNAPWELL Picture Index of C:\\Pics\\"))) << page;
    }
    EXPECT_TRUE(PdfPageText(m_pdf, 2).contains(QStringLiteral("pic24.jpg")));
    EXPECT_FALSE(PdfPageText(m_pdf, 2).contains(QStringLiteral("pic23.jpg")));

    // The second page holds one thumbnail at the top-left cell.
    constexpr int kDpi = 50;
    const QImage page2 = RasterisePage(m_pdf, 2, kDpi);
    // Rows above kIndexHeadingY less 200 twips hold only the first cell of the second sheet.
    QImage top = page2.copy(0, 0, page2.width(), static_cast<int>(TwipsToPagePixels(kIndexHeadingY - 200, kDpi)));
    const QRect ink = InkBox(top);
    EXPECT_NEAR(ink.left(), TwipsToPagePixels(kIndexFirstX, kDpi), 2);
    EXPECT_NEAR(ink.top(), TwipsToPagePixels(kIndexFirstY, kDpi), 2);
    // The thumbnail's right edge stays within the box width, allowing two pixels of slack.
    EXPECT_LT(ink.right(), TwipsToPagePixels(kIndexFirstX + kIndexBoxWidth, kDpi) + 2);
}

TEST_F(PrintJobsTest, IndexStopsAtAPictureTheLoaderRejects)
{
    IndexRequest request;
    request.folder = "C:\\Pics\\";
    request.twipsPerPixel = kTpp;
    request.names = {"a.jpg", "bad.jpg", "c.jpg"};
    // The middle path gets the text file written below, so failedAt must name index 1.
    request.hostPaths = {Picture(QStringLiteral("a.jpg"), 64, 48), m_dir.filePath(QStringLiteral("bad.jpg")),
                         Picture(QStringLiteral("c.jpg"), 64, 48)};
    QFile bad(request.hostPaths[1]);
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("this is no picture at all");
    bad.close();
    auto job = Begin(PageOrientation::Portrait);
    ASSERT_TRUE(job);
    std::size_t failedAt = 0;
    // The whole call returns the loader's error number for the bad picture.
    const Error e = PrintIndexSheets(*job, request, {}, failedAt);
    EXPECT_EQ(e.number, err::kInvalidPicture);
    EXPECT_EQ(failedAt, 1u);
}

// Pictures are decoded at the size they print (300 dpi at most), and their
// natural size comes from the header, or from the loader when the header
// probe cannot read it.
TEST_F(PrintJobsTest, PicturesAreDecodedAtPrintSize)
{
    struct Case {
        const char* what;
        int w, h;
        int boxW, boxH;
        QSize decoded;
    };
    // A 2000 x 1500 picture fits 2592 x 1944 twips, which is 1.8 x 1.35 inches, or 540 x 405
    // pixels at 300 dpi. A 3000 x 2000 picture fits 9504 x 6336 twips, 6.6 x 4.4 inches, or 1980 x
    // 1320 pixels. A 100 x 80 picture keeps its own pixels, although its 1500 x 1200 twips would
    // allow about 312 x 250.
    const Case cases[] = {
        {"large into a thumbnail", 2000, 1500, kIndexBoxWidth, kIndexBoxHeight, {540, 405}},
        {"small keeps its pixels", 100, 80, kIndexBoxWidth, kIndexBoxHeight, {100, 80}},
        {"full page at 300 dpi", 3000, 2000, 9504, 13824, {1980, 1320}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const PrintPicture p = LoadPrintPicture({Picture(QStringLiteral("p.jpg"), c.w, c.h), c.boxW, c.boxH}, kTpp, 300);
        ASSERT_FALSE(p.error);
        EXPECT_EQ(p.naturalWidth, c.w * kTpp);
        EXPECT_EQ(p.naturalHeight, c.h * kTpp);
        EXPECT_EQ(p.image.size(), c.decoded);
    }
}

TEST_F(PrintJobsTest, PictureTheProbeCannotSizeIsFittedFromItsOwnSize)
{
    // A top-down BMP (negative height): the header probe gives up on it,
    // the loader reads it.
    QImage image(320, 240, QImage::Format_RGB32);
    image.fill(qRgb(10, 120, 40));
    const QString path = m_dir.filePath(QStringLiteral("topdown.bmp"));
    ASSERT_TRUE(image.save(path));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray bytes = f.readAll();
    const qint32 negative = -240;
    // Offset 22 is the BMP info header's height field: 14 bytes of file header plus 8. A negative
    // height marks rows stored top-down.
    memcpy(bytes.data() + 22, &negative, 4);  // little-endian on this machine
    f.seek(0);
    f.write(bytes);
    f.close();
    // The header probe gives kImageUnknown here, so the natural size must come from the decoded
    // image.
    ASSERT_EQ(GetImageInfo(QFile::encodeName(path).toStdString()).ImageType, kImageUnknown);

    const PrintPicture p = LoadPrintPicture({path, 9504, 13824}, kTpp, 300);
    ASSERT_FALSE(p.error) << p.error.number;
    EXPECT_EQ(p.naturalWidth, 320 * kTpp);
    EXPECT_EQ(p.naturalHeight, 240 * kTpp);
    // 4800 x 3600 twips already fit the 9504 x 13824 box, so the natural size is kept unchanged.
    EXPECT_EQ(p.fitted, (FittedSize{4800, 3600}));
}

TEST_F(PrintJobsTest, LoadErrors)
{
    QFile text(m_dir.filePath(QStringLiteral("notes.jpg")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("plain text");
    text.close();
    // Text under a .jpg name gives kInvalidPicture, while a missing file gives the different
    // number kFileNotFound.
    EXPECT_EQ(LoadPrintPicture({text.fileName(), 100, 100}, kTpp, 300).error.number, err::kInvalidPicture);
    EXPECT_EQ(LoadPrintPicture({m_dir.filePath(QStringLiteral("gone.jpg")), 100, 100}, kTpp, 300).error.number,
              err::kFileNotFound);
}

TEST_F(PrintJobsTest, PrinterErrors)
{
    // A PDF file that cannot be created: its folder is a regular file.
    Picture(QStringLiteral("file"), 4, 4);
    // out.pdf would lie under file, a regular file written just above, so it cannot be created and
    // Begin fails with kPathFileAccess.
    qputenv("SNAPWELL_PRINTER", ("pdf:" + m_dir.filePath(QStringLiteral("file/out.pdf"))).toUtf8());
    auto job = PrintJob::Begin(PageOrientation::Portrait, QStringLiteral("x"));
    ASSERT_FALSE(job.ok());
    EXPECT_EQ(job.error().number, err::kPathFileAccess);

    // Without the PDF setting the default printer is used; none here gives 482.
    qunsetenv("SNAPWELL_PRINTER");
    // The skip comes after the first check has already run, so a machine with a printer still
    // tests the unwritable path.
    if (!QPrinterInfo::defaultPrinter().isNull())
        GTEST_SKIP() << "this machine has a default printer";
    auto none = PrintJob::Begin(PageOrientation::Portrait, QStringLiteral("x"));
    ASSERT_FALSE(none.ok());
    EXPECT_EQ(none.error().number, err::kPrinterError);
}

TEST_F(PrintJobsTest, EachJobNumberedFileWhenAsked)
{
    // The path carries %1, and two jobs must leave two job-*.pdf files, one for each job, where a
    // fixed name would leave one.
    qputenv("SNAPWELL_PRINTER", ("pdf:" + m_dir.filePath(QStringLiteral("job-%1.pdf"))).toUtf8());
    for (int i = 0; i < 2; ++i) {
        auto job = Begin(PageOrientation::Portrait);
        ASSERT_TRUE(job);
        job->Print(QStringLiteral("copy"));
        ASSERT_FALSE(job->End());
    }
    EXPECT_EQ(QDir(m_dir.path()).entryList({QStringLiteral("job-*.pdf")}).size(), 2);
}
