/*
 * A top-level window with a client widget under a menu bar that is built only when needed; sizes
 * and positions are in twips, turned into pixels. When a window has to be moved to stay within
 * reach on screen, asked_ keeps the requested position, and Left and Top report it until the
 * window is moved elsewhere. Unload() uses mode 1 and a close of the window uses mode 0; in both,
 * QueryUnload and then Unload may cancel. If neither does, discard removes the form from the
 * registry, stops its timers, hides it, ends a modal show and deletes it once the running handlers
 * return.
 */
#include "form.h"

#include "accessnames.h"
#include "colors.h"
#include "menu.h"
#include "nativetitle.h"
#include "reach.h"
#include "platform/core/errors.h"
#include "platform/core/fsname.h"
#include "platform/dialogs/dialogs.h"
#include "platform/system/system.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QWindow>

namespace vx {

// Not deleted on close: discard deletes it after an unload. No widget fills its own background;
// paintEvent paints backColor_.
Form::Form(const QString &name) : QWidget(nullptr), backColor_(syscolor::ButtonFace)
{
    setObjectName(name);
    setWindowTitle(name);
    setAttribute(Qt::WA_DeleteOnClose, false);
    client_ = new QWidget(this);
    client_->setObjectName(QStringLiteral("client"));
    client_->setAutoFillBackground(false);
    setAutoFillBackground(false);
    setAcceptDrops(true);
}

Form::~Form()
{
    // Menus still listed are told first; they may outlive the form.
    for (Menu *m : topMenus_)
        m->formGone();
    FormRegistry::remove(this);
}

// The position asked for when the window had to be moved, else where it really is.
QPoint Form::modelPos() const { return asked_ ? *asked_ : pos(); }
double Form::Left() const { return toTwips(modelPos().x()); }
double Form::Top() const { return toTwips(modelPos().y()); }
// Width and Height include the frame; setWidth and setHeight take it off again.
double Form::Width() const { return toTwips(frameGeometry().width()); }
double Form::Height() const { return toTwips(frameGeometry().height()); }
void Form::setLeft(double twips) { moveTo(QPoint(toPixels(twips), modelPos().y())); }
void Form::setTop(double twips) { moveTo(QPoint(modelPos().x(), toPixels(twips))); }
void Form::Move(double left, double top) { moveTo(QPoint(toPixels(left), toPixels(top))); }

void Form::moveTo(QPoint pixels)
{
    // A new request replaces any earlier one.
    asked_.reset();
    move(pixels);
    // A hidden window is checked when it is shown, in setVisible.
    if (isVisible())
        keepWithinReach();
}

void Form::keepWithinReach(bool framed)
{
    const QPoint at = pos();
    const QRect frame(at, frameGeometry().size());
    // Once shown, the frame is known: a window placed before fits wholly.
    const QPoint to = framed ? ontoNearest(frame, screenAreas()) : reachablePosition(frame, screenAreas());
    if (to == at)
        return;
    // Only the first move is recorded, so later moves keep the position first asked for.
    if (!asked_)
        asked_ = at;
    // placing_ tells moveEvent this move is the form's own.
    placing_ = true;
    move(to);
    placing_ = false;
    placed_ = to;
}

void Form::setVisible(bool visible)
{
    if (visible && !isVisible())
        keepWithinReach();
    QWidget::setVisible(visible);
}

void Form::moveEvent(QMoveEvent *e)
{
    QWidget::moveEvent(e);
    // Moved by the user (or the desktop): that is where it is now.
    if (asked_ && !placing_ && pos() != placed_)
        asked_.reset();
}

void Form::setWidth(double twips)
{
    // Frame thickness in pixels: with a frame 400 pixels wide around 392 of client area, 400
    // twips' worth of pixels leaves 392 for the widget.
    const int frame = frameGeometry().width() - width();
    resize(std::max(1, toPixels(twips) - frame), height());
}

void Form::setHeight(double twips)
{
    const int frame = frameGeometry().height() - height();
    resize(width(), std::max(1, toPixels(twips) - frame));
}

double Form::ScaleWidth() const { return toTwips(client_->width()); }
double Form::ScaleHeight() const { return toTwips(client_->height()); }

void Form::setClientSize(double widthTwips, double heightTwips)
{
    // The menu bar is added so the client area gets the whole size asked for.
    const int menuH = (menuBar_ && !menuBar_->isHidden()) ? menuBar_->sizeHint().height() : 0;
    resize(toPixels(widthTwips), toPixels(heightTwips) + menuH);
    layoutClient();
}

void Form::setBackColor(qint32 colour)
{
    // Painted, not put in the palette: a palette would pass the colour on to
    // the menu bar and every control.
    backColor_ = colour;
    update();
}

void Form::paintEvent(QPaintEvent *e)
{
    QPainter p(this);
    p.fillRect(e->rect(), toQColor(backColor_));
}

void Form::setMousePointer(int pointer)
{
    pointer_ = pointer;
    applyMousePointer(this, pointer);
}

// Changing a window's flags hides it; that hide must not end a modal show.
void Form::setFlagKeepingShown(Qt::WindowType flag, bool on)
{
    const bool wasVisible = isVisible();
    // hideEvent sees reshowing_ and sends no modalEnded for the hide that setWindowFlag causes.
    reshowing_ = true;
    setWindowFlag(flag, on);
    if (wasVisible)
        show();
    reshowing_ = false;
}

void Form::setBorderless(bool on) { setFlagKeepingShown(Qt::FramelessWindowHint, on); }
void Form::setTopmost(bool on) { setFlagKeepingShown(Qt::WindowStaysOnTopHint, on); }

bool Form::Topmost() const { return windowFlags().testFlag(Qt::WindowStaysOnTopHint); }

void Form::beginDragMove()
{
    if (QWindow *w = windowHandle()) {
        // When the window system moves the window, the mouse events below do nothing.
        if (w->startSystemMove())
            return;
    }
    // No window manager to do it: follow the pointer ourselves.
    dragging_ = true;
    // Offset from the window to the pointer, kept while following the pointer.
    dragOffset_ = QCursor::pos() - pos();
    grabMouse();
}

void Form::mouseMoveEvent(QMouseEvent *e)
{
    if (dragging_) {
        move(e->globalPosition().toPoint() - dragOffset_);
        return;
    }
    QWidget::mouseMoveEvent(e);
}

void Form::mouseReleaseEvent(QMouseEvent *e)
{
    if (dragging_) {
        dragging_ = false;
        releaseMouse();
        return;
    }
    QWidget::mouseReleaseEvent(e);
}

void Form::dragEnterEvent(QDragEnterEvent *e) { acceptFileDrag(e, OLEDragDrop); }
void Form::dropEvent(QDropEvent *e) { deliverFileDrop(e, OLEDragDrop); }

void Form::Show(int modal)
{
    // An unloaded form is never shown again.
    if (unloaded_)
        return;
    if (modal) {
        // A modal show of a form that is already visible raises error 400.
        if (isVisible())
            vx::raise(400, QStringLiteral("フォームは既に表示されています。モーダル表示にすることはできません。"));
        dialogDriver().runModal(*this);
        return;
    }
    show();
    // On the offscreen platform the window is only shown, not raised or activated.
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) {
        raise();
        activateWindow();
    }
}

