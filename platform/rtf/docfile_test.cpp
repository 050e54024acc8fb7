/*
 * Tests for writeDocument. Each test builds files in a temporary folder, calls writeDocument
 * through errorOf, and checks three things: the error number thrown, the bytes left in each file,
 * and which names remain in the folder. The helpers read and write files directly with QFile.
 * leftover() plants side files named by vx::sidename::prefix and back-dated an hour, so a test can
 * tell which side files a save removes and which it leaves. Some tests change the file size limit,
 * a signal handler or a folder's mode, and restore them afterwards.
 */
#include "docfile.h"

#include "platform/core/errors.h"
#include "platform/core/sidename.h"
#include "testing/capabilities.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

namespace {

using vx::text::writeDocument;

// Returns the marker "<unreadable>" rather than empty bytes when the file cannot be opened, so a
// missing file never compares equal to an expected empty content.
QByteArray read(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// ASSERT_TRUE in a void helper ends only this helper on failure, not the calling test.
void write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Gives 0 when writeDocument returns normally; otherwise the thrown vx::RuntimeError's number,
// with its description stored in `reason` when one is given. Exceptions of other types pass
// through to the test.
int errorOf(const QString &path, const QByteArray &bytes, QString *reason = nullptr)
{
    try {
        writeDocument(path, bytes);
    } catch (const vx::RuntimeError &e) {
        if (reason)
            *reason = e.description();
        return e.number();
    }
    return 0;
}

// A side file of ours beside `name`, as a killed save leaves it, an hour old.
QString leftover(const QString &dir, const QString &name, const char *tag)
{
    // The name is the sidename prefix for `tag` followed by the six characters "Ab12Cd".
    const QString path = dir + QLatin1Char('/') +
                         QString::fromStdString(vx::sidename::prefix(name.toStdString(), tag, 6)) +
                         QStringLiteral("Ab12Cd");
    write(path, "half");
    // Access and modification times are both set an hour back. The last test shows that a side
    // file with current times is left alone, so this age is what marks the file as a killed
    // save's.
    const struct timeval old[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
    ::utimes(QFile::encodeName(path).constData(), old);
    return path;
}

QStringList leftovers(const QString &dir)
{
    // Hidden and System are included so dot-named side files show up; sorting by name gives the
    // lists a fixed order to compare against.
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

TEST(WriteDocument, AProtectedFileIsAPermissionErrorAndStaysAsItWas)
{
    if (vxtest::rerunWithoutCapabilities())
        return;
    QTemporaryDir tmp;
    const QString path = tmp.filePath(QStringLiteral("ro.txt"));
    write(path, "old");
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0444), 0);
    // A read-only file gives error 70, and both its bytes and its mode 0444 stay as they were.
    EXPECT_EQ(errorOf(path, "new"), 70);
    EXPECT_EQ(read(path), QByteArray("old"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0444u);
    // The same through a second name, and through a link to it.
    const QString twin = tmp.filePath(QStringLiteral("twin.txt"));
    ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(twin).constData()), 0);
    const QString sym = tmp.filePath(QStringLiteral("sym.txt"));
    ASSERT_TRUE(QFile::link(path, sym));
    EXPECT_EQ(errorOf(twin, "new"), 70);
    EXPECT_EQ(errorOf(sym, "new"), 70);
    EXPECT_EQ(read(path), QByteArray("old"));
    // No side file is listed: the three failed saves leave nothing beside the file.
    EXPECT_EQ(leftovers(tmp.path()), (QStringList{QStringLiteral("ro.txt"), QStringLiteral("sym.txt"), QStringLiteral("twin.txt")}));
}

TEST(WriteDocument, EveryNameOfAHardLinkedFileShowsTheNewContent)
{
    QTemporaryDir tmp;
    const QString a = tmp.filePath(QStringLiteral("a.txt"));
    const QString b = tmp.filePath(QStringLiteral("b.txt"));
    write(a, "old content");
    ASSERT_EQ(::link(QFile::encodeName(a).constData(), QFile::encodeName(b).constData()), 0);
    // A copy a killed save left may be the only whole version: the next
    // save leaves it.
    write(tmp.filePath(QStringLiteral(".a.txt.keep-Ab12Cd")), "old content");
    // The planted ".keep-" copy has current times and is still there after the save, as the
    // listing below shows.
    EXPECT_EQ(errorOf(a, "new"), 0);
    EXPECT_EQ(read(a), QByteArray("new"));
    EXPECT_EQ(read(b), QByteArray("new"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(a).constData(), &st), 0);
    // A link count of 2 shows the file was rewritten in place; putting a new file under one name
    // would have split the two names apart.
    EXPECT_EQ(st.st_nlink, 2u);
    EXPECT_EQ(leftovers(tmp.path()),
              (QStringList{QStringLiteral(".a.txt.keep-Ab12Cd"), QStringLiteral("a.txt"), QStringLiteral("b.txt")}));

    // A single name: replaced whole; new files are made.
    const QString c = tmp.filePath(QStringLiteral("c.txt"));
    EXPECT_EQ(errorOf(c, "made"), 0);
    EXPECT_EQ(read(c), QByteArray("made"));
    EXPECT_EQ(errorOf(c, "again"), 0);
    EXPECT_EQ(read(c), QByteArray("again"));
}

TEST(WriteDocument, AFailedInPlaceWriteLeavesTheOldContent)
{
    QTemporaryDir tmp;
    const QString a = tmp.filePath(QStringLiteral("a.txt"));
    const QString b = tmp.filePath(QStringLiteral("b.txt"));
    write(a, "old");
    ASSERT_EQ(::link(QFile::encodeName(a).constData(), QFile::encodeName(b).constData()), 0);
    // Files may not grow past 1 KB: the new content cannot be written.
    struct rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // SIGXFSZ is ignored so that going past the limit gives a write error instead of ending the
    // process. The limit and the handler are both restored before the checks.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const int error = errorOf(b, QByteArray(4096, 'x'));
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    // The write through b fails with 61. The content read through a stays "old", and no side file
    // is left behind.
    EXPECT_EQ(error, 61);
    EXPECT_EQ(read(a), QByteArray("old"));
    EXPECT_EQ(leftovers(tmp.path()), (QStringList{QStringLiteral("a.txt"), QStringLiteral("b.txt")}));
}

TEST(WriteDocument, OnlyRegularFilesAreWritten)
{
    QTemporaryDir tmp;
    const QString fifo = tmp.filePath(QStringLiteral("pipe.txt"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // A FIFO and a folder both give 75, and so does a link to the FIFO; an empty path gives 52.
    EXPECT_EQ(errorOf(fifo, "x"), 75);
    EXPECT_EQ(errorOf(tmp.path(), "x"), 75);
    // A link to something that is not a file (never a real device here: a
    // faulty writer would replace it for the whole machine).
    const QString link = tmp.filePath(QStringLiteral("link.txt"));
    ASSERT_TRUE(QFile::link(fifo, link));
    EXPECT_EQ(errorOf(link, "x"), 75);
    EXPECT_EQ(errorOf(QString(), "x"), 52);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(fifo).constData(), &st), 0);
    // The FIFO still exists, still a FIFO, after the attempts through it and through the link.
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST(WriteDocument, NamesOf255BytesAreReplacedAndTheirLeftoversFound)
{
    QTemporaryDir tmp;
    // 83 Japanese characters, "ab" and ".txt": 255 bytes.
    const QString name = QString(83, QChar(u'あ')) + QStringLiteral("ab.txt");
    // 83 × 3 UTF-8 bytes for "あ" plus 6 for "ab.txt" gives 255. A later test shows a 256-byte name
    // is rejected.
    ASSERT_EQ(name.toUtf8().size(), 255);
    const QString path = tmp.filePath(name);
    write(path, "old");
    // This hour-old "vxtmp-" side file is removed by the save.
    const QString stale = leftover(tmp.path(), name, "vxtmp-");
    EXPECT_EQ(errorOf(path, "new"), 0);
    EXPECT_EQ(read(path), QByteArray("new"));
    EXPECT_EQ(leftovers(tmp.path()), QStringList{name}) << "the killed save's file is gone";

    // With a second name: rewritten in place, its copy beside it cut to fit too.
    const QString twin = tmp.filePath(QStringLiteral("twin.txt"));
    ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(twin).constData()), 0);
    // An hour-old "keep-" copy stays after the in-place save.
    const QString kept = leftover(tmp.path(), name, "keep-");
    EXPECT_EQ(errorOf(path, "again"), 0);
    EXPECT_EQ(read(twin), QByteArray("again"));
    EXPECT_EQ(leftovers(tmp.path()), (QStringList{QFileInfo(kept).fileName(), QStringLiteral("twin.txt"), name}))
        << "a killed save's copy stays";

