// The thumbnail build of frmSum: pictures read reduced on worker threads,
// taken into the image list one per turn of the event loop.
#include "frmsum.h"

#include "module11.h"
#include "platform/system/system.h"

#include <QPainter>
#include <QTimer>

namespace {
constexpr qint64 kGrowMs = 100;
} // namespace

namespace browser {

bool ProgressBox::setFraction(double f)
{
    const double before = fraction_;
    fraction_ = std::clamp(f, 0.0, 1.0);
    // A build of many files moves the bar by less than a pixel or a percent
    // per file: only a visible step is drawn and told.
    const int width = contentsRect().width();
    const bool drawn = static_cast<int>(before * width) != static_cast<int>(fraction_ * width);
    if (qRound(before * 100) != qRound(fraction_ * 100) || accessibleDescription().isEmpty())
        setAccessibleDescription(QStringLiteral("%1%").arg(qRound(fraction_ * 100)));
    if (drawn)
        update();
    return drawn;
}

void ProgressBox::paintEvent(QPaintEvent *e)
{
    vx::PictureBox::paintEvent(e);
    if (fraction_ <= 0)
        return;
    QPainter p(this);
    const QRect r = contentsRect();
    p.fillRect(QRect(r.left(), r.top(), static_cast<int>(fraction_ * r.width()), r.height()),
               vx::toQColor(ForeColor()));
}

} // namespace browser


void frmSum::cmdShow_Click()
{
    Module11::BuildThumbnails(*this);
}

void frmSum::cmdCancel_Click()
{
    cmdCancel.setEnabled(false);
}

void frmSum::setBuildingControls(bool on)
{
    cmdCancel.setEnabled(on);
    cmdShow.setEnabled(!on);
    // The list the build reads stays as it was.
    Drive.setEnabled(!on);
    Dir.setEnabled(!on);
}

void frmSum::startBuild()
{
    if (building())
        return;
    dropPageReads();
    ImageList1.Clear();
    last_ = File.ListCount() - 1;
    ThumbCount = 0;
    setBuildingControls(true);
    for (int k = 0; k <= LastCellIndex; ++k) {
        vx::PictureButton &cell = *Command1[static_cast<size_t>(k)];
        cell.setPicture({});
        cell.setCaption(QString());
        cell.setVisible(false);
    }
    // The grid grows with the build, from its first page.
    VScroll1.setEnabled(false);
    VScroll1.setMax(0);
    VScroll1.setValue(0);
    gridGrown_.invalidate();
    ImageList1.setFocus(1);
    // Only what the image list will hold is read now; the rest when shown.
    job_ = std::make_unique<browser::ThumbnailJob>(
        last_ + 1, [this](int i) { return entryPath(i); }, [this](int i) { return ImageList1.wants(i + 1); },
        Picture3.contentsRect().width());
    next_ = 0;
    watchNext();
}

QString frmSum::entryPath(int index) const
{
    return vx::joinPath(folderPrefix(), File.List(index));
}

void frmSum::watchNext()
{
    if (!job_)
        return;
    if (next_ > last_) {
        finishBuild();
        return;
    }
    // A result ready already still comes as an event: one file per turn.
    if (const auto read = job_->result(next_))
        watcher_.setFuture(*read);
    else
        QTimer::singleShot(0, this, [this] { vx::dispatch([this] { takeResult(); }); });
}

void frmSum::takeResult()
{
    if (!job_ || isUnloaded())
        return;
    // A file not read now is counted; its page reads it when shown.
    QImage thumbnail;
    if (const auto read = job_->result(next_)) {
        const vx::ReducedPicture picture = read->resultCount() > 0 ? read->result() : vx::ReducedPicture{};
        thumbnail = Module11::DrawThumbnail(Picture3, picture);
    }
    ImageList1.Add(thumbnail);
    if (Picture4.setFraction(double(next_ + 1) / double(last_ + 1)))
        Picture4.repaint();
    // The window's events run before the stop is looked at.
    QTimer::singleShot(0, this, [this] { vx::dispatch([this] { afterFile(); }); });
}

