/*
 * Runs the help, open and properties helpers with the real shell driver, either on a bare desktop
 * whose programs exit with chosen codes only after release(), or on a private session bus. Each
 * test checks that the call returns before those programs end, which programs were started with
 * what argument, the outcome told through the callback, and the message shown on failure. SetUp
 * installs the real driver for every test. TearDown stops any help viewer still running, so a
 * viewer from one test does not outlive it.
 */
#include "platform/system/system.h"
#include "testing/baredesktop.h"
#include "testing/files.h"
#include "testing/harness.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QDir>
#include <QElapsedTimer>
#include <QUrl>

#include <optional>

namespace {

// The outside helpers as they are, on a desktop that has none of its own.
class OutsideTest : public vxtest::GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        // Installed for every test so that the code under test looks up and starts the desktop's
        // programs for real.
        vx::setShellDriver(vx::makeRealShellDriver());
    }
    void TearDown() override
    {
        // Stops help viewers before the base teardown, so none keeps running into the next test.
        vx::HelpCloseAll();
        GuiTest::TearDown();
    }
};

TEST_F(OutsideTest, HelpThatNoProgramShowsSaysSoWithoutWaiting)
{
    // One case: the programs put on the path, in order, with their exit codes; whether the help
    // ends up shown; which programs must have been started, in that order; and the start of the
    // failure message.
    struct Row {
        const char *what;
        std::vector<std::pair<QString, int>> programs; // name, exit code
        bool shown;
        QStringList tried;
        QString said; // before the file's name
    };
    const Row rows[] = {
        {"nothing on the path", {}, false, {}, QStringLiteral("ヘルプを表示するプログラムが見つかりません。")},
        {"the desktop's handler fails", {{"xdg-open", 3}}, false, {"xdg-open"},
         QStringLiteral("ヘルプを表示するプログラム (xdg-open) が失敗しました。")},
        {"a viewer fails, the handler shows it", {{"xchm", 1}, {"xdg-open", 0}}, true, {"xchm", "xdg-open"}, {}},
        {"both viewers fail, so does the handler", {{"xchm", 1}, {"kchmviewer", 2}, {"xdg-open", 4}}, false,
         {"xchm", "kchmviewer", "xdg-open"},
         QStringLiteral("ヘルプを表示するプログラム (xchm, kchmviewer, xdg-open) がどれも失敗しました。")},
        {"the first viewer shows it", {{"xchm", 0}, {"kchmviewer", 0}, {"xdg-open", 0}}, true, {"xchm"}, {}},
    };
    // The help file must exist, or HelpDisplayContents reports a missing file without trying any
    // program.
    const QString help = vxtest::writeIn(programDir(), QStringLiteral("help.chm"), "ITSF");
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        // Cleared for each row so that messageTexts() holds only this row's message.
        vxtest::dialogs().messages.clear();
        // A fresh desktop for each row, so programs added for an earlier row are not found.
        vxtest::BareDesktop desktop;
        for (const auto &[name, code] : r.programs)
            desktop.addProgram(name, code);
        std::optional<bool> shown;
        QElapsedTimer took;
        took.start();
        vx::HelpDisplayContents(help, [&](bool ok) { shown = ok; });
        // The programs wait for release(): a window thread that waited for
        // them would only get here once they gave up, a minute later.
        EXPECT_LT(took.elapsed(), 20000);
        // The programs are held until release(), so an "ended" line here would mean a program
        // ended before the call returned.
        EXPECT_FALSE(desktop.log().join(QLatin1Char('\n')).contains(QLatin1String("ended")));
        desktop.release();
        // The outcome can only come once the held programs have ended.
        ASSERT_TRUE(vxtest::waitUntil([&] { return shown.has_value(); }));
        EXPECT_EQ(*shown, r.shown);
        QStringList tried;
        for (const QString &line : desktop.log())
            if (!line.endsWith(QLatin1String(" ended"))) {
                EXPECT_EQ(line.section(QLatin1Char(' '), 1), help);
                tried << line.section(QLatin1Char(' '), 0, 0);
            }
        // Trying stops at the first success: with xchm exiting 0 only xchm is started, while xchm
        // exiting 1 leads on to xdg-open.
        EXPECT_EQ(tried, r.tried);
        // A failed row expects exactly one message: the row's text, a newline, then the help
        // file's path.
        EXPECT_EQ(vxtest::dialogs().messageTexts(),
                  r.shown ? QStringList{} : QStringList{r.said + QLatin1Char('\n') + help});
        // Ends the viewers this row started before the next row's desktop is set up.
        vx::HelpCloseAll();
    }
}

