// What every tool window shares through the window layer: each opens within
// reach of the screen whatever place was stored, keeping what is stored,
// closes whatever becomes of the settings file, and each properties button
// says when no file manager shows the sheet.
#include "editor/form4.h"
#include "image/browser/form18.h"
#include "image/browser/form33.h"
#include "image/browser/frmsum.h"
#include "image/plugins/form15.h"
#include "image/plugins/formslset.h"
#include "image/viewer/form14.h"
#include "image/viewer/form2.h"
#include "image/viewer/form32.h"
#include "image/viewer3/form17.h"
#include "image/viewer3/form40.h"
#include "media/cd/form16.h"
#include "media/player/form3.h"
#include "media/player/form7.h"
#include "media/player2/form21.h"
#include "media/player3/form12.h"
#include "media/player2/form20.h"
#include "media/player3/formvx3.h"
#include "platform/forms/reach.h"
#include "platform/store/lock.h"
#include "platform/store/store.h"
#include "shell/form1.h"
#include "shell/form19.h"
#include "shell/form23.h"
#include "shell/form25.h"
#include "shell/form26.h"
#include "shell/form30.h"
#include "shell/frmabout.h"
#include "sysinfo/form10.h"
#include "suite/settings.h"
#include "testing/capabilities.h"
#include "testing/files.h"
#include "testing/harness.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <functional>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

class WindowPlacesTest : public vxtest::GuiTest {
protected:
    // Unloads every form and clears the screen areas, so the next test starts with no forms and
    // default screens.
    void TearDown() override
    {
        vx::FormRegistry::reset();
        vx::setScreenAreas({});
        GuiTest::TearDown();
    }
};

// Where one window stores its position: the section, the two keys, and how to open it.
struct Place {
    const char *window;
    QString section;
    QString leftKey;
    QString topKey;
    std::function<vx::Form &()> open;
    // Closes it as the user does, storing the place; true when it went (a
    // launcher takes the program with it).
    std::function<bool()> close;
};

// A tool uses FormLeft and FormTop unless it names its own keys. It closes through close() and
// counts as gone once it is no longer loaded.
template <class T>
Place tool(const char *window, const char *section, const char *left = "FormLeft", const char *top = "FormTop")
{
    return {window, QString::fromUtf8(section), QString::fromLatin1(left), QString::fromLatin1(top),
            []() -> vx::Form & {
                T &f = vx::instance<T>();
                f.Show();
                return f;
            },
            [] {
                vx::instance<T>().close();
                return !vx::isLoaded<T>();
            }};
}

// A launcher stores its place on its way out of the program.
template <class T>
Place launcher(const char *window, const char *section, void (T::*exit)())
{
    return {window, QString::fromUtf8(section), QStringLiteral("FormLeft"), QStringLiteral("FormTop"),
            []() -> vx::Form & {
                T &f = vx::instance<T>();
                f.Show();
                return f;
            },
            [exit] {
                // Runs the launcher's exit handler and reports whether the program ended. The
                // registry reset and the re-armed end let the next Place start afresh.
                const bool ended = vxtest::ends([&] { (vx::instance<T>().*exit)(); });
                vx::FormRegistry::reset();
                vx::setEndThrows(true);
                return ended;
            }};
}

// Every window that stores its place.
std::vector<Place> everyPlace()
{
    // Form32 and Form33 share their sections with Form2 and frmSum but use their own keys, so both
    // windows' places are kept apart.
    return {
        launcher<Form30>("Form30", "MainForm0", &Form30::Picture1_DblClick),
        launcher<Form1>("Form1", "MainForm", &Form1::Picture12_Click),
        launcher<Form23>("Form23", "MainForm2", &Form23::Command10_Click),
        tool<Form2>("Form2", "Graphic Rondix"),
        tool<Form32>("Form32", "Graphic Rondix", "ZQVFormLeft", "ZQVFormTop"),
        tool<frmSum>("frmSum", "Graphic Rondix2"),
        tool<Form33>("Form33", "Graphic Rondix2", "ZQV2FormLeft", "ZQV2FormTop"),
        tool<Form15>("Form15", "Susie Rondix"),
        tool<Form40>("Form40", "Susie Rondix"),
        tool<Form3>("Form3", "Multimedia Rondix"),
        tool<Form20>("Form20", "Multimedia Rondix2"),
        tool<FormVX3>("FormVX3", "Multimedia Rondix3"),
        tool<Form4>("Form4", "Scrivolt"),
    };
}

