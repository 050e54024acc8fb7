#pragma once
// Thumbnails read on worker threads. A build reads its list in order, a few
// pictures ahead of the window, and only those the image list will hold;
// a page shown later reads what it lacks. Workers hold only their paths and
// their results, never the window: a read dropped mid-way leaves nothing
// behind that could touch a window gone since.
#include "platform/imaging/reducedpicture.h"

#include <QFuture>
#include <QString>

#include <deque>
#include <functional>
#include <optional>

namespace browser {

// Reads `path` reduced to its box in a square of `side` pixels; an empty
// image for a file that cannot be read as a picture. A higher priority is
// started before the reads waiting at a lower one.
QFuture<vx::ReducedPicture> readThumbnail(const QString &path, int side, int priority = 0);

// Reads for the page shown go before the build's.
inline constexpr int kPagePriority = 1;

// Waits up to `ms` until no read is under way or waiting (for tests); true
// when none is.
bool waitForThumbnailReads(int ms);

class ThumbnailJob {
public:
    using PathOf = std::function<QString(int index)>;
    using Wanted = std::function<bool(int index)>;
    // Entries 0..count-1; path(i) names entry i's file; wanted(i), asked
    // when the entry's read would start, tells whether to read it at all.
    // Both are called on the thread that calls result().
    ThumbnailJob(int count, PathOf path, Wanted wanted, int side, int ahead = readAhead());
    // Cancels what has not started; reads under way end on their own.
    ~ThumbnailJob();
    ThumbnailJob(const ThumbnailJob &) = delete;
    ThumbnailJob &operator=(const ThumbnailJob &) = delete;

    int count() const { return count_; }
    // Entry i's read (none when it was not wanted), with the reads of the
    // entries after it started up to `ahead`. Reads of entries before i are
    // let go: entries are taken in order.
    std::optional<QFuture<vx::ReducedPicture>> result(int i);
    // Reads started and not yet let go (at most `ahead`).
    int inFlight() const { return static_cast<int>(reads_.size()); }

    static int readAhead();

private:
    int count_;
    PathOf path_;
    Wanted wanted_;
    int side_;
    int ahead_;
    int first_ = 0; // the entry reads_.front() belongs to
    std::deque<std::optional<QFuture<vx::ReducedPicture>>> reads_;
};

// At most this many pictures decode at once (one core stays for the window
// thread); the decoding threads run kWorkerNiceSteps nice steps below it.
int thumbnailWorkerLimit();
inline constexpr int kWorkerNiceSteps = 10;

// The box a picture of `natural` size takes in a square of `side` pixels:
// the long side fills the square, the short side is centred.
QRect thumbnailBox(QSize natural, int side);

} // namespace browser
