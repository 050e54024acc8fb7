// Assistive technology changes a control through Qt's accessibility
// interfaces, as a screen reader does over AT-SPI. Each change must run the
// same handler, once, as the mouse or the keyboard would.
#include "platform/forms/controls.h"
#include "platform/forms/filelists.h"
#include "platform/forms/form.h"
#include "platform/forms/menu.h"
#include "platform/forms/scrollbar.h"
#include "platform/forms/updown.h"
#include "testing/harness.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMenuBar>
#include <QTest>

using namespace vx;

namespace {

class Panel : public Form {
public:
    Panel() : Form(QStringLiteral("Panel")) { setClientSize(9000, 6000); }
    CommandButton Command1{this, QStringLiteral("Command1"), QStringLiteral("OK")};
    CheckBox Check1{this, QStringLiteral("Check1"), QStringLiteral("check")};
    OptionButton Option1{this, QStringLiteral("Option1"), QStringLiteral("one")};
    OptionButton Option2{this, QStringLiteral("Option2"), QStringLiteral("two")};
    ComboBox Combo1{this, QStringLiteral("Combo1"), 2};
    ComboBox Combo2{this, QStringLiteral("Combo2"), 0};
    TextBox Text1{this, QStringLiteral("Text1")};
    ScrollBar HScroll1{this, QStringLiteral("HScroll1"), Qt::Horizontal};
    ListBox List1{this, QStringLiteral("List1")};
    Menu mnuFile{this, QStringLiteral("mnuFile"), QStringLiteral("ファイル")};
    Menu mnuOpen{&mnuFile, QStringLiteral("mnuOpen"), QStringLiteral("開く")};
};

QAccessibleInterface *a11y(QObject *o)
{
    QAccessibleInterface *i = QAccessible::queryAccessibleInterface(o);
    EXPECT_NE(i, nullptr) << o->objectName().toStdString();
    return i;
}

// Runs an accessible action by name and waits until what it does has
// arrived (a pressed button reports its click after a short animation).
void act(QObject *o, const QString &action, const std::function<bool()> &arrived)
{
    QAccessibleInterface *i = a11y(o);
    ASSERT_NE(i, nullptr);
    QAccessibleActionInterface *ai = i->actionInterface();
    ASSERT_NE(ai, nullptr) << o->objectName().toStdString();
    ASSERT_TRUE(ai->actionNames().contains(action))
        << o->objectName().toStdString() << ": " << ai->actionNames().join(QLatin1Char(',')).toStdString();
    ai->doAction(action);
    EXPECT_TRUE(vxtest::waitUntil(arrived)) << o->objectName().toStdString();
}

class Accessibility : public vxtest::GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        QAccessible::setActive(true);
    }
};

} // namespace

TEST_F(Accessibility, ButtonsChecksAndOptionsRunClickOncePerChange)
{
    Panel &p = instance<Panel>();
    p.Show();
    int button = 0, check = 0, one = 0, two = 0;
    p.Command1.Click = [&] { ++button; };
    p.Check1.Click = [&] { ++check; };
    p.Option1.Click = [&] { ++one; };
    p.Option2.Click = [&] { ++two; };

    act(&p.Command1, QAccessibleActionInterface::pressAction(), [&] { return button > 0; });
    EXPECT_EQ(button, 1);

    act(&p.Check1, QAccessibleActionInterface::toggleAction(), [&] { return check > 0; });
    EXPECT_EQ(p.Check1.Value(), 1);
    EXPECT_EQ(check, 1);
    act(&p.Check1, QAccessibleActionInterface::toggleAction(), [&] { return check > 1; });
    EXPECT_EQ(p.Check1.Value(), 0);
    EXPECT_EQ(check, 2);

    act(&p.Option1, QAccessibleActionInterface::toggleAction(), [&] { return one > 0; });
    EXPECT_TRUE(p.Option1.Value());
    EXPECT_EQ(one, 1);
    act(&p.Option2, QAccessibleActionInterface::toggleAction(), [&] { return two > 0; });
    EXPECT_TRUE(p.Option2.Value());
    EXPECT_FALSE(p.Option1.Value());
    EXPECT_EQ(two, 1);
    EXPECT_EQ(one, 1) << "the option turned off runs no Click";

    // The mouse still clicks once, and a value set from code runs Click before
    // the next statement, once.
    QTest::mouseClick(&p.Check1, Qt::LeftButton);
    EXPECT_EQ(check, 3);
    QTest::mouseClick(&p.Option1, Qt::LeftButton);
    EXPECT_EQ(one, 2);
    EXPECT_EQ(two, 1);
    p.Check1.setValue(0);
    EXPECT_EQ(check, 4);
    p.Option2.setValue(true);
    EXPECT_EQ(two, 2);
    EXPECT_EQ(one, 2);
    // The keyboard: space toggles the focused check box.
    p.Check1.setFocus();
    QTest::keyClick(&p.Check1, Qt::Key_Space);
    EXPECT_EQ(p.Check1.Value(), 1);
    EXPECT_EQ(check, 5);
}

