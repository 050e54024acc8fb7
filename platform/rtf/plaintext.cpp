#include "plaintext.h"

#include "codepage.h"

#include <QList>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <vector>

namespace vx::text {

namespace {

const std::array<QString, 7> &breakTexts()
{
    static const std::array<QString, 7> texts = {QString(),
                                                 QStringLiteral("\n"),
                                                 QStringLiteral("\r\n"),
                                                 QStringLiteral("\r"),
                                                 QString(QChar(0x2029)),
                                                 QString(QChar(0xFDD0)),
                                                 QString(QChar(0xFDD1))};
    return texts;
}

// Calls `take(line, break)` for each line of `s`, the last with Default and
// `last` true.
template <typename Take>
void eachLine(QStringView s, Take take)
{
    const qsizetype n = s.size();
    qsizetype from = 0;
    for (qsizetype k = 0; k < n; ++k) {
        if (!isBreak(s[k]))
            continue;
        qsizetype length = 1;
        const Eol b = breakAt(s, k, &length);
        take(s.sliced(from, k - from), b, false);
        k += length - 1;
        from = k + 1;
    }
    take(s.sliced(from), Eol::Default, true);
}

// The most common of LF, CR LF and CR in `s` (the first seen of equals);
// CR LF where there is none.
QString commonEol(QStringView s)
{
    std::array<qsizetype, 4> count{};
    std::array<qsizetype, 4> first{};
    first.fill(-1);
    qsizetype index = 0;
    eachLine(s, [&](QStringView, Eol b, bool last) {
        const int k = int(b);
        if (!last && b >= Eol::Lf && b <= Eol::Cr && count[k]++ == 0)
            first[k] = index;
        ++index;
    });
    int best = int(Eol::CrLf);
    for (int b = int(Eol::Lf); b <= int(Eol::Cr); ++b)
        if (count[b] > count[best] || (count[b] == count[best] && count[b] > 0 && first[b] < first[best]))
            best = b;
    return breakTexts()[best];
}

} // namespace

Eol breakAt(QStringView text, qsizetype at, qsizetype *length)
{
    Eol b = Eol::Lf;
    qsizetype len = 1;
    switch (text[at].unicode()) {
    case '\r':
        if (at + 1 < text.size() && text[at + 1] == QLatin1Char('\n')) {
            b = Eol::CrLf;
            len = 2;
        } else {
            b = Eol::Cr;
        }
        break;
    case 0x2029: b = Eol::Para; break;
    case 0xFDD0: b = Eol::Fdd0; break;
    case 0xFDD1: b = Eol::Fdd1; break;
    default: break;
    }
    if (length)
        *length = len;
    return b;
}

QString breakText(Eol e, const TextFormat &format)
{
    return e == Eol::Default ? format.eol : breakTexts()[size_t(e)];
}

Eol eolKind(const QString &eol)
{
    return eol == QLatin1String("\n") ? Eol::Lf : eol == QLatin1String("\r") ? Eol::Cr : Eol::CrLf;
}

namespace {

// UTF-16 after its byte order mark; nullopt when the bytes are not whole
// UTF-16 (an odd length, a lone surrogate).
std::optional<QString> decodeUtf16(QByteArrayView body, bool littleEndian)
{
    if (body.size() % 2 != 0)
        return std::nullopt;
    QString s(body.size() / 2, Qt::Uninitialized);
    const auto *p = reinterpret_cast<const unsigned char *>(body.data());
    for (qsizetype k = 0; k < s.size(); ++k, p += 2)
        s[k] = QChar(char16_t(littleEndian ? p[0] | p[1] << 8 : p[0] << 8 | p[1]));
    for (qsizetype k = 0; k < s.size(); ++k) {
        if (s[k].isHighSurrogate() && k + 1 < s.size() && s[k + 1].isLowSurrogate())
            ++k;
        else if (s[k].isSurrogate())
            return std::nullopt;
    }
    return s;
}

QByteArray encodeUtf16(const QString &s, bool littleEndian)
{
    QByteArray out(2 + s.size() * 2, Qt::Uninitialized);
    char *o = out.data();
    auto put = [&](char16_t u) {
        *o++ = char(littleEndian ? u & 0xFF : u >> 8);
        *o++ = char(littleEndian ? u >> 8 : u & 0xFF);
    };
    put(0xFEFF);
    for (const QChar c : s)
        put(c.unicode());
    return out;
}

std::optional<QString> decodeUtf8(QByteArrayView body)
{
    // Qt's plain conversion is the quicker one and marks every invalid
    // sequence with U+FFFD: only text holding that character (rarely valid
    // UTF-8 that spells it) needs the strict decoder to tell which it is.
    QString s = QString::fromUtf8(body);
    // It also drops a byte order mark it begins with: one after the file's
    // own mark is text.
    if (body.startsWith("\xEF\xBB\xBF") && !s.startsWith(QChar(0xFEFF)))
        s.prepend(QChar(0xFEFF));
    if (!s.contains(QChar::ReplacementCharacter))
        return s;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString strict = utf8.decode(body); // decodes only when taken as a string
    if (utf8.hasError())
        return std::nullopt;
    return s;
}

} // namespace

std::optional<QString> decodePlain(const QByteArray &bytes, TextFormat *format, bool keepBreaks)
{
    TextFormat f;
    std::optional<QString> s;
    const QByteArrayView all(bytes);
    if (all.startsWith("\xFF\xFE") || all.startsWith("\xFE\xFF")) {
        const bool le = all.startsWith("\xFF\xFE");
        s = decodeUtf16(all.sliced(2), le);
        if (s) {
            f.encoding = le ? TextFormat::Utf16Le : TextFormat::Utf16Be;
            f.bom = true;
        }
    } else if (all.startsWith("\xEF\xBB\xBF")) {
        // A view: the mark is skipped without copying the bytes.
        s = decodeUtf8(all.sliced(3));
        f.bom = s.has_value();
    } else {
        s = decodeUtf8(all);
    }
    if (!s) {
        // Anything else is CP932, every byte kept, the mark included.
        f = TextFormat();
        f.encoding = TextFormat::Cp932;
        s = decodeCp932Keeping(bytes, &f.rawBytes);
    }
    f.eol = commonEol(*s);
    f.finalBreak = false;
    if (format)
        *format = f;
    if (keepBreaks || !std::any_of(s->cbegin(), s->cend(), [](QChar c) { return isBreak(c) && c != QLatin1Char('\n'); }))
        return s;
    QString plain;
    plain.reserve(s->size());
    eachLine(*s, [&](QStringView line, Eol, bool last) {
        plain += line;
        if (!last)
            plain += QLatin1Char('\n');
    });
    return plain;
}

std::vector<Eol> breaksOf(QStringView text, const TextFormat &format)
{
    std::vector<Eol> out;
    const Eol common = eolKind(format.eol);
    eachLine(text, [&](QStringView, Eol b, bool last) {
        if (!last)
            out.push_back(b == common ? Eol::Default : b);
    });
    return out;
}

std::optional<QByteArray> encodePlain(const QString &text, const TextFormat &format, TextFormat *written,
                                      QString *unwritable, const std::vector<Eol> *breaks)
{
    QString s;
    s.reserve(text.size() + 2);
    size_t index = 0;
    Eol previous = Eol::Default; // the break written before the line at hand
    eachLine(text, [&](QStringView l, Eol b, bool last) {
        s += l;
        if (last)
            return;
        Eol e = breaks && index < breaks->size() ? (*breaks)[index] : Eol::Default;
        ++index;
        if (e == Eol::Default)
            e = b == Eol::Lf ? eolKind(format.eol) : b;
        // CR, then nothing, then LF reads back as one break.
        if (e == Eol::Lf && l.isEmpty() && previous == Eol::Cr)
            e = Eol::CrLf;
        s += breakTexts()[size_t(e)];
        previous = e;
    });
    if (format.finalBreak && !s.isEmpty() && !isBreak(s.back()))
        s += format.eol;

    std::optional<QByteArray> out;
    qsizetype bad = -1;
    switch (format.encoding) {
    case TextFormat::Utf16Le:
    case TextFormat::Utf16Be:
        out = encodeUtf16(s, format.encoding == TextFormat::Utf16Le);
        break;
    case TextFormat::Cp932:
        out = format.rawBytes ? encodeCp932Keeping(s, &bad) : encode(s, 932, &bad);
        break;
    case TextFormat::Utf8:
        out = format.rawBytes ? withRawBytes(s,
                                             [](QStringView run, QByteArray &o) {
                                                 o += run.toUtf8();
                                                 return true;
                                             })
                              : s.toUtf8();
        if (out && format.bom)
            out->prepend("\xEF\xBB\xBF");
        break;
    }
    if (!out) {
        if (unwritable && bad >= 0 && bad < s.size())
            *unwritable = s.mid(bad, s[bad].isHighSurrogate() && bad + 1 < s.size() ? 2 : 1);
        return std::nullopt;
    }
    if (written) {
        // New lines go on taking the same break: the breaks of the document
        // that are the file's most common one are told by it.
        *written = format;
        written->rich.reset();
    }
    return out;
}

std::optional<TextFormat> asUtf8(const TextFormat &format)
{
    if (format.rawBytes)
        return std::nullopt;
    TextFormat f = format;
    f.encoding = TextFormat::Utf8;
    f.bom = false;
    return f;
}

QString encodingName(const TextFormat &format)
{
    switch (format.encoding) {
    case TextFormat::Cp932: return QStringLiteral("Shift_JIS");
    case TextFormat::Utf16Le:
    case TextFormat::Utf16Be: return QStringLiteral("UTF-16");
    case TextFormat::Utf8: break;
    }
    return QStringLiteral("UTF-8");
}

QString unwritableMessage(const QString &character, const TextFormat &format)
{
    const QString code = QString::number(character.toUcs4().value(0), 16).toUpper().rightJustified(4, QLatin1Char('0'));
    return QStringLiteral("「%1」(U+%2) は %3 で保存できない文字です。").arg(character, code, encodingName(format));
}

bool isRichText(const QByteArray &bytes) { return bytes.startsWith("{\\rtf"); }

} // namespace vx::text
