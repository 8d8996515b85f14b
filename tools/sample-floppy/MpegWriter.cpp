/*
 * Builds an MPEG-1 system stream bit by bit. VideoStream draws each frame through Pixel and codes
 * it in PutPicture as an intra picture whose 8x8 blocks carry only a DC value, so every block is
 * flat. BitWriter packs all fields most significant bit first. MpegClip then cuts the finished
 * video bytes into 2000-byte chunks and wraps each in a pack with a system clock reference and a
 * video packet. Only the first pack carries the system header and a presentation time, and the
 * stream closes with the end code.
 */
#include "MpegWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace snapwell::tools {

namespace {

// 160x112 gives 10 x 7 macroblocks; both sizes must stay multiples of 16 for the divisions below
// to cover every pixel.
constexpr int kWidth = 160;
constexpr int kHeight = 112;
constexpr int kMbWidth = kWidth / 16;
constexpr int kMbHeight = kHeight / 16;
// The group-of-pictures time code in VideoStream also assumes 25 frames a second.
constexpr int kFrameRateCode = 3;  // 25 frames a second
constexpr int kBitRate = 1150000;
constexpr std::uint64_t kClock = 90000;  // system clock of time stamps

class BitWriter {
public:
    // Appends the low `bits` bits of value, highest first; higher bits are dropped. Each full byte
    // goes to m_bytes, and a partial byte waits in m_acc.
    void Put(std::uint32_t value, int bits)
    {
        for (int i = bits - 1; i >= 0; --i) {
            m_acc = static_cast<std::uint8_t>((m_acc << 1) | ((value >> i) & 1u));
            if (++m_used == 8) {
                m_bytes.push_back(m_acc);
                m_acc = 0;
                m_used = 0;
            }
        }
    }
    // Writes a VLC given as text; any character other than '1' writes a 0 bit.
    void Code(const char* bits)
    {
        for (const char* b = bits; *b; ++b)
            Put(*b == '1' ? 1 : 0, 1);
    }
    // Zero bits up to the next byte, as before every start code.
    void Align()
    {
        while (m_used != 0)
            Put(0, 1);
    }
    // A start code is the byte-aligned prefix 00 00 01 followed by the code byte, so after it the
    // writer is on a byte boundary again.
    void StartCode(std::uint8_t code)
    {
        Align();
        Put(0x000001, 24);
        Put(code, 8);
    }
    // Holds only complete bytes, so a trailing partial byte is lost unless Align runs first.
    const std::vector<std::uint8_t>& bytes() const { return m_bytes; }

private:
    std::vector<std::uint8_t> m_bytes;
    std::uint8_t m_acc = 0;
    int m_used = 0;
};

// dct_dc_size VLCs.
const char* const kLumaSize[] = {"100", "00", "01", "101", "110", "1110", "11110", "111110", "1111110"};
const char* const kChromaSize[] = {"00", "01", "10", "110", "1110", "11110", "111110", "1111110", "11111110"};

// size is the bit length of |diff|. For diff -5 it is 3: luma code "101", then -5 + 8 - 1 = 2
// written as "010". For diff 6 it writes "101" then "110". The tables end at size 8, so |diff|
// must stay below 256.
void PutDc(BitWriter& w, int diff, bool luma)
{
    int size = 0;
    for (int a = std::abs(diff); a > 0; a >>= 1)
        ++size;
    w.Code(luma ? kLumaSize[size] : kChromaSize[size]);
    if (size > 0)
        w.Put(static_cast<std::uint32_t>(diff > 0 ? diff : diff + (1 << size) - 1), size);
    w.Code("10");  // end of block: no AC coefficient
}

struct Yuv {
    int y, cb, cr;
};

Yuv Colour(double r, double g, double b)
{
    // Clamping to 1..254 keeps every difference between two values, or from the predictor start of
    // 128, below 256, so PutDc's size stays within its tables.
    auto c = [](double v) { return std::clamp(static_cast<int>(std::lround(v)), 1, 254); };
    return {c(0.299 * r + 0.587 * g + 0.114 * b), c(128 - 0.168736 * r - 0.331264 * g + 0.5 * b),
            c(128 + 0.5 * r - 0.418688 * g - 0.081312 * b)};
}

// The picture at pixel (x, y) of frame f.
Yuv Pixel(int variant, int f, int x, int y)
{
    // The ball's centre moves 3 pixels a frame from x 20 and wraps every 120 pixels: frame 50
    // gives bx 20 + 30 = 50. Its height swings 30 pixels around 56, and any point closer than 18
    // takes the ball's colour.
    const double bx = 20 + std::fmod(f * 3.0, kWidth - 40), by = 56 + 30 * std::sin(f / 6.0);
    const double d = std::hypot(x - bx, y - by);
    if (d < 18)
        return variant == 0 ? Colour(230, 60, 40) : Colour(250, 220, 40);
    const double t = static_cast<double>(y) / kHeight;
    return variant == 0 ? Colour(60 + 120 * t, 120 + 60 * t, 220 - 120 * t) : Colour(40, 90 + 100 * t, 60 + 40 * t);
}

void PutPicture(BitWriter& w, int variant, int f, int temporalReference)
{
    w.StartCode(0x00);  // picture
    w.Put(static_cast<std::uint32_t>(temporalReference & 0x3ff), 10);
    w.Put(1, 3);       // intra-coded
    w.Put(0xffff, 16);  // vbv_delay: variable
    w.Put(0, 1);        // extra_bit_picture
    for (int mby = 0; mby < kMbHeight; ++mby) {
        w.StartCode(static_cast<std::uint8_t>(mby + 1));  // slice per row
        w.Put(8, 5);  // quantizer_scale
        w.Put(0, 1);  // extra_bit_slice
        // The DC predictors restart at 128 at every slice, so a decoder predicts each row's first
        // difference from the same value.
        int predY = 128, predCb = 128, predCr = 128;
        for (int mbx = 0; mbx < kMbWidth; ++mbx) {
            // An increment of 1 with no skipped macroblocks codes every macroblock of the row in
            // turn.
            w.Code("1");  // macroblock_address_increment 1
            w.Code("1");  // macroblock_type: intra
            for (int b = 0; b < 4; ++b) {
                // b % 2 picks the left or right block and b / 2 the top or bottom, in the order of
                // the four luma blocks, and + 4 samples near the block's centre. For mbx 1 and b
                // 3, x = 16 + 8 + 4 = 28.
                const int x = mbx * 16 + (b % 2) * 8 + 4, y = mby * 16 + (b / 2) * 8 + 4;
                const int v = Pixel(variant, f, x, y).y;
                PutDc(w, v - predY, true);
                predY = v;
            }
            // One chroma sample per macroblock, taken at its centre, serves both 8x8 chroma
            // blocks.
            const Yuv c = Pixel(variant, f, mbx * 16 + 8, mby * 16 + 8);
            PutDc(w, c.cb - predCb, false);
            predCb = c.cb;
            PutDc(w, c.cr - predCr, false);
            predCr = c.cr;
        }
    }
}

std::vector<std::uint8_t> VideoStream(int variant, int frames)
{
    BitWriter w;
    w.StartCode(0xb3);  // sequence header
    w.Put(kWidth, 12);
    w.Put(kHeight, 12);
    w.Put(1, 4);  // square pixels
    w.Put(kFrameRateCode, 4);
    // The bit rate is stored in units of 400 bit/s: 1150000 / 400 = 2875.
    w.Put(kBitRate / 400, 18);
    w.Put(1, 1);   // marker
    w.Put(20, 10);  // vbv_buffer_size (x 16 kbit)
    w.Put(1, 1);   // constrained parameters
    w.Put(0, 1);   // default intra matrix
    w.Put(0, 1);   // default non-intra matrix
    for (int f = 0; f < frames; ++f) {
        // Every twelfth frame opens a group of pictures whose time code comes from the frame count
        // at 25 a second. Frame 36 gives 1 second and picture 11.
        if (f % 12 == 0) {
            w.StartCode(0xb8);  // group of pictures
            const int seconds = f / 25, pictures = f % 25;
            w.Put(0, 1);  // drop frame
            w.Put(0, 5);  // hours
            w.Put(static_cast<std::uint32_t>(seconds / 60), 6);
            w.Put(1, 1);  // marker
            w.Put(static_cast<std::uint32_t>(seconds % 60), 6);
            w.Put(static_cast<std::uint32_t>(pictures), 6);
            w.Put(1, 1);  // closed GOP
            w.Put(0, 1);  // broken link
        }
        // Since every picture is intra and kept in order, the temporal reference simply restarts
        // at 0 in each group.
        PutPicture(w, variant, f, f % 12);
    }
    w.StartCode(0xb7);  // sequence end
    w.Align();
    return w.bytes();
}

// Writes a 33-bit time in 3 + 15 + 15 bits behind a 4-bit prefix, each part followed by a marker
// bit, 40 bits in all.
void PutTimeStamp(BitWriter& w, std::uint32_t prefix, std::uint64_t t)
{
    w.Put(prefix, 4);
    w.Put(static_cast<std::uint32_t>((t >> 30) & 7), 3);
    w.Put(1, 1);
    w.Put(static_cast<std::uint32_t>((t >> 15) & 0x7fff), 15);
    w.Put(1, 1);
    w.Put(static_cast<std::uint32_t>(t & 0x7fff), 15);
    w.Put(1, 1);
}

}  // namespace

