// Another program holding the store's lock: changes wait in this process,
// without holding the caller, and land in order once the lock is free.
#include "platform/store/journal.h"
#include "platform/store/lock.h"
#include "platform/store/store.h"

#include "platform/core/errors.h"
#include "testing/capabilities.h"
#include "testing/errors.h"
#include "testing/files.h"
#include "testing/harness.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <functional>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

using vxtest::errorOf;
using namespace vx::store;

namespace {

// Every test shares this name, so the store and its lock are expected in the config folder as
// "Velmora 200X.ini" and "Velmora 200X.ini.lock", as the listings at the end of two tests check.
const QString App = QStringLiteral("Velmora 200X");

// Turns UTF-8 literals into QString, so the Japanese reason texts and the section and key names
// compare as text.
QString q(const char *s) { return QString::fromUtf8(s); }

// Each test gets a fresh config folder through XDG_CONFIG_HOME, and plays "another program" by
// holding flock on the store's lock file from a descriptor of its own.
class StoreWaitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp_.isValid());
        // Saved so TearDown can restore the variable for the tests that follow.
        oldXdg_ = qgetenv("XDG_CONFIG_HOME");
        config_ = tmp_.path() + QStringLiteral("/config");
        ASSERT_TRUE(QDir().mkpath(config_));
        // Must come before any store call, because StorePath(App) is worked out from this
        // variable.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config_));
    }
    // The steps run in this order so that waiting changes can still land before the next test
    // starts: open the folder, free the lock, then drain.
    void TearDown() override
    {
        QFile::setPermissions(config_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        release();
        // Waits up to 30000 ms until no change waits. This stops a test's queued changes from
        // landing in the next test's folder.
        EXPECT_TRUE(vxtest::waitWithoutEvents([] { return !HasPending(); }, 30000));
        // The handler set in AWaitedChangeThatCannotBeWrittenIsToldOnce captures a local list by
        // reference, so it must not outlive that test.
        setDeferredFailureHandler(nullptr);
        // Undoes the 100 ms timeout set in TheEndWritesWhatWaitsOnceTheLockIsFree.
        detail::setLockTimeout(10000);
        qputenv("XDG_CONFIG_HOME", oldXdg_);
    }

    // Takes the lock as another program would.
    void hold()
    {
        // O_CREAT lets the lock be taken before the store exists. flock locks belong to an open
        // file description, so the store's own open of the same file in this process is refused
        // just as another program's would be.
        held_ = ::open(QFile::encodeName(StorePath(App) + QStringLiteral(".lock")).constData(), O_RDWR | O_CREAT, 0644);
        ASSERT_GE(held_, 0);
        ASSERT_EQ(::flock(held_, LOCK_EX), 0);
    }
    void release()
    {
        // Closing the descriptor drops the flock. Resetting held_ to -1 lets TearDown call this
        // again after a test has already released.
        if (held_ >= 0)
            ::close(held_);
        held_ = -1;
    }
    // True once HasPending turns false within 30000 ms, that is, once every waiting change has
    // been written.
    static bool landed() { return vxtest::waitWithoutEvents([] { return !HasPending(); }, 30000); }
    // Exact bytes on disk, so line endings and blank lines between sections are checked as well as
    // values.
    static QByteArray raw() { return vxtest::readBytes(StorePath(App)); }

    QTemporaryDir tmp_;
    QString config_;
    QByteArray oldXdg_;
    int held_ = -1;
};