TEST_F(Accessibility, TextBoxesAndTypedComboTextRunChange)
{
    Panel &p = instance<Panel>();
    p.Show();
    int text = 0, typed = 0, chosen = 0;
    p.Text1.Change = [&] { ++text; };
    p.Combo2.Change = [&] { ++typed; };
    p.Combo2.Click = [&] { ++chosen; };
    p.Combo2.AddItem(QStringLiteral("alpha"));
    p.Combo2.AddItem(QStringLiteral("beta"));

    QAccessibleInterface *edit = a11y(p.Text1.editor());
    ASSERT_NE(edit, nullptr);
    edit->setText(QAccessible::Value, QStringLiteral("読み上げ"));
    EXPECT_EQ(p.Text1.Text(), QStringLiteral("読み上げ"));
    EXPECT_EQ(text, 1);
    ASSERT_NE(edit->editableTextInterface(), nullptr);
    edit->editableTextInterface()->insertText(0, QStringLiteral("x"));
    EXPECT_EQ(p.Text1.Text(), QStringLiteral("x読み上げ"));
    EXPECT_EQ(text, 2);

    QAccessibleInterface *comboEdit = a11y(p.Combo2.lineEdit());
    ASSERT_NE(comboEdit, nullptr);
    comboEdit->setText(QAccessible::Value, QStringLiteral("gamma"));
    EXPECT_EQ(p.Combo2.Text(), QStringLiteral("gamma"));
    EXPECT_EQ(typed, 1);
    EXPECT_EQ(chosen, 0);
    // Choosing an item is a click, not typing.
    p.Combo2.setFocus();
    QTest::keyClick(p.Combo2.lineEdit(), Qt::Key_Down);
    EXPECT_EQ(typed, 1);
}

TEST_F(Accessibility, ComboListsOpenThroughTheirActionAndChooseWithKeys)
{
    Panel &p = instance<Panel>();
    p.Show();
    int chosen = 0;
    p.Combo1.AddItem(QStringLiteral("a"));
    p.Combo1.AddItem(QStringLiteral("b"));
    p.Combo1.Click = [&] { ++chosen; };
    // Qt's combo box has no accessible way to choose an item: the tool opens
    // its list through the "show menu" action and the keys choose.
    QAbstractItemView *view = p.Combo1.view();
    act(&p.Combo1, QAccessibleActionInterface::showMenuAction(), [&] { return view->isVisible(); });
    ASSERT_TRUE(view->isVisible());
    QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_EQ(p.Combo1.ListIndex(), 1);
    EXPECT_EQ(chosen, 1);
}

