/*
 * Lists the picture files of a chosen folder, decodes the chosen one through image plug-ins into
 * Picture1, and scrolls it with two bars. Choosing a file in File1, or opening one with the
 * dialog, runs showFile, then readInfo, then sayWhyNotShown. The scroll ranges are info_'s size
 * less the visible area that Form_Resize keeps. Save and copy first check pictureShown, then cut
 * Picture1 to info_'s size in Picture2 and hand that on. notShown_ carries the last load's reason
 * into later refusals, and saying_ holds the slide-show timer back while a box is up.
 */
#include "form15.h"
#include "platform/forms/events.h"

#include "formslset.h"
#include "image/viewer3/form17.h"
#include "keys.h"

#include <QScopedValueRollback>

namespace keys = plugins::keys;

using viewer3::kColumn;
using viewer3::kRow;

Form15::Form15() : BackdropForm(QStringLiteral("Form15"))
{
    setCaption(QStringLiteral("Susie Rondix Version4.0β"));
    viewer3::layOut(*this, {&Command9, &Command7, &Command1, &Command2, &Command8, &Command10, &Command5, &Command4, &Command6},
                    1050);
    File1.setPattern(QStringLiteral(
        "*.bmp;*.jpg;*.jpeg;*.jpe;*.tif;*.pic;*.p2;*.p1;*.q4;*.png;*.tga;*.fxt;*.pcx;*.pbm;*.pgm;*.ppm;*.gif"));
    Command3.setToolTipText(QStringLiteral("Susie Rondixを終わります"));
    Picture2.setVisible(false);
    Command2.setToolTipText(QStringLiteral("BMP形式で保存します"));
}

std::array<vx::CommandButton *, 10> Form15::colouredButtons()
{
    return {&Command1, &Command2, &Command3, &Command4, &Command5,
            &Command6, &Command7, &Command8, &Command9, &Command10};
}

void Form15::Form_Load()
{
    viewer3::loadLook(*this, vx::instance<Form17>());
    // The drive and folder come back from the stored settings, with the given defaults where
    // nothing is stored.
    suite::restoreFolder(Drive1, Dir1, keys::Section, keys::Dir, keys::DirDefault, keys::Drive, keys::DriveDefault);
}

void Form15::saveAndHide()
{
    // Closing the window and the close button both come here, so either way the folder and window
    // placement are stored.
    Hide();
    vx::unload<Form13>();
    viewer3::storeFolderAndPlace(*this);
}

void Form15::Form_Unload(int &cancel)
{
    (void)cancel;
    // cancel is left as it is, so unloading always goes ahead.
    saveAndHide();
}

void Form15::Command3_Click()
{
    saveAndHide();
}

void Form15::Drive1_Change()
{
    viewer3::followDrive(*this);
}

void Form15::Dir1_Change()
{
    // File1 follows Dir1, so changing the folder relists the pictures.
    File1.setPath(Dir1.Path());
}

// The plug-in's record; the decoded bitmap's size where the plug-in gives none.
void Form15::readInfo(const QString &path)
{
    info_ = vx::GetPluginPictureInfo(path);
    // A failed lookup or a size that is not positive falls back to the decoded bitmap. With no
    // bitmap both sizes come out 0, which pictureShown treats as nothing shown. For a plug-in with
    // no info call, such as the tests' TIFF one, the 3 x 2 size comes from the image.
    if (info_.code != 0 || info_.width <= 0 || info_.height <= 0) {
        info_.width = Picture1.Image().width();
        info_.height = Picture1.Image().height();
    }
}

QSize Form15::pictureSize() const
{
    return {info_.width, info_.height};
}

void Form15::File1_Click()
{
    try {
        viewer3::showSelection(*this);
        const QString path = shownFile();
        vx::PluginLoad load;
        showFile(path, &load);
        readInfo(path);
        // The range is how far the picture runs past the visible area. A 741-pixel-wide picture in
        // the initial 641-pixel area gives 100. Zero or below, as for a 3 x 2 picture, leaves the
        // bar disabled in the tests.
        const qint64 hMax = qint64(info_.width) - visibleWidth_;
        const qint64 vMax = qint64(info_.height) - visibleHeight_;
        viewer3::setRange(HScroll1, hMax);
        viewer3::setRange(VScroll1, vMax);
        viewer3::enableFor(HScroll1, hMax);
        viewer3::enableFor(VScroll1, vMax);
        // Every newly chosen file starts at the top-left corner.
        VScroll1.setValue(0);
        HScroll1.setValue(0);
        // Called on every load, so a good load clears the reason left by an earlier failure.
        sayWhyNotShown(load, path);
    } catch (const vx::RuntimeError &) {
    }
}