TEST_F(StoreWaitTest, ChangesWaitForAHeldLockWithoutHoldingTheCallerAndLandInOrder)
{
    // CRLF endings: the expected text at the end keeps them, including for the appended keys and
    // the new section.
    const QByteArray before("[S]\r\nk=old\r\ngone=1\r\n");
    vxtest::writeBytes(StorePath(App), before);
    hold();

    const auto start = std::chrono::steady_clock::now();
    // Only this first call spends the lock wait; every change queued after it returns Pending at
    // once.
    EXPECT_EQ(SaveSetting(App, q("S"), q("k"), q("new")), Outcome::Pending);
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(SaveSetting(App, q("S"), QStringLiteral("n%1").arg(i), QString::number(i)), Outcome::Pending);
    // The waiting value for k is already "new", so saving it again counts as no change.
    EXPECT_EQ(SaveSetting(App, q("S"), q("k"), q("new")), Outcome::Unchanged);
    EXPECT_EQ(DeleteSetting(App, q("S"), q("gone")), Outcome::Pending);
    // "gone" is already deleted in this process's view, so deleting it again is refused.
    EXPECT_EQ(errorOf([] { DeleteSetting(App, q("S"), q("gone")); }), vx::err::InvalidCall);
    EXPECT_EQ(SaveSetting(App, q("New"), q("a"), q("x")), Outcome::Pending);
    // Lowercase "new" removes the "New" section saved just above, because names match without
    // regard to case (compare "s"/"K" below). So only b=y survives.
    EXPECT_EQ(DeleteSection(App, q("new")), Outcome::Pending);
    EXPECT_EQ(SaveSetting(App, q("New"), q("b"), q("y")), Outcome::Pending);
    // One short wait at the first change, none behind it: 45 waits of the
    // first change's length would take seconds.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000));

    // This process reads what it changed; the file holds none of it yet.
    EXPECT_EQ(GetSetting(App, q("s"), q("K")), q("new"));
    // Reads go through the waiting changes: the deleted key falls back to the default.
    EXPECT_EQ(GetSetting(App, q("S"), q("gone"), q("-")), q("-"));
    EXPECT_EQ(Keys(App, q("New")), QStringList{q("b")});
    EXPECT_EQ(Sections(App), QStringList({q("S"), q("New")}));
    EXPECT_EQ(raw(), before);
    EXPECT_TRUE(HasPending());

    // Once the lock is free: k is replaced in place, gone is dropped, n0 to n39 are appended in
    // the order made, then a blank line and [New] with b alone.
    release();
    ASSERT_TRUE(landed());
    QByteArray expected("[S]\r\nk=new\r\n");
    for (int i = 0; i < 40; ++i)
        expected += "n" + QByteArray::number(i) + "=" + QByteArray::number(i) + "\r\n";
    expected += "\r\n[New]\r\nb=y\r\n";
    EXPECT_EQ(raw(), expected);
}

TEST_F(StoreWaitTest, TheEndWritesWhatWaitsOnceTheLockIsFree)
{
    hold();
    EXPECT_EQ(SaveSetting(App, q("S"), q("k"), q("v")), Outcome::Pending);
    // Shortened so FlushPending gives up fast while the lock is held. It returns false, and the
    // store is not created.
    detail::setLockTimeout(100);
    EXPECT_FALSE(FlushPending());
    EXPECT_TRUE(HasPending());
    EXPECT_FALSE(QFile::exists(StorePath(App)));

    release();
    detail::setLockTimeout(10000);
    // With the lock free and the timeout back to 10000 ms, the flush writes. The file is new, so
    // it gets plain \n endings.
    EXPECT_TRUE(FlushPending());
    EXPECT_FALSE(HasPending());
    EXPECT_EQ(raw(), QByteArray("[S]\nk=v\n"));
}