// A drop-down list's entry reaches assistive technology as its text and as
// the selected row of its list, whatever sets it; a box typed in has its
// editor for that.
TEST_F(Accessibility, AComboBoxEntryIsReadAsItsTextAndItsListsSelectedRow)
{
    Panel &p = instance<Panel>();
    for (const char *item : {"a", "b", "c"})
        p.Combo1.AddItem(QString::fromUtf8(item));
    p.Combo1.setListIndex(1);
    p.Show();
    const auto entry = [&] {
        QAccessibleTextInterface *text = a11y(&p.Combo1)->textInterface();
        return text ? text->text(0, text->characterCount()) : QStringLiteral("(no text)");
    };
    // Read as a client walks it: the box, then its list.
    const auto selectedRows = [&] {
        QAccessibleTableInterface *table = a11y(&p.Combo1)->child(0)->tableInterface();
        QList<int> rows;
        for (int r = 0; table && r < table->rowCount(); ++r)
            if (table->cellAt(r, 0)->state().selected)
                rows << r;
        return rows;
    };
    EXPECT_EQ(entry(), QStringLiteral("b"));
    EXPECT_EQ(selectedRows(), QList<int>{1});
    p.Combo1.setListIndex(2);
    EXPECT_EQ(entry(), QStringLiteral("c"));
    EXPECT_EQ(selectedRows(), QList<int>{2});
    QTest::keyClick(&p.Combo1, Qt::Key_Up);
    EXPECT_EQ(entry(), QStringLiteral("b")) << "chosen with the keyboard";
    EXPECT_EQ(selectedRows(), QList<int>{1});
    EXPECT_EQ(a11y(&p.Combo2)->textInterface(), nullptr) << "read at its typing box";
    EXPECT_NE(a11y(p.Combo2.lineEdit())->textInterface(), nullptr);
}

TEST_F(Accessibility, ListsAndScrollBarsFollowTheirValueAndSelection)
{
    Panel &p = instance<Panel>();
    p.Show();
    int list = 0, change = 0;
    p.List1.Click = [&] { ++list; };
    p.HScroll1.Change = [&] { ++change; };
    p.List1.AddItem(QStringLiteral("a"));
    p.List1.AddItem(QStringLiteral("b"));
    p.HScroll1.setMax(100);

    QAccessibleInterface *bar = a11y(&p.HScroll1);
    ASSERT_NE(bar->valueInterface(), nullptr);
    bar->valueInterface()->setCurrentValue(40);
    EXPECT_EQ(p.HScroll1.Value(), 40);
    EXPECT_EQ(change, 1);

    QAccessibleInterface *lst = a11y(&p.List1);
    ASSERT_NE(lst, nullptr);
    ASSERT_NE(lst->tableInterface(), nullptr);
    QAccessibleInterface *cell = lst->tableInterface()->cellAt(1, 0);
    ASSERT_NE(cell, nullptr);
    ASSERT_NE(cell->tableCellInterface(), nullptr);
    ASSERT_TRUE(cell->tableCellInterface()->table() != nullptr);
    lst->tableInterface()->selectRow(1);
    EXPECT_EQ(p.List1.ListIndex(), 1);
    EXPECT_EQ(list, 1);
}

TEST_F(Accessibility, LabelsWithHandlersTakeTheKeyboardAndActions)
{
    Panel &p = instance<Panel>();
    Label Label1{&p, QStringLiteral("Label1"), QStringLiteral("ボリューム")};
    Label Label2{&p, QStringLiteral("Label2"), QStringLiteral("plain")};
    int clicks = 0, doubles = 0;
    Label1.Click = [&] { ++clicks; };
    Label1.DblClick = [&] { ++doubles; };
    p.Show();
    EXPECT_EQ(Label1.focusPolicy(), Qt::TabFocus);
    EXPECT_EQ(Label2.focusPolicy(), Qt::NoFocus) << "a label without handlers is passed over";

    Label1.setFocus();
    QTest::keyClick(&Label1, Qt::Key_Space);
    EXPECT_EQ(clicks, 1);
    QTest::keyClick(&Label1, Qt::Key_Return);
    EXPECT_EQ(doubles, 1);

    QAccessibleInterface *a = a11y(&Label1);
    EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("ボリューム"));
    ASSERT_NE(a->actionInterface(), nullptr);
    EXPECT_TRUE(a->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()))
        << a->actionInterface()->actionNames().join(QLatin1Char(',')).toStdString();
    a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(clicks, 2);
    a->actionInterface()->doAction(QStringLiteral("doubleClick"));
    EXPECT_EQ(doubles, 2);
    EXPECT_FALSE(a11y(&Label2)->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
}

