/*
 * Turns an uncompressed device-independent bitmap into a 32-bit QImage. The bitmap arrives as two
 * blocks: a header block holding a colour table or channel masks, and a pixel block. DibSize only
 * reads the claimed width and height. ConvertDib first checks the header, depth, compression, row
 * stride, block lengths and memory limit, and only then allocates; it then reads the colour table
 * or masks and converts the bitmap row by row. Channel turns a contiguous bit mask into a value
 * from 0 to 255.
 */
#include "dibconvert.h"

#include "spiabi.h"

#include <cstring>
#include <limits>
#include <new>

namespace vx {

namespace {

quint32 le32(const unsigned char *p)
{
    return quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24);
}

// One channel of a masked pixel, scaled to 0..255.
struct Channel {
    quint32 mask = 0;
    int shift = 0;
    quint32 max = 0;
    // Accepts an empty mask, whose channel then reads 0, or a single contiguous run of bits. For
    // example, 0x07E0 gives shift 5 and max 63.
    bool set(quint32 m)
    {
        mask = m;
        if (!m)
            return true;
        shift = __builtin_ctz(m);
        const quint32 v = m >> shift;
        if ((v & (v + 1)) != 0) // not one run of bits
            return false;
        max = v;
        return true;
    }
    // Scales linearly, so a 565 green field of 63 gives 63*255/63 = 255 and a field of 31 gives
    // 125.
    int of(quint32 px) const { return max ? int(((px & mask) >> shift) * 255 / max) : 0; }
};

} // namespace

QSize DibSize(const unsigned char *info, size_t infoBytes)
{
    if (!info || infoBytes < sizeof(SpiBitmapInfoHeader))
        return {};
    SpiBitmapInfoHeader h;
    std::memcpy(&h, info, sizeof h);
    if (h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == std::numeric_limits<qint32>::min())
        return {};
    return {h.biWidth, h.biHeight < 0 ? -h.biHeight : h.biHeight};
}

QImage ConvertDib(const unsigned char *info, size_t infoBytes, const unsigned char *bits, size_t bitsBytes,
                  qint64 memoryLimit)
{
    if (!info || !bits || infoBytes < sizeof(SpiBitmapInfoHeader))
        return {};
    SpiBitmapInfoHeader h;
    std::memcpy(&h, info, sizeof h);
    // biSize must be at least 40 and must lie inside the block, because the colour table is read
    // starting at info + biSize.
    if (h.biSize < 40 || h.biSize > infoBytes || h.biWidth <= 0 || h.biHeight == 0 ||
        h.biHeight == std::numeric_limits<qint32>::min() || h.biPlanes != 1)
        return {};
    const int depth = h.biBitCount;
    if (depth != 1 && depth != 4 && depth != 8 && depth != 16 && depth != 24 && depth != 32)
        return {};
    const bool masked = h.biCompression == SPI_BI_BITFIELDS;
    if (h.biCompression != SPI_BI_RGB && !(masked && (depth == 16 || depth == 32)))
        return {};
    const quint64 width = quint64(h.biWidth);
    const bool topDown = h.biHeight < 0;
    const quint64 height = topDown ? quint64(-qint64(h.biHeight)) : quint64(h.biHeight);
    // Capping width at 0x7FFFFFFF/32 keeps width*depth inside 32 bits even at depth 32.
    if (width > 0x7FFFFFFF / 32 || height > 0x7FFFFFFF)
        return {};
    // Rows are padded to whole 32-bit words. Two pixels at 24 bits are 48 bits, which round up to
    // 64, so each row is 8 bytes and two rows are 16.
    const quint64 stride = ((width * quint64(depth) + 31) / 32) * 4;
    if (height > std::numeric_limits<quint64>::max() / stride || stride * height > bitsBytes)
        return {};
    // Each output pixel takes 4 bytes, so width*height may be at most a quarter of memoryLimit. A
    // 2 x 2 picture passes with a limit of 16 (16/4 = 4) and gives null with 15 (15/4 = 3).
    if (width > quint64(std::numeric_limits<int>::max()) || height > quint64(std::numeric_limits<int>::max()) ||
        width * height > quint64(memoryLimit) / 4)
        return {};

    // The colour table (or the channel masks) follows the header.
    QList<QRgb> table;
    Channel r, g, b;
    if (depth <= 8) {
        // A biClrUsed of 0 means a full table of 2^depth entries. Larger counts, and tables
        // running past infoBytes, are refused: with biSize 40 and a 64-byte block at depth 8, 6
        // entries fit and 7 do not.
        const quint64 count = h.biClrUsed ? h.biClrUsed : (1u << depth);
        if (count > (1u << depth) || h.biSize + count * 4 > infoBytes)
            return {};
        const unsigned char *t = info + h.biSize;
        // Each entry is stored as blue, green, red and a reserved byte.
        for (quint64 i = 0; i < count; ++i)
            table.append(qRgb(t[i * 4 + 2], t[i * 4 + 1], t[i * 4]));
    } else if (masked) {
        if (infoBytes < 52)
            return {};
        const unsigned char *m = info + 40; // the masks stand in the longer headers at the same place
        if (!r.set(le32(m)) || !g.set(le32(m + 4)) || !b.set(le32(m + 8)))
            return {};
    } else if (depth == 16) {
        r.set(0x7C00);
        g.set(0x03E0);
        b.set(0x001F);
    }

    QImage image;
    try {
        image = QImage(int(width), int(height), QImage::Format_RGB32);
    } catch (const std::bad_alloc &) {
        return {};
    }
    if (image.isNull())
        return {};
    const QRgb black = qRgb(0, 0, 0);
    for (quint64 y = 0; y < height; ++y) {
        // Bottom-up bitmaps store the last row first, so image row y is read from stored row
        // height-1-y.
        const unsigned char *row = bits + (topDown ? y : height - 1 - y) * stride;
        auto *out = reinterpret_cast<QRgb *>(image.scanLine(int(y)));
        for (quint64 x = 0; x < width; ++x) {
            switch (depth) {
            case 1:
            case 4:
            case 8: {
                const quint64 bit = x * quint64(depth);
                const unsigned byte = row[bit / 8];
                // The leftmost pixel sits in the byte's highest bits. At depth 4, x = 0 is the
                // high nibble (shift 4) and x = 1 is the low nibble (shift 0).
                const unsigned index = (byte >> (8 - depth - bit % 8)) & ((1u << depth) - 1);
                // An index past the end of a short table is drawn black instead of being read from
                // outside the table.
                out[x] = index < unsigned(table.size()) ? table[index] : black;
                break;
            }
            case 16: {
                const quint32 px = quint32(row[x * 2]) | (quint32(row[x * 2 + 1]) << 8);
                out[x] = qRgb(r.of(px), g.of(px), b.of(px));
                break;
            }
            case 24:
                out[x] = qRgb(row[x * 3 + 2], row[x * 3 + 1], row[x * 3]);
                break;
            case 32: {
                const quint32 px = le32(row + x * 4);
                out[x] = masked ? qRgb(r.of(px), g.of(px), b.of(px)) : qRgb(row[x * 4 + 2], row[x * 4 + 1], row[x * 4]);
                break;
            }
            }
        }
    }
    return image;
}

} // namespace vx
