#include "settings.h"

#include "keys.h"
#include "platform/core/convert.h"
#include "platform/core/errors.h"
#include "platform/dialogs/dialogs.h"
#include "platform/forms/controls.h"
#include "platform/forms/filelists.h"
#include "platform/forms/form.h"
#include "platform/store/store.h"
#include "platform/system/system.h"

namespace suite {

const QString kApp = QStringLiteral("Velmora 200X");

namespace {
// What was said last about a store that cannot be written: a window that writes
// five keys as it closes, or a handler run at every resize, says it once. A
// write that goes through, or another reason, makes it worth saying again.
QString g_lastSaid;

void sayOnce(const QString &description)
{
    if (description == g_lastSaid)
        return;
    g_lastSaid = description;
    vx::MsgBox(QStringLiteral("設定を保存できませんでした。\n") + description, vx::vbExclamation);
}

// A change that waited for another program's lock may still fail once it is
// free; no caller is there any more to hear it.
const bool g_toldLater = (vx::store::setDeferredFailureHandler(sayOnce), true);
} // namespace

QString GetSetting(const QString &section, const QString &key, const QString &def)
{
    return vx::store::GetSetting(kApp, section, key, def);
}

void SaveSetting(const QString &section, const QString &key, const QString &value)
{
    try {
        if (vx::store::SaveSetting(kApp, section, key, value) == vx::store::Outcome::Written)
            g_lastSaid.clear();
    } catch (const vx::RuntimeError &e) {
        sayOnce(e.description());
    }
}

void DeleteSetting(const QString &section, const QString &key)
{
    vx::store::DeleteSetting(kApp, section, key);
}

void DeleteSection(const QString &section)
{
    vx::store::DeleteSection(kApp, section);
}

qint32 GetLong(const QString &section, const QString &key, const QString &def)
{
    return vx::toLong(GetSetting(section, key, def), vx::toLong(def, 0));
}

qint16 GetInteger(const QString &section, const QString &key, const QString &def)
{
    return vx::toInteger(GetSetting(section, key, def), vx::toInteger(def, 0));
}

float GetSingle(const QString &section, const QString &key, const QString &def)
{
    return vx::toSingle(GetSetting(section, key, def), vx::toSingle(def, 0.0f));
}

double GetDouble(const QString &section, const QString &key, const QString &def)
{
    return vx::toDouble(GetSetting(section, key, def), vx::toDouble(def, 0.0));
}

qint32 GetColor(const QString &section, const QString &key, qint32 def)
{
    return vx::toLong(GetSetting(section, key, QString::number(def)), def);
}

void applyPointer(vx::Form &form)
{
    using namespace keys::AllForm;
    form.setMousePointer(GetInteger(Section, Pointer, PointerDefault));
}

void applyTopmost(vx::Form &form)
{
    using namespace keys::AllForm;
    if (GetDouble(Section, FormTemae, FormTemaeDefault) == 1.0)
        form.setTopmost(true);
}

void applyButtonColor(const QString &section, std::span<vx::CommandButton *const> buttons)
{
    for (vx::CommandButton *b : buttons)
        b->setBackColor(GetColor(section, keys::BottonColor, keys::BottonColorDefault));
}

// A position no screen can hold (a hand-edited store) would put the window out
// of reach for good: it counts as not a number.
static std::optional<float> storedPlace(const QString &section, QLatin1StringView key)
{
    constexpr float kLimit = 32767.0f * vx::kTwipsPerPixel;
    const std::optional<float> v = vx::toSingle(GetSetting(section, key, QString()));
    return v && *v > -kLimit && *v < kLimit ? v : std::nullopt;
}

void restorePosition(vx::Form &form, const QString &section, const QString &def)
{
    const float fallback = vx::toSingle(def, 0.0f);
    form.Move(storedPlace(section, keys::FormLeft).value_or(fallback),
              storedPlace(section, keys::FormTop).value_or(fallback));
}

// What is stored stays, byte for byte, while it still puts the window where it
// is: pixels would round it (333 twips come back as 330).
static void savePlace(const QString &section, QLatin1StringView key, double twips)
{
    const std::optional<float> stored = storedPlace(section, key);
    if (stored && vx::toPixels(*stored) == vx::toPixels(twips))
        return;
    SaveSetting(section, key, vx::numText(twips));
}

void savePosition(const vx::Form &form, const QString &section, QLatin1StringView leftKey, QLatin1StringView topKey)
{
    savePlace(section, leftKey, form.Left());
    savePlace(section, topKey, form.Top());
}

void savePosition(const vx::Form &form, const QString &section)
{
    savePosition(form, section, keys::FormLeft, keys::FormTop);
}

bool resetSection(const QString &section)
{
    if (!deleteForReset([&] { DeleteSection(section); }))
        return false;
    vx::MsgBox(QStringLiteral("初期化はアプリケーションを再起動したときに適用されます"));
    return true;
}

bool deleteForReset(const std::function<void()> &deletion)
{
    try {
        deletion();
    } catch (const vx::RuntimeError &e) {
        // Nothing stored since the last reset needs no word; a store that
        // cannot be written does.
        if (e.number() != vx::err::InvalidCall)
            vx::MsgBox(e.description(), vx::vbExclamation);
        return false;
    }
    return true;
}

QString helpFilePath()
{
    return vx::joinPath(vx::AppPath(), QStringLiteral("help.chm"));
}

void saveListLook(const QString &section, const vx::Form &tool, const vx::CommandButton &button,
                  const vx::FileListBox &files, const vx::Label &count)
{
    const QFont font = files.font();
    auto word = [](bool on) { return on ? QStringLiteral("True") : QStringLiteral("False"); };
    SaveSetting(section, keys::FormColor, QString::number(tool.BackColor()));
    SaveSetting(section, keys::BottonColor, QString::number(button.BackColor()));
    SaveSetting(section, keys::FontSize, vx::numText(font.pointSizeF()));
    SaveSetting(section, keys::FontBold, word(font.bold()));
    SaveSetting(section, keys::FontItalic, word(font.italic()));
    SaveSetting(section, keys::FileColor, QString::number(files.BackColor()));
    SaveSetting(section, keys::File2Color, QString::number(count.BackColor()));
}

} // namespace suite
