#include "platform/store/store.h"

#include "file.h"
#include "ini.h"
#include "journal.h"
#include "lock.h"
#include "pending.h"

#include "platform/core/errors.h"

#include <QCoreApplication>

#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include <cerrno>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vx::store {

using namespace detail;

namespace {

// The longest a change waits on the calling thread for another process's
// lock; the window thread must answer within a tenth of a second.
constexpr std::chrono::milliseconds kCallerWait{50};

QString configDir()
{
    // Relative values are invalid by the XDG rules and must be ignored. The
    // folders' names are bytes: a home named on another system is no UTF-8.
    QByteArray dir = qgetenv("XDG_CONFIG_HOME");
    if (dir.isEmpty() || !dir.startsWith('/')) {
        QByteArray home = qgetenv("HOME");
        if (home.isEmpty())
            if (const passwd *pw = ::getpwuid(::getuid()))
                home = pw->pw_dir;
        dir = home + "/.config";
    }
    while (dir.size() > 1 && dir.endsWith('/'))
        dir.chop(1);
    return named(dir);
}

QString fileName(const QString &app)
{
    QString name = app;
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    name.replace(QChar(0), QLatin1Char('_'));
    return name + QStringLiteral(".ini");
}

struct Store {
    QString dir;
    QString path;
    QString lockPath() const { return path + QStringLiteral(".lock"); }
};

Store locate(const QString &app)
{
    const QString dir = configDir();
    return {dir, dir + QLatin1Char('/') + fileName(app)};
}

struct Queue {
    Store store;
    QList<Change> changes;
    bool helperWaits = false;
    OwnRemovals own;
    // Once a change waits for the lock, the queue is also kept in a file
    // beside the store (journal.h), for the next program should this one end
    // first; `kept` tells whether that file holds all of it.
    bool waiting = false;
    bool kept = false;
    std::unique_ptr<Fd> journal;
    QByteArray journalPath;
    pid_t journalOwner = 0;
};

// When the store's folder was last searched for changes that ended programs
// left: searched again once it changed, or while running programs have some.
struct Search {
    timespec folderTime{};
    bool again = true;
};

struct State {
    // The queues, and the file read together with them. Writers of this
    // process exclude each other as other processes do: each takes the lock
    // on a descriptor of its own.
    std::mutex data;
    std::map<QString, Queue> queues; // by store path
    std::map<QString, Search> searches;
    std::function<void(const QString &)> onFailure;
    quint64 nextSeq = 1;
};

// Never destroyed: a helper thread may still wait when the program returns.
State &state()
{
    static State *s = new State;
    return *s;
}

// Brings the file beside the store in line with the queue (data lock held).
void keep(Queue &q)
{
    if (q.journalOwner != ::getpid()) {
        // A forked child leaves its parent's file to the parent.
        q.journal.reset();
        q.journalPath.clear();
    }
    if (q.changes.isEmpty()) {
        removeJournal(q.journal, q.journalPath);
        q.waiting = q.kept = false;
        return;
    }
    if (!q.waiting)
        return;
    if (q.journalPath.isEmpty()) {
        q.journalPath = journalPath(native(q.store.path));
        q.journalOwner = ::getpid();
    }
    q.kept = writeJournal(q.journal, q.journalPath, journalText(q.changes, q.own));
}

// Takes over the changes that programs which ended before the lock was free
// left beside the store: they wait in this process from now on, behind what
// already waits here. True when there were any (data lock held).
bool takeOver(const Store &store)
{
    State &s = state();
    Search &search = s.searches[store.path];
    struct stat st;
    if (::stat(native(store.dir).constData(), &st) != 0)
        return false;
    if (!search.again && st.st_mtim.tv_sec == search.folderTime.tv_sec &&
        st.st_mtim.tv_nsec == search.folderTime.tv_nsec)
        return false;
    search.folderTime = st.st_mtim;
    Queue &q = s.queues[store.path];
    q.store = store;
    std::vector<Orphan> orphans = claimOrphans(native(store.path), q.journal ? q.journalPath : QByteArray(), search.again);
    if (orphans.empty())
        return false;
    for (const Orphan &o : orphans) {
        for (Change c : o.changes) {
            // What the ended program's own writes removed is nobody else's deletion.
            if (o.own.emptied)
                c.storeHadSections = false;
            if (o.own.sections.contains(c.section, Qt::CaseInsensitive))
                c.sectionWasStored = false;
            c.seq = s.nextSeq++;
            c.takenOver = true;
            q.changes.append(std::move(c));
        }
    }
    q.waiting = true;
    keep(q);
    // Left where they are unless kept here: the next program takes them over
    // then. One with this process's number is now ours, rewritten.
    if (q.kept)
        for (Orphan &o : orphans)
            if (o.path != q.journalPath)
                removeOrphan(o);
    return true;
}

// The file, and the file with this process's waiting changes. Called with the
// data lock held: a writer drops what it wrote from the queue only after the
// rename, so the two are never read apart. Returns 0 or why it was not read;
// `tookOver` tells that changes ended programs left now wait here.
int readView(const Store &store, Doc &found, Doc &seen, bool *exists = nullptr, bool *tookOver = nullptr)
{
    const bool took = takeOver(store);
    if (tookOver)
        *tookOver = took;
    QByteArray raw;
    bool there;
    if (const int problem = readFile(native(store.path), raw, there))
        return problem;
    if (exists)
        *exists = there;
    found = Doc::parse(raw);
    seen = found;
    const auto it = state().queues.find(store.path);
    if (it != state().queues.end())
        applyChanges(seen, it->second.changes, found, it->second.own);
    return 0;
}

Outcome leaveToHelper(const Store &store);

bool view(const QString &app, Doc &seen)
{
    const Store store = locate(app);
    bool tookOver = false;
    int problem;
    {
        std::lock_guard g(state().data);
        Doc found;
        problem = readView(store, found, seen, nullptr, &tookOver);
    }
    if (tookOver)
        leaveToHelper(store);
    return problem == 0;
}

// The changes up to `last` were written (with `found` now `written`) or, with
// no documents, cannot be written: either way they wait no more.
void settle(const Store &store, quint64 last, const Doc *found = nullptr, const Doc *written = nullptr)
{
    std::lock_guard g(state().data);
    Queue &q = state().queues[store.path];
    q.changes.removeIf([last](const Change &c) { return c.seq <= last; });
    if (found)
        noteRemovals(q.own, *found, *written);
    if (q.changes.isEmpty())
        q.own = {};
    keep(q);
}

constexpr quint64 kAll = std::numeric_limits<quint64>::max();

// Writes the waiting changes, with the lock held.
Outcome writeQueued(const Store &store)
{
    QList<Change> changes;
    OwnRemovals own;
    {
        std::lock_guard g(state().data);
        const Queue &q = state().queues[store.path];
        changes = q.changes;
        own = q.own;
    }
    if (changes.isEmpty())
        return Outcome::Unchanged;
    const quint64 last = changes.last().seq;
    try {
        const QByteArray path = native(store.path);
        QByteArray old;
        bool exists;
        if (const int problem = readFile(path, old, exists))
            failRead(problem, store.path);
        const Doc found = Doc::parse(old);
        Doc doc = found;
        applyChanges(doc, changes, found, own);
        const QByteArray next = doc.bytes();

        removeStaleTemps(path);
        Outcome outcome = Outcome::Unchanged;
        if (next != old) {
            // Replacing by rename would get round the file's protection and
            // split its hard links, and needs a folder that takes a new file:
            // each refuses before anything is written.
            checkReplaceable(path, store.path);
            struct stat st;
            const bool link = ::lstat(path.constData(), &st) == 0 && S_ISLNK(st.st_mode);
            // An emptied store goes, unless a link leads to it: the link stays.
            if (next.isEmpty() && !link) {
                if (::unlink(path.constData()) != 0 && errno != ENOENT)
                    failErrno(errno, store.path);
                syncDir(native(store.dir));
            } else {
                replaceFile(path, next);
            }
            outcome = Outcome::Written;
        }
        settle(store, last, &found, &doc);
        return outcome;
    } catch (...) {
        settle(store, last);
        throw;
    }
}

void tell(const QString &description)
{
    std::function<void(const QString &)> handler;
    {
        std::lock_guard g(state().data);
        handler = state().onFailure;
    }
    if (!handler) {
        qWarning("%s", qPrintable(description));
        return;
    }
    if (QCoreApplication *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, [handler, description] { handler(description); }, Qt::QueuedConnection);
    else
        handler(description);
}

// A helper thread waits for the lock and writes whatever waits then, again
// while more arrived meanwhile.
void helper(const Store store)
{
    State &s = state();
    for (;;) {
        Fd lock;
        try {
            lock.reset(waitLock(store.lockPath()).release());
        } catch (const RuntimeError &e) {
            // No lock to be had at all: nothing that waits can be written.
            settle(store, kAll);
            tell(e.description());
        }
        if (lock.valid()) {
            try {
                writeQueued(store);
            } catch (const RuntimeError &e) {
                // What it tried is dropped; what came meanwhile is tried next.
                tell(e.description());
            }
        }
        std::lock_guard g(s.data);
        Queue &q = s.queues[store.path];
        if (q.changes.isEmpty()) {
            q.helperWaits = false;
            return;
        }
    }
}

Outcome leaveToHelper(const Store &store)
{
    State &s = state();
    {
        std::lock_guard g(s.data);
        Queue &q = s.queues[store.path];
        q.waiting = true;
        keep(q);
        if (q.helperWaits)
            return Outcome::Pending;
        q.helperWaits = true;
    }
    try {
        std::thread(helper, store).detach();
    } catch (const std::system_error &) {
        // No thread to wait with: the next change or the end writes it.
        std::lock_guard g(s.data);
        s.queues[store.path].helperWaits = false;
    }
    return Outcome::Pending;
}

// Writes what waits, waiting for the lock until the deadline; past it the
// helper thread takes over.
Outcome writeBy(const Store &store, Clock::time_point deadline)
{
    Fd lock;
    try {
        makeDir(store.dir);
        lock.reset(tryLock(store.lockPath(), deadline).release());
    } catch (...) {
        settle(store, kAll);
        throw;
    }
    if (!lock.valid())
        return leaveToHelper(store);
    return writeQueued(store);
}

// Queues the change behind any that wait and, unless a helper thread already
// waits for the lock, writes them now.
Outcome submit(const QString &app, Change c)
{
    if (app.isEmpty())
        failMissing(QStringLiteral("empty application name"));
    const Store store = locate(app);
    State &s = state();
    // Changes taken over from an ended program are written whatever becomes
    // of this one (after the data lock is let go).
    struct Kick {
        const Store &store;
        bool tookOver = false;
        ~Kick()
        {
            if (tookOver)
                leaveToHelper(store);
        }
    } kick{store};
    {
        std::lock_guard g(s.data);
        Doc found, seen;
        bool exists = false;
        if (const int problem = readView(store, found, seen, &exists, &kick.tookOver))
            failRead(problem, store.path);
        switch (c.kind) {
        case Change::Set: {
            const Line *l = seen.find(c.section, c.key);
            if (l && l->value() == c.value)
                return Outcome::Unchanged;
            break;
        }
        case Change::RemoveKey:
            if (!seen.find(c.section, c.key))
                failMissing(c.section + QLatin1Char('/') + c.key);
            break;
        case Change::RemoveSection:
            if (!seen.hasSection(c.section))
                failMissing(c.section);
            break;
        case Change::Clear:
            if (!seen.hasSections())
                failMissing(app);
            break;
        }
        c.sectionWasStored = found.hasSection(c.section);
        c.storeHadSections = found.hasSections();
        c.seq = s.nextSeq++;
        Queue &q = s.queues[store.path];
        q.store = store;
        q.changes.append(std::move(c));
        if (q.helperWaits) {
            q.waiting = true;
            keep(q);
            return Outcome::Pending;
        }
    }
    kick.tookOver = false; // written with this change
    return writeBy(store, Clock::now() + kCallerWait);
}

} // namespace

