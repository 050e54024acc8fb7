/*
 * Tests the plug-in viewer against fixture plug-ins and a folder of seven small files written for
 * each test. They cover selection and scroll ranges, and the reasons shown for pictures that are
 * not shown, which save and copy repeat. They also cover the slide show's pace and its pause
 * behind a box, failing and guarded saves, and the folder stored on close. SetUp stores that
 * folder in the viewer's settings before any test creates the form, so each test finds it listed.
 * TearDown clears the plug-in folder for the next test.
 */
#include "form15.h"
#include "formslset.h"
#include "image/viewer3/form17.h"
#include "platform/imaging/plugins/spihost.h"
#include "suite/settings.h"
#include "testing/capabilities.h"
#include "testing/files.h"
#include "testing/harness.h"
#include "testing/pictures.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImageReader>

using namespace vx;

namespace {

QString stored(const char *key)
{
    // The "-" default tells a missing key apart from one stored empty.
    return suite::GetSetting(QStringLiteral("Susie Rondix"), QString::fromLatin1(key), QStringLiteral("-"));
}

class Form15Test : public vxtest::GuiTest {
protected:
    void SetUp() override
    {
        vxtest::GuiTest::SetUp();
        // The fixture plug-ins sit beside the test executable. An empty folder, set in some tests,
        // means the program's own plug-ins.
        setPluginFolder(QCoreApplication::applicationDirPath() + QStringLiteral("/spi-fixtures"));
        folder = programDir() + QStringLiteral("/pics");
        QDir().mkpath(folder);
        for (const char *name : {"a.jpg", "b.jpg", "c.jpg", "d.png", "e.bmp", "f.tif", "g.jpg"}) {
            QFile f(folder + QLatin1Char('/') + QString::fromLatin1(name));
            f.open(QIODevice::WriteOnly);
            // Only c.jpg gets different bytes, so the fixture plug-ins can tell it from the
            // others.
            f.write(name[0] == 'c' ? "wide" : "known");
        }
        // Stored before the viewer exists, so Form_Load's restore opens this folder.
        suite::SaveSetting(QStringLiteral("Susie Rondix"), QStringLiteral("Dir"), folder);
    }
    void TearDown() override
    {
        setPluginFolder({});
        vxtest::GuiTest::TearDown();
    }
    Form15 &viewer() { return instance<Form15>(); }
    int indexOf(const char *name)
    {
        for (int i = 0; i < viewer().File1.ListCount(); ++i)
            if (viewer().File1.List(i) == QLatin1String(name))
                return i;
        // Returns -1 when the name is not listed.
        return -1;
    }
    QString folder;
};

} // namespace

TEST_F(Form15Test, SelectionDecodesThroughThePluginAndSetsRanges)
{
    Form15 &v = viewer();
    EXPECT_EQ(v.Caption(), QStringLiteral("Susie Rondix Version4.0β"));
    ASSERT_EQ(v.File1.ListCount(), 7);
    v.File1.setListIndex(indexOf("a.jpg"));
    // The label shows the position over the count.
    EXPECT_EQ(v.Label1.Caption(), QStringLiteral("1/7"));
    EXPECT_EQ(v.Picture1.Image().size(), QSize(3, 2));
    EXPECT_FALSE(v.HScroll1.isEnabled());
    // The previous button is disabled on the first file.
    EXPECT_FALSE(v.Command9.isEnabled());
    v.File1.setListIndex(indexOf("c.jpg")); // 40000 x 1
    EXPECT_EQ(v.Label1.Caption(), QStringLiteral("3/7"));
    // The file stands for a 40000 x 1 picture, yet pictureInfo keeps the plug-in's record of 3.
    EXPECT_EQ(v.pictureInfo().width, 3) << "the plug-in's record";
    // A file with no plug-in: empty box, disabled bars.
    v.File1.setListIndex(indexOf("e.bmp"));
    EXPECT_TRUE(v.Picture1.Image().isNull());
    EXPECT_FALSE(v.HScroll1.isEnabled());
    EXPECT_FALSE(v.VScroll1.isEnabled());
    // The box stays visible though empty.
    EXPECT_TRUE(v.Picture1.Visible());
}

