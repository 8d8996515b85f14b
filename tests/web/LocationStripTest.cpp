#include <gtest/gtest.h>

#include <random>
#include <string>

#include "ExifFixture.h"
#include "web/LocationStrip.h"

using namespace snapwell;
using namespace snapwell::test;

namespace {

// A JPEG's frame around scan data the strip never decodes: JFIF, tables,
// a baseline frame and a scan whose data holds stuffed zeros and restart
// markers, EOI, then a trailer (phones append pictures and videos there).
std::string PlainJpeg()
{
    std::string jpeg = "\xFF\xD8";
    jpeg += Segment(0xE0, std::string("JFIF\0\1\1\0\0\1\0\1\0\0", 14));
    jpeg += Segment(0xDB, std::string(1, '\0') + std::string(64, '\x10'));
    jpeg += Segment(0xC0, std::string("\x08\x00\x10\x00\x10\x01\x01\x11\x00", 9));
    jpeg += Segment(0xC4, std::string("\x00", 1) + std::string(16, '\0') + "");
    jpeg += Segment(0xDA, std::string("\x01\x01\x00\x00\x3F\x00", 6));
    jpeg += std::string("\x12\x34\xFF\x00\x56\xFF\xD0\x78\x9A\xFF\xFF\xD1\xBC", 13);
    jpeg += "\xFF\xD9";
    return jpeg;
}

std::string WithLocation(const ExifOptions& o)
{
    return AfterSoi(PlainJpeg(), ExifSegment(o) + XmpSegment() + IccSegment() + IptcSegment()) +
           "LEAKTRAILER appended video";
}

}  // namespace

// Each way a location travels in a JPEG goes, in either byte order; the
// orientation, the ICC profile, JFIF and the scan stay.
TEST(LocationStrip, GpsXmpIptcMakerNoteAndTrailerGoOrientationProfileAndScanStay)
{
    for (const bool big : {false, true}) {
        SCOPED_TRACE(big ? "MM" : "II");
        ExifOptions o;
        o.bigEndian = big;
        const std::string in = WithLocation(o);
        ASSERT_NE(in.find("LEAKGPS"), std::string::npos);
        const StrippedJpeg out = StripJpegMetadata(in);
        ASSERT_TRUE(out.ok);
        EXPECT_TRUE(out.changed);
        EXPECT_EQ(out.bytes.find("LEAK"), std::string::npos) << out.bytes;
        EXPECT_EQ(ExifOrientation(out.bytes), 6);
        EXPECT_NE(out.bytes.find("SnapCam"), std::string::npos);
        EXPECT_NE(out.bytes.find("2026:05:01 10:11:12"), std::string::npos);
        EXPECT_NE(out.bytes.find(IccSegment()), std::string::npos);
        EXPECT_NE(out.bytes.find(std::string("JFIF\0", 5)), std::string::npos);
        const std::string scan = FromFirstScan(PlainJpeg());
        ASSERT_FALSE(scan.empty());
        EXPECT_EQ(FromFirstScan(out.bytes), scan);
        // Nothing is left for a second pass.
        const StrippedJpeg again = StripJpegMetadata(out.bytes);
        ASSERT_TRUE(again.ok);
        EXPECT_FALSE(again.changed);
        EXPECT_EQ(again.bytes, out.bytes);
    }
}

// Nothing to take out: the file as it is, to the byte.
TEST(LocationStrip, AFileWithoutLocationStaysByteForByte)
{
    ExifOptions o;
    o.gps = false;
    o.makerNote = false;
    const std::string in = AfterSoi(PlainJpeg(), ExifSegment(o) + IccSegment());
    const StrippedJpeg out = StripJpegMetadata(in);
    ASSERT_TRUE(out.ok);
    EXPECT_FALSE(out.changed);
    EXPECT_EQ(out.bytes, in);
}

// A GPS block no directory points to any more (an editor that dropped only
// the pointer) still holds the position: the EXIF is rebuilt without it.
TEST(LocationStrip, AnUnreferencedGpsBlockDoesNotRideAlong)
{
    ExifOptions o;
    o.makerNote = false;
    std::string tiff = ExifTiff(o);
    // The GPS pointer is IFD0's fourth entry: its tag becomes an unknown one.
    const std::size_t entry = 8 + 2 + 3 * 12;
    ASSERT_EQ(static_cast<unsigned char>(tiff[entry]), 0x25);
    tiff[entry] = 0x26;
    const std::string in = AfterSoi(PlainJpeg(), Segment(0xE1, std::string("Exif\0\0", 6) + tiff));
    const StrippedJpeg out = StripJpegMetadata(in);
    ASSERT_TRUE(out.ok);
    EXPECT_TRUE(out.changed);
    EXPECT_EQ(out.bytes.find("LEAK"), std::string::npos);
    EXPECT_EQ(ExifOrientation(out.bytes), 6);
}