void Form::Hide()
{
    hide();
}

bool Form::runUnloadHandlers(int mode)
{
    int cancel = 0;
    // A non-zero cancel from QueryUnload stops the unload before Unload runs.
    Form_QueryUnload(cancel, mode);
    if (cancel)
        return false;
    Form_Unload(cancel);
    return cancel == 0;
}

bool Form::Unload()
{
    // A form already unloaded, or one in the middle of unloading, counts as done.
    if (unloaded_ || unloading_)
        return true;
    unloading_ = true;
    bool ok = false;
    try {
        ok = runUnloadHandlers(1);
    } catch (...) {
        // Cleared even when a handler throws, so the form can be unloaded later.
        unloading_ = false;
        throw;
    }
    unloading_ = false;
    if (!ok)
        return false;
    discard();
    return true;
}

void Form::discard()
{
    // Set first: the close, resize and show handlers then skip their events.
    unloaded_ = true;
    FormRegistry::remove(this);
    for (QObject *o : findChildren<QObject *>()) {
        if (auto *t = qobject_cast<QTimer *>(o))
            t->stop();
    }
    hide();
    // Ends a modal show even if the hide above already did.
    emit modalEnded();
    // Deleted only once the running handlers return, since they may still use the form.
    deleteWhenHandlersReturn(this);
}