    // A side file that a save running now may hold is left alone.
    ASSERT_EQ(::unlink(QFile::encodeName(twin).constData()), 0);
    // A "vxtmp-" side file with current times survives the save, while the stale one planted
    // earlier is gone.
    const QString fresh = tmp.filePath(QString::fromStdString(vx::sidename::prefix(name.toStdString(), "vxtmp-", 6)) +
                                       QStringLiteral("Zz9Zz9"));
    write(fresh, "busy");
    EXPECT_EQ(errorOf(path, "third"), 0);
    EXPECT_TRUE(QFile::exists(fresh));
    EXPECT_FALSE(QFile::exists(stale));
}

TEST(WriteDocument, AFailureSaysWhyInJapanese)
{
    if (vxtest::rerunWithoutCapabilities())
        return;
    QTemporaryDir tmp;
    QString why;
    // A missing folder gives PathNotFound and a 256-byte name gives BadFileName, each with its own
    // Japanese description.
    EXPECT_EQ(errorOf(tmp.filePath(QStringLiteral("no/such.txt")), "x", &why), vx::err::PathNotFound);
    EXPECT_EQ(why, QStringLiteral("保存先のフォルダーが見つかりません。"));
    EXPECT_EQ(errorOf(tmp.filePath(QString(256, QLatin1Char('n'))), "x", &why), vx::err::BadFileName);
    EXPECT_EQ(why, QStringLiteral("ファイル名が長すぎます（255バイトまでです）。"));

    // A folder that may not be written takes no new file, but a writable
    // file in it is saved, in place.
    const QString sealed = tmp.filePath(QStringLiteral("sealed"));
    ASSERT_TRUE(QDir().mkdir(sealed));
    write(sealed + QStringLiteral("/in.txt"), "old");
    // Mode 0555 on the folder blocks making a new file in it but still allows rewriting in.txt in
    // place, with no side file left. The folder is set back to 0755 at the end.
    ASSERT_EQ(::chmod(QFile::encodeName(sealed).constData(), 0555), 0);
    EXPECT_EQ(errorOf(sealed + QStringLiteral("/new.txt"), "x", &why), vx::err::PermissionDenied);
    EXPECT_EQ(why, QStringLiteral("保存先のフォルダーへの書き込みが許可されていません。"));
    EXPECT_EQ(errorOf(sealed + QStringLiteral("/in.txt"), "x", &why), 0);
    EXPECT_EQ(read(sealed + QStringLiteral("/in.txt")), QByteArray("x"));
    EXPECT_EQ(leftovers(sealed), QStringList{QStringLiteral("in.txt")});
    ::chmod(QFile::encodeName(sealed).constData(), 0755);
}

} // namespace
