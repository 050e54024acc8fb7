#include "savefile.h"

#include "keptcopies.h"

#include "testing/capabilities.h"
#include "testing/files.h"
#include "testing/smalldisk.h"

#include "platform/core/syserror.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <iostream>
#include <optional>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using vxtest::readBytes;
using vxtest::writeBytes;

struct stat statOf(const QString &path)
{
    struct stat st {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return st;
}

QStringList filesIn(const QString &dir) { return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name); }

void setMode(const QString &path, mode_t mode) { ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0); }

// Where the file to save lies, and how it is named.
enum class Place {
    Plain,          // one name, in a folder the user may write
    HardLinked,     // a second name beside it
    SealedFolder,   // in a folder the user may not write
    LinkIntoSealed, // named through a symbolic link into such a folder
};

struct Layout {
    QString folder; // where the file lies
    QString file;   // the file itself
    QString named;  // the name the save is given
};

// Lays out "doc.txt" holding "old" in `root` by `place`.
Layout layOut(const QString &root, Place place)
{
    Layout l;
    l.folder = root + QStringLiteral("/folder");
    QDir().mkpath(l.folder);
    l.file = l.folder + QStringLiteral("/doc.txt");
    l.named = l.file;
    writeBytes(l.file, "old");
    if (place == Place::HardLinked) {
        EXPECT_EQ(::link(QFile::encodeName(l.file).constData(), QFile::encodeName(l.folder + "/twin.txt").constData()), 0);
    }
    if (place == Place::LinkIntoSealed) {
        l.named = root + QStringLiteral("/link.txt");
        EXPECT_TRUE(QFile::link(l.file, l.named));
    }
    if (place == Place::SealedFolder || place == Place::LinkIntoSealed)
        setMode(l.folder, 0555);
    return l;
}

