/*
 * SearchRunner puts one basFindFile search on a worker thread. It brings results back to its own
 * thread through queued calls tagged with a generation number; cancel bumps that number, so
 * deliver and finish drop anything still queued from an older search. The folder being read is
 * shared with the worker under folderMutex_. exportLine turns one path into one line of the
 * exported list.
 */
#include "filesearch.h"

#include "sysinfo/findfile.h"

#include "platform/core/fsname.h"

#include <QCoreApplication>
#include <QFile>
#include <QMetaObject>

namespace sysinfo {

SearchRunner::SearchRunner(QObject *parent) : QObject(parent)
{
    // The end of the program ends a search too.
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &SearchRunner::cancel);
}

SearchRunner::~SearchRunner() { cancel(); }

void SearchRunner::start(const QString &folder, const QString &pattern, bool recurse)
{
    // The previous worker is joined before cancel_ is reset; resetting cancel_ first would let the
    // old thread run on.
    cancel();
    cancel_ = false;
    running_ = true;
    const quint64 gen = ++generation_;
    {
        std::lock_guard lock(folderMutex_);
        // Set before the thread starts, so currentFolder reports the start folder before the first
        // report from the search.
        folder_ = vx::fsname::toNative(basFindFile::AddBackslash(folder));
    }
    thread_ = std::thread([this, gen, folder, pattern, recurse] {
        basFindFile::SearchSink sink;
        sink.found = [this, gen](vx::EntryBatch &&paths) {
            QMetaObject::invokeMethod(
                this, [this, gen, p = std::move(paths)]() mutable { deliver(gen, std::move(p)); },
                Qt::QueuedConnection);
        };
        sink.folder = [this](const QByteArray &f) {
            std::lock_guard lock(folderMutex_);
            folder_ = f;
        };
        // Search returns false when cancelled, so a cancelled search never queues finish.
        if (basFindFile::Search(folder, pattern, recurse, cancel_, sink))
            QMetaObject::invokeMethod(this, [this, gen] { finish(gen); }, Qt::QueuedConnection);
    });
}

void SearchRunner::cancel()
{
    // Anything the old search still has queued is dropped by its number.
    ++generation_;
    running_ = false;
    // cancel_ is raised only when there is a thread, and the join waits until the search notices
    // it.
    if (thread_.joinable()) {
        cancel_ = true;
        thread_.join();
    }
}

QString SearchRunner::currentFolder() const
{
    QByteArray f;
    {
        std::lock_guard lock(folderMutex_);
        f = folder_;
    }
    return vx::fsname::fromNative(f);
}

QByteArray exportLine(const QString &path)
{
    const QByteArray bytes = vx::fsname::toNative(path);
    if (!bytes.contains('\n') && !bytes.contains('\r'))
        return bytes + "\r\n";
    // Example: the path a, LF, b becomes "a\nb" in double quotes, with a literal backslash and n,
    // followed by CR LF.
    QByteArray quoted = "\"";
    for (const char c : bytes) {
        switch (c) {
        case '\\': quoted += "\\\\"; break;
        case '"': quoted += "\\\""; break;
        case '\n': quoted += "\\n"; break;
        case '\r': quoted += "\\r"; break;
        default: quoted += c; break;
        }
    }
    return quoted + "\"\r\n";
}

void SearchRunner::deliver(quint64 generation, vx::EntryBatch paths)
{
    if (generation == generation_ && Found)
        Found(std::move(paths));
}

void SearchRunner::finish(quint64 generation)
{
    if (generation != generation_)
        return;
    // running_ drops before Finished runs, so the callback sees no search running.
    running_ = false;
    // finish is queued as the worker's last step, so this join waits at most for the thread to
    // return.
    if (thread_.joinable())
        thread_.join();
    if (Finished)
        Finished();
}

} // namespace sysinfo
