/*
 * Builds stamps from stat data, times joined into nanoseconds, so 5 s and 250 ns become
 * 5000000250; an empty path, a negative descriptor or a failed stat gives the default stamp, whose
 * exists is false.
 */
#include "platform/core/filestamp.h"

#include "platform/core/fsname.h"

namespace vx {

FileStamp FileStamp::of(const struct stat &st)
{
    FileStamp s;
    s.exists = true;
    s.device = std::uint64_t(st.st_dev);
    s.inode = std::uint64_t(st.st_ino);
    s.size = std::int64_t(st.st_size);
    s.modifiedNs = std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    s.changedNs = std::int64_t(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return s;
}

FileStamp FileStamp::ofPath(const QString &path)
{
    struct stat st;
    if (path.isEmpty() || ::stat(fsname::toNative(path).constData(), &st) != 0)
        return {};
    return of(st);
}

FileStamp FileStamp::ofFd(int fd)
{
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0)
        return {};
    return of(st);
}

} // namespace vx
