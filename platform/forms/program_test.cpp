#include "program.h"

#include "platform/store/store.h"
#include "testing/files.h"
#include "testing/harness.h"

#include <QFile>

#include <cerrno>
#include <chrono>
#include <stdexcept>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

class ProgramTest : public vxtest::GuiTest {};

// A handler's system error reaches the user in Japanese, not as strerror.
TEST_F(ProgramTest, AHandlersSystemErrorIsToldInJapanese)
{
    const struct {
        std::function<void()> handler;
        QString said;
    } cases[] = {
        {[] { throw std::system_error(ENOSPC, std::generic_category(), "write"); },
         QStringLiteral("実行時エラーです。\nディスクの空き容量が不足しています。")},
        {[] { throw std::system_error(EACCES, std::system_category()); },
         QStringLiteral("実行時エラーです。\nアクセスが許可されていません。")},
    };
    for (const auto &c : cases) {
        vxtest::dialogs().messages.clear();
        vx::dispatch(c.handler);
        EXPECT_EQ(vxtest::dialogs().messageTexts(), QStringList{c.said});
    }
}

// Settings that wait for another program's lock are written before the
// program ends: its helper thread ends with it.
TEST_F(ProgramTest, TheEndWritesSettingsThatWaitForAnotherProgramsLock)
{
    const QString app = QStringLiteral("Velmora 200X");
    const int held = ::open(QFile::encodeName(vx::store::StorePath(app) + QStringLiteral(".lock")).constData(),
                            O_RDWR | O_CREAT, 0644);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    ASSERT_EQ(vx::store::SaveSetting(app, QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("v")),
              vx::store::Outcome::Pending);
    // The other program lets go a moment into the end (the delay only sets the scene).
    std::thread other([held] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ::close(held);
    });
    EXPECT_TRUE(vxtest::ends([] { vx::End(); }));
    const bool pending = vx::store::HasPending();
    other.join();
    EXPECT_FALSE(pending) << "ended before the settings were written";
    EXPECT_EQ(vxtest::readBytes(vx::store::StorePath(app)), QByteArray("[S]\nk=v\n"));
}

} // namespace
