/*
 * Wraps the mixer calls behind the volume box. SetUp opens mixer 0, looks up the speaker volume
 * control and builds an up-down bound to the box, keeping the handle, control record, found flag
 * and up-down window in the caller's VolumeState. Change writes box edits back, Refresh and
 * TearDown close the handle and destroy the up-down, and a failed open is shown as a bracketed
 * code with text.
 */
#include "mvolctrl.h"

#include "platform/core/convert.h"
#include "platform/dialogs/dialogs.h"
#include "platform/forms/controls.h"
#include "platform/system/system.h"

#include <limits>
#include <vector>

namespace mVolCtrl {

// Returns the first nonzero mixer result, from the line lookup or the control lookup; mxc is only
// overwritten on success, so a failed search leaves the caller's record as it was.
int FindMixerControl(quint32 hmx, quint32 componentType, quint32 controlType, vx::MixerControl &mxc)
{
    quint32 line = 0;
    if (const int r = vx::mixerGetLineInfo(hmx, componentType, line))
        return r;
    vx::MixerControl found;
    const int r = vx::mixerGetLineControls(hmx, line, controlType, found);
    if (r == 0)
        mxc = found;
    return r;
}

quint32 ReadMixerControlValue(quint32 hmx, quint32 controlId)
{
    quint32 value = 0;
    // A failed read also gives 0, so callers cannot tell it from a real zero level.
    return vx::mixerGetControlDetails(hmx, controlId, value) == 0 ? value : 0;
}

int WriteMixerControlValue(quint32 hmx, quint32 controlId, quint32 value)
{
    return vx::mixerSetControlDetails(hmx, controlId, value);
}

QString MixerErrorText(int result)
{
    switch (result) {
    case 2: return QStringLiteral("指定されたデバイスIDは無効です。");
    case 4: return QStringLiteral("指定リソースはすでに割り当て済みです。");
    case 5: return QStringLiteral("指定されたハンドルは無効です。");
    case 6: return QStringLiteral("利用可能なミキサーデバイスがありません。");
    case 7: return QStringLiteral("リソースを割り当てることはできません｡");
    case 10: return QStringLiteral("1つ以上の無効なフラグがあります。");
    case 11: return QStringLiteral("1つ以上の無効なパラメータがあります。");
    default: return QString();
    }
}

// Zero is no error and shows nothing; a code without text in MixerErrorText still shows, as "[12]
// ".
void ReportMixerError(int result)
{
    if (result == 0)
        return;
    vx::MsgBox(QStringLiteral("[%1] %2").arg(result).arg(MixerErrorText(result)), vx::vbExclamation);
}

namespace {
// Set-up steps after the mixer is open: the volume control, then the up-down.
void attach(vx::Form &window, VolumeState &state, vx::TextBox &box)
{
    int lower = 0;
    int upper = 0;
    int pos = 0;
    state.found = FindMixerControl(state.MixerHandle, vx::mixer::ComponentSpeakers, vx::mixer::ControlVolume,
                                   state.VolumeControl) == 0;
    if (state.found) {
        lower = state.VolumeControl.minimum;
        // Without a volume control all three stay 0, so the up-down spans 0 to 0. With minimum 20,
        // maximum 1000 and level 509, the up-down gets 20 to 100 at 50, the box counting tenths of
        // the mixer's steps.
        upper = state.VolumeControl.maximum / 10;
        pos = int(ReadMixerControlValue(state.MixerHandle, state.VolumeControl.controlId) / 10);
    }
    // The upper bound is passed before the lower.
    state.UpDownWindow = vx::CreateUpDownControl(window, kUpDownId, box, upper, lower, pos);
}
} // namespace

bool SetUp(vx::Form &window, VolumeState &state, vx::TextBox &box)
{
    const int r = vx::mixerOpen(state.MixerHandle, 0);
    // On failure the handle is reset, the error is shown and no up-down is made.
    if (r != 0) {
        state.MixerHandle = 0;
        ReportMixerError(r);
        return false;
    }
    attach(window, state, box);
    return true;
}

void Refresh(vx::Form &window, VolumeState &state, vx::TextBox &box)
{
    // The old up-down goes first and the box is reset to kRefreshWidth before SetUp builds a new
    // one.
    vx::DestroyWindow(state.UpDownWindow);
    box.setWidth(kRefreshWidth);
    // The handle held so far is given back before a new one is taken.
    if (state.MixerHandle != 0)
        vx::mixerClose(state.MixerHandle);
    state.MixerHandle = 0;
    state.found = false;
    SetUp(window, state, box);
}

void Change(const VolumeState &state, const vx::TextBox &box)
{
    if (!state.found)
        return;
    QString text = box.Text();
    text.remove(QLatin1Char(','));
    const auto value = vx::toLong(text);
    // Text that toLong cannot read is ignored; commas are dropped first, so "1,000" reads as 1000
    // and is written as 10000 if the control's range allows.
    if (!value)
        return;
    const qint64 scaled = qint64(*value) * 10;
    if (scaled < state.VolumeControl.minimum || scaled > state.VolumeControl.maximum)
        return;
    WriteMixerControlValue(state.MixerHandle, state.VolumeControl.controlId, quint32(scaled));
}

void TearDown(VolumeState &state)
{
    if (state.MixerHandle != 0)
        vx::mixerClose(state.MixerHandle);
    state.MixerHandle = 0;
    state.found = false;
    vx::DestroyWindow(state.UpDownWindow);
}

void ShowSystemVolume()
{
    // The desktops' own volume panels, the installed ones tried in turn.
    static const std::pair<const char *, QStringList> programs[] = {
        {"pavucontrol", {}},
        {"pavucontrol-qt", {}},
        {"gnome-control-center", {QStringLiteral("sound")}},
        {"mate-volume-control", {}},
        {"kmix", {}},
    };
    std::vector<QStringList> found;
    QStringList names;
    for (const auto &[name, args] : programs) {
        const QString exe = vx::shellDriver().findProgram(QString::fromLatin1(name));
        if (!exe.isEmpty()) {
            found.push_back(QStringList{exe} + args);
            names << QString::fromLatin1(name);
        }
    }
    // The found list is copied into the callback, which starts entry i with next as its outcome;
    // when none is installed or all fail, sayWhenNot reports it with the names gathered above.
    vx::tryInTurn(
        static_cast<int>(found.size()),
        [found](int i, vx::Outcome next) { vx::shellDriver().start(found[i].first(), found[i].mid(1), std::move(next)); },
        vx::sayWhenNot(vx::noProgramText(QStringLiteral("音量を調節するプログラム"), names)));
}

} // namespace mVolCtrl