TEST_F(Form15Test, WithoutAnInfoPluginTheDecodedSizeServesRangesAndSave)
{
    Form15 &v = viewer();
    // readInfo falls back to the decoded 3 x 2 bitmap.
    v.File1.setListIndex(indexOf("f.tif")); // the fixtures' iftiff.spi has no GetPictureInfo
    EXPECT_EQ(v.pictureInfo().width, 3);
    EXPECT_EQ(v.pictureInfo().height, 2);
    const QString out = folder + QStringLiteral("/out.bmp");
    vxtest::dialogs().files.push_back(QStringList{out});
    v.Command2_Click();
    // The saved bitmap has that size because takePicture2 cuts to it.
    EXPECT_EQ(QImageReader(out).size(), QSize(3, 2));
    EXPECT_EQ(vxtest::dialogs().messageTexts(), QStringList{QStringLiteral("保存されました(^o^)")});
    v.Command8_Click();
    // The copy adds a second box.
    EXPECT_EQ(vxtest::dialogs().messageTexts().size(), 2);
}

// A picture that is not shown says why, naming the file, and so do save and
// copy, which then ask for no file and write nothing.
TEST_F(Form15Test, WhatCannotBeShownOrSavedSaysWhy)
{
    // A 16000 x 16000 blank PNG, which the viewer refuses as too big to show.
    ASSERT_TRUE(vxtest::writeBytes(folder + QStringLiteral("/big.png"), vxtest::blankPng(16000, 16000)));
    const QString notSaved = QStringLiteral("画像が表示されていないため保存できません。");
    const QString notCopied = QStringLiteral("画像が表示されていないためコピーできません。");
    {
        // Nothing asked for yet: only the refusal.
        Form15 &v = viewer();
        // Before anything is chosen, notShown_ is empty, so the refusals stand alone and no save
        // dialog is opened.
        v.Command2_Click();
        v.Command8_Click();
        EXPECT_EQ(vxtest::dialogs().messageTexts(), (QStringList{notSaved, notCopied}));
        EXPECT_TRUE(vxtest::dialogs().fileRequests.empty());
    }
    struct Row {
        const char *name;
        bool ownPlugins;
        bool byDialog; // opened with 開く, not chosen in the list
        QString reason;
    };
    // Each row gives a file, whether the program's own plug-ins are used, whether it is opened
    // with the dialog, and the expected reason.
    const Row rows[] = {
        {"big.png", true, false, QStringLiteral("画像が大きすぎて表示できません（16000 x 16000 ピクセル）。")},
        {"big.png", true, true, QStringLiteral("画像が大きすぎて表示できません（16000 x 16000 ピクセル）。")},
        {"e.bmp", false, false, QStringLiteral("このファイルを読めるプラグインがありません。")},
        {"d.png", false, false, QStringLiteral("プラグイン「ifpng.spi」が見つかりません。")},
        {"a.jpg", true, false, QStringLiteral("画像を読み込めません。ファイルが壊れているか、プラグイン「ifjpeg.spi」の読めない形式です。")},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(std::string(r.name) + (r.byDialog ? " by 開く" : ""));
        setPluginFolder(r.ownPlugins ? QString() : QCoreApplication::applicationDirPath() + QStringLiteral("/spi-fixtures"));
        Form15 &v = viewer();
        // f.tif is shown first, so the refusals below come from the failed load and not from an
        // empty start.
        v.File1.setListIndex(indexOf("f.tif")); // something shown before
        vxtest::dialogs().messages.clear();
        vxtest::dialogs().fileRequests.clear();
        const QString path = folder + QLatin1Char('/') + QString::fromLatin1(r.name);
        if (r.byDialog) {
            vxtest::dialogs().files.push_back(QStringList{path});
            v.Command1_Click();
            // The open dialog's own request is cleared, so the check below counts only requests
            // from save.
            vxtest::dialogs().fileRequests.clear();
        } else {
            v.File1.setListIndex(indexOf(r.name));
        }
        // The reason is followed by the path on its own line.
        const QString why = r.reason + QLatin1Char('\n') + path;
        ASSERT_EQ(vxtest::dialogs().messageTexts(), QStringList{why});
        EXPECT_EQ(vxtest::dialogs().messages[0].icon(), vbExclamation);
        EXPECT_TRUE(v.Picture1.Image().isNull());
        v.Command2_Click();
        v.Command8_Click();
        EXPECT_EQ(vxtest::dialogs().messageTexts(),
                  (QStringList{why, notSaved + QLatin1Char('\n') + why, notCopied + QLatin1Char('\n') + why}));
        EXPECT_TRUE(vxtest::dialogs().fileRequests.empty()) << "no file name asked for nothing to save";
        // Unloading gives the next row a fresh form under its own plug-in folder.
        unload<Form15>();
    }
    // Seven fixture files plus big.png: no row wrote a file.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 8) << "nothing written";
}

