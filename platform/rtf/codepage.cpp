#include "codepage.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vx::text {

namespace {

QByteArray iconvName(int cp)
{
    switch (cp) {
    case 932: return "CP932";
    case 936: return "CP936";
    case 949: return "CP949";
    case 950: return "CP950";
    case 874: return "CP874";
    case 10000: return "MACINTOSH";
    case 65001: return "UTF-8";
    default: break;
    }
    if (cp >= 1250 && cp <= 1258)
        return "CP" + QByteArray::number(cp);
    if (cp == 437 || cp == 850)
        return "CP" + QByteArray::number(cp);
    return {};
}

// RAII for one conversion handle.
struct Converter {
    iconv_t cd;
    Converter(const char *to, const char *from) : cd(iconv_open(to, from)) {}
    ~Converter()
    {
        if (ok())
            iconv_close(cd);
    }
    bool ok() const { return cd != reinterpret_cast<iconv_t>(-1); }
};

// Opening a conversion costs far more than a short conversion: the readers
// of code-page text keep one per code page and thread.
iconv_t decoderFor(int cp)
{
    struct Cache {
        std::map<int, std::unique_ptr<Converter>> byCp;
    };
    thread_local Cache cache;
    auto it = cache.byCp.find(cp);
    if (it == cache.byCp.end()) {
        const QByteArray name = iconvName(cp);
        auto c = std::make_unique<Converter>("UTF-16LE", name.constData());
        it = cache.byCp.emplace(cp, std::move(c)).first;
    }
    if (!it->second->ok())
        return reinterpret_cast<iconv_t>(-1);
    iconv(it->second->cd, nullptr, nullptr, nullptr, nullptr); // initial state
    return it->second->cd;
}

std::optional<QString> toUnicode(const QByteArray &bytes, int cp, bool strict)
{
    const QByteArray name = iconvName(cp);
    if (name.isEmpty())
        return std::nullopt;
    if (bytes.isEmpty())
        return QString();
    struct {
        iconv_t cd;
    } c{decoderFor(cp)};
    if (c.cd == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    QString out;
    out.reserve(bytes.size());
    thread_local std::string buf(65536, '\0');
    char *in = const_cast<char *>(bytes.constData());
    size_t inLeft = static_cast<size_t>(bytes.size());
    while (inLeft > 0) {
        char *o = buf.data();
        size_t oLeft = buf.size();
        const size_t r = iconv(c.cd, &in, &inLeft, &o, &oLeft);
        out.append(reinterpret_cast<const QChar *>(buf.data()), static_cast<qsizetype>((buf.size() - oLeft) / 2));
        if (r == static_cast<size_t>(-1)) {
            if (errno == E2BIG)
                continue;
            if (strict)
                return std::nullopt;
            // An invalid or cut-off sequence: one replacement per byte skipped.
            out.append(QChar::ReplacementCharacter);
            ++in;
            --inLeft;
            iconv(c.cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    return out;
}

// Appends `text` converted by `c` (from UTF-16LE) to `out`; false when a
// character has no form there, `*bad` then its index in `text`.
bool appendEncoded(Converter &c, QStringView text, QByteArray &out, qsizetype *bad = nullptr)
{
    iconv(c.cd, nullptr, nullptr, nullptr, nullptr);
    thread_local std::string buf(65536, '\0');
    char *in = reinterpret_cast<char *>(const_cast<QChar *>(text.data()));
    size_t inLeft = static_cast<size_t>(text.size()) * 2;
    while (inLeft > 0) {
        char *o = buf.data();
        size_t oLeft = buf.size();
        const size_t r = iconv(c.cd, &in, &inLeft, &o, &oLeft);
        out.append(buf.data(), static_cast<qsizetype>(buf.size() - oLeft));
        if (r == static_cast<size_t>(-1)) {
            if (errno == E2BIG)
                continue;
            if (bad)
                *bad = (in - reinterpret_cast<const char *>(text.data())) / 2;
            return false;
        }
    }
    char *o = buf.data();
    size_t oLeft = buf.size();
    iconv(c.cd, nullptr, nullptr, &o, &oLeft);
    out.append(buf.data(), static_cast<qsizetype>(buf.size() - oLeft));
    return true;
}

constexpr char16_t kNone = 0xFFFF;
constexpr char16_t kTwin = 0xFFFE;

// What iconv's CP932 reads every byte (at its value) and every pair (at lead
// * 256 + trail) as, when that is one character written back as the same
// bytes; kTwin for a character it writes back as other bytes, kNone for the
// others.
const std::vector<char16_t> &cp932Table()
{
    static const std::vector<char16_t> table = [] {
        std::vector<char16_t> t(65536, kNone);
        Converter dec("UTF-16LE", "CP932");
        Converter enc("CP932", "UTF-16LE");
        if (!dec.ok() || !enc.ok())
            return t;
        auto one = [&](const unsigned char *bytes, size_t n) -> char16_t {
            iconv(dec.cd, nullptr, nullptr, nullptr, nullptr);
            iconv(enc.cd, nullptr, nullptr, nullptr, nullptr);
            char16_t unit[4];
            char *in = reinterpret_cast<char *>(const_cast<unsigned char *>(bytes));
            size_t inLeft = n;
            char *o = reinterpret_cast<char *>(unit);
            size_t oLeft = sizeof unit;
            if (iconv(dec.cd, &in, &inLeft, &o, &oLeft) == static_cast<size_t>(-1) || inLeft != 0 ||
                sizeof unit - oLeft != 2)
                return kNone;
            unsigned char back[8];
            char *u = reinterpret_cast<char *>(unit);
            size_t uLeft = 2;
            char *b = reinterpret_cast<char *>(back);
            size_t bLeft = sizeof back;
            if (iconv(enc.cd, &u, &uLeft, &b, &bLeft) == static_cast<size_t>(-1) || sizeof back - bLeft != n ||
                std::memcmp(back, bytes, n) != 0)
                return kTwin;
            return unit[0];
        };
        for (int b = 0; b < 256; ++b) {
            const unsigned char c = static_cast<unsigned char>(b);
            if (!isLeadByte(c, 932))
                t[size_t(b)] = one(&c, 1);
        }
        for (int lead = 0x81; lead <= 0xFC; ++lead) {
            if (!isLeadByte(static_cast<unsigned char>(lead), 932))
                continue;
            for (int trail = 0x40; trail <= 0xFC; ++trail) {
                const unsigned char pair[2] = {static_cast<unsigned char>(lead), static_cast<unsigned char>(trail)};
                t[size_t(lead << 8 | trail)] = one(pair, 2);
            }
        }
        return t;
    }();
    return table;
}

QChar keptByte(unsigned char b) { return QChar(char16_t(kRawByteBase + b)); }

QString cp932Keeping(QByteArrayView bytes, bool *raw, ReadCounts &counts)
{
    const std::vector<char16_t> &t = cp932Table();
    QString out;
    out.resize(bytes.size());
    QChar *o = out.data();
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype n = bytes.size();
    bool any = false;
    bool inKept = false;
    for (qsizetype i = 0; i < n;) {
        const unsigned char b = p[i];
        if (isLeadByte(b, 932)) {
            const char16_t c = i + 1 < n ? t[size_t(b << 8 | p[i + 1])] : kNone;
            if (c == kTwin) {
                // A character of its own: both bytes kept together.
                *o++ = keptByte(b);
                *o++ = keptByte(p[i + 1]);
                any = true;
                inKept = false;
                ++counts.wide;
                i += 2;
                continue;
            }
            if (c != kNone) {
                *o++ = QChar(c);
                inKept = false;
                ++counts.wide;
                i += 2;
                continue;
            }
        } else if (const char16_t c = t[b]; c != kNone && c != kTwin) {
            *o++ = QChar(c);
            inKept = false;
            if (b >= 0x80)
                ++counts.wide;
            ++i;
            continue;
        }
        // Kept as it is; the byte after a lead byte is read on its own.
        *o++ = keptByte(b);
        any = true;
        if (!inKept)
            ++counts.kept;
        inKept = true;
        ++i;
    }
    out.truncate(o - out.constData());
    if (raw)
        *raw = any;
    return out;
}

bool isRawCode(char32_t c) { return c >= kRawByteBase && c <= char32_t(kRawByteBase) + 0xFF; }

// The length of the well-formed UTF-8 sequence `lead` starts and the range
// of the byte after it; length 0 when no sequence starts with it.
struct Utf8Lead {
    int length;
    unsigned char lo, hi;
};

Utf8Lead utf8Lead(unsigned char b)
{
    if (b >= 0xC2 && b <= 0xDF)
        return {2, 0x80, 0xBF};
    if (b == 0xE0)
        return {3, 0xA0, 0xBF};
    if (b == 0xED)
        return {3, 0x80, 0x9F}; // not a surrogate
    if (b >= 0xE1 && b <= 0xEF)
        return {3, 0x80, 0xBF};
    if (b == 0xF0)
        return {4, 0x90, 0xBF};
    if (b >= 0xF1 && b <= 0xF3)
        return {4, 0x80, 0xBF};
    if (b == 0xF4)
        return {4, 0x80, 0x8F};
    return {0, 0, 0};
}

// Walks UTF-8: `ascii(from, to)` for each stretch of ASCII, `whole(c, from,
// to)` for each well-formed sequence beyond it, `broken(from, to)` for each
// stretch that is not one (as far as it went well-formed).
template <typename Ascii, typename Whole, typename Broken>
void walkUtf8(QByteArrayView bytes, Ascii ascii, Whole whole, Broken broken)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        const qsizetype from = i;
        // ASCII eight bytes at a time.
        for (quint64 w; i + 8 <= n; i += 8) {
            std::memcpy(&w, p + i, 8);
            if (w & 0x8080808080808080ULL)
                break;
        }
        while (i < n && p[i] < 0x80)
            ++i;
        if (i > from)
            ascii(from, i);
        if (i == n)
            break;
        const Utf8Lead lead = utf8Lead(p[i]);
        qsizetype end = i + 1;
        if (lead.length > 0 && end < n && p[end] >= lead.lo && p[end] <= lead.hi) {
            ++end;
            while (end < i + lead.length && end < n && p[end] >= 0x80 && p[end] <= 0xBF)
                ++end;
        }
        if (end - i == lead.length) {
            char32_t c = p[i] & (0xFF >> (lead.length + 1));
            for (qsizetype k = i + 1; k < end; ++k)
                c = c << 6 | (p[k] & 0x3F);
            whole(c, i, end);
        } else {
            broken(i, end);
        }
        i = end;
    }
}

} // namespace

QString utf8Keeping(QByteArrayView bytes)
{
    // No sequence gives more UTF-16 units than it has bytes.
    QString out(bytes.size(), Qt::Uninitialized);
    QChar *o = out.data();
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto keep = [&](qsizetype from, qsizetype to) {
        for (qsizetype k = from; k < to; ++k)
            *o++ = keptByte(p[k]);
    };
    walkUtf8(
        bytes,
        [&](qsizetype from, qsizetype to) {
            for (qsizetype k = from; k < to; ++k)
                *o++ = QChar(char16_t(p[k]));
        },
        [&](char32_t c, qsizetype from, qsizetype to) {
            if (isRawCode(c)) {
                keep(from, to);
            } else if (QChar::requiresSurrogates(c)) {
                *o++ = QChar(QChar::highSurrogate(c));
                *o++ = QChar(QChar::lowSurrogate(c));
            } else {
                *o++ = QChar(char16_t(c));
            }
        },
        keep);
    out.truncate(o - out.constData());
    return out;
}

namespace {

// UTF-16 with each lone surrogate and an odd last byte kept as bytes, and,
// with `keepPrivate`, the units that stand for kept bytes as well.
QString utf16Keeping(QByteArrayView bytes, bool littleEndian, bool keepPrivate, ReadCounts &counts)
{
    const qsizetype n = bytes.size();
    // A unit kept as bytes takes two characters, at most one per byte.
    QString out(n, Qt::Uninitialized);
    QChar *o = out.data();
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto unit = [&](qsizetype i) {
        return char16_t(littleEndian ? p[i] | p[i + 1] << 8 : p[i] << 8 | p[i + 1]);
    };
    for (qsizetype i = 0; i + 1 < n; i += 2) {
        const char16_t u = unit(i);
        if (QChar::isHighSurrogate(u) && i + 3 < n && QChar::isLowSurrogate(unit(i + 2))) {
            *o++ = QChar(u);
            *o++ = QChar(unit(i + 2));
            ++counts.wide;
            i += 2;
            continue;
        }
        const bool lone = QChar::isSurrogate(u);
        if (!lone && !(keepPrivate && isRawCode(u))) {
            *o++ = QChar(u);
            if (u >= 0x80)
                ++counts.wide;
            continue;
        }
        if (lone)
            ++counts.kept;
        *o++ = keptByte(p[i]);
        *o++ = keptByte(p[i + 1]);
    }
    if (n % 2 != 0) {
        *o++ = keptByte(p[n - 1]);
        ++counts.kept;
    }
    out.truncate(o - out.constData());
    return out;
}

// decodeKeeping; `always` reads private characters as kept bytes even when
// no byte had to be kept (reading back what encodeText wrote).
QString keeping(QByteArrayView bytes, int cp, bool always, bool *raw, ReadCounts &counts)
{
    bool any = false;
    QString s;
    switch (cp) {
    case kUtf8:
        if (!always) {
            if (std::optional<QString> whole = decodeUtf8(bytes)) {
                s = std::move(*whole);
                break;
            }
            counts = utf8Counts(bytes);
        }
        s = utf8Keeping(bytes);
        any = true;
        break;
    case kUtf16Le:
    case kUtf16Be:
        s = utf16Keeping(bytes, cp == kUtf16Le, always, counts);
        if (!always && counts.kept > 0) {
            counts = ReadCounts();
            s = utf16Keeping(bytes, cp == kUtf16Le, true, counts);
        }
        any = counts.kept > 0 || always;
        break;
    default: s = cp932Keeping(bytes, &any, counts); break;
    }
    if (raw)
        *raw = any;
    return s;
}

void appendUtf16(QStringView run, bool littleEndian, QByteArray &out)
{
    const qsizetype at = out.size();
    out.resize(at + run.size() * 2);
    char *o = out.data() + at;
    for (const QChar c : run) {
        const char16_t u = c.unicode();
        *o++ = char(littleEndian ? u & 0xFF : u >> 8);
        *o++ = char(littleEndian ? u >> 8 : u & 0xFF);
    }
}

} // namespace

ReadCounts utf8Counts(QByteArrayView bytes)
{
    ReadCounts counts;
    walkUtf8(
        bytes, [](qsizetype, qsizetype) {},
        [&](char32_t c, qsizetype, qsizetype) { counts.wide += isRawCode(c) ? 0 : 1; },
        [&](qsizetype, qsizetype) { ++counts.kept; });
    return counts;
}

std::optional<QString> decodeUtf8(QByteArrayView bytes)
{
    // A start that is not UTF-8 spares decoding the whole (a large CP932
    // file would take as much memory again for nothing).
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    qsizetype start = std::min<qsizetype>(bytes.size(), 65536);
    while (start > 0 && start < bytes.size() && (p[start] & 0xC0) == 0x80)
        --start;
    if (utf8Counts(bytes.first(start)).kept > 0)
        return std::nullopt;
    // Qt's conversion is the quicker one. It drops one byte order mark it
    // begins with, which is text here; it marks every invalid sequence with
    // U+FFFD, so only text holding that character needs a closer look.
    QString s = QString::fromUtf8(bytes);
    if (bytes.startsWith("\xEF\xBB\xBF"))
        s.prepend(QChar(0xFEFF));
    if (s.contains(QChar::ReplacementCharacter) && utf8Counts(bytes).kept > 0)
        return std::nullopt;
    return s;
}

QString decodeKeeping(QByteArrayView bytes, int cp, bool *raw, ReadCounts *counts)
{
    ReadCounts mine;
    return keeping(bytes, cp, false, raw, counts ? *counts : mine);
}

std::optional<QByteArray> encodeText(const QString &text, int cp, bool keptBytes, qsizetype *bad, qsizetype *joined)
{
    std::optional<Converter> sjis;
    if (cp != kUtf8 && cp != kUtf16Le && cp != kUtf16Be) {
        sjis.emplace("CP932", "UTF-16LE");
        if (!sjis->ok())
            return std::nullopt;
    }
    QByteArray out;
    if (cp != kUtf8)
        out.reserve(text.size() * 2);
    // What each stretch reads as on its own, for the reading of the whole
    // to be compared with: where a stretch starts there and in `text`.
    struct Stretch {
        qsizetype read, at;
        bool kept;
    };
    std::vector<Stretch> stretches;
    QString expected;
    const qsizetype n = text.size();
    // Only kept bytes can join their neighbours.
    const bool check = joined && keptBytes && std::any_of(text.cbegin(), text.cend(), isRawByte);
    if (joined)
        *joined = -1;
    for (qsizetype from = 0; from < n;) {
        qsizetype to = from;
        const bool kept = keptBytes && isRawByte(text[from]);
        while (to < n && (keptBytes && isRawByte(text[to])) == kept)
            ++to;
        const QStringView run = QStringView(text).sliced(from, to - from);
        const qsizetype start = out.size();
        if (kept) {
            for (const QChar c : run)
                out += char(c.unicode() - kRawByteBase);
        } else if (cp == kUtf8) {
            if (out.isEmpty())
                out = run.toUtf8(); // no copy of a whole text
            else
                out += run.toUtf8();
        } else if (cp == kUtf16Le || cp == kUtf16Be) {
            appendUtf16(run, cp == kUtf16Le, out);
        } else {
            qsizetype at = 0;
            if (!appendEncoded(*sjis, run, out, &at)) {
                if (bad)
                    *bad = from + at;
                return std::nullopt;
            }
        }
        if (check) {
            stretches.push_back({expected.size(), from, kept});
            if (kept) {
                expected += run;
            } else {
                ReadCounts unused;
                expected += keeping(QByteArrayView(out).sliced(start), cp, true, nullptr, unused);
            }
        }
        from = to;
    }
    if (check) {
        ReadCounts unused;
        const QString back = keeping(out, cp, true, nullptr, unused);
        const auto [b, e] = std::mismatch(back.cbegin(), back.cend(), expected.cbegin(), expected.cend());
        if (b != back.cend() || e != expected.cend()) {
            const qsizetype k = e - expected.cbegin();
            auto at = std::upper_bound(stretches.begin(), stretches.end(), k,
                                       [](qsizetype v, const Stretch &x) { return v < x.read; });
            if (at == stretches.begin()) {
                *joined = 0;
            } else {
                --at;
                *joined = at->kept ? at->at + (k - at->read) : at->at;
            }
        }
    }
    return out;
}

std::optional<QString> decode(const QByteArray &bytes, int cp) { return toUnicode(bytes, cp, false); }
std::optional<QString> decodeStrict(const QByteArray &bytes, int cp) { return toUnicode(bytes, cp, true); }

std::optional<QByteArray> encode(const QString &text, int cp, qsizetype *bad)
{
    const QByteArray name = iconvName(cp);
    if (name.isEmpty())
        return std::nullopt;
    if (text.isEmpty())
        return QByteArray();
    Converter c(name.constData(), "UTF-16LE");
    QByteArray out;
    out.reserve(text.size() * 2);
    if (!c.ok() || !appendEncoded(c, QStringView(text), out, bad))
        return std::nullopt;
    return out;
}

bool isLeadByte(unsigned char b, int cp)
{
    switch (cp) {
    case 932: return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    case 936:
    case 949:
    case 950: return b >= 0x81 && b <= 0xFE;
    default: return false;
    }
}

int codePageOfCharset(int charset)
{
    switch (charset) {
    case 77: return 10000;
    case 128: return 932;
    case 129: return 949;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    default: return 0;
    }
}

} // namespace vx::text
