// The real dialogs, driven as a user would: what they show and what they accept.
#include "dialogs.h"
#include "qttexts.h"

#include "testing/files.h"
#include "testing/harness.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFontDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

namespace {

// Runs `script` on the first visible modal widget of type T once it shows.
template <typename T>
void whenShown(std::function<void(T &)> script)
{
    // The timer and clock live on the heap so they keep polling every 10 ms after this returns,
    // while the caller blocks in the dialog's exec. Both are released on the first tick that finds
    // the widget, or after 20 seconds.
    auto *timer = new QTimer;
    auto *clock = new QElapsedTimer;
    clock->start();
    QObject::connect(timer, &QTimer::timeout, [timer, clock, script] {
        // A modal widget of another type casts to null and is waited past like no widget at all.
        T *w = qobject_cast<T *>(QApplication::activeModalWidget());
        if (!w && clock->elapsed() < 20000)
            return;
        timer->stop();
        timer->deleteLater();
        delete clock;
        if (w)
            script(*w);
        else
            ADD_FAILURE() << "no dialog showed";
    });
    timer->start(10);
}

void write(const QString &path) { vxtest::writeBytes(path, "x"); }

QPushButton *acceptButton(QFileDialog &dlg)
{
    auto *box = dlg.findChild<QDialogButtonBox *>();
    // A save dialog has no Open button, so its Save button is returned instead.
    QPushButton *b = box->button(QDialogButtonBox::Open);
    return b ? b : box->button(QDialogButtonBox::Save);
}

// Every text a user (or a screen reader) meets in `w`: captions, labels,
// buttons, tool tips, list entries of combo boxes.
QStringList shownTexts(QWidget &w)
{
    QStringList out{w.windowTitle()};
    for (QWidget *c : w.findChildren<QWidget *>()) {
        if (auto *l = qobject_cast<QLabel *>(c))
            out << l->text();
        if (auto *b = qobject_cast<QAbstractButton *>(c))
            out << b->text() << b->toolTip();
        if (auto *g = qobject_cast<QGroupBox *>(c))
            out << g->title();
        // Only the file-type combo's entries are gathered; other combo boxes are not read.
        if (auto *cb = qobject_cast<QComboBox *>(c); cb && cb->objectName() == QLatin1String("fileTypeCombo"))
            for (int i = 0; i < cb->count(); ++i)
                out << cb->itemText(i);
        out << c->accessibleName();
    }
    return out;
}

// English words among `texts` (a few names stay as they are everywhere).
QStringList english(const QStringList &texts)
{
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{3,}"));
    static const QStringList allowed{QStringLiteral("HTML"), QStringLiteral("PDF"), QStringLiteral("AaBbYyZz"),
                                     QStringLiteral("txt"), QStringLiteral("htm"), QStringLiteral("html"),
                                     QStringLiteral("rtf"), QStringLiteral("Unicode")};
    QStringList out;
    for (const QString &t : texts)
        for (auto it = word.globalMatch(t); it.hasNext();) {
            const QString w = it.next().captured();
            if (!allowed.contains(w))
                out << t;
        }
    return out;
}

class RealDialogs : public vxtest::GuiTest {
protected:
    // Each test drives the real driver directly, not whatever dialogDriver holds, and writes into
    // its own temporary folder.
    std::unique_ptr<vx::DialogDriver> real = vx::makeRealDialogDriver();
    QTemporaryDir dir;
};

TEST_F(RealDialogs, FileTypesReadAsGivenAndATypedFileOpensWhateverTheyShow)
{
    write(dir.filePath(QStringLiteral("shown.txt")));
    write(dir.filePath(QStringLiteral("doc.rtf")));
    vx::FileDialogRequest req;
    // The HTML description says *.html while its patterns are *.htm;*.html. The combo must show
    // each description exactly as given, without the appended pattern list.
    req.filter = QStringLiteral("テキストファイル (*.txt)|*.txt|HTMLファイル (*.html)|*.htm;*.html");
    req.initDir = dir.path();
    QStringList types;
    bool enabledForRtf = false;
    QStringList english_;
    whenShown<QFileDialog>([&](QFileDialog &dlg) {
        auto *combo = dlg.findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
        for (int i = 0; i < combo->count(); ++i)
            types << combo->itemText(i);
        english_ = english(shownTexts(dlg));
        // Once the list shows the folder, the typed name is a file it hides.
        auto *model = dlg.findChild<QFileSystemModel *>();
        vxtest::waitUntil([&] { return model->rowCount(model->index(dir.path())) >= 1; });
        // Only shown.txt is listed, because the .txt filter hides doc.rtf, which the typed name
        // then chooses.
        ASSERT_EQ(model->rowCount(model->index(dir.path())), 1);
        auto *name = dlg.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        name->setText(QStringLiteral("doc.rtf"));
        // The button must be enabled both for the bare name and for the full path after pending
        // events, or enabledForRtf ends false.
        enabledForRtf = acceptButton(dlg)->isEnabled();
        name->setText(dir.filePath(QStringLiteral("doc.rtf")));
        QApplication::processEvents();
        enabledForRtf = enabledForRtf && acceptButton(dlg)->isEnabled();
        acceptButton(dlg)->click();
        if (dlg.isVisible())
            dlg.reject();
    });
    const auto chosen = real->fileDialog(req);
    EXPECT_EQ(types, (QStringList{QStringLiteral("テキストファイル (*.txt)"), QStringLiteral("HTMLファイル (*.html)")}));
    EXPECT_TRUE(enabledForRtf);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(*chosen, QStringList{dir.filePath(QStringLiteral("doc.rtf"))});
    EXPECT_EQ(english_, QStringList());

    // A name that is no file keeps the button as Qt leaves it, and cancel is cancel.
    bool enabledForMissing = true;
    whenShown<QFileDialog>([&](QFileDialog &dlg) {
        dlg.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("missing.rtf"));
        enabledForMissing = acceptButton(dlg)->isEnabled();
        dlg.reject();
    });
    EXPECT_FALSE(real->fileDialog(req));
    EXPECT_FALSE(enabledForMissing);
}

