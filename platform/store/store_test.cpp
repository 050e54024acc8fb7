/*
 * Exercises the public settings calls against a store kept under a temporary config folder. It
 * covers round trips of odd names and values, the choice of path from the environment,
 * case-insensitive names, errors on missing items, bytes kept in untouched text, forked processes
 * writing at once, killed writers, leftover temporary files and unreachable locations. The fixture
 * points XDG_CONFIG_HOME into the temporary folder and restores the environment and lock time-out
 * after each test. Child processes come from spawn, which writes what still waits before exiting,
 * so the parent's checks see every change a child made.
 */
#include "platform/store/lock.h"
#include "platform/store/store.h"

#include "platform/core/errors.h"
#include "testing/errors.h"
#include "testing/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <functional>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

using vxtest::errorOf;

using namespace vx::store;

namespace {

// The name has a space and no slash, so the store file is this name plus .ini, unchanged.
const QString App = QStringLiteral("Velmora 200X");

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp_.isValid());
        oldXdg_ = qgetenv("XDG_CONFIG_HOME");
        oldHome_ = qgetenv("HOME");
        // Each test starts with no store, in a folder of its own, away from the user's real
        // settings.
        setConfigDir(tmp_.path() + QStringLiteral("/config"));
    }
    void TearDown() override
    {
        // Restored because some tests change HOME or XDG_CONFIG_HOME, and the store path is worked
        // out from the environment on every call.
        qputenv("XDG_CONFIG_HOME", oldXdg_);
        qputenv("HOME", oldHome_);
        // Back to the 10 s default the header gives, in case a test shortened it.
        detail::setLockTimeout(10000);
    }
    void setConfigDir(const QString &dir) { qputenv("XDG_CONFIG_HOME", dir.toUtf8()); }
    QString path(const QString &name) const { return tmp_.path() + QLatin1Char('/') + name; }

    QTemporaryDir tmp_;
    QByteArray oldXdg_, oldHome_;
};

using vxtest::readBytes;
using vxtest::writeBytes;

// Error number thrown by fn, 0 when it returned normally.
// Runs fn in a child process; only plain store calls belong in there.
pid_t spawn(const std::function<void()> &fn)
{
    // Forked without exec: the child starts with a copy of the parent's state, and it leaves by
    // _exit, which skips gtest's teardown and static destructors in the child.
    const pid_t pid = fork();
    if (pid == 0) {
        int status = 0;
        try {
            fn();
        } catch (...) {
            // Any exception from fn, including the int thrown on a pipe failure, becomes exit
            // status 1.
            status = 1;
        }
        // As a program does at its end: what waited for the other's lock.
        if (!FlushPending())
            status = 1;
        _exit(status);
    }
    return pid;
}

bool exitedCleanly(pid_t pid)
{
    int status = 0;
    // False when the child was killed by a signal or exited nonzero, that is, when fn threw or a
    // change was left unwritten.
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Every line of a store we wrote is a header, a key line or a separator.
bool wellFormed(const QByteArray &raw)
{
    // A store written by these tests ends in '\n', so anything else counts as malformed.
    if (!raw.isEmpty() && !raw.endsWith('\n'))
        return false;
    const QList<QByteArray> lines = raw.split('\n');
    // The piece after the final '\n' is empty and skipped: "[S]\nk=v\n" splits into "[S]", "k=v"
    // and "", and only the first two are checked.
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        const QByteArray &l = lines[i];
        // A line cut off inside its key, with no '=' left, fails here.
        if (!l.isEmpty() && !(l.startsWith('[') && l.endsWith(']')) && !l.contains('='))
            return false;
    }
    return true;
}

// key(3) gives "k3"; the concurrency tests check keys by index with it.
QString key(int i) { return QStringLiteral("k%1").arg(i); }