// An empty picture area gets its reason, naming the file.
void Form15::sayWhyNotShown(const vx::PluginLoad &load, const QString &path)
{
    // Set again on every load and empty when the picture came through, so a later refusal to save
    // or copy never repeats a stale reason.
    notShown_ = vx::PluginLoadFailure(load, path);
    if (notShown_.isEmpty())
        return;
    // The rollback restores saying_ whether MsgBox returns or throws, so the slide show resumes
    // once the box closes.
    const QScopedValueRollback<bool> saying(saying_, true);
    vx::MsgBox(notShown_, vx::vbExclamation);
}

void Form15::Timer1_Timer()
{
    // A tick while a reason is shown would stack another box on it.
    if (!saying_)
        Command7_Click();
}

void Form15::Command7_Click()
{
    viewer3::stepFile(File1, 1);
}

void Form15::Command9_Click()
{
    viewer3::stepFile(File1, -1);
}

void Form15::Command10_Click()
{
    // The interval is Form17's speed bar: with a stored speed of 8000 the timer ticks every 8000
    // ms.
    viewer3::toggleSlideShow(Timer1, Command10, vx::instance<Form17>().HScroll1.Value());
}

void Form15::Command1_Click()
{
    CommonDialog1.Filter = viewer3::pluginFileFilter();
    // A cancelled dialog leaves the shown picture and notShown_ untouched.
    if (!CommonDialog1.ShowOpen())
        return;
    vx::PluginLoad load;
    // The file comes from the dialog, not from File1, so the reason names the dialog's path.
    showFile(CommonDialog1.FileName, &load);
    readInfo(CommonDialog1.FileName);
    sayWhyNotShown(load, CommonDialog1.FileName);
}

void Form15::showFile(const QString &path, vx::PluginLoad *load)
{
    // Taken before the read: a change while it reads is a change since.
    const vx::FileStamp stamp = vx::FileStamp::ofPath(path);
    // Cleared before loading, so that if the load throws, the earlier file's stamp does not stay
    // attached to what is shown.
    shownFrom_.reset();
    vx::LoadPictureViaPlugin(path, Picture1, 0, load);
    shownFrom_ = std::make_shared<vx::PictureFile>(vx::PictureFile{path, stamp});
}

// Picture2 takes Picture1's image cut to the picture's size; false when there is none.
bool Form15::takePicture2()
{
    const QSize size = pictureSize();
    const QImage &whole = Picture1.Image();
    if (whole.isNull() || size.isEmpty())
        return false;
    // Only the top-left region of info_'s size is kept, so when the plug-in's record is smaller
    // than the decoded bitmap, the copy follows the record.
    Picture2.setImage(whole.copy(QRect(QPoint(0, 0), size)));
    Picture2.setPxWidth(size.width());
    Picture2.setPxHeight(size.height());
    return !Picture2.Image().isNull();
}

bool Form15::pictureShown() const
{
    // Needs both a bitmap and a non-empty size from readInfo.
    return !Picture1.Image().isNull() && !pictureSize().isEmpty();
}

// Save and copy with nothing shown say so, and why the picture is not there.
void Form15::sayNothingShown(const QString &refusal)
{
    // The reason already ends with the file's path, so the box reads: refusal, reason, path, each
    // on its own line.
    vx::MsgBox(notShown_.isEmpty() ? refusal : refusal + QLatin1Char('\n') + notShown_, vx::vbExclamation);
}