TEST_F(WindowPlacesTest, EveryWindowOpensWithinReachAndKeepsWhatIsStored)
{
    // A 1280 by 800 pixel screen, smaller than the place stored in the first case.
    const QRect laptop(0, 0, 1280, 800);
    vx::setScreenAreas({laptop});
    // Stored on a larger screen; above the screen; on it; written by hand in
    // twips that are no whole pixel.
    const std::pair<QString, QString> stored[] = {
        {"24000", "15000"}, {"360", "-600"}, {"1500", "900"}, {"1234", "333"}};
    for (const Place &p : everyPlace()) {
        for (const auto &[left, top] : stored) {
            SCOPED_TRACE(std::string(p.window) + " at " + left.toStdString() + ", " + top.toStdString());
            suite::SaveSetting(p.section, p.leftKey, left);
            suite::SaveSetting(p.section, p.topKey, top);
            vx::Form &f = p.open();
            // The window's position together with the size of its outer frame, title bar included.
            const QRect frame(f.pos(), f.frameGeometry().size());
            EXPECT_TRUE(vx::withinReach(frame, {laptop}));
            // Being wholly on the screen is required only when the frame fits on it.
            if (frame.width() <= laptop.width() && frame.height() <= laptop.height()) {
                EXPECT_TRUE(laptop.contains(frame)) << "fully on the screen";
            }
            if (left == QLatin1String("1500")) {
                // Stored as 1500 and 900 twips at 15 twips per pixel: 1500 / 15 = 100 and 900 / 15
                // = 60.
                EXPECT_EQ(f.pos(), QPoint(100, 60)) << "a place on the screen is kept exactly";
            }
            EXPECT_TRUE(p.close());
            // The window was only opened and closed, so even values moved to fit, such as a top of
            // -600, stay as written.
            EXPECT_EQ(suite::GetSetting(p.section, p.leftKey, {}), left) << "not moved by the user: kept";
            EXPECT_EQ(suite::GetSetting(p.section, p.topKey, {}), top);
        }
    }
}

// Another program holding the settings file's lock: each window closes at
// once, and what it stored lands when the lock is free (the launchers' at the
// program's end or after it).
TEST_F(WindowPlacesTest, EveryWindowClosesAtOnceWhileAnotherProgramHoldsTheSettings)
{
    // The file starts with one known entry, so the check at the end compares real content.
    vxtest::writeBytes(storeFile(), "[AllForm]\nPointer=99\n");
    QProcess holder;
    // flock holds an exclusive lock on the lock file for as long as cat runs, and cat waits on its
    // input.
    holder.start(QStringLiteral("flock"), {QStringLiteral("-x"), storeFile() + QStringLiteral(".lock"),
                                           QStringLiteral("cat")});
    ASSERT_TRUE(holder.waitForStarted());
    const QByteArray lock = QFile::encodeName(storeFile() + QStringLiteral(".lock"));
    // Polls with a non-blocking flock until it fails, which means the holder has taken the lock.
    ASSERT_TRUE(vxtest::waitWithoutEvents([&] {
        const int fd = ::open(lock.constData(), O_RDONLY);
        const bool taken = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0;
        if (fd >= 0)
            ::close(fd);
        return taken;
    }));
    // The end of the program waits for the lock only this long.
    vx::store::detail::setLockTimeout(100);
    // The file's bytes before any window closes. Nothing may reach the file while the lock is
    // held.
    const QByteArray before = vxtest::readBytes(storeFile());
    for (const Place &p : everyPlace()) {
        SCOPED_TRACE(p.window);
        vx::Form &f = p.open();
        // Moved so that each close has a place to store.
        f.Move(1500, 900); // moved by the user
        vxtest::dialogs().messages.clear();
        QElapsedTimer closing;
        closing.start();
        EXPECT_TRUE(p.close());
        // Each close must finish within one second while the lock is taken.
        EXPECT_LT(closing.elapsed(), 1000) << "the close does not wait for the lock";
        EXPECT_TRUE(vxtest::dialogs().messages.empty()) << qPrintable(vxtest::dialogs().messageTexts().join('|'));
        // The value reads back at once from the pending writes, although the file itself stays
        // unchanged.
        EXPECT_EQ(suite::GetSetting(p.section, p.leftKey, {}), QStringLiteral("1500")) << "read back at once";
    }
    EXPECT_EQ(vxtest::readBytes(storeFile()), before);
    EXPECT_TRUE(vx::store::HasPending());

    // Closing cat's input ends it, which frees the lock so that the pending writes can land.
    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished());
    ASSERT_TRUE(vxtest::waitUntil([] { return !vx::store::HasPending(); }));
    // Sets the lock wait back to 10000 for later tests.
    vx::store::detail::setLockTimeout(10000);
    for (const Place &p : everyPlace()) {
        SCOPED_TRACE(p.window);
        EXPECT_EQ(suite::GetSetting(p.section, p.leftKey, {}), QStringLiteral("1500"));
        EXPECT_EQ(suite::GetSetting(p.section, p.topKey, {}), QStringLiteral("900"));
    }
}

