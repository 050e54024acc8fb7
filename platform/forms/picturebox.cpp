/*
 * Draws a pixmap inside a framed box and turns the user's input into the box's handlers. Mouse
 * handlers run through dispatch with coordinates scaled by toTwips(1), while Click and DblClick go
 * through fire. When Click is set, the box also acts as a button: an accessibility factory
 * installed at static initialization wraps each PictureBox so its press action calls press(), and
 * Space or Enter do the same once showEvent has made the box reachable with Tab.
 */
#include "picturebox.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace vx {

namespace {

// A picture that answers a click is a button to assistive tools: pressed
// through its action, named by its tooltip (accessnames.h).
class PictureAccessible : public QAccessibleWidget {
public:
    explicit PictureAccessible(PictureBox *box) : QAccessibleWidget(box, QAccessible::Client) {}
    PictureBox *box() const { return static_cast<PictureBox *>(widget()); }
    // Read on each query, so setting Click after the interface exists changes the role.
    QAccessible::Role role() const override { return box()->Click ? QAccessible::Button : QAccessible::Client; }
    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        if (box()->Click)
            names << pressAction();
        return names;
    }
    void doAction(const QString &action) override
    {
        if (action == pressAction() && box()->Click)
            box()->press();
        else
            QAccessibleWidget::doAction(action);
    }
};

// Answers only for PictureBox objects; nullptr leaves any other object to other factories.
QAccessibleInterface *pictureAccessible(const QString &, QObject *object)
{
    if (auto *box = qobject_cast<PictureBox *>(object))
        return new PictureAccessible(box);
    return nullptr;
}

// The comma expression lets installFactory run during static initialization of this translation
// unit.
const bool factoryInstalled = (QAccessible::installFactory(pictureAccessible), true);

} // namespace

PictureBox::PictureBox(Form *form, const QString &name, QWidget *container)
    : Control(form, name, container)
{
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
}

void PictureBox::press()
{
    fire(Click);
}

void PictureBox::showEvent(QShowEvent *e)
{
    QFrame::showEvent(e);
    // Handlers are set by the window's load, before it shows: a picture that
    // answers a click is reached with Tab like a button.
    if (Click && focusPolicy() == Qt::NoFocus)
        setFocusPolicy(Qt::TabFocus);
}

void PictureBox::keyPressEvent(QKeyEvent *e)
{
    if ((e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !e->isAutoRepeat()
        && Click && focusPolicy() == Qt::TabFocus) {
        press();
        return;
    }
    QFrame::keyPressEvent(e);
}

void PictureBox::setPicture(const QPixmap &pm)
{
    picture_ = pm;
    update();
}

void PictureBox::setBorderStyle(int style)
{
    setFrameShape(style ? QFrame::Box : QFrame::NoFrame);
}

void PictureBox::paintEvent(QPaintEvent *e)
{
    QFrame::paintEvent(e);
    if (picture_.isNull())
        return;
    QPainter p(this);
    const QRect r = contentsRect();
    if (stretch_) {
        // Scaled up or down to fit, then centred: a 200x100 picture in a 100x100 box becomes
        // 100x50 and is drawn 25 pixels down.
        QPixmap scaled = picture_.scaled(r.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        p.drawPixmap(r.x() + (r.width() - scaled.width()) / 2, r.y() + (r.height() - scaled.height()) / 2, scaled);
    } else {
        p.drawPixmap(r.topLeft(), picture_);
    }
}

void PictureBox::mousePressEvent(QMouseEvent *e)
{
    pressed_ = true;
    const QPointF pt = e->position();
    const int button = mouseButtonValue(e->button());
    const int shift = shiftValue(e->modifiers());
    // dispatch runs the lambda before returning, skips it once the program has ended, and shows a
    // handler's error in a message box.
    dispatch([&] {
        if (MouseDown)
            MouseDown(button, shift, static_cast<float>(toTwips(1) * pt.x()), static_cast<float>(toTwips(1) * pt.y()));
    });
}

void PictureBox::mouseMoveEvent(QMouseEvent *e)
{
    const QPointF pt = e->position();
    const int buttons = mouseButtonValue(e->buttons());
    const int shift = shiftValue(e->modifiers());
    dispatch([&] {
        if (MouseMove)
            MouseMove(buttons, shift, static_cast<float>(toTwips(1) * pt.x()), static_cast<float>(toTwips(1) * pt.y()));
    });
}

void PictureBox::mouseReleaseEvent(QMouseEvent *e)
{
    const QPointF pt = e->position();
    const int button = mouseButtonValue(e->button());
    const int shift = shiftValue(e->modifiers());
    // Cleared before MouseUp runs, so a release without a press on this box fires no Click.
    const bool wasPressed = pressed_;
    pressed_ = false;
    dispatch([&] {
        if (MouseUp)
            MouseUp(button, shift, static_cast<float>(toTwips(1) * pt.x()), static_cast<float>(toTwips(1) * pt.y()));
    });
    // Releasing outside the box after a left press cancels the Click.
    if (wasPressed && e->button() == Qt::LeftButton && rect().contains(pt.toPoint()))
        fire(Click);
}

void PictureBox::mouseDoubleClickEvent(QMouseEvent *e)
{
    (void)e;
    // Only DblClick fires here; the press and release before it have already given their own
    // events.
    fire(DblClick);
}

} // namespace vx
