// Where the editor's text comes from and goes to, in which encoding, and
// what it says when a file does not open or a save fails.
#include "editor_fixture_test.h"
#include "form27.h"
#include "form37.h"

#include "platform/core/sidename.h"
#include "platform/rtf/rtf.h"
#include "testing/capabilities.h"

#include <QTimer>
#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QMimeData>
#include <QTextCursor>
#include <QTextDocument>
#include <QTest>

#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

using namespace vx;
using editor::kEditCaption;
using editor::kModifiedCaption;
using editor::kReadCaption;

namespace {

const QString kSaved = QStringLiteral("保存されました(^o^)");
const QString kHint = QStringLiteral("ファイル名.txtやファイル名.htmなどと入力して保存してください。");
const QString kAsk = QStringLiteral("変更を保存しますか?");

class EditorFilesTest : public EditorTest {
protected:
    // Selects the list entry `name` (the list loads it).
    static void select(Form4 &e, const QString &name)
    {
        e.File1.Refresh();
        for (int i = 0; i < e.File1.ListCount(); ++i)
            if (e.File1.List(i) == name)
                return e.File1.setListIndex(i);
        ADD_FAILURE() << "not listed: " << name.toStdString();
    }
    static void key(Form4 &e, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier, const QString &text = {})
    {
        QKeyEvent press(QEvent::KeyPress, k, m, text);
        QCoreApplication::sendEvent(&e.RichTextBox1, &press);
    }
    static QString failed(const QString &path, const QString &why)
    {
        return QStringLiteral("保存できませんでした。\n") + path + QLatin1Char('\n') + why;
    }
};

TEST_F(EditorFilesTest, TheSaveGoesWhereTheShownTextCameFrom)
{
    Form4 &e = editorAt();
    write("a_memo.txt", "\x83\x81\x83\x82" "A\r\n"); // "メモA" in CP932
    write("b_broken.rtf", "{\\rtf1\\ansi cut off");
    select(e, QStringLiteral("a_memo.txt"));
    EXPECT_EQ(e.RichTextBox1.Text(), QStringLiteral("メモA\n"));
    e.RichTextBox1.setSelStart(0);
    type(e, QStringLiteral("!"));

    // A list entry that does not open: said, naming it; the text, its file
    // and its unsaved marker stay (No discards only what was replaced), while
    // the list shows the new entry.
    vxtest::dialogs().answers.push_back(vbNo);
    select(e, QStringLiteral("b_broken.rtf"));
    EXPECT_EQ(vxtest::dialogs().messageTexts(),
              (QStringList{kAsk, QStringLiteral("ファイルを開けませんでした。\n") + path("b_broken.rtf") +
                                     QStringLiteral("\nファイル形式が不正です。")}));
    EXPECT_EQ(e.Label1.Caption(), QStringLiteral("4/5"));
    EXPECT_EQ(e.Caption(), kModifiedCaption);
    vxtest::dialogs().messages.clear();
    e.Command18_Click();
    EXPECT_EQ(vxtest::dialogs().messageTexts(), QStringList{kSaved});
    EXPECT_EQ(read(path("a_memo.txt")), QByteArray("!\x83\x81\x83\x82" "A\r\n"));
    EXPECT_EQ(read(path("b_broken.rtf")), QByteArray("{\\rtf1\\ansi cut off"));

    // A file from the menu's dialog is saved, not the list's entry.
    QTemporaryDir other;
    const QString outside = other.path() + QStringLiteral("/x.txt");
    {
        QFile f(outside);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("outside\n");
    }
    select(e, QStringLiteral("a.txt"));
    vxtest::dialogs().files.push_back(QStringList{outside});
    e.IDMOpenFile.click();
    EXPECT_EQ(e.shownPath(), outside);
    e.RichTextBox1.setSelStart(0);
    type(e, QStringLiteral("1"));
    e.Command18_Click();
    EXPECT_EQ(read(outside), QByteArray("1outside\n"));
    EXPECT_EQ(read(path("a.txt")), QByteArray("alpha\nsecond line\n"));

    // So is a dropped file.
    e.File1_OLEDragDrop({path("b.txt")});
    e.RichTextBox1.setSelStart(0);
    type(e, QStringLiteral("2"));
    e.IDMSave.click();
    EXPECT_EQ(read(path("b.txt")), QByteArray("2\x93\xfa\x96\x7b\x8c\xea\r\n\x81\x60\r\n"));
    EXPECT_EQ(read(outside), QByteArray("1outside\n"));

    // A new document belongs to no file, whatever the list showed.
    select(e, QStringLiteral("a.txt"));
    e.Command8_Click();
    type(e, QStringLiteral("3"));
    vxtest::dialogs().messages.clear();
    vxtest::dialogs().files.push_back(std::nullopt);
    e.Command18_Click();
    EXPECT_EQ(vxtest::dialogs().messageTexts(), QStringList{kHint});
    EXPECT_EQ(read(path("a.txt")), QByteArray("alpha\nsecond line\n"));
}

// Each file is read in its own encoding, its bytes that read as nothing kept
// where they stand; a save writes what was typed in that encoding beside
// them, every other byte as it was, and refuses a kept byte that would join
// what was typed into another character.
TEST_F(EditorFilesTest, EachFileIsWrittenInItsOwnEncodingAroundTheBytesItKept)
{
    Form4 &e = editorAt();
    const QByteArray le("\xFF\xFE\xE6\x30\xCB\x30\xB3\x30\xFC\x30\xC9\x30\r\x00\n\x00", 16); // "ユニコード"
    const QByteArray latin1("caf\xE9 cr\xE8me br\xFBl\xE9" "e\nna\xEFve\n");
    const QByteArray japanese = QStringLiteral("日本語のテキスト").toUtf8();
    const QByteArray lone("\xFF\xFE\xC6\x30\xB9\x30\xC8\x30\x00\xD8x\x00\r\x00\n\x00", 16); // "テスト", a lone surrogate
    const QByteArray odd("\xFE\xFF\x30\xC6\x30\xB9\x30\xC8\x41", 9);                          // "テスト", an odd byte
    const QString joins = QStringLiteral("1 行目の文字として読めないバイト (E4) が隣の文字とつながり、開き直すと別の文字に"
                                         "なってしまいます。そのバイトを消すか、間に空白などを入れてから保存してください。");
    struct Case {
        const char *name;
        QByteArray bytes;
        QString shown; // how the text begins
        int at;        // where the typed text goes
        QString typed; // "" saves unedited
        std::optional<QByteArray> after; // nullopt: refused, the file as it was
    };
    const Case cases[] = {
        {"le.txt", le, QStringLiteral("ユニコード\n"), 0, {}, le},
        {"le-typed.txt", le, QStringLiteral("ユ"), 0, QStringLiteral("新"), QByteArray("\xFF\xFE\xB0\x65", 4) + le.mid(2)},
        {"be.txt", QByteArray("\xFE\xFF\x30\xE6\x30\xCB\x00\n", 8), QStringLiteral("ユニ\n"), 0, {},
         QByteArray("\xFE\xFF\x30\xE6\x30\xCB\x00\n", 8)},
        {"latin1.txt", latin1, QStringLiteral("caf"), 0, {}, latin1},
        {"latin1-typed.txt", latin1, QStringLiteral("caf"), 0, QStringLiteral("x"), "x" + latin1},
        {"utf8-stray.txt", japanese + "\xFF\n", QStringLiteral("日本語"), 0, QStringLiteral("あ"),
         "\xE3\x81\x82" + japanese + "\xFF\n"},
        {"utf8-cut.txt", japanese + "\xE3\x81", QStringLiteral("日本語"), 3, QStringLiteral("あ"),
         QStringLiteral("日本語あのテキスト").toUtf8() + "\xE3\x81"},
        {"utf16-lone.txt", lone, QStringLiteral("テスト"), 0, QStringLiteral("あ"),
         QByteArray("\xFF\xFE\x42\x30", 4) + lone.mid(2)},
        {"utf16-odd.txt", odd, QStringLiteral("テスト"), 0, QStringLiteral("あ"),
         QByteArray("\xFE\xFF\x30\x42", 4) + odd.mid(2)},
        {"three-marks.txt", "\xEF\xBB\xBF\xEF\xBB\xBF\xEF\xBB\xBF" "abc\n", QString(QChar(0xFEFF)) + QChar(0xFEFF), 0,
         {}, QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF\xEF\xBB\xBF" "abc\n")},
        {"utf16-marks.txt", QByteArray("\xFF\xFE\xFF\xFE" "a\0", 6), QString(QChar(0xFEFF)) + QLatin1Char('a'), 0, {},
         QByteArray("\xFF\xFE\xFF\xFE" "a\0", 6)},
        {"sjis-apart.txt", "\x93\xFA\xE4", QStringLiteral("日"), 2, QStringLiteral(" "), QByteArray("\x93\xFA\xE4 ")},
        {"sjis-joins.txt", "\x93\xFA\xE4", QStringLiteral("日"), 2, QStringLiteral("x"), std::nullopt},
    };
    for (const Case &c : cases) {
        const QString name = QString::fromUtf8(c.name);
        write(c.name, c.bytes);
        if (e.hasUnsavedChanges())
            vxtest::dialogs().answers.push_back(vbNo);
        select(e, name);
        EXPECT_TRUE(e.RichTextBox1.Text().startsWith(c.shown)) << c.name;
        if (!c.typed.isEmpty()) {
            e.RichTextBox1.setSelStart(c.at);
            type(e, c.typed);
        }
        vxtest::dialogs().messages.clear();
        e.Command18_Click();
        const QString said =
            c.after ? kSaved : QStringLiteral("保存できませんでした。\n") + path(c.name) + QLatin1Char('\n') + joins;
        EXPECT_EQ(vxtest::dialogs().messageTexts(), QStringList{said}) << c.name;
        EXPECT_EQ(read(path(c.name)).toHex(' '), c.after.value_or(c.bytes).toHex(' ')) << c.name;
        EXPECT_EQ(e.Caption(), c.after ? kEditCaption : kModifiedCaption) << c.name;
    }
}

TEST_F(EditorFilesTest, EveryEditMarksTheDocumentAndClosingAsks)
{
    Form4 &e = editorAt();
    e.Show();
    RichTextBox &r = e.RichTextBox1;
    r.setText(QStringLiteral("one two three"));
    // Saved under another name: no marker.
    auto unmarked = [this, &e] {
        vxtest::dialogs().files.push_back(QStringList{path("saved.txt")});
        e.Command6_Click();
        return e.Caption() == kEditCaption;
    };
    ASSERT_TRUE(unmarked());

    // A new document is no edit.
    e.Command8_Click();
    EXPECT_EQ(e.Caption(), kEditCaption);
    r.setText(QStringLiteral("one two three"));

    const std::pair<const char *, std::function<void()>> edits[] = {
        {"Delete", [&] { r.setSelStart(0), key(e, Qt::Key_Delete); }},
        {"Backspace", [&] { r.setSelStart(3), key(e, Qt::Key_Backspace); }},
        {"paste", [&] { QApplication::clipboard()->setText(QStringLiteral("p")), e.Command11_Click(); }},
        {"cut", [&] { r.setSelStart(0), r.setSelLength(2), e.IDMTXTCUT.click(); }},
        {"undo", [&] { e.Command13_Click(); }},
        {"redo", [&] { r.redo(); }},
        {"replace",
         [&] {
             Form37 &f = instance<Form37>();
             f.Text1.setText(QStringLiteral("t"));
             f.Text2.setText(QStringLiteral("T"));
             f.Command2_Click();
         }},
        {"palette",
         [&] {
             Form27 &p = instance<Form27>();
             p.Combo1.setListIndex(0);
             p.Command1_Click();
         }},
        {"drop",
         [&] {
             QMimeData data;
             data.setText(QStringLiteral("dropped"));
             QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
             QCoreApplication::sendEvent(r.viewport(), &enter);
             QDragMoveEvent move(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
             QCoreApplication::sendEvent(r.viewport(), &move);
             QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
             QCoreApplication::sendEvent(r.viewport(), &drop);
         }},
    };
    for (const auto &[what, edit] : edits) {
        const QString before = r.Text();
        edit();
        EXPECT_NE(r.Text(), before) << what;
        EXPECT_EQ(e.Caption(), kModifiedCaption) << what;
        ASSERT_TRUE(unmarked());
    }

    // Closing and ending ask after an edit that was no typed character.
    r.setSelStart(0);
    key(e, Qt::Key_Delete);
    vxtest::dialogs().messages.clear();
    vxtest::dialogs().answers.push_back(vbNo);
    EXPECT_TRUE(editor::confirmEnd());
    vxtest::dialogs().answers.push_back(vbNo);
    e.Command1_Click();
    EXPECT_EQ(vxtest::dialogs().messageTexts(), QStringList(2, QStringLiteral("変更を保存しますか?")));
    EXPECT_FALSE(e.Visible());
}

// A typed character the file's encoding lacks: the whole file changes
// encoding when the user says so, never a part of it, and a file holding
// bytes no character stood for is refused, naming the character.
TEST_F(EditorFilesTest, ACharacterTheEncodingLacksAsksOrIsRefused)
{
    Form4 &e = editorAt();
    const QByteArray sjis("\x93\xfa\x96\x7b\r\n"); // 日本
    const QByteArray raw("\x93\xfa\x80\r\n");       // 日 and a byte CP932 does not read
    const QString question = QStringLiteral("「é」(U+00E9) は Shift_JIS で保存できない文字です。\n"
                                            "ファイル全体を Shift_JIS から UTF-8 に変えて保存しますか?\n");
    const QString refused = QStringLiteral("\n「é」(U+00E9) は Shift_JIS で保存できない文字です。\n"
                                           "このファイルには文字として読めないバイトがあるため、UTF-8 に変えて保存することもできません。");
    struct Case {
        const char *name;
        QByteArray bytes;
        std::optional<int> answer; // nullopt: no question
        QString said;
        QByteArray after;
    };
    const Case cases[] = {
        {"yes.txt", sjis, vbYes, question, QStringLiteral("é日本\r\n").toUtf8()},
        {"no.txt", sjis, vbNo, question, sjis},
        {"raw.txt", raw, std::nullopt, QStringLiteral("保存できませんでした。\n"), raw},
    };
    // Changes the previous case left are let go when the next file is shown.
    const auto show = [&e](const QString &name) {
        if (e.hasUnsavedChanges())
            vxtest::dialogs().answers.push_back(vbNo);
        select(e, name);
    };
    for (const Case &c : cases) {
        write(c.name, c.bytes);
        show(QString::fromUtf8(c.name));
        e.RichTextBox1.setSelStart(0);
        type(e, QStringLiteral("é"));
        vxtest::dialogs().messages.clear();
        if (c.answer)
            vxtest::dialogs().answers.push_back(*c.answer);
        e.Command18_Click();
        const QString file = path(c.name);
        QStringList said{c.answer ? c.said + file : c.said + file + refused};
        if (c.answer == vbYes)
            said << kSaved;
        EXPECT_EQ(vxtest::dialogs().messageTexts(), said) << c.name;
        EXPECT_EQ(read(file), c.after) << c.name;
        EXPECT_EQ(e.Caption(), c.answer == vbYes ? kEditCaption : kModifiedCaption) << c.name;
    }
    // Once UTF-8, it stays so: the next save asks nothing.
    show(QStringLiteral("yes.txt"));
    type(e, QStringLiteral("à"));
    vxtest::dialogs().messages.clear();
    e.Command18_Click();
    EXPECT_EQ(vxtest::dialogs().messageTexts(), QStringList{kSaved});
    EXPECT_EQ(read(path("yes.txt")), QStringLiteral("àé日本\r\n").toUtf8());

    // Saved as UTF-8 under another name, the document is that file: its
    // overwrite save asks nothing and leaves the file it came from.
    show(QStringLiteral("no.txt"));
    type(e, QStringLiteral("é"));
    vxtest::dialogs().messages.clear();
    vxtest::dialogs().answers = {vbYes};
    vxtest::dialogs().files.push_back(QStringList{path("copy.txt")});
    e.Command6_Click();
    EXPECT_EQ(read(path("copy.txt")), QStringLiteral("é日本\r\n").toUtf8());
    e.RichTextBox1.setSelStart(0);
    type(e, QStringLiteral("à"));
    e.Command18_Click();
    EXPECT_EQ(vxtest::dialogs().messageTexts(), (QStringList{question + path("copy.txt"), kSaved}));
    EXPECT_EQ(read(path("copy.txt")), QStringLiteral("àé日本\r\n").toUtf8());
    EXPECT_EQ(read(path("no.txt")), sjis);
}

TEST_F(EditorFilesTest, FailedSavesSayWhyAndLeaveTheFiles)
{
    // Permissions must hold as for any user: run without root's powers.
    if (vxtest::rerunWithoutCapabilities())
        return;
    Form4 &e = editorAt();
    const QString sealed = path("sealed");
    ASSERT_TRUE(QDir().mkdir(sealed));
    const QString inSealed = sealed + QStringLiteral("/in.txt");
    {
        QFile f(inSealed);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("sealed\n");
    }
    ASSERT_EQ(::chmod(QFile::encodeName(sealed).constData(), 0555), 0);
    write("ro.wri", "read only");
    ASSERT_EQ(::chmod(QFile::encodeName(path("ro.wri")).constData(), 0444), 0);
    select(e, QStringLiteral("a.txt"));
    type(e, QStringLiteral("x"));

    const QString missing = path("gone/new.txt");
    vxtest::dialogs().files.push_back(QStringList{missing});
    e.Command6_Click();
    vxtest::dialogs().files.push_back(QStringList{sealed + QStringLiteral("/new.txt")});
    e.IDMNewsave.click();
    vxtest::dialogs().files.push_back(QStringList{path("ro.wri")});
    e.Command17_Click();
    // The overwrite save: its own file refused, saying why; the chosen one, writable in
    // a folder that takes no new file, is saved in place.
    ASSERT_EQ(::chmod(QFile::encodeName(path("a.txt")).constData(), 0444), 0);
    vxtest::dialogs().files.push_back(QStringList{inSealed});
    e.Command18_Click();
    const QString denied = QStringLiteral("書き込みが許可されていません。");
    EXPECT_EQ(vxtest::dialogs().messageTexts(),
              (QStringList{failed(missing, QStringLiteral("保存先のフォルダーが見つかりません。")),
                           failed(sealed + QStringLiteral("/new.txt"), QStringLiteral("保存先のフォルダーへの書き込みが許可されていません。")),
                           failed(path("ro.wri"), denied), failed(path("a.txt"), denied), kHint, kSaved}));
    for (const auto &m : vxtest::dialogs().messages)
        EXPECT_EQ(m.icon(), m.text.startsWith(QStringLiteral("保存できませんでした。")) ? vbExclamation : 0) << m.text.toStdString();
    EXPECT_EQ(read(path("ro.wri")), QByteArray("read only"));
    EXPECT_TRUE(read(inSealed).startsWith("xalpha")) << read(inSealed).toStdString();
    EXPECT_EQ(read(path("a.txt")), QByteArray("alpha\nsecond line\n"));
    EXPECT_EQ(QDir(sealed).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("in.txt")});
    ::chmod(QFile::encodeName(sealed).constData(), 0755);
}

// The overwrite save of a writable file in a folder that takes no new file
// rewrites it in place, with no name asked for.
TEST_F(EditorFilesTest, AWritableFileInAFolderThatTakesNoNewFileIsOverwritten)
{
    if (vxtest::rerunWithoutCapabilities())
        return;
    Form4 &e = editorAt();
    select(e, QStringLiteral("a.txt"));
    type(e, QStringLiteral("x"));
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
    e.Command18_Click();
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    EXPECT_EQ(vxtest::dialogs().messageTexts(), QStringList{kSaved});
    EXPECT_TRUE(read(path("a.txt")).startsWith("xalpha")) << read(path("a.txt")).toStdString();
    EXPECT_EQ(e.Caption(), kEditCaption);
}

TEST_F(EditorFilesTest, AFileWithA255ByteNameIsOverwritten)
{
    Form4 &e = editorAt();
    // 83 Japanese characters, "ab" and ".txt": the longest name there is.
    const QString name = QString(83, QChar(u'メ')) + QStringLiteral("ab.txt");
    ASSERT_EQ(name.toUtf8().size(), 255);
    write(name.toUtf8().constData(), "long");
    // What a killed save left beside it, an hour ago.
    const QString stale = folder + QLatin1Char('/') +
                          QString::fromStdString(vx::sidename::prefix(name.toStdString(), "vxtmp-", 6)) +
                          QStringLiteral("Ab12Cd");
    {
        QFile f(stale);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("half");
    }
    const struct timeval old[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
    ASSERT_EQ(::utimes(QFile::encodeName(stale).constData(), old), 0);

    select(e, name);
    EXPECT_EQ(e.RichTextBox1.Text(), QStringLiteral("long"));
    type(e, QStringLiteral("x"));
    e.Command18_Click();
    EXPECT_EQ(vxtest::dialogs().messageTexts(), QStringList{kSaved});
    EXPECT_EQ(read(folder + QLatin1Char('/') + name), QByteArray("xlong"));
    EXPECT_FALSE(QFile::exists(stale));
}

// The overwrite save of a rich text file writes rich text: the bytes it came
// in while nothing changed, the changed document with its formatting else. A
// copy saved as plain text is plain text from then on.
TEST_F(EditorFilesTest, ARichTextFileIsSavedAsRichText)
{
    write("split.rtf", "{\\rtf1 \\u-10179?\\b \\u-8704?}");
    Form4 &e = editorAt();
    struct Row {
        const char *name;
        bool edited;
        QString text; // as read back
    };
    const Row rows[] = {
        {"c.rtf", false, QStringLiteral("Title\nbody")},
        {"split.rtf", false, QString::fromUcs4(U"\U0001F600")},
        {"c.rtf", true, QStringLiteral("!Title\nbody")},
    };
    for (const Row &row : rows) {
        const QByteArray before = read(path(row.name));
        select(e, QString::fromUtf8(row.name));
        if (row.edited) {
            e.RichTextBox1.setSelStart(0);
            type(e, QStringLiteral("!"));
        }
        vxtest::dialogs().messages.clear();
        e.Command18_Click();
        EXPECT_EQ(vxtest::dialogs().messageTexts(), QStringList{kSaved}) << row.name;
        const QByteArray after = read(path(row.name));
        if (!row.edited)
            EXPECT_EQ(after, before) << row.name;
        QTextDocument doc;
        ASSERT_TRUE(rtf::read(after, doc)) << row.name << after.toStdString();
        EXPECT_EQ(doc.toPlainText(), row.text) << row.name;
        QTextCursor bold(&doc);
        bold.setPosition(row.text.indexOf(QLatin1Char('T')) + 1);
        EXPECT_EQ(bold.charFormat().fontWeight() >= QFont::Bold, row.name == std::string("c.rtf")) << row.name;
    }

    vxtest::dialogs().files.push_back(QStringList{path("copy.txt")});
    e.Command6_Click();
    EXPECT_EQ(read(path("copy.txt")), QByteArray("!Title\r\nbody\r\n"));
    e.RichTextBox1.setSelStart(0);
    type(e, QStringLiteral("?"));
    e.Command18_Click();
    EXPECT_EQ(read(path("copy.txt")), QByteArray("?!Title\r\nbody\r\n"));
}

TEST_F(EditorFilesTest, ReplacingChangedTextAsksFirst)
{
    QTemporaryDir other;
    const QString outside = other.path() + QStringLiteral("/x.txt");
    {
        QFile f(outside);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("outside");
    }
    struct Step {
        const char *what;
        std::function<void(Form4 &)> run;
        QString text;  // shown once the step went through
        QString from;  // the file it came from
    };
    const Step steps[] = {
        {"list", [this](Form4 &e) { select(e, QStringLiteral("a.txt")); }, QStringLiteral("alpha\nsecond line\n"),
         path("a.txt")},
        {"next", [](Form4 &e) { e.Command22_Click(); }, QStringLiteral("Title\nbody"), path("c.rtf")},
        // The mouse: its press goes on selecting the entry after the question.
        {"mouse",
         [](Form4 &e) {
             e.Show();
             QTest::mouseClick(e.File1.viewport(), Qt::LeftButton, {}, e.File1.visualItemRect(e.File1.item(2)).center());
             QCoreApplication::processEvents();
         },
         QStringLiteral("Title\nbody"), path("c.rtf")},
        {"previous", [](Form4 &e) { e.Command21_Click(); }, QStringLiteral("alpha\nsecond line\n"), path("a.txt")},
        {"open",
         [&outside](Form4 &e) {
             vxtest::dialogs().files.push_back(QStringList{outside});
             e.IDMOpenFile.click();
         },
         QStringLiteral("outside"), outside},
        {"new", [](Form4 &e) { e.IDMNewfile.click(); }, QString(), QString()},
        {"drop", [this](Form4 &e) { e.File1_OLEDragDrop({path("a.txt")}); }, QStringLiteral("alpha\nsecond line\n"),
         path("a.txt")},
    };
    for (const Step &step : steps) {
        for (const int answer : {vbYes, vbNo, vbCancel}) {
            const std::string row = std::string(step.what) + " answered " + std::to_string(answer);
            // b.txt, the middle entry, shown and changed.
            write("b.txt", "start\n");
            Form4 &e = editorAt();
            select(e, QStringLiteral("b.txt"));
            e.RichTextBox1.setSelStart(0);
            type(e, QStringLiteral("!"));
            vxtest::dialogs().messages.clear();
            vxtest::dialogs().answers.push_back(answer);
            step.run(e);

            const auto &asked = vxtest::dialogs().messages;
            ASSERT_FALSE(asked.empty()) << row;
            EXPECT_EQ(asked[0].text, kAsk) << row;
            EXPECT_EQ(asked[0].buttons(), vbYesNoCancel) << row;
            EXPECT_EQ(vxtest::dialogs().messageTexts(), (answer == vbYes ? QStringList{kAsk, kSaved} : QStringList{kAsk}))
                << row;
            EXPECT_EQ(read(path("b.txt")), answer == vbYes ? QByteArray("!start\n") : QByteArray("start\n")) << row;
            if (answer == vbCancel) {
                // Everything as it was: the text, its file, its marker, the list on its entry.
                EXPECT_EQ(e.RichTextBox1.Text(), QStringLiteral("!start\n")) << row;
                EXPECT_EQ(e.Caption(), kModifiedCaption) << row;
                EXPECT_EQ(e.shownPath(), path("b.txt")) << row;
                EXPECT_EQ(e.File1.FileName(), QStringLiteral("b.txt")) << row;
                EXPECT_EQ(e.Label1.Caption(), QStringLiteral("2/3")) << row;
                vxtest::dialogs().messages.clear();
                e.Command18_Click();
                EXPECT_EQ(read(path("b.txt")), QByteArray("!start\n")) << row;
            } else {
                EXPECT_EQ(e.RichTextBox1.Text(), step.text) << row;
                EXPECT_EQ(e.Caption(), kEditCaption) << row;
                EXPECT_EQ(e.shownPath(), step.from) << row;
            }
            EXPECT_TRUE(vxtest::dialogs().answers.empty()) << row;
            vxtest::dialogs().answers.clear();
            vx::unload<Form4>();
        }
    }

    // Yes whose save does not happen replaces nothing: a new document, its
    // file dialog cancelled.
    Form4 &e = editorAt();
    type(e, QStringLiteral("n"));
    vxtest::dialogs().messages.clear();
    vxtest::dialogs().answers.push_back(vbYes);
    vxtest::dialogs().files.push_back(std::nullopt);
    select(e, QStringLiteral("a.txt"));
    EXPECT_EQ(vxtest::dialogs().messageTexts(), (QStringList{kAsk, kHint}));
    EXPECT_EQ(e.RichTextBox1.Text(), QStringLiteral("n"));
    EXPECT_EQ(e.Caption(), kModifiedCaption);
    EXPECT_EQ(e.File1.ListIndex(), -1);

    // No discards the changes; without changes nothing is asked.
    vxtest::dialogs().answers.push_back(vbNo);
    e.Command8_Click();
    EXPECT_EQ(e.Caption(), kEditCaption);
    vxtest::dialogs().messages.clear();
    select(e, QStringLiteral("a.txt"));
    e.Command22_Click();
    e.File1_OLEDragDrop({path("a.txt")});
    EXPECT_TRUE(vxtest::dialogs().messages.empty());
    EXPECT_EQ(e.RichTextBox1.Text(), QStringLiteral("alpha\nsecond line\n"));
}

// Another program changes the shown file after it was opened (or saved
// here): the save over it asks first, naming it. Yes writes over it, No
// opens the other program's version (the box says the text here goes),
// Cancel writes nothing and keeps the text. The editor's own saves are no
// other program's.
TEST_F(EditorFilesTest, ASaveOverAFileChangedBehindTheEditorAsksFirst)
{
    const QString changed = QStringLiteral("このファイルは、開いた後(または前回保存した後)にほかのプログラムによって変更されています。\n");
    const QString removed = QStringLiteral("このファイルは、開いた後(または前回保存した後)にほかのプログラムによって削除されたか、");
    enum class Behind { Nothing, Appended, Replaced, Removed };
    enum class How { Overwrite, SaveAsOverIt, RichTextOverIt, OnClosing };
    const struct {
        const char *what;
        Behind behind;
        How how;
        int answer;
        QByteArray file;    // what a.txt holds afterwards ("" gone)
        QString text;       // what the editor shows
        bool marked;        // the unsaved marker stays
        bool saidSaved;
    } cases[] = {
        {"nothing changed", Behind::Nothing, How::Overwrite, 0, "xalpha\nsecond line\n", "xalpha\nsecond line\n", false, true},
        {"appended, yes", Behind::Appended, How::Overwrite, vbYes, "xalpha\nsecond line\n", "xalpha\nsecond line\n", false, true},
        {"appended, no", Behind::Appended, How::Overwrite, vbNo, "alpha\nsecond line\ntheirs\n", "alpha\nsecond line\ntheirs\n", false, false},
        {"appended, cancel", Behind::Appended, How::Overwrite, vbCancel, "alpha\nsecond line\ntheirs\n", "xalpha\nsecond line\n", true, false},
        {"replaced, yes", Behind::Replaced, How::Overwrite, vbYes, "xalpha\nsecond line\n", "xalpha\nsecond line\n", false, true},
        {"replaced, no", Behind::Replaced, How::Overwrite, vbNo, "theirs\n", "theirs\n", false, false},
        {"removed, yes", Behind::Removed, How::Overwrite, vbYes, "xalpha\nsecond line\n", "xalpha\nsecond line\n", false, true},
        {"removed, no", Behind::Removed, How::Overwrite, vbNo, "", "xalpha\nsecond line\n", true, false},
        {"save as over it, cancel", Behind::Appended, How::SaveAsOverIt, vbCancel, "alpha\nsecond line\ntheirs\n", "xalpha\nsecond line\n", true, false},
        {"rich text over it, cancel", Behind::Appended, How::RichTextOverIt, vbCancel, "alpha\nsecond line\ntheirs\n", "xalpha\nsecond line\n", true, false},
        {"closing, cancel", Behind::Appended, How::OnClosing, vbCancel, "alpha\nsecond line\ntheirs\n", "xalpha\nsecond line\n", true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        write("a.txt", "alpha\nsecond line\n");
        Form4 &e = editorAt();
        select(e, QStringLiteral("a.txt"));
        e.RichTextBox1.setSelStart(0);
        type(e, QStringLiteral("x"));
        switch (c.behind) {
        case Behind::Nothing: break;
        case Behind::Appended: {
            QFile f(path("a.txt"));
            ASSERT_TRUE(f.open(QIODevice::Append));
            f.write("theirs\n");
            break;
        }
        case Behind::Replaced:
            write("theirs.tmp", "theirs\n");
            ASSERT_EQ(::rename(QFile::encodeName(path("theirs.tmp")).constData(), QFile::encodeName(path("a.txt")).constData()), 0);
            break;
        case Behind::Removed: ASSERT_TRUE(QFile::remove(path("a.txt"))); break;
        }
        vxtest::dialogs().messages.clear();
        if (c.answer)
            vxtest::dialogs().answers.push_back(c.answer);
        switch (c.how) {
        case How::Overwrite: e.Command18_Click(); break;
        case How::SaveAsOverIt:
            vxtest::dialogs().files.push_back(QStringList{path("a.txt")});
            e.Command6_Click();
            break;
        case How::RichTextOverIt:
            vxtest::dialogs().files.push_back(QStringList{path("a.txt")});
            e.Command17_Click();
            break;
        case How::OnClosing:
            vxtest::dialogs().answers.push_front(vbYes); // save the changes
            e.Command1_Click();
            break;
        }
        EXPECT_TRUE(vxtest::dialogs().answers.empty());
        QStringList said = vxtest::dialogs().messageTexts();
        if (c.how == How::OnClosing) {
            ASSERT_FALSE(said.isEmpty());
            EXPECT_EQ(said.takeFirst(), kAsk);
        }
        if (c.behind != Behind::Nothing) {
            ASSERT_FALSE(said.isEmpty());
            const QString question = said.takeFirst();
            EXPECT_TRUE(question.startsWith((c.behind == Behind::Removed ? removed : changed))) << question.toStdString();
            EXPECT_TRUE(question.contains(path("a.txt") + QLatin1Char('\n'))) << "names the file";
        }
        EXPECT_EQ(said, c.saidSaved ? QStringList{kSaved} : QStringList());
        EXPECT_EQ(QFile::exists(path("a.txt")), !c.file.isEmpty());
        if (!c.file.isEmpty()) {
            EXPECT_EQ(read(path("a.txt")), c.file);
        }
        EXPECT_EQ(e.RichTextBox1.Text(), c.text);
        EXPECT_EQ(e.Caption(), c.marked ? kModifiedCaption : kEditCaption);
        EXPECT_EQ(e.shownPath(), path("a.txt"));

        // What the editor wrote or read last is what it compares with.
        if (QFile::exists(path("a.txt"))) {
            e.RichTextBox1.setSelStart(0);
            type(e, QStringLiteral("y"));
            vxtest::dialogs().messages.clear();
            if (c.marked)
                vxtest::dialogs().answers.push_back(vbYes);
            e.Command18_Click();
            EXPECT_EQ(vxtest::dialogs().messageTexts().last(), kSaved);
            vxtest::dialogs().messages.clear();
            type(e, QStringLiteral("z"));
            e.Command18_Click();
            EXPECT_EQ(vxtest::dialogs().messageTexts(), QStringList{kSaved}) << "the editor's own save changes nothing behind it";
        }
        vxtest::dialogs().answers.clear();
        if (e.hasUnsavedChanges())
            vxtest::dialogs().answers.push_back(vbNo);
        vx::unload<Form4>();
    }
}

// A copy of the old content that an interrupted save left beside the file
// is offered at the next open, by the list, 開く or a drop: Yes puts it back,
// No opens the file as it is and removes the copy, Cancel opens it and
// keeps the copy for the next open.
TEST_F(EditorFilesTest, TheNextOpenOffersBackWhatAnInterruptedSaveLeft)
{
    const QString question = QStringLiteral("このファイルの前回の保存は途中で中断されました。保存前の内容の控えが残っています。\n");
    const QString kept = path(".a.txt.keep-Ab12Cd");
    const std::pair<const char *, std::function<void(Form4 &)>> opens[] = {
        {"list", [](Form4 &e) { select(e, QStringLiteral("a.txt")); }},
        {"open",
         [this](Form4 &e) {
             vxtest::dialogs().files.push_back(QStringList{path("a.txt")});
             e.IDMOpenFile.click();
         }},
        {"drop", [this](Form4 &e) { e.File1_OLEDragDrop({path("a.txt")}); }},
    };
    const struct {
        int answer;
        QByteArray file; // a.txt afterwards, and what is shown
        bool copyStays;
    } cases[] = {
        {vbYes, "the whole old text\n", false},
        {vbNo, "new whole old text\n", false},
        {vbCancel, "new whole old text\n", true},
    };
    for (const auto &[how, open] : opens)
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(how) + " answered " + std::to_string(c.answer));
            // A save killed half-way through the file: the copy holds the whole old text.
            write("a.txt", "new whole old text\n");
            write(".a.txt.keep-Ab12Cd", "the whole old text\n");
            Form4 &e = editorAt();
            vxtest::dialogs().messages.clear();
            vxtest::dialogs().answers.push_back(c.answer);
            open(e);
            ASSERT_EQ(vxtest::dialogs().messages.size(), 1u);
            const QString asked = vxtest::dialogs().messages[0].text;
            EXPECT_TRUE(asked.startsWith(question + path("a.txt") + QStringLiteral("\n控え: ") + kept + QStringLiteral(" (19 バイト、")))
                << asked.toStdString();
            EXPECT_EQ(vxtest::dialogs().messages[0].buttons(), vbYesNoCancel);
            EXPECT_EQ(read(path("a.txt")), c.file);
            EXPECT_EQ(e.RichTextBox1.Text(), QString::fromUtf8(c.file));
            EXPECT_EQ(e.shownPath(), path("a.txt"));
            EXPECT_EQ(QFile::exists(kept), c.copyStays);
            // Asked again at the next open only while the copy stays.
            vxtest::dialogs().messages.clear();
            if (c.copyStays)
                vxtest::dialogs().answers.push_back(vbNo);
            e.File1.setListIndex(-1);
            open(e);
            EXPECT_EQ(vxtest::dialogs().messages.size(), c.copyStays ? 1u : 0u);
            EXPECT_FALSE(QFile::exists(kept));
            vxtest::dialogs().answers.clear();
            vx::unload<Form4>();
        }
}

TEST_F(EditorFilesTest, ReadModeChangesNoTextAndKeepsTheMarker)
{
    Form4 &e = editorAt();
    e.Show();
    select(e, QStringLiteral("a.txt"));
    e.RichTextBox1.setSelStart(0);
    type(e, QStringLiteral("!"));
    e.Command3_Click();
    ASSERT_EQ(e.Caption(), kReadCaption);

    // Replace all is refused as one replacement is.
    Form37 &r = instance<Form37>();
    r.Text1.setText(QStringLiteral("alpha"));
    r.Text2.setText(QStringLiteral("omega"));
    r.Command1_Click();
    r.Command2_Click();
    EXPECT_EQ(e.RichTextBox1.Text(), QStringLiteral("!alpha\nsecond line\n"));
    EXPECT_EQ(e.Caption(), kReadCaption);

    // The marker comes back with edit mode, and goes when saved.
    e.IDMChange.click();
    EXPECT_EQ(e.Caption(), kModifiedCaption);
    e.Command3_Click();
    // Read mode still asks before the changes go: a list step, the end, closing.
    vxtest::dialogs().messages.clear();
    vxtest::dialogs().answers.push_back(vbCancel);
    select(e, QStringLiteral("b.txt"));
    vxtest::dialogs().answers.push_back(vbNo);
    EXPECT_TRUE(editor::confirmEnd());
    vxtest::dialogs().answers.push_back(vbYes);
    e.Command1_Click();
    EXPECT_EQ(vxtest::dialogs().messageTexts(), (QStringList{kAsk, kAsk, kAsk, kSaved}));
    EXPECT_EQ(read(path("a.txt")), QByteArray("!alpha\nsecond line\n"));
    EXPECT_EQ(e.Caption(), kReadCaption);
    e.Command3_Click();
    EXPECT_EQ(e.Caption(), kEditCaption);
    vxtest::dialogs().messages.clear();
    e.Command1_Click();
    EXPECT_TRUE(vxtest::dialogs().messages.empty());
}

TEST_F(EditorFilesTest, AfterSaveAsTheDocumentIsTheNewFile)
{
    Form4 &e = editorAt();
    select(e, QStringLiteral("a.txt"));
    e.RichTextBox1.setSelStart(0);
    type(e, QStringLiteral("!"));

    // Save as, from the button or the menu, and the overwrite save's own
    // choice of a file when it has none.
    const std::pair<const char *, std::function<void()>> saves[] = {
        {"button", [&e] { e.Command6_Click(); }},
        {"menu", [&e] { e.IDMNewsave.click(); }},
        {"overwrite without a file",
         [&e] {
             e.Command8_Click();
             type(e, QStringLiteral("!"));
             e.Command18_Click();
         }},
    };
    for (const auto &[what, save] : saves) {
        const QString target = path(what) + QStringLiteral(".txt");
        vxtest::dialogs().files.push_back(QStringList{target});
        save();
        EXPECT_EQ(e.Caption(), kEditCaption) << what;
        EXPECT_EQ(e.shownPath(), target) << what;
        e.RichTextBox1.setSelStart(0);
        type(e, QStringLiteral("?"));
        const QByteArray saved = read(target);
        vxtest::dialogs().messages.clear();
        e.Command18_Click();
        EXPECT_EQ(vxtest::dialogs().messageTexts(), QStringList{kSaved}) << what;
        EXPECT_EQ(read(target), "?" + saved) << what;
    }
    EXPECT_EQ(read(path("a.txt")), QByteArray("alpha\nsecond line\n"));
}

} // namespace

// A large file opens while the window goes on answering, its progress in
// the status bar: another entry chosen meanwhile is the one shown and saved,
// and a close meanwhile ends the load.
TEST_F(EditorFilesTest, ALargeFileOpensWhileTheWindowAnswers)
{
    QByteArray big;
    for (int n = 0; big.size() < (6 << 20); ++n)
        big += "line " + QByteArray::number(n) + " of a long file\r\n";
    write("big.txt", big);
    Form4 &e = editorAt();
    e.Show();
    QString progress;
    QTimer::singleShot(0, [&] {
        progress = e.StatusBar1.PanelText(1);
        select(e, QStringLiteral("a.txt"));
    });
    select(e, QStringLiteral("big.txt"));
    EXPECT_TRUE(progress.startsWith(QStringLiteral("読み込み中"))) << progress.toStdString();
    EXPECT_EQ(e.StatusBar1.PanelText(1), QString());
    EXPECT_EQ(e.shownPath(), path("a.txt"));
    EXPECT_EQ(e.RichTextBox1.Text(), QStringLiteral("alpha\nsecond line\n"));
    EXPECT_EQ(e.File1.FileName(), QStringLiteral("a.txt"));
    e.RichTextBox1.setSelStart(0);
    type(e, QStringLiteral("!"));
    e.Command18_Click();
    EXPECT_EQ(read(path("a.txt")), QByteArray("!alpha\nsecond line\n"));
    EXPECT_EQ(read(path("big.txt")), big);

    // Closed with the title bar's button during a load.
    QTimer::singleShot(0, [&] { e.close(); });
    select(e, QStringLiteral("big.txt"));
    EXPECT_FALSE(isLoaded<Form4>());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