TEST_F(OutsideTest, AddressesThatNothingOpensSaySoWithoutWaiting)
{
    const QString page = QStringLiteral("https://velmora.example/a b");
    const QString document = vxtest::writeIn(programDir(), QStringLiteral("IEで起動.htm"), "x");
    struct Row {
        const char *what;
        QString target;
        std::optional<int> handler; // exit code of xdg-open, when on the path
        QString handedTo;
    };
    const Row rows[] = {
        {"no handler on the path", page, std::nullopt, {}},
        {"no program takes the address", page, 3, QStringLiteral("https://velmora.example/a%20b")},
        {"the program it started failed", document, 4, document},
        {"opened", document, 0, document},
        {"mail", QStringLiteral("mailto:support@velmora.example"), 0, QStringLiteral("mailto:support@velmora.example")},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        vxtest::dialogs().messages.clear();
        vxtest::BareDesktop desktop;
        // Without a handler for the row, xdg-open is absent and ShellOpen fails without starting
        // anything.
        if (r.handler)
            desktop.addProgram(QStringLiteral("xdg-open"), *r.handler);
        std::optional<bool> shown;
        QElapsedTimer took;
        took.start();
        vx::ShellOpen(r.target, [&](bool ok) { shown = ok; });
        EXPECT_LT(took.elapsed(), 20000);
        desktop.release();
        ASSERT_TRUE(vxtest::waitUntil([&] { return shown.has_value(); }));
        // An empty optional compares unequal to 0, so only a handler that exits 0 counts as
        // opened.
        const bool opened = r.handler == 0;
        EXPECT_EQ(*shown, opened);
        if (r.handler) {
            // A web address is handed over percent-encoded, so its space arrives as %20; a local
            // document arrives as its plain path, and mailto: arrives unchanged.
            EXPECT_EQ(desktop.log().value(0), QStringLiteral("xdg-open ") + r.handedTo);
        }
        EXPECT_EQ(vxtest::dialogs().messageTexts(),
                  opened ? QStringList{} : QStringList{QStringLiteral("開くことができませんでした。\n") + r.target});
    }
}

// A file manager on the bus: it answers ShowItemProperties, or never does.
class FileManager : public QDBusVirtualObject {
public:
    // Set to false to leave calls unanswered, so that the caller's timeout decides the outcome.
    bool answers = true;
    // Every URL received in a first argument, gathered across all calls.
    QStringList asked;
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        // Other members are left to the bus by returning false.
        if (message.member() != QLatin1String("ShowItemProperties"))
            return false;
        asked << message.arguments().value(0).toStringList();
        if (answers)
            connection.send(message.createReply());
        // Counted as handled even when no reply is sent, so the caller waits until its timeout.
        return true;
    }
    QString introspect(const QString &) const override { return {}; }
};

TEST_F(OutsideTest, PropertiesThatNoFileManagerShowsSaySoWithoutWaiting)
{
    vxtest::BareDesktop desktop;
    if (!desktop.startBus())
        GTEST_SKIP() << "dbus-daemon is not installed";
    const QString file = vxtest::writeIn(programDir(), QStringLiteral("a b.txt"), "x");
    const QString failed = QStringLiteral("プロパティを表示できませんでした。\n") + file;
    auto ask = [&] {
        std::optional<bool> shown;
        vx::ShowFileProperties(file, [&](bool ok) { shown = ok; });
        EXPECT_TRUE(vxtest::waitUntil([&] { return shown.has_value(); }));
        // A missing outcome counts as true, so the EXPECT_FALSE checks below also fail when
        // nothing is told.
        return shown.value_or(true);
    };

    // Nothing owns the service name yet, so the call gets an error reply.
    EXPECT_FALSE(ask()) << "nobody on the bus";
    EXPECT_EQ(vxtest::dialogs().messageTexts(), QStringList{failed});

    // The file manager lives on this very thread: a call that blocked it
    // would never be answered.
    QDBusConnection service = QDBusConnection::connectToBus(desktop.busAddress(), QStringLiteral("filemanager"));
    ASSERT_TRUE(service.isConnected());
    FileManager manager;
    ASSERT_TRUE(service.registerVirtualObject(QStringLiteral("/org/freedesktop/FileManager1"), &manager));
    ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.FileManager1")));
    vxtest::dialogs().messages.clear();
    EXPECT_TRUE(ask());
    // One call carries one entry: the file as a file URL.
    EXPECT_EQ(manager.asked, QStringList{QUrl::fromLocalFile(file).toString()});
    EXPECT_TRUE(vxtest::dialogs().messages.empty());

    manager.answers = false;
    // The call reaches the manager but is never answered, so it ends in an error once kAnswerMs
    // has passed.
    EXPECT_FALSE(ask()) << "no answer in time";
    EXPECT_EQ(vxtest::dialogs().messageTexts(), QStringList{failed});
    // The second call did arrive, so this failure comes from the missing reply and not from a
    // missing service.
    EXPECT_EQ(manager.asked.size(), 2);

    // Removed before the manager object goes out of scope.
    service.unregisterObject(QStringLiteral("/org/freedesktop/FileManager1"));
    QDBusConnection::disconnectFromBus(QStringLiteral("filemanager"));
}

} // namespace
