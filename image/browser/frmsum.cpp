/*
 * Thumbnail browser window. The constructor lays 25 picture buttons in a 5 x 5 grid inside
 * Picture1 and wires each to Command1_Click with its index. Form_Load restores colours, speed,
 * position and folder, and sizes the hidden full-screen window to its screen. A folder change
 * clears the grid and the image list. Clicking a file or a cell opens it full screen or in Form33,
 * depending on the stored Window setting. Timer1 drives the slide show by stepping the file list.
 * Finished decodes reach takeResult through watcher_.
 */
#include "frmsum.h"
#include "platform/forms/events.h"

#include "form18.h"
#include "form33.h"
#include "frmfullscreen.h"
#include "image/viewer/handover.h"
#include "image/viewer/viewer.h"
#include "keys.h"
#include "module11.h"
#include "platform/core/errors.h"
#include "platform/system/system.h"
#include "suite/folders.h"
#include "suite/settings.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>

namespace keys = browser::keys;

namespace {
// Cell size in twips: 5 x 1815 = 9075 fits Picture1's width of 9135, and 5 x 1695 = 8475 fits its
// height of 8535.
constexpr int kCellWidth = 1815;
constexpr int kCellHeight = 1695;
} // namespace

frmSum::frmSum() : vx::Form(QStringLiteral("frmSum"))
{
    setCaption(QStringLiteral("Graphic Rondix Ⅱ Version1.9"));
    setClientSize(12465, 9255);
    // A fixed single border: the user cannot resize the window.
    setFixedSize(size());
    File.setPattern(QStringLiteral("*.bmp;*.jpg;*.ico;*.wmf;*.emf;*.dib;*.cur;*.jpeg"));
    Picture1.setBackColor(0);
    Picture1.setBorderStyle(0);
    // Cell i sits at column i % 5 and row i / 5; for example, cell 6 is at column 1, row 1, so at
    // (1815, 1695).
    for (int i = 0; i < 25; ++i) {
        auto cell = std::make_unique<vx::PictureButton>(this, QStringLiteral("Command1(%1)").arg(i), &Picture1);
        cell->Move((i % 5) * kCellWidth, (i / 5) * kCellHeight, kCellWidth, kCellHeight);
        cell->Click = [this, i] { Command1_Click(i); };
        QFont small = cell->font();
        // One point smaller than the default font, but never below 6 points.
        small.setPointSizeF(std::max(6.0, small.pointSizeF() - 1));
        cell->setFont(small);
        Command1[static_cast<size_t>(i)] = std::move(cell);
    }
    Picture3.setBorderStyle(0);
    Picture3.setVisible(false);
    Picture2.setBorderStyle(0);
    Picture2.setVisible(false);
    VScroll1.setMin(0);
    VScroll1.setMax(0);
    VScroll1.setSmallChange(1);
    VScroll1.setLargeChange(5);
    Picture4.Move(120, 8760, 2775, 375);
    Picture4.setToolTipText(QStringLiteral("プログレスバー"));
    Picture4.setAccessibleName(QStringLiteral("プログレスバー"));
    Label1.setToolTipText(QStringLiteral("フォルダ内の表示できる画像ファイル数"));
    Label1.setBackColor(vx::syscolor::ButtonFace);
    Label1.setAlignment(Qt::AlignCenter);
    Label1.setFocusPolicy(Qt::StrongFocus);
    Label1.installEventFilter(this);

    vx::bindEvents(*this);
    // The finished signal is not acted on at once: takeResult is dispatched as a form event.
    connect(&watcher_, &QFutureWatcherBase::finished, this, [this] { vx::dispatch([this] { takeResult(); }); });
}

frmSum::~frmSum()
{
    // Drops the job and cancels page reads before members go, so no read result is taken into a
    // destroyed window.
    stopBuild();
}

void frmSum::setPicture(const vx::Picture &p)
{
    picture_ = p;
    // paintEvent draws picture_ at the client area's top-left, over the base painting.
    update();
}

void frmSum::paintEvent(QPaintEvent *e)
{
    vx::Form::paintEvent(e);
    if (picture_.isNull())
        return;
    QPainter p(this);
    p.drawImage(client()->geometry().topLeft(), picture_.image);
}

