#pragma once
// What the browser's benchmarks share: the floor of Qt's own reduced reads,
// and the longest the window thread's event loop went without turning, seen by a
// 1 ms timer, split into the time the thread ran and the time it waited for
// a core (the kernel's schedstat of the thread), so work on the window thread
// and scheduling are told apart.
#include "image/browser/thumbnailjob.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImageReader>
#include <QStringList>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace bench {

inline double ms(qint64 ns) { return static_cast<double>(ns) / 1e6; }

// The calling thread's time on a core and time runnable but waiting, in ns.
struct SchedStat {
    long long run = 0, wait = 0;
};

inline SchedStat readSchedStat(int fd)
{
    char buf[128];
    const ssize_t n = fd >= 0 ? ::pread(fd, buf, sizeof buf - 1, 0) : -1;
    SchedStat s;
    if (n > 0) {
        buf[n] = 0;
        (void)std::sscanf(buf, "%lld %lld", &s.run, &s.wait);
    }
    return s;
}

struct Stall {
    double longest = 0;
    double ran = 0;    // of the longest, the window thread on a core
    double waited = 0; // and runnable, waiting for one
    double mostRan = 0; // the most the window thread ran between two turns
};

// The longest the window thread's event loop went without turning while it
// runs, seen by a 1 ms timer.
class StallWatch {
public:
    StallWatch()
    {
        statFd_ = ::open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC);
        atTurn_ = readSchedStat(statFd_);
        tick_.setTimerType(Qt::PreciseTimer);
        tick_.setInterval(1);
        QObject::connect(&tick_, &QTimer::timeout, [this] {
            const double gap = ms(sinceTurn_.nsecsElapsed());
            const SchedStat now = readSchedStat(statFd_);
            const double ran = ms(now.run - atTurn_.run);
            if (gap > stall_.longest)
                stall_ = {gap, ran, ms(now.wait - atTurn_.wait), stall_.mostRan};
            stall_.mostRan = std::max(stall_.mostRan, ran);
            atTurn_ = now;
            sinceTurn_.restart();
        });
        sinceTurn_.start();
        tick_.start();
    }
    ~StallWatch()
    {
        if (statFd_ >= 0)
            ::close(statFd_);
    }
    Stall stall() const { return stall_; }

private:
    int statFd_ = -1;
    SchedStat atTurn_;
    QTimer tick_;
    QElapsedTimer sinceTurn_;
    Stall stall_;
};

// The floor of reading `files` as thumbnails: Qt's reader (the library the
// browser uses) reducing each to the thumbnail's box on 8 threads, nothing
// else; -1 when one could not be read.
inline double timeFloor(const QStringList &files)
{
    QThreadPool pool;
    pool.setMaxThreadCount(8);
    std::atomic<int> failed{0};
    QElapsedTimer t;
    t.start();
    for (const QString &file : files) {
        pool.start([file, &failed] {
            QImageReader reader(file);
            reader.setAutoTransform(false);
            reader.setScaledSize(browser::thumbnailBox(reader.size(), 97).size());
            if (reader.read().isNull())
                ++failed;
        });
    }
    pool.waitForDone();
    const double elapsed = ms(t.nsecsElapsed());
    return failed ? -1 : elapsed;
}

// The stall floor: the same watch over an event loop with nothing to do, as
// long as a build took.
inline Stall idleStall(double forMs)
{
    StallWatch watch;
    QElapsedTimer t;
    t.start();
    while (ms(t.nsecsElapsed()) < forMs)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return watch.stall();
}

} // namespace bench
