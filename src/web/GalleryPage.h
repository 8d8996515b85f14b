#pragma once

#include <string>
#include <vector>

#include "common/Error.h"

// The HTML gallery page and the announcement text, built from one request.
namespace snapwell {

enum class PageStyle { Small, Medium, FullSize };

// The size list's entry text -> style; anything unknown (also "Choose a
// Size") is the full size.
PageStyle PageStyleFromEntry(const std::string& entryText);

struct GalleryRequest {
    std::string PicturesFolder;             // program path; the page is written here
    std::vector<std::string> PictureNames;  // bare names, in list order
    std::vector<std::string> FolderNames;   // every file name in PicturesFolder (see PublishedNames)
    std::string PageName;                   // already lower case, without blanks
    std::string PageTitle;                  // HTML allowed
    std::string PageMessage;                // HTML allowed
    PageStyle Style = PageStyle::FullSize;
    bool AddLinks = false;
};

// The values a page takes from the settings and the program. All UTF-8.
struct PageContext {
    std::string UserName;
    std::string UserEmail;
    std::string WebSiteAddress;
    std::string ProgramVersion;
    std::string HomepageAddress;
    std::string GreetingCardAddress;
    std::string NowText;      // taken anew for each text
    char DecimalPoint = '.';  // the user's number format
};

// A HEIC or HEIF picture (by its name, in any case): most browsers cannot
// show one, so it is published as a JPEG made from it.
bool PublishedAsJpeg(const std::string& name);

// The name each picture is published under, in the order given. A HEIC or
// HEIF becomes its base name + ".jpg" ("IMG_0001.HEIC" -> "IMG_0001.jpg");
// when a picture given, a file of the folder or an earlier published name
// already holds that name in any case, it becomes base + "_heic.jpg" (or
// "_heif.jpg"), then base + "_heic_2.jpg", "_heic_3.jpg", ... Every other
// name stays as it is. The page and the upload both name pictures so.
std::vector<std::string> PublishedNames(const std::vector<std::string>& pictureNames,
                                        const std::vector<std::string>& folderNames);

// N x 0.5 minutes as the shortest decimal text: 0, 0.5, 1, 1.5, ...
std::string DownloadEstimate(std::size_t pictures, char decimalPoint = '.');

// The page bytes, naming each picture by its published name: CR LF lines,
// pure ASCII (other characters become numeric character references).
std::string GalleryPageText(const GalleryRequest& request, const PageContext& context);

// Program path of the page file: folder + "\" (unless present) + name + ".htm".
std::string GalleryPagePath(const GalleryRequest& request);

std::string BuildAnnouncement(const GalleryRequest& request, const PageContext& context);
std::string AnnouncementSubject(const std::string& userName);

// Every character outside ASCII of a UTF-8 text as "&#N;" (a byte that is
// no valid UTF-8 becomes U+FFFD).
std::string NumericCharacterReferences(const std::string& utf8);

}  // namespace snapwell
