#pragma once

#include <string>
#include <string_view>

// Metadata taken out of a JPEG file without touching its compressed image
// data: the bytes from the first SOS marker to EOI come out as they went in.
// Every read is checked against the input's and each segment's size; input
// that does not parse is refused, never passed through half-cleaned.
namespace snapwell {

enum class JpegKeep {
    // Everything but what can hold where the picture was taken: the EXIF is
    // rewritten without its GPS directory (and the pointer to it), maker
    // note, embedded XMP/IPTC and thumbnail; XMP (APP1), IPTC (APP13),
    // vendors' APPn blocks and anything after EOI go. JFIF, the ICC
    // profile, Adobe's APP14 and comments stay. An EXIF that holds none of
    // these stays byte for byte; a damaged one goes whole.
    AllButLocation,
    // Only what decoding needs: JFIF, the ICC profile and Adobe's APP14.
    ColourProfileOnly,
};

struct StrippedJpeg {
    bool ok = false;       // false: not a JPEG, or one whose markers do not parse
    bool changed = false;  // something was taken out (bytes differ from the input)
    std::string bytes;     // ok: the cleaned file
};

// True when `bytes` begins as a JPEG file does (SOI then a marker).
bool LooksLikeJpeg(std::string_view bytes);

StrippedJpeg StripJpegMetadata(std::string_view jpeg, JpegKeep keep = JpegKeep::AllButLocation);

// The first EXIF segment of `jpeg` (marker and length included) with its
// orientation set to 1: what an upright copy keeps when the location is to
// stay. Empty when there is none or it does not parse.
std::string UprightExifSegment(std::string_view jpeg);

// The ICC profile a JPEG carries (its APP2 chunks joined in their order);
// empty when it has none or its chunks do not add up.
std::string JpegIccProfile(std::string_view jpeg);

// `jpeg` with `segment` put after its SOI and JFIF header.
std::string WithSegmentAfterHeader(std::string_view jpeg, std::string_view segment);

// The TIFF block of an "Exif\0\0" APP1 payload (`tiff`, without that
// prefix) rebuilt without location: empty when nothing needed to go
// (`*changed` false), the new block otherwise; false when it is damaged.
bool RewriteExifWithoutLocation(std::string_view tiff, std::string& out, bool* changed);

}  // namespace snapwell