// What another program did while our changes waited counts in the order it
// happened: a deletion made after a change takes the change with it (the
// repair wizard resets a tool whose closing waited), one made before it does not.
TEST_F(StoreWaitTest, ADeletionByAnotherProgramWinsOverChangesMadeBeforeIt)
{
    const auto save = [](const char *s, const char *k, const char *v) { SaveSetting(App, q(s), q(k), q(v)); };
    // Stands in for another program: it rewrites the file directly while our lock is held.
    const auto store = [](const char *text) { return [text] { vxtest::writeBytes(StorePath(App), text); }; };
    const auto nothing = [] {};
    struct Row {
        const char *what;
        const char *before;
        std::function<void()> ours;
        std::function<void()> other;
        std::function<void()> oursAfter;
        QByteArray after;
    };
    // Rows are what, before, ours (made under the lock), other, oursAfter, then expected file. Row
    // 2: B changed before A was deleted stays. A changed after the deletion comes back, appended
    // after a blank line.
    const Row rows[] = {
        {"the section deleted after the change", "[A]\nk=1\n[B]\nk=1\n", [&] { save("A", "k", "2"); },
         store("[B]\nk=1\n"), nothing, "[B]\nk=1\n"},
        {"a change made after the deletion", "[A]\nk=1\n[B]\nk=1\n", [&] { save("B", "k", "2"); },
         store("[B]\nk=1\n"), [&] { save("A", "k", "3"); }, "[B]\nk=2\n\n[A]\nk=3\n"},
        {"the whole store deleted after the changes", "[A]\nk=1\n",
         [&] {
             // Both changes, including one to a section C that never existed, are gone when the
             // whole store is removed after them.
             save("A", "k", "2");
             save("C", "n", "1");
         },
         [] { QFile::remove(StorePath(App)); }, nothing, ""},
        {"another key of the section changed meanwhile", "[A]\nk=1\n", [&] { save("A", "k", "2"); },
         store("[A]\nk=1\nx=9\n"), nothing, "[A]\nk=2\nx=9\n"},
        {"our own deletion, then a new value", "[A]\nk=1\nj=1\n",
         [&] {
             // Our own deletion still drops j. The new k lands after the [O] section the other
             // program added.
             DeleteSection(App, q("A"));
             save("A", "k", "2");
         },
         store("[A]\nk=1\nj=1\n[O]\no=1\n"), nothing, "[O]\no=1\n\n[A]\nk=2\n"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        // Each row rewrites the file only after landed() drained the row before, so no change
        // crosses rows.
        vxtest::writeBytes(StorePath(App), row.before);
        hold();
        row.ours();
        row.other();
        row.oursAfter();
        release();
        ASSERT_TRUE(landed());
        EXPECT_EQ(raw(), row.after);
    }
}

// A change that waited and then cannot be written is told once, naming what
// refused and why, and is not kept.
TEST_F(StoreWaitTest, AWaitedChangeThatCannotBeWrittenIsToldOnce)
{
    if (vxtest::rerunWithoutCapabilities())
        return;
    QStringList told;
    // Collects every message, so the test can check there is exactly one even though two changes
    // waited.
    setDeferredFailureHandler([&](const QString &why) { told << why; });
    struct Row {
        const char *what;
        std::function<void()> protect;
        QString named;
        QString reason;
    };
    const QString file = StorePath(App);
    const Row rows[] = {
        {"a read-only file", [&] { QFile::setPermissions(file, QFile::ReadOwner); }, file, q("読み取り専用")},
        {"a read-only folder",
         [&] { QFile::setPermissions(config_, QFile::ReadOwner | QFile::ExeOwner); }, config_, q("フォルダー")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        told.clear();
        // Restores what the previous row protected; otherwise writeBytes could not rewrite the
        // file.
        QFile::setPermissions(config_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile::remove(file);
        vxtest::writeBytes(file, "[S]\nk=v\n");
        hold();
        EXPECT_EQ(SaveSetting(App, q("S"), q("k"), q("w")), Outcome::Pending);
        EXPECT_EQ(SaveSetting(App, q("S"), q("j"), q("w")), Outcome::Pending);
        // Protection comes after both changes are queued, so the failure only appears when the
        // waited write is tried.
        row.protect();
        release();
        // Both conditions are needed: the message arrived, and the refused changes were dropped
        // rather than kept waiting.
        ASSERT_TRUE(vxtest::waitUntil([&] { return !told.isEmpty() && !HasPending(); }));
        ASSERT_EQ(told.size(), 1) << qPrintable(told.join(q(" | ")));
        EXPECT_TRUE(told[0].contains(row.named + q("：")) && told[0].contains(row.reason)) << qPrintable(told[0]);
        EXPECT_EQ(raw(), QByteArray("[S]\nk=v\n"));
        // The view falls back to the file too, so the refused "w" is not shown anywhere.
        EXPECT_EQ(GetSetting(App, q("S"), q("k")), q("v"));
    }
}

// A program that ends, or is killed, while its changes wait leaves them beside
// the store: the next program reads them back at once and writes them as soon
// as the lock is free. A running program's changes stay its own.
TEST_F(StoreWaitTest, ChangesThatWaitOutliveTheProgramThatMadeThem)
{
    struct Row {
        const char *what;
        bool killed;
    };
    const Row rows[] = {{"killed", true}, {"ended while the lock is still held", false}};
    const QByteArray before("[S]\r\nk=old\r\ngone=1\r\n");
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        vxtest::writeBytes(StorePath(App), before);
        hold();
        // ready tells the parent the child has queued its changes. go lets an unkilled child reach
        // its end.
        int ready[2], go[2];
        ASSERT_EQ(::pipe(ready), 0);
        ASSERT_EQ(::pipe(go), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            int code = 0;
            try {
                // Exit codes follow the message below: 1 means some call did not wait, 2 means one
                // threw.
                if (SaveSetting(App, q("S"), q("k"), q("new")) != Outcome::Pending ||
                    DeleteSetting(App, q("S"), q("gone")) != Outcome::Pending ||
                    SaveSetting(App, q("T"), q("t"), q("1")) != Outcome::Pending)
                    code = 1;
            } catch (...) {
                code = 2;
            }
            char c = 'R';
            if (::write(ready[1], &c, 1) != 1 || ::read(go[0], &c, 1) != 1)
                ::_exit(5);
            // Its end, the lock still held by another.
            const auto start = std::chrono::steady_clock::now();
            // The end-of-program flush must fail while the lock is held (3 means it wrote) and
            // must not stall (4 means it took over a second).
            if (FlushPending(true))
                code = 3;
            if (std::chrono::steady_clock::now() - start > std::chrono::seconds(1))
                code = 4;
            ::_exit(code);
        }
        ::close(ready[1]);
        ::close(go[0]);
        char c = 0;
        ASSERT_EQ(::read(ready[0], &c, 1), 1);
        // While the child runs, its queued changes are neither seen nor taken over by this
        // process.
        EXPECT_EQ(GetSetting(App, q("S"), q("k")), q("old")) << "taken from a running program";
        EXPECT_FALSE(HasPending());
        if (row.killed)
            ::kill(child, SIGKILL);
        else
            EXPECT_EQ(::write(go[1], "G", 1), 1);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        if (!row.killed) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
                << "1 not waiting, 2 error, 3 written, 4 a slow end, 5 pipe: " << status;
        }
        ::close(ready[0]);
        ::close(go[1]);

        // With the child gone, this process takes over its changes as soon as it reads: values
        // change while the file still holds `before`.
        EXPECT_EQ(GetSetting(App, q("S"), q("k")), q("new"));
        EXPECT_EQ(GetSetting(App, q("S"), q("gone"), q("-")), q("-"));
        EXPECT_EQ(GetSetting(App, q("T"), q("t")), q("1"));
        EXPECT_EQ(raw(), before);
        release();
        ASSERT_TRUE(landed());
        EXPECT_EQ(raw(), QByteArray("[S]\r\nk=new\r\n\r\n[T]\r\nt=1\r\n"));
        // Only the store and lock remain, so the taken-over list was removed once written.
        EXPECT_EQ(QDir(config_).entryList(QDir::Files | QDir::Hidden | QDir::System),
                  QStringList({q("Velmora 200X.ini"), q("Velmora 200X.ini.lock")}))
            << "nothing left beside the store";
    }
}

// What a program that ended left beside the store, found by the next one: a
// list of waiting changes is taken over whatever number its program had (this
// program's own, used again); half a list is cleared away; a file that is no
// such list is left alone.
TEST_F(StoreWaitTest, WhatAnEndedProgramLeftBesideTheStoreIsTakenOverOrLeft)
{
    // A child that exits at once gives the number of an ended program for naming leftover lists.
    const pid_t gone = ::fork();
    if (gone == 0)
        ::_exit(0);
    ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
    const QByteArray store = QFile::encodeName(StorePath(App));
    const QByteArray prefix = QFile::encodeName(config_) + "/.Velmora 200X.ini.wait.";
    // The value holds a tab, a backslash, a space and a newline, to check escaping through the
    // list and into the store.
    detail::Change change{detail::Change::Set, q("S"), q("k"), q("new\t\\ \n"), true, true};
    const QByteArray list = detail::journalText({change}, {});
    struct Row {
        const char *what;
        QByteArray name;
        QByteArray text;
        bool taken;
        bool stays;
        bool foundByAFailedDeletion = false;
    };
    // taken means the value comes back and is written. stays means the file is still there
    // afterwards. The ".new" row expects the half-written list to be removed without being taken.
    const Row rows[] = {
        {"another program's list", prefix + QByteArray::number(gone), list, true, false},
        {"a list with this program's number", detail::journalPath(store), list, true, false},
        {"a list found by a deletion that fails", prefix + QByteArray::number(gone), list, true, false, true},
        {"half a list", prefix + QByteArray::number(gone) + ".new", list, false, false},
        {"no such list", prefix + QByteArray::number(gone), "[S]\nk=new\n", false, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        vxtest::writeBytes(StorePath(App), "[S]\nk=old\n");
        hold();
        vxtest::writeBytes(QFile::decodeName(row.name), row.text);
        if (row.foundByAFailedDeletion) {
            // The deletion fails because the key is missing, yet by then the leftover list has
            // been taken over: the next read already sees "new…".
            EXPECT_EQ(errorOf([] { DeleteSetting(App, q("S"), q("none")); }), vx::err::InvalidCall);
        }
        EXPECT_EQ(GetSetting(App, q("S"), q("k")), row.taken ? change.value : q("old"));
        EXPECT_EQ(raw(), QByteArray("[S]\nk=old\n"));
        release();
        ASSERT_TRUE(landed());
        // The tab becomes \t, the backslash \\, the newline \n, and the space stays as it is.
        EXPECT_EQ(raw(), row.taken ? "[S]\nk=new\\t\\\\ \\n\n" : QByteArray("[S]\nk=old\n"));
        EXPECT_EQ(QFile::exists(QFile::decodeName(row.name)), row.stays);
        // Removes what a row left, such as the non-list file, before the next row writes.
        QFile::remove(QFile::decodeName(row.name));
    }
}

// A program that gives up its own waiting changes keeps those it took over
// from an ended one.
TEST_F(StoreWaitTest, WithdrawingOwnChangesKeepsThoseTakenOver)
{
    vxtest::writeBytes(StorePath(App), "[S]\nk=old\n");
    hold();
    const detail::Change ended{detail::Change::Set, q("S"), q("k"), q("ended"), true, true};
    vxtest::writeBytes(QFile::decodeName(QFile::encodeName(config_) + "/.Velmora 200X.ini.wait.1"),
                       detail::journalText({ended}, {}));
    EXPECT_EQ(SaveSetting(App, q("S"), q("mine"), q("1")), Outcome::Pending);
    EXPECT_EQ(DeleteSection(App, q("S")), Outcome::Pending);
    // Drops only this program's own save and section deletion. The taken-over change still waits,
    // so HasPending stays true.
    DiscardPending();
    EXPECT_TRUE(HasPending());
    EXPECT_EQ(GetSetting(App, q("S"), q("k")), q("ended"));
    EXPECT_EQ(GetSetting(App, q("S"), q("mine"), q("-")), q("-"));
    release();
    ASSERT_TRUE(landed());
    EXPECT_EQ(raw(), QByteArray("[S]\nk=ended\n"));
}

// Several programs change settings while another takes the lock now and then;
// each ends by itself or is killed at any moment. Every change a program made
// lands, in order, but the one it was making when it was killed.
TEST_F(StoreWaitTest, NoChangeIsLostWhateverBecomesOfTheProgramThatMadeIt)
{
    // A fixed seed, so counts, pauses, kill points and lock timings repeat from run to run.
    QRandomGenerator rng(20261213);
    constexpr int kPrograms = 4;
    vxtest::writeBytes(StorePath(App), "[Other]\r\nx=1\r\n");
    struct Program {
        pid_t pid;
        int reports;
        int killAt; // 0: it ends by itself
        int last = 0;
        bool done = false;
    };
    std::vector<Program> programs;
    for (int i = 0; i < kPrograms; ++i) {
        // bounded is half-open: 100 to 399 changes, with 1 to 3 ms between them.
        const int count = rng.bounded(100, 400);
        const int pause = rng.bounded(1, 4);
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // Each program its own section; every change it made is told.
            ::close(fds[0]);
            for (int n = 1; n <= count; ++n) {
                try {
                    SaveSetting(App, QStringLiteral("P%1").arg(i), q("k"), QString::number(n));
                } catch (...) {
                    ::_exit(2);
                }
                // Reported only after SaveSetting returned. A program killed between a save and
                // its report may therefore have stored one more than it told.
                if (::write(fds[1], &n, sizeof n) != sizeof n)
                    ::_exit(3);
                std::this_thread::sleep_for(std::chrono::milliseconds(pause));
            }
            FlushPending(true);
            ::_exit(0);
        }
        ::close(fds[1]);
        ::fcntl(fds[0], F_SETFL, O_NONBLOCK);
        // Odd-numbered programs end by themselves. Even-numbered ones are killed once they have
        // reported a random change number below their count.
        programs.push_back({pid, fds[0], i % 2 ? 0 : rng.bounded(1, count)});
    }
    const auto running = [&] {
        return std::any_of(programs.begin(), programs.end(), [](const Program &p) { return !p.done; });
    };
    // Alternates the lock held for up to 149 ms and free for up to 39 ms, stepping every 5 ms and
    // polling the programs at each step.
    while (running()) {
        hold();
        const int heldFor = int(rng.bounded(150));
        const int freeFor = int(rng.bounded(40));
        for (int t = 0; t < heldFor + freeFor; t += 5) {
            if (t >= heldFor)
                release();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            for (Program &p : programs) {
                if (p.done)
                    continue;
                int n;
                while (::read(p.reports, &n, sizeof n) == sizeof n)
                    p.last = n;
                // May send SIGKILL again on later steps until waitpid reaps the program.
                if (p.killAt && p.last >= p.killAt)
                    ::kill(p.pid, SIGKILL);
                int status;
                if (::waitpid(p.pid, &status, WNOHANG) == p.pid) {
                    // Killed programs did not exit normally and pass. Any exit with a nonzero code
                    // fails.
                    EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << WEXITSTATUS(status);
                    p.done = true;
                }
            }
        }
        release();
    }
    // Picks up reports written just before a program ended and was reaped.
    for (Program &p : programs) {
        int n;
        while (::read(p.reports, &n, sizeof n) == sizeof n)
            p.last = n;
        ::close(p.reports);
    }
    ASSERT_TRUE(landed());
    for (int i = 0; i < kPrograms; ++i) {
        SCOPED_TRACE(i);
        // Reading may take over lists left by killed programs, so the drain is waited for again
        // afterwards.
        const int stored = GetSetting(App, QStringLiteral("P%1").arg(i), q("k"), q("0")).toInt();
        ASSERT_TRUE(landed());
        // Either the last reported change, or the one saved but killed before its report.
        EXPECT_TRUE(stored == programs[i].last || stored == programs[i].last + 1)
            << "stored " << stored << ", last told " << programs[i].last;
    }
    // The untouched section at the top shows no program's write dropped what was there before.
    EXPECT_TRUE(raw().startsWith("[Other]\r\nx=1\r\n"));
    EXPECT_EQ(QDir(config_).entryList(QDir::Files | QDir::Hidden | QDir::System),
              QStringList({q("Velmora 200X.ini"), q("Velmora 200X.ini.lock")}));
}

} // namespace