TEST_F(RealDialogs, ReplacingAFileIsAskedInJapanese)
{
    // The replace question's title is taken from the application title set here.
    vx::setAppTitle(QStringLiteral("VX2002"));
    const QString existing = dir.filePath(QStringLiteral("exists.txt"));
    write(existing);
    vx::FileDialogRequest req;
    req.save = true;
    req.initDir = dir.path();
    req.fileName = QStringLiteral("exists.txt");
    QString question, title;
    QStringList buttons;
    int asked = 0;
    // First No (back to the dialog, which stays open), then Yes.
    whenShown<QFileDialog>([&](QFileDialog &dlg) {
        // A fresh watcher is armed before each click, because the modal confirmation is answered
        // from the timer while click has not yet returned.
        for (const bool yes : {false, true}) {
            whenShown<QMessageBox>([&, yes](QMessageBox &box) {
                ++asked;
                question = box.text();
                title = box.windowTitle();
                buttons.clear();
                for (QAbstractButton *b : box.buttons())
                    buttons << b->text();
                box.button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
            });
            acceptButton(dlg)->click();
            if (!yes) {
                EXPECT_TRUE(dlg.isVisible());
            }
        }
        if (dlg.isVisible())
            dlg.reject();
    });
    const auto chosen = real->fileDialog(req);
    // Two questions mean one per click; the texts kept are from the second one.
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(question, QStringLiteral("exists.txt は既に存在します。\n置き換えますか?"));
    EXPECT_EQ(title, QStringLiteral("VX2002"));
    buttons.sort();
    // Sorting makes the check independent of the order in which Qt lays out the buttons.
    EXPECT_EQ(buttons, (QStringList{QStringLiteral("いいえ(&N)"), QStringLiteral("はい(&Y)")}));
    ASSERT_TRUE(chosen);
    EXPECT_EQ(*chosen, QStringList{existing});
}