// A slide show tick while the reason is shown waits: boxes never pile up.
TEST_F(Form15Test, SlideShowWaitsWhileAReasonIsShown)
{
    Form15 &v = viewer();
    v.File1.setListIndex(indexOf("d.png")); // no ifpng.spi among the fixtures
    v.Command10_Click();
    int seen = 0;
    // The hook runs while a box is up and ticks the timer there.
    vxtest::dialogs().whileMessageShown = [&](const QString &) {
        ++seen;
        v.Timer1_Timer();
    };
    // From d.png, a step back shows c.jpg without a box.
    v.Command9_Click(); // c.jpg: shown
    // Stepping forward reloads d.png, whose missing plug-in raises the box. The tick inside it is
    // skipped.
    v.Command7_Click(); // d.png again: its box is up while the clock ticks
    vxtest::dialogs().whileMessageShown = nullptr;
    // Only one box appears: the skipped tick neither advanced nor raised another.
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(v.File1.ListIndex(), indexOf("d.png"));
    v.Timer1_Timer();
    // After the box closes, a tick advances by one file.
    EXPECT_EQ(v.File1.ListIndex(), indexOf("d.png") + 1);
}

// Root writes anywhere: the check runs again without the capabilities that let it.
TEST_F(Form15Test, ASaveThatFailsSaysWhyAndLeavesTheFilesAsTheyWereAndAWritableFileIsSaved)
{
    if (vxtest::rerunWithoutCapabilities())
        return;
    const QString locked = folder + QStringLiteral("/locked");
    QDir().mkpath(locked);
    const QString kept = vxtest::writeIn(locked, QStringLiteral("kept.bmp"), "the user's own bytes");
    const QString readOnly = vxtest::writeIn(folder, QStringLiteral("read-only.bmp"), "the user's own bytes");
    ASSERT_TRUE(QFile::setPermissions(readOnly, QFile::ReadOwner));
    // The locked folder can be listed and entered but not written, while kept.bmp inside it stays
    // writable.
    ASSERT_TRUE(QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner));
    Form15 &v = viewer();
    v.File1.setListIndex(indexOf("f.tif"));
    const QString added = locked + QStringLiteral("/new.bmp");
    const struct {
        QString target;
        QString reason; // "" for a save that succeeds
    } cases[] = {
        {added, QStringLiteral("保存先のフォルダーへの書き込みが許可されていません。")},
        {readOnly, QStringLiteral("書き込みが許可されていません。")},
        // A writable file is saved wherever it lies.
        {kept, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.target.toStdString());
        vxtest::dialogs().messages.clear();
        vxtest::dialogs().files.push_back(QStringList{c.target});
        v.Command2_Click();
        // Each save gives exactly one box: either success, or the failure naming the reason and
        // the target.
        ASSERT_EQ(vxtest::dialogs().messages.size(), 1u);
        const vxtest::MessageRecord &said = vxtest::dialogs().messages.front();
        if (c.reason.isEmpty()) {
            EXPECT_EQ(said.text, QStringLiteral("保存されました(^o^)"));
            continue;
        }
        EXPECT_EQ(said.text, QStringLiteral("画像を保存できませんでした。\n") + c.reason + QLatin1Char('\n') + c.target);
        EXPECT_EQ(said.icon(), vx::vbExclamation);
    }
    EXPECT_FALSE(QFile::exists(added));
    // kept.bmp now holds a readable image, so a writable file in an unwritable folder is written
    // in place.
    EXPECT_TRUE(QImageReader(kept).canRead());
    EXPECT_EQ(vxtest::readBytes(readOnly), QByteArray("the user's own bytes"));
    // Hidden files are included, so no leftover file in the locked folder goes unnoticed.
    EXPECT_EQ(QDir(locked).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("kept.bmp")});
    // Write permission is restored so the folder can be removed after the test.
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST_F(Form15Test, ScrollingMovesAndEnlargesTheBoxOverTheWholePicture)
{
    setPluginFolder({}); // our own plug-ins
    QImage wide(741, 30, QImage::Format_RGB32);
    wide.fill(Qt::red);
    wide.setPixel(700, 10, qRgb(0, 0, 255));
    ASSERT_TRUE(wide.save(folder + QStringLiteral("/wide.png")));
    Form15 &v = viewer();
    v.File1.setListIndex(indexOf("wide.png"));
    // PNG has no information plug-in: the decoded size gives the range.
    EXPECT_EQ(v.HScroll1.Max(), 100);
    EXPECT_TRUE(v.HScroll1.isEnabled());
    EXPECT_FALSE(v.VScroll1.isEnabled());
    v.HScroll1.setValue(100);
    EXPECT_EQ(v.Picture1.pxLeft(), -100);
    // At 100 the box starts 100 pixels to the left and is 741 wide, the whole picture.
    EXPECT_EQ(v.Picture1.pxWidth(), 641 + 100);
    // In the box's own coordinates, column 700 is the picture's column 700, so the box holds the
    // whole bitmap and not only the visible part.
    EXPECT_EQ(v.Picture1.grab().toImage().pixel(700, 10), qRgb(0, 0, 255));
    v.HScroll1.setValue(0);
    EXPECT_EQ(v.Picture1.pxLeft(), 0);
    EXPECT_EQ(v.Picture1.pxWidth(), v.visibleWidth());
    v.setClientSize(600, 300);
    v.Form_Resize(); // too small for the margins: no failure
    // A 600-pixel client width leaves nothing once the margins are taken, so the width comes out
    // 0.
    EXPECT_EQ(v.Picture1.pxWidth(), 0);
}

