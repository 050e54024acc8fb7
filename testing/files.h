#pragma once
// Files the tests write and read back whole.
#include <QByteArray>
#include <QList>
#include <QTemporaryDir>
#include <QString>
#include <QStringList>

#include <utility>

namespace vxtest {

// Paths are the suite's (platform/core/fsname.h): bytes of a name that are
// not UTF-8 travel escaped, and reach the disk as themselves.

// Writes `bytes` to `path`, replacing what was there; a file that cannot be
// written fails the test (and gives false).
bool writeBytes(const QString &path, const QByteArray &bytes);
// Writes `bytes` as `name` in `folder`; the file's path.
QString writeIn(const QString &folder, const QString &name, const QByteArray &bytes);
// What `path` holds; empty when it cannot be read.
QByteArray readBytes(const QString &path);

// Names copied from other systems, not UTF-8: Latin-1 and CP932 bytes, and
// a name holding a line break.
inline constexpr const char kLatinPicture[] = "b\xff\xfe.jpg";
inline constexpr const char kCp932Picture[] = "c\x82\xa0.jpg";
inline constexpr const char kLatinText[] = "caf\xe9.txt";
inline constexpr const char kBrokenLine[] = "two\nlines\xe9.txt";
// A name's bytes as the suite carries the name.
QString foreignName(const char *bytes);
// Writes each (name's bytes, content) into `folder`; the paths, in order.
QStringList writeForeignNames(const QString &folder, const QList<std::pair<QByteArray, QByteArray>> &files);

// A temporary folder removed with all it holds, whatever bytes the names
// hold (QTemporaryDir leaves a name that is not UTF-8 behind).
class TempFolder {
public:
    TempFolder() { dir_.setAutoRemove(false); }
    ~TempFolder() { removeTree(dir_.path()); }
    TempFolder(const TempFolder &) = delete;
    TempFolder &operator=(const TempFolder &) = delete;
    bool isValid() const { return dir_.isValid(); }
    QString path() const { return dir_.path(); }
    // Removes `path` and everything under it; links are removed, not followed.
    static void removeTree(const QString &path);

private:
    QTemporaryDir dir_;
};

// A temporary folder whose own name is not UTF-8 ("d" and the Latin-1 byte
// E9), inside a TempFolder; removed with all it holds.
class ForeignFolder {
public:
    ForeignFolder();
    QString path() const { return path_; }
    QString parent() const { return top_.path(); }
    // The path of the name `bytes` in it.
    QString file(const char *bytes) const { return path_ + QLatin1Char('/') + foreignName(bytes); }
    // Two pictures in it: kLatinPicture 40 x 30 and kCp932Picture 60 x 20.
    void addPictures() const;

private:
    TempFolder top_;
    QString path_;
};

} // namespace vxtest
