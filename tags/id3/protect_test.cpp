// What the user owns stays as it is: a writable file is saved wherever it lies
// (in place where a new file cannot take its name), anything else is refused
// before it is touched, hostile names answer at once, and the leftovers of
// interrupted saves go at the next save of that file only.
#include "fileio.h"
#include "fixture_test.h"

#include "platform/core/errors.h"
#include "testing/capabilities.h"
#include "testing/smalldisk.h"

#include <QElapsedTimer>
#include <QFileInfo>

#include <functional>
#include <iostream>
#include <tuple>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace ID3Module;
using namespace id3test;

namespace {

// Checks that reads and saves leave the user's files as they were, or change only what was asked.
// Each save kind (an ID3v2.3 tag, an ID3v1.1 block, removal) is run against file placements, full
// disks, hostile paths, oversized tags, leftovers and names of the longest length. Every test
// turns raised errors into an error number and description through attempt. It then checks inode,
// mode, size, bytes and directory listings. One test forks a child that dies mid-save to produce
// the leftovers that a crash leaves.
class ProtectTest : public Files {};

// An error number of 0 with an empty description means the call returned without raising.
struct Attempt {
    int number = 0;
    QString description;
};

// Catches only vx::RuntimeError, so any other exception still escapes and fails the test; a normal
// return gives {0, ""}.
Attempt attempt(const std::function<void()> &fn)
{
    try {
        fn();
    } catch (const vx::RuntimeError &e) {
        return {e.number(), e.description()};
    }
    return {};
}

// Every save the editor can make, in place or onto `target`.
std::vector<std::pair<const char *, std::function<void()>>> saves(const QString &target, const QString &source,
                                                                   qint64 start)
{
    // The lambdas capture by value, so the records and paths outlive this call; no `shown` or
    // `expect` is passed, so the v2.3 save rewrites every field.
    ID3v2TagRecord v2;
    v2.MajorVersion = 3;
    v2.Title = QStringLiteral("new");
    ID3v1TagRecord v1;
    v1.Title = QStringLiteral("new");
    return {{"v2.3", [=] { WriteID3v2Tag(target, source, v2, start); }},
            {"v1.1", [=] { WriteID3v1Tag(target, source, true, KindV23, v1, start); }},
            {"none", [=] { RemoveTag(target, source, start); }}};
}

// On failure this records a non-fatal failure and returns a zeroed stat, so the caller's later
// comparisons still run.
struct stat statOf(const QString &path)
{
    struct stat st {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0) << qPrintable(path);
    return st;
}

QStringList filesIn(const QString &dir)
{
    // Hidden and System are needed so that a dot-named temporary ".song.mp3.vxtag-*" or a link
    // would appear in the list.
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// The first `n` bytes of a file.
QByteArray head(const QString &path, qint64 n)
{
    QFile f(path);
    // A file that cannot be opened yields the "<missing>" marker, which never equals real content.
    return f.open(QIODevice::ReadOnly) ? f.read(n) : QByteArray("<missing>");
}

// Where the song lies and what the user did to it.
enum class Place {
    // Only Plain lets a save replace the file under a new inode; every other place needs an
    // in-place rewrite or a refusal.
    Plain,        // one name, in a folder the user may write
    HardLinked,   // a second name in another folder
    SealedFolder, // in a folder the user may not write
    Protected,    // the file itself write-protected
};

// Root writes anywhere: the test runs again without the powers that let it.
TEST_F(ProtectTest, AWritableFileIsSavedWhereverItLiesAndAFailureLeavesItWholeSayingWhy)
{
    if (vxtest::rerunWithoutCapabilities())
        return;
    // 256 KB with 8 KB left: room for a side file's name, not for the song.
    vxtest::SmallDisk disk(256 * 1024);
    // TCOM is a field that none of the saves sets, so finding it afterwards shows that untouched
    // frames are kept.
    const QByteArray tag = tagV2(3, 0, frame23("TIT2", latin("old")) + frame23("TCOM", latin("kept")));
    const QByteArray audio = mpegFrames(40);
    const QByteArray block = v1Block("old", "", 1, 1);
    const QByteArray old = tag + audio + block;
    // Positions count from 1, so with a 30-byte tag the first audio byte is at position 31.
    const qint64 start = tag.size() + 1;
    ID3v2TagRecord v2;
    v2.MajorVersion = 3;
    v2.Title = QStringLiteral("new");
    v2.CommentBody = QString(16 * 1024, QLatin1Char('c')); // the tag grows past what the full disk has
    ID3v1TagRecord v1;
    v1.Title = QStringLiteral("new");
    const QByteArray newBlock = BuildID3v1Block(v1, true);
    const QString full = QStringLiteral("ディスクの空き容量が不足しています。");
    const QString tooLarge = QStringLiteral("大きすぎて元の内容を控えておけません");
    // A reason is checked only when the number is non-zero; it must appear in the description
    // together with the path.
    const struct {
        const char *what;
        Place place;
        bool onFullDisk;
        bool huge;     // larger than the old content the save may hold in memory
        int number;    // 0: saved
        QString reason;
    } cases[] = {
        {"one name", Place::Plain, false, false, 0, {}},
        {"hard-linked", Place::HardLinked, false, false, 0, {}},
        {"in a folder that takes no new file", Place::SealedFolder, false, false, 0, {}},
        {"write-protected", Place::Protected, false, false, vx::err::PermissionDenied,
         QStringLiteral("書き込みが許可されていません。")},
        {"too large to hold, folder that takes no new file", Place::SealedFolder, false, true,
         vx::err::PathFileAccess, tooLarge},
        {"full disk, one name", Place::Plain, true, false, vx::err::DiskFull, full},
        {"full disk, hard-linked", Place::HardLinked, true, false, vx::err::DiskFull, full},
        {"full disk, folder that takes no new file", Place::SealedFolder, true, false, vx::err::DiskFull, full},
    };
    for (const auto &c : cases) {
        // Without a small file system, only the full-disk cases are skipped; the others still run.
        if (c.onFullDisk && !disk.ok()) {
            std::cerr << "skipped, no small file system to fill: " << disk.why().toStdString() << "\n";
            continue;
        }
        // What each save makes of the song; on a full disk only the save that grows it.
        const std::vector<std::tuple<const char *, std::function<void(const QString &)>, QByteArray>> steps = {
            {"v2.3", [&](const QString &p) { WriteID3v2Tag(p, p, v2, start); }, QByteArray()},
            {"v1.1", [&](const QString &p) { WriteID3v1Tag(p, p, true, KindV23, v1, start); }, tag + audio + newBlock},
            {"none", [&](const QString &p) { RemoveTag(p, p, start); }, audio},
        };
        // An empty `expected` marks the v2.3 save, whose new tag is checked by reading it back
        // instead of by exact bytes.
        for (const auto &[kind, save, expected] : steps) {
            // On a full disk only the v2.3 save grows the file; the v1.1 block keeps its size and
            // removal shrinks the file, so neither can run out of space.
            if (c.onFullDisk && QByteArray(kind) != "v2.3")
                continue;
            SCOPED_TRACE(std::string(c.what) + ", " + kind);
            QTemporaryDir tmp;
            // The full-disk cases share one small file system, so they use a fixed folder on it
            // and remove that folder's previous contents first.
            const QString root = c.onFullDisk ? disk.path() + QStringLiteral("/case") : tmp.path();
            QDir(root).removeRecursively();
            const QString folder = root + QStringLiteral("/album");
            ASSERT_TRUE(QDir().mkpath(folder));
            ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/other")));
            const QString p = folder + QStringLiteral("/song.mp3");
            const QString twin = root + QStringLiteral("/other/track01.mp3");
            QFile f(p);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(old);
            if (c.huge) {
                // The huge case makes the old content exceed what an in-place rewrite may hold in
                // memory, so the sealed folder is refused with the tooLarge reason.
                ASSERT_TRUE(f.resize(io::kMaxHeldBytes + 1)); // sparse: costs no disk
            }
            f.close();
            if (c.place == Place::HardLinked) {
                ASSERT_EQ(::link(QFile::encodeName(p).constData(), QFile::encodeName(twin).constData()), 0);
            }
            // The mode is set before `before` is taken, so the check at 513 shows that a save
            // keeps the permission bits exactly.
            ASSERT_EQ(::chmod(QFile::encodeName(p).constData(), c.place == Place::Protected ? 0444 : 0640), 0);
            const struct stat before = statOf(p);
            if (c.place == Place::SealedFolder) {
                // The folder is sealed after the stat; it is opened again right after the save,
                // whatever the outcome, so that the listing and cleanup can work.
                ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
            }
            if (c.onFullDisk) {
                // Leaves 8 KB free after the song is written: room for a side file's entry, but
                // not for the 16 KB comment the tag grows by.
                ASSERT_TRUE(disk.leaveFree(8 * 1024));
            }

            // `save` here is the step's lambda from the structured binding, not io::save.
            const Attempt a = attempt([&] { save(p); });
            ::chmod(QFile::encodeName(folder).constData(), 0755);
            EXPECT_EQ(a.number, c.number) << qPrintable(a.description);
            const struct stat after = statOf(p);
            EXPECT_EQ(after.st_mode & 07777, before.st_mode & 07777);
            // Whether the save succeeded or failed, no temporary or backup file may remain beside
            // the song.
            EXPECT_EQ(filesIn(folder), QStringList{QStringLiteral("song.mp3")}) << "no side file left";
            // A refused save must leave the same inode, the same size and the same first bytes;
            // only the head is compared, because the huge file's sparse tail lies past it.
            if (c.number != 0) {
                EXPECT_TRUE(a.description.contains(p) && a.description.contains(c.reason)) << qPrintable(a.description);
                EXPECT_EQ(after.st_ino, before.st_ino);
                EXPECT_EQ(after.st_size, before.st_size);
                EXPECT_EQ(head(p, old.size()), old);
                continue;
            }
            const QByteArray now = content(p);
            // The rebuilt v2.3 tag is checked by its title read back, the audio and ID3v1 block
            // still at the end, and the untouched TCOM frame.
            if (expected.isEmpty()) {
                EXPECT_TRUE(now.startsWith("ID3") && now.endsWith(audio + block)) << "the audio and ID3v1 block stay";
                EXPECT_EQ(ReadID3v2Tag(p).Title, QStringLiteral("new"));
                EXPECT_NE(now.indexOf(frame23("TCOM", latin("kept"))), -1) << "a frame the user did not touch stays";
            } else {
                EXPECT_EQ(now, expected);
            }
            // The protected case never reaches this point, so this covers the hard-linked and
            // sealed-folder cases; a Plain file may get a new inode and is not checked.
            if (c.place != Place::Plain) {
                EXPECT_EQ(after.st_ino, before.st_ino) << "rewritten in place";
            }
            if (c.place == Place::HardLinked) {
                // Only an in-place rewrite makes the second name show the new bytes.
                EXPECT_EQ(content(twin), now) << "every name shows the new content";
                EXPECT_EQ(filesIn(root + QStringLiteral("/other")), QStringList{QStringLiteral("track01.mp3")});
            }
        }
    }
}

TEST_F(ProtectTest, HostileNamesAnswerAtOnceWithAnError)
{
    // A FIFO would block a plain open forever; the reads must fail at once instead.
    const QString fifo = path("fifo.mp3");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString zero = path("zero.mp3");
    // A link to /dev/zero is a device that never ends.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));
    const QString folder = path("folder.mp3");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString sparse = path("sparse.mp3");
    {
        QFile f(sparse);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // A header for version 3.0 with no flags, followed by a synchsafe size claiming about 256
        // MB; the file is then made a sparse 4 GB, beyond kMaxFileBytes.
        f.write(QByteArray("ID3\x03\0\0", 6) + syncsafe(0x0FFFFFFF));
        ASSERT_TRUE(f.resize(qint64(4) << 30));
    }
    const QString good = put("good.mp3", mpegFrames(2));
    for (const QString &p : {fifo, zero, folder, sparse}) {
        QElapsedTimer timer;
        timer.start();
        std::vector<std::pair<const char *, std::function<void()>>> calls = {
            {"detect", [&] { DetectTagType(p); }},
            {"v1", [&] { ReadID3v1Tag(p); }},
            {"v2", [&] { ReadID3v2Tag(p); }},
        };
        // Each hostile path is tried as the target of a save, and then as the source of a save
        // onto `good`; both must fail with PathFileAccess.
        for (auto &s : saves(p, p, 1))
            calls.push_back(s);
        for (auto &s : saves(good, p, 1))
            calls.push_back(s);
        for (const auto &[name, call] : calls)
            EXPECT_EQ(attempt(call).number, vx::err::PathFileAccess) << qPrintable(p) << " " << name;
        // A 2-second bound for all calls on one path shows that none of them blocked or read the
        // whole file.
        EXPECT_LT(timer.elapsed(), 2000) << qPrintable(p);
    }
    // `good` is unchanged, because every refusal came before the target was touched.
    EXPECT_EQ(content(good), mpegFrames(2));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(QFileInfo(sparse).size(), qint64(4) << 30);
}

// VmHWM is the process's peak resident memory in kB; a line like "VmHWM:   12345 kB" yields 12345.
// It is 0 when the file or line is missing.
qint64 peakKiB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

TEST_F(ProtectTest, ATagClaimingHundredsOfMegabytesCostsAtMostItsCap)
{
    const QString p = path("claims.mp3");
    {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Writes the 10-byte header, one 10-byte frame header and the 7 bytes after it, so the
        // TIT2 frame is whole.
        f.write(tagV2(3, 0, frame23("TIT2", latin("first"))).left(10 + 10 + 7));
        f.seek(6);
        // The size at offset 6 is overwritten, and the file is grown sparse to 300 MB so that the
        // claimed 256 MB lies inside it.
        f.write(syncsafe(0x0FFFFFFF)); // 256 MB
        ASSERT_TRUE(f.resize(qint64(300) << 20));
    }
    const qint64 before = peakKiB();
    QElapsedTimer timer;
    timer.start();
    const ID3v2TagRecord r = ReadID3v2Tag(p);
    EXPECT_EQ(r.Title, QStringLiteral("first"));
    EXPECT_LT(timer.elapsed(), 2000);
    // Peak memory grows by less than 100 MiB, which is possible only if the read stops near
    // kMaxTagBytes rather than at the claimed size.
    EXPECT_LT(peakKiB() - before, 100 * 1024) << "KiB";
}

// A tag of millions of empty frames (32 MB of them) is no tag a tagger
// wrote: it is read and saved as far as a real one could go and said to be
// damaged, the frames past that dropped at the save as the editor warned;
// the frames are never held all at once.
TEST_F(ProtectTest, ATagOfMillionsOfFramesCostsNoMoreThanARealOne)
{
    // Fills the body with empty TXXX frames to within 64 bytes of 32 MB, which is far more frames
    // than kMaxFrames.
    const QByteArray empty = frame23("TXXX", {});
    QByteArray body = frame23("TIT2", latin("first"));
    body.reserve(qint64(32) << 20);
    while (body.size() + empty.size() <= (qint64(32) << 20) - 64)
        body += empty;
    const QByteArray audio = mpegFrames(2);
    const QString p = put("frames.mp3", tagV2(3, 0, body) + audio);
    body.clear();
    const qint64 before = peakKiB();
    const Layout found = ReadLayout(p);
    EXPECT_EQ(found.v2.Title, QStringLiteral("first"));
    // Reading stops at kMaxFrames, so the extent reports that the tag was not read to its end.
    EXPECT_FALSE(found.extent.Whole) << "said before a save";
    ID3v2TagRecord edited = found.v2;
    edited.Title = QStringLiteral("new");
    // Passes `shown` and the stamp, as the editor does: the unchanged fields keep their frames,
    // and the save refuses a file other than the one read.
    WriteID3v2Tag(p, p, edited, found.audioStart(), &found.v2, &found.stamp);
    EXPECT_LT(peakKiB() - before, 400 * 1024) << "KiB";
    const QByteArray saved = content(p);
    EXPECT_LE(framesOf(saved).size(), io::kMaxFrames);
    EXPECT_EQ(ReadID3v2Tag(p).Title, QStringLiteral("new"));
    EXPECT_TRUE(saved.endsWith(audio));
}

// Sets a file's modification time an hour back: made before this process.
void age(const QString &path)
{
    // Both access and modification times are set an hour back; lutimes changes a symbolic link
    // itself, not its target.
    struct timeval tv[2];
    ::gettimeofday(&tv[0], nullptr);
    tv[0].tv_sec -= 3600;
    tv[1] = tv[0];
    ASSERT_EQ(::lutimes(QFile::encodeName(path).constData(), tv), 0) << qPrintable(path);
}

TEST_F(ProtectTest, LeftoversOfInterruptedSavesGoAtTheNextSaveOfThatFileOnly)
{
    // Outcomes expected after the save: `stale` and the hard link `link` are removed. `young`
    // (newer than the process), `held` (locked), `users` (a different file under a backup name)
    // and `neighbours` (another song's) stay.
    const QByteArray old = mpegFrames(3);
    const QString p = put("song.mp3", old);
    const QString stale = put(".song.mp3.vxtag-1k2j3", "half");
    const QString young = put(".song.mp3.vxtag-young", "in progress");
    const QString held = put(".song.mp3.vxtag-held", "in progress");
    const QString users = put("song_old1.mp3", "the user's own");
    const QString neighbours = put(".other.mp3.vxtag-abc", "half");
    const QString link = path("song_old.mp3");
    ASSERT_EQ(::link(QFile::encodeName(p).constData(), QFile::encodeName(link).constData()), 0);
    for (const QString &f : {p, stale, held, users, neighbours})
        age(f);
    // The exclusive flock is held through the save and released only at the end.
    const int lock = ::open(QFile::encodeName(held).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);

    // Reading removes nothing.
    DetectTagType(p);
    // Seven names: the song, its backup link and the five planted files.
    EXPECT_EQ(names().size(), 7);

    ID3v1TagRecord r;
    r.Title = QStringLiteral("new");
    // With KindNone and audio start 1, the save appends a plain ID3v1 block after the whole file.
    WriteID3v1Tag(p, p, false, KindNone, r, 1);
    EXPECT_EQ(content(p), old + BuildID3v1Block(r, false));
    EXPECT_EQ(content(link), QByteArray("<missing>"));
    EXPECT_EQ(content(stale), QByteArray("<missing>"));
    for (const QString &f : {young, held, users, neighbours})
        EXPECT_TRUE(QFile::exists(f)) << qPrintable(f);
    ::close(lock);
}

QString repeated(const QString &s, int n)
{
    QString out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

// A save of `path` killed while it wrote the new content: what a crash leaves.
void leaveTemporaryOf(const QString &path)
{
    // The child's write callback stops the process after 4 bytes, so nothing cleans up the
    // temporary file. Exit status 1 means the save raised, or returned without calling the
    // callback, and fails the assertion at 707.
    const pid_t pid = ::fork();
    if (pid == 0) {
        try {
            vx::StreamedContent half;
            half.size = 4;
            half.write = [](int, vx::SaveSink &out) {
                out.write("half", 4);
                ::_exit(0); // no destructors: the temporary file stays
                // Never reached; it only gives the lambda its bool result type.
                return true;
            };
            io::save(path, half);
        } catch (...) {
        }
        ::_exit(1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(ProtectTest, NamesOfTheLongestLengthSaveAndTheirLeftoversGoAtTheNextSave)
{
    // 本 takes 3 bytes in UTF-8, so "ab" + 83×3 + ".mp3" = 255 bytes, 85×3 = 255 bytes and "a." +
    // 84×3 = 254 bytes.
    const QString book = QStringLiteral("本");
    const QStringList longest = {
        QStringLiteral("ab") + repeated(book, 83) + QStringLiteral(".mp3"), // 255 bytes
        repeated(book, 85),                                                 // 255 bytes, no extension
        repeated(book, 80) + QStringLiteral(".mp3"),
        QStringLiteral("a.") + repeated(book, 84),                          // an extension of 252 bytes
    };
    const QByteArray tag = tagV2(3, 0, frame23("TIT2", latin("old")));
    const QByteArray audio = mpegFrames(3);
    for (const QString &name : longest) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_LE(QFile::encodeName(name).size(), 255);
        const QString p = path(name);
        // A fresh file is written for each save kind, and after each save the folder holds only
        // the song, even though ".NAME.vxtag-*" built from such a name would not fit in 255 bytes
        // uncut.
        for (const auto &[kind, save] : saves(p, p, tag.size() + 1)) {
            put(name, tag + audio + v1Block("old", "", 1, 1));
            const Attempt a = attempt(save);
            EXPECT_EQ(a.number, 0) << kind << " " << qPrintable(a.description);
            EXPECT_EQ(names(), QStringList{name});
        }
        // The last save run is the removal, so only the audio is left.
        EXPECT_EQ(content(p), audio) << "the tags are gone, the audio stays";

        // A backup name stays a name, and a taken one gives another.
        const QString backup = MakeBackupName(p);
        const QString file = QFileInfo(backup).fileName();
        EXPECT_LE(QFile::encodeName(file).size(), 255);
        EXPECT_TRUE(file.contains(QStringLiteral("_old")));
        EXPECT_EQ(QFileInfo(backup).path(), QFileInfo(p).path());
        if (name.endsWith(QStringLiteral(".mp3"))) {
            EXPECT_TRUE(file.endsWith(QStringLiteral("_old.mp3")));
        }
        // Occupying the first backup name must yield a different free name that still fits in 255
        // bytes.
        put(file, "the user's own");
        const QString next = QFileInfo(MakeBackupName(p)).fileName();
        EXPECT_NE(next, file);
        EXPECT_LE(QFile::encodeName(next).size(), 255);
        QFile::remove(backup);

        // What a killed save left, and a backup link of the file, go at the next save.
        leaveTemporaryOf(p);
        ASSERT_EQ(::link(QFile::encodeName(p).constData(), QFile::encodeName(backup).constData()), 0);
        // The song, the killed save's temporary and the backup link; all three are aged so that
        // they count as older than this process.
        ASSERT_EQ(names().size(), 3);
        for (const QString &n : names())
            age(path(n));
        RemoveTag(p, p, 1);
        EXPECT_EQ(names(), QStringList{name});
        // Removed so that the next name starts in an empty folder.
        QFile::remove(p);
    }
}

TEST_F(ProtectTest, WhatTheSystemRefusesIsSaidInJapanese)
{
    // A 256-byte name is one byte longer than the longest names saved above, so the system refuses
    // it.
    const QString tooLong = path(QString(256, QLatin1Char('x')));
    const QString good = put("good.mp3", mpegFrames(2));
    std::vector<std::pair<const char *, std::function<void()>>> calls = {
        {"detect", [&] { DetectTagType(tooLong); }},
        {"v2", [&] { ReadID3v2Tag(tooLong); }},
    };
    for (auto &s : saves(tooLong, good, 1))
        calls.push_back(s);
    for (const auto &[name, call] : calls) {
        const Attempt a = attempt(call);
        EXPECT_NE(a.number, 0) << name;
        // The refusal must be worded in Japanese, with no English system text such as "too long"
        // passed through.
        EXPECT_TRUE(a.description.contains(QStringLiteral("長すぎます"))) << name << qPrintable(a.description);
        EXPECT_FALSE(a.description.contains(QStringLiteral("too long"), Qt::CaseInsensitive)) << name;
    }
    EXPECT_EQ(names(), QStringList{QStringLiteral("good.mp3")});
    EXPECT_EQ(content(good), mpegFrames(2));
}

} // namespace
