#include "lock.h"

#include "platform/core/errors.h"

#include <atomic>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vx::store::detail {

namespace {
std::atomic<int> lockTimeoutMs{10000};

Fd openLockFile(const QString &lockPath)
{
    const QByteArray path = native(lockPath);
    // NFS emulates flock with fcntl locks, which want a writable fd.
    Fd fd(::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644));
    if (fd.valid())
        return Fd(fd.release());
    const int first = errno;
    if (first == EACCES)
        fd.reset(::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    if (fd.valid())
        return Fd(fd.release());
    // With no lock file yet, the folder that cannot take one is the cause.
    struct stat st;
    if (::lstat(path.constData(), &st) != 0 && errno == ENOENT)
        failFolder(first, named(dirOf(path)));
    failErrno(first, lockPath);
}

// The lock is ours only while the lock file is still the one at the path: one
// removed and made again meanwhile excludes nobody.
bool stillTheLockFile(const Fd &fd, const QByteArray &path)
{
    struct stat held, now;
    return ::fstat(fd.get(), &held) == 0 && ::stat(path.constData(), &now) == 0 && held.st_dev == now.st_dev
           && held.st_ino == now.st_ino;
}
} // namespace

void setLockTimeout(int ms) { lockTimeoutMs = ms; }
int lockTimeout() { return lockTimeoutMs; }

Fd tryLock(const QString &lockPath, Clock::time_point deadline)
{
    const QByteArray path = native(lockPath);
    for (;;) {
        Fd fd = openLockFile(lockPath);
        // Short waits only: a long one is a helper thread's (waitLock).
        while (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
            if (errno != EWOULDBLOCK && errno != EINTR)
                failErrno(errno, lockPath);
            if (Clock::now() >= deadline)
                return Fd();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        if (stillTheLockFile(fd, path))
            return Fd(fd.release());
        if (Clock::now() >= deadline)
            return Fd();
    }
}

Fd waitLock(const QString &lockPath)
{
    const QByteArray path = native(lockPath);
    for (;;) {
        Fd fd = openLockFile(lockPath);
        // A blocking flock is woken by the kernel as soon as the holder lets
        // go; polling would lose nearly every race against a busy writer.
        while (::flock(fd.get(), LOCK_EX) != 0)
            if (errno != EINTR)
                failErrno(errno, lockPath);
        if (stillTheLockFile(fd, path))
            return Fd(fd.release());
    }
}

} // namespace vx::store::detail