TEST_F(StoreTest, RoundTripsAwkwardNamesAndValues)
{
    // Names with spaces, full-width characters, INI syntax characters and padding: each must come
    // back as written.
    const QStringList names = {
        QStringLiteral("Window Position"), QStringLiteral("Save & Load"), QStringLiteral("設定　画面"),
        QStringLiteral("Ａ＆Ｂ"), QStringLiteral("a=b"), QStringLiteral("[x]"), QStringLiteral("; not a comment"),
        QStringLiteral("#hash"), QStringLiteral(" padded "), QStringLiteral("back\\slash"),
    };
    // Values with line breaks, backslash sequences, a NUL, a lone surrogate and a long run: each
    // must come back exactly.
    const QStringList values = {
        QString(), QStringLiteral("  both ends  "), QStringLiteral("line1\nline2\r\nline3\r"),
        QStringLiteral("C:\\Temp\\n"), QStringLiteral("a=b=c ; not a comment"), QStringLiteral(";#[x]"),
        QStringLiteral("\t tab\t"), QStringLiteral("漢字　かな　カナ　"), QStringLiteral("\\s\\x41\\u0041"),
        QString(QChar(0)) + QStringLiteral("nul"), QString(QChar(0xD800)) + QStringLiteral("lone"),
        QStringLiteral("😀 emoji"), QString(5000, QLatin1Char('x')),
    };
    for (const QString &section : names)
        for (qsizetype i = 0; i < values.size(); ++i)
            SaveSetting(App, section, names[i % names.size()] + QString::number(i), values[i]);

    // Sections come back in the order they were first written.
    EXPECT_EQ(Sections(App), names);
    for (const QString &section : names) {
        ASSERT_EQ(Keys(App, section).size(), values.size()) << qPrintable(section);
        for (qsizetype i = 0; i < values.size(); ++i)
            EXPECT_EQ(GetSetting(App, section, names[i % names.size()] + QString::number(i), QStringLiteral("?")),
                      values[i]) << qPrintable(section) << " " << i;
    }

    const QByteArray raw = readBytes(StorePath(App));
    EXPECT_TRUE(wellFormed(raw));
    EXPECT_TRUE(raw.contains(QStringLiteral("[設定　画面]").toUtf8())); // readable UTF-8, not escaped
    // A missing key, a missing section and another application all give the default.
    EXPECT_EQ(GetSetting(App, names[0], QStringLiteral("nope"), QStringLiteral("def")), QStringLiteral("def"));
    EXPECT_EQ(GetSetting(App, QStringLiteral("nope"), QStringLiteral("k"), QStringLiteral("def")), QStringLiteral("def"));
    EXPECT_EQ(GetSetting(QStringLiteral("Other"), names[0], names[0] + '0', QStringLiteral("def")),
              QStringLiteral("def"));
    // An empty key name is refused before anything is queued, with the same number as the
    // missing-item deletes below.
    EXPECT_EQ(errorOf([] { SaveSetting(App, QString(), QStringLiteral("k"), QStringLiteral("v")); }), 5);
}

TEST_F(StoreTest, StorePathFollowsTheEnvironment)
{
    EXPECT_EQ(StorePath(App), path(QStringLiteral("config/Velmora 200X.ini")));
    SaveSetting(App, QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("v"));
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("config/Velmora 200X.ini"))));

    qputenv("HOME", path(QStringLiteral("home")).toUtf8());
    // An empty or relative XDG_CONFIG_HOME is ignored and HOME/.config is used; no store exists
    // there yet, so the read gives the empty default.
    for (const char *xdg : {"", "relative/dir"}) {
        qputenv("XDG_CONFIG_HOME", xdg);
        EXPECT_EQ(StorePath(App), path(QStringLiteral("home/.config/Velmora 200X.ini")));
        EXPECT_EQ(GetSetting(App, QStringLiteral("S"), QStringLiteral("k")), QString());
    }
    // Saving makes the folder under the new HOME, because writeBy calls makeDir first.
    SaveSetting(App, QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("home"));
    EXPECT_EQ(GetSetting(App, QStringLiteral("S"), QStringLiteral("k")), QStringLiteral("home"));
}

TEST_F(StoreTest, NamesIgnoreCaseAndKeepTheFirstSpelling)
{
    // Later spellings land on the first ones: "WINDOW"/"LEFT" overwrites Left=1 with 10, and
    // "window"/"Top" adds a key to [Window].
    SaveSetting(App, QStringLiteral("Window"), QStringLiteral("Left"), QStringLiteral("1"));
    SaveSetting(App, QStringLiteral("Other"), QStringLiteral("x"), QStringLiteral("2"));
    SaveSetting(App, QStringLiteral("WINDOW"), QStringLiteral("LEFT"), QStringLiteral("10"));
    SaveSetting(App, QStringLiteral("window"), QStringLiteral("Top"), QStringLiteral("20"));

    EXPECT_EQ(Sections(App), QStringList({QStringLiteral("Window"), QStringLiteral("Other")}));
    EXPECT_EQ(Keys(App, QStringLiteral("wInDoW")), QStringList({QStringLiteral("Left"), QStringLiteral("Top")}));
    EXPECT_EQ(GetSetting(App, QStringLiteral("window"), QStringLiteral("left")), QStringLiteral("10"));

    DeleteSetting(App, QStringLiteral("WINDOW"), QStringLiteral("top"));
    EXPECT_EQ(Keys(App, QStringLiteral("Window")), QStringList({QStringLiteral("Left")}));
    DeleteSection(App, QStringLiteral("OTHER"));
    EXPECT_EQ(Sections(App), QStringList({QStringLiteral("Window")}));
    // The blank line above [Other] is a line of [Window]: it stays.
    EXPECT_EQ(readBytes(StorePath(App)), QByteArray("[Window]\nLeft=10\n\n"));
}

