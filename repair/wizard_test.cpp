/*
 * Tests the five-page repair wizard by driving its pages through their buttons, checking the store
 * file section by section, the Option setting and every message box. The Wizard fixture writes a
 * realistic store (fillStore), splits it back into per-section text (sectionTexts), walks pages 1
 * and 2 to a choice (choose) and ticks page 4 by hand (runProgress). StoreLock takes the store's
 * lock file so that deletions have to wait, and playMainProgram runs in a forked child as the main
 * program writing at the same time. The order of calls inside each test is the wizard's own page
 * order.
 */
#include "repair/pages.h"

#include "suite/settings.h"
#include "platform/store/lock.h"
#include "platform/store/store.h"
#include "testing/accessiblenames.h"
#include "testing/harness.h"

#include <QApplication>
#include <QFile>

#include <chrono>
#include <map>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace repair;
using vx::instance;
using vx::isLoaded;

namespace {

// The section the wizard reads its place (FormLeft, FormTop) from and stores the chosen Option in.
const QString Helper = QStringLiteral("Velmora Helper");
// fillStore writes these sections by default; the wizard's own section is among them.
const QStringList AllSections = {
    "MainForm", "MainForm0", "MainForm2", "AllForm", "Kinvoke", "Graphic Rondix", "Graphic Rondix2",
    "Susie Rondix", "Multimedia Rondix", "Multimedia Rondix2", "Multimedia Rondix3", "AudioCD Rondix",
    "Cramlet&Loosel", "Scrivolt", "Velmora Helper"};
using Sections = std::map<QString, QByteArray>;

// Holds the store's lock as another process would, so that writers wait.
struct StoreLock {
    // Closing this descriptor releases the flock, which is what lets waiting writers go on.
    int fd;
    explicit StoreLock(const QString &storeFile)
        : fd(::open(QFile::encodeName(storeFile + ".lock").constData(), O_RDWR | O_CREAT, 0644))
    {
        // flock locks belong to an open file description, so even the store's own code in this
        // process conflicts with this lock and has to wait. A failed open gives -1, and this
        // expectation then fails.
        EXPECT_EQ(::flock(fd, LOCK_EX), 0);
        // Writers give up waiting after 200 while the lock is held, so waiting tests finish
        // quickly; the destructor sets 10000 back.
        vx::store::detail::setLockTimeout(200);
    }
    // The lock is released first, then the timeout is put back, so writers that retry see it free.
    ~StoreLock()
    {
        ::close(fd);
        vx::store::detail::setLockTimeout(10000);
    }
};

class Wizard : public vxtest::GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        // Every message box title is checked against this text.
        vx::setAppTitle(QStringLiteral("Velmora 2002 Helper"));
    }

    // The sections as a user's store may hold them: comments, blanks around
    // "=", Japanese values.
    void fillStore(const QStringList &sections = AllSections)
    {
        // Section n gets FormLeft=1500+n and "FormTop = 900+n " with blanks around "=" and a
        // trailing blank. Sections 0, 3, 6 and so on also get a comment right after their header.
        // For example, n=0 "MainForm" gets the comment, FormLeft=1500 and FormTop 900, while n=1
        // "MainForm0" gets 1501 and 901 with no comment.
        QByteArray text = "; Velmora 200X\n";
        for (int n = 0; n < sections.size(); ++n)
            text += '[' + sections[n].toUtf8() + "]\n" + (n % 3 ? "" : "; kept as written\n")
                    + "FormLeft=" + QByteArray::number(1500 + n) + "\nFormTop = " + QByteArray::number(900 + n)
                    + " \nDir=/home/利用者/画像 " + QByteArray::number(n) + "\n\n";
        QFile f(storeFile());
        // ASSERT inside a void helper only returns from the helper; the calling test goes on.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

    QByteArray storeText() const
    {
        QFile f(storeFile());
        // A store file that is missing reads as empty, which is what the whole-application choice
        // is expected to leave.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Each section's lines as the file holds them (blanks and comments at its
    // end belong to the next header).
    Sections sectionTexts() const
    {
        Sections out;
        QString name;
        QList<QByteArray> block;
        // Trailing blank lines and comments are dropped from a block, so a section's text does not
        // depend on the blank line before the next header.
        auto flush = [&] {
            while (!block.isEmpty() && (block.last().trimmed().isEmpty() || block.last().startsWith(';')))
                block.removeLast();
            // Lines before the first header, such as the file's leading comment, have no name and
            // are never recorded.
            if (!name.isEmpty())
                out[name] = block.join('\n');
        };
        for (const QByteArray &line : storeText().split('\n')) {
            if (line.startsWith('[')) {
                flush();
                // The name is the text between "[" and the first "]".
                name = QString::fromUtf8(line.mid(1, line.indexOf(']') - 1));
                block.clear();
            }
            block.append(line);
        }
        flush();
        return out;
    }

    void expectIntactBut(const Sections &before, const QString &gone)
    {
        Sections expected = before;
        // Erasing a name that is not in the map, such as "", changes nothing, so passing it
        // expects the whole store to be untouched.
        expected.erase(gone);
        EXPECT_EQ(sectionTexts(), expected);
    }

    // "none" tells apart a choice that was never stored from any stored value.
    QString option() const { return suite::GetSetting(Helper, QStringLiteral("Option"), QStringLiteral("none")); }

    // Pages 1 and 2 through their buttons, choosing `choice`.
    Form03 &choose(vx::OptionButton Form02::*choice)
    {
        // Page 1's Next leads to page 2; the member pointer picks which option button gets
        // clicked.
        instance<Form01>().Show();
        instance<Form01>().Command2.click();
        (instance<Form02>().*choice).click();
        instance<Form02>().Command2.click();
        // EXPECT rather than ASSERT, because a helper that returns a reference cannot stop early.
        EXPECT_TRUE(isLoaded<Form03>());
        return instance<Form03>();
    }

    // Ticks while the timer would run.
    void runProgress()
    {
        // Lets queued work run first. Then each tick is called directly, up to 100 times. That is
        // enough to finish a repair that is not waiting. A repair still waiting on the lock keeps
        // its timer on, so the loop stops at the cap.
        QApplication::processEvents();
        for (int i = 0; i < 100 && instance<Form04>().Timer1.Enabled(); ++i)
            instance<Form04>().Timer1_Timer();
    }
};

TEST_F(Wizard, PagesStandWhereTheStoreSaysOrAtTheDefault)
{
    // With no stored place, pages stand at 3375, 2880.
    EXPECT_EQ(instance<Form01>().Left(), 3375);
    EXPECT_EQ(instance<Form01>().Top(), 2880);
    suite::SaveSetting(Helper, "FormLeft", "4500");
    // A value that is not a number falls back to the default top, while the numeric left is used.
    suite::SaveSetting(Helper, "FormTop", "oben");
    suite::SaveSetting(Helper, "Option", "0"); // page 4 deletes nothing
    for (vx::Form *page : {(vx::Form *)&instance<Form02>(), (vx::Form *)&instance<Form03>(),
                           (vx::Form *)&instance<Form04>(), (vx::Form *)&instance<Form05>()}) {
        EXPECT_EQ(page->Left(), 4500) << page->Name().toStdString();
        EXPECT_EQ(page->Top(), 2880) << page->Name().toStdString();
        // Page 1 is the reference size that every later page must match.
        EXPECT_EQ(page->size(), instance<Form01>().size()) << "one frame for every page";
    }
}

TEST_F(Wizard, WalksForwardAndBackShowingTheCurrentChoice)
{
    Form01 &p1 = instance<Form01>();
    p1.Show();
    // Back is disabled on the first page.
    EXPECT_FALSE(p1.Command3.isEnabled());
    p1.Command2.click();
    Form02 &p2 = instance<Form02>();
    EXPECT_FALSE(p1.Visible());
    EXPECT_TRUE(p2.Visible());

    p2.Command2.click();
    // Next with no option chosen neither stores anything nor loads page 3.
    EXPECT_FALSE(isLoaded<Form03>()) << "Next waits for a choice";
    p2.Option4.click();
    p2.Command3.click();
    EXPECT_TRUE(p1.Visible());
    EXPECT_FALSE(p2.Visible());
    p1.Command2.click();
    // Back from page 2 only hides it, so the choice survives; back from page 3, below, unloads
    // that page.
    EXPECT_TRUE(p2.Option4.Value()) << "page 2 was only hidden";
    EXPECT_EQ(option(), "none") << "nothing is stored before Next";

    p2.Command2.click();
    // Option4 is second from the top, so 2 is stored, and its caption appears on page 3.
    EXPECT_EQ(option(), "2");
    EXPECT_EQ(instance<Form03>().Text1.Text(), "Graphic Rondix");
    instance<Form03>().Command3.click();
    EXPECT_FALSE(isLoaded<Form03>());
    EXPECT_TRUE(p2.Visible());
    p2.Option2.click();
    p2.Command2.click();
    EXPECT_EQ(option(), "5");
    EXPECT_EQ(instance<Form03>().Text1.Text(), "Multimedia RondixⅡ");
}

TEST_F(Wizard, CancelAsksOnTheFirstThreePages)
{
    Form03 &p3 = choose(&Form02::Option6);
    const QByteArray before = storeText();
    // Each of the first three pages is tried with No (stays) and then Yes (ends).
    for (auto [page, cancel] : {std::pair<vx::Form *, vx::CommandButton *>{&instance<Form01>(), &instance<Form01>().Command1},
                                {&instance<Form02>(), &instance<Form02>().Command1},
                                {&p3, &p3.Command1}}) {
        page->Show();
        vxtest::dialogs().answers = {vx::vbNo, vx::vbYes};
        cancel->click();
        EXPECT_FALSE(vx::programEnded()) << page->Name().toStdString();
        cancel->click();
        EXPECT_TRUE(vx::programEnded()) << page->Name().toStdString();
        vx::setEndThrows(true); // the end starts afresh for the next page
    }
    // Three pages with two questions each make 6 messages.
    ASSERT_EQ(vxtest::dialogs().messages.size(), 6u);
    for (const auto &m : vxtest::dialogs().messages) {
        EXPECT_EQ(m.text, "中断しますか？");
        EXPECT_EQ(m.style, vx::vbYesNo) << "no icon";
        EXPECT_EQ(m.title, "Velmora 2002 Helper");
    }
    // Cancelling never touches the store.
    EXPECT_EQ(storeText(), before);
}

TEST_F(Wizard, CloseBoxAsksLikeCancelAndFinishesOnTheLastPage)
{
    Form02 &p2 = instance<Form02>();
    p2.Show();
    vxtest::dialogs().answers = {vx::vbNo};
    // The close box goes through Form_QueryUnload; answering No has to keep both the form and its
    // visibility.
    p2.close();
    EXPECT_TRUE(vx::isLoaded<Form02>());
    EXPECT_TRUE(p2.Visible()) << "No keeps the page";
    EXPECT_FALSE(vx::programEnded());
    vxtest::dialogs().answers = {vx::vbYes};
    p2.close();
    EXPECT_TRUE(vx::programEnded());
    ASSERT_EQ(vxtest::dialogs().messages.size(), 2u);
    EXPECT_EQ(vxtest::dialogs().messages[1].text, "中断しますか？");

    vx::setEndThrows(true);
    Form05 &p5 = instance<Form05>();
    p5.Show();
    p5.close();
    EXPECT_TRUE(vx::programEnded()) << "closing the last page finishes";
    // Page 5's close box finishes without a question, so the count stays at the two from page 2.
    EXPECT_EQ(vxtest::dialogs().messages.size(), 2u) << "nothing asked";
}

// One row per option button: name labels the test, value is the stored Option, caption is page 3's
// text, section is what gets deleted.
struct Choice {
    const char *name;
    vx::OptionButton Form02::*button;
    const char *value;
    const char *caption;
    const char *section; // nullptr: the whole application
};
// Makes gtest print the option's name instead of the struct's bytes.
void PrintTo(const Choice &c, std::ostream *os) { *os << c.name; }

class EachChoice : public Wizard, public ::testing::WithParamInterface<Choice> {};

TEST_P(EachChoice, DeletesExactlyItsSectionThenRunsToTheEnd)
{
    const Choice c = GetParam();
    fillStore();
    Form03 &p3 = choose(c.button);
    EXPECT_EQ(p3.Text1.Text(), QString::fromUtf8(c.caption));
    EXPECT_EQ(option(), c.value);
    const Sections before = sectionTexts();

    // The deletion happens on this click, before any timer tick, which is why the store is checked
    // right away.
    p3.Command2.click();
    Form04 &p4 = instance<Form04>();
    EXPECT_TRUE(p4.Visible());
    EXPECT_EQ(p4.Label3.Caption(), "チェック中です。");
    EXPECT_TRUE(p4.Timer1.Enabled());
    // The last choice empties the store file entirely instead of removing one section.
    if (c.section)
        expectIntactBut(before, QString::fromUtf8(c.section));
    else
        EXPECT_TRUE(storeText().isEmpty());
    const QByteArray deleted = storeText();

    // 99 ticks leave the bar at 99 with the repairing caption, and the 100th tick hands over to
    // page 5.
    for (int i = 0; i < 99; ++i)
        p4.Timer1_Timer();
    EXPECT_EQ(p4.ProgressBar1.Value(), 99);
    EXPECT_EQ(p4.Label3.Caption(), "修復中です。");
    EXPECT_FALSE(isLoaded<Form05>());
    p4.Timer1_Timer();
    EXPECT_FALSE(p4.Visible());
    EXPECT_FALSE(p4.Timer1.Enabled());
    EXPECT_TRUE(instance<Form05>().Visible());
    // Later ticks must not delete a second time.
    EXPECT_EQ(storeText(), deleted) << "one deletion only";
    EXPECT_TRUE(vxtest::dialogs().messages.empty());
    instance<Form05>().Command2.click();
    EXPECT_TRUE(vx::programEnded());
}

// The values run 1 to 9 in the order the buttons stand on page 2, top to bottom.
INSTANTIATE_TEST_SUITE_P(
    Repair, EachChoice,
    ::testing::Values(Choice{"Option9", &Form02::Option9, "1", "メイン画面", "MainForm0"},
                      Choice{"Option4", &Form02::Option4, "2", "Graphic Rondix", "Graphic Rondix"},
                      Choice{"Option5", &Form02::Option5, "3", "Graphic RondixⅡ", "Graphic Rondix2"},
                      Choice{"Option1", &Form02::Option1, "4", "Multimedia Rondix", "Multimedia Rondix"},
                      Choice{"Option2", &Form02::Option2, "5", "Multimedia RondixⅡ", "Multimedia Rondix2"},
                      Choice{"Option3", &Form02::Option3, "6", "Multimedia RondixⅢ", "Multimedia Rondix3"},
                      Choice{"Option6", &Form02::Option6, "7", "Susie Rondix", "Susie Rondix"},
                      Choice{"Option7", &Form02::Option7, "8", "Scrivolt", "Scrivolt"},
                      Choice{"Option8", &Form02::Option8, "9", "わかりません。又は上記以外の機能", nullptr}),
    [](const ::testing::TestParamInfo<Choice> &info) { return std::string(info.param.name); });

TEST_F(Wizard, ToolThatNeverSavedAnythingStillCompletes)
{
    QStringList sections = AllSections;
    // A tool with no section: deleting it must leave the file byte-for-byte the same and still
    // reach page 5 with no message.
    sections.removeAll("Scrivolt");
    fillStore(sections);
    choose(&Form02::Option7).Command2.click();
    const QByteArray before = storeText();
    runProgress();
    EXPECT_TRUE(instance<Form05>().Visible());
    EXPECT_EQ(storeText(), before);
    EXPECT_TRUE(vxtest::dialogs().messages.empty());
}

TEST_F(Wizard, StoredChoiceIsReadAsANumber)
{
    fillStore();
    // " 03" is 3; anything else that is no choice deletes nothing, least of all everything.
    for (const char *stored : {" 03", "abc", "0", "10", "2.5"}) {
        suite::SaveSetting(Helper, "Option", stored);
        const Sections before = sectionTexts();
        const bool three = stored == std::string(" 03");
        EXPECT_EQ(instance<Form03>().Text1.Text(), three ? "Graphic RondixⅡ" : "") << stored;
        // Called directly, without showing page 3, so only the stored value decides.
        instance<Form03>().Command2_Click();
        expectIntactBut(before, three ? "Graphic Rondix2" : "");
        EXPECT_TRUE(instance<Form04>().Timer1.Enabled()) << stored;
        // Both pages are unloaded so that each round loads them afresh and reads Option again.
        instance<Form04>().Unload();
        instance<Form03>().Unload();
    }
}

TEST_F(Wizard, StoreThatRefusesTheDeletionIsNotReportedAsRepaired)
{
    fillStore();
    Form03 &p3 = choose(&Form02::Option1);
    const QByteArray before = storeText();
    // A store with a second name is never replaced (the other name would keep the old settings).
    const QString other = configDir() + QStringLiteral("/copy.ini");
    // A hard link gives the store a second name, which makes the deletion fail.
    ASSERT_EQ(::link(QFile::encodeName(storeFile()).constData(), QFile::encodeName(other).constData()), 0);
    p3.Command2.click();
    EXPECT_EQ(instance<Form04>().Label3.Caption(), "修復できませんでした。");
    EXPECT_FALSE(instance<Form04>().Timer1.Enabled());
    // The failure message is only shown once events run, after page 4 is up.
    EXPECT_TRUE(vxtest::dialogs().messages.empty()) << "told once page 4 is up";
    QApplication::processEvents();
    ASSERT_EQ(vxtest::dialogs().messages.size(), 1u);
    const auto &m = vxtest::dialogs().messages.front();
    EXPECT_EQ(m.icon(), vx::vbExclamation);
    EXPECT_TRUE(m.text.contains("書き込みできません")) << "names the failure: " << m.text.toStdString();
    // After the failure, page 4 is unloaded, page 5 never loads and page 3 is shown again.
    EXPECT_FALSE(isLoaded<Form04>());
    EXPECT_FALSE(isLoaded<Form05>());
    EXPECT_TRUE(p3.Visible()) << "back to the confirmation";
    EXPECT_EQ(storeText(), before);

    ASSERT_TRUE(QFile::remove(other));
    // With the link removed, the same confirmation page can retry, and the message count stays at
    // one.
    p3.Command2.click(); // the store can be written again
    runProgress();
    EXPECT_TRUE(instance<Form05>().Visible());
    EXPECT_FALSE(vx::store::Sections(suite::kApp).contains("Multimedia Rondix"));
    EXPECT_EQ(vxtest::dialogs().messages.size(), 1u);
}

// The main program holding the store's lock: the repair waits at the end of its
// bar, the window answering, and completes once the deletion is written.
TEST_F(Wizard, DeletionWaitsForTheMainProgramsLockBeforeCompleting)
{
    fillStore();
    Form03 &p3 = choose(&Form02::Option5);
    const Sections before = sectionTexts();
    {
        // The lock lasts until the end of this block; the wizard must hold at 99 with its timer
        // still running.
        StoreLock busy(storeFile());
        p3.Command2.click();
        runProgress();
        EXPECT_TRUE(instance<Form04>().Visible());
        EXPECT_TRUE(instance<Form04>().Timer1.Enabled());
        EXPECT_EQ(instance<Form04>().ProgressBar1.Value(), 99);
        EXPECT_FALSE(isLoaded<Form05>());
        EXPECT_EQ(sectionTexts(), before) << "nothing written while the lock is held";
    }
    // Once the lock is released, the page's own timer writes the deletion and opens page 5, so the
    // test polls instead of ticking.
    ASSERT_TRUE(vxtest::waitUntil([] { return isLoaded<Form05>() && instance<Form05>().Visible(); }));
    expectIntactBut(before, "Graphic Rondix2");
    EXPECT_TRUE(vxtest::dialogs().messages.empty());
}

// While the deletion waits for another program, the page says so and its
// close box offers to give the repair up: nothing of it is written then.
TEST_F(Wizard, AWaitingRepairCanBeGivenUp)
{
    fillStore();
    Form03 &p3 = choose(&Form02::Option5);
    const QByteArray before = storeText();
    {
        StoreLock busy(storeFile());
        p3.Command2.click();
        runProgress();
        Form04 &p4 = instance<Form04>();
        EXPECT_EQ(p4.ProgressBar1.Value(), 99);
        EXPECT_EQ(p4.Label3.Caption(), "他のプログラムが設定を使用中です。終わるのを待っています。");
        vxtest::dialogs().answers = {vx::vbNo};
        // While waiting, the close box asks the cancel question: No keeps waiting, Yes ends the
        // program.
        p4.close();
        EXPECT_TRUE(p4.Visible());
        EXPECT_TRUE(p4.Timer1.Enabled()) << "No waits on";
        EXPECT_FALSE(vx::programEnded());
        vxtest::dialogs().answers = {vx::vbYes};
        p4.close();
        EXPECT_TRUE(vx::programEnded());
        EXPECT_EQ(vxtest::dialogs().messageTexts(), QStringList({"中断しますか？", "中断しますか？"}));
        // Giving up drops the waiting deletion, so nothing is left pending.
        EXPECT_FALSE(vx::store::HasPending());
    }
    // Flushing after the lock is released writes nothing, because the store is unchanged.
    EXPECT_TRUE(vx::store::FlushPending());
    EXPECT_EQ(storeText(), before);
}

// The deletion waited, then the store turned out unwritable: one message, the
// repair's own, saying why; back to the confirmation.
TEST_F(Wizard, ADeletionThatCannotBeWrittenAfterWaitingIsToldOnceWithWhy)
{
    fillStore();
    Form03 &p3 = choose(&Form02::Option1);
    const QByteArray before = storeText();
    const QString other = configDir() + QStringLiteral("/copy.ini");
    {
        StoreLock busy(storeFile());
        p3.Command2.click();
        runProgress();
        EXPECT_EQ(instance<Form04>().ProgressBar1.Value(), 99);
        // The link is made while the deletion waits, so the retry after the lock goes fails.
        ASSERT_EQ(::link(QFile::encodeName(storeFile()).constData(), QFile::encodeName(other).constData()), 0);
    }
    // The page's own timer takes it from here.
    ASSERT_TRUE(vxtest::waitUntil([] { return !vxtest::dialogs().messages.empty(); }));
    QApplication::processEvents();
    ASSERT_EQ(vxtest::dialogs().messages.size(), 1u) << qPrintable(vxtest::dialogs().messageTexts().join('|'));
    const QString said = vxtest::dialogs().messages[0].text;
    // The message's first line is fixed and the next lines give the reason, here the hard link.
    EXPECT_TRUE(said.startsWith("設定を削除できなかったため、修復できませんでした。\n") && said.contains("ハードリンク"))
        << qPrintable(said);
    // As with a failure that comes straight away, the wizard goes back to page 3 with the store
    // unchanged.
    EXPECT_TRUE(p3.Visible()) << "back to the confirmation";
    EXPECT_FALSE(isLoaded<Form05>());
    EXPECT_EQ(storeText(), before);
    ASSERT_TRUE(QFile::remove(other));
}

TEST_F(Wizard, ChoiceThatCannotBeSavedKeepsPageTwo)
{
    instance<Form02>().Show();
    instance<Form02>().Option9.click();
    // The settings folder's place is taken by a file.
    const QByteArray config = qgetenv("XDG_CONFIG_HOME");
    // A plain file stands where the settings folder's parent would have to be, so saving the
    // choice fails.
    QFile blocker(configDir() + QStringLiteral("/blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(blocker.fileName() + QStringLiteral("/sub")));
    instance<Form02>().Command2.click();
    // The environment is restored before the checks, so the second Next below can save.
    qputenv("XDG_CONFIG_HOME", config);
    EXPECT_TRUE(instance<Form02>().Visible());
    EXPECT_FALSE(isLoaded<Form03>());
    ASSERT_EQ(vxtest::dialogs().messages.size(), 1u);
    EXPECT_EQ(vxtest::dialogs().messages[0].icon(), vx::vbExclamation);
    EXPECT_TRUE(vxtest::dialogs().messages[0].text.contains("記録できませんでした"));
    // The same choice goes through once the folder can be made.
    instance<Form02>().Command2.click();
    EXPECT_EQ(instance<Form03>().Text1.Text(), "メイン画面");
}

// The main program's side: writes and reads back its own settings until it
// has seen the wizard's deletion, then a while longer; sends its last count.
[[noreturn]] void playMainProgram(int toParent)
{
    // Exit codes: 1 a read-back mismatch, 2 deadline reached, 3 a store exception or failed flush,
    // 4 a pipe write failure.
    int code = 0, afterDeletion = -1;
    long i = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    try {
        for (;; ++i) {
            suite::SaveSetting("MainForm", "Counter", QString::number(i));
            // Every round saves Counter=i and reads it back; any mismatch means a write was lost.
            if (suite::GetSetting("MainForm", "Counter", "") != QString::number(i))
                code = 1;
            else if (i == 0 && ::write(toParent, "R", 1) != 1)
                code = 4;
            else if (std::chrono::steady_clock::now() > deadline)
                code = 2;
            if (code)
                break;
            // The deletion is seen once Graphic Rondix's FormLeft reads as its default.
            if (afterDeletion < 0 && suite::GetSetting("Graphic Rondix", "FormLeft", "default") == "default")
                afterDeletion = 0;
            // The round that sees the deletion counts as 1, so the loop runs 30 more rounds before
            // stopping. It breaks before ++i, so i is the last Counter written.
            if (afterDeletion >= 0 && ++afterDeletion > 30)
                break;
        }
    } catch (...) {
        code = 3;
    }
    // As the program does at its end: what waited for the wizard's lock.
    if (!vx::store::FlushPending())
        code = 3;
    const QByteArray last = QByteArray::number(qlonglong(i));
    // The parent reads up to end of file, so the count is sent last and needs no terminator.
    if (::write(toParent, last.constData(), size_t(last.size())) != last.size())
        code = 4;
    ::_exit(code);
}

TEST_F(Wizard, DeletesWhileTheMainProgramWritesInAnotherProcess)
{
    fillStore();
    Form03 &p3 = choose(&Form02::Option4);
    const Sections before = sectionTexts();
    int pipeFd[2];
    ASSERT_EQ(::pipe(pipeFd), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child never returns from playMainProgram; _exit skips the forked copy's test framework
    // and destructors.
    if (child == 0)
        playMainProgram(pipeFd[1]);
    ::close(pipeFd[1]);
    char ready = 0;
    // Waits for the child's first successful round before deleting.
    ASSERT_EQ(::read(pipeFd[0], &ready, 1), 1);

    p3.Command2.click(); // deletes "Graphic Rondix" while the other side writes
    QByteArray last;
    char buf[32];
    for (ssize_t n; (n = ::read(pipeFd[0], buf, sizeof buf)) > 0;)
        last.append(buf, n);
    ::close(pipeFd[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // Any exit code other than 0 fails the test.
    ASSERT_EQ(WEXITSTATUS(status), 0) << "1 lost write, 2 deletion never seen, 3 store error, 4 pipe";

    // The store has to hold the child's last counter, so the deletion lost none of its writes.
    EXPECT_EQ(suite::GetSetting("MainForm", "Counter", ""), QString::fromLatin1(last));
    // Removing Counter makes MainForm match its earlier text again, so only the deleted section
    // differs.
    suite::DeleteSetting("MainForm", "Counter");
    expectIntactBut(before, "Graphic Rondix");
}

// Every page's focusable controls are named for assistive technology.
TEST_F(Wizard, EveryFocusableControlOfEveryPageHasAName)
{
    // Turns on Qt accessibility so that controls report their names.
    QAccessible::setActive(true);
    (instance<Form01>(), instance<Form02>(), instance<Form03>(), instance<Form04>(), instance<Form05>());
    QStringList unnamed;
    // The comma expression above loaded all five pages, so the registry holds each of them here.
    for (vx::Form *f : vx::FormRegistry::all())
        unnamed << vxtest::unnamedIn(*f);
    EXPECT_TRUE(unnamed.isEmpty()) << "no name for: " << unnamed.join(QStringLiteral(", ")).toStdString();
}

} // namespace
