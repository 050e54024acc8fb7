/*
 * Loads a text or RTF file into a QTextDocument on a thread that the constructor starts. The
 * loading thread fills doc_, format_ and longRun_, or error_, then sets done_ under the mutex and
 * wakes wait; progress can be polled meanwhile. take hands the result over. The destructor sets
 * cancel_ and joins, so an owner that goes first stops the load early.
 */
#include "docload.h"

#include "linebreaks.h"
#include "longruns.h"
#include "pieces.h"

#include "platform/core/errors.h"
#include "platform/core/userfileqt.h"
#include "platform/rtf/rtf.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QThread>

namespace vx {

namespace {
constexpr qint64 kMaxFileBytes = 256LL * 1024 * 1024;
constexpr int kBadFormat = 321;

[[noreturn]] void badFormat() { throw RuntimeError(kBadFormat, QStringLiteral("ファイル形式が不正です。")); }
} // namespace

DocumentLoad::DocumentLoad(const QString &path, const QFont &font, QThread *to)
    : thread_([this, path, font, to] { run(path, font, to); })
{
}

DocumentLoad::~DocumentLoad()
{
    cancel_ = true;
    thread_.join();
    // A document not taken belongs to this thread now, or still to none.
    doc_.reset();
}

double DocumentLoad::progress() const
{
    const qint64 total = total_.load(std::memory_order_relaxed);
    // Stays zero until total_ is set, which only plain text does. With 50 of 200 read it gives
    // 0.25.
    return total > 0 ? std::min(1.0, double(read_.load(std::memory_order_relaxed)) / double(total)) : 0.0;
}

void DocumentLoad::run(const QString &path, const QFont &font, QThread *to)
{
    try {
        // Regular files only, never a blocking open, within the bound.
        QByteArray bytes;
        vx::raiseForUserFile(vx::readUserFile(path, kMaxFileBytes, bytes), path);
        auto doc = std::make_unique<QTextDocument>();
        doc->setDefaultFont(font);
        doc->setUndoRedoEnabled(false);
        if (text::isRichText(bytes)) {
            if (!rtf::read(bytes, *doc))
                badFormat();
            format_ = text::TextFormat();
            // RTF keeps its original bytes as the format's rich data.
            format_.rich = std::make_shared<const QByteArray>(std::move(bytes));
        } else {
            // The document takes CR LF and CR as breaks itself.
            auto s = text::decodePlain(bytes, &format_, true);
            // Given back before the document grows: its text reuses the
            // memory instead of touching as much fresh.
            bytes = QByteArray();
            if (!s)
                badFormat();
            total_ = s->size();
            if (!linebreaks::fill(*doc, *s, format_, cancel_, &read_))
                return;
        }
        if (cancel_)
            return;
        QTextCursor c(doc.get());
        c.beginEditBlock();
        // One edit block covers all the cuts, and cancel_ can stop them part way.
        pieces::cutLong(doc->begin(), QTextBlock(), &cancel_);
        c.endEditBlock();
        longRun_ = anyLongRun(doc->begin(), QTextBlock(), &cancel_);
        if (cancel_)
            return;
        // A QObject belongs to the thread that made it, so the document is moved to `to` before it
        // is published.
        doc->moveToThread(to);
        doc_ = std::move(doc);
    } catch (...) {
        error_ = std::current_exception();
    }
    {
        // Set under the mutex, so wait cannot test done() and then miss the notify.
        const std::lock_guard lock(mutex_);
        done_.store(true, std::memory_order_release);
    }
    finished_.notify_all();
}

bool DocumentLoad::wait(int ms)
{
    std::unique_lock lock(mutex_);
    return finished_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return done(); });
}

std::unique_ptr<QTextDocument> DocumentLoad::take(text::TextFormat &format, bool &longRun)
{
    // The stored error is thrown once. exchange clears it, so a later take returns the empty doc_
    // instead.
    if (error_)
        std::rethrow_exception(std::exchange(error_, nullptr));
    format = format_;
    longRun = longRun_;
    return std::move(doc_);
}

} // namespace vx
