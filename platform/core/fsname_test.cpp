// Names in any bytes come back as the same bytes; only drawing shows
// replacement characters.
#include "platform/core/filestamp.h"
#include "platform/core/fsname.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <random>
#include <unistd.h>

namespace {

using vx::fsname::display;
using vx::fsname::fromNative;
using vx::fsname::hasRawBytes;
using vx::fsname::toNative;

// Takes the UTF-16 units exactly as written, so a row can spell lone surrogates that no UTF-8
// literal could produce. The literal must end in a zero unit, because this constructor reads up to
// the first one.
QString u16(const char16_t *s) { return QString(reinterpret_cast<const QChar *>(s)); }

TEST(FsName, NamesInAnyBytesComeBackExactly)
{
    // One name seen four ways: its bytes on the disk, the text fromNative must give, whether
    // hasRawBytes must report escaped bytes, and what display() must draw.
    struct Row {
        QByteArray bytes;
        QString text;
        bool raw;
        QString drawn;
    };
    const Row rows[] = {
        {"plain.jpg", QStringLiteral("plain.jpg"), false, QStringLiteral("plain.jpg")},
        {"\xe3\x81\x82.txt", QStringLiteral("あ.txt"), false, QStringLiteral("あ.txt")},
        {"b\xff\xfe.jpg", u16(u"b\xDCFF\xDCFE.jpg"), true, u16(u"b\xFFFD\xFFFD.jpg")},
        {"c\x82\xa0.jpg", u16(u"c\xDC82\xDCA0.jpg"), true, u16(u"c\xFFFD\xFFFD.jpg")},
        {"caf\xe9.txt", u16(u"caf\xDCE9.txt"), true, u16(u"caf\xFFFD.txt")},
        // A cut sequence, an overlong form and an encoded surrogate are bytes.
        {"\xe3\x81", u16(u"\xDCE3\xDC81"), true, u16(u"\xFFFD\xFFFD")},
        {"\xc0\xaf", u16(u"\xDCC0\xDCAF"), true, u16(u"\xFFFD\xFFFD")},
        {"\xed\xb0\x80", u16(u"\xDCED\xDCB0\xDC80"), true, u16(u"\xFFFD\xFFFD\xFFFD")},
        {"\xf0\x9f\x98\x80", QString::fromUtf8("\xf0\x9f\x98\x80"), false, QString::fromUtf8("\xf0\x9f\x98\x80")},
        {"\xf4\x90\x80\x80", u16(u"\xDCF4\xDC90\xDC80\xDC80"), true, u16(u"\xFFFD\xFFFD\xFFFD\xFFFD")},
        // Control characters are text, drawn as their pictures.
        {"a\nb\t\x7f", QStringLiteral("a\nb\t\x7f"), false, u16(u"a\x240A" "b\x2409\x2421")},
    };
    // Each row is checked in both directions, so every row shows that fromNative and toNative undo
    // each other for those exact bytes.
    for (const Row &r : rows) {
        // Names a failing row by its hex, since its bytes may not print.
        SCOPED_TRACE(r.bytes.toHex().toStdString());
        EXPECT_EQ(fromNative(r.bytes), r.text);
        EXPECT_EQ(toNative(r.text), r.bytes);
        EXPECT_EQ(hasRawBytes(r.text), r.raw);
        EXPECT_EQ(display(r.text), r.drawn);
    }
    // Text around a name keeps its line breaks.
    EXPECT_EQ(vx::fsname::displayText(u16(u"a\nb\xDCE9\xD800\xDC80")), u16(u"a\nb\xFFFD\xD800\xDC80"));
    // A lone surrogate that stands for no byte is no name's: written as U+FFFD.
    EXPECT_EQ(toNative(u16(u"a\xD800" "b")), QByteArray("a\xef\xbf\xbd" "b"));
}

// The seed is fixed, so a failing byte string comes back on every run.
TEST(FsName, RandomBytesRoundTrip)
{
    std::mt19937 rng(4242);
    for (int round = 0; round < 20000; ++round) {
        // Strings are 0 to 23 bytes long. One byte in three is taken from 0x80..0xFF so that
        // broken and partial multi-byte sequences come up often; the rest may be any byte, NUL
        // included.
        QByteArray b(int(rng() % 24), Qt::Uninitialized);
        for (char &c : b)
            c = char(rng() % 3 == 0 ? 0x80 + rng() % 0x80 : rng() % 256);
        const QString t = fromNative(b);
        ASSERT_EQ(toNative(t), b) << b.toHex().toStdString();
        // Only where Qt's own decoding gives the same bytes back, and no NUL occurs, must the text
        // also equal Qt's text: valid UTF-8 reads as itself.
        if (QString::fromUtf8(b).toUtf8() == b && !b.contains('\0')) {
            ASSERT_EQ(t, QString::fromUtf8(b));
        }
    }
}

// FileStamp must tell a rewrite and a swapped-in file apart from no change, and it must find a
// file whose name holds a raw byte.
TEST(FsName, StampsTellAnotherFileOrAnotherWrite)
{
    QTemporaryDir dir;
    // The escaped byte reaches the disk as the raw byte, so ofPath must find the file by the same
    // bytes the open used.
    const QString path = dir.path() + u16(u"/caf\xDCE9.txt");
    const QByteArray native = toNative(path);
    int fd = ::open(native.constData(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "a", 1), 1);
    const vx::FileStamp first = vx::FileStamp::ofFd(fd);
    ::close(fd);
    EXPECT_TRUE(first.exists);
    // A stamp taken through the path must equal the one taken through the descriptor.
    EXPECT_EQ(vx::FileStamp::ofPath(path), first);
    EXPECT_FALSE(vx::changedSince(first, vx::FileStamp::ofPath(path)));

    fd = ::open(native.constData(), O_WRONLY | O_APPEND);
    ASSERT_EQ(::write(fd, "b", 1), 1);
    ::close(fd);
    // The append leaves the file holding "ab".
    EXPECT_TRUE(vx::changedSince(first, vx::FileStamp::ofPath(path)));

    const vx::FileStamp second = vx::FileStamp::ofPath(path);
    const QByteArray other = toNative(dir.path() + QStringLiteral("/other"));
    fd = ::open(other.constData(), O_CREAT | O_WRONLY, 0600);
    ASSERT_EQ(::write(fd, "ab", 2), 2);
    ::close(fd);
    // The replacement also holds "ab", so this change cannot be seen through size or content; it
    // is another file under the same name.
    ASSERT_EQ(::rename(other.constData(), native.constData()), 0);
    EXPECT_TRUE(vx::changedSince(second, vx::FileStamp::ofPath(path)));

    ASSERT_EQ(::unlink(native.constData()), 0);
    EXPECT_FALSE(vx::FileStamp::ofPath(path).exists);
    // A default stamp and the stamp of a missing file count as no change.
    EXPECT_FALSE(vx::changedSince(vx::FileStamp{}, vx::FileStamp::ofPath(path)));
}

} // namespace
