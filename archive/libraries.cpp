/*
 * Binds each archiver library to its row: the file, the entry and function prefix, and the
 * missing-library message. It checks that libraries are present, then runs their commands and
 * archive checks through the loader's backend, with names converted to native bytes. Long calls
 * run on a worker thread while the window thread turns a local event loop. Each result code ends
 * in either the success box or the failure box.
 */
#include "libraries.h"

#include "platform/archivers/loader/archivers.h"
#include "platform/core/fsname.h"
#include "platform/dialogs/dialogs.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QList>
#include <QThread>

#include <exception>
#include <thread>

namespace archive {

namespace {

// The depth of calls in progress. While it is nonzero, a nested call runs directly and
// CallInProgress reports true.
int g_calls = 0;

// Runs a library call on a worker thread while the window thread keeps
// painting and answering assistive technology (user input waits), so that a
// large archive, or a file that takes long to read, never freezes a window.
template <class R, class F>
R offWindowThread(F fn)
{
    QCoreApplication *app = QCoreApplication::instance();
    // Without an application, off the window thread, or inside another call, the call runs
    // directly, with no worker and no loop.
    if (!app || QThread::currentThread() != app->thread() || g_calls > 0)
        return fn();
    ++g_calls;
    R result {};
    std::exception_ptr error;
    QEventLoop loop;
    // The worker writes the result or the exception, then queues a quit onto the loop's thread.
    // The quit is handled only once exec is turning.
    std::thread worker([&] {
        try {
            result = fn();
        } catch (...) {
            error = std::current_exception();
        }
        QMetaObject::invokeMethod(&loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
    });
    // User input is held back while the call runs, so no click can start a second call meanwhile.
    // Painting and other events still go through.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker.join();
    --g_calls;
    // An exception from the library call is rethrown here, on the calling thread.
    if (error)
        std::rethrow_exception(error);
    return result;
}

} // namespace

bool CallInProgress() { return g_calls > 0; }

const LibraryRow &library(Lib id)
{
    // Built once on first use. A row without a missing message, such as Zip32j, makes
    // reportMissing show the failure box instead.
    static const QList<LibraryRow> rows = {
        {Lib::Unlha32, QStringLiteral("unlha32.so"), QStringLiteral("Unlha"), QStringLiteral("Unlha"),
         QStringLiteral("Unlha32.DLLが見つかりません!!"), true},
        {Lib::Unzip32, QStringLiteral("unzip32.so"), QStringLiteral("UnZip"), QStringLiteral("UnZip"),
         QStringLiteral("UNZIP32.DLLが見つかりません!!"), true},
        {Lib::Zip32j, QStringLiteral("zip32j.so"), QStringLiteral("Zip"), QStringLiteral("Zip"), QString(), false},
        {Lib::Cab32, QStringLiteral("cab32.so"), QStringLiteral("Cab"), QStringLiteral("Cab"),
         QStringLiteral("CAB32.DLLが見つかりません!!"), true},
        {Lib::Ungca32, QStringLiteral("ungca32.so"), QStringLiteral("UnGCA"), QStringLiteral("UnGCA"),
         QStringLiteral("UnGCA32.DLLが見つかりません!!"), false},
        {Lib::Unarj32j, QStringLiteral("unarj32j.so"), QStringLiteral("Unarj"), QStringLiteral("Unarj"),
         QStringLiteral("UNARJ32J.DLLが見つかりません!!"), false},
        {Lib::Unrar32, QStringLiteral("unrar32.so"), QStringLiteral("Unrar"), QStringLiteral("Unrar"),
         QStringLiteral("UNRAR32.DLLが見つかりません!!"), false},
        {Lib::Unrar, QStringLiteral("unrar.so"), QString(), QStringLiteral("Rar"),
         QStringLiteral("UNRAR.DLLが見つかりません!!"), false},
        {Lib::Tar32, QStringLiteral("tar32.so"), QStringLiteral("Tar"), QStringLiteral("Tar"),
         QStringLiteral("TAR32.DLLが見つかりません!!"), true},
        {Lib::Yz1, QStringLiteral("yz1.so"), QStringLiteral("Yz1"), QStringLiteral("Yz1"),
         QStringLiteral("Yz1.DLLが見つかりません!!"), true},
    };
    for (const LibraryRow &r : rows)
        if (r.id == id)
            return r;
    // An id without a row falls back to the first row, Unlha32.
    return rows.front();
}

bool PresenceCheck(Lib id)
{
    const LibraryRow &row = library(id);
    if (vx::archivers::backend().present(row.file.toStdString()))
        return true;
    vx::MsgBox(row.missing, vx::vbOKOnly | vx::vbCritical, QStringLiteral("Error"));
    return false;
}

// Short-circuits: when unrar32.so is absent, only its message shows and unrar.so is not checked.
bool PresenceCheckRar() { return PresenceCheck(Lib::Unrar32) && PresenceCheck(Lib::Unrar); }

std::optional<int32_t> ArchiverCall(Lib id, uint32_t owner, const QString &line)
{
    const LibraryRow &row = library(id);
    const std::string file = row.file.toStdString();
    const std::string entry = row.entry.toStdString();
    // The names in the line in their own bytes (fsname.h).
    const std::string text = vx::fsname::toNative(line).toStdString();
    return offWindowThread<std::optional<int32_t>>(
        [&] { return vx::archivers::backend().command(file, entry, owner, text); });
}

std::optional<int32_t> ArchiveCheck(Lib id, const QString &file)
{
    const LibraryRow &row = library(id);
    const std::string lib = row.file.toStdString();
    // The check function is named prefix + CheckArchive, for example UnlhaCheckArchive for the
    // Unlha row.
    const std::string function = (row.prefix + QStringLiteral("CheckArchive")).toStdString();
    const std::string path = vx::fsname::toNative(file).toStdString();
    return offWindowThread<std::optional<int32_t>>(
        [&] { return vx::archivers::backend().check(lib, function, path, 1); });
}

std::optional<int16_t> LibraryVersion(Lib id)
{
    const LibraryRow &row = library(id);
    // Unlike the two calls above, the version query runs directly on the calling thread.
    return vx::archivers::backend().version(row.file.toStdString(), (row.prefix + QStringLiteral("GetVersion")).toStdString());
}

void ResultReport(Operation op, int32_t result)
{
    // Any nonzero code is a failure, including the -1 that callers pass when a call did not run.
    if (result != 0) {
        FailureReport(op);
        return;
    }
    vx::MsgBox(op == Operation::Extract ? QStringLiteral("解凍に成功しました。(^o^)") : QStringLiteral("圧縮に成功しました。(^o^)"),
               vx::vbOKOnly | vx::vbInformation, QStringLiteral("成功○"));
}

void FailureReport(Operation op)
{
    vx::MsgBox(op == Operation::Extract ? QStringLiteral("解凍に失敗しました。(T.T)") : QStringLiteral("圧縮に失敗しました。(T.T)"),
               vx::vbOKOnly | vx::vbCritical, QStringLiteral("失敗×"));
}

bool unsafeName(const QString &name)
{
    // These characters would end a quoted argument, or a line of the command or the response file.
    return name.contains(QLatin1Char('"')) || name.contains(QLatin1Char('\r')) || name.contains(QLatin1Char('\n'));
}

} // namespace archive
