#include "codepage.h"
#include "plaintext.h"

#include <QRandomGenerator>
#include <QStringList>

#include <gtest/gtest.h>


namespace {

using vx::text::decodePlain;
using vx::text::encodePlain;
using vx::text::TextFormat;

// Reads `bytes`, checks the text, and writes it back unchanged.
QByteArray roundTrip(const QByteArray &bytes, TextFormat &f, QString *text = nullptr)
{
    const auto s = decodePlain(bytes, &f);
    EXPECT_TRUE(s.has_value());
    if (!s)
        return {};
    if (text)
        *text = *s;
    return encodePlain(*s, f).value_or("(unwritable)");
}

TEST(PlainText, Utf16WithEitherByteOrderMarkStaysUtf16)
{
    TextFormat f;
    QString text;
    // "メモ😀" and a CR LF, little and big endian.
    const QByteArray le("\xFF\xFE\xE1\x30\xE2\x30\x3D\xD8\x00\xDE\r\x00\n\x00", 14);
    EXPECT_EQ(roundTrip(le, f, &text), le);
    EXPECT_EQ(text, QString::fromUtf16(u"メモ😀\n"));
    EXPECT_EQ(f.encoding, TextFormat::Utf16Le);
    EXPECT_EQ(f.eol, QStringLiteral("\r\n"));
    const QByteArray be("\xFE\xFF\x30\xE1\x30\xE2\xD8\x3D\xDE\x00\x00\r\x00\n", 14);
    EXPECT_EQ(roundTrip(be, f, &text), be);
    EXPECT_EQ(text, QString::fromUtf16(u"メモ😀\n"));
    EXPECT_EQ(f.encoding, TextFormat::Utf16Be);

    // An edit is written in the same encoding, with its mark.
    EXPECT_EQ(encodePlain(QStringLiteral("A"), f), QByteArray("\xFE\xFF\x00\x41", 4));
}

TEST(PlainText, BytesNoEncodingReadsAreWrittenBackAsTheyWere)
{
    TextFormat f;
    QString text;
    // Latin-1, where some pairs happen to be CP932 characters ("é" + "t").
    const QByteArray latin1("caf\xE9 d\xE9j\xE0 vu\r\n\xE9t\xE9\r\n");
    EXPECT_EQ(roundTrip(latin1, f, &text), latin1);
    EXPECT_EQ(f.encoding, TextFormat::Cp932);
    EXPECT_TRUE(f.rawBytes);
    EXPECT_TRUE(text.startsWith(QStringLiteral("caf")));

    // CP932 pairs that iconv writes back as other bytes (the NEC-selected
    // and NEC row 13 forms of characters IBM and JIS also have) stay theirs.
    const QByteArray twins("\xED\x40\x87\x90\x82\xA0");
    EXPECT_EQ(roundTrip(twins, f, &text), twins);
    EXPECT_TRUE(text.endsWith(QStringLiteral("あ")));

    // Edited text keeps the kept bytes around the edit.
    const auto s = decodePlain(QByteArray("\x82\xA0\x80"), &f);
    ASSERT_TRUE(s);
    EXPECT_EQ(encodePlain(QStringLiteral("日") + *s, f), QByteArray("\x93\xFA\x82\xA0\x80"));

    // Text read as UTF-8 never has bytes of its own: the same character is text.
    const QString pua(QChar(char16_t(vx::text::kRawByteBase + 0xE9)));
    EXPECT_EQ(roundTrip(pua.toUtf8(), f, &text), pua.toUtf8());
    EXPECT_FALSE(f.rawBytes);
    EXPECT_EQ(text, pua);
}

using vx::text::Eol;

TEST(PlainText, EachLineIsWrittenWithTheBreakItCarries)
{
    TextFormat lf;
    lf.eol = QStringLiteral("\n");
    lf.finalBreak = false;
    TextFormat crlf = lf;
    crlf.eol = QStringLiteral("\r\n");
    TextFormat fresh; // from no file: CR LF, and one at the end
    struct Case {
        const char *what;
        QString text;
        std::vector<Eol> breaks;
        TextFormat format;
        QByteArray expected;
    };
    const Case cases[] = {
        {"the file's break where none is said", QStringLiteral("a\nb\nc"), {}, crlf, "a\r\nb\r\nc"},
        {"each its own", QStringLiteral("a\nb\nc\nd"), {Eol::Cr, Eol::Default, Eol::Lf}, crlf, "a\rb\r\nc\nd"},
        {"fewer said than there are", QStringLiteral("a\nb\nc"), {Eol::Cr}, lf, "a\rb\nc"},
        {"breaks of the text kept where none is said", QStringLiteral("a\rb\r\nc\nd"), {}, lf, "a\rb\r\nc\nd"},
        {"separators and noncharacters", QStringLiteral("a\nb\nc\nd"), {Eol::Para, Eol::Fdd0, Eol::Fdd1}, lf,
         "a\xE2\x80\xA9" "b\xEF\xB7\x90" "c\xEF\xB7\x91" "d"},
        // Written as CR and LF, the empty line would be gone on reading back.
        {"CR before an empty line ending in LF", QStringLiteral("a\n\nc"), {Eol::Cr, Eol::Lf}, lf, "a\r\r\nc"},
        {"the same by default", QStringLiteral("a\n\nc"), {Eol::Cr}, lf, "a\r\r\nc"},
        {"CR before an empty line ending in CR LF", QStringLiteral("a\n\nc"), {Eol::Cr, Eol::CrLf}, lf, "a\r\r\nc"},
        {"CR before an empty last line", QStringLiteral("a\n"), {Eol::Cr}, lf, "a\r"},
        {"CR before a line", QStringLiteral("a\nb\nc"), {Eol::Cr, Eol::Lf}, lf, "a\rb\nc"},
        {"no final break stays missing", QStringLiteral("a\nb"), {}, lf, "a\nb"},
        {"a document from no file ends with one", QStringLiteral("a\nb"), {Eol::Lf}, fresh, "a\nb\r\n"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(encodePlain(c.text, c.format, nullptr, nullptr, &c.breaks), c.expected) << c.what;
}

// Random lines of any bytes but CR and LF, joined by random breaks, with or
// without a final one: read, with each break told apart from the file's most
// common one, and written back, they are the same bytes.
TEST(PlainText, RandomFilesComeBackWithEveryBreak)
{
    QRandomGenerator rng(20261210);
    for (int round = 0; round < 2000; ++round) {
        QByteArray bytes;
        const int lines = 1 + int(rng.bounded(12));
        const bool ascii = rng.bounded(3) == 0;
        for (int l = 0; l < lines; ++l) {
            const int len = int(rng.bounded(8));
            for (int k = 0; k < len; ++k) {
                char b;
                do
                    b = char(ascii ? 0x20 + rng.bounded(0x5F) : rng.bounded(256));
                // Neither a break, nor a mark that picks UTF-16, nor the bytes of
                // UTF-8's own breaks.
                while (b == '\n' || b == '\r' || (bytes.isEmpty() && (uchar(b) == 0xFF || uchar(b) == 0xFE)) ||
                       uchar(b) == 0xE2 || uchar(b) == 0xEF);
                bytes += b;
            }
            if (l + 1 < lines || rng.bounded(2) == 0) {
                static const char *const breaks[] = {"\n", "\r\n", "\r"};
                bytes += breaks[rng.bounded(3)];
            }
        }
        TextFormat f;
        const auto raw = decodePlain(bytes, &f, true);
        ASSERT_TRUE(raw);
        const std::vector<Eol> breaks = vx::text::breaksOf(*raw, f);
        const auto plain = decodePlain(bytes, &f);
        ASSERT_TRUE(plain);
        ASSERT_EQ(plain->count(QLatin1Char('\n')), qsizetype(breaks.size())) << bytes.toHex().constData();
        ASSERT_EQ(encodePlain(*plain, f, nullptr, nullptr, &breaks), bytes) << bytes.toHex().constData();
    }
}

TEST(PlainText, OneFileOneEncoding)
{
    struct Case {
        const char *what;
        QByteArray bytes;
        QString typed;
        std::optional<QByteArray> expected; // nullopt: the character is named
        std::optional<QByteArray> asUtf8;   // the whole file in UTF-8, when it can be
    };
    const QByteArray nihon("\x93\xFA\x96\x7B\r\n"); // 日本 in CP932
    const Case cases[] = {
        {"CP932 and a character it has", nihon, QStringLiteral("語"), QByteArray("\x8C\xEA\x93\xFA\x96\x7B\r\n"), {}},
        {"CP932 and one it lacks", nihon, QStringLiteral("é"), std::nullopt, QStringLiteral("é日本\r\n").toUtf8()},
        {"CP932 and one outside the first plane", nihon, QStringLiteral("😀"), std::nullopt,
         QStringLiteral("😀日本\r\n").toUtf8()},
        {"bytes CP932 does not read and one it lacks", "\x93\xFA\x80\n", QStringLiteral("é"), std::nullopt,
         std::nullopt},
        {"UTF-8 takes anything", QStringLiteral("日本\n").toUtf8(), QStringLiteral("é"),
         QStringLiteral("é日本\n").toUtf8(), {}},
        {"UTF-16 takes anything", QByteArray("\xFE\xFF\x65\xE5", 4), QStringLiteral("😀"),
         QByteArray("\xFE\xFF\xD8\x3D\xDE\x00\x65\xE5", 8), {}},
    };
    for (const Case &c : cases) {
        TextFormat f;
        const auto s = decodePlain(c.bytes, &f);
        ASSERT_TRUE(s) << c.what;
        vx::text::Unwritable unwritable;
        TextFormat written;
        const auto out = encodePlain(c.typed + *s, f, &written, &unwritable);
        EXPECT_EQ(out, c.expected) << c.what;
        if (c.expected) {
            EXPECT_EQ(written.encoding, f.encoding) << c.what;
            continue;
        }
        EXPECT_EQ(unwritable.character, c.typed) << c.what;
        const auto utf8 = vx::text::asUtf8(f);
        ASSERT_EQ(utf8.has_value(), c.asUtf8.has_value()) << c.what;
        if (utf8) {
            EXPECT_EQ(encodePlain(c.typed + *s, *utf8), c.asUtf8) << c.what;
        }
    }
}

} // namespace