TEST_F(StoreTest, DeletingWhatIsMissingThrowsInvalidCallAndChangesNothing)
{
    // submit checks for the missing item before it ever reaches makeDir, so the failed deletes
    // make no config folder.
    EXPECT_EQ(errorOf([] { DeleteApplication(App); }), 5);
    EXPECT_EQ(errorOf([] { DeleteSection(App, QStringLiteral("S")); }), 5);
    EXPECT_EQ(errorOf([] { DeleteSetting(App, QStringLiteral("S"), QStringLiteral("k")); }), 5);
    EXPECT_FALSE(QDir(path(QStringLiteral("config"))).exists()) << "a failed delete created the folder";

    SaveSetting(App, QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("v"));
    const QByteArray before = readBytes(StorePath(App));
    EXPECT_EQ(errorOf([] { DeleteSetting(App, QStringLiteral("S"), QStringLiteral("nokey")); }), 5);
    EXPECT_EQ(errorOf([] { DeleteSetting(App, QStringLiteral("nosection"), QStringLiteral("k")); }), 5);
    EXPECT_EQ(errorOf([] { DeleteSection(App, QStringLiteral("nosection")); }), 5);
    // Failed deletes leave the file byte for byte.
    EXPECT_EQ(readBytes(StorePath(App)), before);

    // A section left empty still exists; once it is gone the application is too.
    DeleteSetting(App, QStringLiteral("S"), QStringLiteral("k"));
    EXPECT_EQ(Sections(App), QStringList({QStringLiteral("S")}));
    EXPECT_EQ(errorOf([] { DeleteSetting(App, QStringLiteral("S"), QStringLiteral("k")); }), 5);
    DeleteSection(App, QStringLiteral("S"));
    EXPECT_EQ(errorOf([] { DeleteApplication(App); }), 5);

    SaveSetting(App, QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("v"));
    SaveSetting(App, QStringLiteral("B"), QStringLiteral("k"), QStringLiteral("v"));
    // With every section gone the text is empty, so writeQueued unlinks the file instead of
    // writing an empty one.
    DeleteApplication(App);
    EXPECT_FALSE(QFile::exists(StorePath(App)));
    EXPECT_TRUE(Sections(App).isEmpty());
    EXPECT_EQ(errorOf([] { DeleteApplication(App); }), 5);
}

TEST_F(StoreTest, ChangesLeaveOtherSectionsByteForByte)
{
    QDir().mkpath(path(QStringLiteral("config")));
    // Hand-written text: a CRLF line, comments, padding around '=' and no final newline on the
    // last line.
    const QByteArray top = "; written by hand\r\n\n[Colors]\n  Back Color = red  \n# keep me\nC:\\path=x\\y\n\n";
    const QByteArray middle = "; about fonts\n[Fonts]\nName=Mincho\n\n";
    const QByteArray bottom = "[Last]\nk = v";
    writeBytes(StorePath(App), top + middle + bottom);

    EXPECT_EQ(GetSetting(App, QStringLiteral("colors"), QStringLiteral("back color")), QStringLiteral("red"));
    EXPECT_EQ(GetSetting(App, QStringLiteral("Colors"), QStringLiteral("C:\\path")), QStringLiteral("x\\y"));

    // A section runs from its header to the next: the comment above [Fonts]
    // sits in [Colors] and stays.
    DeleteSection(App, QStringLiteral("Fonts"));
    EXPECT_EQ(readBytes(StorePath(App)), top + "; about fonts\n" + bottom);

    // The new key goes after the last key line of [Colors], before its blank line; [New] is
    // appended after [Last], whose missing newline is supplied.
    SaveSetting(App, QStringLiteral("Colors"), QStringLiteral("Fore Color"), QStringLiteral("blue"));
    SaveSetting(App, QStringLiteral("New"), QStringLiteral("a"), QStringLiteral("1"));
    EXPECT_EQ(readBytes(StorePath(App)),
              "; written by hand\r\n\n[Colors]\n  Back Color = red  \n# keep me\nC:\\path=x\\y\nFore Color=blue\n\n"
              "; about fonts\n[Last]\nk = v\n\n[New]\na=1\n");

    // A dotfile symlink keeps pointing at the real file.
    const QString real = path(QStringLiteral("real.ini"));
    ASSERT_TRUE(QFile::rename(StorePath(App), real));
    ASSERT_TRUE(QFile::link(real, StorePath(App)));
    // The write goes through the link into real.ini, and the link itself is kept.
    SaveSetting(App, QStringLiteral("New"), QStringLiteral("a"), QStringLiteral("2"));
    EXPECT_TRUE(QFileInfo(StorePath(App)).isSymLink());
    EXPECT_TRUE(readBytes(real).endsWith("[New]\na=2\n"));
}

