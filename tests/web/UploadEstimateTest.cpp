#include <gtest/gtest.h>

#include <string>

#include "web/GalleryPage.h"
#include "web/UploadEstimate.h"

using namespace snapwell;

// The bytes the pictures take at 2 Mbit/s, rounded up to the half minute.
TEST(UploadEstimate, MinutesFromTheBytesUploaded)
{
    const struct {
        std::uint64_t bytes;
        char point;
        const char* text;
    } cases[] = {
        {0, '.', "0"},           {1, '.', "0.5"},           {7'500'000, '.', "0.5"}, {7'500'001, '.', "1"},
        {22'500'000, ',', "1,5"}, {40ull * 5'000'000, '.', "13.5"}, {40ull * 600'000, '.', "2"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DownloadEstimateForBytes(c.bytes, c.point), c.text) << c.bytes;
}

// Only the estimate's number changes; a title or message that looks like
// the line, and a page without it, stay as they are.
TEST(UploadEstimate, OnlyTheEstimateOfThePageChanges)
{
    GalleryRequest request;
    request.PictureNames = {"a.jpg", "b.jpg", "c.jpg"};
    request.PageName = "trip";
    request.PageTitle = "Trip";
    request.PageMessage = "They should take about 9 Minutes to Download.</h4>";
    PageContext context;
    context.DecimalPoint = ',';
    const std::string page = GalleryPageText(request, context);
    const std::string line = "\r\nThey should take about 1,5 Minutes to Download.</h4>";
    ASSERT_NE(page.find(line), std::string::npos);

    std::string expected = page;
    expected.replace(expected.find(line), line.size(), "\r\nThey should take about 12,5 Minutes to Download.</h4>");
    EXPECT_EQ(WithDownloadEstimate(page, "12,5"), expected);

    request.PictureNames.pop_back();  // 1 minute: no decimal point
    const std::string even = GalleryPageText(request, context);
    EXPECT_NE(WithDownloadEstimate(even, "0,5").find("\r\nThey should take about 0,5 Minutes"), std::string::npos);

    for (const std::string& other : {std::string("<html>\r\n<body>\r\n</body>\r\n</html>\r\n"),
                                    std::string("\r\nThey should take about lots Minutes to Download.</h4>"), std::string()})
        EXPECT_EQ(WithDownloadEstimate(other, "3"), other);
}
