/*
 * Drives the editor's commands through their buttons and menu twins and checks what reaches the
 * text, the clipboard, the caption, the saved file, the printer, the shell and the stored
 * settings. The EditorTest fixture supplies an editor whose list holds a.txt, a second file and
 * c.rtf, plus file helpers and the queues in vxtest::dialogs(), whose scripted answers the dialogs
 * consume in order (std::nullopt stands for Cancel). The print dialog is replaced through a hook,
 * which TearDown clears, so the last test can show the real dialog.
 */
#include "editor_fixture_test.h"
#include "form27.h"
#include "form37.h"
#include "form38.h"
#include "printing.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QRegularExpression>
#include <QTimer>
#include <QClipboard>
#include <QPrinter>

#include <functional>

using namespace vx;
using editor::kEditCaption;
using editor::kModifiedCaption;

namespace {

class EditorCommandsTest : public EditorTest {
protected:
    void TearDown() override
    {
        // An empty hook brings back the real dialog for later tests.
        editor::setPrintDialogHook({});
        EditorTest::TearDown();
    }
};

TEST_F(EditorCommandsTest, ClipboardCommandsAndTheirMenuTwins)
{
    Form4 &e = editorAt();
    RichTextBox &r = e.RichTextBox1;
    r.setText(QStringLiteral("one two"));
    r.setSelStart(0);
    r.setSelLength(3);
    // The bold part shows that copying gives plain text only.
    r.setSelBold(true);
    e.IDMALLSEL.click();
    EXPECT_EQ(r.SelLength(), 7);
    e.Command10_Click();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("one two"));
    r.setSelStart(4);
    r.setSelLength(3);
    e.IDMTXTCUT.click();
    EXPECT_EQ(r.Text(), QStringLiteral("one "));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("two"));
    // Two pastes in a row give "one twotwo" from "one ".
    e.IDMTXTPAST.click();
    e.Command11_Click();
    EXPECT_EQ(r.Text(), QStringLiteral("one twotwo"));
    EXPECT_TRUE(e.Command13.isEnabled());
    e.IDMTXTBACK.click();
    // Both adjacent pastes undo as one step, back to "one ".
    EXPECT_EQ(r.Text(), QStringLiteral("one ")) << "adjacent insertions undo together";
    r.setText(QStringLiteral("one two"));
    QApplication::clipboard()->clear();
    r.setSelStart(0);
    r.setSelLength(4);
    e.Command11_Click();
    // Pasting an empty clipboard over "one " deletes it, leaving "two".
    EXPECT_EQ(r.Text(), QStringLiteral("two")) << "an empty clipboard still replaces the selection";
    EXPECT_EQ(e.Caption(), kModifiedCaption) << "a command that changes the text marks it";

    // Read mode: paste, cut and undo change nothing.
    e.Command3_Click();
    // In read mode only the selection may change; paste, cut and undo leave "two".
    QApplication::clipboard()->setText(QStringLiteral("zz"));
    e.Command11_Click();
    e.Command19_Click();
    e.Command12_Click();
    e.Command13_Click();
    EXPECT_EQ(r.Text(), QStringLiteral("two"));
}

TEST_F(EditorCommandsTest, UndoAvailabilityFollowsTheControl)
{
    Form4 &e = editorAt();
    EXPECT_TRUE(e.Command13.isEnabled()) << "starts enabled";
    // Loading a.txt starts a fresh history, so undo and its menu twin are disabled.
    e.File1.setListIndex(0); // a load starts a fresh history
    EXPECT_FALSE(e.Command13.isEnabled());
    EXPECT_FALSE(e.IDMTXTBACK.Enabled());
    // The first edit enables both again.
    e.RichTextBox1.setSelText(QStringLiteral("x"));
    EXPECT_TRUE(e.Command13.isEnabled());
    EXPECT_TRUE(e.IDMTXTBACK.Enabled());
}