TEST_F(StoreTest, TwoProcessesWritingTheSameSectionLoseNothing)
{
    // Both children write to one section at once; each write must survive the other's
    // read-merge-write.
    constexpr int count = 400;
    int gate[2];
    ASSERT_EQ(pipe(gate), 0);
    std::vector<pid_t> children;
    for (const char *who : {"a", "b"}) {
        children.push_back(spawn([&, who] {
            // Each child closes its own write end first, or its copy would hold the pipe open and
            // read would never see end of file.
            close(gate[1]);
            char c;
            if (read(gate[0], &c, 1) < 0) // released together when the parent closes its end
                throw 1;
            for (int i = 0; i < count; ++i)
                SaveSetting(App, QStringLiteral("Shared"), who + key(i), QString::number(i));
        }));
    }
    close(gate[0]);
    close(gate[1]);
    for (pid_t pid : children)
        EXPECT_TRUE(exitedCleanly(pid));

    const QStringList keys = Keys(App, QStringLiteral("Shared"));
    // 400 keys from each child and none lost: 800 in all.
    EXPECT_EQ(keys.size(), 2 * count);
    for (const char *who : {"a", "b"}) {
        for (int i = 0; i < count; ++i)
            ASSERT_TRUE(keys.contains(who + key(i))) << who << i;
        // The last value each child wrote is the one stored.
        EXPECT_EQ(GetSetting(App, QStringLiteral("Shared"), who + key(count - 1)), QString::number(count - 1));
    }
}

TEST_F(StoreTest, DeletedSectionIsNotRevivedByAConcurrentWriter)
{
    constexpr int count = 300;
    int signal[2];
    ASSERT_EQ(pipe(signal), 0);
    // Writes Racy and Calm in turn and signals the deleter after rounds 100 and 200.
    const pid_t writer = spawn([&] {
        close(signal[0]);
        for (int i = 0; i < count; ++i) {
            SaveSetting(App, QStringLiteral("Racy"), key(i), QString::number(i));
            SaveSetting(App, QStringLiteral("Calm"), key(i), QString::number(i));
            if ((i == 100 || i == 200) && write(signal[1], "x", 1) != 1)
                throw 1;
        }
    });
    // Deletes Racy once per signal, so twice in all.
    const pid_t deleter = spawn([&] {
        close(signal[1]);
        char c;
        for (int round = 0; round < 2; ++round) {
            if (read(signal[0], &c, 1) != 1)
                throw 1;
            DeleteSection(App, QStringLiteral("Racy"));
        }
    });
    close(signal[0]);
    close(signal[1]);
    ASSERT_TRUE(exitedCleanly(writer));
    ASSERT_TRUE(exitedCleanly(deleter));

    EXPECT_TRUE(wellFormed(readBytes(StorePath(App))));
    EXPECT_EQ(Keys(App, QStringLiteral("Calm")).size(), count);
    // What survives is exactly the keys written after the second delete.
    const QStringList racy = Keys(App, QStringLiteral("Racy"));
    // Racy keys are written in order, so the survivors are a tail: with 80 left, first is 220, and
    // exactly k220 to k299 must be present.
    const int first = count - int(racy.size());
    // Racy's key(200) was written before the second signal, so the second delete removed it and
    // first must be above 200.
    EXPECT_GT(first, 200);
    for (int i = 0; i < count; ++i)
        EXPECT_EQ(racy.contains(key(i)), i >= first) << i;
}

