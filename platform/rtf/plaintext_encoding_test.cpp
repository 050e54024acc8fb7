// Which encoding a plain text file is read in, how the bytes no character
// stands for are kept, and how typed text is written beside them.
#include "codepage.h"
#include "plaintext.h"

#include <QRandomGenerator>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>

namespace {

using vx::text::decodePlain;
using vx::text::encodePlain;
using vx::text::TextFormat;
using vx::text::Unwritable;

// The characters that stand for `bytes` kept as they are.
QString kept(QByteArrayView bytes)
{
    QString s;
    for (const char b : bytes)
        s += QChar(char16_t(vx::text::kRawByteBase + uchar(b)));
    return s;
}

// A QString of the literal as it stands (fromUtf16 would drop a first U+FEFF).
QString operator""_q(const char16_t *s, size_t n) { return QString(reinterpret_cast<const QChar *>(s), qsizetype(n)); }

TEST(PlainTextEncoding, TheMarkOrHowTheBytesReadDecidesTheEncoding)
{
    const QByteArray nihongo = QStringLiteral("日本語です").toUtf8(); // five characters beyond ASCII
    struct Case {
        const char *what;
        QByteArray bytes;
        TextFormat::Encoding encoding;
        bool bom, raw;
        QString text;
    };
    const Case cases[] = {
        {"UTF-16 LE", QByteArray("\xFF\xFE\x41\x00", 4), TextFormat::Utf16Le, true, false, u"A"_q},
        {"UTF-16 BE", QByteArray("\xFE\xFF\x00\x41", 4), TextFormat::Utf16Be, true, false, u"A"_q},
        {"UTF-16, a lone high surrogate", QByteArray("\xFF\xFE\x3D\xD8\x41\x00", 6), TextFormat::Utf16Le, true, true,
         kept("\x3D\xD8") + u"A"_q},
        {"UTF-16, a lone low surrogate", QByteArray("\xFE\xFF\x00\x41\xDC\x00", 6), TextFormat::Utf16Be, true, true,
         u"A"_q + kept(QByteArray("\xDC\x00", 2))},
        {"UTF-16, an odd last byte", QByteArray("\xFF\xFE\x41\x00\x42", 5), TextFormat::Utf16Le, true, true,
         u"A"_q + kept("\x42")},
        {"UTF-16, its mark twice", QByteArray("\xFF\xFE\xFF\xFE\x41\x00", 6), TextFormat::Utf16Le, true, false,
         u"\uFEFFA"_q},
        {"UTF-16, a private character alone is text", QByteArray("\xFF\xFE\x41\xF7", 4), TextFormat::Utf16Le, true,
         false, u"\uF741"_q},
        {"UTF-16, a private character beside a kept unit is bytes",
         QByteArray("\xFF\xFE\x41\xF7\x00\xD8", 6), TextFormat::Utf16Le, true, true,
         kept(QByteArray("\x41\xF7\x00\xD8", 4))},
        {"UTF-8, three marks", "\xEF\xBB\xBF\xEF\xBB\xBF\xEF\xBB\xBF" "a", TextFormat::Utf8, true, false,
         u"\uFEFF\uFEFFa"_q},
        {"UTF-8 mark on bytes that read as nothing", "\xEF\xBB\xBF\xFF\xFE" "a", TextFormat::Utf8, true, true,
         kept("\xFF\xFE") + u"a"_q},
        {"UTF-8 mark on CP932", "\xEF\xBB\xBF\x93\xFA", TextFormat::Utf8, true, true, kept("\x93\xFA")},
        {"UTF-8, a stray byte", nihongo + "\xFF\n", TextFormat::Utf8, false, true, u"日本語です"_q + kept("\xFF") + u"\n"_q},
        {"UTF-8, a cut last character", nihongo + "\xE3\x81", TextFormat::Utf8, false, true,
         u"日本語です"_q + kept("\xE3\x81")},
        {"UTF-8, four characters for each stretch that reads as nothing", "\xFF" + nihongo.left(12),
         TextFormat::Utf8, false, true, kept("\xFF") + u"日本語で"_q},
        {"UTF-8, fewer are CP932", QStringLiteral("日本語").toUtf8() + "\xFF", TextFormat::Cp932, false, true,
         u"譌･譛ｬ隱"_q + kept("\x9E\xFF")},
        {"UTF-8, an encoded surrogate", QStringLiteral("日本語のテキストですよね").toUtf8() + "\xED\xA0\x80",
         TextFormat::Utf8, false, true, u"日本語のテキストですよね"_q + kept("\xED\xA0\x80")},
        {"UTF-8, a private character beside a stray byte is bytes", nihongo + "\xEF\x9D\x81\xFF", TextFormat::Utf8,
         false, true, u"日本語です"_q + kept("\xEF\x9D\x81\xFF")},
        {"UTF-8, a private character alone is text", "\xEF\x9D\x81", TextFormat::Utf8, false, false, u"\uF741"_q},
        {"ASCII and a byte CP932 does not read either", "abc\xFF\n", TextFormat::Utf8, false, true,
         u"abc"_q + kept("\xFF") + u"\n"_q},
        {"CP932", "\x93\xFA\x96\x7B", TextFormat::Cp932, false, false, u"日本"_q},
        {"CP932, a stray byte", "\x93\xFA\x80", TextFormat::Cp932, false, true, u"日"_q + kept("\x80")},
        {"Latin-1", "caf\xE9 d\xE9j\xE0", TextFormat::Cp932, false, true, u"caf"_q + kept("\xE9") + u" d駛"_q + kept("\xE0")},
        {"an empty file", "", TextFormat::Utf8, false, false, {}},
    };
    for (const Case &c : cases) {
        TextFormat f;
        const auto text = decodePlain(c.bytes, &f);
        ASSERT_TRUE(text) << c.what;
        EXPECT_EQ(*text, c.text) << c.what;
        EXPECT_EQ(f.encoding, c.encoding) << c.what;
        EXPECT_EQ(f.bom, c.bom) << c.what;
        EXPECT_EQ(f.rawBytes, c.raw) << c.what;
        // Saved unedited: byte for byte.
        EXPECT_EQ(encodePlain(*text, f).value_or("(unwritable)").toHex(' '), c.bytes.toHex(' ')) << c.what;
    }
}

// Typed text goes in the file's encoding, between kept bytes that stay where
// they stood; a kept byte that would read back joined with what is beside it
// stops the save, naming its line and bytes.
TEST(PlainTextEncoding, TypedTextNeverJoinsAKeptByte)
{
    const QByteArray nihongo = QStringLiteral("日本語のテキスト").toUtf8();
    const auto insert = [](qsizetype at, const QString &typed) {
        return [=](QString &s) { s.insert(at, typed); };
    };
    const auto remove = [](qsizetype at, qsizetype n) { return [=](QString &s) { s.remove(at, n); }; };
    struct Case {
        const char *what;
        QByteArray bytes;
        std::function<void(QString &)> edit;
        std::optional<QByteArray> written;
        Unwritable why; // when not written
    };
    const Case cases[] = {
        {"UTF-8 with a stray byte", nihongo + "\xFF", insert(0, u"あ"_q), "\xE3\x81\x82" + nihongo + "\xFF", {}},
        {"typed right after a cut UTF-8 character", nihongo + "\xE3\x81", insert(10, u"\u0082"_q),
         nihongo + "\xE3\x81\xC2\x82", {}},
        {"UTF-16 with a lone surrogate", QByteArray("\xFF\xFE\x3D\xD8\x41\x00", 6), insert(0, u"あ"_q),
         QByteArray("\xFF\xFE\x42\x30\x3D\xD8\x41\x00", 8), {}},
        {"UTF-16 with an odd last byte", QByteArray("\xFE\xFF\x00\x41\x42", 5), insert(1, u"😀"_q),
         QByteArray("\xFE\xFF\x00\x41\xD8\x3D\xDE\x00\x42", 9), {}},
        {"a CP932 lead byte and a space", "\x93\xFA\xE4", insert(2, u" x"_q), QByteArray("\x93\xFA\xE4 x"), {}},
        {"a CP932 lead byte and the next line", "\x93\xFA\xE4\r\n", insert(3, u"x"_q), QByteArray("\x93\xFA\xE4\r\nx"),
         {}},
        {"a CP932 pair kept whole", "\xED\x40", insert(2, u"x"_q), QByteArray("\xED\x40x"), {}},
        {"a CP932 lead byte and a letter", "\x93\xFA\xE4", insert(2, u"x"_q), std::nullopt, {{}, 1, "\xE4"}},
        {"a CP932 lead byte and a letter, third line", "a\nb\r\n\x93\xFA\x89\nx", remove(6, 1), std::nullopt,
         {{}, 3, "\x89"}},
        {"half of a kept UTF-16 unit gone", QByteArray("\xFF\xFE\x3D\xD8\x41\x00", 6), remove(0, 1), std::nullopt,
         {{}, 1, "\xD8"}},
        {"two lone surrogates brought together", QByteArray("\xFF\xFE\x3D\xD8\x41\x00\x00\xDE", 8), remove(2, 1),
         std::nullopt, {{}, 1, QByteArray("\x3D\xD8\x00\xDE", 4)}},
        {"typed after an odd last byte", QByteArray("\xFE\xFF\x00\x41\x42", 5), insert(2, u"x"_q), std::nullopt,
         {{}, 1, "\x42"}},
        {"a cut UTF-8 character and a stray byte brought together", nihongo + "\xE3\x81-\x82", remove(10, 1),
         std::nullopt, {{}, 1, "\xE3\x81\x82"}},
        {"a character CP932 lacks beside kept bytes", "\x93\xFA\x80", insert(0, u"é"_q), std::nullopt,
         {u"é"_q, 1, {}}},
        {"a private character typed in a UTF-8 file is text", "abc", insert(0, u"\uF741"_q),
         QByteArray("\xEF\x9D\x81" "abc"), {}},
    };
    for (const Case &c : cases) {
        TextFormat f;
        QString text = decodePlain(c.bytes, &f).value_or(QString());
        c.edit(text);
        Unwritable why;
        const auto out = encodePlain(text, f, nullptr, &why);
        EXPECT_EQ(out.value_or("(unwritable)").toHex(' '), c.written.value_or("(unwritable)").toHex(' ')) << c.what;
        if (c.written) {
            // And it reads back as the text that was written.
            TextFormat again;
            EXPECT_EQ(decodePlain(*out, &again), text) << c.what;
            continue;
        }
        EXPECT_EQ(why.character, c.why.character) << c.what;
        EXPECT_EQ(why.line, c.why.line) << c.what;
        EXPECT_EQ(why.kept.toHex(' '), c.why.kept.toHex(' ')) << c.what;
    }

    // Once every kept byte is gone, the file may become UTF-8.
    TextFormat f, written;
    const QString text = decodePlain("\x93\xFA\x80", &f).value_or(QString());
    EXPECT_FALSE(vx::text::asUtf8(f));
    ASSERT_TRUE(encodePlain(text.left(1), f, &written));
    EXPECT_TRUE(vx::text::asUtf8(written));
}

// Any bytes at all, after any number of marks: saved unedited, the same bytes.
TEST(PlainTextEncoding, AnyBytesSavedUneditedComeBackAsTheyWere)
{
    QRandomGenerator rng(7);
    const QByteArray marks[] = {{}, "\xFF\xFE", "\xFE\xFF", "\xEF\xBB\xBF"};
    for (int round = 0; round < 20000; ++round) {
        QByteArray bytes = marks[rng.bounded(4)].repeated(1 + rng.bounded(3));
        for (int n = int(rng.bounded(24)); n > 0; --n)
            bytes += char(rng.bounded(256));
        TextFormat f;
        // Each break as the file has it, as the text box carries it.
        const auto text = decodePlain(bytes, &f, true);
        ASSERT_TRUE(text);
        const auto breaks = vx::text::breaksOf(*text, f);
        ASSERT_EQ(encodePlain(*text, f, nullptr, nullptr, &breaks).value_or("(unwritable)").toHex(' ').toStdString(), bytes.toHex(' ').toStdString());
    }
}

// One piece of a generated file: its bytes and the text they read as.
struct Token {
    QByteArray bytes;
    QString text;
    bool bad = false;
};

// `s` in UTF-16, without a mark.
QByteArray units(QStringView s, bool littleEndian)
{
    QByteArray out;
    for (const QChar c : s) {
        const char hi = char(c.unicode() >> 8), lo = char(c.unicode() & 0xFF);
        out += littleEndian ? lo : hi;
        out += littleEndian ? hi : lo;
    }
    return out;
}

// Random files in each encoding, whole characters with a few units no
// decoder reads between them, several byte order marks, mixed breaks: the
// file reads in its encoding and saves unedited byte for byte; text typed
// into some lines goes in that encoding, every other byte as it was, or the
// save is refused, and then only where the plain write would read back as
// other text.
TEST(PlainTextEncoding, RandomFilesKeepEveryByteTheEditLeft)
{
    QRandomGenerator rng(20260427);
    const QString pool = QStringLiteral("aZ 09あいうんアイウ日本語漢字ｱｲ、。");
    const QStringList unicodeOnly = {QStringLiteral("é"), QStringLiteral("😀"), QStringLiteral("\uF741")};
    const TextFormat::Encoding encodings[] = {TextFormat::Utf8, TextFormat::Utf16Le, TextFormat::Utf16Be,
                                              TextFormat::Cp932};
    for (int round = 0; round < 1500; ++round) {
        const TextFormat::Encoding enc = encodings[rng.bounded(4)];
        const bool utf16 = enc == TextFormat::Utf16Le || enc == TextFormat::Utf16Be;
        const auto encode = [&](const QString &s) {
            return enc == TextFormat::Utf8    ? s.toUtf8()
                   : enc == TextFormat::Cp932 ? vx::text::encode(s, 932).value_or("(none)")
                                              : units(s, enc == TextFormat::Utf16Le);
        };
        // A unit no decoder reads, safe before a whole character (a lone
        // CP932 lead byte only before a break).
        const auto badToken = [&](bool lineEnd) {
            static const char *const utf8[] = {"\x80", "\xBF", "\xC0", "\xFF", "\xFE", "\xE3\x81", "\xF0\x9F\x98", "\xC3"};
            static const char *const sjis[] = {"\x80", "\xA0", "\xFD", "\xFF"};
            Token t{{}, {}, true};
            if (enc == TextFormat::Utf8)
                t.bytes = utf8[rng.bounded(8)];
            else if (utf16)
                t.bytes = units(QString(QChar(char16_t(0xD800 + rng.bounded(0x800)))), enc == TextFormat::Utf16Le);
            else
                t.bytes = lineEnd && rng.bounded(2) ? QByteArray(1, char(0x88 + rng.bounded(8))) : QByteArray(sjis[rng.bounded(4)]);
            return t;
        };
        std::vector<std::vector<Token>> lines(1 + rng.bounded(6));
        std::vector<QByteArray> breaks;
        // UTF-16 ends in an odd byte now and then.
        const bool odd = utf16 && rng.bounded(4) == 0;
        // Few enough bad units (four characters beyond ASCII each) for UTF-8 to be UTF-8.
        int bads = odd ? 1 : 0, wide = 0;
        for (auto &line : lines) {
            bool lastBad = false;
            for (int k = 0, n = 4 + int(rng.bounded(8)); k < n; ++k) {
                if (!lastBad && rng.bounded(8) == 0 && bads * 4 + 4 <= wide) {
                    line.push_back(badToken(k + 1 == n));
                    ++bads;
                    lastBad = true;
                    continue;
                }
                const QString c = enc != TextFormat::Cp932 && rng.bounded(6) == 0
                                      ? unicodeOnly[rng.bounded(3)]
                                      : QString(pool[rng.bounded(quint32(pool.size()))]);
                wide += c.front().unicode() >= 0x80 && !vx::text::isRawByte(c.front());
                line.push_back({encode(c), c});
                lastBad = false;
            }
            breaks.push_back(rng.bounded(2) ? "\n" : "\r\n");
        }
        if (rng.bounded(3) == 0)
            breaks.back().clear();
        // In a file with a bad unit, private characters are their bytes.
        for (auto &line : lines)
            for (Token &t : line)
                if (t.bad || (bads > 0 && vx::text::isRawByte(t.text.front())))
                    t.text = kept(t.bytes);
        // The file's mark, and the ones after it as text.
        const QByteArray mark = utf16 ? encode(QString(QChar(0xFEFF))) : QByteArray("\xEF\xBB\xBF");
        const bool bom = utf16 || (enc == TextFormat::Utf8 && rng.bounded(2) == 0);
        if (const int more = int(rng.bounded(3)); bom && more > 0)
            lines[0].insert(lines[0].begin(), Token{mark.repeated(more), QString(more, QChar(0xFEFF))});
        // `raw`: the text with each break as the file has it.
        const auto fileOf = [&](const std::vector<std::vector<Token>> &ls, QByteArray *file, QString *text,
                                bool raw = false) {
            *file = bom ? mark : QByteArray();
            text->clear();
            for (size_t l = 0; l < ls.size(); ++l) {
                for (const Token &t : ls[l]) {
                    *file += t.bytes;
                    *text += t.text;
                }
                *file += encode(QString::fromLatin1(breaks[l]));
                if (raw)
                    *text += QString::fromLatin1(breaks[l]);
                else if (!breaks[l].isEmpty() || l + 1 < ls.size())
                    *text += QLatin1Char('\n');
            }
            if (odd) {
                *file += char(0x41);
                *text += kept("\x41");
            }
        };
        QByteArray file;
        QString text;
        fileOf(lines, &file, &text);
        const std::string hex = file.toHex(' ').toStdString();
        TextFormat f;
        const auto read = decodePlain(file, &f);
        ASSERT_TRUE(read) << hex;
        // Text in ASCII alone is UTF-8 as well.
        ASSERT_EQ(f.encoding, enc == TextFormat::Cp932 && wide == 0 && bads == 0 ? TextFormat::Utf8 : enc) << hex;
        ASSERT_EQ(*read, text) << hex;
        TextFormat same;
        const auto rawRead = decodePlain(file, &same, true);
        const auto readBreaks = vx::text::breaksOf(*rawRead, f);
        ASSERT_EQ(encodePlain(*rawRead, f, nullptr, nullptr, &readBreaks).value_or("(unwritable)").toHex(' ').toStdString(), file.toHex(' ').toStdString());

        // Typed text at a random place in a few lines.
        std::vector<std::vector<Token>> edited = lines;
        for (int n = 1 + int(rng.bounded(3)); n > 0; --n) {
            auto &line = edited[rng.bounded(quint32(edited.size()))];
            QString typed;
            for (int k = 1 + int(rng.bounded(3)); k > 0; --k)
                typed += pool[rng.bounded(quint32(pool.size()))];
            line.insert(line.begin() + rng.bounded(quint32(line.size() + 1)), Token{encode(typed), typed});
        }
        QByteArray expected;
        QString editedText, editedRaw;
        fileOf(edited, &expected, &editedText);
        fileOf(edited, &expected, &editedRaw, true);
        Unwritable why;
        const auto editedBreaks = vx::text::breaksOf(editedRaw, f);
        const auto out = encodePlain(editedRaw, f, nullptr, &why, &editedBreaks);
        if (out) {
            ASSERT_EQ(out->toHex(' ').toStdString(), expected.toHex(' ').toStdString()) << hex;
            continue;
        }
        // Refused: a kept byte, and the plain write would not read back.
        ASSERT_TRUE(why.character.isEmpty()) << hex;
        ASSERT_FALSE(why.kept.isEmpty()) << hex;
        TextFormat again;
        ASSERT_NE(decodePlain(expected, &again), editedText) << hex;
    }
}

} // namespace