// Tab leaves every text box for the next control, a box of many lines too,
// and leaves its text as it was.
TEST_F(Accessibility, TabLeavesTextBoxesOfOneLineAndOfMany)
{
    Panel &p = instance<Panel>();
    TextBox Text2{&p, QStringLiteral("Text2"), true};
    CommandButton Command2{&p, QStringLiteral("Command2"), QStringLiteral("次")};
    Text2.setText(QStringLiteral("メモ"));
    p.Show();
    QApplication::setActiveWindow(&p);
    Text2.setFocus();
    ASSERT_TRUE(vxtest::waitUntil([&] { return Text2.editor()->hasFocus(); }));
    QTest::keyClick(Text2.editor(), Qt::Key_Tab);
    EXPECT_TRUE(Command2.hasFocus()) << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "nothing");
    EXPECT_EQ(Text2.Text(), QStringLiteral("メモ"));
}

// A picture that answers a click is a button to the keyboard and to
// assistive tools, named by its tooltip; one without a click is passed over.
TEST_F(Accessibility, PicturesWithAClickAreButtonsToTheKeyboardAndTools)
{
    Panel &p = instance<Panel>();
    PictureBox Picture1{&p, QStringLiteral("Picture1")};
    PictureBox Picture2{&p, QStringLiteral("Picture2")};
    int clicks = 0;
    Picture1.Click = [&] { ++clicks; };
    Picture1.setToolTip(QStringLiteral("終了します"));
    p.Show();
    EXPECT_EQ(Picture1.focusPolicy(), Qt::TabFocus);
    EXPECT_EQ(Picture2.focusPolicy(), Qt::NoFocus);
    Picture1.setFocus();
    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return})
        QTest::keyClick(&Picture1, key);
    EXPECT_EQ(clicks, 2);
    QAccessibleInterface *a = a11y(&Picture1);
    EXPECT_EQ(a->role(), QAccessible::Button);
    EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("終了します"));
    ASSERT_NE(a->actionInterface(), nullptr);
    a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(clicks, 3);
    EXPECT_NE(a11y(&Picture2)->role(), QAccessible::Button);
}

// A label showing a value is read as the value, even when a window gave it a
// name; what it is stays reachable as its description.
TEST_F(Accessibility, LabelsAreReadAsWhatTheyShow)
{
    Panel &p = instance<Panel>();
    Label Label1{&p, QStringLiteral("Label1")};
    Frame Frame1{&p, QStringLiteral("Frame1"), QStringLiteral("枠")};
    Label Label2{&p, QStringLiteral("Label2"), QString(), &Frame1};
    Label1.setAccessibleName(QStringLiteral("位置"));
    Label1.setAccessibleDescription(QStringLiteral("位置"));
    p.Show();
    Label1.setCaption(QStringLiteral("3/12"));
    Label2.setCaption(QStringLiteral("再生中"));
    EXPECT_EQ(a11y(&Label1)->text(QAccessible::Name), QStringLiteral("3/12"));
    EXPECT_EQ(a11y(&Label1)->text(QAccessible::Description), QStringLiteral("位置"));
    EXPECT_EQ(a11y(&Label2)->text(QAccessible::Name), QStringLiteral("再生中")) << "not the frame's caption";
    Label1.setCaption(QString());
    EXPECT_EQ(a11y(&Label1)->text(QAccessible::Name), QStringLiteral("位置")) << "nothing shown: the name";
}

