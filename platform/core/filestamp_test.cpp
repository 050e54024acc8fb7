// A stamp tells every write another program made, including one that put the
// file's size and modification time back as they were.
#include "platform/core/filestamp.h"
#include "platform/core/fsname.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <time.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void writeAll(const QByteArray &native, const QByteArray &bytes)
{
    const int fd = ::open(native.constData(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, bytes.constData(), size_t(bytes.size())), bytes.size());
    ::close(fd);
}

TEST(FileStamp, EveryWriteIsToldAndAReadIsNot)
{
    struct Row {
        const char *name;
        std::function<void(const QByteArray &)> act;
        bool changed;
    };
    const Row rows[] = {
        {"read", [](const QByteArray &n) {
             char b[4];
             const int fd = ::open(n.constData(), O_RDONLY);
             ASSERT_EQ(::read(fd, b, 4), 4);
             ::close(fd);
         }, false},
        {"appended", [](const QByteArray &n) { writeAll(n, "abcdx"); }, true},
        {"same size, times put back", [](const QByteArray &n) {
             struct stat st;
             ASSERT_EQ(::stat(n.constData(), &st), 0);
             writeAll(n, "ABCD");
             const struct timespec times[2] = {st.st_atim, st.st_mtim};
             ASSERT_EQ(::utimensat(AT_FDCWD, n.constData(), times, 0), 0);
         }, true},
    };
    for (const Row &r : rows) {
        QTemporaryDir dir;
        const QByteArray native = vx::fsname::toNative(dir.filePath(QStringLiteral("song.mp3")));
        writeAll(native, "abcd");
        // Stamps to the nanosecond may still fall in one clock tick: read an
        // hour-old file, as a song mostly is.
        const struct timespec old[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, native.constData(), old, 0), 0);
        const vx::FileStamp read = vx::FileStamp::ofPath(vx::fsname::fromNative(native));
        ASSERT_TRUE(read.exists) << r.name;
        // Change times come from the coarse clock: a write within the same
        // tick as the read would carry the read's time.
        for (struct timespec now {}; ::clock_gettime(CLOCK_REALTIME_COARSE, &now) == 0 &&
                                     std::int64_t(now.tv_sec) * 1000000000 + now.tv_nsec <= read.changedNs;)
            ::sched_yield();
        r.act(native);
        EXPECT_EQ(vx::changedSince(read, vx::FileStamp::ofPath(vx::fsname::fromNative(native))), r.changed) << r.name;
    }
}

} // namespace