void frmSum::Form_Load()
{
    // Index of the last of the 25 cells; the build and paging loops run from 0 to this value.
    LastCellIndex = 24;
    LastDrive = Drive.Drive();
    for (auto &cell : Command1)
        cell->setVisible(false);
    cmdCancel.setEnabled(false);
    // The drive's current folder, as the original's first drive change gave:
    // a drive here is a mount point, whose top is not where the program runs.
    Dir_Change();
    VScroll1.setEnabled(false);
    // Form33 is given the same colour, read once here.
    const qint32 formColor = suite::GetColor(keys::Section, keys::FormColor, keys::FormColorDefault);
    setBackColor(formColor);
    vx::instance<Form33>().setBackColor(formColor);
    const qint32 fileColor = suite::GetColor(keys::Section, keys::FileColor, keys::FileColorDefault);
    Drive.setBackColor(fileColor);
    Dir.setBackColor(fileColor);
    File.setBackColor(fileColor);
    Picture4.setForeColor(suite::GetColor(keys::Section, keys::PicColor, keys::PicColorDefault));
    Picture4.setBackColor(suite::GetColor(keys::Section, keys::PicBackColor, keys::PicBackColorDefault));
    const qint32 sumColor = suite::GetColor(keys::Section, keys::SumColor, keys::SumColorDefault);
    for (auto &cell : Command1)
        cell->setBackColor(sumColor);
    Picture1.setBackColor(sumColor);
    Picture2.setBackColor(sumColor);
    Picture3.setBackColor(sumColor);
    const qint32 fullColor = suite::GetColor(keys::Section, keys::FullColor, keys::FullColorDefault);
    frmFullScreen &full = vx::instance<frmFullScreen>();
    full.setBackColor(fullColor);
    full.Picture1.setBackColor(fullColor);
    suite::applyPointer(*this);
    vx::instance<Form18>().HScroll1.setValue(Form18::storedSpeed());
    suite::restorePosition(*this, keys::Section, keys::PositionDefault);
    // A failure reading AddList or sizing the full-screen window is swallowed, and the stored
    // folder is still restored.
    try {
        Module11::LoadAddList(AddList);
        full.Hide();
        // The full-screen window is sized to the geometry of its own screen, or of the primary
        // screen if it has none, converted to twips.
        if (const QScreen *s = full.screen() ? full.screen() : QGuiApplication::primaryScreen()) {
            full.setWidth(vx::toTwips(s->geometry().width()));
            full.setHeight(vx::toTwips(s->geometry().height()));
        }
    } catch (const vx::RuntimeError &) {
    }
    suite::restoreFolder(Drive, Dir, keys::Section, keys::Dir, keys::DirDefault, keys::Drive, keys::DriveDefault);
}

void frmSum::Form_Unload(int &cancel)
{
    (void)cancel;
    // The build lets go of the window before anything else.
    stopBuild();
    pauseSlideShow();
    // The browser kind is stored, so the next start opens the browser.
    suite::SaveSetting(keys::Section, suite::keys::FormKind, keys::KindBrowser);
    suite::SaveSetting(keys::Section, keys::Dir, Dir.Path());
    suite::SaveSetting(keys::Section, keys::Drive, Drive.Drive());
    vx::unload<Form33>();
    suite::savePosition(*this, keys::Section);
}

void frmSum::Command2_Click()
{
    suite::SaveSetting(keys::Section, suite::keys::FormKind, keys::KindBrowser);
    pauseSlideShow();
    // The window is only hidden, not unloaded, so a running build finishes into it.
    Hide();
    vx::unload<Form33>();
    suite::SaveSetting(keys::Section, keys::Dir, Dir.Path());
    suite::SaveSetting(keys::Section, keys::Drive, Drive.Drive());
    suite::savePosition(*this, keys::Section);
}

void frmSum::Command3_Click()
{
    // The viewer kind is stored before this window is left for the first viewer.
    suite::SaveSetting(keys::Section, suite::keys::FormKind, keys::KindViewer);
    pauseSlideShow();
    Hide();
    vx::unload<Form33>();
    viewer::openViewer(viewer::Viewer::First);
}

void frmSum::Command4_Click()
{
    vx::ShowFileProperties(vx::joinPath(Dir.Path(), File.FileName()));
}

void frmSum::Command5_Click()
{
    // Form18's speed scroll bar supplies the interval in milliseconds.
    viewer::toggleSlideShow(Timer1, Command5, vx::instance<Form18>().HScroll1.Value());
}

void frmSum::pauseSlideShow()
{
    Timer1.setEnabled(false);
    Command5.setCaption(QStringLiteral("スライド再開"));
    Command5.setToolTipText(QStringLiteral("スライドショーを再開します"));
}

