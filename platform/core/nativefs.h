#pragma once
// File system steps on a path given as text with its non-UTF-8 bytes escaped
// (fsname.h). Qt's QFile, QFileInfo and QDir encode a path through UTF-8 and
// so miss a file whose name holds other bytes; these steps hand the system
// the name's own bytes. String-only steps (QDir::cleanPath, QFileInfo's
// fileName() or suffix()) keep the escapes and need no stand-in here.
#include <QFile>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <sys/stat.h>
#include <unistd.h>

namespace vx::nativefs {

// stat() and lstat() of the path; false (errno set) when it cannot be read.
bool stat(const QString &path, struct stat *st);
bool lstat(const QString &path, struct stat *st);

bool exists(const QString &path); // anything, links followed
bool isFile(const QString &path); // a regular file, links followed
bool isDir(const QString &path);  // a folder, links followed
bool isSymLink(const QString &path);
// Whether the user may do `mode` (R_OK, W_OK, X_OK) with the path.
bool access(const QString &path, int mode);

// The absolute path with links resolved; "" when the path names nothing.
QString canonical(const QString &path);
// The process's current folder and the home folder, their bytes kept.
QString currentPath();
QString homePath();

// Creates the folder and the folders on the way to it; true when it exists.
bool mkpath(const QString &path);
bool removeFile(const QString &path);
bool removeDir(const QString &path);
bool rename(const QString &from, const QString &to);

// Opens the file into `file` (ReadOnly, WriteOnly with Truncate or Append,
// ReadWrite); a new file takes the umask's mode. Only a regular file is
// opened, never blocking on a FIFO. The file owns the descriptor.
bool open(QFile &file, const QString &path, QIODevice::OpenMode mode);

// The names a folder holds ("." and ".." left out), unsorted; empty when it
// cannot be read.
QStringList entries(const QString &folder);

// A file URL of the absolute path, each byte outside the unreserved set
// percent-encoded (the name's own bytes, not their UTF-8 as text).
QUrl fileUrl(const QString &path);
QByteArray fileUri(const QString &path);
// The local path a file URL names, its percent-encoded bytes kept; "" for
// a URL that names no local file.
QString localPath(const QUrl &url);

} // namespace vx::nativefs