TEST_F(EditorCommandsTest, AlignmentWrapFontAndColours)
{
    Form4 &e = editorAt();
    RichTextBox &r = e.RichTextBox1;
    r.setText(QStringLiteral("abc"));
    e.Command15_Click();
    EXPECT_EQ(r.SelAlignment(), 2);
    e.Command160_Click();
    EXPECT_EQ(r.SelAlignment(), 1);
    e.Command14_Click();
    EXPECT_EQ(r.SelAlignment(), 0);
    // A new editor has a right margin, so the first toggle gives 0 and the second 108150.
    e.Command24_Click();
    EXPECT_EQ(r.RightMargin(), 0);
    e.Command24_Click();
    EXPECT_EQ(r.RightMargin(), 108150);

    r.setSelStart(0);
    r.setSelLength(2);
    FontChoice f;
    f.name = QStringLiteral("IPAMincho");
    f.size = 14;
    f.bold = true;
    f.underline = true;
    // The next font dialog returns this choice; italic and strikethrough stay off.
    vxtest::dialogs().fonts.push_back(f);
    e.IDMFontSize.click();
    EXPECT_EQ(r.SelFontName(), QStringLiteral("IPAMincho"));
    EXPECT_EQ(r.SelFontSize(), 14);
    EXPECT_TRUE(r.SelBold() && r.SelUnderline());
    EXPECT_FALSE(r.SelItalic() || r.SelStrikeThru());
    vxtest::dialogs().colors.push_back(255);
    e.Command9_Click();
    EXPECT_EQ(r.SelColor(), 255);
    vxtest::dialogs().colors.push_back(rgb(0, 0, 255));
    e.IDMPaperColor.click();
    EXPECT_EQ(r.BackColor(), rgb(0, 0, 255));

    // Cancel changes nothing (the dialogs' previous choices are not applied).
    r.setSelStart(2);
    r.setSelLength(1);
    // Character 2 lies outside the bold 0–2 range; green paper shows whether Cancel changed the
    // colour.
    r.setBackColor(rgb(0, 255, 0));
    // One cancelled font dialog and two cancelled colour dialogs, used in order below.
    vxtest::dialogs().fonts.push_back(std::nullopt);
    vxtest::dialogs().colors.push_back(std::nullopt);
    vxtest::dialogs().colors.push_back(std::nullopt);
    e.Command4_Click();
    e.IDMFontColor.click();
    e.Command7_Click();
    EXPECT_FALSE(r.SelBold());
    EXPECT_NE(r.SelFontSize(), 14);
    EXPECT_EQ(r.SelColor(), 0);
    EXPECT_EQ(r.BackColor(), rgb(0, 255, 0));
}

// Every change of the document's formatting marks it, so that the question
// before another file replaces it applies, and Yes saves the change. What
// belongs to the window (paper colour, wrapping) or to the caret alone, and
// a cancelled dialog, mark nothing.
TEST_F(EditorCommandsTest, EveryFormattingChangeMarksTheDocument)
{
    Form4 &e = editorAt();
    RichTextBox &r = e.RichTextBox1;
    const QByteArray rich = read(path("c.rtf"));
    FontChoice mincho;
    mincho.name = QStringLiteral("IPAMincho");
    mincho.size = 14;
    mincho.italic = true;
    auto &dialogs = vxtest::dialogs();
    struct Case {
        const char *what;
        std::function<void()> command;
        // A marked case expects the question, then the save, then this keyword in c.rtf.
        const char *written; // what the saved file then holds; nullptr: no mark
    };
    const Case cases[] = {
        {"centre", [&] { e.Command15_Click(); }, "\\qc"},
        {"right", [&] { e.Command160_Click(); }, "\\qr"},
        {"font", [&] { dialogs.fonts.push_back(mincho), e.IDMFontSize.click(); }, "\\i"},
        {"font colour", [&] { dialogs.colors.push_back(255), e.Command9_Click(); }, "\\red255"},
        {"stored settings", [&] { e.IDMRE.click(); }, "\\fs18"},
        {"in read mode", [&] { e.Command3_Click(), e.Command15_Click(), e.Command3_Click(); }, "\\qc"},
        // Undone, the document reads as the file did: saved as the file's own bytes.
        {"undone", [&] { e.Command15_Click(), r.setSelStart(0), e.Command13_Click(); }, "\\ansicpg932{\\fonttbl"},
        {"paper colour", [&] { dialogs.colors.push_back(255), e.Command7_Click(); }, nullptr},
        {"wrapping", [&] { e.Command24_Click(); }, nullptr},
        {"cancelled font", [&] { dialogs.fonts.push_back(std::nullopt), e.Command4_Click(); }, nullptr},
        {"the caret's colour", [&] { r.setSelLength(0), dialogs.colors.push_back(255), e.Command9_Click(); }, nullptr},
    };
    for (const Case &c : cases) {
        // Each case restores c.rtf and loads it again, so no case sees the previous one's changes.
        write("c.rtf", rich);
        e.File1.setListIndex(2);
        ASSERT_EQ(e.File1.FileName(), QStringLiteral("c.rtf"));
        // Selects the whole text, so each command formats all of it.
        e.Command19_Click();
        c.command();
        EXPECT_EQ(e.Caption(), c.written ? kModifiedCaption : kEditCaption) << c.what;
        dialogs.messages.clear();
        if (c.written)
            dialogs.answers.push_back(vbYes);
        // Moving to a.txt is the replacement that asks when the document is marked.
        e.File1.setListIndex(0);
        const QStringList asked{editor::kAskSave, QStringLiteral("保存されました(^o^)")};
        EXPECT_EQ(dialogs.messageTexts(), c.written ? asked : QStringList()) << c.what;
        if (c.written)
            EXPECT_TRUE(read(path("c.rtf")).contains(c.written)) << c.what;
        else
            EXPECT_EQ(read(path("c.rtf")), rich) << c.what;
    }
}

