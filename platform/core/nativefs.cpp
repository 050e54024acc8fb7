/*
 * Runs file system steps on paths held as text with escaped bytes. Each path goes through toNative
 * straight to the POSIX call, and each name that comes back (from realpath, getcwd, readdir or a
 * URL) goes through fromNative, so raw bytes survive the whole way. An empty path fails before any
 * system call; stat, lstat and open then set ENOENT, while the other steps return false or empty
 * without setting errno. Only homePath, and mkpath's cleanPath, use QDir.
 */
#include "platform/core/nativefs.h"

#include "platform/core/fsname.h"

#include <QDir>
#include <QSysInfo>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace vx::nativefs {

using fsname::fromNative;
using fsname::toNative;

bool stat(const QString &path, struct stat *st)
{
    if (path.isEmpty()) {
        errno = ENOENT;
        return false;
    }
    return ::stat(toNative(path).constData(), st) == 0;
}

bool lstat(const QString &path, struct stat *st)
{
    if (path.isEmpty()) {
        errno = ENOENT;
        return false;
    }
    return ::lstat(toNative(path).constData(), st) == 0;
}

// Links are followed, so a dangling link counts as absent.
bool exists(const QString &path)
{
    struct stat st;
    return stat(path, &st);
}

bool isFile(const QString &path)
{
    struct stat st;
    return stat(path, &st) && S_ISREG(st.st_mode);
}

bool isDir(const QString &path)
{
    struct stat st;
    return stat(path, &st) && S_ISDIR(st.st_mode);
}

bool isSymLink(const QString &path)
{
    struct stat st;
    return lstat(path, &st) && S_ISLNK(st.st_mode);
}

bool access(const QString &path, int mode)
{
    return !path.isEmpty() && ::access(toNative(path).constData(), mode) == 0;
}

QString canonical(const QString &path)
{
    if (path.isEmpty())
        return QString();
    // With a null buffer, realpath allocates the result, freed once it is converted; a path naming
    // nothing gives "".
    char *real = ::realpath(toNative(path).constData(), nullptr);
    if (!real)
        return QString();
    const QString out = fromNative(real);
    std::free(real);
    return out;
}

QString currentPath()
{
    // getcwd with a null buffer and size 0 makes glibc allocate a buffer of the needed size.
    // Failure gives "/".
    char *here = ::getcwd(nullptr, 0);
    if (!here)
        return QStringLiteral("/");
    const QString out = fromNative(here);
    std::free(here);
    return out;
}

// HOME is used only when it is absolute; otherwise Qt's answer is used.
QString homePath()
{
    const char *home = ::getenv("HOME");
    if (home && home[0] == '/')
        return fromNative(home);
    return QDir::homePath();
}

bool mkpath(const QString &path)
{
    if (path.isEmpty())
        return false;
    // cleanPath removes repeated and trailing slashes, so no prefix below is empty.
    const QByteArray d = toNative(QDir::cleanPath(path));
    if (isDir(path))
        return true;
    // The search starts at 1 to skip the root. "/a/b/c" makes "/a", then "/a/b", then "/a/b/c"
    // below. EEXIST is accepted at each step, and mode 0777 is narrowed by the umask.
    for (qsizetype i = d.indexOf('/', 1); i != -1; i = d.indexOf('/', i + 1)) {
        const QByteArray part = d.left(i);
        if (::mkdir(part.constData(), 0777) != 0 && errno != EEXIST)
            return false;
    }
    if (::mkdir(d.constData(), 0777) != 0 && errno != EEXIST)
        return false;
    // An existing file in the way passes mkdir through EEXIST, so the result rests on this check.
    return isDir(path);
}

bool removeFile(const QString &path)
{
    return !path.isEmpty() && ::unlink(toNative(path).constData()) == 0;
}

bool removeDir(const QString &path)
{
    return !path.isEmpty() && ::rmdir(toNative(path).constData()) == 0;
}

bool rename(const QString &from, const QString &to)
{
    return !from.isEmpty() && !to.isEmpty() && ::rename(toNative(from).constData(), toNative(to).constData()) == 0;
}

bool open(QFile &file, const QString &path, QIODevice::OpenMode mode)
{
    if (path.isEmpty()) {
        errno = ENOENT;
        return false;
    }
    // Write-only without Append truncates even when Truncate is not asked for. Read-write
    // truncates only when it is asked for. A read-only open never creates the file.
    int flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    const bool reads = mode & QIODevice::ReadOnly;
    const bool writes = mode & QIODevice::WriteOnly;
    if (reads && writes)
        flags |= O_RDWR | O_CREAT;
    else if (writes)
        flags |= O_WRONLY | O_CREAT;
    else
        flags |= O_RDONLY;
    if (writes && (mode & QIODevice::Append))
        flags |= O_APPEND;
    else if (writes && ((mode & QIODevice::Truncate) || !reads))
        flags |= O_TRUNC;
    const QByteArray native = toNative(path);
    // Non-blocking: a FIFO never holds the caller (a writer gets ENXIO
    // without a reader); then only a regular file is taken.
    const int fd = ::open(native.constData(), flags, 0666);
    if (fd < 0)
        return false;
    struct stat st {};
    // Opening a folder read-only succeeds, hence this check: a folder gives EISDIR, and a FIFO or
    // device gives EINVAL. When fstat fails, the zeroed st also gives EINVAL.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int e = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        ::close(fd);
        errno = e;
        return false;
    }
    (void)::fcntl(fd, F_SETFL, flags & O_APPEND);
    // These flags concern creating the file, which the open above has already done.
    QIODevice::OpenMode qmode = mode & ~(QIODevice::Truncate | QIODevice::NewOnly | QIODevice::ExistingOnly);
    // When QFile does not take the descriptor, it is closed here and errno is set to EIO.
    if (!file.open(fd, qmode, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        errno = EIO;
        return false;
    }
    return true;
}

QStringList entries(const QString &folder)
{
    QStringList out;
    DIR *d = ::opendir(toNative(folder).constData());
    if (!d)
        return out;
    while (const dirent *e = ::readdir(d)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0)
            continue;
        out.append(fromNative(e->d_name));
    }
    ::closedir(d);
    return out;
}

QByteArray fileUri(const QString &path)
{
    // "/" separates; everything a URL would read otherwise is encoded.
    return QByteArrayLiteral("file://") + toNative(path).toPercentEncoding("/");
}

QUrl fileUrl(const QString &path)
{
    // StrictMode refuses an encoded string that is not a valid URL.
    return QUrl::fromEncoded(fileUri(path), QUrl::StrictMode);
}

QString localPath(const QUrl &url)
{
    if (!url.isLocalFile())
        return QString();
    // A host other than this machine names no local file.
    const QString host = url.host();
    if (!host.isEmpty() && host != QLatin1String("localhost")
        && host.compare(QSysInfo::machineHostName(), Qt::CaseInsensitive) != 0)
        return QString();
    // A fully encoded path is ASCII, so toLatin1 loses nothing; the decoded bytes then come back
    // with their non-UTF-8 bytes escaped.
    return fromNative(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()));
}

} // namespace vx::nativefs
