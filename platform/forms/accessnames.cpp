#include "accessnames.h"

#include "combobox.h"
#include "commandbutton.h"
#include "filelists.h"
#include "frame.h"
#include "label.h"
#include "listbox.h"
#include "picturebox.h"
#include "scrollbar.h"
#include "textbox.h"
#include "updown.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QLineEdit>

namespace vx {

namespace {

// The list that drops down keeps the entry's row selected, so that it reads
// as the chosen one whether it is open or not. The window's own changes of
// the entry come with signals blocked: the row is set again whenever the box
// is read.
void selectEntryInList(QComboBox *combo)
{
    QItemSelectionModel *selection = combo->view()->selectionModel();
    if (!selection)
        return;
    const int row = combo->currentIndex();
    const QModelIndex entry =
        row < 0 ? QModelIndex() : combo->model()->index(row, combo->modelColumn(), combo->rootModelIndex());
    if (entry.isValid() ? selection->selectedIndexes() == QModelIndexList{entry} : !selection->hasSelection())
        return;
    if (entry.isValid())
        selection->select(entry, QItemSelectionModel::ClearAndSelect);
    else
        selection->clearSelection();
}

void followEntryInList(QComboBox *combo)
{
    const char kFollowed[] = "vxEntrySelectedInList";
    if (combo->property(kFollowed).toBool())
        return;
    combo->setProperty(kFollowed, true);
    QObject::connect(combo, &QComboBox::currentIndexChanged, combo, [combo] { selectEntryInList(combo); });
    selectEntryInList(combo);
}

// A combo box read by its name, with the entry it shows as its value. Qt's
// own reads the entry as the name on Linux, so a drive list named "ドライブ"
// would be read as "/", and a combo box without a name as if it had one.
// The entry is also its text (a box typed in has its own editor for that),
// and the entry's row is the one selected in the list: AT-SPI has no value
// text for a combo box, and clients read the entry from one of those two.
class ComboAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit ComboAccessible(QComboBox *box) : QAccessibleWidget(box, QAccessible::ComboBox) {}
    QComboBox *box() const { return static_cast<QComboBox *>(widget()); }
    QString shown() const { return box()->isEditable() ? box()->lineEdit()->text() : box()->currentText(); }

    QString text(QAccessible::Text t) const override
    {
        selectEntryInList(box());
        return t == QAccessible::Value ? shown() : QAccessibleWidget::text(t);
    }
    void *interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TextInterface && !box()->isEditable())
            return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    void selection(int, int *start, int *end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int start, int end) const override
    {
        selectEntryInList(box());
        return shown().mid(start, end - start);
    }
    int characterCount() const override { return int(shown().size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint &) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int *start, int *end) const override
    {
        *start = *end = offset;
        return {};
    }
    // The list that drops down, and the box typed in when there is one.
    int childCount() const override { return box()->isEditable() ? 2 : 1; }
    QAccessibleInterface *child(int index) const override
    {
        selectEntryInList(box());
        if (index == 0)
            return QAccessible::queryAccessibleInterface(box()->view());
        if (index == 1 && box()->isEditable())
            return QAccessible::queryAccessibleInterface(box()->lineEdit());
        return nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (!child)
            return -1;
        if (child->object() == box()->view())
            return 0;
        return box()->isEditable() && child->object() == box()->lineEdit() ? 1 : -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        QLineEdit *edit = box()->lineEdit();
        if (edit && edit->isVisible() && edit->rect().contains(edit->mapFromGlobal(QPoint(x, y))))
            return child(1);
        return nullptr;
    }
    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }
    void doAction(const QString &action) override
    {
        if (action != showMenuAction() && action != pressAction())
            return;
        if (box()->view()->isVisible())
            box()->hidePopup();
        else
            box()->showPopup();
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }
};

QAccessibleInterface *comboAccessible(const QString &, QObject *object)
{
    if (qobject_cast<ComboBox *>(object) || qobject_cast<DriveListBox *>(object))
        return new ComboAccessible(static_cast<QComboBox *>(object));
    return nullptr;
}

// Before any combo box exists: an active accessibility layer asks for a
// widget's interface as soon as the widget is made.
const bool factoryInstalled = (QAccessible::installFactory(comboAccessible), true);

// What we last gave a widget: a name equal to it is ours to replace.
const char kGivenName[] = "vxGivenAccessibleName";
const char kGivenDescription[] = "vxGivenAccessibleDescription";

template <class Get, class Set>
void giveDefault(QWidget *target, const char *given, const QString &value, Get get, Set set)
{
    if (!target)
        return;
    const QString now = (target->*get)();
    if (!now.isEmpty() && now != target->property(given).toString())
        return; // set by the window
    target->setProperty(given, value);
    if (now != value)
        (target->*set)(value);
}

} // namespace

void setDefaultAccessibleName(QWidget *target, const QString &name)
{
    giveDefault(target, kGivenName, name, &QWidget::accessibleName, &QWidget::setAccessibleName);
}

