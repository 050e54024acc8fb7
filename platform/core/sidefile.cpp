/*
 * Manages temporary side files kept in the folder of a user's file. Each name is a prefix derived
 * from that file's name and a tag, followed by kUnique random characters. The constructor fixes
 * the folder and the prefix once. create and takeOver then draw fresh suffixes until a name is
 * free, while unheld and removeStaleLeftovers scan the folder for names of that shape. An
 * exclusive non-blocking flock marks a side file as in use, so a file locked through another open
 * description fails the lock and is passed over.
 */
#include "sidefile.h"

#include "platform/core/fsname.h"
#include "platform/core/sidename.h"

#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vx {

namespace {

// When this process started: a side file older than that is no save of ours
// in progress.
const struct timespec g_started = [] {
    struct timespec t {};
    ::clock_gettime(CLOCK_REALTIME, &t);
    return t;
}();

} // namespace

// Seconds are compared first and nanoseconds only within the same second, so a file written in the
// very nanosecond the process started does not count as older.
bool olderThanThisProgram(const struct stat &st)
{
    return st.st_mtim.tv_sec < g_started.tv_sec ||
           (st.st_mtim.tv_sec == g_started.tv_sec && st.st_mtim.tv_nsec < g_started.tv_nsec);
}

std::string uniqueSuffix()
{
    // Each of the kUnique characters is drawn on its own from these 62 letters and digits; sizeof
    // letters - 1 leaves out the terminating NUL so it is never picked.
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string s;
    for (std::size_t k = 0; k < SideFiles::kUnique; ++k)
        s += letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))];
    return s;
}

SideFiles::SideFiles(const QString &file, std::string_view tag)
{
    const QByteArray native = fsname::toNative(file);
    const qsizetype slash = native.lastIndexOf('/');
    // With "a.txt" the slash index is -1, so the folder is "."; with "/a.txt" it is 0, so the
    // folder is "/"; mid(slash + 1) gives the bare name in every case, since -1 + 1 is 0.
    dir_ = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : native.left(slash);
    prefix_ = sidename::prefix(native.mid(slash + 1).toStdString(), tag, kUnique);
}

Fd SideFiles::create(std::string &name, mode_t mode) const
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = prefix_ + uniqueSuffix();
        // O_EXCL makes the open fail with EEXIST when the drawn name is taken, and then another
        // suffix is tried. Any other error returns at once with open's errno. After 100 taken
        // names errno is set to EEXIST.
        const int fd = ::open(path(name).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
        if (fd >= 0) {
            ::flock(fd, LOCK_EX | LOCK_NB);
            return Fd(fd);
        }
        if (errno != EEXIST)
            return Fd();
    }
    errno = EEXIST;
    return Fd();
}

bool SideFiles::takeOver(const std::string &from, std::string &name) const
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = prefix_ + uniqueSuffix();
        if (::renameat2(AT_FDCWD, path(from).constData(), AT_FDCWD, path(name).constData(), RENAME_NOREPLACE) == 0)
            return true;
        // link fails with EEXIST on an existing name, so this fallback keeps the never-replace
        // rule; a failed link falls through to the errno check below.
        if (errno == EINVAL || errno == ENOSYS) {
            // A file system without the flag: a second name, then the first goes.
            if (::link(path(from).constData(), path(name).constData()) == 0) {
                ::unlink(path(from).constData());
                return true;
            }
        }
        if (errno != EEXIST)
            return false;
    }
    errno = EEXIST;
    return false;
}

namespace {

// Each regular side file of `prefix` in `dir` (with its name and its state),
// opened for the call.
void forEachSideFile(const QByteArray &dir, const std::string &prefix,
                     const std::function<void(int dirFd, const char *name, int fd, const struct stat &)> &each)
{
    DIR *d = ::opendir(dir.constData());
    if (!d)
        return;
    while (const dirent *e = ::readdir(d)) {
        const std::string_view n(e->d_name);
        // Only names exactly prefix length plus kUnique long that start with the prefix count, so
        // a longer name sharing the prefix is skipped.
        if (n.size() != prefix.size() + SideFiles::kUnique || n.compare(0, prefix.size(), prefix) != 0)
            continue;
        // O_NONBLOCK keeps the open from waiting on a FIFO and O_NOFOLLOW refuses a symlink; only
        // regular files reach the callback.
        Fd fd(::openat(::dirfd(d), e->d_name, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY));
        struct stat st {};
        if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        each(::dirfd(d), e->d_name, fd.get(), st);
    }
    ::closedir(d);
}

} // namespace

std::vector<std::string> SideFiles::unheld() const
{
    std::vector<std::string> names;
    forEachSideFile(dir_, prefix_, [&](int, const char *name, int fd, const struct stat &) {
        // Our lock goes with the descriptor, at once.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            names.emplace_back(name);
    });
    return names;
}

void SideFiles::removeStaleLeftovers() const
{
    forEachSideFile(dir_, prefix_, [&](int dirFd, const char *name, int fd, const struct stat &st) {
        // Both tests must pass: the old modification time rules out a save this process began, and
        // the lock rules out one another process still holds.
        if (olderThanThisProgram(st) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlinkat(dirFd, name, 0);
    });
}

} // namespace vx