TEST_F(Accessibility, DriveFolderFileListsAndMenusAnswerToo)
{
    QTemporaryDir tmp;
    QDir(tmp.path()).mkdir(QStringLiteral("sub"));
    QFile(tmp.path() + QStringLiteral("/a.txt")).open(QIODevice::WriteOnly);
    QFile(tmp.path() + QStringLiteral("/b.txt")).open(QIODevice::WriteOnly);

    Panel &p = instance<Panel>();
    FileListBox File1{&p, QStringLiteral("File1")};
    DirListBox Dir1{&p, QStringLiteral("Dir1")};
    p.Show();
    File1.setPath(tmp.path());
    Dir1.setPath(tmp.path());
    int files = 0, dirs = 0, menus = 0;
    File1.Click = [&] { ++files; };
    Dir1.Change = [&] { ++dirs; };
    p.mnuOpen.Click = [&] { ++menus; };

    QAccessibleInterface *fl = a11y(&File1);
    ASSERT_NE(fl->tableInterface(), nullptr);
    fl->tableInterface()->selectRow(1);
    EXPECT_EQ(File1.ListIndex(), 1);
    EXPECT_EQ(files, 1);

    // Menu entries are children of their drop-down's accessible interface.
    QAccessibleInterface *drop = a11y(p.mnuFile.subMenu());
    ASSERT_NE(drop, nullptr);
    QAccessibleInterface *entry = nullptr;
    for (int i = 0; i < drop->childCount(); ++i)
        if (drop->child(i)->text(QAccessible::Name).contains(QStringLiteral("開く")))
            entry = drop->child(i);
    ASSERT_NE(entry, nullptr);
    ASSERT_NE(entry->actionInterface(), nullptr);
    entry->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    vxtest::waitUntil([&] { return menus > 0; });
    EXPECT_EQ(menus, 1);

    // A folder is opened by selecting it and pressing Enter: the table cells
    // have no action of their own to open it.
    QAccessibleInterface *dl = a11y(&Dir1);
    ASSERT_NE(dl->tableInterface(), nullptr);
    const int subRow = Dir1.count() - 1;
    dl->tableInterface()->selectRow(subRow);
    QTest::keyClick(&Dir1, Qt::Key_Return);
    EXPECT_EQ(Dir1.Path(), tmp.path() + QStringLiteral("/sub"));
    EXPECT_EQ(dirs, 1);
}

namespace {

// A window as designers lay one out: captions before their fields, a field
// in a frame, a field after another field, the file chooser, a picture
// button and a position label.
class Design : public Form {
public:
    Design() : Form(QStringLiteral("Design")) { setClientSize(9000, 6000); }
    Label Label1{this, QStringLiteral("Label1"), QStringLiteral("縦の長さ")};
    TextBox Text1{this, QStringLiteral("Text1")};
    Label Label2{this, QStringLiteral("Label2"), QStringLiteral("■切替速度")};
    ScrollBar HScroll1{this, QStringLiteral("HScroll1"), Qt::Horizontal};
    TextBox Text2{this, QStringLiteral("Text2")};
    Label Label3{this, QStringLiteral("Label3"), QStringLiteral("☆倍率☆：")};
    ComboBox Combo1{this, QStringLiteral("Combo1"), 2};
    ListBox List1{this, QStringLiteral("List1")};
    TextBox Text3{this, QStringLiteral("Text3"), true};
    Frame Frame1{this, QStringLiteral("Frame1"), QStringLiteral("保存先")};
    TextBox Text4{this, QStringLiteral("Text4"), false, &Frame1};
    ComboBox Combo2{this, QStringLiteral("Combo2"), 0};
    DriveListBox Drive1{this, QStringLiteral("Drive1")};
    DirListBox Dir1{this, QStringLiteral("Dir1")};
    FileListBox File1{this, QStringLiteral("File1")};
    FileListBox File2{this, QStringLiteral("File2")};
    CommandButton Command1{this, QStringLiteral("Command1")};
    Label Label4{this, QStringLiteral("Label4")};
    ScrollBar VScroll1{this, QStringLiteral("VScroll1"), Qt::Vertical};
    Label Label5{this, QStringLiteral("Label5"), QStringLiteral("■音量")};
    TextBox Text5{this, QStringLiteral("Text5")};
    ScrollBar HScroll2{this, QStringLiteral("HScroll2"), Qt::Horizontal};
    UpDown UpDown1{this, QStringLiteral("UpDown1"), Text5};
    Label Label6{this, QStringLiteral("Label6"), QStringLiteral("では、この機能を修復します。")};
    TextBox Text6{this, QStringLiteral("Text6")};
};

} // namespace