QString StorePath(const QString &app)
{
    return locate(app).path;
}

QString GetSetting(const QString &app, const QString &section, const QString &key, const QString &def)
{
    Doc doc;
    if (!view(app, doc))
        return def;
    const Line *e = doc.find(section, key);
    return e ? e->value() : def;
}

Outcome SaveSetting(const QString &app, const QString &section, const QString &key, const QString &value)
{
    if (section.isEmpty() || key.isEmpty())
        failMissing(QStringLiteral("empty section or key name"));
    return submit(app, {Change::Set, section, key, value});
}

Outcome DeleteSetting(const QString &app, const QString &section, const QString &key)
{
    return submit(app, {Change::RemoveKey, section, key, {}});
}

Outcome DeleteSection(const QString &app, const QString &section)
{
    return submit(app, {Change::RemoveSection, section, {}, {}});
}

Outcome DeleteApplication(const QString &app)
{
    return submit(app, {Change::Clear, {}, {}, {}});
}

QStringList Sections(const QString &app)
{
    Doc doc;
    return view(app, doc) ? doc.sectionNames() : QStringList();
}

QStringList Keys(const QString &app, const QString &section)
{
    Doc doc;
    return view(app, doc) ? doc.keyNames(section) : QStringList();
}

bool HasPending()
{
    std::lock_guard g(state().data);
    for (const auto &[path, q] : state().queues)
        if (!q.changes.isEmpty())
            return true;
    return false;
}

