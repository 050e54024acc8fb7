/*
 * Writes and reads whole files for the tests through vx::nativefs and vx::fsname, so names whose
 * bytes are not UTF-8 reach the disk as those bytes. TempFolder::removeTree clears a tree in two
 * passes over it, and ForeignFolder builds its oddly named folder inside its own TempFolder and
 * fills it with pictures.
 */
#include "files.h"
#include "harness.h"

#include "platform/core/fsname.h"
#include "platform/core/nativefs.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vxtest {

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f;
    // A short write counts as a failure too, so a partly written file fails the test.
    if (!vx::nativefs::open(f, path, QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()) {
        ADD_FAILURE() << "cannot write " << path.toStdString();
        return false;
    }
    return true;
}

QString writeIn(const QString &folder, const QString &name, const QByteArray &bytes)
{
    const QString path = QDir(folder).filePath(name);
    // A failed write is already reported by writeBytes; the path comes back regardless.
    writeBytes(path, bytes);
    return path;
}

QByteArray readBytes(const QString &path)
{
    QFile f;
    return vx::nativefs::open(f, path, QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString foreignName(const char *bytes)
{
    return vx::fsname::fromNative(bytes);
}

QStringList writeForeignNames(const QString &folder, const QList<std::pair<QByteArray, QByteArray>> &files)
{
    QStringList paths;
    for (const auto &[name, bytes] : files) {
        paths << folder + QLatin1Char('/') + vx::fsname::fromNative(name);
        writeBytes(paths.last(), bytes);
    }
    return paths;
}

void TempFolder::removeTree(const QString &path)
{
    if (path.isEmpty())
        return;
    // Folders first made writable again: a test may have protected one.
    ::nftw(
        vx::fsname::toNative(path).constData(),
        [](const char *name, const struct stat *st, int type, struct FTW *) {
            // Only folders change: owner read, write and search are added to the mode they have,
            // so the second pass can list and empty them.
            if (type == FTW_D)
                ::chmod(name, (st->st_mode & 07777) | S_IRWXU);
            return 0;
        },
        16, FTW_PHYS);
    ::nftw(
        vx::fsname::toNative(path).constData(),
        [](const char *name, const struct stat *, int type, struct FTW *) {
            (type == FTW_DP ? ::rmdir(name) : ::unlink(name));
            // FTW_DEPTH reports a folder after its contents (FTW_DP), so each folder is empty by
            // the time rmdir reaches it; everything else, links included, is unlinked, and any
            // failure is ignored so the walk goes on.
            return 0;
        },
        16, FTW_DEPTH | FTW_PHYS);
}

// top_ is declared before path_ and so is built first, which gives it a path here.
ForeignFolder::ForeignFolder() : path_(top_.path() + QLatin1Char('/') + foreignName("d\xe9"))
{
    EXPECT_TRUE(vx::nativefs::mkpath(path_));
}

void ForeignFolder::addPictures() const
{
    writeTestImage(file(kLatinPicture), 40, 30);
    writeTestImage(file(kCp932Picture), 60, 20);
}

} // namespace vxtest
