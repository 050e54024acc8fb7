#include "accessnames.h"

#include "combobox.h"
#include "commandbutton.h"
#include "filelists.h"
#include "frame.h"
#include "label.h"
#include "listbox.h"
#include "textbox.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QLineEdit>

namespace vx {

namespace {

// A combo box read by its name, with the entry it shows as its value. Qt's
// own reads the entry as the name on Linux, so a drive list named "ドライブ"
// would be read as "/", and a combo box without a name as if it had one.
class ComboAccessible : public QAccessibleWidget {
public:
    explicit ComboAccessible(QComboBox *box) : QAccessibleWidget(box, QAccessible::ComboBox) {}
    QComboBox *box() const { return static_cast<QComboBox *>(widget()); }

    QString text(QAccessible::Text t) const override
    {
        const QString shown = box()->isEditable() ? box()->lineEdit()->text() : box()->currentText();
        return t == QAccessible::Value ? shown : QAccessibleWidget::text(t);
    }
    // The list that drops down, and the box typed in when there is one.
    int childCount() const override { return box()->isEditable() ? 2 : 1; }
    QAccessibleInterface *child(int index) const override
    {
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

QString designLabel(const QWidget *control)
{
    const QWidget *container = control->parentWidget();
    if (!container)
        return {};
    // Back from the control to the nearest label, past buttons and scroll
    // bars that go with the field, but not past another field: that label
    // is the other field's.
    const QObjectList &siblings = container->children();
    for (qsizetype i = siblings.indexOf(const_cast<QWidget *>(control)) - 1; i >= 0; --i) {
        const QObject *o = siblings[i];
        if (const auto *label = qobject_cast<const Label *>(o)) {
            if (!label->text().trimmed().isEmpty())
                return label->text().simplified();
            continue;
        }
        if (isField(o))
            break;
    }
    if (const auto *frame = qobject_cast<const Frame *>(container))
        return frame->Caption().simplified();
    return {};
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
        }
    }
}

} // namespace vx