bool FlushPending(bool leaveKept)
{
    State &s = state();
    std::vector<std::pair<Store, bool>> stores;
    {
        std::lock_guard g(s.data);
        for (const auto &[path, q] : s.queues)
            if (!q.changes.isEmpty())
                stores.emplace_back(q.store, leaveKept && q.kept);
    }
    const auto start = Clock::now();
    bool ok = true;
    for (const auto &[store, kept] : stores) {
        const auto deadline = start + (kept ? kCallerWait : std::chrono::milliseconds(lockTimeout()));
        try {
            const Fd lock = tryLock(store.lockPath(), deadline);
            if (!lock.valid()) {
                ok = false;
                continue;
            }
            writeQueued(store);
        } catch (const RuntimeError &) {
            ok = false;
        }
    }
    return ok && !HasPending();
}

void DiscardPending()
{
    std::lock_guard g(state().data);
    for (auto &[path, q] : state().queues) {
        q.changes.removeIf([](const Change &c) { return !c.takenOver; });
        if (q.changes.isEmpty())
            q.own = {};
        keep(q);
    }
}

std::function<void(const QString &)> setDeferredFailureHandler(std::function<void(const QString &)> handler)
{
    std::lock_guard g(state().data);
    std::swap(state().onFailure, handler);
    return handler;
}

} // namespace vx::store