TEST_F(StoreTest, KilledWriterLeavesAWholeStore)
{
    SaveSetting(App, QStringLiteral("Before"), QStringLiteral("k"), QStringLiteral("v"));
    for (int round = 0; round < 6; ++round) {
        const QString section = QStringLiteral("Round%1").arg(round);
        const pid_t pid = spawn([&] {
            // Writes without end until it is killed, so the child never reaches FlushPending.
            for (int i = 0;; ++i)
                SaveSetting(App, section, key(i), QString::number(i));
        });
        // The delay is the input: each round kills the writer at another point.
        usleep(useconds_t(20000 + 15000 * round));
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);

        // Wherever the kill landed, the file is whole: the old one or the new one.
        EXPECT_TRUE(wellFormed(readBytes(StorePath(App))));
        EXPECT_EQ(GetSetting(App, QStringLiteral("Before"), QStringLiteral("k")), QStringLiteral("v"));
        const QStringList keys = Keys(App, section);
        // The surviving keys form a prefix k0, k1, … with no gaps.
        for (int i = 0; i < keys.size(); ++i)
            ASSERT_EQ(keys[i], key(i)) << "round " << round;
        // The dead writer's lock went with it.
        SaveSetting(App, section, QStringLiteral("after"), QStringLiteral("ok"));
        EXPECT_EQ(GetSetting(App, section, QStringLiteral("after")), QStringLiteral("ok"));
    }
    // Temporary files the killed writers left are cleared by later writes, since writeQueued calls
    // removeStaleTemps first.
    const QStringList temps = QDir(path(QStringLiteral("config"))).entryList({QStringLiteral("*.tmp.*")}, QDir::Files | QDir::Hidden);
    EXPECT_TRUE(temps.isEmpty()) << qPrintable(temps.join(' '));
}

TEST_F(StoreTest, LeftoverTempFilesDoNotBreakTheStore)
{
    SaveSetting(App, QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("v"));
    const QString store = StorePath(App);
    // Leftovers named like this store's own temporaries, one truncated and one empty: neither may
    // be read as the store, and the next write removes both.
    writeBytes(store + QStringLiteral(".tmp.99999"), "[S]\nk=trunc");
    writeBytes(store + QStringLiteral(".tmp.1"), QByteArray());
    // Belongs to another application whose name only starts like ours.
    const QString neighbour = path(QStringLiteral("config/Velmora 200X.ini.tmp.x.ini"));
    writeBytes(neighbour, "[N]\nk=v\n");

    EXPECT_EQ(GetSetting(App, QStringLiteral("S"), QStringLiteral("k")), QStringLiteral("v"));
    SaveSetting(App, QStringLiteral("S"), QStringLiteral("k2"), QStringLiteral("v2"));
    EXPECT_EQ(readBytes(store), QByteArray("[S]\nk=v\nk2=v2\n"));
    EXPECT_FALSE(QFile::exists(store + QStringLiteral(".tmp.99999")));
    EXPECT_FALSE(QFile::exists(store + QStringLiteral(".tmp.1")));
    EXPECT_TRUE(QFile::exists(neighbour));
}

TEST_F(StoreTest, UnwritableStoreThrowsNamingThePath)
{
    // A regular file where a folder should be makes creating the config folder fail.
    writeBytes(path(QStringLiteral("plain")), "not a folder");
    setConfigDir(path(QStringLiteral("plain/config")));
    QString description;
    const int number =
        errorOf([] { SaveSetting(App, QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("v")); }, &description);
    // Either error number is accepted; the message must still name the path.
    EXPECT_TRUE(number == vx::err::PathFileAccess || number == vx::err::PermissionDenied) << number;
    EXPECT_TRUE(description.contains(path(QStringLiteral("plain")))) << qPrintable(description);
    // Reads of a store that cannot be reached give defaults and empty lists rather than throwing.
    EXPECT_EQ(GetSetting(App, QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("def")), QStringLiteral("def"));
    EXPECT_TRUE(Sections(App).isEmpty());

    // A store that cannot be read must not be overwritten with a fresh one.
    setConfigDir(path(QStringLiteral("config")));
    // A folder at the store's own path makes reading fail, so SaveSetting must throw rather than
    // put a new file in its place.
    ASSERT_TRUE(QDir().mkpath(StorePath(App)));
    EXPECT_EQ(GetSetting(App, QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("def")), QStringLiteral("def"));
    EXPECT_NE(errorOf([] { SaveSetting(App, QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("v")); }), 0);
    EXPECT_TRUE(QFileInfo(StorePath(App)).isDir());
}

} // namespace