// A cache folder of the test's own, with `mode`, for the copies saves keep.
class CacheHome {
public:
    explicit CacheHome(mode_t mode = 0700) : old_(qgetenv("XDG_CACHE_HOME"))
    {
        qputenv("XDG_CACHE_HOME", QFile::encodeName(dir_.path()));
        setMode(dir_.path(), mode);
    }
    ~CacheHome()
    {
        setMode(dir_.path(), 0700);
        qputenv("XDG_CACHE_HOME", old_);
    }
    // The folders of copies kept there.
    QStringList entries() const
    {
        return QDir(vx::keptCopiesFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

private:
    QTemporaryDir dir_;
    QByteArray old_;
};

// Root writes anywhere: both tests run again without the powers that let it.
TEST(SaveUserFile, AWritableFileIsSavedWhereverItLiesAndKeepsItsModeGroupAndNames)
{
    if (vxtest::rerunWithoutCapabilities())
        return;
    const struct {
        const char *what;
        Place place;
        bool sameFile; // rewritten in place, so every name shows the new content
    } cases[] = {
        {"one name", Place::Plain, false},
        {"hard-linked", Place::HardLinked, true},
        {"in a folder that takes no new file", Place::SealedFolder, true},
        {"through a link into such a folder", Place::LinkIntoSealed, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir tmp;
        const Layout l = layOut(tmp.path(), c.place);
        // Mode and group of the user's choosing (root without its powers may
        // still give any group).
        setMode(l.file, 0640);
        const gid_t group = ::geteuid() == 0 ? 4321 : ::getegid();
        ASSERT_EQ(::chown(QFile::encodeName(l.file).constData(), uid_t(-1), group), 0);
        const ino_t inode = statOf(l.file).st_ino;

        const vx::SaveResult r = vx::saveUserFile(l.named, "new content");
        EXPECT_TRUE(r.ok()) << r.reason().toStdString();
        EXPECT_EQ(readBytes(l.file), QByteArray("new content"));
        const struct stat st = statOf(l.file);
        EXPECT_EQ(st.st_mode & 07777, 0640u);
        EXPECT_EQ(st.st_gid, group);
        if (c.sameFile) {
            EXPECT_EQ(st.st_ino, inode);
        }
        if (c.place == Place::HardLinked) {
            EXPECT_EQ(readBytes(l.folder + "/twin.txt"), QByteArray("new content"));
        }
        if (c.place == Place::LinkIntoSealed) {
            EXPECT_TRUE(QFileInfo(l.named).isSymLink());
        }
        const QStringList expected = c.place == Place::HardLinked ? QStringList{"doc.txt", "twin.txt"} : QStringList{"doc.txt"};
        EXPECT_EQ(filesIn(l.folder), expected) << "no side file left";
        setMode(l.folder, 0755);
    }
}

TEST(SaveUserFile, AFailureLeavesTheOldFileWholeNoSideFileAndSaysItsTrueReason)
{
    if (vxtest::rerunWithoutCapabilities())
        return;
    // 256 KB with 8 KB left: enough for the side files, not for the content.
    vxtest::SmallDisk disk(256 * 1024);
    const QByteArray big(64 * 1024, 'n');
    const QString full = QStringLiteral("ディスクの空き容量が不足しています。");
    enum class Kind { Existing, New, Fifo };
    const struct {
        const char *what;
        Place place;
        Kind kind;
        bool onFullDisk;
        mode_t fileMode;
        const char *missingFolder; // saved below a folder that is not there
        QString reason;
    } cases[] = {
        {"write-protected file", Place::Plain, Kind::Existing, false, 0444, nullptr, "書き込みが許可されていません。"},
        {"new file in a folder that takes none", Place::SealedFolder, Kind::New, false, 0644, nullptr,
         "保存先のフォルダーへの書き込みが許可されていません。"},
        {"missing folder", Place::Plain, Kind::New, false, 0644, "gone", "保存先のフォルダーが見つかりません。"},
        {"FIFO", Place::Plain, Kind::Fifo, false, 0644, nullptr, "通常のファイルではありません。"},
        {"full disk, one name", Place::Plain, Kind::Existing, true, 0644, nullptr, full},
        {"full disk, hard-linked", Place::HardLinked, Kind::Existing, true, 0644, nullptr, full},
        {"full disk, folder that takes no new file", Place::SealedFolder, Kind::Existing, true, 0644, nullptr, full},
        {"full disk, new file", Place::Plain, Kind::New, true, 0644, nullptr, full},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.onFullDisk && !disk.ok()) {
            std::cerr << "skipped, no small file system to fill: " << disk.why().toStdString() << "\n";
            continue;
        }
        QTemporaryDir tmp;
        const QString root = c.onFullDisk ? disk.path() + QStringLiteral("/case") : tmp.path();
        QDir(root).removeRecursively();
        QDir().mkpath(root);
        Layout l = layOut(root, c.kind == Kind::Existing ? c.place : Place::Plain);
        if (c.kind == Kind::Existing) {
            setMode(l.file, c.fileMode);
        } else {
            QFile::remove(l.file);
            if (c.kind == Kind::Fifo) {
                ASSERT_EQ(::mkfifo(QFile::encodeName(l.file).constData(), 0600), 0);
            }
            if (c.place == Place::SealedFolder)
                setMode(l.folder, 0555);
        }
        const QString target = c.missingFolder ? l.folder + "/" + c.missingFolder + "/doc.txt" : l.file;
        const QStringList before = filesIn(l.folder);
        if (c.onFullDisk) {
            ASSERT_TRUE(disk.leaveFree(8 * 1024));
        }

        const vx::SaveResult r = vx::saveUserFile(target, big);
        EXPECT_FALSE(r.ok());
        EXPECT_EQ(r.reason(), c.reason);
        if (c.kind == Kind::Existing) {
            EXPECT_EQ(readBytes(l.file), QByteArray("old"));
        }
        if (c.kind == Kind::New) {
            EXPECT_FALSE(QFile::exists(target));
        }
        EXPECT_EQ(filesIn(l.folder), before) << "no side file left";
        setMode(l.folder, 0755);
    }
}

// Streamed content, written as it is made: where the file is rewritten in place
// the writer reads the old content from the copy it is given, and a writer
// that gives up half-way leaves the old content back in the file.
TEST(SaveUserFile, AStreamedSaveThatStopsHalfWayLeavesTheOldContent)
{
    if (vxtest::rerunWithoutCapabilities())
        return;
    const QString tooLarge = QStringLiteral("大きすぎて元の内容を控えておけません");
    const QString noPlace = QStringLiteral("元の内容の控えを置ける場所（");
    const struct {
        const char *what;
        Place place;
        qint64 holdLimit;
        bool cacheTakesNone;
        const char *seen; // what the writer finds of the old content
        QString reason;
    } cases[] = {
        {"one name", Place::Plain, 1 << 20, false, "<none>", vx::systemReason(EIO)},
        {"hard-linked", Place::HardLinked, 1, false, "old", vx::systemReason(EIO)},
        {"in a folder that takes no new file", Place::SealedFolder, 3, false, "old", vx::systemReason(EIO)},
        {"too large to keep a copy of", Place::SealedFolder, 2, false, "<not asked>", tooLarge},
        {"no place for a copy", Place::SealedFolder, 3, true, "<not asked>", noPlace},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir tmp;
        const Layout l = layOut(tmp.path(), c.place);
        const ino_t inode = statOf(l.file).st_ino;
        setMode(l.folder, 0755);
        const QStringList before = filesIn(l.folder);
        if (c.place == Place::SealedFolder)
            setMode(l.folder, 0555);
        const CacheHome cache(c.cacheTakesNone ? 0555 : 0700);
        QByteArray seen = "<not asked>";
        vx::StreamedContent content;
        content.size = 11;
        content.holdLimit = c.holdLimit;
        content.write = [&seen](int held, vx::SaveSink &out) {
            seen = held < 0 ? QByteArray("<none>") : QByteArray(3, '\0');
            if (held >= 0 && ::pread(held, seen.data(), 3, 0) != 3)
                seen = "<unread>";
            out.write("partial", 7);
            errno = EIO;
            return false;
        };

        const vx::SaveResult r = vx::saveUserFile(l.named, content);
        setMode(l.folder, 0755);
        EXPECT_FALSE(r.ok());
        EXPECT_TRUE(r.reason().contains(c.reason)) << r.reason().toStdString();
        EXPECT_EQ(seen, QByteArray(c.seen));
        EXPECT_EQ(readBytes(l.file), QByteArray("old"));
        EXPECT_EQ(statOf(l.file).st_ino, inode);
        EXPECT_EQ(filesIn(l.folder), before) << "no side file left";
        EXPECT_EQ(cache.entries(), QStringList()) << "no copy left in the cache";
        EXPECT_TRUE(vx::keptCopiesOf(l.file).empty());
    }
}

} // namespace

namespace {

// What another program does to the file between our read and our save.
enum class Change { None, Appended, Replaced, SameSizeNewTime, Removed };

void changeBehind(const Layout &l, Change change)
{
    const QByteArray file = QFile::encodeName(l.file);
    setMode(l.folder, 0755);
    switch (change) {
    case Change::None: break;
    case Change::Appended: {
        QFile f(l.file);
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write("+theirs");
        break;
    }
    case Change::Replaced: {
        writeBytes(l.folder + "/theirs.tmp", "theirs");
        ASSERT_EQ(::rename(QFile::encodeName(l.folder + "/theirs.tmp").constData(), file.constData()), 0);
        break;
    }
    case Change::SameSizeNewTime: {
        writeBytes(l.file, "OLD");
        // Another second: a change within the clock's step would look the same.
        const struct timespec later[2] = {{0, UTIME_OMIT}, {::time(nullptr) + 5, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, file.constData(), later, 0), 0);
        break;
    }
    case Change::Removed: ASSERT_EQ(::unlink(file.constData()), 0); break;
    }
}

// A save over a file read earlier writes only while the file is as it was
// read: a change by another program, before the save or while it runs, is
// reported with the file as found, and nothing is written until the caller
// saves again with that stamp. The stamp a save gives is the file's own.
TEST(SaveUserFile, AFileChangedSinceItWasReadIsNotWrittenOverUntilTheCallerSaysSo)
{
    if (vxtest::rerunWithoutCapabilities())
        return;
    const struct {
        const char *what;
        Change change;
        QByteArray theirs; // "" when the file is gone
    } cases[] = {
        {"unchanged", Change::None, "old"},
        {"another program added to it", Change::Appended, "old+theirs"},
        {"another file renamed over it", Change::Replaced, "theirs"},
        {"the same size written later", Change::SameSizeNewTime, "OLD"},
        {"removed", Change::Removed, ""},
    };
    const Place places[] = {Place::Plain, Place::HardLinked, Place::SealedFolder};
    // When the other program comes: before the save, or while it runs.
    const std::optional<vx::SaveStep> moments[] = {std::nullopt, vx::SaveStep::TempWritten, vx::SaveStep::CopyKept};
    const CacheHome cache;
    for (const auto &c : cases)
        for (const Place place : places)
            for (const auto &moment : moments) {
                // A save in place keeps a copy; a new file is written beside.
                const bool inPlace = place != Place::Plain;
                if (moment && (*moment == vx::SaveStep::CopyKept) != inPlace)
                    continue;
                SCOPED_TRACE(std::string(c.what) + ", place " + std::to_string(int(place)) +
                             (moment ? ", while saving" : ", before saving"));
                QTemporaryDir tmp;
                const Layout l = layOut(tmp.path(), place);
                const vx::FileStamp read = vx::FileStamp::ofPath(l.file);
                if (moment) {
                    vx::setSaveStepHook([&](vx::SaveStep s) {
                        if (s == *moment)
                            changeBehind(l, c.change);
                        if (place == Place::SealedFolder)
                            setMode(l.folder, 0555);
                    });
                } else {
                    changeBehind(l, c.change);
                }
                if (place == Place::SealedFolder)
                    setMode(l.folder, 0555);

                const vx::SaveResult r = vx::saveUserFile(l.named, "mine", read);
                vx::setSaveStepHook({});
                setMode(l.folder, 0755);
                const QStringList others = filesIn(l.folder);
                if (c.change == Change::None) {
                    EXPECT_TRUE(r.ok()) << r.reason().toStdString();
                    EXPECT_EQ(readBytes(l.file), QByteArray("mine"));
                    EXPECT_EQ(r.stamp, vx::FileStamp::ofPath(l.file)) << "the stamp is the file as saved";
                    continue;
                }
                ASSERT_EQ(r.failed, vx::SaveResult::Failed::Changed) << r.reason().toStdString();
                EXPECT_EQ(r.stamp, vx::FileStamp::ofPath(l.file)) << "the file as found";
                EXPECT_EQ(r.stamp.exists, !c.theirs.isEmpty());
                if (!c.theirs.isEmpty()) {
                    EXPECT_EQ(readBytes(l.file), c.theirs);
                }
                EXPECT_FALSE(others.contains(QStringLiteral("doc.txt")) && c.theirs.isEmpty());
                for (const QString &f : others)
                    EXPECT_FALSE(f.startsWith(QLatin1Char('.'))) << "no side file left: " << f.toStdString();
                EXPECT_EQ(cache.entries(), QStringList()) << "no copy left in the cache";

                // Told to go ahead, the save writes over what it found.
                if (place == Place::SealedFolder)
                    setMode(l.folder, 0555);
                const vx::SaveResult again = vx::saveUserFile(l.named, "mine", r.stamp);
                setMode(l.folder, 0755);
                if (place == Place::SealedFolder && c.theirs.isEmpty()) {
                    EXPECT_EQ(again.failed, vx::SaveResult::Failed::Folder) << "no new file there";
                    continue;
                }
                EXPECT_TRUE(again.ok()) << again.reason().toStdString();
                EXPECT_EQ(readBytes(l.file), QByteArray("mine"));
                EXPECT_EQ(again.stamp, vx::FileStamp::ofPath(l.file));
            }
}

// A save stopped by a kill, in a child process, at a known point: what is
// left on the disk then is what the user has.
struct Killed {
    bool stopped = false;     // the save reached the point
    bool offeredMeanwhile = false; // a copy was offered while the save held it
};

Killed killSaveAt(const QString &path, const QByteArray &bytes, vx::SaveStep step)
{
    Killed k;
    int ready[2];
    if (::pipe(ready) != 0)
        return k;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(ready[0]);
        vx::setSaveStepHook([&](vx::SaveStep s) {
            if (s != step)
                return;
            (void)!::write(ready[1], "s", 1);
            for (;;)
                ::pause();
        });
        vx::saveUserFile(path, bytes);
        ::_exit(1); // never stopped
    }
    ::close(ready[1]);
    char c = 0;
    ssize_t n;
    do
        n = ::read(ready[0], &c, 1);
    while (n < 0 && errno == EINTR);
    ::close(ready[0]);
    k.stopped = n == 1;
    if (k.stopped)
        k.offeredMeanwhile = !vx::keptCopiesOf(path).empty();
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return k;
}

// A save killed at any point leaves one whole version: the file, old or new,
// or the copy of the old content, which is found for the file, survives
// later saves and can be put back. A file in a folder that takes no copy
// beside it keeps its copy in the user's cache.
TEST(SaveUserFile, AKilledSaveLeavesAWholeVersionThatLaterSavesKeepAndThatCanBePutBack)
{
    if (vxtest::rerunWithoutCapabilities())
        return;
    const QByteArray old = "the old content, whole";
    const QByteArray mine = "new";
    const QByteArray damaged = mine + old.mid(mine.size());
    const struct {
        const char *what;
        Place place;
        vx::SaveStep step;
        QByteArray file; // what the file holds after the kill
        bool copy;       // a copy of the old content is found
    } cases[] = {
        {"one name, new file written", Place::Plain, vx::SaveStep::TempWritten, old, false},
        {"hard-linked, copy not yet named", Place::HardLinked, vx::SaveStep::CopyWritten, old, false},
        {"hard-linked, copy kept", Place::HardLinked, vx::SaveStep::CopyKept, old, true},
        {"hard-linked, file half written", Place::HardLinked, vx::SaveStep::FileWritten, damaged, true},
        {"hard-linked, file saved", Place::HardLinked, vx::SaveStep::FileSaved, mine, true},
        {"sealed folder, copy not yet named", Place::SealedFolder, vx::SaveStep::CopyWritten, old, false},
        {"sealed folder, copy kept", Place::SealedFolder, vx::SaveStep::CopyKept, old, true},
        {"sealed folder, file half written", Place::SealedFolder, vx::SaveStep::FileWritten, damaged, true},
        {"sealed folder, file saved", Place::SealedFolder, vx::SaveStep::FileSaved, mine, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const CacheHome cache;
        QTemporaryDir tmp;
        const Layout l = layOut(tmp.path(), Place::Plain);
        writeBytes(l.file, old);
        if (c.place == Place::HardLinked) {
            ASSERT_EQ(::link(QFile::encodeName(l.file).constData(), QFile::encodeName(l.folder + "/twin.txt").constData()), 0);
        }
        const auto seal = [&](bool on) {
            if (c.place == Place::SealedFolder)
                setMode(l.folder, on ? 0555 : 0755);
        };
        seal(true);
        const Killed k = killSaveAt(l.file, mine, c.step);
        ASSERT_TRUE(k.stopped);
        EXPECT_FALSE(k.offeredMeanwhile) << "a running save's copy is no leftover";
        EXPECT_EQ(readBytes(l.file), c.file);
        std::vector<vx::KeptCopy> copies = vx::keptCopiesOf(l.file);
        ASSERT_EQ(copies.size(), c.copy ? 1u : 0u);
        const QStringList names = c.place == Place::HardLinked ? QStringList{"doc.txt", "twin.txt"} : QStringList{"doc.txt"};
        if (!c.copy) {
            // What is not whole goes at a save by a later run of the program.
            seal(false);
            const QStringList left = filesIn(l.folder) + cache.entries();
            EXPECT_EQ(left.size(), names.size() + 1) << left.join(' ').toStdString();
            const struct timeval hourAgo[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
            for (const QString &f : filesIn(l.folder))
                ::utimes(QFile::encodeName(l.folder + '/' + f).constData(), hourAgo);
            for (const QString &f : cache.entries())
                ::utimes(QFile::encodeName(vx::keptCopiesFolder() + '/' + f).constData(), hourAgo);
            seal(true);
            EXPECT_TRUE(vx::saveUserFile(l.file, "later").ok());
            seal(false);
            EXPECT_EQ(filesIn(l.folder), names);
            EXPECT_EQ(cache.entries(), QStringList());
            continue;
        }
        EXPECT_EQ(readBytes(copies[0].path), old);
        if (c.place == Place::SealedFolder) {
            EXPECT_TRUE(copies[0].path.startsWith(vx::keptCopiesFolder() + QLatin1Char('/'))) << copies[0].path.toStdString();
        } else {
            EXPECT_EQ(QFileInfo(copies[0].path).path(), l.folder);
        }

        // Later saves leave it.
        EXPECT_TRUE(vx::saveUserFile(l.file, "later").ok());
        EXPECT_TRUE(vx::saveUserFile(l.file, "later still").ok());
        copies = vx::keptCopiesOf(l.file);
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(readBytes(copies[0].path), old);

        // Put back, it is gone.
        const vx::SaveResult back = vx::restoreKeptCopy(l.file, copies[0]);
        seal(false);
        EXPECT_TRUE(back.ok()) << back.reason().toStdString();
        EXPECT_EQ(readBytes(l.file), old);
        EXPECT_TRUE(vx::keptCopiesOf(l.file).empty());
        EXPECT_EQ(cache.entries(), QStringList());
        EXPECT_EQ(filesIn(l.folder), names);
    }
}

} // namespace
