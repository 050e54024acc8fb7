#include "plaintext.h"

#include "codepage.h"
#include "linepairs.h"

#include <QHashFunctions>
#include <QList>

#include <algorithm>
#include <array>
#include <vector>

namespace vx::text {

namespace {

// How a line ends; None for the last line.
enum Break : quint8 { None, Lf, CrLf, Cr, Para, Fdd0, Fdd1 };

QStringView breakText(Break b)
{
    static const std::array<QString, 7> texts = {QString(),
                                                 QStringLiteral("\n"),
                                                 QStringLiteral("\r\n"),
                                                 QStringLiteral("\r"),
                                                 QString(QChar(0x2029)),
                                                 QString(QChar(0xFDD0)),
                                                 QString(QChar(0xFDD1))};
    return texts[b];
}

Break breakOf(const QString &eol)
{
    return eol == QLatin1String("\n") ? Lf : eol == QLatin1String("\r") ? Cr : CrLf;
}

quint64 fingerprint(QStringView line)
{
    return quint64(qHash(line, 0)) ^ (quint64(line.size()) * 0x9E3779B97F4A7C15ULL);
}

// Calls `take(line, break)` for each line of `s`, the last with None.
template <typename Take>
void eachLine(const QString &s, Take take)
{
    const QChar *p = s.constData();
    const qsizetype n = s.size();
    qsizetype from = 0;
    for (qsizetype k = 0; k < n; ++k) {
        if (!isBreak(p[k]))
            continue;
        Break b = Lf;
        switch (p[k].unicode()) {
        case '\r':
            b = k + 1 < n && p[k + 1] == QLatin1Char('\n') ? CrLf : Cr;
            break;
        case 0x2029: b = Para; break;
        case 0xFDD0: b = Fdd0; break;
        case 0xFDD1: b = Fdd1; break;
        default: break;
        }
        take(QStringView(p + from, k - from), b);
        if (b == CrLf)
            ++k;
        from = k + 1;
    }
    take(QStringView(p + from, n - from), None);
}

// The most common of LF, CR LF and CR (the first seen of equals); CR LF
// where there is none.
QString commonEol(const std::vector<quint8> &breaks)
{
    std::array<qsizetype, 4> count{};
    std::array<qsizetype, 4> first{};
    first.fill(-1);
    for (size_t k = 0; k < breaks.size(); ++k) {
        const quint8 b = breaks[k];
        if (b >= Lf && b <= Cr) {
            if (count[b]++ == 0)
                first[b] = qsizetype(k);
        }
    }
    int best = CrLf;
    for (int b = Lf; b <= Cr; ++b)
        if (count[b] > count[best] || (count[b] == count[best] && count[b] > 0 && first[b] < first[best]))
            best = b;
    return breakText(Break(best)).toString();
}

} // namespace

struct LineLayout {
    std::vector<quint64> lines;
    std::vector<quint8> breaks; // one per line
};

namespace {

// The break each of the new lines ends with: a line that stands for an old
// one ends as it did, any other with the file's most common break.
std::vector<quint8> chooseBreaks(const std::vector<quint64> &lines, const TextFormat &format)
{
    const quint8 eol = breakOf(format.eol);
    std::vector<quint8> out(lines.size(), eol);
    if (format.layout) {
        const LineLayout &old = *format.layout;
        const LinePairs pair = pairLines(old.lines, lines);
        for (size_t j = 0; j < lines.size(); ++j)
            if (pair[j] >= 0 && old.breaks[size_t(pair[j])] != None)
                out[j] = old.breaks[size_t(pair[j])];
    }
    out.back() = None;
    return out;
}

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
    auto layout = std::make_shared<LineLayout>();
    const bool joined = keepBreaks || !std::any_of(s->cbegin(), s->cend(), [](QChar c) {
        return isBreak(c) && c != QLatin1Char('\n');
    });
    QString plain;
    if (!joined)
        plain.reserve(s->size());
    eachLine(*s, [&](QStringView line, Break b) {
        layout->lines.push_back(fingerprint(line));
        layout->breaks.push_back(b);
        if (!joined) {
            plain += line;
            if (b != None)
                plain += QLatin1Char('\n');
        }
    });
    f.eol = commonEol(layout->breaks);
    f.finalBreak = false;
    f.layout = std::move(layout);
    if (format)
        *format = f;
    if (joined)
        return s;
    return plain;
}

std::optional<QByteArray> encodePlain(const QString &text, const TextFormat &format, TextFormat *written,
                                      Unwritable *why)
{
    auto layout = std::make_shared<LineLayout>();
    std::vector<QStringView> views;
    eachLine(text, [&](QStringView line, Break) {
        views.push_back(line);
        layout->lines.push_back(fingerprint(line));
    });
    layout->breaks = chooseBreaks(layout->lines, format);
    QString s;
    s.reserve(text.size() + 2);
    for (size_t k = 0; k < views.size(); ++k) {
        s += views[k];
        s += breakText(Break(layout->breaks[k]));
    }
    views = {};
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
        *written = format;
        written->rich.reset();
        written->eol = commonEol(layout->breaks);
        if (written->eol != format.eol && std::none_of(layout->breaks.begin(), layout->breaks.end(),
                                                       [](quint8 b) { return b >= Lf && b <= Cr; }))
            written->eol = format.eol;
        written->layout = std::move(layout);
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
