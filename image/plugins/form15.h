#pragma once
// The plug-in image viewer: every picture is decoded by the image plug-ins
// and scrolled in a picture box holding the whole bitmap.
#include "image/viewer3/pluginviewer.h"
#include "platform/dialogs/dialogs.h"
#include "platform/forms/controls.h"
#include "platform/forms/filelists.h"
#include "platform/forms/form.h"
#include "platform/forms/scrollbar.h"
#include "platform/imaging/picture.h"
#include "platform/imaging/plugins/canvasbox.h"
#include "platform/imaging/plugins/pluginpicture.h"

#include <array>
#include <memory>

class Form15 : public viewer3::BackdropForm {
    Q_OBJECT
public:
    Form15();

    vx::CanvasBox Picture1{this, QStringLiteral("Picture1")};
    vx::ScrollBar VScroll1{this, QStringLiteral("VScroll1"), Qt::Vertical};
    vx::ScrollBar HScroll1{this, QStringLiteral("HScroll1")};
    vx::CommandButton Command9{this, QStringLiteral("Command9"), QStringLiteral("前へ")};
    vx::CommandButton Command7{this, QStringLiteral("Command7"), QStringLiteral("次へ")};
    vx::CommandButton Command1{this, QStringLiteral("Command1"), QStringLiteral("開く")};
    vx::CommandButton Command2{this, QStringLiteral("Command2"), QStringLiteral("保存")};
    vx::CommandButton Command8{this, QStringLiteral("Command8"), QStringLiteral("コピー")};
    vx::CommandButton Command10{this, QStringLiteral("Command10"), QStringLiteral("スライドショー")};
    vx::CommandButton Command5{this, QStringLiteral("Command5"), QStringLiteral("ズーム")};
    vx::CommandButton Command4{this, QStringLiteral("Command4"), QStringLiteral("プロパティ")};
    vx::CommandButton Command6{this, QStringLiteral("Command6"), QStringLiteral("設定")};
    vx::DriveListBox Drive1{this, QStringLiteral("Drive1")};
    vx::DirListBox Dir1{this, QStringLiteral("Dir1")};
    vx::FileListBox File1{this, QStringLiteral("File1")};
    vx::Label Label1{this, QStringLiteral("Label1")};
    vx::CommandButton Command3{this, QStringLiteral("Command3"), QStringLiteral("閉じる")};
    vx::CanvasBox Picture2{this, QStringLiteral("Picture2")};
    vx::Timer Timer1{this, QStringLiteral("Timer1"), 0, false};
    vx::CommonDialog CommonDialog1{this};
    vx::CommonDialog CommonDialog2{this};

    // The ten buttons that take "BottonColor".
    std::array<vx::CommandButton *, 10> colouredButtons();
    const vx::PluginPictureInfo &pictureInfo() const { return info_; }
    int visibleWidth() const { return visibleWidth_; }
    int visibleHeight() const { return visibleHeight_; }
    QString shownFile() const { return vx::joinPath(Dir1.Path(), File1.FileName()); }

    void Form_Load() override;
    void Form_Unload(int &cancel) override;
    void Form_Resize() override;
    Q_SLOT void Command3_Click();
    Q_SLOT void Drive1_Change();
    Q_SLOT void Dir1_Change();
    Q_SLOT void File1_Click();
    Q_SLOT void Command7_Click();
    Q_SLOT void Command9_Click();
    Q_SLOT void Timer1_Timer();
    Q_SLOT void Command10_Click();
    Q_SLOT void Command1_Click();
    Q_SLOT void Command2_Click();
    Q_SLOT void Command8_Click();
    Q_SLOT void Command4_Click();
    Q_SLOT void Command5_Click();
    Q_SLOT void Command6_Click();
    Q_SLOT void VScroll1_Change();
    Q_SLOT void HScroll1_Change();

private:
    void saveAndHide();
    void readInfo(const QString &path);
    QSize pictureSize() const;
    bool takePicture2();
    // Decodes `path` into Picture1, remembering the file as it was read.
    void showFile(const QString &path, vx::PluginLoad *load);
    bool pictureShown() const;
    void sayWhyNotShown(const vx::PluginLoad &load, const QString &path);
    void sayNothingShown(const QString &refusal);
    vx::PluginPictureInfo info_;
    // The file the shown picture came from: a save over it asks first when
    // another program changed it since.
    std::shared_ptr<vx::PictureFile> shownFrom_;
    // Why the last picture asked for is not shown ("" when it is).
    QString notShown_;
    // A message box is up: the slide show waits for it.
    bool saying_ = false;
    // The picture area at creation until the first layout.
    int visibleWidth_ = 641;
    int visibleHeight_ = 525;
};
