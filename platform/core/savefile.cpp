#include "savefile.h"

#include "platform/core/errors.h"
#include "platform/core/fd.h"
#include "platform/core/fsname.h"
#include "platform/core/keptcopies.h"
#include "platform/core/replacecore.h"
#include "platform/core/sidefile.h"
#include "platform/core/syserror.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <new>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vx {

namespace {

constexpr std::string_view kTempTag = "vxtmp-";

using Failed = SaveResult::Failed;

SaveResult failure(Failed where, int error) { return SaveResult::failure(where, error); }

SaveResult changed(const FileStamp &now)
{
    SaveResult r = failure(Failed::Changed, 0);
    r.stamp = now;
    return r;
}

bool unchanged(const StreamedContent &content, const FileStamp &now)
{
    return !content.unchangedSince || !changedSince(*content.unchangedSince, now);
}

std::function<void(SaveStep)> &stepHook()
{
    static std::function<void(SaveStep)> hook;
    return hook;
}

void reached(SaveStep step)
{
    if (stepHook())
        stepHook()(step);
}

// The content is `size` bytes long and on the disk.
bool finish(int fd, qint64 size) { return ::ftruncate(fd, size) == 0 && ::fsync(fd) == 0; }

bool refusedByFolder(int e) { return e == EACCES || e == EPERM || e == EROFS; }

void syncDir(const QByteArray &dir)
{
    Fd fd(::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.valid())
        (void)::fsync(fd.get());
}

// The same file, rewritten: every name of it shows the new content, and a
// folder that takes no new file is no hindrance.
SaveResult rewriteInPlace(const QString &target, const StreamedContent &content)
{
    Fd fd(::open(fsname::toNative(target).constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!fd.valid())
        return failure(Failed::File, errno);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
        return failure(Failed::File, errno);
    if (!S_ISREG(st.st_mode))
        return failure(Failed::NotRegular, 0);
    const FileStamp read = FileStamp::of(st);
    if (!unchanged(content, read))
        return changed(read);
    SideFiles(target, kTempTag).removeStaleLeftovers();
    // The old content is kept in a copy until the new one is on the disk, so
    // that a kill at any moment leaves one whole version (the file, or the
    // copy), and a failed write can put it back.
    detail::CopyKeeper copy;
    switch (copy.make(target, st.st_size, content.holdLimit)) {
    case detail::CopyKeeper::Made::Ok: break;
    case detail::CopyKeeper::Made::Failed: return failure(Failed::File, errno);
    case detail::CopyKeeper::Made::TooLarge: return failure(Failed::TooLarge, EFBIG);
    case detail::CopyKeeper::Made::NoPlace: return failure(Failed::NoCopy, errno);
    }
    SaveSink kept(copy.fd());
    if (!kept.copy(fd.get(), 0, st.st_size))
        return failure(Failed::File, errno);
    reached(SaveStep::CopyWritten);
    if (!finish(copy.fd(), st.st_size) || !copy.seal())
        return failure(Failed::File, errno);
    reached(SaveStep::CopyKept);
    // Another program may have written, or put another file in its place,
    // while the copy was made.
    const FileStamp now = FileStamp::ofPath(target);
    if (!unchanged(content, now)) {
        copy.drop();
        return changed(now);
    }
    // A full disk is seen here, before the old content is touched.
    if (!replace::reserve(fd.get(), content.size)) {
        const int e = errno;
        copy.drop();
        return failure(Failed::File, e);
    }
    SaveSink out(fd.get());
    bool ok = content.write(copy.fd(), out);
    if (ok) {
        reached(SaveStep::FileWritten);
        ok = finish(fd.get(), out.written());
    }
    if (!ok) {
        const int e = errno;
        // The copy stays when even this fails.
        SaveSink back(fd.get());
        if (back.copy(copy.fd(), 0, st.st_size) && finish(fd.get(), st.st_size))
            copy.drop();
        return failure(Failed::File, e);
    }
    reached(SaveStep::FileSaved);
    SaveResult saved;
    saved.stamp = FileStamp::ofFd(fd.get());
    copy.drop();
    return saved;
}

// A new file with the content, renamed over `target` once it is on the
// disk. Failed::Folder when no file can be made beside it.
SaveResult replaceWhole(const QString &target, const StreamedContent &content, const struct stat *old)
{
    const SideFiles temp(target, kTempTag);
    temp.removeStaleLeftovers();
    std::string name;
    Fd fd = temp.create(name, old ? 0600 : 0666);
    if (!fd.valid())
        return failure(Failed::Folder, errno);
    const QByteArray tempPath = temp.path(name);
    if (old)
        replace::keepModeAndOwner(fd.get(), *old);
    SaveSink out(fd.get());
    bool ok = replace::reserve(fd.get(), content.size) && content.write(-1, out) && finish(fd.get(), out.written());
    int e = errno;
    SaveResult saved;
    saved.stamp = FileStamp::ofFd(fd.get());
    // A failed close is a write-back error.
    if (::close(fd.release()) != 0 && ok) {
        ok = false;
        e = errno;
    }
    if (ok) {
        reached(SaveStep::TempWritten);
        // The last look before the old file goes.
        const FileStamp now = FileStamp::ofPath(target);
        if (!unchanged(content, now)) {
            ::unlink(tempPath.constData());
            return changed(now);
        }
    }
    if (ok && ::rename(tempPath.constData(), fsname::toNative(target).constData()) != 0) {
        ok = false;
        e = errno;
    }
    if (!ok) {
        ::unlink(tempPath.constData());
        return failure(Failed::File, e);
    }
    syncDir(temp.dir());
    return saved;
}

} // namespace

QString SaveResult::reason() const
{
    switch (failed) {
    case Failed::Nothing: return QString();
    case Failed::NotRegular: return QStringLiteral("通常のファイルではありません。");
    case Failed::TooLarge:
        return QStringLiteral("保存先のフォルダーに書き込めないため、ファイルをその場で書き直すことになりますが、"
                              "大きすぎて元の内容を控えておけません。書き込めるフォルダーに移してから保存してください。");
    case Failed::NoCopy:
        return QStringLiteral("保存先のフォルダーに書き込めないため、ファイルをその場で書き直すことになりますが、"
                              "元の内容の控えを置ける場所（%1）がありません。%2")
            .arg(fsname::display(keptCopiesFolder()), systemReason(error));
    case Failed::Changed:
        return QStringLiteral("ファイルは読み込んだ後にほかのプログラムによって変更されています。");
    case Failed::Folder:
        switch (error) {
        case ENOENT:
        case ENOTDIR: return QStringLiteral("保存先のフォルダーが見つかりません。");
        case EACCES:
        case EPERM: return QStringLiteral("保存先のフォルダーへの書き込みが許可されていません。");
        default: break;
        }
        break;
    case Failed::File:
        switch (error) {
        case EACCES:
        case EPERM: return QStringLiteral("書き込みが許可されていません。");
        case EFBIG: return QStringLiteral("ファイルが大きすぎて書き込めません。");
        default: break;
        }
        break;
    }
    return systemReason(error);
}

int SaveResult::errorNumber() const
{
    switch (failed) {
    case Failed::Nothing: return 0;
    case Failed::NotRegular:
    case Failed::TooLarge:
    case Failed::NoCopy:
    case Failed::Changed: return err::PathFileAccess;
    case Failed::Folder:
    case Failed::File: break;
    }
    switch (error) {
    case EACCES:
    case EPERM:
    case EROFS: return err::PermissionDenied;
    case ENOENT:
    case ENOTDIR: return failed == Failed::Folder ? err::PathNotFound : err::PathFileAccess;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return err::DiskFull;
    case ENAMETOOLONG: return err::BadFileName;
    case EISDIR: return err::PathFileAccess;
    default: return err::DeviceIO;
    }
}

bool SaveSink::write(const char *data, qint64 size)
{
    if (!replace::writeAt(fd_, data, std::size_t(size), written_))
        return false;
    written_ += size;
    return true;
}

bool SaveSink::copy(int src, qint64 from, qint64 to)
{
    constexpr qint64 kChunk = qint64(1) << 20;
    std::unique_ptr<char[]> buf(new (std::nothrow) char[kChunk]);
    if (!buf) {
        errno = ENOMEM;
        return false;
    }
    for (qint64 at = from; at < to;) {
        const qint64 n = std::min(kChunk, to - at);
        if (!replace::readAt(src, buf.get(), std::size_t(n), at) || !write(buf.get(), n))
            return false;
        at += n;
    }
    return true;
}

SaveResult saveUserFile(const QString &path, const QByteArray &bytes, const std::optional<FileStamp> &unchangedSince)
{
    StreamedContent content;
    content.size = bytes.size();
    content.write = [&bytes](int, SaveSink &out) { return out.write(bytes.constData(), bytes.size()); };
    content.unchangedSince = unchangedSince;
    return saveUserFile(path, content);
}

void setSaveStepHook(std::function<void(SaveStep)> hook) { stepHook() = std::move(hook); }

SaveResult saveUserFile(const QString &path, const StreamedContent &content)
{
    if (path.isEmpty())
        return failure(Failed::File, ENOENT);
    const QByteArray native = fsname::toNative(path);
    struct stat st {};
    if (::stat(native.constData(), &st) != 0) {
        const int e = errno;
        if (e == ENOENT) { // a new file (or a link to none: the link gives way to it)
            if (!unchanged(content, FileStamp()))
                return changed(FileStamp());
            return replaceWhole(path, content, nullptr);
        }
        return failure(e == ENOTDIR || e == EACCES ? Failed::Folder : Failed::File, e);
    }
    if (!S_ISREG(st.st_mode))
        return failure(Failed::NotRegular, 0);
    if (!unchanged(content, FileStamp::of(st)))
        return changed(FileStamp::of(st));
    // A link is followed: its target is the file.
    char *real = ::realpath(native.constData(), nullptr);
    if (!real)
        return failure(Failed::File, errno);
    const QString target = fsname::fromNative(real);
    std::free(real);
    // A rename over the file would ignore its write protection.
    if (::faccessat(AT_FDCWD, fsname::toNative(target).constData(), W_OK, AT_EACCESS) != 0)
        return failure(Failed::File, errno);
    if (st.st_nlink > 1)
        return rewriteInPlace(target, content);
    const SaveResult whole = replaceWhole(target, content, &st);
    // The file may be written where its folder takes no new one.
    if (whole.failed == Failed::Folder && refusedByFolder(whole.error))
        return rewriteInPlace(target, content);
    return whole;
}

} // namespace vx