void frmSum::afterFile()
{
    if (!job_ || isUnloaded())
        return;
    if (!cmdCancel.Enabled()) {
        finishBuild();
        return;
    }
    ++ThumbCount;
    growGrid();
    ++next_;
    watchNext();
}

// While the build runs, the pages built so far can be shown: the scroll bar
// reaches the last of them, and an entry of the page shown appears at once.
void frmSum::growGrid()
{
    // A scroll bar redrawn for every file would cost more than the build:
    // its reach grows a few times a second.
    if (ThumbCount > LastCellIndex && (!gridGrown_.isValid() || gridGrown_.hasExpired(kGrowMs))) {
        VScroll1.setMax((ThumbCount - 24) / 2);
        VScroll1.setEnabled(true);
        gridGrown_.start();
    }
    const int first = VScroll1.Value() * 2 + 1;
    if (ThumbCount >= first && ThumbCount <= first + LastCellIndex)
        Module11::ShowThumbnailPage(*this);
}

void frmSum::finishBuild()
{
    job_.reset();
    watcher_.setFuture(QFuture<vx::ReducedPicture>());
    if (Picture4.setFraction(0))
        Picture4.repaint();
    // A page the user turned to during the build stays shown.
    if (ThumbCount <= LastCellIndex) {
        VScroll1.setMax(0);
        VScroll1.setValue(0);
        VScroll1.setEnabled(false);
    } else {
        VScroll1.setMax((ThumbCount - 24) / 2);
        VScroll1.setEnabled(true);
    }
    Module11::ShowThumbnailPage(*this);
    setBuildingControls(false);
}

void frmSum::stopBuild()
{
    dropPageReads();
    if (!job_)
        return;
    watcher_.disconnect(this);
    job_.reset();
    watcher_.setFuture(QFuture<vx::ReducedPicture>());
}

void frmSum::fetchPage(int first, int last)
{
    ImageList1.setFocus(first);
    // Reads for a page turned away from are not wanted any more.
    for (auto it = pageReads_.begin(); it != pageReads_.end();) {
        if (it->first < first || it->first > last) {
            it->second->future().cancel();
            delete it->second;
            it = pageReads_.erase(it);
        } else {
            ++it;
        }
    }
    const int side = Picture3.contentsRect().width();
    for (int number = first; number <= last && number <= ImageList1.Count(); ++number) {
        if (!ImageList1.Item(number).isNull() || pageReads_.count(number))
            continue;
        auto *read = new QFutureWatcher<vx::ReducedPicture>(this);
        connect(read, &QFutureWatcherBase::finished, this,
                [this, number, read] { vx::dispatch([&] { takePageRead(number, read); }); });
        read->setFuture(browser::readThumbnail(entryPath(number - 1), side, browser::kPagePriority));
        pageReads_.emplace(number, read);
    }
}

void frmSum::takePageRead(int number, QFutureWatcher<vx::ReducedPicture> *read)
{
    const auto it = pageReads_.find(number);
    if (it == pageReads_.end() || it->second != read)
        return;
    pageReads_.erase(it);
    // Its own signal is running.
    read->deleteLater();
    if (isUnloaded() || number > ImageList1.Count() || !ImageList1.wants(number))
        return;
    const QFuture<vx::ReducedPicture> done = read->future();
    const vx::ReducedPicture picture = done.resultCount() > 0 ? done.result() : vx::ReducedPicture{};
    const QImage thumbnail = Module11::DrawThumbnail(Picture3, picture);
    ImageList1.Put(number, thumbnail);
    const int cell = number - (VScroll1.Value() * 2 + 1);
    if (cell >= 0 && cell <= LastCellIndex && number <= ThumbCount)
        Command1[static_cast<size_t>(cell)]->setPicture(thumbnail);
}

void frmSum::dropPageReads()
{
    for (auto &[number, read] : pageReads_) {
        read->future().cancel();
        delete read;
    }
    pageReads_.clear();
}
