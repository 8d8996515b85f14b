#include "DngFile.h"

#include <vector>

namespace snapwell::tools {

namespace {

// Little-endian TIFF writing: IFD entries point into a data area after them.
struct Tiff {
    QByteArray bytes;
    void U16(quint16 v) { bytes.append(char(v & 0xFF)).append(char(v >> 8)); }
    void U32(quint32 v)
    {
        U16(quint16(v & 0xFFFF));
        U16(quint16(v >> 16));
    }
    void Put32(int at, quint32 v)
    {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = char((v >> (8 * i)) & 0xFF);
    }
};

struct Entry {
    quint16 tag, type;
    quint32 count;
    quint32 value;  // inline value or, for `data`, its offset (filled in)
    QByteArray data = {};
};

// Writes one IFD at the end of `t` and the data of its long entries after
// it; returns where the "next IFD" field and each entry's value lie.
std::vector<int> WriteIfd(Tiff& t, std::vector<Entry> entries)
{
    std::vector<int> valueAt;
    t.U16(quint16(entries.size()));
    const int start = int(t.bytes.size());
    const int dataStart = start + int(entries.size()) * 12 + 4;
    int data = dataStart;
    for (auto& e : entries) {
        t.U16(e.tag);
        t.U16(e.type);
        t.U32(e.count);
        valueAt.push_back(int(t.bytes.size()));
        if (!e.data.isEmpty()) {
            t.U32(quint32(data));
            data += int(e.data.size() + (e.data.size() & 1));
        } else if (e.type == 3 && e.count == 1) {
            t.U16(quint16(e.value));
            t.U16(0);
        } else {
            t.U32(e.value);
        }
    }
    valueAt.push_back(int(t.bytes.size()));  // next IFD
    t.U32(0);
    for (auto& e : entries)
        if (!e.data.isEmpty()) {
            t.bytes.append(e.data);
            if (e.data.size() & 1)
                t.bytes.append('\0');
        }
    return valueAt;
}

QByteArray Shorts(std::initializer_list<quint16> values)
{
    Tiff t;
    for (auto v : values)
        t.U16(v);
    return t.bytes;
}

}  // namespace

QByteArray DngWithPreview(const QByteArray& jpeg, int previewWidth, int previewHeight, int orientation)
{
    // The raw picture is bigger than the preview, as in a camera's file, so
    // libraw takes the preview for the thumbnail and the CFA for the raw.
    const int rawW = previewWidth * 3, rawH = previewHeight * 3;
    const QByteArray rawData(rawW * rawH * 2, '\0');

    Tiff t;
    t.bytes = QByteArray("II\x2A\x00\x08\x00\x00\x00", 8);
    const QByteArray model("SNAPWELL Test DNG\0", 18);
    std::vector<Entry> ifd0 = {
        {254, 4, 1, 1},
        {256, 4, 1, quint32(previewWidth)},
        {257, 4, 1, quint32(previewHeight)},
        {258, 3, 3, 0, Shorts({8, 8, 8})},
        {259, 3, 1, 7},
        {262, 3, 1, 6},
        {271, 2, 9, 0, QByteArray("SNAPWELL\0", 9)},
        {272, 2, 5, 0, QByteArray("Test\0", 5)},
        {273, 4, 1, 0},  // the preview's offset, filled in below
        {274, 3, 1, quint32(orientation)},
        {277, 3, 1, 3},
        {278, 4, 1, quint32(previewHeight)},
        {279, 4, 1, quint32(jpeg.size())},
        {330, 4, 1, 0},  // the raw IFD's offset, below
        {50706, 1, 4, 0x00000401},
        {50708, 2, quint32(model.size()), 0, model},
    };
    const std::vector<int> at0 = WriteIfd(t, ifd0);
    const int rawIfd = int(t.bytes.size());
    std::vector<Entry> raw = {
        {254, 4, 1, 0},
        {256, 4, 1, quint32(rawW)},
        {257, 4, 1, quint32(rawH)},
        {258, 3, 1, 16},
        {259, 3, 1, 1},
        {262, 3, 1, 32803},
        {273, 4, 1, 0},
        {277, 3, 1, 1},
        {278, 4, 1, quint32(rawH)},
        {279, 4, 1, quint32(rawData.size())},
        {33421, 3, 2, 0x00020002},
        {33422, 1, 4, 0x02010100},
        {50717, 4, 1, 4095},
    };
    const std::vector<int> atRaw = WriteIfd(t, raw);
    t.Put32(at0[13], quint32(rawIfd));
    t.Put32(at0[8], quint32(t.bytes.size()));
    t.bytes.append(jpeg);
    if (t.bytes.size() & 1)
        t.bytes.append('\0');
    t.Put32(atRaw[6], quint32(t.bytes.size()));
    t.bytes.append(rawData);
    return t.bytes;
}

}  // namespace snapwell::tools