// Damaged EXIF goes whole; a file whose markers do not parse is refused.
TEST(LocationStrip, DamagedExifGoesWholeAndBrokenFilesAreRefused)
{
    ExifOptions o;
    const std::string good = ExifTiff(o);
    struct Case {
        const char* what;
        std::string tiff;
    };
    std::string pastEnd = good;
    pastEnd[4] = '\xF0';  // IFD0 beyond the block
    std::string valuePastEnd = good;
    valuePastEnd[8 + 2 + 8 + 3] = '\x7F';  // the camera name's offset beyond the block
    std::string badOrder = good;
    badOrder[0] = 'X';
    const Case cases[] = {{"IFD0 past the end", pastEnd},
                          {"a value past the end", valuePastEnd},
                          {"no byte order", badOrder},
                          {"cut in IFD0", good.substr(0, 40)},
                          {"empty", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string in =
            AfterSoi(PlainJpeg(), Segment(0xE1, std::string("Exif\0\0", 6) + c.tiff) + IccSegment());
        const StrippedJpeg out = StripJpegMetadata(in);
        ASSERT_TRUE(out.ok);
        EXPECT_TRUE(out.changed);
        EXPECT_EQ(out.bytes.find("Exif"), std::string::npos);
        EXPECT_EQ(out.bytes.find("LEAK"), std::string::npos);
        EXPECT_EQ(out.bytes, AfterSoi(PlainJpeg(), IccSegment()));
    }
    const std::string refused[] = {"", "\xFF\xD8", "GIF89a", std::string("\xFF\xD8\xFF\xE1\x00\x01", 6),
                                   std::string("\xFF\xD8\xFF\xE1\xFF\xFF", 6) + "short",
                                   std::string("\xFF\xD8\x00\x00", 4)};
    for (const std::string& r : refused)
        EXPECT_FALSE(StripJpegMetadata(r).ok) << r;
}

// The web copy keeps only what decoding needs.
TEST(LocationStrip, ColourProfileOnlyKeepsNoExifNoComment)
{
    const std::string in = AfterSoi(WithLocation({}), Segment(0xFE, "a comment"));
    const StrippedJpeg out = StripJpegMetadata(in, JpegKeep::ColourProfileOnly);
    ASSERT_TRUE(out.ok);
    EXPECT_EQ(out.bytes, AfterSoi(PlainJpeg(), IccSegment()));
}

// Every cut of a tagged file, and every byte of its header changed: no read
// beyond the input (the sanitizers watch), no location in what comes out,
// and what comes out needs no second pass.
TEST(LocationStrip, EveryTruncationAndEveryChangedByteIsSafe)
{
    for (const bool big : {false, true}) {
        ExifOptions o;
        o.bigEndian = big;
        const std::string in = WithLocation(o);
        for (std::size_t n = 0; n <= in.size(); ++n) {
            const std::string cut = in.substr(0, n);
            JpegIccProfile(cut);
            UprightExifSegment(cut);
            const StrippedJpeg out = StripJpegMetadata(cut);
            if (!out.ok)
                continue;
            EXPECT_EQ(out.bytes.find("LEAK"), std::string::npos) << "cut at " << n;
            EXPECT_FALSE(StripJpegMetadata(out.bytes).changed) << "cut at " << n;
        }
        const std::size_t header = in.find(std::string("\xFF\xDA", 2));
        std::mt19937 random(7);
        for (std::size_t at = 2; at < header; ++at) {
            for (const int value : {0x00, 0xFF, static_cast<int>(random() & 0xFF), (in[at] ^ 0x80) & 0xFF}) {
                std::string changed = in;
                changed[at] = static_cast<char>(value);
                const StrippedJpeg out = StripJpegMetadata(changed);
                if (!out.ok)
                    continue;
                const StrippedJpeg again = StripJpegMetadata(out.bytes);
                EXPECT_TRUE(again.ok && !again.changed) << "byte " << at << " = " << value;
            }
        }
    }
}

// A profile split over APP2 chunks (in any order) comes back whole; chunks
// that do not add up give none.
TEST(LocationStrip, TheIccProfileFromItsChunks)
{
    auto chunk = [](int sequence, int count, const std::string& part) {
        return Segment(0xE2, std::string("ICC_PROFILE\0", 12) + static_cast<char>(sequence) +
                                 static_cast<char>(count) + part);
    };
    EXPECT_EQ(JpegIccProfile(AfterSoi(PlainJpeg(), chunk(2, 2, "second") + chunk(1, 2, "first "))), "first second");
    EXPECT_EQ(JpegIccProfile(AfterSoi(PlainJpeg(), chunk(1, 2, "first "))), "");
    EXPECT_EQ(JpegIccProfile(AfterSoi(PlainJpeg(), chunk(1, 1, "a") + chunk(1, 1, "b"))), "");
    EXPECT_EQ(JpegIccProfile(AfterSoi(PlainJpeg(), chunk(3, 2, "x"))), "");
    EXPECT_EQ(JpegIccProfile(PlainJpeg()), "");
}

// What a web-sized copy keeps when the location stays: the EXIF, upright.
TEST(LocationStrip, UprightExifSegmentSetsTheOrientationToOne)
{
    for (const bool big : {false, true}) {
        ExifOptions o;
        o.bigEndian = big;
        o.orientation = 8;
        const std::string segment = UprightExifSegment(WithLocation(o));
        ASSERT_FALSE(segment.empty());
        EXPECT_EQ(ExifOrientation(AfterSoi(PlainJpeg(), segment)), 1);
        EXPECT_EQ(segment.size(), ExifSegment(o).size());
        const std::string copy = WithSegmentAfterHeader(PlainJpeg(), segment);
        EXPECT_EQ(copy.find(segment), PlainJpeg().find("\xFF\xDB"));  // after SOI and JFIF
    }
}