// Each focusable control is read by a name from the design: the label just
// before it (past a slider that goes with it, never past another field),
// the frame around it, what the file chooser's lists hold, a picture
// button's tooltip, an empty label's description; a name the window gives
// wins, and a text box's or combo box's name reaches the editor that takes
// the focus.
TEST_F(Accessibility, ControlsAreNamedFromTheWindowsDesign)
{
    Design &d = instance<Design>();
    d.Text1.setToolTipText(QStringLiteral("ピクセル単位"));
    d.Combo1.AddItem(QStringLiteral("1.0"));
    d.Combo1.setListIndex(0);
    d.Combo2.setAccessibleName(QStringLiteral("倍速"));
    d.File2.setAccessibleName(QStringLiteral("画像ファイル"));
    d.Command1.setToolTipText(QStringLiteral("終了します"));
    d.Label4.Click = [] {};
    d.Label4.setAccessibleDescription(QStringLiteral("画像の番号と数"));
    d.Show();
    const struct {
        const char *what;
        QWidget *read; // where assistive technology reads it
        const char *name;
    } rows[] = {
        {"text box after its label", d.Text1.editor(), "縦の長さ"},
        {"text box after its label and slider", d.Text2.editor(), "切替速度"},
        {"slider after its label", &d.HScroll1, "切替速度"},
        {"combo box after its label", &d.Combo1, "倍率"},
        {"list after a field: no label of its own", &d.List1, ""},
        {"text box after a field", d.Text3.editor(), ""},
        {"text box in a frame", d.Text4.editor(), "保存先"},
        {"combo box named by the window", &d.Combo2, "倍速"},
        {"its typing box", d.Combo2.lineEdit(), "倍速"},
        {"drive list", &d.Drive1, "ドライブ"},
        {"folder list", &d.Dir1, "フォルダ"},
        {"file list", &d.File1, "ファイル"},
        {"file list named by the window", &d.File2, "画像ファイル"},
        {"button without a caption", &d.Command1, "終了します"},
        {"empty label with a click", &d.Label4, "画像の番号と数"},
        {"slider with no label near", &d.VScroll1, "縦スクロール"},
        {"slider after the field its label names", &d.HScroll2, "音量"},
        {"up-down control of a text box", &d.UpDown1, "音量"},
        {"text box after a sentence: it explains, it names nothing", d.Text6.editor(), ""},
    };
    for (const auto &r : rows) {
        QAccessibleInterface *i = a11y(r.read);
        ASSERT_NE(i, nullptr) << r.what;
        EXPECT_EQ(i->text(QAccessible::Name).toStdString(), r.name) << r.what;
    }
    EXPECT_EQ(a11y(d.Text1.editor())->text(QAccessible::Description), QStringLiteral("ピクセル単位"));
    EXPECT_EQ(a11y(&d.Combo1)->text(QAccessible::Value), QStringLiteral("1.0")) << "the entry is its value";
    EXPECT_EQ(a11y(&d.Drive1)->role(), QAccessible::ComboBox);
    for (ScrollBar *bar : {&d.HScroll1, &d.VScroll1})
        EXPECT_TRUE(bar->focusPolicy() & Qt::TabFocus) << bar->Name().toStdString() << ": reached with Tab";


    // The design as it is when the window shows again: a new caption is
    // read, and a name the window gives after all wins.
    d.Label1.setCaption(QStringLiteral("高さ"));
    d.Text4.setAccessibleName(QStringLiteral("保存するフォルダ"));
    d.Label4.setCaption(QStringLiteral("3/12"));
    d.Hide();
    d.Show();
    EXPECT_EQ(a11y(d.Text1.editor())->text(QAccessible::Name), QStringLiteral("高さ"));
    EXPECT_EQ(a11y(d.Text4.editor())->text(QAccessible::Name), QStringLiteral("保存するフォルダ"));
    EXPECT_EQ(a11y(&d.Label4)->text(QAccessible::Name), QStringLiteral("3/12")) << "what it shows";
}
