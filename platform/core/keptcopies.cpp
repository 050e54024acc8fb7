/*
 * Keeps, finds and restores the copy of a file's old content that an in-place save makes.
 * CopyKeeper::make first asks for a temporary file beside the target. Where the folder refuses one
 * (EACCES, EPERM, EROFS) and the size fits, it makes a folder in the user's cache instead: named
 * by a hash of the resolved path, locked with flock for the whole save, holding a record of the
 * target path and a partial file for the copy. seal() gives the copy its final name; only from
 * then on does keptCopiesOf find it. drop() removes it after the new content is on the disk, and
 * the destructor removes one never sealed. Readers take the same non-blocking lock, so a folder a
 * running save holds is skipped.
 */
#include "keptcopies.h"

#include "platform/core/fsname.h"
#include "platform/core/replacecore.h"
#include "platform/core/sidename.h"
#include "platform/core/userfile.h"

#include <QCoreApplication>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vx {

namespace {

constexpr std::string_view kKeepTag = "keep-";
constexpr std::string_view kTempTag = "vxtmp-";
// Inside a copy's folder in the cache: whose copy it is, and the copy while
// it is written. The copy itself takes the file's name.
constexpr char kTarget[] = ".vx-target";
constexpr char kPartial[] = ".vx-partial";
// A record larger than this is not used, and the entry's target then stays empty.
constexpr qint64 kMaxTargetBytes = 64 * 1024;

// A relative XDG_CACHE_HOME is passed over for $HOME/.cache, and without an absolute HOME the
// result is empty, which callers treat as no cache. For example, with XDG_CACHE_HOME unset,
// HOME=/home/u and the name "viewer", the result is /home/u/.cache/viewer/kept. A name holding '/'
// is replaced, so it stays one folder.
QByteArray cacheFolder()
{
    QByteArray base = qgetenv("XDG_CACHE_HOME");
    if (!base.startsWith('/')) {
        const QByteArray home = qgetenv("HOME");
        if (!home.startsWith('/'))
            return {};
        base = home + "/.cache";
    }
    QString program = QCoreApplication::applicationName();
    if (program.isEmpty() || program.contains(QLatin1Char('/')))
        program = QStringLiteral("vx");
    return base + '/' + fsname::toNative(program) + "/kept";
}

// Every folder of `path` made where missing, private to the user.
bool makeFolders(const QByteArray &path)
{
    // mkdir is called on each prefix that ends before a '/', and finally on the whole path;
    // starting at 1 skips the root. For "/a/b" this makes "/a", then "/a/b". EEXIST is accepted
    // here, so the stat below must confirm that the end is a folder. Mode 0700 applies only to
    // folders made here.
    for (qsizetype at = 1; at <= path.size(); ++at) {
        if (at < path.size() && path[at] != '/')
            continue;
        if (::mkdir(path.left(at).constData(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    struct stat st {};
    if (::stat(path.constData(), &st) != 0)
        return false;
    if (!S_ISDIR(st.st_mode)) {
        errno = ENOTDIR;
        return false;
    }
    return true;
}

// The file's path, links followed where it exists.
QByteArray resolved(const QString &path)
{
    const QByteArray native = fsname::toNative(path);
    // With a null buffer, realpath allocates the result. For a path that does not exist, the
    // unresolved bytes are used instead, so its copies are still matched by that path.
    char *real = ::realpath(native.constData(), nullptr);
    if (!real)
        return native;
    QByteArray out(real);
    std::free(real);
    return out;
}

// The start of the folder names of copies of the file at `target`.
QByteArray entryPrefix(const QByteArray &target)
{
    // Sixteen zero-padded hex digits of the hash and a '-'. A hash of 0xabc gives
    // "0000000000000abc-". mkdtemp's six characters follow, which forEachEntry checks. Different
    // paths can share a prefix, which is why the ".vx-target" record is compared as well.
    return QByteArray::number(qulonglong(sidename::nameHash(std::string_view(target.constData(), target.size()))), 16)
               .rightJustified(16, '0') +
           '-';
}

bool writeWhole(int fd, const QByteArray &bytes)
{
    // fsync after the write, so the bytes are on the disk before anything relies on them.
    return replace::writeAt(fd, bytes.constData(), std::size_t(bytes.size())) && ::fsync(fd) == 0;
}

// Makes a new or renamed entry in the folder last through a crash. A folder that cannot be opened
// is passed over.
void syncFolder(const QByteArray &dir)
{
    Fd fd(::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.valid())
        (void)::fsync(fd.get());
}

// A copy's folder in the cache, as found: whose copy it holds, and the copy
// when it is whole. Locked while it is looked at, unless a save holds it.
struct Entry {
    Fd lock;
    QByteArray target;
    std::string copy; // "" while none is whole
};

// Returns false when the folder cannot be opened (O_NOFOLLOW refuses a link) or another holder has
// the lock, such as a running save. The lock stays in entry.lock until the Entry goes. The target
// stays empty without a readable record. The copy is whatever other name the folder holds, the
// last one read if there are several. The descriptor is duplicated because closedir closes its
// own, while the lock must stay.
bool readEntry(const QByteArray &folder, Entry &entry)
{
    entry.lock.reset(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!entry.lock.valid() || ::flock(entry.lock.get(), LOCK_EX | LOCK_NB) != 0)
        return false;
    std::string record;
    if (userfile::readAll((folder + '/' + kTarget).constData(), kMaxTargetBytes, record) == userfile::Status::Ok)
        entry.target = QByteArray::fromStdString(record);
    DIR *d = ::fdopendir(::dup(entry.lock.get()));
    if (!d)
        return true;
    while (const dirent *e = ::readdir(d)) {
        const std::string_view n(e->d_name);
        if (n != "." && n != ".." && n != kTarget && n != kPartial)
            entry.copy = n;
    }
    ::closedir(d);
    return true;
}

// Each unlink may fail quietly; rmdir then fails too if anything is left.
void removeEntry(const QByteArray &folder, const std::string &copy)
{
    if (!copy.empty())
        ::unlink((folder + '/' + QByteArray::fromStdString(copy)).constData());
    ::unlink((folder + '/' + kPartial).constData());
    ::unlink((folder + '/' + kTarget).constData());
    ::rmdir(folder.constData());
}

// Each folder in the cache that may hold a copy of `target`.
template <class Each>
void forEachEntry(const QByteArray &target, Each each)
{
    const QByteArray base = cacheFolder();
    const QByteArray prefix = entryPrefix(target);
    DIR *d = base.isEmpty() ? nullptr : ::opendir(base.constData());
    if (!d)
        return;
    while (const dirent *e = ::readdir(d)) {
        const QByteArray name(e->d_name);
        if (name.startsWith(prefix) && name.size() == prefix.size() + 6)
            each(base + '/' + name);
    }
    ::closedir(d);
}

// What a save killed before its copy was whole left in the cache.
void removeUnfinishedEntries(const QByteArray &target)
{
    // Removes only folders older than this program run (by olderThanThisProgram), not locked,
    // holding no whole copy, and whose record is missing or names this target. An empty record
    // means the save was killed before writing it. A folder holding a whole copy is always left
    // for keptCopiesOf.
    forEachEntry(target, [&](const QByteArray &folder) {
        Entry entry;
        struct stat st {};
        if (::stat(folder.constData(), &st) != 0 || !olderThanThisProgram(st) || !readEntry(folder, entry))
            return;
        if (entry.copy.empty() && (entry.target.isEmpty() || entry.target == target))
            removeEntry(folder, {});
    });
}

KeptCopy describe(const QByteArray &path, const QByteArray &entry, const struct stat &st)
{
    KeptCopy k;
    k.path = fsname::fromNative(path);
    k.entry = entry.isEmpty() ? QString() : fsname::fromNative(entry);
    k.size = st.st_size;
    // For example, 5 s and 3 ns give 5000000003.
    k.madeNs = std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return k;
}

} // namespace

QString keptCopiesFolder() { return fsname::fromNative(cacheFolder()); }

// Side copies come from SideFiles, cache copies from folders whose record equals the resolved path
// byte for byte. lstat admits only regular files, so a link under a copy's name is left out.
// Copies are sorted by modification time, newest first.
std::vector<KeptCopy> keptCopiesOf(const QString &path)
{
    const QByteArray target = resolved(path);
    std::vector<KeptCopy> found;
    const SideFiles keep(fsname::fromNative(target), kKeepTag);
    for (const std::string &name : keep.unheld()) {
        struct stat st {};
        if (::lstat(keep.path(name).constData(), &st) == 0 && S_ISREG(st.st_mode))
            found.push_back(describe(keep.path(name), {}, st));
    }
    forEachEntry(target, [&](const QByteArray &folder) {
        Entry entry;
        if (!readEntry(folder, entry) || entry.copy.empty() || entry.target != target)
            return;
        const QByteArray copy = folder + '/' + QByteArray::fromStdString(entry.copy);
        struct stat st {};
        if (::lstat(copy.constData(), &st) == 0 && S_ISREG(st.st_mode))
            found.push_back(describe(copy, folder, st));
    });
    std::sort(found.begin(), found.end(), [](const KeptCopy &a, const KeptCopy &b) { return a.madeNs > b.madeNs; });
    return found;
}

// A cache copy is locked through its folder, a side copy through a descriptor on the copy itself.
// A held lock gives EBUSY, and nothing is written.
SaveResult restoreKeptCopy(const QString &path, const KeptCopy &copy)
{
    userfile::Handle h = userfile::open(fsname::toNative(copy.path).constData(), userfile::kNoLimit);
    if (!h.ok())
        return SaveResult::failure(SaveResult::Failed::File, h.error() ? h.error() : EIO);
    // Locked as a save holds it: no one else offers it meanwhile.
    const Fd lock(copy.entry.isEmpty() ? ::dup(h.fd())
                                       : ::open(fsname::toNative(copy.entry).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!lock.valid() || ::flock(lock.get(), LOCK_EX | LOCK_NB) != 0)
        return SaveResult::failure(SaveResult::Failed::File, EBUSY);
    StreamedContent content;
    content.size = h.size();
    // Streams the whole copy, from offset 0, out of the handle opened above.
    content.write = [&](int, SaveSink &out) { return out.copy(h.fd(), 0, h.size()); };
    const SaveResult r = saveUserFile(path, content);
    // The copy is removed only after a successful save; after a failure it stays, to be offered
    // again.
    if (r.ok())
        discardKeptCopy(copy);
    return r;
}

// For a cache copy, the copy is unlinked first, and only on success are the record and folder
// removed. errno comes from that unlink.
bool discardKeptCopy(const KeptCopy &copy)
{
    if (copy.entry.isEmpty())
        return ::unlink(fsname::toNative(copy.path).constData()) == 0;
    const QByteArray folder = fsname::toNative(copy.entry);
    const QByteArray file = fsname::toNative(copy.path);
    if (::unlink(file.constData()) != 0)
        return false;
    removeEntry(folder, {});
    return true;
}

namespace detail {

CopyKeeper::~CopyKeeper()
{
    if (!sealed_)
        removeUnsealed();
}

// A side copy leaves only its temporary file; a cache copy takes its whole folder, record
// included.
void CopyKeeper::removeUnsealed()
{
    if (temp_)
        ::unlink(temp_->path(name_).constData());
    else if (!entry_.isEmpty())
        removeEntry(entry_, {});
}

// Any error other than a refused folder returns Failed with errno restored, since resetting the
// SideFiles may change it. The cache steps are: check the limit, make the base folders, clear this
// target's leftovers, make the folder, lock it, write the record, then open the partial file.
CopyKeeper::Made CopyKeeper::make(const QString &target, qint64 size, qint64 cacheLimit)
{
    temp_.emplace(target, kTempTag);
    keep_.emplace(target, kKeepTag);
    fd_.reset(temp_->create(name_, 0600).release());
    if (fd_.valid())
        return Made::Ok;
    const int e = errno;
    temp_.reset();
    keep_.reset();
    if (e != EACCES && e != EPERM && e != EROFS) {
        errno = e;
        return Made::Failed;
    }
    // A folder that takes no new file: the copy goes to the user's cache.
    if (size > cacheLimit)
        return Made::TooLarge;
    const QByteArray native = fsname::toNative(target);
    const QByteArray base = cacheFolder();
    if (base.isEmpty()) {
        errno = ENOENT;
        return Made::NoPlace;
    }
    if (!makeFolders(base))
        return Made::NoPlace;
    // Clears leftovers of killed saves of this same target before adding a new folder.
    removeUnfinishedEntries(native);
    QByteArray folder = base + '/' + entryPrefix(native) + "XXXXXX";
    // mkdtemp fills in "XXXXXX" in place and makes the folder with mode 0700.
    if (!::mkdtemp(folder.data()))
        return Made::NoPlace;
    syncFolder(base);
    entry_ = folder;
    // Keeps the cache's errno across the cleanup, so NoPlace reports why the cache failed.
    const auto fail = [this] {
        const int err = errno;
        removeEntry(entry_, {});
        entry_.clear();
        errno = err;
        return Made::NoPlace;
    };
    // Held until the save ends: no one takes the folder for a leftover.
    entryFd_.reset(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!entryFd_.valid() || ::flock(entryFd_.get(), LOCK_EX | LOCK_NB) != 0)
        return fail();
    {
        // The record is on the disk before the partial file exists. A folder killed before this
        // point has no record, which removeUnfinishedEntries accepts as this target's.
        Fd record(::open((folder + '/' + kTarget).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        if (!record.valid() || !writeWhole(record.get(), native))
            return fail();
    }
    fd_.reset(::open((folder + '/' + kPartial).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (!fd_.valid())
        return fail();
    // The copy is named after the file's last component: "/d/a.txt" gives "a.txt". An empty name,
    // or one equal to either control name, becomes "copy", so the copy can never overwrite the
    // record or the partial file.
    const qsizetype slash = native.lastIndexOf('/');
    copyName_ = native.mid(slash + 1).toStdString();
    if (copyName_.empty() || copyName_ == kTarget || copyName_ == kPartial)
        copyName_ = "copy";
    return Made::Ok;
}

// In the cache, the rename happens inside the locked folder and the folder is then synced, so the
// name lasts. sealed_ is set only on success, so after a failed seal the destructor still removes
// the copy.
bool CopyKeeper::seal()
{
    if (temp_) {
        std::string kept;
        if (!keep_->takeOver(name_, kept))
            return false;
        name_ = kept;
        temp_.reset();
        syncFolder(keep_->dir());
    } else {
        if (::renameat(entryFd_.get(), kPartial, entryFd_.get(), copyName_.c_str()) != 0)
            return false;
        (void)::fsync(entryFd_.get());
    }
    sealed_ = true;
    return true;
}

// After drop(), sealed_ is true in every case, so the destructor removes nothing more. For a cache
// copy the whole folder goes, the copy by its final name included.
void CopyKeeper::drop()
{
    if (!sealed_) {
        removeUnsealed();
        sealed_ = true; // nothing left for the destructor
        return;
    }
    if (keep_)
        ::unlink(keep_->path(name_).constData());
    else
        removeEntry(entry_, copyName_);
}

} // namespace detail

} // namespace vx