// A settings file, or its folder, that cannot be written: each window says so
// once, naming the file or the folder and why, and closes all the same.
TEST_F(WindowPlacesTest, EveryWindowClosesSayingOnceThatTheSettingsCannotBeWritten)
{
    if (vxtest::rerunWithoutCapabilities())
        return;
    const QString folder = configDir();
    struct Row {
        const char *what;
        QFileDevice::Permissions file;
        QFileDevice::Permissions folder;
        QString named;
        QString reason;
    };
    const auto rw = QFile::ReadOwner | QFile::WriteOwner;
    const Row rows[] = {
        {"a read-only file", QFile::ReadOwner, rw | QFile::ExeOwner, storeFile(), QStringLiteral("読み取り専用")},
        {"a read-only folder", rw, QFile::ReadOwner | QFile::ExeOwner, folder, QStringLiteral("フォルダー")},
    };
    for (const Row &r : rows) {
        for (const Place &p : everyPlace()) {
            SCOPED_TRACE(std::string(r.what) + ", " + p.window);
            // Rights are restored at the start of each pass, so the last row's read-only state
            // cannot fail the seeding write.
            QFile::setPermissions(folder, rw | QFile::ExeOwner);
            QFile::setPermissions(storeFile(), rw);
            // A write that goes through: the next failure is worth saying.
            suite::SaveSetting(QStringLiteral("Test"), QStringLiteral("Window"), QString::fromUtf8(p.window));
            // Seeds a place of 300, 300 for this window in a fresh file.
            const QByteArray before = "[" + p.section.toUtf8() + "]\n" + p.leftKey.toUtf8() + "=300\n" +
                                      p.topKey.toUtf8() + "=300\n";
            vxtest::writeBytes(storeFile(), before);
            vx::Form &f = p.open();
            f.Move(1500, 900); // moved by the user
            const QByteArray opened = vxtest::readBytes(storeFile()); // a window may store something at its load
            // The file and folder are made read-only only after the open, so the write fails at
            // the close.
            QFile::setPermissions(storeFile(), r.file);
            QFile::setPermissions(folder, r.folder);
            vxtest::dialogs().messages.clear();
            EXPECT_TRUE(p.close()) << "the window goes as asked";
            const QStringList said = vxtest::dialogs().messageTexts();
            // Exactly one message at the close.
            ASSERT_EQ(said.size(), 1) << qPrintable(said.join('|'));
            // The message names the file or folder followed by a full-width colon, and gives the
            // row's reason.
            EXPECT_TRUE(said[0].contains(r.named + QStringLiteral("：")) && said[0].contains(r.reason))
                << qPrintable(said[0]);
            EXPECT_EQ(vxtest::dialogs().messages[0].icon(), vx::vbExclamation);
            // The failed write changed nothing since the open.
            EXPECT_EQ(vxtest::readBytes(storeFile()), opened);
            // Said once while it lasts (a media window says at its load that no mixer is there).
            p.open().Move(3000, 1800);
            EXPECT_TRUE(p.close());
            // Counting only messages that name the file or folder, there is still exactly one
            // after the second close.
            EXPECT_EQ(vxtest::dialogs().messageTexts().filter(r.named + QStringLiteral("：")).size(), 1);
        }
    }
    // Gives the folder full owner rights again so that cleanup can remove it.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

struct Button {
    const char *window;
    std::function<void()> load; // a media window says at its load that no mixer is there
    std::function<void()> click;
};

template <class T>
Button button(const char *window, void (T::*click)())
{
    // The load step only obtains the instance, which loads the form without showing it.
    return {window, [] { vx::instance<T>(); }, [click] { (vx::instance<T>().*click)(); }};
}

// Every reset of a tool's settings says why when the settings file cannot be
// written, and leaves the section as it was; with nothing stored it says nothing.
TEST_F(WindowPlacesTest, EveryResetSaysWhyTheSettingsCannotBeWritten)
{
    struct Reset {
        Button button;
        const char *section;
    };
    const Reset resets[] = {
        {button<Form14>("Form14", &Form14::Command4_Click), "Graphic Rondix"},
        {button<Form18>("Form18", &Form18::Command10_Click), "Graphic Rondix2"},
        {button<Form17>("Form17", &Form17::Command4_Click), "Susie Rondix"},
        {button<FormSLSet>("FormSLSet", &FormSLSet::Command4_Click), "Susie Rondix"},
        {button<Form7>("Form7", &Form7::Command17_Click), "Multimedia Rondix"},
        {button<Form21>("Form21", &Form21::Command17_Click), "Multimedia Rondix2"},
        {button<Form12>("Form12", &Form12::Command17_Click), "Multimedia Rondix3"},
        {button<Form16>("Form16", &Form16::Command17_Click), "AudioCD Rondix"},
        {button<Form4>("Form4", &Form4::IDMFirst_Click), "Scrivolt"},
        {button<Form19>("Form19", &Form19::Command4_Click), "MainForm"},
        {button<Form25>("Form25", &Form25::Command4_Click), "MainForm2"},
        {button<Form26>("Form26", &Form26::Command4_Click), "MainForm0"},
    };
    const QString other = configDir() + QStringLiteral("/copy.ini");
    for (const Reset &r : resets) {
        SCOPED_TRACE(r.button.window);
        r.button.load();
        // One stored key, so the reset has something to delete.
        const QByteArray stored = "[" + QByteArray(r.section) + "]\nFormLeft=300\n";
        vxtest::writeBytes(storeFile(), stored);
        // A settings file with a second name is never replaced.
        ASSERT_EQ(::link(QFile::encodeName(storeFile()).constData(), QFile::encodeName(other).constData()), 0);
        vxtest::dialogs().messages.clear();
        r.button.click();
        ASSERT_EQ(vxtest::dialogs().messages.size(), 1u) << qPrintable(vxtest::dialogs().messageTexts().join('|'));
        // The message names the settings file followed by a full-width colon.
        EXPECT_TRUE(vxtest::dialogs().messages[0].text.contains(storeFile() + QStringLiteral("："))) << qPrintable(vxtest::dialogs().messages[0].text);
        EXPECT_EQ(vxtest::dialogs().messages[0].icon(), vx::vbExclamation);
        // The section is still there exactly as written.
        EXPECT_EQ(vxtest::readBytes(storeFile()), stored);
        ASSERT_TRUE(QFile::remove(other));

        // With no settings file at all, there is nothing to reset.
        QFile::remove(storeFile());
        vxtest::dialogs().messages.clear();
        r.button.click();
        EXPECT_TRUE(vxtest::dialogs().messages.empty()) << "nothing to reset: " << qPrintable(vxtest::dialogs().messageTexts().join('|'));
    }
}

TEST_F(WindowPlacesTest, EveryPropertiesButtonSaysWhenNoSheetIsShown)
{
    // The fake desktop reports that no sheet was shown.
    vxtest::shell().propertiesResult = false;
    const Button buttons[] = {
        button("Form2", &Form2::Command11_Click),     button("frmSum", &frmSum::Command4_Click),
        button("Form15", &Form15::Command4_Click),    button("Form40", &Form40::Command4_Click),
        button("Form3", &Form3::Command8_Click),      button("Form20", &Form20::Command8_Click),
        button("FormVX3", &FormVX3::Command8_Click), button("Form4", &Form4::Command23_Click),
    };
    for (const Button &b : buttons) {
        SCOPED_TRACE(b.window);
        b.load();
        vxtest::dialogs().messages.clear();
        vxtest::shell().properties.clear();
        b.click();
        // Exactly one properties request reached the desktop.
        ASSERT_EQ(vxtest::shell().properties.size(), 1);
        EXPECT_TRUE(vxtest::dialogs().messages.empty()) << "said once the desktop has answered";
        // The message comes later, after the desktop's answer, so the test waits for it.
        ASSERT_TRUE(vxtest::waitUntil([] { return !vxtest::dialogs().messages.empty(); }));
        // The failure line is followed by the path that the request named.
        EXPECT_EQ(vxtest::dialogs().messageTexts(),
                  QStringList{QStringLiteral("プロパティを表示できませんでした。\n") + vxtest::shell().properties[0]});
    }
}

TEST_F(WindowPlacesTest, EveryAddressDocumentAndPanelSaysWhenNothingShowsIt)
{
    // Every open and start handed to the fake desktop fails.
    vxtest::shell().openResult = false;
    vxtest::shell().startResult = false;
    const QString notOpened = QStringLiteral("開くことができませんでした。\n");
    const QString noVolume = QStringLiteral("音量を調節するプログラムが見つかりません。");
    const QString volumeFailed = QStringLiteral("音量を調節するプログラム (pavucontrol) が失敗しました。");
    struct Row {
        Button button;
        QString said;
        QString handedTo; // the address or document the desktop was given
    };
    const Row rows[] = {
        {button("frmAbout page", &frmAbout::Image2_Click), notOpened + frmAbout::kWebAddress, frmAbout::kWebAddress},
        {button("frmAbout mail", &frmAbout::Label2_Click), notOpened + "mailto:" + frmAbout::kMailAddress,
         "mailto:" + frmAbout::kMailAddress},
        {button("Form4", &Form4::Command2_Click), notOpened + vx::joinPath(programDir(), "IEで起動.htm"),
         vx::joinPath(programDir(), "IEで起動.htm")},
        {{"Form10",
          [] {
              Form10 &f = vx::instance<Form10>();
              f.List2.AddItem(QStringLiteral("/found/a.txt"));
              f.List2.setListIndex(0);
          },
          [] { vx::instance<Form10>().Command17_Click(); }},
         notOpened + "/found/a.txt", "/found/a.txt"},
        {button("Form3", &Form3::Label1_DblClick), noVolume, {}},
        {button("Form20", &Form20::Label1_DblClick), noVolume, {}},
        {button("FormVX3", &FormVX3::Label1_DblClick), noVolume, {}},
    };
    // Two rounds: the first with no volume panel registered, the second with pavucontrol found but
    // failing.
    for (const bool installed : {false, true}) {
        if (installed)
            vxtest::shell().programs.insert(QStringLiteral("pavucontrol"), QStringLiteral("/usr/bin/pavucontrol"));
        for (const Row &r : rows) {
            SCOPED_TRACE(std::string(r.button.window) + (installed ? ", a panel that fails" : ", no panel"));
            r.button.load();
            vxtest::dialogs().messages.clear();
            vxtest::shell().opened.clear();
            vxtest::shell().started.clear();
            r.button.click();
            EXPECT_TRUE(vxtest::dialogs().messages.empty()) << "said once the desktop has answered";
            EXPECT_TRUE(vxtest::waitUntil([] { return !vxtest::dialogs().messages.empty(); }));
            // A panel that is there and fails is named, not said missing.
            EXPECT_EQ(vxtest::dialogs().messageTexts(),
                      QStringList{installed && r.said == noVolume ? volumeFailed : r.said});
            // Only the address, document and file rows hand something to open. The volume rows
            // open nothing and start pavucontrol, and only when it is registered.
            EXPECT_EQ(vxtest::shell().opened, r.handedTo.isEmpty() ? QStringList{} : QStringList{r.handedTo});
            if (r.handedTo.isEmpty()) {
                EXPECT_EQ(vxtest::shell().started,
                          installed ? QStringList{QStringLiteral("/usr/bin/pavucontrol")} : QStringList{});
            }
        }
    }
}

} // namespace
