#include "plaintext.h"

#include "codepage.h"

#include <QList>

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

// The code page of an encoding as codepage.h numbers it.
int codePage(TextFormat::Encoding e)
{
    switch (e) {
    case TextFormat::Utf8: return kUtf8;
    case TextFormat::Utf16Le: return kUtf16Le;
    case TextFormat::Utf16Be: return kUtf16Be;
    case TextFormat::Cp932: break;
    }
    return 932;
}

QByteArrayView byteOrderMark(const TextFormat &f)
{
    if (!f.bom)
        return {};
    switch (f.encoding) {
    case TextFormat::Utf8: return "\xEF\xBB\xBF";
    case TextFormat::Utf16Le: return "\xFF\xFE";
    case TextFormat::Utf16Be: return "\xFE\xFF";
    case TextFormat::Cp932: break;
    }
    return {};
}

// The text of a file and the encoding it is in. A byte order mark decides
// UTF-16 or UTF-8; without one the text is UTF-8 when it is, or when it is
// UTF-8 but for a few bytes: four characters beyond ASCII read for each
// stretch that does not read, or no byte beyond ASCII that CP932 would read
// either. Anything else is CP932. Bytes that read as nothing are kept.
QString decodeText(const QByteArray &bytes, TextFormat &f)
{
    const QByteArrayView all(bytes);
    if (all.startsWith("\xFF\xFE") || all.startsWith("\xFE\xFF")) {
        f.encoding = all.startsWith("\xFF\xFE") ? TextFormat::Utf16Le : TextFormat::Utf16Be;
        f.bom = true;
        return decodeKeeping(all.sliced(2), codePage(f.encoding), &f.rawBytes);
    }
    f.encoding = TextFormat::Utf8;
    f.bom = all.startsWith("\xEF\xBB\xBF");
    // A view: the mark is skipped without copying the bytes.
    const QByteArrayView body = all.sliced(f.bom ? 3 : 0);
    if (std::optional<QString> s = decodeUtf8(body))
        return std::move(*s);
    const ReadCounts utf8 = utf8Counts(body);
    if (!f.bom && utf8.wide < 4 * utf8.kept) {
        ReadCounts sjis;
        QString s = decodeKeeping(all, 932, &f.rawBytes, &sjis);
        if (sjis.wide > 0) {
            f.encoding = TextFormat::Cp932;
            return s;
        }
    }
    f.rawBytes = true;
    return utf8Keeping(body);
}

// What stops `s` from being written at `at`: the character there, or (for
// `kept`) the stretch of kept bytes there or the last one before it.
Unwritable unwritableAt(const QString &s, qsizetype at, bool kept)
{
    Unwritable why;
    at = std::clamp<qsizetype>(at, 0, s.size());
    if (kept) {
        qsizetype to = at;
        if (to < s.size() && isRawByte(s[to])) {
            while (to < s.size() && isRawByte(s[to]))
                ++to;
        } else {
            while (to > 0 && !isRawByte(s[to - 1]))
                --to;
        }
        at = to;
        while (at > 0 && isRawByte(s[at - 1]))
            --at;
        for (qsizetype k = at; k < to; ++k)
            why.kept += char(s[k].unicode() - kRawByteBase);
    } else if (at < s.size()) {
        why.character = s.mid(at, s[at].isHighSurrogate() && at + 1 < s.size() ? 2 : 1);
    }
    why.line = 1;
    for (qsizetype k = 0; k < at; ++k)
        if (isBreak(s[k]) && !(s[k] == QLatin1Char('\r') && k + 1 < s.size() && s[k + 1] == QLatin1Char('\n')))
            ++why.line;
    return why;
}

} // namespace

std::optional<QString> decodePlain(const QByteArray &bytes, TextFormat *format, bool keepBreaks)
{
    TextFormat f;
    std::optional<QString> s = decodeText(bytes, f);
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
                                      Unwritable *why, const std::vector<Eol> *breaks)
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

    qsizetype bad = -1;
    qsizetype joined = -1;
    std::optional<QByteArray> out = encodeText(s, codePage(format.encoding), format.rawBytes, &bad, &joined);
    if (out && joined >= 0)
        out.reset();
    if (!out) {
        if (why)
            *why = unwritableAt(s, bad >= 0 ? bad : joined, bad < 0);
        return std::nullopt;
    }
    out->prepend(byteOrderMark(format).toByteArray());
    if (written) {
        // New lines go on taking the same break: the breaks of the document
        // that are the file's most common one are told by it.
        *written = format;
        written->rich.reset();
        written->rawBytes = format.rawBytes && std::any_of(s.cbegin(), s.cend(), isRawByte);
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

QString unwritableMessage(const Unwritable &why, const TextFormat &format)
{
    if (why.character.isEmpty()) {
        return QStringLiteral("%1 行目の文字として読めないバイト (%2) が隣の文字とつながり、開き直すと別の文字に"
                              "なってしまいます。そのバイトを消すか、間に空白などを入れてから保存してください。")
            .arg(why.line)
            .arg(QString::fromLatin1(why.kept.toHex(' ').toUpper()));
    }
    const QString code =
        QString::number(why.character.toUcs4().value(0), 16).toUpper().rightJustified(4, QLatin1Char('0'));
    return QStringLiteral("「%1」(U+%2) は %3 で保存できない文字です。").arg(why.character, code, encodingName(format));
}

bool isRichText(const QByteArray &bytes) { return bytes.startsWith("{\\rtf"); }

} // namespace vx::text
