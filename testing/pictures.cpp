#include "pictures.h"

#include <array>

namespace vxtest {

namespace {

quint32 crc32(const QByteArray &data)
{
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    quint32 c = 0xFFFFFFFFu;
    for (const char ch : data)
        c = table[(c ^ uchar(ch)) & 0xFF] ^ (c >> 8);
    return ~c;
}

QByteArray be32(quint32 v)
{
    const char b[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    return QByteArray(b, 4);
}

QByteArray chunk(const char *type, const QByteArray &data)
{
    const QByteArray typed = QByteArray(type, 4) + data;
    return be32(quint32(data.size())) + typed + be32(crc32(typed));
}

// Bits packed from the least significant end, as deflate reads them.
class BitWriter {
public:
    void put(quint32 value, int count)
    {
        acc_ |= quint64(value) << used_;
        used_ += count;
        while (used_ >= 8) {
            out_.append(char(acc_ & 0xFF));
            acc_ >>= 8;
            used_ -= 8;
        }
    }
    // A Huffman code goes most significant bit first.
    void code(quint32 code, int length)
    {
        quint32 reversed = 0;
        for (int i = 0; i < length; ++i)
            reversed |= ((code >> i) & 1u) << (length - 1 - i);
        put(reversed, length);
    }
    QByteArray finish()
    {
        if (used_ > 0)
            out_.append(char(acc_ & 0xFF));
        return out_;
    }

private:
    QByteArray out_;
    quint64 acc_ = 0;
    int used_ = 0;
};

} // namespace

QByteArray blankPng(quint32 width, quint32 height)
{
    // Every row: filter byte 0 and `width` zero samples: all zeros.
    const quint64 total = quint64(height) * (quint64(width) + 1);
    BitWriter bits;
    bits.put(1, 1); // the final block
    bits.put(1, 2); // fixed codes
    bits.code(0x30, 8); // literal 0
    quint64 left = total - 1;
    for (; left >= 258; left -= 258) {
        bits.code(0xC5, 8); // length 258 (symbol 285)
        bits.code(0, 5);    // distance 1
    }
    for (; left > 0; --left)
        bits.code(0x30, 8);
    bits.code(0, 7); // end of block
    // The Adler-32 of zeros: a stays 1, b adds 1 per byte.
    const quint32 adler = (quint32(total % 65521) << 16) | 1u;
    const QByteArray idat = QByteArray("\x78\x01", 2) + bits.finish() + be32(adler);
    const QByteArray ihdr = be32(width) + be32(height) + QByteArray("\x08\x00\x00\x00\x00", 5);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) + chunk("IDAT", idat) + chunk("IEND", {});
}

} // namespace vxtest
