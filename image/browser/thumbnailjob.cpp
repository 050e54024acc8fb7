#include "thumbnailjob.h"

#include "platform/core/errors.h"

#include <QPromise>
#include <QRect>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <new>

#include <sys/resource.h>
#include <unistd.h>

namespace browser {

namespace {

// One pool for every build, its threads kept between builds. One core stays
// for the window thread.
QThreadPool &pool()
{
    static QThreadPool *p = [] {
        auto *tp = new QThreadPool;
        tp->setMaxThreadCount(thumbnailWorkerLimit());
        tp->setExpiryTimeout(30000);
        return tp;
    }();
    return *p;
}

// Qt's thread priorities do nothing under Linux's normal scheduling: the
// worker's own nice value puts it below the window thread (a nice step is
// about a quarter of the CPU share, so ten steps leave the workers a tenth
// of what the window thread gets when both want a core).
void lowerThisThread()
{
    thread_local bool lowered = false;
    if (lowered)
        return;
    lowered = true;
    errno = 0;
    // The process id names the main thread, where the window runs.
    const int windowNice = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::getpid()));
    if (errno != 0)
        return;
    (void)::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), std::min(windowNice + kWorkerNiceSteps, 19));
}

} // namespace

int thumbnailWorkerLimit() { return std::max(1, QThread::idealThreadCount() - 1); }

QRect thumbnailBox(QSize natural, int side)
{
    const double sw = natural.width();
    const double sh = natural.height();
    if (sw <= 0 || sh <= 0)
        return {};
    if (sw > sh) {
        const int h = static_cast<int>(sh / sw * side);
        return {0, (side - h) / 2, side, h};
    }
    const int w = static_cast<int>(sw / sh * side);
    return {(side - w) / 2, 0, w, side};
}

QFuture<vx::ReducedPicture> readThumbnail(const QString &path, int side, int priority)
{
    // Shared: the pool copies the task.
    auto promise = std::make_shared<QPromise<vx::ReducedPicture>>();
    QFuture<vx::ReducedPicture> future = promise->future();
    promise->start();
    pool().start(
        [promise, path, side] {
            lowerThisThread();
            vx::ReducedPicture out;
            if (!promise->isCanceled()) {
                try {
                    out = vx::LoadReducedPicture(path,
                                                 [side](QSize natural) { return thumbnailBox(natural, side).size(); });
                } catch (const vx::RuntimeError &) {
                } catch (const std::bad_alloc &) {
                }
            }
            promise->addResult(std::move(out));
            promise->finish();
        },
        priority);
    return future;
}

bool waitForThumbnailReads(int ms) { return pool().waitForDone(ms); }

int ThumbnailJob::readAhead() { return std::clamp(2 * thumbnailWorkerLimit(), 4, 32); }

ThumbnailJob::ThumbnailJob(int count, PathOf path, Wanted wanted, int side, int ahead)
    : count_(count), path_(std::move(path)), wanted_(std::move(wanted)), side_(side), ahead_(std::max(1, ahead))
{
}

ThumbnailJob::~ThumbnailJob()
{
    for (auto &read : reads_)
        if (read)
            read->cancel();
}

std::optional<QFuture<vx::ReducedPicture>> ThumbnailJob::result(int i)
{
    if (i < first_ || i >= count_)
        return std::nullopt;
    // What the window has taken is let go with its memory.
    while (first_ < i && !reads_.empty()) {
        if (reads_.front())
            reads_.front()->cancel();
        reads_.pop_front();
        ++first_;
    }
    first_ = i;
    while (static_cast<int>(reads_.size()) < ahead_ && first_ + static_cast<int>(reads_.size()) < count_) {
        const int next = first_ + static_cast<int>(reads_.size());
        if (wanted_(next))
            reads_.emplace_back(readThumbnail(path_(next), side_));
        else
            reads_.emplace_back(std::nullopt);
    }
    return reads_.front();
}

} // namespace browser
