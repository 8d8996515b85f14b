/*
 * Builds the HTML gallery page and the announcement text for a set of uploaded pictures.
 * GalleryPageText writes a fixed header with a download estimate and one picture line per picture,
 * under the name PublishedNames gives it. It adds row breaks for the small and medium styles and a
 * footer. It then turns every non-ASCII character into a numeric character reference, so the page
 * is plain ASCII. GalleryPagePath and BuildAnnouncement both use the request's page name with
 * ".htm", so the saved file and the announced address share that name.
 */
#include "web/GalleryPage.h"

#include <set>

#include "common/Paths.h"

namespace snapwell {

namespace {

const char* const kCrLf = "\r\n";

// A file name inside a double-quoted attribute: characters that would end
// the attribute or the tag, or would cut the address short ("#", "?") or
// start an escape ("%"), are percent-encoded.
std::string AttributeName(const std::string& name)
{
    std::string out;
    out.reserve(name.size());
    // "a#b.jpg" becomes "a%23b.jpg"; '%' itself is encoded, so a name holding "%20" keeps those
    // three characters instead of turning into a space.
    for (char c : name) {
        switch (c) {
        case '"': out += "%22"; break;
        case '<': out += "%3C"; break;
        case '>': out += "%3E"; break;
        case '#': out += "%23"; break;
        case '?': out += "%3F"; break;
        case '%': out += "%25"; break;
        default: out += c;
        }
    }
    return out;
}

std::string PictureLine(const std::string& rawName, PageStyle style, bool addLinks)
{
    const std::string name = AttributeName(rawName);
    std::string img = "<IMG SRC=\"" + name + "\"";
    // Small and medium pictures get a width only, so the height follows the picture's proportions;
    // full size sets no width.
    if (style == PageStyle::Small)
        img += " WIDTH=150";
    else if (style == PageStyle::Medium)
        img += " WIDTH=300";
    img += " ALT=Picture Downloading, Please Wait>";
    std::string line = addLinks ? "<a href=\"" + name + "\">" + img + "</a>" : img;
    // Each full-size picture ends with two breaks; the others end in a space, so they sit side by
    // side until GalleryPageText breaks the row.
    line += style == PageStyle::FullSize ? "<BR><BR>" : " ";
    return line;
}

// Decodes one UTF-8 sequence at `i`; returns the code point and advances
// `i`, or returns -1 (and advances by one byte) for an invalid sequence.
long DecodeUtf8(const std::string& s, std::size_t& i)
{
    const auto b0 = static_cast<unsigned char>(s[i]);
    int len = 0;
    long cp = 0;
    // The lead byte fixes the length; C0 and C1 are refused since they could only start overlong
    // two-byte forms. C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2;
        cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3;
        cp = b0 & 0x0F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4;
        cp = b0 & 0x07;
    } else {
        ++i;
        return -1;
    }
    // A sequence cut off by the end of the string counts as one invalid byte; the bytes after it
    // are then read on their own.
    if (i + static_cast<std::size_t>(len) > s.size()) {
        ++i;
        return -1;
    }
    for (int k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
        if ((b & 0xC0) != 0x80) {
            ++i;
            return -1;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not text.
    if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return -1;
    }
    i += static_cast<std::size_t>(len);
    return cp;
}

}  // namespace

PageStyle PageStyleFromEntry(const std::string& entryText)
{
    // Any other entry text, empty included, gives full size.
    if (entryText == "Small (4 Per Line)")
        return PageStyle::Small;
    if (entryText == "Medium (2 Per Line)")
        return PageStyle::Medium;
    return PageStyle::FullSize;
}

bool PublishedAsJpeg(const std::string& name)
{
    const auto dot = name.rfind('.');
    // A name that is only an extension, such as ".heic", has no base and is published as it is.
    if (dot == std::string::npos || dot == 0)
        return false;
    const std::string suffix = ToLowerAscii(name.substr(dot + 1));
    return suffix == "heic" || suffix == "heif";
}

std::vector<std::string> PublishedNames(const std::vector<std::string>& pictureNames,
                                        const std::vector<std::string>& folderNames)
{
    // Servers and the browsers' users may not tell case apart: a name taken
    // in any case is taken.
    std::set<std::string> taken;
    for (const std::string& n : folderNames)
        taken.insert(ToLowerAscii(n));
    for (const std::string& n : pictureNames)
        taken.insert(ToLowerAscii(n));

    std::vector<std::string> published;
    published.reserve(pictureNames.size());
    std::set<std::string> made;  // the JPEG names given out so far
    for (const std::string& name : pictureNames) {
        if (!PublishedAsJpeg(name)) {
            // Other pictures keep their names; those are already in the taken set.
            published.push_back(name);
            continue;
        }
        const auto dot = name.rfind('.');
        const std::string base = name.substr(0, dot);
        const auto free = [&](const std::string& candidate) {
            const std::string key = ToLowerAscii(candidate);
            return !taken.count(key) && !made.count(key);
        };
        std::string candidate = base + ".jpg";
        // With "img.jpg" in the folder, "IMG.heic" finds "IMG.jpg" taken and tries "IMG_heic.jpg".
        // If that is taken too, it tries "IMG_heic_2.jpg", "IMG_heic_3.jpg" and so on until one is
        // free.
        if (!free(candidate)) {
            const std::string marked = base + "_" + ToLowerAscii(name.substr(dot + 1));
            candidate = marked + ".jpg";
            for (int n = 2; !free(candidate); ++n)
                candidate = marked + "_" + std::to_string(n) + ".jpg";
        }
        // Recording each given name keeps one batch from reusing it. If "a.jpg" is free, a.heic
        // gets it and a.heif then gets "a_heif.jpg".
        made.insert(ToLowerAscii(candidate));
        published.push_back(candidate);
    }
    return published;
}

std::string DownloadEstimate(std::size_t pictures, char decimalPoint)
{
    // Half a minute per picture: 5 pictures give "2", the decimal point and "5", 4 give "2", and
    // none give "0".
    std::string text = std::to_string(pictures / 2);
    if (pictures % 2 != 0) {
        text += decimalPoint;
        text += '5';
    }
    return text;
}

std::string NumericCharacterReferences(const std::string& utf8)
{
    std::string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        // ASCII passes through; every other code point becomes a decimal reference. U+00E9 becomes
        // "&#233;", and each invalid byte becomes "&#65533;".
        if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        long cp = DecodeUtf8(utf8, i);
        if (cp < 0)
            cp = 0xFFFD;
        out += "&#" + std::to_string(cp) + ";";
    }
    return out;
}

