#pragma once
// Reading a file the user named into a document, on a thread of its own:
// rich text when it begins with "{\rtf", else plain text in the encoding and
// line breaks it came with (each break not the file's most common one marked
// on its separator, linebreaks.h), long paragraphs in pieces (pieces.h). The
// window thread only takes the finished document.
#include "platform/rtf/plaintext.h"

#include <QFont>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <memory>
#include <thread>

class QTextDocument;
class QThread;

namespace vx {

class DocumentLoad {
public:
    // Starts reading the regular file at `path` (at most 256 MB) into a new
    // document in `font` without undo, for the thread `to`.
    DocumentLoad(const QString &path, const QFont &font, QThread *to);
    // Stops the reading and waits for it (a few milliseconds).
    ~DocumentLoad();
    DocumentLoad(const DocumentLoad &) = delete;
    DocumentLoad &operator=(const DocumentLoad &) = delete;

    bool done() const { return done_.load(std::memory_order_acquire); }
    // Waits up to `ms` milliseconds for done().
    bool wait(int ms);
    // Stops the reading: done() may never come.
    void cancel() { cancel_ = true; }
    // How far the reading is, 0 to 1.
    double progress() const;
    // Once done(): the document, `format` how its plain text was written and
    // `longRun` whether it holds a run too long to wrap between words. Raises
    // (nothing taken) when the file is missing (53), unreadable (70), not a
    // regular file or too large (75), or not decodable (321).
    std::unique_ptr<QTextDocument> take(text::TextFormat &format, bool &longRun);

private:
    void run(const QString &path, const QFont &font, QThread *to);

    std::atomic<bool> cancel_{false};
    std::atomic<bool> done_{false};
    std::atomic<qint64> total_{0};
    std::atomic<qint64> read_{0};
    std::unique_ptr<QTextDocument> doc_;
    text::TextFormat format_;
    bool longRun_ = false;
    std::exception_ptr error_;
    std::mutex mutex_;
    std::condition_variable finished_;
    std::thread thread_;
};

} // namespace vx
