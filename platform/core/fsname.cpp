/*
 * Converts file names between native bytes and QString without loss. fromNative decodes strict
 * UTF-8 and turns each byte outside a valid sequence into the lone unit U+DC00 plus that byte;
 * toNative writes those units back as the bytes they came from. hasRawBytes finds such units, and
 * displayText and display swap them for U+FFFD so a name can be shown, display also turning
 * control characters into visible pictures.
 */
#include "platform/core/fsname.h"

#include <algorithm>
#include <cstring>

namespace vx::fsname {

namespace {

constexpr char16_t kEscapeBase = 0xDC00;

// Only bytes 0x80 to 0xFF are ever escaped, as every byte below 0x80 is valid on its own, so
// escapes fall in U+DC80 to U+DCFF.
bool isEscape(char16_t u) { return u >= 0xDC80 && u <= 0xDCFF; }

// Length of the valid UTF-8 sequence at p (1 to 4), or 0 when the byte there
// does not start one. Strict: no overlong forms, no surrogates, nothing past
// U+10FFFF, so each such byte is escaped on its own.
int validSequence(const unsigned char *p, qsizetype left, char32_t *cp)
{
    const unsigned char b = p[0];
    if (b < 0x80) {
        *cp = b;
        return 1;
    }
    int n;
    char32_t c;
    char32_t min;
    if (b >= 0xC2 && b <= 0xDF) {
        n = 2;
        c = b & 0x1F;
        min = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
        n = 3;
        c = b & 0x0F;
        min = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
        n = 4;
        c = b & 0x07;
        min = 0x10000;
    } else {
        return 0;
    }
    if (left < n)
        return 0;
    for (int i = 1; i < n; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (p[i] & 0x3F);
    }
    // C3 A9 gives 0x03 << 6 | 0x29 = 0xE9, at least 0x80, so one code point; C0 80 fails at the
    // lead-byte check, and E0 80 80 gives 0, below 0x800, so each of its bytes is escaped on its
    // own.
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return 0;
    *cp = c;
    return n;
}

} // namespace

QString fromNative(const char *bytes, qsizetype size)
{
    QString out;
    out.reserve(size);
    const auto *p = reinterpret_cast<const unsigned char *>(bytes);
    qsizetype i = 0;
    while (i < size) {
        char32_t cp = 0;
        const int n = validSequence(p + i, size - i, &cp);
        if (n == 0) {
            // Byte 0xFF, for example, becomes U+DCFF.
            out.append(QChar(char16_t(kEscapeBase + p[i])));
            ++i;
            continue;
        }
        // Code points past U+FFFF become a pair: U+1F600 gives v = 0xF600, high 0xD800 + 0x3D and
        // low 0xDC00 + 0x200.
        if (cp >= 0x10000) {
            const char32_t v = cp - 0x10000;
            out.append(QChar(char16_t(0xD800 + (v >> 10))));
            out.append(QChar(char16_t(0xDC00 + (v & 0x3FF))));
        } else {
            out.append(QChar(char16_t(cp)));
        }
        i += n;
    }
    return out;
}

QString fromNative(const char *bytes) { return bytes ? fromNative(bytes, qsizetype(std::strlen(bytes))) : QString(); }

QByteArray toNative(const QString &name)
{
    QByteArray out;
    // Each UTF-16 unit makes at most three bytes; a pair's two units make four.
    out.reserve(name.size() * 3);
    const char16_t *u = reinterpret_cast<const char16_t *>(name.constData());
    const qsizetype n = name.size();
    auto put = [&out](char32_t c) {
        if (c < 0x80) {
            out.append(char(c));
        } else if (c < 0x800) {
            out.append(char(0xC0 | (c >> 6)));
            out.append(char(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.append(char(0xE0 | (c >> 12)));
            out.append(char(0x80 | ((c >> 6) & 0x3F)));
            out.append(char(0x80 | (c & 0x3F)));
        } else {
            out.append(char(0xF0 | (c >> 18)));
            out.append(char(0x80 | ((c >> 12) & 0x3F)));
            out.append(char(0x80 | ((c >> 6) & 0x3F)));
            out.append(char(0x80 | (c & 0x3F)));
        }
    };
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = u[i];
        // Pairs are taken first, so a pair's low half is never read as an escape; as fromNative
        // never emits a lone high surrogate, each escape it made comes back as its byte.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && u[i + 1] >= 0xDC00 && u[i + 1] <= 0xDFFF) {
            put(0x10000 + ((char32_t(c) - 0xD800) << 10) + (u[i + 1] - 0xDC00));
            ++i;
        } else if (isEscape(c)) {
            out.append(char(c - kEscapeBase));
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            // A lone surrogate outside the escape range stands for no byte and is written as
            // U+FFFD.
            put(0xFFFD);
        } else {
            put(c);
        }
    }
    return out;
}

bool hasRawBytes(const QString &name)
{
    const char16_t *u = reinterpret_cast<const char16_t *>(name.constData());
    const qsizetype n = name.size();
    for (qsizetype i = 0; i < n; ++i) {
        // Pairs are skipped whole so their low half, which may lie in the escape range, is not
        // counted.
        if (u[i] >= 0xD800 && u[i] <= 0xDBFF && i + 1 < n && u[i + 1] >= 0xDC00 && u[i + 1] <= 0xDFFF) {
            ++i;
            continue;
        }
        if (isEscape(u[i]))
            return true;
    }
    return false;
}

QString displayText(const QString &text)
{
    if (!hasRawBytes(text))
        return text;
    QString out = text;
    char16_t *u = reinterpret_cast<char16_t *>(out.data());
    const qsizetype n = out.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (u[i] >= 0xD800 && u[i] <= 0xDBFF && i + 1 < n && u[i + 1] >= 0xDC00 && u[i + 1] <= 0xDFFF)
            ++i;
        else if (u[i] >= 0xD800 && u[i] <= 0xDFFF)
            u[i] = 0xFFFD;
    }
    return out;
}

QString display(const QString &name)
{
    const auto control = [](char16_t c) { return c < 0x20 || c == 0x7F; };
    const char16_t *in = reinterpret_cast<const char16_t *>(name.constData());
    // Names with no escapes and no control characters are returned unchanged.
    if (!hasRawBytes(name) && std::none_of(in, in + name.size(), control))
        return name;
    QString out = name;
    char16_t *u = reinterpret_cast<char16_t *>(out.data());
    const qsizetype n = out.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (u[i] >= 0xD800 && u[i] <= 0xDBFF && i + 1 < n && u[i + 1] >= 0xDC00 && u[i + 1] <= 0xDFFF) {
            ++i;
            continue;
        }
        if (u[i] >= 0xD800 && u[i] <= 0xDFFF)
            u[i] = 0xFFFD;
        else if (control(u[i])) // a line break in a name stays on its line: its picture (U+240A)
            u[i] = u[i] == 0x7F ? 0x2421 : 0x2400 + u[i];
    }
    return out;
}

} // namespace vx::fsname
