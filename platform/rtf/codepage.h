#pragma once
// Byte text in Windows code pages, through iconv: CP932 is iconv's "CP932"
// (Qt's SHIFT_JIS rejects what Windows writes, such as "～").
#include <QByteArray>
#include <QString>

#include <optional>

namespace vx::text {

// Decodes `bytes` in code page `cp` (932, 1252, 936, ...). Bytes the code page
// does not map become U+FFFD; nullopt when the code page is unknown here.
std::optional<QString> decode(const QByteArray &bytes, int cp);
// Strict decoding: nullopt when any byte sequence is invalid.
std::optional<QString> decodeStrict(const QByteArray &bytes, int cp);
// Encodes `text` in code page `cp`; nullopt when a character has no mapping
// (`*bad` its index).
std::optional<QByteArray> encode(const QString &text, int cp, qsizetype *bad = nullptr);

// Bytes no character stands for, kept in text: the byte b is the character
// kRawByteBase + b (private-use characters iconv's CP932 never gives).
inline constexpr char16_t kRawByteBase = 0xF700;
inline bool isRawByte(QChar c) { return c.unicode() >= kRawByteBase && c.unicode() <= kRawByteBase + 0xFF; }

// The Unicode encodings of plain text files, by their Windows code page numbers.
inline constexpr int kUtf8 = 65001;
inline constexpr int kUtf16Le = 1200;
inline constexpr int kUtf16Be = 1201;

// How bytes read in an encoding: characters beyond ASCII, and stretches of
// bytes that stand for none (an invalid or cut UTF-8 sequence is one).
struct ReadCounts {
    qsizetype wide = 0;
    qsizetype kept = 0;
};

// Text in CP932, UTF-8 or UTF-16 (kUtf16Le, kUtf16Be; no byte order mark)
// whose every byte survives a round trip. Bytes that stand for no character
// (an invalid or cut UTF-8 sequence, a lone UTF-16 surrogate, an odd last
// byte, a CP932 byte or pair iconv does not read or writes back otherwise)
// are held as kRawByteBase + byte, each where it stood. In a UTF text
// with such bytes, the characters kRawByteBase..+0xFF it spells are held as
// their bytes as well, so that each of those characters is always a byte.
// `raw` tells whether any byte was kept.
QString decodeKeeping(QByteArrayView bytes, int cp, bool *raw, ReadCounts *counts = nullptr);

// How `bytes` read in UTF-8, without decoding them.
ReadCounts utf8Counts(QByteArrayView bytes);
// Whole UTF-8 (a byte order mark is text); nullopt when a byte does not read.
std::optional<QString> decodeUtf8(QByteArrayView bytes);
// UTF-8 that is not whole, as decodeKeeping reads it: every byte of an
// invalid or cut sequence kept, and the characters that stand for kept bytes
// held as their bytes.
QString utf8Keeping(QByteArrayView bytes);

// `text` in `cp` (932, kUtf8, kUtf16Le, kUtf16Be; no byte order mark); with
// `keptBytes`, the characters kRawByteBase + byte give their byte back.
// nullopt when a character has no form there (`*bad` its index). With
// `joined`, the bytes are read back: where a kept byte joins the bytes beside
// it into another character (a CP932 lead byte before a typed letter), or
// shifts the UTF-16 units after it, `*joined` takes the index in `text` where
// the reading first differs (-1 when it reads back as it should).
std::optional<QByteArray> encodeText(const QString &text, int cp, bool keptBytes, qsizetype *bad = nullptr,
                                     qsizetype *joined = nullptr);

// True for a byte that starts a two-byte character in a double-byte code page.
bool isLeadByte(unsigned char byte, int cp);

// Code page of an RTF \fcharset value (0 when it names none: ANSI, default, symbol).
int codePageOfCharset(int charset);

} // namespace vx::text
