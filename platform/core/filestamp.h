#pragma once
// What a file was when the suite read it: which file (device and inode), how
// large and when last written. A save over a file read earlier compares the
// stamp it kept with the file as it is now, so another program's change made
// in between is never overwritten without a word.
#include <QString>

#include <cstdint>
#include <sys/stat.h>

namespace vx {

struct FileStamp {
    bool exists = false;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0; // st_mtim in nanoseconds
    // st_ctim in nanoseconds: a program that puts the modification time back
    // after its write (taggers offer that) cannot put this one back.
    std::int64_t changedNs = 0;

    bool operator==(const FileStamp &) const = default;

    static FileStamp of(const struct stat &st);
    // The file `path` names now, links followed (fsname::toNative for the bytes).
    static FileStamp ofPath(const QString &path);
    // The open file behind `fd`.
    static FileStamp ofFd(int fd);
};

// True when `now` is not the file `read` described: another file in its
// place, another size or another modification or change time. A file that was missing
// when read and is still missing has not changed.
inline bool changedSince(const FileStamp &read, const FileStamp &now) { return !(read == now); }

} // namespace vx