TEST_F(EditorCommandsTest, PrintsTheSelectionOrEverythingAndCancelPrintsNothing)
{
    Form4 &e = editorAt();
    e.RichTextBox1.setText(QStringLiteral("printed text"));
    std::vector<bool> asked;
    const QString pdf = path("out.pdf");
    bool accept = true;
    // The hook stands in for the dialog: it records the selection flag and sends the output to a
    // PDF file.
    editor::setPrintDialogHook([&](QPrinter &p, bool selection) {
        asked.push_back(selection);
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(pdf);
        return accept;
    });
    e.Command5_Click();
    e.RichTextBox1.setSelStart(0);
    e.RichTextBox1.setSelLength(7);
    e.IDMPrint.click();
    // Without a selection the flag is false; with 7 characters selected it is true.
    EXPECT_EQ(asked, (std::vector<bool>{false, true}));
    EXPECT_TRUE(read(pdf).startsWith("%PDF"));
    QFile::remove(pdf);
    accept = false;
    // A declined dialog prints nothing, so no PDF appears.
    e.Command5_Click();
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(EditorCommandsTest, NewClearsTextAndSelection)
{
    Form4 &e = editorAt();
    e.File1.setListIndex(1);
    // Nothing was changed, so no question is asked before the text goes.
    e.IDMNewfile.click();
    EXPECT_EQ(e.RichTextBox1.Text(), QString());
    EXPECT_EQ(e.File1.ListIndex(), -1);
    EXPECT_EQ(e.Caption(), editor::kEditCaption);
    EXPECT_TRUE(vxtest::dialogs().messages.empty());
}

TEST_F(EditorCommandsTest, BrowserPreviewAndPropertiesGoToTheDesktop)
{
    Form4 &e = editorAt();
    e.File1.setListIndex(0);
    e.Command2_Click();
    const QString htm = vx::joinPath(programDir(), QStringLiteral("IEで起動.htm"));
    // a.txt's text is written back with LF breaks.
    EXPECT_EQ(read(htm), QByteArray("alpha\nsecond line\n"));
    EXPECT_EQ(vxtest::shell().opened, QStringList{htm});
    e.Command23_Click();
    // Properties go to the list's file in the test folder.
    EXPECT_EQ(vxtest::shell().properties, QStringList{path("a.txt")});
}

TEST_F(EditorCommandsTest, AuxiliaryWindowsOpenModelessAndOnTop)
{
    Form4 &e = editorAt();
    e.Command16_Click();
    e.Command20_Click();
    e.Command25_Click();
    EXPECT_TRUE(instance<Form27>().Visible() && instance<Form27>().Topmost());
    EXPECT_TRUE(instance<Form38>().Visible() && instance<Form38>().Topmost());
    EXPECT_TRUE(instance<Form37>().Visible() && instance<Form37>().Topmost());
}

TEST_F(EditorCommandsTest, RestoreAppliesStoredOrDefaultSettingsAndResetDeletesThem)
{
    Form4 &e = editorAt();
    RichTextBox &r = e.RichTextBox1;
    r.setText(QStringLiteral("text"));
    // FontItalic "junk" tests the fallback to the default; FontColor is a plain number.
    store(QStringLiteral("PaparColor"), QStringLiteral("255"));
    store(QStringLiteral("Font"), QStringLiteral("IPAMincho"));
    store(QStringLiteral("FontSize"), QStringLiteral("12"));
    store(QStringLiteral("FontBold"), QStringLiteral("True"));
    store(QStringLiteral("FontItalic"), QStringLiteral("junk"));
    store(QStringLiteral("FontColor"), QStringLiteral("16711680"));
    e.IDMRE.click();
    EXPECT_EQ(r.SelLength(), 4) << "the whole text stays selected";
    EXPECT_EQ(r.BackColor(), 255);
    EXPECT_EQ(r.FontName(), QStringLiteral("IPAMincho"));
    EXPECT_EQ(r.SelFontSize(), 12);
    EXPECT_TRUE(r.SelBold());
    EXPECT_FALSE(r.SelItalic());
    EXPECT_EQ(r.SelColor(), 16711680);

    e.IDMFirst.click();
    // The first reset says the defaults apply after a restart.
    EXPECT_EQ(vxtest::dialogs().messageTexts(),
              QStringList{QStringLiteral("初期化はアプリケーションを再起動したときに適用されます")});
    EXPECT_EQ(stored(QStringLiteral("Font")), QStringLiteral("-"));
    e.IDMFirst.click();
    // A second reset has nothing to delete, so no further message appears.
    EXPECT_EQ(vxtest::dialogs().messages.size(), 1u) << "nothing to delete: no message";
    e.IDMRE.click();
    // With nothing stored, every value comes from its default: window background, size 9, not
    // bold, colour 0.
    EXPECT_EQ(r.BackColor(), syscolor::WindowBackground);
    EXPECT_EQ(r.SelFontSize(), 9);
    EXPECT_FALSE(r.SelBold());
    EXPECT_EQ(r.SelColor(), 0);
}

} // namespace