// Answers every message box that shows while it lives with its escape
// button (or Yes where it has one and `yes` is set), and keeps the texts.
class BoxWatch {
public:
    explicit BoxWatch(bool yes = false)
    {
        QObject::connect(&timer_, &QTimer::timeout, [this, yes] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                texts << box->text();
                // Yes is pressed only when asked for and present. Otherwise the escape button is
                // clicked, or the box is rejected when it has none. Polling lasts as long as the
                // watch, since the timer is a member.
                if (QAbstractButton *y = box->button(QMessageBox::Yes); yes && y)
                    y->click();
                else
                    box->escapeButton() ? box->escapeButton()->click() : box->reject();
            }
        });
        timer_.start(10);
    }
    QStringList texts;

private:
    QTimer timer_;
};

// Types `text` into the name box as a user does and presses Enter; the
// dialog's own state at that moment is left to `before`.
void typeAndEnter(QFileDialog &dlg, const QString &text, const std::function<void(QFileDialog &)> &before = {})
{
    auto *name = dlg.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    // Typed with the focus in the box, as a user types: Qt's list follows
    // the box then, and leaves its text alone.
    dlg.activateWindow();
    name->setFocus();
    EXPECT_TRUE(vxtest::waitUntil([&] { return name->hasFocus(); }));
    // Select all and Backspace clear any name the dialog filled in, so only the typed text is in
    // the box.
    name->selectAll();
    QTest::keyClick(name, Qt::Key_Backspace);
    QTest::keyClicks(name, text);
    if (before)
        before(dlg);
    // Return presses the default button; a dialog still open afterwards is rejected so that
    // fileDialog returns.
    QTest::keyClick(name, Qt::Key_Return);
    if (dlg.isVisible())
        dlg.reject();
}

