/*
 * Handles the CD player window's setup, closing, colours and skin, and its picture pane; the disc
 * commands themselves are handled elsewhere. The constructor sets captions, tooltips and
 * accessible text, draws a built-in pane picture, then binds the event handlers. Form_Load opens
 * the shared MCI alias "cd", records the result in DeviceOpen and disables the disc buttons if the
 * open fails, then sets up the volume box and applies stored settings. Command1 only stops the
 * disc and hides, while Form_Unload closes the alias. Drive2 feeds Dir2, Dir2 feeds File2, and
 * clicking a file loads it into Image1.
 */
#include "form8.h"
#include "platform/forms/events.h"

#include "form16.h"
#include "keys.h"

#include "platform/core/errors.h"
#include "platform/dialogs/dialogs.h"
#include "platform/imaging/picture.h"
#include "platform/media/mci.h"
#include "platform/system/system.h"
#include "suite/settings.h"
#include "suite/windows/settingswindow.h"

#include <QLinearGradient>
#include <QPainter>

namespace keys = cdplayer::keys;

namespace {

// The picture pane's design picture: a disc over a dark stage.
vx::Picture paneDesignPicture()
{
    // A 240 by 180 stage shaded top to bottom, with a disc of radius 70 centred at (120, 90), the
    // image centre, and a radius 10 hole in the stage colour.
    QImage img(240, 180, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient stage(0, 0, 0, 180);
    stage.setColorAt(0, QColor(0x10, 0x18, 0x30));
    stage.setColorAt(1, QColor(0x30, 0x48, 0x78));
    p.fillRect(img.rect(), stage);
    QRadialGradient disc(QPointF(120, 90), 70);
    disc.setColorAt(0, QColor(0xF0, 0xF0, 0xF8));
    disc.setColorAt(0.6, QColor(0xB8, 0xC8, 0xE8));
    disc.setColorAt(1, QColor(0xD8, 0xB8, 0xE0));
    p.setPen(QPen(QColor(0x90, 0x98, 0xB0), 2));
    p.setBrush(disc);
    p.drawEllipse(QPointF(120, 90), 70, 70);
    p.setBrush(QColor(0x10, 0x18, 0x30));
    p.drawEllipse(QPointF(120, 90), 10, 10);
    // The painter is ended before img is returned, so all drawing is finished first.
    p.end();
    return {img, QStringLiteral("bmp"), {}};
}

} // namespace

Form8::Form8() : vx::Form(QStringLiteral("Form8"))
{
    setCaption(QStringLiteral("AudioCD Rondix Version3.0β"));
    setClientSize(9150, 5400);
    timeWindow.setFont(QFont(QStringLiteral("Arial"), 16));
    for (vx::Label *l : {&totalplay, &tracktime, &Label1, &Label4})
        l->setBackStyle(1);
    Image1.setStretch(true);
    Image1.setPicture(paneDesignPicture());
    Image2.setStretch(true);
    // Image2 covers the whole 9150 by 5400 client area, and lowering it puts the skin behind every
    // other control.
    Image2.lower();
    File2.setPattern(QStringLiteral("*.bmp;*.jpg;*.gif"));
    // File2 starts at Dir2's current folder, so the list is filled before any folder change.
    File2.setPath(Dir2.Path());
    Command1.setToolTipText(QStringLiteral("AudioCD Rondixを終了します"));
    Label1.setToolTipText(QStringLiteral("ボリュームをリフレッシュ！"));
    Drive2.setToolTipText(QStringLiteral("ドライブを選択してください"));
    Dir2.setToolTipText(QStringLiteral("フォルダを選択してください"));
    File2.setToolTipText(QStringLiteral("画像ファイルを選択してください"));
    // Screen readers read the displays as what they show; what each one is
    // goes in its description.
    timeWindow.setAccessibleName(QStringLiteral("再生位置"));
    totalplay.setAccessibleDescription(QStringLiteral("トラック数と全体の時間"));
    tracktime.setAccessibleDescription(QStringLiteral("トラックの時間"));
    Label4.setAccessibleDescription(QStringLiteral("画像の番号と数（クリックで一覧を更新）"));

    vx::bindEvents(*this);
}

std::vector<vx::CommandButton *> Form8::discButtons()
{
    // The tray button Command10 is included, so without a device it is disabled with the rest.
    return {&Command2, &Command4, &Command7, &Command5, &Command9, &Command8, &Command3, &Command10};
}

void Form8::Form_Load()
{
    // The skip buttons move by SkipSeconds * 1000 ms, that is 5000 ms each way.
    SkipSeconds = 5;
    MediaLoaded = false;
    bool ok = false;
    // "shareable" lets other players hold the same device, and "wait" returns only when the open
    // is done. DeviceOpen later gates every close and stop.
    SendCdCommand(QStringLiteral("open cdaudio alias cd wait shareable"), true, ok);
    DeviceOpen = ok;
    if (ok) {
        // tmsf makes positions read as track:minute:second:frame, which the status refresh parses.
        SendCdCommand(QStringLiteral("set cd time format tmsf wait"), true, ok);
    } else {
        // Without the drive the rest of the window still comes up.
        for (vx::CommandButton *b : discButtons())
            b->setEnabled(false);
    }
    // Without a mixer only the volume box is left out.
    mVolCtrl::SetUp(*this, Volume, Text1);
    applySettings();
}

void Form8::applySettings()
{
    // A missing or unreadable skin leaves only the skin out.
    suite::showStoredSkin(keys::Section, keys::Skin, keys::SkinDefaultName,
                          [this](const vx::Picture &skin) { Image2.setPicture(skin); });
    Label1.setBackColor(suite::GetColor(keys::Section, keys::VolColor, keys::VolColorDefault));
    Label1.setForeColor(suite::GetColor(keys::Section, keys::VolFontColor, keys::VolFontColorDefault));
    // One background colour and one text colour are shared by Label4, Text1 and the three file
    // lists.
    const qint32 back = suite::GetColor(keys::Section, keys::BackColor, keys::BackColorDefault);
    const qint32 font = suite::GetColor(keys::Section, keys::FontColor, keys::FontColorDefault);
    Label4.setBackColor(back);
    Text1.setBackColor(back);
    Drive2.setBackColor(back);
    Dir2.setBackColor(back);
    File2.setBackColor(back);
    Label4.setForeColor(font);
    Text1.setForeColor(font);
    Drive2.setForeColor(font);
    Dir2.setForeColor(font);
    File2.setForeColor(font);
    suite::applyPointer(*this);
}

void Form8::Form_Unload(int &cancel)
{
    (void)cancel;
    // Only this window's device: the other players play on.
    if (DeviceOpen)
        vx::mciSendString(QStringLiteral("close cd"));
    // Cleared so a later close or stop sends nothing to an alias that is already closed.
    DeviceOpen = false;
    mVolCtrl::TearDown(Volume);
}

void Form8::Command1_Click()
{
    // The alias stays open for the next show; the disc stops.
    if (DeviceOpen)
        vx::mciSendString(QStringLiteral("stop cd"));
    mVolCtrl::TearDown(Volume);
    Hide();
}

void Form8::Command6_Click()
{
    // Opens the Form16 window.
    vx::instance<Form16>().Show(1);
}

void Form8::Label1_Click()
{
    mVolCtrl::Refresh(*this, Volume, Text1);
}

void Form8::Text1_Change()
{
    mVolCtrl::Change(Volume, Text1);
}

void Form8::Drive2_Change()
{
    try {
        Dir2.setPath(Drive2.Drive());
    } catch (const vx::RuntimeError &e) {
        vx::MsgBox(e.description());
    }
}

void Form8::Dir2_Change()
{
    File2.setPath(Dir2.Path());
}

void Form8::File2_Click()
{
    // ListIndex is zero-based, so the first of 12 files shows "1/12".
    Label4.setCaption(QStringLiteral("%1/%2").arg(File2.ListIndex() + 1).arg(File2.ListCount()));
    try {
        // A file that will not load leaves Image1 showing what it had.
        Image1.setPicture(vx::LoadPicture(vx::joinPath(Dir2.Path(), File2.FileName())));
    } catch (const vx::RuntimeError &) {
        // Not a picture after all: the pane keeps what it showed.
    }
}

void Form8::Label4_Click()
{
    // Reloads File2 so files added to the folder since it was read appear.
    File2.Refresh();
}
