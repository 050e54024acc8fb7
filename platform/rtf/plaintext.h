#pragma once
// Plain text documents: read in the encoding their byte order mark names,
// else as UTF-8 when the bytes are UTF-8 (but for a few), else as CP932, every
// byte no character stands for kept where it stood (codepage.h); written back
// in the encoding they came with, each line with the break its caller says it
// has.
#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace vx::text {

// How a line ends. Default is the file's most common break (TextFormat::eol).
enum class Eol : quint8 { Default, Lf, CrLf, Cr, Para, Fdd0, Fdd1 };

struct TextFormat {
    enum Encoding { Utf8, Cp932, Utf16Le, Utf16Be };
    Encoding encoding = Utf8;
    bool bom = false;
    // What a new line ends with: the file's most common break.
    QString eol = QStringLiteral("\r\n");
    // The text holds bytes no character stood for (text::kRawByteBase + byte):
    // they are written back as those bytes, and only where they join nothing.
    bool rawBytes = false;
    // A document that came from no file ends with eol once written.
    bool finalBreak = true;
    // The rich text the document was read from (none for plain text): its
    // file is saved as rich text, byte for byte while nothing changed.
    std::shared_ptr<const QByteArray> rich;
    bool operator==(const TextFormat &) const = default;
};

// Whether `c` ends a line: CR, LF (CR LF is one break), U+2029 and the
// U+FDD0, U+FDD1 the text document takes for breaks as well.
inline bool isBreak(QChar c)
{
    const char16_t u = c.unicode();
    return u == '\n' || u == '\r' || u == 0x2029 || u == 0xFDD0 || u == 0xFDD1;
}

// The break that starts at `at` in `text` (isBreak(text[at])): its kind and
// its length (2 for CR LF).
Eol breakAt(QStringView text, qsizetype at, qsizetype *length = nullptr);
// The characters of a break (eol for Default).
QString breakText(Eol e, const TextFormat &format);
// The kind of the break `eol` ("\n", "\r\n", "\r").
Eol eolKind(const QString &eol);

// The text with "\n" for each line break (or, with keepBreaks, the breaks as
// they are, for a reader that takes every kind itself), and the format it was
// read in. Every byte sequence reads.
std::optional<QString> decodePlain(const QByteArray &bytes, TextFormat *format, bool keepBreaks = false);
// The breaks of a text as decodePlain keeps them, in order: Default where a
// break is the file's most common one.
std::vector<Eol> breaksOf(QStringView text, const TextFormat &format);

// Why a text could not be written in a format.
struct Unwritable {
    // The first character the encoding has no form for; empty when every
    // character has one but kept bytes would join the text beside them.
    QString character;
    // The line (from 1) holding it, and the kept bytes that would join.
    qsizetype line = 0;
    QByteArray kept;
};

// `text` (lines split at the breaks isBreak names, CR LF as one) in
// `format`'s encoding, break k written as breaks[k] says, or where that is
// Default or missing, as the text has it ("\n" standing for `eol`). A CR
// before an empty line ending in LF would read back as one CR LF: that
// line's break is written CR LF. The last line keeps having none (or its eol
// for a document that came from no file). Kept bytes are written back as
// they were. `written` takes the format of the bytes returned. nullopt, with
// `why`, when a character has no form in the encoding, or when a kept byte
// would join the text beside it into another character (the file would read
// back as other text).
std::optional<QByteArray> encodePlain(const QString &text, const TextFormat &format, TextFormat *written = nullptr,
                                      Unwritable *why = nullptr, const std::vector<Eol> *breaks = nullptr);

// The format to write `format`'s text in UTF-8 instead (nullopt when it holds
// bytes no character stood for, which UTF-8 cannot keep).
std::optional<TextFormat> asUtf8(const TextFormat &format);

// The name of `format`'s encoding as the user knows it.
QString encodingName(const TextFormat &format);

// Why `format` cannot hold the text, for a message: "「é」(U+00E9) は
// Shift_JIS で保存できない文字です。" for a character, and for kept bytes the
// line, the bytes and what they would do.
QString unwritableMessage(const Unwritable &why, const TextFormat &format);

// True when `bytes` begin a rich text document.
bool isRichText(const QByteArray &bytes);

} // namespace vx::text