void setDefaultAccessibleDescription(QWidget *target, const QString &description)
{
    giveDefault(target, kGivenDescription, description, &QWidget::accessibleDescription,
                &QWidget::setAccessibleDescription);
}

namespace {

// Controls that take the label before them as their name.
bool isField(const QObject *o)
{
    return qobject_cast<const TextBox *>(o) || qobject_cast<const ComboBox *>(o)
           || qobject_cast<const ListBox *>(o) || qobject_cast<const DriveListBox *>(o)
           || qobject_cast<const DirListBox *>(o) || qobject_cast<const FileListBox *>(o);
}

} // namespace

QString spokenCaption(const QString &caption)
{
    // Marks that set a heading off ("■", "☆…☆") and the colon before a
    // field are read aloud as symbols, not as part of what the field holds.
    static const QString marks = QStringLiteral("■□◆◇●○◎★☆※・▲△▼▽◀▶►");
    QString s = caption.simplified();
    qsizetype from = 0;
    qsizetype to = s.size();
    while (from < to && (marks.contains(s[from]) || s[from].isSpace()))
        ++from;
    while (to > from && (marks.contains(s[to - 1]) || s[to - 1] == QLatin1Char(':') || s[to - 1] == QChar(0xFF1A)
                         || s[to - 1].isSpace()))
        --to;
    return s.mid(from, to - from);
}

namespace {

// The nearest label back from `control` in its container, passing over at
// most `fieldsToPass` fields (a scroll bar beside the field it sets).
QString labelBefore(const QWidget *control, int fieldsToPass)
{
    const QWidget *container = control->parentWidget();
    if (!container)
        return {};
    const QObjectList &siblings = container->children();
    for (qsizetype i = siblings.indexOf(const_cast<QWidget *>(control)) - 1; i >= 0; --i) {
        const QObject *o = siblings[i];
        if (const auto *label = qobject_cast<const Label *>(o)) {
            const QString said = spokenCaption(label->text());
            if (said.isEmpty())
                continue;
            // A sentence explains what follows; it names no field.
            static const QString sentenceEnds = QStringLiteral("。．？！?!");
            if (sentenceEnds.contains(said.back()))
                break;
            return said;
        }
        if (isField(o) && --fieldsToPass < 0)
            break;
    }
    if (const auto *frame = qobject_cast<const Frame *>(container))
        return spokenCaption(frame->Caption());
    return {};
}

} // namespace

// Back from the control to the nearest label, past buttons and scroll bars
// that go with the field, but not past another field: that label is the
// other field's.
QString designLabel(const QWidget *control)
{
    return labelBefore(control, 0);
}

void nameControls(QWidget *window)
{
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (auto *box = qobject_cast<TextBox *>(w)) {
            // Read at the editor inside, which takes the focus.
            const QString own = box->accessibleName();
            setDefaultAccessibleName(box->editor(), own.isEmpty() ? designLabel(box) : own);
            const QString about = box->accessibleDescription();
            setDefaultAccessibleDescription(box->editor(), about.isEmpty() ? box->toolTip() : about);
        } else if (auto *combo = qobject_cast<ComboBox *>(w)) {
            setDefaultAccessibleName(combo, designLabel(combo));
            if (QLineEdit *edit = combo->lineEdit())
                setDefaultAccessibleName(edit, combo->accessibleName());
        } else if (qobject_cast<DriveListBox *>(w)) {
            setDefaultAccessibleName(w, QStringLiteral("ドライブ"));
        } else if (qobject_cast<DirListBox *>(w)) {
            setDefaultAccessibleName(w, QStringLiteral("フォルダ"));
        } else if (qobject_cast<FileListBox *>(w)) {
            setDefaultAccessibleName(w, QStringLiteral("ファイル"));
        } else if (qobject_cast<ListBox *>(w)) {
            setDefaultAccessibleName(w, designLabel(w));
        } else if (auto *button = qobject_cast<CommandButton *>(w)) {
            setDefaultAccessibleName(button, button->text().isEmpty() ? button->toolTip() : QString());
        } else if (auto *picture = qobject_cast<PictureBox *>(w); picture && picture->Click) {
            setDefaultAccessibleName(picture, picture->toolTip());
        } else if (auto *bar = qobject_cast<ScrollBar *>(w)) {
            // One without a label moves what it is beside (a picture, a page of thumbnails).
            QString name = labelBefore(w, 1);
            if (name.isEmpty())
                name = bar->orientation() == Qt::Horizontal ? QStringLiteral("横スクロール") : QStringLiteral("縦スクロール");
            setDefaultAccessibleName(w, name);
        } else if (auto *spin = qobject_cast<UpDown *>(w)) {
            if (TextBox *buddy = spin->buddy())
                setDefaultAccessibleName(spin, buddy->editor()->accessibleName());
        }
        if (auto *combo = qobject_cast<QComboBox *>(w))
            followEntryInList(combo);
    }
}

} // namespace vx