TEST_F(RealDialogs, ATypedNameIsOneNameQuotesIncludedWhereOneFileIsChosen)
{
    // A reading that splits the typed names at quotes would pick "2", "hi", "draft" or "missing".
    // Writing those files makes such a mistake turn up as a wrong choice or an overwrite.
    for (const char *name : {"2", "hi", "draft", "memo \"draft\".txt", "\"only\".txt", "x\"y\".txt", "missing"})
        vxtest::writeBytes(dir.filePath(QString::fromUtf8(name)), "the user's own bytes");
    QDir(dir.path()).mkdir(QStringLiteral("sub"));
    const QString sub = dir.filePath(QStringLiteral("sub"));
    struct Case {
        bool save;
        QString typed;
        QString chosen; // "" when nothing may be chosen
        QString question;
    };
    const QString replace = vx::replaceQuestion(QStringLiteral("x\"y\".txt"));
    // x"y".txt exists, so saving it asks to replace; BoxWatch answers with the escape button, No,
    // and nothing is chosen.
    const std::vector<Case> cases{
        {true, QStringLiteral("memo\"2\".txt"), dir.filePath(QStringLiteral("memo\"2\".txt")), {}},
        {true, QStringLiteral("He said \"hi\".txt"), dir.filePath(QStringLiteral("He said \"hi\".txt")), {}},
        {true, sub + QStringLiteral("/a \"b\".txt"), sub + QStringLiteral("/a \"b\".txt"), {}},
        {true, QStringLiteral("x\"y\".txt"), {}, replace}, // answered No: back in the dialog
        {false, QStringLiteral("memo \"draft\".txt"), dir.filePath(QStringLiteral("memo \"draft\".txt")), {}},
        {false, QStringLiteral("\"only\".txt"), dir.filePath(QStringLiteral("\"only\".txt")), {}},
        {false, QStringLiteral("a \"missing\".txt"), {},
         QStringLiteral("a \"missing\".txt\nファイルが見つかりません。\nファイル名を確かめてください。")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        vx::FileDialogRequest req;
        req.save = c.save;
        req.preview = !c.save; // as the suite's own open dialog shows it
        req.initDir = dir.path();
        req.filter = QStringLiteral("テキストファイル (*.txt)|*.txt");
        // A fresh watch per case collects only that case's boxes.
        BoxWatch boxes;
        bool enabled = false;
        whenShown<QFileDialog>([&](QFileDialog &dlg) {
            auto *model = dlg.findChild<QFileSystemModel *>();
            // Waiting for four entries means the list has loaded before typing starts.
            vxtest::waitUntil([&] { return model->rowCount(model->index(dir.path())) >= 4; });
            typeAndEnter(dlg, c.typed, [&](QFileDialog &d) { enabled = acceptButton(d)->isEnabled(); });
        });
        const auto chosen = real->fileDialog(req);
        // Exactly one box, with the expected text, when a question is set; none otherwise.
        EXPECT_EQ(boxes.texts, c.question.isEmpty() ? QStringList() : QStringList{c.question});
        if (c.chosen.isEmpty()) {
            EXPECT_FALSE(chosen);
        } else {
            EXPECT_TRUE(enabled);
            ASSERT_TRUE(chosen);
            EXPECT_EQ(*chosen, QStringList{c.chosen});
        }
        // For an open of a name that does not exist, the button must already have been disabled
        // when Enter was pressed.
        if (!c.save && c.chosen.isEmpty()) {
            EXPECT_FALSE(enabled);
        }
    }
    // The files a quote-splitting reading would have named still hold their bytes, so nothing was
    // written over them.
    for (const char *name : {"2", "hi", "draft", "x\"y\".txt"})
        EXPECT_EQ(vxtest::readBytes(dir.filePath(QString::fromUtf8(name))), QByteArray("the user's own bytes"));

    // Assistive technology sets the text whole, the focus elsewhere, and
    // presses the button; the list shows the file between the quotes.
    vx::FileDialogRequest save;
    save.save = true;
    save.initDir = dir.path();
    BoxWatch boxes;
    whenShown<QFileDialog>([&](QFileDialog &dlg) {
        auto *model = dlg.findChild<QFileSystemModel *>();
        // Eight entries are the seven files written above plus the sub folder.
        vxtest::waitUntil([&] { return model->rowCount(model->index(dir.path())) >= 8; });
        auto *name = dlg.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        // The accessible Value is set as a whole while the focus stays elsewhere, unlike
        // typeAndEnter's keystrokes.
        QAccessible::queryAccessibleInterface(name)->setText(QAccessible::Value, QStringLiteral("He said \"hi\".txt"));
        EXPECT_EQ(name->text(), QStringLiteral("He said \"hi\".txt"));
        QAccessibleInterface *button = QAccessible::queryAccessibleInterface(acceptButton(dlg));
        button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // The press is animated: the click comes a moment later.
        vxtest::waitUntil([&] { return !dlg.isVisible() || !boxes.texts.isEmpty(); }, 10000);
        if (dlg.isVisible())
            dlg.reject();
    });
    const auto said = real->fileDialog(save);
    // No box appears: hi exists, but He said "hi".txt does not, so there is nothing to replace.
    EXPECT_EQ(boxes.texts, QStringList());
    ASSERT_TRUE(said);
    EXPECT_EQ(*said, QStringList{dir.filePath(QStringLiteral("He said \"hi\".txt"))});

    // Where several files may be chosen, quotes still mark them.
    vx::FileDialogRequest several;
    several.multiSelect = true;
    several.initDir = dir.path();
    whenShown<QFileDialog>([&](QFileDialog &dlg) {
        auto *model = dlg.findChild<QFileSystemModel *>();
        vxtest::waitUntil([&] { return model->rowCount(model->index(dir.path())) >= 8; });
        // In a multi-select open, the quoted list names two separate files.
        typeAndEnter(dlg, QStringLiteral("\"2\" \"hi\""));
    });
    const auto both = real->fileDialog(several);
    ASSERT_TRUE(both);
    EXPECT_EQ(*both, (QStringList{dir.filePath(QStringLiteral("2")), dir.filePath(QStringLiteral("hi"))}));
}

TEST_F(RealDialogs, MessageColourAndFontDialogsShowNoEnglish)
{
    QStringList seen;
    whenShown<QMessageBox>([&](QMessageBox &box) {
        seen << shownTexts(box);
        box.button(QMessageBox::Cancel)->click();
    });
    // Cancel on a Yes/No/Cancel box must give the Cancel answer.
    EXPECT_EQ(real->messageBox(QStringLiteral("中断しますか？"), vx::vbYesNoCancel, QStringLiteral("t")), vx::vbCancel);
    // Each remaining style must show its own count of buttons; the first is clicked, whatever it
    // is.
    for (const auto &[style, count] : {std::pair{vx::vbOKCancel, 2}, {vx::vbAbortRetryIgnore, 3}, {vx::vbRetryCancel, 2}}) {
        int buttons = 0;
        whenShown<QMessageBox>([&](QMessageBox &box) {
            seen << shownTexts(box);
            buttons = int(box.buttons().size());
            box.buttons().first()->click();
        });
        real->messageBox(QStringLiteral("確認"), style, QStringLiteral("t"));
        EXPECT_EQ(buttons, count);
    }
    whenShown<QColorDialog>([&](QColorDialog &dlg) {
        seen << shownTexts(dlg);
        dlg.reject();
    });
    // Rejected colour and font dialogs give no value.
    EXPECT_FALSE(real->colorDialog(0, nullptr));
    whenShown<QFontDialog>([&](QFontDialog &dlg) {
        seen << shownTexts(dlg);
        dlg.reject();
    });
    EXPECT_FALSE(real->fontDialog(vx::FontChoice{}, nullptr));
    EXPECT_EQ(english(seen), QStringList());
    // The Japanese Cancel caption must be among the texts, so the English check did not pass
    // merely on an empty list.
    EXPECT_TRUE(seen.contains(QStringLiteral("キャンセル")));
}

// Qt shows a name that is not UTF-8 with U+FFFD; what is chosen there comes
// back with the name's own bytes, and a save over such a file asks first.
TEST_F(RealDialogs, ANameShownWithReplacementCharactersIsChosenByItsBytes)
{
    const vxtest::ForeignFolder foreign;
    const QString top = foreign.parent();
    const QString folder = foreign.path();
    // file is the path writeForeignNames reports for the one name it wrote in top; the dialog must
    // return that path exactly.
    const QString file = vxtest::writeForeignNames(top, {{vxtest::kLatinText, "x"}}).first();
    struct Row {
        bool save;
        QString initDir;
        QStringList asked;
    };
    const QString replace = QStringLiteral("caf\uFFFD.txt は既に存在します。\n置き換えますか?");
    // Rows are: open from top, open from folder, and save in top. Only the save expects the
    // replace question, which BoxWatch(true) answers Yes.
    for (const Row &r : {Row{false, top, {}}, Row{false, folder, {}}, Row{true, top, {replace}}}) {
        SCOPED_TRACE(r.save ? "save" : r.initDir == folder ? "open in a folder Qt cannot name" : "open");
        vx::FileDialogRequest req;
        req.save = r.save;
        req.initDir = r.initDir;
        QString shownDir;
        BoxWatch boxes(true);
        whenShown<QFileDialog>([&](QFileDialog &dlg) {
            shownDir = dlg.directory().absolutePath();
            auto *name = dlg.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            // The name is typed as Qt shows it, with U+FFFD in place of the bytes that are not
            // text.
            name->setText(QStringLiteral("caf\uFFFD.txt"));
            QTest::keyClick(name, Qt::Key_Return);
            if (dlg.isVisible())
                dlg.reject();
        });
        const auto chosen = real->fileDialog(req);
        // Every row expects the dialog in top, including the one started in folder.
        EXPECT_EQ(shownDir, top);
        ASSERT_TRUE(chosen);
        EXPECT_EQ(*chosen, QStringList{file});
        EXPECT_EQ(boxes.texts, r.asked);
    }
}

} // namespace
