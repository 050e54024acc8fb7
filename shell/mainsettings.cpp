/*
 * Holds the logic behind the main-window settings dialogs. A style combo of three Japanese words
 * maps, through one of two word tables, to a stored style name (Main0 to Main3) under the
 * main-form section. Two check boxes hold the topmost choice and the pointer, and a reset deletes
 * a whole section. Window builds the dialog, and Form_Load reads the check boxes.
 * closeStoringColours or storeAtClosing writes the values back, and loadWithStyle must set the
 * combo from the stored style before the check boxes load.
 */
#include "mainsettings.h"
#include "platform/forms/events.h"

#include "shell/keys.h"
#include "suite/settings.h"
#include "platform/core/errors.h"
#include "platform/dialogs/dialogs.h"

namespace keys = shell::keys;

namespace shell::mainsettings {

namespace {

const QString kWordNext = QStringLiteral("次世代フォーム（標準)");
const QString kWordClassic = QStringLiteral("元祖フォーム");
const QString kWordSmall = QStringLiteral("小さいフォーム");

// Pairs a word shown in the combo with the style name stored for it.
struct StyleWord {
    const char *word;
    const char *style;
};
// Used for Words::CloseButton. It covers all three words that fillStyleBox adds.
const StyleWord kCloseButtonWords[] = {
    {"元祖フォーム", "Main1"},
    {"小さいフォーム", "Main2"},
    {"次世代フォーム（標準)", "Main0"},
};
// Of the three words fillStyleBox adds, only the small-form word appears here. With
// Words::Closing, the other two find no style, and saveStyle stores nothing.
const StyleWord kClosingWords[] = {
    {"デフォルトのフォーム（標準)", "Main1"},
    {"小さいフォーム", "Main2"},
    {"大きいフォーム", "Main3"},
};

// The store says the thing to delete is not there.
bool missing(const vx::RuntimeError &e) { return e.number() == vx::err::InvalidCall; }
} // namespace

// This order is the order of the combo's items.
QStringList styleWords() { return {kWordNext, kWordClassic, kWordSmall}; }

void fillStyleBox(vx::ComboBox &combo)
{
    for (const QString &w : styleWords())
        combo.AddItem(w);
    combo.setText(kWordNext);
}

// Searches the chosen table for an exact match. For example, "元祖フォーム" with CloseButton gives
// "Main1". An unknown or empty word gives an empty string.
QString styleForWord(const QString &word, Words words)
{
    const auto find = [&word](const auto &table) {
        for (const StyleWord &s : table)
            if (word == QString::fromUtf8(s.word))
                return QString::fromLatin1(s.style);
        return QString();
    };
    return words == Words::CloseButton ? find(kCloseButtonWords) : find(kClosingWords);
}

void saveStyle(const vx::ComboBox &combo, Words words)
{
    const QString style = styleForWord(combo.Text(), words);
    // An empty style means the word was not found, so the stored style stays as it was.
    if (!style.isEmpty())
        suite::SaveSetting(keys::MainForm::Section, keys::MainForm::Form, style);
}

void loadStyle(vx::ComboBox &combo)
{
    // Only Main0, Main1 and Main2 change the combo. Any other value, such as Main3, leaves
    // whatever text the combo already shows.
    const QString style = suite::GetSetting(keys::MainForm::Section, keys::MainForm::Form, keys::MainForm::StyleButtons);
    if (style == QLatin1String("Main0"))
        combo.setText(kWordNext);
    if (style == QLatin1String("Main2"))
        combo.setText(kWordSmall);
    if (style == QLatin1String("Main1"))
        combo.setText(kWordClassic);
}

void loadChoices(vx::Form &window, vx::CheckBox &check1, vx::CheckBox &check2)
{
    // Checked only when FormTemae reads exactly 1.0. Any other number leaves it clear.
    check2.setValue(suite::GetDouble(suite::keys::AllForm::Section, suite::keys::AllForm::FormTemae, suite::keys::AllForm::FormTemaeDefault) == 1.0 ? 1 : 0);
    // The stored pointer is applied to the window itself before Check1 is set to reflect it.
    suite::applyPointer(window);
    // Checked when the stored pointer is 0.
    check1.setValue(suite::GetDouble(suite::keys::AllForm::Section, suite::keys::AllForm::Pointer, suite::keys::AllForm::PointerDefault) == 0.0 ? 1 : 0);
}

void previewPointer(vx::Form &window, const vx::CheckBox &check1)
{
    // Only previews the choice. savePointer stores it later by reading the window's pointer back.
    window.setMousePointer(check1.Value() == 1 ? vx::kPointerDefault : vx::kPointerCustom);
}

void saveTopmost(const vx::CheckBox &check2)
{
    // Stored as "1" or "0", matching the 1.0 test in loadChoices.
    suite::SaveSetting(suite::keys::AllForm::Section, suite::keys::AllForm::FormTemae, check2.Value() == 1 ? QStringLiteral("1") : QStringLiteral("0"));
}

void savePointer(const QString &section, const vx::Form &window)
{
    // Stores whatever pointer the window now has, so a previewed change becomes the stored value.
    suite::SaveSetting(section, suite::keys::AllForm::Pointer, QString::number(window.MousePointer()));
}

QString colourText(qint32 colour) { return QString::number(colour); }

void reset(vx::Form &window, const QString &section, bool pointerToo)
{
    // Nothing to reset: the window stays as it is.
    if (!suite::deleteForReset([&] { suite::DeleteSection(section); }))
        return;
    if (pointerToo) {
        // A missing pointer key is not an error, so InvalidCall is passed over. Any other error is
        // shown, and the window stays open without the restart notice.
        try {
            suite::DeleteSetting(keys::MainForm::Section, suite::keys::AllForm::Pointer);
        } catch (const vx::RuntimeError &e) {
            if (!missing(e)) {
                vx::MsgBox(e.description(), vx::vbExclamation);
                return;
            }
        }
    }
    // Deleted values take effect only after a restart, so the window just hides.
    vx::MsgBox(QStringLiteral("初期化はアプリケーションを再起動したときに適用されます"));
    window.Hide();
}

Window::Window(const QString &name, const QString &caption, int height) : vx::Form(name)
{
    setCaption(caption);
    setClientSize(6840, height);
    Label2.setBuddy(&Combo1);
    Combo1.Move(120, 720, 3600, 315);
    fillStyleBox(Combo1);
    vx::bindEvents(*this);
}

void Window::Form_Load() { loadChoices(*this, Check1, Check2); }

void Window::Check1_Click() { previewPointer(*this, Check1); }

// Each value is saved before Unload. Here the pointer goes under the AllForm section, not the
// main-form section that storeAtClosing uses.
void Window::closeStoringColours()
{
    saveTopmost(Check2);
    saveStyle(Combo1, Words::CloseButton);
    saveColours();
    savePointer(suite::keys::AllForm::Section, *this);
    Unload();
}

void Window::loadWithStyle()
{
    // The combo has to reflect the stored style before the check boxes load.
    loadStyle(Combo1);
    // The qualified call runs this class's Form_Load even where a subclass overrides it.
    Window::Form_Load();
}

// Saves without unloading and without storing the topmost choice, unlike closeStoringColours.
void Window::storeAtClosing()
{
    saveStyle(Combo1, Words::Closing);
    saveColours();
    savePointer(keys::MainForm::Section, *this);
}

} // namespace shell::mainsettings
