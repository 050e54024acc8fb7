/*
 * Keeps process-wide state in function-local statics: the program folder override, the held
 * instance lock, the current shell driver and the handles of help viewers started here. The public
 * helpers go through shellDriver(), which is created as RealShell on first use unless
 * setShellDriver() replaced it. RealShell starts xdg-open or help viewers as watched processes and
 * asks the file manager over the session bus, without waiting for either. Outcomes travel through
 * Outcome callbacks, which sayWhenNot wraps so that a failure shows a message before the caller is
 * told. HelpDisplayContents records the viewers it started so that HelpCloseAll can stop them.
 */
#include "system.h"

#include "platform/core/instancelock.h"
#include "platform/dialogs/dialogs.h"
#include "platform/forms/program.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include <map>
#include <vector>

namespace vx {

namespace {
// Empty until setAppPath() is called; AppPath() then falls back to other sources.
QString &appPathStore()
{
    static QString p;
    return p;
}
// Holds the lock taken by PrevInstance for the rest of the run, until releaseInstanceLock().
std::unique_ptr<InstanceLock> &lockStore()
{
    static std::unique_ptr<InstanceLock> l;
    return l;
}
std::unique_ptr<ShellDriver> &shellStore()
{
    static std::unique_ptr<ShellDriver> d;
    return d;
}
// Handles from ShellDriver::start() of the help viewers HelpDisplayContents started itself, never
// of xdg-open.
std::vector<qint64> &helpViewers()
{
    static std::vector<qint64> v;
    return v;
}

// A file manager that takes longer than this to answer is taken for none.
constexpr int kAnswerMs = 5000;

class RealShell : public ShellDriver {
public:
    void open(const QString &target, Outcome done) override
    {
        // Input that could be either is taken as a local file relative to the current folder.
        QUrl url = QUrl::fromUserInput(target, QDir::currentPath(), QUrl::AssumeLocalFile);
        // mailto: addresses are parsed as given instead of through fromUserInput.
        if (target.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive))
            url = QUrl(target);
        // The desktop's handler, watched: it ends with failure when no program
        // takes the address or the one it started failed.
        const QString opener = findProgram(QStringLiteral("xdg-open"));
        // Without xdg-open the failure still goes through tellLater rather than a direct call to
        // done.
        if (opener.isEmpty()) {
            tellLater(done, false);
            return;
        }
        // A local file goes over as a plain path; anything else is fully encoded, so a space in a
        // web address becomes %20. The process is parented to owner_.
        startWatched(opener, {url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded)}, &owner_,
                     std::move(done));
    }
    void showProperties(const QString &path, Outcome done) override
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected()) {
            tellLater(done, false);
            return;
        }
        QDBusMessage msg = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
            QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItemProperties"));
        // The arguments are the list of URIs to show and an empty startup id.
        msg << QStringList{QUrl::fromLocalFile(path).toString()} << QString();
        // asyncCall returns at once; the watcher, owned by owner_, gets the reply, or an error
        // once kAnswerMs passes with none.
        auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(msg, kAnswerMs), &owner_);
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                         [done](QDBusPendingCallWatcher *w) {
                             // Deleted later because it is the sender of the signal being handled.
                             w->deleteLater();
                             if (done)
                                 done(!w->isError());
                         });
    }
    qint64 start(const QString &program, const QStringList &args, Outcome done) override
    {
        // Forget programs that have ended meanwhile.
        std::erase_if(procs_, [](const auto &entry) { return entry.second.isNull(); });
        // Handles count up from 1 within a driver, so the first is 1 and none is 0.
        const qint64 h = ++next_;
        procs_[h] = startWatched(program, args, &owner_, std::move(done));
        return h;
    }
    void stop(qint64 handle) override
    {
        // An unknown or already stopped handle does nothing, so stopping twice does nothing more.
        const auto it = procs_.find(handle);
        if (it == procs_.end())
            return;
        const QPointer<QProcess> p = it->second;
        procs_.erase(it);
        if (!p)
            return;
        // Ended on purpose: not a failure to report.
        p->disconnect();
        if (p->state() == QProcess::NotRunning) {
            p->deleteLater();
            return;
        }
        // Deleted once it has finished after terminate() asks it to end.
        QObject::connect(p, &QProcess::finished, p, &QObject::deleteLater);
        p->terminate();
        // Killed if it is still running 2000 ms later; the timer is tied to p, so it does not fire
        // once p is destroyed.
        QTimer::singleShot(2000, p, [p] {
            if (p)
                p->kill();
        });
    }
    QString findProgram(const QString &name) override
    {
        return QStandardPaths::findExecutable(name);
    }

private:
    // Parent of the programs still running and the calls still unanswered.
    QObject owner_;
    // Handle to process; the QPointer becomes null once the process object is deleted.
    std::map<qint64, QPointer<QProcess>> procs_;
    qint64 next_ = 0;
};
} // namespace

QString AppPath()
{
    // Order: the folder set by setAppPath, then VX_PROGRAM_DIR, then the executable's folder, or
    // the current folder when there is no application object.
    if (!appPathStore().isEmpty())
        return appPathStore();
    const QByteArray env = qgetenv("VX_PROGRAM_DIR");
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
}

void setAppPath(const QString &folder) { appPathStore() = folder; }

