/*
 * Drives the button main window through a GUI harness that records message boxes, plays back
 * queued answers and records programs started and stopped. The tests cover defaults from an empty
 * store, colours and fallbacks from stored values, memo writing and its overwrite prompts,
 * unwritable memo locations, exit with help open, and the About toggle. Each test gets its window
 * through vx::instance and reads the results from the memo file, the settings store and the
 * recorded dialogs.
 */
#include "suite/settings.h"
#include "shell/form1.h"
#include "shell/frmabout.h"
#include "testing/capabilities.h"
#include "testing/files.h"
#include "testing/harness.h"

#include <QDir>
#include <QFile>

namespace {

class Form1Test : public vxtest::GuiTest {
protected:
    // Help viewers are remembered program-wide: none may outlive its test.
    void TearDown() override
    {
        vx::HelpCloseAll();
        GuiTest::TearDown();
    }
    // Matches SaveMemo's path only while the app path is still programDir().
    QString memoPath() const { return programDir() + QStringLiteral("/メモ.txt"); }
    QByteArray memo() const
    {
        QFile f(memoPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    }
    void putHelpFile()
    {
        // An empty help file is enough; registering the viewer program lets the exit test see it
        // started.
        QFile f(programDir() + QStringLiteral("/help.chm"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        vxtest::shell().programs[QStringLiteral("xchm")] = QStringLiteral("/usr/bin/xchm");
    }
};

TEST_F(Form1Test, EmptyStoreOpensAt1500WithTheLayoutsMemoText)
{
    Form1 &f = vx::instance<Form1>();
    EXPECT_EQ(f.Left(), 1500);
    EXPECT_EQ(f.Top(), 1500);
    EXPECT_EQ(f.Text1.Text(), QStringLiteral("ここに入力してからSAVEしてください"));
    EXPECT_EQ(f.Text1.BackColor(), -2147483643);
    EXPECT_EQ(f.Label1.ForeColor(), 0);
    EXPECT_FALSE(f.Topmost());
    // vx::instance loads the window without showing it.
    EXPECT_FALSE(f.Visible()) << "loaded by another window's touch, it stays hidden";
}

TEST_F(Form1Test, ColoursFromTheStoreAndFallbackForNonNumbers)
{
    const QString s = QStringLiteral("MainForm");
    suite::SaveSetting(s, QStringLiteral("FormColor"), QStringLiteral("255"));
    // "&HFF" is not taken as a number, so every button keeps its default colour below.
    suite::SaveSetting(s, QStringLiteral("BottonColor"), QStringLiteral("&HFF"));
    suite::SaveSetting(s, QStringLiteral("TextColor"), QStringLiteral("65535"));
    suite::SaveSetting(s, QStringLiteral("TextFontColor"), QStringLiteral("16711680"));
    suite::SaveSetting(s, QStringLiteral("LabelColor"), QStringLiteral("8421504"));
    // A non-numeric left position falls back to 1500 rather than failing the load.
    suite::SaveSetting(s, QStringLiteral("FormLeft"), QStringLiteral("left"));
    suite::SaveSetting(QStringLiteral("AllForm"), QStringLiteral("FormTemae"), QStringLiteral("1"));
    Form1 &f = vx::instance<Form1>();
    EXPECT_EQ(f.BackColor(), 255);
    for (vx::PictureBox *p : f.pictures())
        EXPECT_EQ(p->BackColor(), 255) << p->Name().toStdString();
    for (vx::CommandButton *b : f.buttons())
        EXPECT_EQ(b->BackColor(), -2147483638) << b->Name().toStdString();
    EXPECT_EQ(f.Text1.BackColor(), 65535);
    EXPECT_EQ(f.Text1.ForeColor(), 16711680);
    EXPECT_EQ(f.Label1.ForeColor(), 8421504);
    EXPECT_EQ(f.Label2.ForeColor(), 8421504);
    EXPECT_EQ(f.Left(), 1500);
    EXPECT_TRUE(f.Topmost());
}

TEST_F(Form1Test, MemoIsWrittenAndOverwritten)
{
    Form1 &f = vx::instance<Form1>();
    f.Text1.setText(QStringLiteral("一行目\n二行目"));
    f.Command8.click();
    EXPECT_EQ(memo(), QStringLiteral("一行目\r\n二行目\r\n").toUtf8()) << "line breaks as CR LF throughout";
    ASSERT_EQ(vxtest::dialogs().messages.size(), 1u);
    EXPECT_EQ(vxtest::dialogs().messages[0].text, QStringLiteral("保存されました(^o^)"));
    EXPECT_EQ(vxtest::dialogs().messages[0].icon(), 0);

    f.Text1.setText(QStringLiteral("次"));
    f.Command8.click();
    EXPECT_EQ(memo(), QStringLiteral("次\r\n").toUtf8());
    f.Text1.setText(QStringLiteral("a\u00A0b\u2028c"));
    f.Command8.click();
    // The U+2028 separator ends up as CR LF, while the no-break space keeps its two UTF-8 bytes.
    EXPECT_EQ(memo(), QByteArray("a\xC2\xA0" "b\r\nc\r\n")) << "a no-break space stays one";

    f.Text1.setText(QString());
    f.Command8.click();
    EXPECT_EQ(memo(), QByteArray("\r\n"));
    // Four saves and four success messages, including the empty one.
    EXPECT_EQ(vxtest::dialogs().messages.size(), 4u);
}

// The memo box is never read from メモ.txt, so its first save replaces it;
// after that, a memo another program changed since the last save here is
// written over only when the user says so.
TEST_F(Form1Test, AMemoChangedByAnotherProgramSinceItsLastSaveIsWrittenOverOnlyWhenTheUserSays)
{
    const QString saved = QStringLiteral("保存されました(^o^)");
    const QString changed = QStringLiteral("このファイルは、読み込んだ後(または前回保存した後)にほかのプログラムによって変更されています。\n") +
                            memoPath() + QStringLiteral("\n上書きすると、ほかのプログラムによる変更は失われます。上書きしますか?");
    const QString removed = QStringLiteral("このファイルは、読み込んだ後(または前回保存した後)にほかのプログラムによって削除されたか、"
                                           "名前を変えられています。\n") +
                            memoPath() + QStringLiteral("\nこの名前で保存しますか?");
    // Each case either removes the memo or appends a line after the first save, gives the queued
    // answer to the prompt, and states the expected memo, where empty means the file must be
    // absent.
    const struct {
        const char *what;
        bool remove; // else another program adds a line
        int answer;
        QByteArray memo; // afterwards ("" none)
    } cases[] = {
        {"added to, yes", false, vx::vbYes, "second\r\n"},
        {"added to, no", false, vx::vbNo, "first\r\ntheirs\r\n"},
        {"removed, yes", true, vx::vbYes, "second\r\n"},
        {"removed, no", true, vx::vbNo, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh Form1 per case clears memoStamp_; otherwise the first save of a case would be
        // compared against the previous case's stamp and could prompt.
        vx::FormRegistry::reset();
        // An existing memo that was not written here proves the first save replaces it without a
        // question.
        ASSERT_TRUE(vxtest::writeBytes(memoPath(), "a memo from before"));
        Form1 &f = vx::instance<Form1>();
        vxtest::dialogs().messages.clear();
        f.Text1.setText(QStringLiteral("first"));
        f.Command8.click();
        EXPECT_EQ(vxtest::dialogs().messageTexts(), QStringList{saved}) << "the first save asks nothing";
        if (c.remove) {
            ASSERT_TRUE(QFile::remove(memoPath()));
        } else {
            QFile m(memoPath());
            ASSERT_TRUE(m.open(QIODevice::Append));
            m.write("theirs\r\n");
        }
        vxtest::dialogs().messages.clear();
        // The answer is queued before the click so that the prompt consumes it.
        vxtest::dialogs().answers.push_back(c.answer);
        f.Text1.setText(QStringLiteral("second"));
        f.Command8.click();
        // The prompt's wording differs between a changed file and a removed one; a yes is followed
        // by the usual success message.
        QStringList expected{c.remove ? removed : changed};
        if (c.answer == vx::vbYes)
            expected << saved;
        EXPECT_EQ(vxtest::dialogs().messageTexts(), expected);
        // After "removed, no" the file stays absent instead of being recreated.
        EXPECT_EQ(QFile::exists(memoPath()), !c.memo.isEmpty());
        if (!c.memo.isEmpty()) {
            EXPECT_EQ(memo(), c.memo);
        }
        EXPECT_EQ(f.Text1.Text(), QStringLiteral("second"));
        // Saved here, the memo is the program's own again.
        if (c.answer == vx::vbYes) {
            vxtest::dialogs().messages.clear();
            // A yes-save refreshes the stamp, so this third save asks nothing.
            f.Command8.click();
            EXPECT_EQ(vxtest::dialogs().messageTexts(), QStringList{saved});
        }
    }
}

// A memo that cannot be written says why in Japanese and the text stays; a
// writable memo in a program folder that takes no new file is saved.
// Root writes anywhere: the check runs again without the powers that let it.
TEST_F(Form1Test, MemoThatCannotBeWrittenIsReportedInJapaneseAndKept)
{
    if (vxtest::rerunWithoutCapabilities())
        return;
    const QString base = programDir();
    // A plain file where a folder is expected makes "/blocker/sub" unreachable, which gives the
    // folder-not-found reason.
    QFile blocker(base + QStringLiteral("/blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QDir().mkpath(base + QStringLiteral("/locked"));
    QDir().mkpath(base + QStringLiteral("/sealed"));
    ASSERT_TRUE(vxtest::writeBytes(base + QStringLiteral("/locked/メモ.txt"), "old"));
    // An owner-read-only memo gives the permission reason; the check after the loop shows its
    // content stays "old".
    ASSERT_TRUE(QFile::setPermissions(base + QStringLiteral("/locked/メモ.txt"), QFile::ReadOwner));
    ASSERT_TRUE(vxtest::writeBytes(base + QStringLiteral("/sealed/メモ.txt"), "old"));
    // The folder takes no new files, but its existing memo is still writable, and that save must
    // succeed.
    ASSERT_TRUE(QFile::setPermissions(base + QStringLiteral("/sealed"), QFile::ReadOwner | QFile::ExeOwner));
    const struct {
        const char *folder;
        QString reason; // "" for a memo that is saved
    } cases[] = {
        {"/blocker/sub", QStringLiteral("保存先のフォルダーが見つかりません。")},
        {"/locked", QStringLiteral("書き込みが許可されていません。")},
        {"/sealed", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.folder);
        const QString folder = base + QLatin1String(c.folder);
        // SaveMemo reads the app path on each save, so switching it here redirects the same
        // window's save.
        vx::setAppPath(folder);
        Form1 &f = vx::instance<Form1>();
        // Shown first so the later Visible check proves a failed save keeps the window open.
        f.Show();
        vxtest::dialogs().messages.clear();
        f.Text1.setText(QStringLiteral("大事なメモ"));
        f.Command8.click();
        if (c.reason.isEmpty()) {
            EXPECT_EQ(vxtest::readBytes(folder + QStringLiteral("/メモ.txt")), QStringLiteral("大事なメモ\r\n").toUtf8());
            continue;
        }
        ASSERT_EQ(vxtest::dialogs().messages.size(), 1u);
        EXPECT_EQ(vxtest::dialogs().messages[0].icon(), vx::vbExclamation);
        EXPECT_EQ(vxtest::dialogs().messages[0].text,
                  QStringLiteral("メモを保存できませんでした。\n") + folder + QStringLiteral("/メモ.txt\n") + c.reason);
        EXPECT_TRUE(f.Visible());
        EXPECT_EQ(f.Text1.Text(), QStringLiteral("大事なメモ"));
    }
    EXPECT_EQ(vxtest::readBytes(base + QStringLiteral("/locked/メモ.txt")), QByteArray("old"));
    // Gives the sealed folder back the write permission the test took away.
    QFile::setPermissions(base + QStringLiteral("/sealed"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST_F(Form1Test, ExitSavesThePositionClosesHelpAndEnds)
{
    putHelpFile();
    Form1 &f = vx::instance<Form1>();
    f.Show();
    f.Move(3000, 2400);
    f.Picture7.Click();
    // The help viewer is started with the help file's path as its argument.
    ASSERT_EQ(vxtest::shell().started,
              QStringList{QStringLiteral("/usr/bin/xchm ") + programDir() + QStringLiteral("/help.chm")});
    EXPECT_TRUE(vxtest::ends([&] { f.Picture12_Click(); }));
    EXPECT_EQ(suite::GetSetting(QStringLiteral("MainForm"), QStringLiteral("FormLeft"), QString()), QStringLiteral("3000"));
    EXPECT_EQ(suite::GetSetting(QStringLiteral("MainForm"), QStringLiteral("FormTop"), QString()), QStringLiteral("2400"));
    // Ending the program stops the help viewer that was started above.
    EXPECT_EQ(vxtest::shell().stopped.size(), 1u);

    vx::setEndThrows(true);
    // Closing the window runs Form_Unload, which goes through the same exitProgram.
    f.close();
    EXPECT_TRUE(vx::programEnded()) << "the close box is an exit too";
}

TEST_F(Form1Test, HelpWithoutTheHelpFileSaysSo)
{
    vx::instance<Form1>().Picture7_Click();
    ASSERT_EQ(vxtest::dialogs().messages.size(), 1u);
    EXPECT_TRUE(vxtest::shell().started.isEmpty());
}

TEST_F(Form1Test, AboutButtonAndIconShareOneToggle)
{
    Form1 &f = vx::instance<Form1>();
    f.Command6.click();
    ASSERT_TRUE(vx::isShown<frmAbout>());
    f.Picture8_Click();
    // A second launch of the same tool unloads the window rather than showing it again.
    EXPECT_FALSE(vx::isLoaded<frmAbout>());
    f.Picture8_Click();
    EXPECT_TRUE(vx::isShown<frmAbout>());
}

} // namespace