void frmSum::Command8_Click()
{
    vx::instance<Form18>().Show(1);
}

void frmSum::Drive_Change()
{
    try {
        Dir.setPath(Drive.Drive());
        // LastDrive changes only after the folder change succeeded, so it always names a drive
        // that worked.
        LastDrive = Drive.Drive();
    } catch (const vx::RuntimeError &e) {
        vx::MsgBox(QStringLiteral("エラー\n") + e.description(), vx::vbCritical);
        try {
            // Stepping back may itself fail; that second error is ignored.
            Drive.setDrive(LastDrive);
        } catch (const vx::RuntimeError &) {
        }
    }
}

void frmSum::Dir_Change()
{
    File.setPath(Dir.Path());
    // Show is offered only when the folder has entries; the label shows their count.
    cmdShow.setEnabled(File.ListCount() > 0);
    Label1.setCaption(QString::number(File.ListCount()));
    for (auto &cell : Command1) {
        cell->setPicture({});
        cell->setCaption(QString());
        cell->setVisible(false);
    }
    VScroll1.setEnabled(false);
    // Reads for the old folder are cancelled before the image list they would fill is cleared.
    dropPageReads();
    ImageList1.Clear();
}

// The count label refreshes from the keyboard too.
bool frmSum::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == &Label1 && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) {
            vx::fire(Label1.Click);
            return true;
        }
    }
    return vx::Form::eventFilter(watched, e);
}

void frmSum::Label1_Click()
{
    // Refreshing would change the list the build reads by index.
    if (building())
        return;
    Dir.Refresh();
    File.Refresh();
}

void frmSum::VScroll1_Change()
{
    Module11::ShowThumbnailPage(*this);
}

void frmSum::VScroll1_Scroll()
{
    Module11::ShowThumbnailPage(*this);
}

QString frmSum::folderPrefix() const
{
    return File.Path();
}

void frmSum::showFullScreen(const QString &path)
{
    frmFullScreen &full = vx::instance<frmFullScreen>();
    // The list's click may have just decoded the same file.
    if (!vx::IsPictureOf(full.Picture1.Picture(), path))
        full.Picture1.setPicture(vx::LoadPicture(path));
    full.Picture1.setStretch(false);
    full.centrePicture();
    full.Show();
    full.activateWindow();
    full.Picture1.setFocus();
}

void frmSum::File_Click()
{
    // A Window value of 0 opens full screen; any other value opens Form33.
    const double window = suite::GetDouble(keys::Section, keys::Window, keys::WindowDefault);
    try {
        if (window == 0) {
            showFullScreen(vx::joinPath(File.Path(), File.FileName()));
        } else {
            // A hidden picture window still holds what it showed last.
            const bool loaded = vx::isLoaded<Form33>();
            Form33 &v = vx::instance<Form33>();
            if (loaded && !v.Visible())
                v.ShowCurrent();
            v.Show();
        }
    } catch (const vx::RuntimeError &) {
    }
}

void frmSum::Command1_Click(int index)
{
    const double window = suite::GetDouble(keys::Section, keys::Window, keys::WindowDefault);
    // One scroll step moves two entries; for example, scroll value 1 and cell 23 give entry 25.
    const int entry = VScroll1.Value() * 2 + index;
    // A cell past the list's end does nothing.
    if (entry >= File.ListCount())
        return;
    // The cell of the entry selected already opens it too.
    if (File.ListIndex() == entry)
        File_Click();
    else
        File.setListIndex(entry);
    if (window == 0) {
        if (vx::isLoaded<frmFullScreen>())
            vx::instance<frmFullScreen>().centrePicture();
    } else {
        // Unloading first makes the window open fresh on the entry just selected.
        vx::unload<Form33>();
        vx::instance<Form33>().Show();
    }
}

void frmSum::Timer1_Timer()
{
    // From the last entry the index goes to -1, so the step below wraps to 0; for example, with 3
    // entries, index 2 becomes -1 and then 0.
    if (File.ListIndex() + 1 == File.ListCount())
        File.setListIndex(-1);
    try {
        const int count = File.ListCount();
        File.setListIndex(File.ListIndex() + 1);
        if (File.ListIndex() + 1 != count)
            showFullScreen(vx::joinPath(File.Path(), File.FileName()));
    } catch (const vx::RuntimeError &) {
    }
}
