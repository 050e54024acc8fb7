/*
 * Keeps a process's waiting changes in a text file beside the store and lets later processes take
 * over files whose writer has gone. writeJournal writes each list as a temporary file renamed into
 * place and keeps an flock on it until removeJournal. claimOrphans scans the folder for names with
 * the store's prefix, locks those nobody holds, deletes stale temporaries and emptied files, and
 * returns the parsed rest oldest first. removeOrphan drops a claimed file once its changes are
 * kept elsewhere.
 */
#include "journal.h"

#include "platform/core/replacecore.h"
#include "platform/core/sidename.h"

#include <algorithm>
#include <cerrno>
#include <csignal>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vx::store::detail {

namespace {

// First line of every file; parseJournal rejects any text that does not start with exactly this
// line.
constexpr QByteArrayView kHeader = "vx-settings-waiting 1";
constexpr std::size_t kPidBytes = 10;
// A change is written with the letter at its kind's index, and parseJournal maps the letter back
// by its position.
constexpr char kKinds[] = {'S', 'K', 'D', 'C'}; // by Change::Kind

QByteArray prefixOf(const QByteArray &storePath)
{
    // Only the base name feeds the prefix; dirOf gives the folder.
    const QByteArray base = storePath.mid(storePath.lastIndexOf('/') + 1);
    const std::string p = sidename::prefix(std::string_view(base.constData(), size_t(base.size())), "wait.", kPidBytes);
    return QByteArray(p.data(), qsizetype(p.size()));
}

bool allDigits(QByteArrayView s)
{
    return !s.isEmpty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

QByteArray flags(const Change &c)
{
    // Two digits, e.g. "10" when sectionWasStored is set and storeHadSections is clear.
    return QByteArray(c.sectionWasStored ? "1" : "0") + (c.storeHadSections ? "1" : "0");
}

bool readAll(int fd, QByteArray &out)
{
    out.clear();
    char buf[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n == 0)
            return true;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // Stops at the store's own size limit rather than reading on without end.
        if (out.size() + n > kMaxStoreBytes)
            return false;
        out.append(buf, n);
    }
}

// The same device and inode mean the same file, whatever name leads to it.
bool sameFile(const struct stat &a, const struct stat &b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

} // namespace

QByteArray journalText(const QList<Change> &changes, const OwnRemovals &own)
{
    QByteArray out = kHeader.toByteArray() + '\n';
    // Fields are escaped so no tab or newline is left inside one: each change is one line of five
    // tab-separated fields, the kind letter, the flags such as 10, then section, key and value.
    for (const Change &c : changes)
        out += kKinds[c.kind] + ('\t' + flags(c)) + '\t' + escape(c.section, false) + '\t' + escape(c.key, false) +
               '\t' + escape(c.value, false) + '\n';
    // Removed sections follow as R lines, and an emptied store as a single E.
    for (const QString &s : own.sections)
        out += "R\t" + escape(s, false) + '\n';
    if (own.emptied)
        out += "E\n";
    return out;
}

bool parseJournal(const QByteArray &text, QList<Change> &changes, OwnRemovals &own)
{
    changes.clear();
    own = {};
    // The final newline leaves an empty last piece, which the loop skips like any empty line.
    QList<QByteArray> lines = text.split('\n');
    if (lines.isEmpty() || lines.takeFirst() != kHeader)
        return false;
    for (const QByteArray &line : lines) {
        if (line.isEmpty())
            continue;
        // split always gives at least one field, so f[0] exists.
        const QList<QByteArray> f = line.split('\t');
        if (f[0] == "R" && f.size() == 2) {
            own.sections.append(unescape(f[1]));
        } else if (f[0] == "E" && f.size() == 1) {
            own.emptied = true;
        } else {
            const char *kind = f[0].size() == 1 ? std::find(std::begin(kKinds), std::end(kKinds), f[0][0]) : nullptr;
            // An unknown letter, a wrong field count or a flag field that is not two bytes rejects
            // the whole file.
            if (!kind || kind == std::end(kKinds) || f.size() != 5 || f[1].size() != 2)
                return false;
            Change c;
            c.kind = Change::Kind(kind - kKinds);
            c.sectionWasStored = f[1][0] == '1';
            c.storeHadSections = f[1][1] == '1';
            c.section = unescape(f[2]);
            c.key = unescape(f[3]);
            c.value = unescape(f[4]);
            changes.append(c);
        }
    }
    return true;
}

QByteArray journalPath(const QByteArray &storePath)
{
    // The folder, the prefix, then the process number; claimOrphans compares this exact path with
    // `ours`.
    return dirOf(storePath) + '/' + prefixOf(storePath) + QByteArray::number(::getpid());
}

bool writeJournal(std::unique_ptr<Fd> &held, const QByteArray &path, const QByteArray &text)
{
    // A new file renamed over the old one: a program killed meanwhile leaves
    // the old list or the new one, never half of one.
    const QByteArray tmp = path + ".new";
    ::unlink(tmp.constData());
    // A stale .new from an earlier attempt is unlinked first because O_EXCL would refuse it;
    // O_NOFOLLOW refuses a symbolic link at that name.
    Fd fd(::open(tmp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!fd.valid())
        return false;
    // Locked before it takes the name: the name always leads to a locked file
    // while this program runs.
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0 || !replace::writeAt(fd.get(), text.constData(), size_t(text.size())) ||
        ::rename(tmp.constData(), path.constData()) != 0) {
        ::unlink(tmp.constData());
        // On any failure the temporary goes, and held keeps the previous file.
        return false;
    }
    // The previous Fd in held is dropped only now, after the new file has the name.
    held = std::make_unique<Fd>(fd.release());
    return true;
}

void removeJournal(std::unique_ptr<Fd> &held, const QByteArray &path)
{
    if (!held)
        return;
    // A folder that takes no change keeps the file: emptied, it holds nothing
    // to take over.
    if (::unlink(path.constData()) != 0)
        (void)::ftruncate(held->get(), 0);
    // The lock goes only after the name is gone or the file is emptied, so no other process claims
    // a list that still holds changes.
    held.reset();
}

std::vector<Orphan> claimOrphans(const QByteArray &storePath, const QByteArray &ours, bool &othersLeft)
{
    othersLeft = false;
    std::vector<Orphan> out;
    std::vector<timespec> times;
    const QByteArray dir = dirOf(storePath);
    const QByteArray prefix = prefixOf(storePath);
    DIR *d = ::opendir(dir.constData());
    if (!d)
        return out;
    while (const dirent *e = ::readdir(d)) {
        const QByteArray name(e->d_name);
        // This process's own file is skipped by its full path.
        if (!name.startsWith(prefix) || (!ours.isEmpty() && dir + '/' + name == ours))
            continue;
        const QByteArrayView rest = QByteArrayView(name).sliced(prefix.size());
        // Two kinds of name qualify: prefix and digits for a list, or prefix, digits and ".new"
        // for a writeJournal temporary; every other name is left alone.
        const bool leftover = rest.endsWith(".new") && allDigits(rest.chopped(4));
        if (!leftover && !allDigits(rest))
            continue;
        // Writable where it can be: NFS emulates flock with fcntl locks, which want one.
        constexpr int kFlags = O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY;
        // O_NONBLOCK keeps a FIFO at that name from blocking the open, and O_NOFOLLOW refuses
        // links.
        Fd fd(::openat(::dirfd(d), e->d_name, O_RDWR | kFlags));
        if (!fd.valid())
            fd.reset(::openat(::dirfd(d), e->d_name, O_RDONLY | kFlags));
        struct stat held, now;
        // Only regular files go further.
        if (!fd.valid() || ::fstat(fd.get(), &held) != 0 || !S_ISREG(held.st_mode))
            continue;
        if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
            // A locked list has a running owner; a locked temporary belongs to a writer mid-write
            // and does not count.
            othersLeft = othersLeft || (!leftover && errno == EWOULDBLOCK);
            continue;
        }
        if (leftover) {
            // Half a list of a program killed while writing it.
            const pid_t pid = pid_t(rest.chopped(4).toLongLong());
            // The temporary is deleted only when no process with that number exists.
            if (pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH)
                ::unlinkat(::dirfd(d), e->d_name, 0);
            continue;
        }
        if (held.st_size == 0) {
            // Emptied where it could not be removed.
            ::unlinkat(::dirfd(d), e->d_name, 0);
            continue;
        }
        // A running program replaces its file by rename: the lock taken must
        // be on the file the name leads to now.
        if (::fstatat(::dirfd(d), e->d_name, &now, AT_SYMLINK_NOFOLLOW) != 0 || !sameFile(held, now)) {
            // A new file was renamed over the name since the open, so a live writer is at work and
            // its list is left for later.
            othersLeft = true;
            continue;
        }
        Orphan o;
        QByteArray text;
        // A file that cannot be read or parsed is skipped.
        if (!readAll(fd.get(), text) || !parseJournal(text, o.changes, o.own))
            continue;
        o.path = dir + '/' + name;
        // The lock stays with the Orphan until removeOrphan.
        o.lock = std::make_unique<Fd>(fd.release());
        out.push_back(std::move(o));
        // times stays parallel to out, index for index, for the sort below.
        times.push_back(held.st_mtim);
    }
    ::closedir(d);
    // Oldest first: a later program's changes come after an earlier one's.
    std::vector<size_t> order(out.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const timespec &x = times[a], &y = times[b];
        // Equal modification times fall back to path order, so the order is the same on every run.
        return x.tv_sec != y.tv_sec ? x.tv_sec < y.tv_sec : x.tv_nsec != y.tv_nsec ? x.tv_nsec < y.tv_nsec
                                                                                    : out[a].path < out[b].path;
    });
    std::vector<Orphan> sorted;
    for (size_t i : order)
        sorted.push_back(std::move(out[i]));
    return sorted;
}

void removeOrphan(Orphan &orphan)
{
    ::unlink(orphan.path.constData());
    // Unlinked before the lock goes, so no other process can claim the file in between.
    orphan.lock.reset();
}

} // namespace vx::store::detail