TEST_F(EditorCommandsTest, ThePrinterDialogShowsNoEnglish)
{
    Form4 &e = vx::instance<Form4>();
    QPrinter printer;
    QStringList seen;
    bool shown = false;
    // Polls every 10 ms for the modal print dialog, giving up after 20 seconds.
    auto *timer = new QTimer;
    QElapsedTimer clock;
    clock.start();
    QObject::connect(timer, &QTimer::timeout, [&] {
        auto *dlg = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dlg && clock.elapsed() < 20000)
            return;
        timer->stop();
        if (!dlg)
            return;
        shown = true;
        // Gathers the visible label, button and group box texts, then the title.
        for (QWidget *w : dlg->findChildren<QWidget *>()) {
            if (!w->isVisibleTo(dlg))
                continue;
            if (auto *l = qobject_cast<QLabel *>(w))
                seen << l->text();
            if (auto *b = qobject_cast<QAbstractButton *>(w))
                seen << b->text();
            if (auto *g = qobject_cast<QGroupBox *>(w))
                seen << g->title();
        }
        seen << dlg->windowTitle();
        // Rejecting makes showPrintDialog return false.
        dlg->reject();
    });
    timer->start(10);
    EXPECT_FALSE(editor::showPrintDialog(printer, false, &e));
    delete timer;
    ASSERT_TRUE(shown);
    // A run of three or more Latin letters counts as English; "PDF" is removed from each text
    // first, so it alone does not count.
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{3,}"));
    QStringList english;
    for (const QString &t : seen)
        if (word.match(QString(t).remove(QStringLiteral("PDF"))).hasMatch())
            english << t;
    EXPECT_EQ(english, QStringList());
}