QString joinPath(const QString &folder, const QString &name)
{
    // "/" and "a" give "/a"; "dir" and "a" give "dir/a".
    if (folder.endsWith(QLatin1Char('/')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

bool PrevInstance(const QString &id)
{
    // The lock lives in the runtime folder, else in the temporary folder.
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    auto lock = std::make_unique<InstanceLock>();
    switch (lock->take(QFile::encodeName(joinPath(dir, id + QStringLiteral(".lock"))).toStdString(),
                       QCoreApplication::applicationName().toStdString(),
                       QSysInfo::machineHostName().toStdString())) {
    // On Held and Failed the local lock is destroyed on return and nothing is kept.
    case InstanceLock::Result::Held: return true;
    // The lock folder cannot be used: run rather than refuse every start.
    case InstanceLock::Result::Failed: return false;
    case InstanceLock::Result::Taken: break;
    }
    // Taken: kept in lockStore() so that the lock stays held until releaseInstanceLock().
    lockStore() = std::move(lock);
    return false;
}

void releaseInstanceLock() { lockStore().reset(); }

ShellDriver &shellDriver()
{
    auto &d = shellStore();
    // Created on first use, so callers never see an empty driver.
    if (!d)
        d = makeRealShellDriver();
    return *d;
}

// The previous driver is destroyed, and with it the children of its owner_.
void setShellDriver(std::unique_ptr<ShellDriver> driver) { shellStore() = std::move(driver); }
std::unique_ptr<ShellDriver> makeRealShellDriver() { return std::make_unique<RealShell>(); }

bool HelpDisplayContents(const QString &helpFile, Outcome shown)
{
    const QString name = QDir::toNativeSeparators(helpFile);
    // Checked first, so a missing file is reported at once without looking for programs.
    if (!QFileInfo(helpFile).isFile()) {
        MsgBox(QStringLiteral("ヘルプファイルが見つかりません。\n%1").arg(name), vbExclamation);
        tellLater(shown, false);
        return false;
    }
    // Help viewers of our own (closed with the program), then the desktop's
    // handler (not ours to close).
    struct Helper {
        QString exe;
        bool ours;
    };
    std::vector<Helper> helpers;
    QStringList found;
    ShellDriver &shell = shellDriver();
    // The order of trying is xchm, then kchmviewer, then xdg-open; programs not found are skipped,
    // and only xdg-open is marked as not ours.
    for (const char *program : {"xchm", "kchmviewer", "xdg-open"}) {
        const QString exe = shell.findProgram(QString::fromLatin1(program));
        if (!exe.isEmpty()) {
            helpers.push_back({exe, qstrcmp(program, "xdg-open") != 0});
            found << QString::fromLatin1(program);
        }
    }
    const QString programs = QStringLiteral("ヘルプを表示するプログラム");
    if (helpers.empty()) {
        MsgBox(noProgramText(programs, {}) + QLatin1Char('\n') + name, vbExclamation);
        tellLater(shown, false);
        return false;
    }
    // Built from the names found: with xchm and xdg-open both found and both failing, the message
    // lists "xchm, xdg-open".
    const QString failed = noProgramText(programs, found) + QLatin1Char('\n') + name;
    tryInTurn(
        static_cast<int>(helpers.size()),
        [helpers, helpFile](int i, Outcome next) {
            const qint64 h = shellDriver().start(helpers[i].exe, {helpFile}, std::move(next));
            // Only our own viewers are recorded for HelpCloseAll; xdg-open is left running.
            if (helpers[i].ours)
                helpViewers().push_back(h);
        },
        sayWhenNot(failed, std::move(shown)));
    // True means a program was asked, not that the help was shown.
    return true;
}

QString noProgramText(const QString &programs, const QStringList &found)
{
    // Programs that are there but each failed are not missing ones.
    if (found.isEmpty())
        return programs + QStringLiteral("が見つかりません。");
    return QStringLiteral("%1 (%2) が%3失敗しました。")
        .arg(programs, found.join(QStringLiteral(", ")), found.size() > 1 ? QStringLiteral("どれも") : QString());
}

Outcome sayWhenNot(const QString &message, Outcome shown)
{
    // On false the message goes through dispatch before shown is told; on true only shown is told.
    // An empty shown is skipped.
    return [message, shown = std::move(shown)](bool ok) {
        if (!ok)
            dispatch([&message] { MsgBox(message, vbExclamation); });
        if (shown)
            shown(ok);
    };
}

void ShellOpen(const QString &target, Outcome shown)
{
    // The message names the target with native separators.
    shellDriver().open(target, sayWhenNot(QStringLiteral("開くことができませんでした。\n%1")
                                              .arg(QDir::toNativeSeparators(target)),
                                          std::move(shown)));
}

void ShowFileProperties(const QString &path, Outcome shown)
{
    shellDriver().showProperties(
        path, sayWhenNot(QStringLiteral("プロパティを表示できませんでした。\n%1").arg(QDir::toNativeSeparators(path)),
                         std::move(shown)));
}

void HelpCloseAll()
{
    // Moved out and then cleared, because a moved-from vector is not guaranteed to be empty.
    auto viewers = std::move(helpViewers());
    helpViewers().clear();
    for (qint64 h : viewers)
        shellDriver().stop(h);
}

} // namespace vx
