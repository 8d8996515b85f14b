/*
 * Tests the text of gallery pages and announcements against whole expected strings built from a
 * fixed context and request. The head, welcome line and foot are shared pieces, and each case
 * supplies only the body between them, so a change to any fixed part of the markup shows in every
 * case. Further tests cover escaping of picture names in attributes, the JPEG names that HEIC and
 * HEIF pictures are published under, numeric references for non-ASCII text, the style taken from
 * the size entry, the download estimate, the page path and the announcement.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "web/GalleryPage.h"

using namespace snapwell;

namespace {

// Fixed values let the foot and the announcement be compared byte for byte.
PageContext Context()
{
    PageContext c;
    c.UserName = "Ann Lee";
    c.UserEmail = "ann@example.org";
    c.WebSiteAddress = "http://www.example.org/~ann/";
    c.ProgramVersion = "1.964";
    c.HomepageAddress = "http://snapwell.example.net/";
    c.GreetingCardAddress = "http://cards.example.net/";
    c.NowText = "Thursday, Feb 4 1999 at 7:14 PM";
    return c;
}

// The title holds markup and an apostrophe, and the expected head shows both unescaped.
GalleryRequest Request(PageStyle style, bool links, std::vector<std::string> names)
{
    GalleryRequest r;
    r.PicturesFolder = "C:\\Pics";
    r.PictureNames = std::move(names);
    r.PageName = "trip_98";
    r.PageTitle = "Ann's <i>Trip</i>";
    r.PageMessage = "Hope you enjoy the pictures!";
    r.Style = style;
    r.AddLinks = links;
    return r;
}

// The title appears twice, exactly as given, and every line ends in CR LF.
const std::string kHead =
    "<HTML><HEAD>\r\n"
    "<TITLE>Ann's <i>Trip</i></TITLE></HEAD>\r\n"
    "<BODY><CENTER>\r\n"
    "<BR><H2><font color=#CC0000>Ann's <i>Trip</i></font></h2>\r\n";

const std::string kFoot =
    "<BR><BR><hr width=550><BR><h5>Pictures Placed On-Line by <a href=\"mailto:ann@example.org\">Ann Lee</a>.  "
    "Thursday, Feb 4 1999 at 7:14 PM\r\n"
    "<BR>Posted Using <a href=\"http://snapwell.example.net/\">SNAPWELL</a> Version 1.964.\r\n"
    "<BR><a href=\"http://snapwell.example.net/\" >SNAPWELL</a> is Software for Digital Camera Owners.<BR><a "
    "href=\"http://cards.example.net/\" >Send a Free Greeting Card!</a></CENTER></BODY>\r\n";

// Count and minutes are passed as text so the estimate's formatting is checked too; for example,
// one picture gives 0.5 minutes.
std::string Welcome(const char* count, const char* minutes)
{
    return std::string("<H4>Hope you enjoy the pictures!<BR>Welcome to the Show! There are ") + count +
           " Picture(s) here to View.<BR>\r\nThey should take about " + minutes +
           " Minutes to Download.</h4><hr width=550><BR>\r\n";
}

}  // namespace

// Small puts four pictures per row and Medium two, with a <BR><BR> line only after each full row.
// FullSize ends every picture with <BR><BR> on its own line. For example, five small pictures give
// four lines, the break, then the fifth with no closing break. With links, each IMG is wrapped in
// an anchor to the same name.
TEST(GalleryPage, WholePagesByStyleLinksAndCount)
{
    // The tail of each IMG tag by style; FullSize has no WIDTH.
    const std::string small = " WIDTH=150 ALT=Picture Downloading, Please Wait>";
    const std::string medium = " WIDTH=300 ALT=Picture Downloading, Please Wait>";
    const std::string full = " ALT=Picture Downloading, Please Wait>";
    struct Case {
        const char* what;
        GalleryRequest request;
        std::string body;
    } cases[] = {
        {"small, none", Request(PageStyle::Small, false, {}), Welcome("0", "0")},
        {"small, one, no break after a short row", Request(PageStyle::Small, false, {"a.jpg"}),
         Welcome("1", "0.5") + "<IMG SRC=\"a.jpg\"" + small + " \r\n"},
        {"small, four: one break closes the row", Request(PageStyle::Small, true, {"a.jpg", "b.jpg", "c.jpg", "d.jpg"}),
         Welcome("4", "2") + "<a href=\"a.jpg\"><IMG SRC=\"a.jpg\"" + small + "</a> \r\n" +
             "<a href=\"b.jpg\"><IMG SRC=\"b.jpg\"" + small + "</a> \r\n" + "<a href=\"c.jpg\"><IMG SRC=\"c.jpg\"" +
             small + "</a> \r\n" + "<a href=\"d.jpg\"><IMG SRC=\"d.jpg\"" + small + "</a> \r\n" + "<BR><BR>\r\n"},
        {"small, five: the fifth follows the break", Request(PageStyle::Small, false, {"1.jpg", "2.jpg", "3.jpg", "4.jpg", "5.jpg"}),
         Welcome("5", "2.5") + "<IMG SRC=\"1.jpg\"" + small + " \r\n" + "<IMG SRC=\"2.jpg\"" + small + " \r\n" +
             "<IMG SRC=\"3.jpg\"" + small + " \r\n" + "<IMG SRC=\"4.jpg\"" + small + " \r\n" + "<BR><BR>\r\n" +
             "<IMG SRC=\"5.jpg\"" + small + " \r\n"},
        {"medium, three: a break after the pair only", Request(PageStyle::Medium, false, {"a.jpg", "b.jpg", "c.jpg"}),
         Welcome("3", "1.5") + "<IMG SRC=\"a.jpg\"" + medium + " \r\n" + "<IMG SRC=\"b.jpg\"" + medium + " \r\n" +
             "<BR><BR>\r\n" + "<IMG SRC=\"c.jpg\"" + medium + " \r\n"},
        {"medium, two, links", Request(PageStyle::Medium, true, {"a.jpg", "b.jpg"}),
         Welcome("2", "1") + "<a href=\"a.jpg\"><IMG SRC=\"a.jpg\"" + medium + "</a> \r\n" +
             "<a href=\"b.jpg\"><IMG SRC=\"b.jpg\"" + medium + "</a> \r\n" + "<BR><BR>\r\n"},
        {"full size, links: each line ends its own row", Request(PageStyle::FullSize, true, {"a.jpg", "b.jpg", "c.jpg", "d.jpg"}),
         Welcome("4", "2") + "<a href=\"a.jpg\"><IMG SRC=\"a.jpg\"" + full + "</a><BR><BR>\r\n" +
             "<a href=\"b.jpg\"><IMG SRC=\"b.jpg\"" + full + "</a><BR><BR>\r\n" +
             "<a href=\"c.jpg\"><IMG SRC=\"c.jpg\"" + full + "</a><BR><BR>\r\n" +
             "<a href=\"d.jpg\"><IMG SRC=\"d.jpg\"" + full + "</a><BR><BR>\r\n"},
        {"full size, no links", Request(PageStyle::FullSize, false, {"a.jpg"}),
         Welcome("1", "0.5") + "<IMG SRC=\"a.jpg\"" + full + "<BR><BR>\r\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GalleryPageText(c.request, Context()), kHead + c.body + kFoot) << c.what;
}

// In href and SRC, a quote, angle brackets, #, ? and % are percent-encoded, space and & stay as
// they are, and non-ASCII becomes a decimal character reference. Because % itself is encoded,
// a%20b.jpg becomes a%2520b.jpg instead of being read as an escape.
TEST(GalleryPage, NamesAndTextsPassUnchangedExceptWhatCannotStand)
{
    struct Case {
        const char* what;
        std::string name;
        std::string inAttribute;
    } cases[] = {
        {"space and ampersand stay", "my pic & more.jpg", "my pic & more.jpg"},
        {"quote and angle brackets are percent-encoded", "a\"b<c>.jpg", "a%22b%3Cc%3E.jpg"},
        {"address characters are percent-encoded", "Party #2?50%.jpg", "Party %232%3F50%25.jpg"},
        {"an escape-looking name is not taken as one", "a%20b.jpg", "a%2520b.jpg"},
        {"non-ASCII becomes a character reference", "K\xC3\xB6ln \xE2\x82\xAC.jpg", "K&#246;ln &#8364;.jpg"},
    };
    for (const Case& c : cases) {
        const std::string page = GalleryPageText(Request(PageStyle::Small, true, {c.name}), Context());
        // Only the part up to WIDTH=150 is matched, so the check does not depend on the rest of
        // the tag.
        EXPECT_NE(page.find("<a href=\"" + c.inAttribute + "\"><IMG SRC=\"" + c.inAttribute + "\" WIDTH=150"),
                  std::string::npos)
            << c.what;
    }
}

// Most browsers show no HEIC: the page names the JPEG the upload makes of it.
TEST(GalleryPage, HeicPicturesArePublishedUnderTheirJpegNames)
{
    // PublishedNames replaces only a last .heic or .heif suffix, in any case, with .jpg. If that
    // name meets, ignoring case, a chosen picture, a folder file or an earlier result, _heic or
    // _heif is put before .jpg, then _2, _3 and so on. For example, a.heif beside A.jpg,
    // a_HEIF.jpg and a_heif_2.jpg becomes a_heif_3.jpg. Names that are only heic or .heic stay
    // unchanged.
    struct Case {
        const char* what;
        std::vector<std::string> pictures;
        std::vector<std::string> folder;  // the other files beside them
        std::vector<std::string> published;
    } cases[] = {
        {"other pictures keep their names", {"a.jpg", "B.GIF", "c.avif", "d.png", "heic", ".heic", "e.heic.jpg"}, {},
         {"a.jpg", "B.GIF", "c.avif", "d.png", "heic", ".heic", "e.heic.jpg"}},
        {"HEIC and HEIF in any case", {"IMG_0001.HEIC", "b.heic", "c.Heif", "d.HEIF", "e.hEiC"}, {},
         {"IMG_0001.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg"}},
        {"only the last suffix goes", {"trip.2024.heic", "x.jpg.heic"}, {}, {"trip.2024.jpg", "x.jpg.jpg"}},
        {"a chosen JPEG of that name, in any case", {"IMG_0001.JPG", "IMG_0001.HEIC"}, {},
         {"IMG_0001.JPG", "IMG_0001_heic.jpg"}},
        {"a chosen JPEG after it", {"IMG_0001.HEIC", "img_0001.jpg"}, {}, {"IMG_0001_heic.jpg", "img_0001.jpg"}},
        {"a file of the folder, even one not chosen", {"IMG_0001.HEIC"}, {"img_0001.JPG", "IMG_0001.HEIC"},
         {"IMG_0001_heic.jpg"}},
        {"the marked name taken too", {"a.heif"}, {"A.jpg", "a_HEIF.jpg", "a_heif_2.jpg"}, {"a_heif_3.jpg"}},
        {"two that would meet", {"a.heic", "A.HEIC", "a.heif"}, {}, {"a.jpg", "A_heic.jpg", "a_heif.jpg"}},
        {"a HEIC beside a file named as its marked JPEG", {"p.heic", "p_heic.jpg", "p.jpg"}, {},
         {"p_heic_2.jpg", "p_heic.jpg", "p.jpg"}},
        {"names with blanks and signs keep them", {"my pic & more.HEIC"}, {}, {"my pic & more.jpg"}},
        {"nothing chosen", {}, {"a.jpg"}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PublishedNames(c.pictures, c.folder), c.published) << c.what;

    // The page's links and pictures name the JPEG; the count stays that of
    // the pictures chosen.
    GalleryRequest r = Request(PageStyle::Medium, true, {"IMG_0001.HEIC", "IMG_0002.heif", "b.jpg"});
    // The folder holds IMG_0002.jpg, so IMG_0002.heif is published as IMG_0002_heif.jpg while
    // IMG_0001.HEIC takes IMG_0001.jpg. The welcome line still counts three.
    r.FolderNames = {"IMG_0001.HEIC", "IMG_0002.heif", "b.jpg", "IMG_0002.jpg"};
    const std::string medium = " WIDTH=300 ALT=Picture Downloading, Please Wait></a> \r\n";
    EXPECT_EQ(GalleryPageText(r, Context()),
              kHead + Welcome("3", "1.5") + "<a href=\"IMG_0001.jpg\"><IMG SRC=\"IMG_0001.jpg\"" + medium +
                  "<a href=\"IMG_0002_heif.jpg\"><IMG SRC=\"IMG_0002_heif.jpg\"" + medium + "<BR><BR>\r\n" +
                  "<a href=\"b.jpg\"><IMG SRC=\"b.jpg\"" + medium + kFoot);
}

// Every byte of the page stays below 0x80. Non-ASCII text from the context, the title, the message
// and picture names becomes &#N; with its code point, and an invalid byte becomes &#65533;, the
// replacement character.
TEST(GalleryPage, EveryNonAsciiCharacterOfThePageIsAReference)
{
    PageContext c = Context();
    c.UserName = "Jos\xC3\xA9";                       // é
    c.NowText = "Donnerstag, Feb\xC3\xA4r 4 1999";  // ä
    GalleryRequest r = Request(PageStyle::FullSize, false, {"\xF0\x9F\x93\xB7.jpg"});  // camera emoji
    r.PageTitle = "<b>\xE6\x97\x85</b>";                                          // 旅
    r.PageMessage = "bad \xFF byte";
    const std::string page = GalleryPageText(r, c);
    for (unsigned char ch : page)
        ASSERT_LT(ch, 0x80) << "non-ASCII byte in the page";
    for (const char* ref : {"Jos&#233;</a>", "Feb&#228;r", "SRC=\"&#128247;.jpg\"", "<TITLE><b>&#26053;</b></TITLE>",
                            "bad &#65533; byte"})
        EXPECT_NE(page.find(ref), std::string::npos) << ref;
}

// Only the three exact entries pick Small, Medium or FullSize; any other text, the prompt and
// empty text included, falls back to FullSize.
TEST(GalleryPage, StyleFromTheSizeEntry)
{
    EXPECT_EQ(PageStyleFromEntry("Small (4 Per Line)"), PageStyle::Small);
    EXPECT_EQ(PageStyleFromEntry("Medium (2 Per Line)"), PageStyle::Medium);
    EXPECT_EQ(PageStyleFromEntry("Fullsize (1 Per Page)"), PageStyle::FullSize);
    EXPECT_EQ(PageStyleFromEntry("Choose a Size"), PageStyle::FullSize);
    EXPECT_EQ(PageStyleFromEntry(""), PageStyle::FullSize);
}

// Half a minute per picture, printed without trailing zeros: 3 gives 1.5, 2 gives 1 and 41 gives
// 20.5. The optional second argument is the decimal separator.
TEST(GalleryPage, DownloadEstimateIsTheShortestDecimal)
{
    const std::pair<std::size_t, const char*> cases[] = {{0, "0"}, {1, "0.5"}, {2, "1"}, {3, "1.5"}, {4, "2"}, {41, "20.5"}};
    for (const auto& [n, text] : cases)
        EXPECT_EQ(DownloadEstimate(n), text) << n;
    EXPECT_EQ(DownloadEstimate(3, ','), "1,5");
}

// Folder and page name are joined with one backslash and .htm is added. A folder that already ends
// in a backslash, such as a drive root, gets no second one.
TEST(GalleryPage, PagePathJoinsWithOneBackslash)
{
    GalleryRequest r = Request(PageStyle::Small, false, {});
    EXPECT_EQ(GalleryPagePath(r), "C:\\Pics\\trip_98.htm");
    r.PicturesFolder = "C:\\";
    EXPECT_EQ(GalleryPagePath(r), "C:\\trip_98.htm");
}

// The announcement links the web site address plus the page name and .htm, counts the pictures and
// uses the title as given. The subject is the user name followed by fixed text, so an empty name
// leaves a leading space.
TEST(Announcement, TextAndSubject)
{
    const GalleryRequest r = Request(PageStyle::Small, false, {"a.jpg", "b.jpg", "c.jpg"});
    EXPECT_EQ(BuildAnnouncement(r, Context()),
              "Hello from the Desktop of Ann Lee:\r\n\r\nThere are NEW Digital Pictures that have just been placed "
              "on-line! Go to http://www.example.org/~ann/trip_98.htm to see all 3 Picture(s). We have entitled the "
              "page Ann's <i>Trip</i>. So Take A Look!\r\n\r\nAnn Lee\r\n\r\nThursday, Feb 4 1999 at 7:14 PM");
    EXPECT_EQ(AnnouncementSubject("Ann Lee"), "Ann Lee Have More Pics OnLine!");
    EXPECT_EQ(AnnouncementSubject(""), " Have More Pics OnLine!");
}