void Form15::Command2_Click()
{
    const QString nothingToSave = QStringLiteral("画像が表示されていないため保存できません。");
    // Asked before the file name: there would be nothing to write.
    if (!pictureShown()) {
        sayNothingShown(nothingToSave);
        return;
    }
    CommonDialog2.Filter = QStringLiteral("ビットマップ (*.BMP)|*.bmp|");
    if (!CommonDialog2.ShowSave())
        return;
    try {
        // This is checked again after the dialog. A RuntimeError from cutting the image is
        // reported with its description, and nothing is written.
        if (!takePicture2()) {
            sayNothingShown(nothingToSave);
            return;
        }
    } catch (const vx::RuntimeError &e) {
        vx::MsgBox(QStringLiteral("画像を保存できませんでした。\n") + e.description(), vx::vbExclamation);
        return;
    }
    // shownFrom_ travels with the picture, so saving over the file it came from asks first if
    // another program changed that file since it was read. A false return means the save has
    // already said why, so no success box follows.
    if (!vx::SavePictureSayingWhy(vx::Picture{Picture2.Image(), QStringLiteral("bmp"), {}, nullptr, shownFrom_},
                                  CommonDialog2.FileName))
        return;
    vx::MsgBox(QStringLiteral("保存されました(^o^)"));
}

void Form15::Command8_Click()
{
    if (!pictureShown()) {
        sayNothingShown(QStringLiteral("画像が表示されていないためコピーできません。"));
        return;
    }
    try {
        // The success box appears only when both the cut and the copy return true. A RuntimeError
        // ends the copy without a box.
        if (takePicture2() &&
            vx::CopyPictureToClipboard(vx::Picture{Picture2.Image(), QStringLiteral("bmp"), {}}))
            vx::MsgBox(QStringLiteral("クリップボードに保存されました(^o^)"));
    } catch (const vx::RuntimeError &) {
    }
}

void Form15::Command4_Click()
{
    vx::ShowFileProperties(shownFile());
}

void Form15::Command5_Click()
{
    viewer3::toggleMagnifier();
}

void Form15::Command6_Click()
{
    vx::instance<FormSLSet>().Show(1);
}

void Form15::VScroll1_Change()
{
    // The box moves up by the scroll value and grows by the same amount, so its bottom stays at
    // the visible area's bottom while the upper rows slide out of view.
    Picture1.setPxTop(-VScroll1.Value());
    Picture1.setPxHeight(visibleHeight_ + VScroll1.Value());
}

void Form15::HScroll1_Change()
{
    // At 100, with a visible width of 641, the box starts at -100 and is 741 wide, so columns 100
    // to 740 show.
    Picture1.setPxLeft(-HScroll1.Value());
    Picture1.setPxWidth(visibleWidth_ + HScroll1.Value());
}

void Form15::Form_Resize()
{
    // A window too small for the margins gives empty boxes, never a failure.
    const int iw = vx::toPixels(ScaleWidth());
    const int ih = vx::toPixels(ScaleHeight());
    // The width keeps the scrolled-off part that HScroll1's value adds, matching HScroll1_Change.
    // VScroll1 is then placed at the visible right edge from that width, so the width must be set
    // first.
    Picture1.setPxWidth(iw - VScroll1.width() - kColumn + HScroll1.Value());
    VScroll1.move(Picture1.pxWidth() - HScroll1.Value(), VScroll1.y());
    Picture1.setPxHeight(ih - HScroll1.height() + VScroll1.Value() - kRow);
    HScroll1.move(HScroll1.x(), Picture1.pxHeight() - VScroll1.Value());
    // The visible sizes are read back from the box after the margins are taken off. The ranges are
    // then recomputed, so a larger window shrinks or disables the bars.
    visibleWidth_ = Picture1.pxWidth() - HScroll1.Value();
    visibleHeight_ = Picture1.pxHeight() - VScroll1.Value();
    const qint64 hMax = qint64(info_.width) - visibleWidth_;
    const qint64 vMax = qint64(info_.height) - visibleHeight_;
    try {
        viewer3::setRange(HScroll1, hMax);
        viewer3::setRange(VScroll1, vMax);
        viewer3::enableFor(HScroll1, hMax);
        viewer3::enableFor(VScroll1, vMax);
    } catch (const vx::RuntimeError &) {
    }
    viewer3::placeColumnAndRow(
        *this, {&Command9, &Command7, &Command1, &Command2, &Command8, &Command10, &Command5, &Command4, &Command6});
}
