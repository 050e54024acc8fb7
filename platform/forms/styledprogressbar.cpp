/*
 * Paints a progress bar in set colours. Each setter stores its value and schedules a repaint.
 * paintEvent then fills the back colour and frames it, and inside a two-pixel inset draws the
 * filled share: one solid bar when scrolling is nonzero, otherwise a row of blocks.
 */
#include "styledprogressbar.h"

#include <QPainter>
#include <QStyle>

namespace vx {

StyledProgressBar::StyledProgressBar(Form *form, const QString &name, QWidget *container)
    : ProgressBar(form, name, container)
{
}

void StyledProgressBar::setScrolling(int style)
{
    scrolling_ = style;
    update();
}

void StyledProgressBar::setBarColor(qint32 colour)
{
    barColor_ = colour;
    update();
}

void StyledProgressBar::setBarBackColor(qint32 colour)
{
    barBackColor_ = colour;
    update();
}

void StyledProgressBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRect outer = rect();
    p.fillRect(outer, toQColor(barBackColor_));
    p.setPen(palette().color(QPalette::Mid));
    p.drawRect(outer.adjusted(0, 0, -1, -1));
    const QRect inner = outer.adjusted(2, 2, -2, -2);
    const qint64 span = qint64(maximum()) - minimum();
    if (span <= 0 || inner.width() <= 0)
        return;
    // Computed in 64 bits so that width times range cannot overflow. For example, inner width 100,
    // range 0..200 and value 50 give 25 pixels.
    const int filled = int(qint64(inner.width()) * (qint64(value()) - minimum()) / span);
    const QColor bar = toQColor(barColor_);
    if (scrolling_ != 0) {
        p.fillRect(QRect(inner.left(), inner.top(), filled, inner.height()), bar);
        return;
    }
    // Blocks about two thirds as wide as the bar is high, two pixels apart.
    const int block = std::max(2, inner.height() * 2 / 3);
    // A height of 15 gives 10-pixel blocks at 0, 12 and 24, and the last one is cut to 1 pixel.
    for (int x = 0; x < filled; x += block + 2)
        p.fillRect(QRect(inner.left() + x, inner.top(), std::min(block, filled - x), inner.height()), bar);
}

} // namespace vx