QByteArray MpegClip(int variant, int frames)
{
    const std::vector<std::uint8_t> video = VideoStream(variant, frames);
    // 2975 units of 50 bytes/s: 2875 for the video's 143750 bytes a second, plus 100 units of
    // room.
    const std::uint32_t muxRate = kBitRate / 400 + 100;  // units of 50 bytes/s
    constexpr std::size_t kChunk = 2000;
    BitWriter w;
    std::uint64_t scr = 0;
    for (std::size_t at = 0; at < video.size(); at += kChunk) {
        const std::size_t n = std::min(kChunk, video.size() - at);
        w.StartCode(0xba);  // pack
        PutTimeStamp(w, 0b0010, scr);
        w.Put(1, 1);
        w.Put(muxRate, 22);
        w.Put(1, 1);
        if (at == 0) {
            w.StartCode(0xbb);  // system header
            w.Put(12, 16);      // header length
            w.Put(1, 1);
            w.Put(muxRate, 22);
            w.Put(1, 1);
            w.Put(0, 6);  // audio bound
            w.Put(0, 1);  // fixed
            w.Put(1, 1);  // constrained parameters stream
            w.Put(0, 1);  // audio lock
            w.Put(1, 1);  // video lock
            w.Put(1, 1);
            w.Put(1, 5);  // video bound
            w.Put(0xff, 8);
            w.Put(0xe0, 8);  // video stream 0
            w.Put(0b11, 2);
            w.Put(1, 1);    // buffer bound scale: 1024 bytes
            w.Put(46, 13);  // buffer size bound
        }
        const bool first = at == 0;
        w.StartCode(0xe0);  // video packet
        // The length counts the bytes after this field. In the first packet that is 2 bytes of
        // buffer fields, 5 bytes of time stamp and the chunk; in the others it is 1 byte and the
        // chunk.
        w.Put(static_cast<std::uint32_t>(n + (first ? 7 : 1)), 16);
        if (first) {
            w.Put(0b01, 2);  // STD buffer
            w.Put(1, 1);
            w.Put(46, 13);
            PutTimeStamp(w, 0b0010, kClock / 4);  // presentation time
        } else {
            w.Put(0x0f, 8);  // no time stamps
        }
        for (std::size_t i = 0; i < n; ++i)
            w.Put(video[at + i], 8);
        // The clock advances by the time the chunk takes at the bit rate, truncated to whole
        // ticks. A 2000-byte chunk adds 16000 * 90000 / 1150000 = 1252.
        scr += static_cast<std::uint64_t>(n) * 8 * kClock / kBitRate;
    }
    w.StartCode(0xb9);  // end of the stream
    const auto& bytes = w.bytes();
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()));
}

}  // namespace snapwell::tools