void Form::closeEvent(QCloseEvent *e)
{
    if (programEnded() || unloaded_) {
        e->accept();
        return;
    }
    if (unloading_) {
        // A close that comes while its unload handlers are running is refused.
        e->ignore();
        return;
    }
    bool ok = false;
    unloading_ = true;
    // The handlers run through dispatch; they may end the program, and then the close is accepted.
    dispatch([&] { ok = runUnloadHandlers(0); });
    unloading_ = false;
    if (programEnded()) {
        e->accept();
        return;
    }
    if (!ok) {
        e->ignore();
        return;
    }
    e->accept();
    discard();
}

void Form::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    // The client area follows the form before Form_Resize runs.
    layoutClient();
    if (!unloaded_)
        dispatch([this] { Form_Resize(); });
}

void Form::hideEvent(QHideEvent *e)
{
    QWidget::hideEvent(e);
    // Minimizing and other hides from the window system do not end a modal show, and neither does
    // a change of flags.
    if (!e->spontaneous() && !reshowing_)
        emit modalEnded();
}

void Form::setCaption(const QString &c)
{
    setWindowTitle(fsname::displayText(c));
    applyEmptyDesktopTitle(this);
}

void Form::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    nameControls(this);
    // Still where it was put before the frame was known: fitted again, now with the whole frame.
    if (asked_ && pos() == placed_)
        keepWithinReach(true);
    applyEmptyDesktopTitle(this);
    // Only shows made by the program fire Activate.
    if (!e->spontaneous() && !unloaded_)
        dispatch([this] { Form_Activate(); });
}

void Form::layoutClient()
{
    int top = 0;
    if (menuBar_ && !menuBar_->isHidden()) {
        const int h = menuBar_->sizeHint().height();
        menuBar_->setGeometry(0, 0, width(), h);
        top = h;
    }
    // The client area fills what is under the menu bar, never a negative height.
    client_->setGeometry(0, top, width(), std::max(0, height() - top));
}

void Form::registerMenu(Menu *menu)
{
    topMenus_.push_back(menu);
    // Without a bar, menuVisibilityChanged builds it when an entry becomes visible.
    if (menuBar_)
        menuBar_->addAction(menu->action());
    menuVisibilityChanged();
}

void Form::unregisterMenu(Menu *menu)
{
    std::erase(topMenus_, menu);
}

void Form::menuVisibilityChanged()
{
    // A bar with no visible entry is not shown (pop-up-only menus), and not
    // built until one is.
    bool any = false;
    for (const Menu *m : topMenus_)
        any = any || m->action()->isVisible();
    // Built only once a top menu is visible, with every menu added and told.
    if (!menuBar_) {
        if (!any)
            return;
        menuBar_ = new QMenuBar(this);
        menuBar_->setObjectName(QStringLiteral("menuBar"));
        menuBar_->setNativeMenuBar(false);
        menuBar_->hide();
        for (Menu *m : topMenus_) {
            menuBar_->addAction(m->action());
            m->barBuilt();
        }
    }
    QMenuBar *bar = menuBar_;
    const int oldH = bar->isHidden() ? 0 : bar->sizeHint().height();
    bar->setVisible(any);
    const int newH = bar->isHidden() ? 0 : bar->sizeHint().height();
    // The window grows or shrinks by the bar's change so the client area keeps its size: a bar of
    // 24 pixels appearing makes a window 300 pixels high 324.
    if (oldH != newH)
        resize(width(), height() + newH - oldH);
    layoutClient();
}

void Form::PopupMenu(Menu &menu)
{
    // Shown where the pointer is now.
    dialogDriver().popupMenu(*this, menu, QCursor::pos());
}

} // namespace vx