TEST_F(Form15Test, MissingPluginLeavesTheBoxEmptyAndTheCloseBoxStoresDriveAndFolder)
{
    Form15 &v = viewer();
    v.File1.setListIndex(indexOf("d.png")); // no ifpng.spi among the fixtures
    EXPECT_TRUE(v.Picture1.Visible());
    EXPECT_TRUE(v.Picture1.Image().isNull());
    // Unloading goes through saveAndHide, which stores the folder and its drive.
    unload<Form15>();
    EXPECT_EQ(stored("Dir"), folder);
    EXPECT_EQ(stored("Drive"), vx::driveOfPath(folder));
}

TEST_F(Form15Test, SlideShowUsesForm17AndSettingsWindowChangesThePace)
{
    suite::SaveSetting(QStringLiteral("Susie Rondix"), QStringLiteral("Speed"), QStringLiteral("8000"));
    Form15 &v = viewer();
    // The speed stored before the viewer was created reaches Form17's bar.
    EXPECT_EQ(instance<Form17>().HScroll1.Value(), 8000);
    v.File1.setListIndex(0);
    v.Command10_Click();
    // Starting the show takes Form17's value as the interval.
    EXPECT_EQ(v.Timer1.Interval(), 8000);
    instance<FormSLSet>().HScroll1.setValue(2000);
    // Moving the settings window's bar changes the pace of the running timer.
    EXPECT_EQ(v.Timer1.Interval(), 2000);
    v.Timer1_Timer();
    // A tick moves from the first file to the second.
    EXPECT_EQ(v.File1.ListIndex(), 1);
    v.File1.setListIndex(6);
    v.Timer1_Timer();
    // On the seventh and last file, a tick stays put.
    EXPECT_EQ(v.File1.ListIndex(), 6);
}

// Saving over the file the shown picture came from, after another program
// changed it, asks first; No leaves the other program's file.
TEST_F(Form15Test, SavingOverTheShownFileAsksWhenAnotherProgramChangedIt)
{
    const QString shown = folder + QStringLiteral("/a.jpg");
    const QString question = QStringLiteral("このファイルは、読み込んだ後(または前回保存した後)にほかのプログラムによって変更されています。\n") +
                             shown + QStringLiteral("\n上書きすると、ほかのプログラムによる変更は失われます。上書きしますか?");
    Form15 &v = viewer();
    v.File1.setListIndex(indexOf("a.jpg"));
    ASSERT_FALSE(v.Picture1.Image().isNull());
    // Writing after the load makes the file differ from the stamp taken when it was read.
    vxtest::writeBytes(shown, "theirs");
    // No comes first, so the file stays "theirs"; Yes then overwrites it.
    for (const int answer : {vx::vbNo, vx::vbYes}) {
        vxtest::dialogs().messages.clear();
        vxtest::dialogs().answers.push_back(answer);
        vxtest::dialogs().files.push_back(QStringList{shown});
        v.Command2_Click();
        EXPECT_EQ(vxtest::dialogs().messageTexts(),
                  answer == vx::vbYes ? (QStringList{question, QStringLiteral("保存されました(^o^)")}) : QStringList{question});
        // The file still holds "theirs" only when the answer was No.
        EXPECT_EQ(vxtest::readBytes(shown) == "theirs", answer == vx::vbNo);
    }
    // Saved here, it is the viewer's own again.
    vxtest::dialogs().messages.clear();
    vxtest::dialogs().files.push_back(QStringList{shown});
    // The Yes save renewed the stamp, so this save asks nothing.
    v.Command2_Click();
    EXPECT_EQ(vxtest::dialogs().messageTexts(), QStringList{QStringLiteral("保存されました(^o^)")});
}