std::string GalleryPageText(const GalleryRequest& r, const PageContext& c)
{
    const std::size_t n = r.PictureNames.size();
    std::string page;
    auto line = [&page](const std::string& text) {
        page += text;
        page += kCrLf;
    };
    line("<HTML><HEAD>");
    line("<TITLE>" + r.PageTitle + "</TITLE></HEAD>");
    line("<BODY><CENTER>");
    line("<BR><H2><font color=#CC0000>" + r.PageTitle + "</font></h2>");
    line("<H4>" + r.PageMessage + "<BR>Welcome to the Show! There are " + std::to_string(n) +
         " Picture(s) here to View.<BR>");
    line("They should take about " + DownloadEstimate(n, c.DecimalPoint) +
         " Minutes to Download.</h4><hr width=550><BR>");

    // A break line closes each full row of the small and medium styles.
    const int perRow = r.Style == PageStyle::Small ? 4 : r.Style == PageStyle::Medium ? 2 : 0;
    // counter counts the pictures in the current row. With 4 per row a break line follows the 4th
    // and 8th pictures, and a last partial row gets none.
    int counter = 0;
    // Pictures are linked under their published names, so a HEIC picture appears under the .jpg
    // name PublishedNames gives it.
    for (const std::string& name : PublishedNames(r.PictureNames, r.FolderNames)) {
        line(PictureLine(name, r.Style, r.AddLinks));
        if (perRow == 0)
            continue;
        if (counter < perRow - 1) {
            ++counter;
        } else {
            line("<BR><BR>");
            counter = 0;
        }
    }

    line("<BR><BR><hr width=550><BR><h5>Pictures Placed On-Line by <a href=\"mailto:" + c.UserEmail + "\">" +
         c.UserName + "</a>.  " + c.NowText);
    line("<BR>Posted Using <a href=\"" + c.HomepageAddress + "\">SNAPWELL</a> Version " + c.ProgramVersion + ".");
    line("<BR><a href=\"" + c.HomepageAddress +
         "\" >SNAPWELL</a> is Software for Digital Camera Owners.<BR><a href=\"" + c.GreetingCardAddress +
         "\" >Send a Free Greeting Card!</a></CENTER></BODY>");
    // The conversion runs over the whole page, so UTF-8 titles, messages and names all end up as
    // references.
    return NumericCharacterReferences(page);
}

std::string GalleryPagePath(const GalleryRequest& r)
{
    return JoinPath(r.PicturesFolder, r.PageName + ".htm");
}

std::string BuildAnnouncement(const GalleryRequest& r, const PageContext& c)
{
    const std::string nl = kCrLf;
    // WebSiteAddress is followed directly by the page name with no separator added, so it must
    // already end where the page name begins, for example in '/'.
    return "Hello from the Desktop of " + c.UserName + ":" + nl + nl +
           "There are NEW Digital Pictures that have just been placed on-line! Go to " + c.WebSiteAddress +
           r.PageName + ".htm to see all " + std::to_string(r.PictureNames.size()) +
           " Picture(s). We have entitled the page " + r.PageTitle + ". So Take A Look!" + nl + nl + c.UserName +
           nl + nl + c.NowText;
}

std::string AnnouncementSubject(const std::string& userName)
{
    return userName + " Have More Pics OnLine!";
}

}  // namespace snapwell
