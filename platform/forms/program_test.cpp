#include "program.h"

#include "platform/store/store.h"
#include "testing/files.h"
#include "testing/harness.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <chrono>
#include <stdexcept>
#include <system_error>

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

// Settings that wait for another program's lock do not hold up the end (a new
// start would be refused meanwhile): they are kept beside the store, where the
// next program takes them over, and land once the lock is free.
TEST_F(ProgramTest, TheEndDoesNotWaitForAnotherProgramsLock)
{
    const QString app = QStringLiteral("Velmora 200X");
    const int held = ::open(QFile::encodeName(vx::store::StorePath(app) + QStringLiteral(".lock")).constData(),
                            O_RDWR | O_CREAT, 0644);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    ASSERT_EQ(vx::store::SaveSetting(app, QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("v")),
              vx::store::Outcome::Pending);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(vxtest::ends([] { vx::End(); }));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    const QStringList beside = QDir(QFileInfo(vx::store::StorePath(app)).path())
                                   .entryList({QStringLiteral(".Velmora 200X.ini.wait.*")}, QDir::Files | QDir::Hidden);
    EXPECT_EQ(beside.size(), 1) << "kept for the next program";
    ::close(held);
    ASSERT_TRUE(vxtest::waitUntil([] { return !vx::store::HasPending(); }));
    EXPECT_EQ(vxtest::readBytes(vx::store::StorePath(app)), QByteArray("[S]\nk=v\n"));
}

} // namespace
