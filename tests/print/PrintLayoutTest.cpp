/*
 * Checks the page arithmetic behind picture printing and the contact-sheet index, in twips, with
 * no window or printer involved. A page's margins and sizes come from its PageOptions. The page is
 * split into one box per slot, and each picture's twip size is fitted into its box with its
 * file-information line placed below it. The helpers for fitting, centring, rounding, cutting
 * texts, progress values and copy counts are tested on their own. The index is laid out as 24-cell
 * pages of fixed positions. Pixel sizes are turned into twips at a fixed 15 per pixel before any
 * call.
 */
#include <gtest/gtest.h>

#include "common/ErrorNumbers.h"
#include "print/IndexLayout.h"
#include "print/PrintLayout.h"

using namespace snapwell;

namespace {

// 1440 twips per inch over 96 pixels per inch gives 15, so a 640 x 480 picture is 9600 x 7200
// twips.
constexpr int kTwipsPerPixel = 15;  // a 96-dpi display

}  // namespace

// The worked pages: page measures, every picture's rectangle and its
// file-information line, for 640 x 480 pictures.
TEST(PicturePage, WorkedExamples)
{
    // infoY is the top of the file-information line; its x is checked against the picture's own x
    // below.
    struct Expected {
        TwipRect picture;
        int infoY;
    };
    struct Case {
        const char* what;
        PageOptions options;
        int printableWidth, printableHeight;
        std::vector<Expected> pictures;
    };
    // One portrait: 9600 x 7200 twips is wider than 9504, so it shrinks to 9504 x 7128 (9504 *
    // 3/4) and infoY = 1008 + 7128 + 100 = 8236. The landscape cells are bound by height, with
    // 3816 * 4/3 = 5088 wide. With title and file info, the top moves to 1296, giving 7104 x 5328
    // and infoY 1296 + 5328 + 100 = 6724.
    const Case cases[] = {
        {"one, portrait",
         {PageStyle::OnePicture, false, false, false},
         9504, 13824,
         {{{1008, 1008, 9504, 7128}, 1008 + 7128 + 100}}},
        {"four, landscape",
         {PageStyle::FourPictures, true, false, false},
         13824, 9504,
         {{{1008, 1008, 5088, 3816}, 4924},
          {{7848, 1008, 5088, 3816}, 4924},
          {{1008, 5688, 5088, 3816}, 9604},
          {{7848, 5688, 5088, 3816}, 9604}}},
        {"two, portrait, title and file info",
         {PageStyle::TwoPictures, false, true, true},
         9504, 12528,
         {{{1008, 1296, 7104, 5328}, 6724}, {{1008, 7200, 7104, 5328}, 12628}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Printable width plus two 1008 margins gives 11520 portrait and 15840 landscape, so the
        // page is 11520 x 15840 twips turned as needed.
        const PageFrame f = PageFrameFor(c.options);
        EXPECT_EQ(f.printableWidth, c.printableWidth);
        EXPECT_EQ(f.printableHeight, c.printableHeight);
        const auto boxes = SlotBoxes(c.options);
        ASSERT_EQ(boxes.size(), c.pictures.size());
        // The boxes are as many as the style's slot count, and each box carries its own index as
        // its slot number.
        ASSERT_EQ(static_cast<int>(boxes.size()), SlotCount(c.options.style));
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            EXPECT_EQ(boxes[i].slot, static_cast<int>(i));
            // The same 640 x 480 picture goes into every box, so any difference between slots
            // comes from the box alone.
            const PlacedPicture p = PlacePicture(boxes[i], 640 * kTwipsPerPixel, 480 * kTwipsPerPixel);
            EXPECT_EQ(p.picture, c.pictures[i].picture) << "slot " << i;
            EXPECT_EQ(p.infoX, c.pictures[i].picture.x);
            EXPECT_EQ(p.infoY, c.pictures[i].infoY);
        }
    }
}

// The cell is 5976 wide, but a 4:3 picture 3816 high needs only 5088, so pictures sit at the
// cell's left edge. The second column starts at 7848 = 1008 + 5976 + 864.
TEST(PicturePage, CellMeasuresOfTheLandscapeFourPage)
{
    const PageFrame f = PageFrameFor({PageStyle::FourPictures, true, false, false});
    EXPECT_EQ(f.cellWidth, 5976);
    EXPECT_EQ(f.cellHeight, 3816);
    EXPECT_EQ(f.secondColumnX, 7848);
    EXPECT_EQ(f.secondRowY, 5688);
}

TEST(PicturePage, MarginsFollowTitleFileInfoAndStyle)
{
    struct Case {
        PageOptions options;
        int top, bottom;
    };
    // A title adds 288 to the top margin (1008 to 1296). File info adds 1008 to the bottom margin
    // on one- and two-picture pages, but only 576 (1008 to 1584) on four-picture pages. Landscape
    // alone changes neither.
    const Case cases[] = {
        {{PageStyle::OnePicture, false, false, false}, 1008, 1008},
        {{PageStyle::OnePicture, false, true, false}, 1296, 1008},
        {{PageStyle::OnePicture, false, false, true}, 1008, 2016},
        {{PageStyle::TwoPictures, true, false, true}, 1008, 2016},
        {{PageStyle::FourPictures, false, true, true}, 1296, 1584},
        {{PageStyle::FourPictures, true, false, false}, 1008, 1008},
    };
    for (const auto& c : cases) {
        const PageFrame f = PageFrameFor(c.options);
        EXPECT_EQ(f.top, c.top);
        EXPECT_EQ(f.bottom, c.bottom);
        // The printable height is exactly what the two margins leave of the page height, whatever
        // the orientation.
        EXPECT_EQ(f.printableHeight, f.height - c.top - c.bottom);
        // Nothing of the picture area runs off the page.
        EXPECT_LE(f.top + f.printableHeight, f.height);
    }
}

// Stored measures round halves to the even neighbour.
TEST(PicturePage, RoundingHalvesToEven)
{
    // 2764.8 and 388.8 are index-sheet positions; the halves show that 2.5 and -2.5 go down to the
    // even 2 and -2, while 3.5 goes up to 4.
    const std::pair<double, std::int64_t> cases[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {2764.8, 2765}, {388.8, 389}};
    for (const auto& [in, out] : cases)
        EXPECT_EQ(RoundHalfEven(in), out) << in;
}

TEST(PicturePage, SmallPictureKeepsItsNaturalSize)
{
    // 320 x 240 pixels is 4800 x 3600 twips, which already fits within 9504 x 13824, so it is
    // placed unscaled at the margin corner.
    const auto boxes = SlotBoxes({PageStyle::OnePicture, false, false, false});
    const PlacedPicture p = PlacePicture(boxes[0], 320 * kTwipsPerPixel, 240 * kTwipsPerPixel);
    EXPECT_EQ(p.picture, (TwipRect{1008, 1008, 4800, 3600}));
}

// A modern camera picture is far beyond 16-bit twips; it must still fit
// its box by the same rule, touching the box on one side.
TEST(PicturePage, LargePicturesFitInsteadOfOverflowing)
{
    struct Case {
        int widthPx, heightPx;
        int boxW, boxH;
        int fitW, fitH;
    };
    // 4000 x 3000 pixels is 60000 x 45000 twips. Into 9504 wide it becomes 9504 x 7128. A 3000 x
    // 4000 picture in a 2592 x 1944 box is bound by height: 1944 * 3/4 = 1458. A 6000 x 2000
    // picture in 5976 x 3816 is bound by width: 5976 / 3 = 1992.
    const Case cases[] = {
        {4000, 3000, 9504, 13824, 9504, 7128},
        {4000, 3000, 2592, 1944, 2592, 1944},
        {3000, 4000, 2592, 1944, 1458, 1944},
        {6000, 2000, 5976, 3816, 5976, 1992},
    };
    for (const auto& c : cases) {
        const FittedSize f = FitWithin(c.widthPx * kTwipsPerPixel, c.heightPx * kTwipsPerPixel, c.boxW, c.boxH);
        EXPECT_EQ(f.Width, c.fitW) << c.widthPx << "x" << c.heightPx;
        EXPECT_EQ(f.Height, c.fitH) << c.widthPx << "x" << c.heightPx;
    }
    // In range, the result is FitSize's own, errors included.
    EXPECT_EQ(FitWithin(5000, 3000, 4000, 2000), FitSize(5000, 3000, 4000, 2000));
    try {
        // A width of 40000 is beyond FitSize's range, so this checks that the large-picture path
        // still reports the division by zero with its own error number.
        FitWithin(40000, 0, 4000, 2000);
        ADD_FAILURE() << "a zero height must fail";
    } catch (const ErrorException& e) {
        EXPECT_EQ(e.number(), err::kDivisionByZero);
    }
    // A width in range with zero height throws as well, through FitSize itself.
    EXPECT_THROW(FitWithin(100, 0, 4000, 2000), ErrorException);
}

TEST(PicturePage, TitleIsCentredOnThePrintableWidth)
{
    // (11520 - 3000) / 2 = 4260. (11520 - 3001) / 2 = 4259.5 becomes 4259. (11520 - 12001) / 2 =
    // -240.5 becomes -240, so a too-wide title starts left of the printable area.
    EXPECT_EQ(CenteredTextX(11520, 3000), 4260);
    EXPECT_EQ(CenteredTextX(11520, 3001), 4259);  // 4259.5 truncates
    EXPECT_EQ(CenteredTextX(11520, 12001), -240);  // a title wider than the page
}

TEST(PicturePage, TextsAreCutByCharacters)
{
    const std::string name(60, 'n');
    // Name, two spaces and date are joined and cut to 55 characters, so a 60-character name leaves
    // no room for the date at all.
    EXPECT_EQ(FileInfoLine(name, "12/16/26 06:00"), std::string(55, 'n'));
    EXPECT_EQ(FileInfoLine("a.jpg", "12/16/26 06:00"), "a.jpg  12/16/26 06:00");
    // 40 x's plus ".jpg" is 44 characters, and the two spaces make 46, so only the first 9
    // characters of the date ("12/16/26 ") fit into 55.
    const std::string line = FileInfoLine(std::string(40, 'x') + ".jpg", "12/16/26 06:00");
    EXPECT_EQ(line.size(), 55u);
    EXPECT_EQ(line.substr(40), ".jpg  12/16/26 ");
    // Characters, not bytes: a UTF-8 name is never cut inside a character.
    std::string accented;
    for (int i = 0; i < 40; ++i)
        accented += "\xC3\xA9";  // é
    // Captions are cut at 35 characters; 40 two-byte characters keep 35, which is 70 bytes.
    EXPECT_EQ(IndexCaption(accented).size(), 70u);
    EXPECT_EQ(IndexCaption(std::string(50, 'c')), std::string(35, 'c'));
    EXPECT_EQ(IndexCaption("short.jpg"), "short.jpg");
}

// The bar (0 to 5) reaches 3 and then 4 as a page's pictures are placed.
TEST(PicturePage, ProgressValuesAsPicturesArePlaced)
{
    struct Case {
        PageStyle style;
        std::vector<std::string> steps;  // "value at load|draw of slot"
    };
    // One picture: loading slot 0 sets 3 and drawing it sets 4. Two pictures: drawing each slot
    // sets the values. Four pictures: loading slots 1 and 3 sets them. Any slot not named reports
    // neither.
    const Case cases[] = {
        {PageStyle::OnePicture, {"3 load 0", "4 draw 0"}},
        {PageStyle::TwoPictures, {"3 draw 0", "4 draw 1"}},
        {PageStyle::FourPictures, {"3 load 1", "4 load 3"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> steps;
        for (int slot = 0; slot < SlotCount(c.style); ++slot) {
            const SlotProgress p = ProgressOfSlot(c.style, slot);
            if (p.onLoad)
                steps.push_back(std::to_string(*p.onLoad) + " load " + std::to_string(slot));
            if (p.onDraw)
                steps.push_back(std::to_string(*p.onDraw) + " draw " + std::to_string(slot));
        }
        EXPECT_EQ(steps, c.steps);
    }
}

TEST(CopyJobCount, Texts)
{
    struct Case {
        const char* text;
        int jobs;    // when no error
        int error;   // 0 = none
    };
    // Blanks around a number and a plus sign are accepted, and "2.5" gives 3 jobs. Zero and
    // negative counts give 0 jobs without error. Empty, non-numeric, trailing-word, nan and inf
    // texts fail with error 13, and "1e9" parses but fails with error 6.
    const Case cases[] = {
        {"1", 1, 0},       {"3", 3, 0},        {" 2 ", 2, 0},   {"0", 0, 0},   {"-4", 0, 0},
        {"2.5", 3, 0},     {"+2", 2, 0},       {"99", 99, 0},   {"", 0, 13},   {"abc", 0, 13},
        {"3 copies", 0, 13}, {"nan", 0, 13},   {"inf", 0, 13},  {"1e9", 0, 6},
    };
    for (const auto& c : cases) {
        const Result<int> r = CopyJobCount(c.text);
        if (c.error) {
            ASSERT_FALSE(r.ok()) << c.text;
            EXPECT_EQ(r.error().number, c.error) << c.text;
        } else {
            ASSERT_TRUE(r.ok()) << c.text;
            EXPECT_EQ(r.value(), c.jobs) << c.text;
        }
    }
}

TEST(IndexSheet, ColumnAndRowPositions)
{
    // Each page holds 4 columns by 6 rows, so 24 pictures exactly fill one page in row order.
    const auto pages = IndexPages(24);
    ASSERT_EQ(pages.size(), 1u);
    ASSERT_EQ(pages[0].cells.size(), 24u);
    // Columns after the first stand 2736 apart (388.8 + 2736.2 = 3125). Rows are 2188.8 then 2189
    // apart.
    const double columns[] = {388.8, 3125, 5861, 8597};
    const double rows[] = {576, 2764.8, 4953.8, 7142.8, 9331.8, 11520.8};
    for (int row = 0; row < 6; ++row) {
        for (int column = 0; column < 4; ++column) {
            const IndexCell& c = pages[0].cells[row * 4 + column];
            EXPECT_EQ(c.picture, static_cast<std::size_t>(row * 4 + column));
            EXPECT_DOUBLE_EQ(c.x, columns[column]) << row << "," << column;
            // Later cells of a row stand at the row's y rounded to whole twips.
            const double y = column == 0 ? rows[row] : static_cast<double>(RoundHalfEven(rows[row]));
            EXPECT_DOUBLE_EQ(c.y, y) << row << "," << column;
            EXPECT_DOUBLE_EQ(c.captionX, c.x);
            // The caption sits at the thumbnail's x, 1994 twips below its top.
            EXPECT_DOUBLE_EQ(c.captionY, c.y + 1994);
        }
    }
}

TEST(IndexSheet, PagesOfTwentyFour)
{
    struct Case {
        std::size_t pictures;
        std::vector<std::size_t> perPage;
    };
    // 25 pictures spill one onto a second page. 250 pictures are 10 full pages of 24 (240) and a
    // last page of 10. No pictures give no pages at all.
    const Case cases[] = {
        {0, {}},
        {1, {1}},
        {24, {24}},
        {25, {24, 1}},
        {250, {24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 10}},
    };
    for (const auto& c : cases) {
        const auto pages = IndexPages(c.pictures);
        std::vector<std::size_t> perPage;
        std::size_t next = 0;
        for (const auto& page : pages) {
            perPage.push_back(page.cells.size());
            // Every page starts again at the top-left cell.
            ASSERT_FALSE(page.cells.empty());
            EXPECT_DOUBLE_EQ(page.cells.front().x, kIndexFirstX);
            EXPECT_DOUBLE_EQ(page.cells.front().y, kIndexFirstY);
            for (const auto& cell : page.cells)
                EXPECT_EQ(cell.picture, next++);
        }
        EXPECT_EQ(perPage, c.perPage) << c.pictures;
        EXPECT_EQ(next, c.pictures);
    }
}

TEST(IndexSheet, ThumbnailSizes)
{
    struct Case {
        int widthPx, heightPx, fitW, fitH;
    };
    // The thumbnail box is 2592 x 1944. 9600 x 7200 shrinks exactly to it. A portrait picture is
    // bound by height (1458 = 1944 * 3/4). 100 x 80 pixels is 1500 x 1200 twips, which fits and
    // keeps its size.
    const Case cases[] = {
        {640, 480, 2592, 1944},
        {480, 640, 1458, 1944},
        {100, 80, 1500, 1200},
    };
    for (const auto& c : cases) {
        const FittedSize f = IndexThumbnail(c.widthPx * kTwipsPerPixel, c.heightPx * kTwipsPerPixel);
        EXPECT_EQ(f.Width, c.fitW);
        EXPECT_EQ(f.Height, c.fitH);
    }
    // The thumbnail and its caption stay inside the portrait page, above the heading.
    const auto pages = IndexPages(24);
    const IndexCell& last = pages[0].cells.back();
    // The last column's x of 8597 plus the box width stays inside the 11520-twip portrait width.
    EXPECT_LT(last.x + kIndexBoxWidth, 11520);
    EXPECT_LT(last.captionY, kIndexHeadingY);
}

TEST(IndexSheet, HeadingNamesTheFolder)
{
    EXPECT_EQ(IndexHeading("C:\\Pics\\Trip\\"), "SNAPWELL Picture Index of C:\\Pics\\Trip\\");
}
