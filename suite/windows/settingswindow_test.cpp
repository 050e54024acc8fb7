/*
 * Checks resetSection's return value and its message boxes against three store states. The rows
 * run one after another against the same store.
 */
#include "settingswindow.h"

#include "suite/settings.h"
#include "testing/harness.h"

#include <QFile>

#include <unistd.h>

namespace {

class SettingsWindowTest : public vxtest::GuiTest {};

// A reset says when it takes effect, says nothing when there is nothing to
// reset, and says why when the store cannot be changed.
TEST_F(SettingsWindowTest, AResetSaysWhatBecameOfIt)
{
    const QString other = configDir() + QStringLiteral("/copy.ini");
    struct Row {
        const char *what;
        std::function<void()> before;
        bool reset;
        QString said;
    };
    // The rows share the store in order: "nothing stored" finds section T already removed by the
    // first row's reset.
    const Row rows[] = {
        {"stored", [] { suite::SaveSetting(QStringLiteral("T"), QStringLiteral("k"), QStringLiteral("v")); }, true,
         QStringLiteral("初期化はアプリケーションを再起動したときに適用されます")},
        {"nothing stored", [] {}, false, {}},
        {"a store with a second name",
         [&] {
             suite::SaveSetting(QStringLiteral("T"), QStringLiteral("k"), QStringLiteral("v"));
             // A second hard link to the store file makes the store refuse changes. The copy sits
             // in the config folder so that the link stays on the same file system.
             ASSERT_EQ(::link(QFile::encodeName(storeFile()).constData(), QFile::encodeName(other).constData()), 0);
         },
         false, QStringLiteral("ハードリンク")},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        r.before();
        // Cleared after the setup, so only what the reset itself says is counted.
        vxtest::dialogs().messages.clear();
        EXPECT_EQ(suite::resetSection(QStringLiteral("T")), r.reset);
        const QStringList said = vxtest::dialogs().messageTexts();
        if (r.said.isEmpty()) {
            EXPECT_TRUE(said.isEmpty()) << qPrintable(said.join('|'));
        } else {
            ASSERT_EQ(said.size(), 1);
            EXPECT_TRUE(said[0].contains(r.said)) << qPrintable(said[0]);
        }
    }
    QFile::remove(other);
}

} // namespace
