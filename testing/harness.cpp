/*
 * Test doubles for the platform's dialog and shell drivers, and the GuiTest fixture that installs
 * them. SetUp hands each driver to the platform and keeps a raw pointer in a file-level global so
 * dialogs() and shell() reach the live instance; TearDown clears both after the forms are torn
 * down. ScriptedDialogs answers each dialog from queues the test fills beforehand, taken from the
 * front in call order, and records every request. FakeShell records what it is asked to do and
 * reports a preset result through vx::tellLater. The wait helpers poll a condition until a time
 * limit, with or without handling events.
 */
#include "harness.h"

#include "platform/forms/menu.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QTimer>

#include <chrono>
#include <thread>

namespace vxtest {

namespace {
// Valid only between GuiTest::SetUp and TearDown; dialogs() dereferences it unchecked.
ScriptedDialogs *g_dialogs = nullptr;

// The first queued answer. Built in place: GCC 12 takes a copied optional of
// a Qt container for maybe uninitialised.
template <class T>
std::optional<T> takeFront(std::deque<std::optional<T>> &queue)
{
    std::optional<T> r;
    // An empty entry in the queue stands for a cancelled dialog and comes back as std::nullopt;
    // each caller checks the queue is not empty first.
    if (queue.front())
        r.emplace(std::move(*queue.front()));
    queue.pop_front();
    return r;
}
FakeShell *g_shell = nullptr;
} // namespace

int ScriptedDialogs::messageBox(const QString &text, int style, const QString &title)
{
    if (whileMessageShown)
        whileMessageShown(text);
    int answer;
    if (!answers.empty()) {
        answer = answers.front();
        answers.pop_front();
    } else if ((style & 0x0F) == vx::vbOKOnly) {
        answer = vx::vbOK;
    } else {
        ADD_FAILURE() << "unanswered question: " << text.toStdString();
        answer = (style & 0x0F) == vx::vbYesNo ? vx::vbNo : vx::vbCancel;
    }
    // Recorded with the answer given, so a test can check both what was asked and what it was
    // told.
    messages.push_back({text, style, title, answer});
    return answer;
}

void ScriptedDialogs::runModal(vx::Form &form)
{
    modals.push_back(form.objectName());
    // The script may close or destroy the form, so it is watched through QPointer and hidden
    // afterwards only if it still exists, is not unloaded and is still visible.
    QPointer<vx::Form> f(&form);
    form.show();
    if (!modalScripts.empty()) {
        auto script = std::move(modalScripts.front());
        modalScripts.pop_front();
        script(form);
    }
    if (f && !f->isUnloaded() && f->isVisible())
        f->hide();
}

void ScriptedDialogs::popupMenu(vx::Form &form, vx::Menu &menu, QPoint)
{
    popups << form.objectName() + QLatin1Char('.') + menu.objectName();
    if (!popupScripts.empty()) {
        auto script = std::move(popupScripts.front());
        popupScripts.pop_front();
        script(menu);
    }
}

std::optional<QStringList> ScriptedDialogs::fileDialog(const vx::FileDialogRequest &req)
{
    fileRequests.push_back(req);
    if (files.empty()) {
        ADD_FAILURE() << "unanswered file dialog";
        return std::nullopt;
    }
    return takeFront(files);
}

std::optional<qint32> ScriptedDialogs::colorDialog(qint32, vx::Form *)
{
    if (colors.empty()) {
        ADD_FAILURE() << "unanswered colour dialog";
        return std::nullopt;
    }
    return takeFront(colors);
}

std::optional<vx::FontChoice> ScriptedDialogs::fontDialog(const vx::FontChoice &, vx::Form *)
{
    if (fonts.empty()) {
        ADD_FAILURE() << "unanswered font dialog";
        return std::nullopt;
    }
    return takeFront(fonts);
}

QStringList ScriptedDialogs::messageTexts() const
{
    QStringList l;
    for (const auto &m : messages)
        l << m.text;
    return l;
}

void FakeShell::open(const QString &target, vx::Outcome done)
{
    opened << target;
    vx::tellLater(done, openResult);
}

void FakeShell::showProperties(const QString &path, vx::Outcome done)
{
    properties << path;
    vx::tellLater(done, propertiesResult);
}

qint64 FakeShell::start(const QString &program, const QStringList &args, vx::Outcome done)
{
    started << (QStringList{program} + args).join(QLatin1Char(' '));
    vx::tellLater(done, startResult);
    // Each call takes the next value of the counter, so handles differ within one FakeShell.
    return ++next_;
}

void FakeShell::stop(qint64 handle) { stopped.push_back(handle); }

QString FakeShell::findProgram(const QString &name) { return programs.value(name); }

ScriptedDialogs &dialogs() { return *g_dialogs; }
FakeShell &shell() { return *g_shell; }

void GuiTest::SetUp()
{
    ASSERT_TRUE(config_.isValid());
    ASSERT_TRUE(program_.isValid());
    qputenv("XDG_CONFIG_HOME", config_.path().toLocal8Bit());
    vx::setAppPath(program_.path());
    vx::setEndThrows(true);
    auto d = std::make_unique<ScriptedDialogs>();
    // The raw pointer is taken before ownership moves to the platform.
    g_dialogs = d.get();
    vx::setDialogDriver(std::move(d));
    auto s = std::make_unique<FakeShell>();
    g_shell = s.get();
    vx::setShellDriver(std::move(s));
}

void GuiTest::TearDown()
{
    vx::FormRegistry::reset();
    vx::HelpCloseAll();
    // Deletions queued with deleteLater run now, while the drivers are still installed.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    vx::setDialogDriver(nullptr);
    vx::setShellDriver(nullptr);
    g_dialogs = nullptr;
    g_shell = nullptr;
}

QString GuiTest::storeFile() const
{
    return config_.path() + QStringLiteral("/Velmora 200X.ini");
}

bool ends(const std::function<void()> &f)
{
    try {
        f();
    } catch (const vx::ProgramEnded &) {
        // Only vx::ProgramEnded gives true; any other exception passes on to the caller.
        return true;
    }
    return false;
}

bool waitUntil(const std::function<bool()> &done, int limitMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > limitMs)
            return false;
        // Events are handled as they come; what is done on other threads is
        // looked at again every few milliseconds.
        QEventLoop loop;
        // The loop runs for at most 5 ms, handling whatever events arrive, then done() is asked
        // again.
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

bool waitWithoutEvents(const std::function<bool()> &done, int limitMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > limitMs)
            return false;
        // Polls every 2 ms with no events delivered in between; the limit is checked only after a
        // failed test, so the wait can run slightly past limitMs.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

void writeTestImage(const QString &path, int w, int h, Qt::GlobalColor colour)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(colour);
    // On failure the test stops here and the path is shown; QImage picks the file format from the
    // path's extension.
    ASSERT_TRUE(img.save(path)) << path.toStdString();
}

} // namespace vxtest
