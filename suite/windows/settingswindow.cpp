/*
 * Shared steps of the tools' settings windows: loading and choosing a skin picture, listing rate
 * choices, and a base window that shows the stored skin at load, stores the player's look through
 * the subclass's store() at unload and from the close button, and resets the section. A skin goes
 * through the picture loader first, and only a picture that loads is applied and has its path
 * stored.
 */
#include "settingswindow.h"

#include "suite/settings.h"

#include "platform/core/errors.h"
#include "platform/system/system.h"

namespace suite {

void chooseSkin(vx::CommonDialog &dialog, const QString &section, const QString &key,
                const std::function<void(const vx::Picture &)> &apply)
{
    dialog.Filter = QStringLiteral("画像ファイル(*.bmp,*.jpg,*.gif)|*.bmp;*.jpg;*.gif");
    // Cancel returns false and leaves the picture and the store untouched.
    if (!dialog.ShowOpen())
        return;
    try {
        // LoadPicture throws for a file that is not a picture. That skips both apply and the
        // SaveSetting below, so a path is stored only after it was shown.
        apply(vx::LoadPicture(dialog.FileName));
        SaveSetting(section, key, dialog.FileName);
    } catch (const vx::RuntimeError &) {
    }
}

void showStoredSkin(const QString &section, const QString &key, const QString &defaultName,
                    const std::function<void(const vx::Picture &)> &apply)
{
    try {
        apply(vx::LoadPicture(GetSetting(section, key, vx::joinPath(vx::AppPath(), defaultName))));
    } catch (const vx::RuntimeError &) {
    }
}

void listRates(vx::ComboBox &combo)
{
    // Twenty-four choices in this order; the combo holds them as text, not as numbers.
    for (const char *rate : {"0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.7", "0.8", "0.9", "1.0", "1.1", "1.2",
                             "1.3", "1.4", "1.5", "1.6", "1.7", "1.8", "1.9", "2.0", "2.5", "3.0", "4.0", "5.0"})
        combo.AddItem(QString::fromLatin1(rate));
    combo.setText(QStringLiteral("1.0"));
}

PlayerSettingsWindow::PlayerSettingsWindow(const QString &name, const QString &caption, const QString &intro,
                                           int width, int height, Section section)
    : vx::Form(name), section_(section)
{
    setCaption(caption);
    setClientSize(width, height);
    Label1.setCaption(intro);
    // A 120-twip margin on each side: a width of 3000 gives a label 2760 wide.
    Label1.Move(120, 120, width - 240, 255);
    Image1.setStretch(true);
}

void PlayerSettingsWindow::Form_Load()
{
    applyPointer(*this);
    // A missing or unreadable skin leaves only the skin out.
    showStoredSkin(section_.name, section_.skin, section_.skinDefaultName,
                   [this](const vx::Picture &skin) { Image1.setPicture(skin); });
}

void PlayerSettingsWindow::Form_Unload(int &cancel)
{
    (void)cancel;
    // cancel is passed back as it came, so storing never holds the window open.
    store();
}

void PlayerSettingsWindow::Command8_Click()
{
    store();
    // store() runs before leave(), so the look is saved before the window goes, whatever a
    // subclass's leave does.
    leave();
}

void PlayerSettingsWindow::chooseSkin(vx::CommonDialog &dialog,
                                      const std::function<void(const vx::Picture &)> &showOnPlayer)
{
    // The player gets the picture before the preview. Both run inside the free chooseSkin's try,
    // so neither runs for a file that fails to load.
    suite::chooseSkin(dialog, section_.name, section_.skin, [&](const vx::Picture &skin) {
        showOnPlayer(skin);
        Image1.setPicture(skin);
    });
}

void PlayerSettingsWindow::reset()
{
    // When resetSection returns false (nothing to delete, or a store that cannot be written), the
    // window stays shown.
    if (resetSection(section_.name))
        Hide();
}

void PlayerSettingsWindow::storeNumbers(std::initializer_list<std::pair<QLatin1StringView, qint32>> values) const
{
    // Each value is stored as decimal text, e.g. 16777215 as "16777215".
    for (const auto &[key, value] : values)
        SaveSetting(section_.name, key, QString::number(value));
}

} // namespace suite
