/*
 * Checks the volume helpers against the test mixer and shell: error messages, the find, read and
 * write results, the up-down range built at player load, the silent case with no volume control,
 * and the messages for missing or failing volume panels.
 */
#include "media/volume/mvolctrl.h"
#include "media/player/player_fixture_test.h"

using namespace vx;

namespace {

using VolCtrlTest = PlayerTest;

TEST_F(VolCtrlTest, ErrorReportShowsTheBracketedCodeAndItsText)
{
    mVolCtrl::ReportMixerError(0);
    EXPECT_TRUE(vxtest::dialogs().messages.empty());
    // Codes 1, 12 and -3 have no text, so only the bracketed code and a space are shown.
    for (int code : {1, 2, 7, 12, -3})
        mVolCtrl::ReportMixerError(code);
    EXPECT_EQ(vxtest::dialogs().messageTexts(),
              (QStringList{QStringLiteral("[1] "), QStringLiteral("[2] 指定されたデバイスIDは無効です。"),
                           QStringLiteral("[7] リソースを割り当てることはできません｡"), QStringLiteral("[12] "),
                           QStringLiteral("[-3] ")}));
    for (const auto &m : vxtest::dialogs().messages)
        EXPECT_EQ(m.style, vbExclamation);
}

TEST_F(VolCtrlTest, FindReadAndWritePassResultsOnAndKeepTheRecordOnFailure)
{
    quint32 h = 0;
    ASSERT_EQ(mixerOpen(h, 0), 0);
    MixerControl c;
    c.controlId = 5;
    // Component 9 fails at the line lookup, and the record keeps controlId 5.
    EXPECT_EQ(mVolCtrl::FindMixerControl(h, 9, mixer::ControlVolume, c), mixer::InvalidLine);
    EXPECT_EQ(c.controlId, 5u);
    mixer->hasVolume = false;
    EXPECT_EQ(mVolCtrl::FindMixerControl(h, mixer::ComponentSpeakers, mixer::ControlVolume, c), mixer::InvalidControl);
    EXPECT_EQ(c.controlId, 5u);
    mixer->hasVolume = true;
    EXPECT_EQ(mVolCtrl::FindMixerControl(h, mixer::ComponentSpeakers, mixer::ControlVolume, c), 0);
    EXPECT_EQ(c.controlId, 42u);
    EXPECT_EQ(mVolCtrl::ReadMixerControlValue(h, 42), 32769u);
    // Handle 0 makes the read fail, which comes back as 0.
    EXPECT_EQ(mVolCtrl::ReadMixerControlValue(0, 42), 0u) << "a failed read gives 0";
    EXPECT_EQ(mVolCtrl::WriteMixerControlValue(h, 42, 100), 0);
    EXPECT_EQ(mVolCtrl::WriteMixerControlValue(0, 42, 100), mixer::InvalidHandle);
    mixerClose(h);
}

TEST_F(VolCtrlTest, RangeAndPositionCountTenthsExceptTheLowerEnd)
{
    mixer->minimum = 20;
    mixer->maximum = 1000;
    mixer->value = 509;
    Form3 &p = player();
    // Minimum 20 is passed as is, maximum 1000 / 10 = 100, and level 509 / 10 = 50 by integer
    // division.
    EXPECT_EQ(p.Volume.UpDownWindow->Min(), 20) << "the lower end is not divided";
    EXPECT_EQ(p.Volume.UpDownWindow->Max(), 100);
    EXPECT_EQ(p.Text1.Text(), QStringLiteral("50"));
    mixer->writes.clear();
    // The box value 1 becomes 10, below minimum 20, so Change returns before writing.
    p.Text1.setText(QStringLiteral("1"));
    EXPECT_TRUE(mixer->writes.empty()) << "10 is below the control's range";
}

TEST_F(VolCtrlTest, WithoutAVolumeControlTheBoxShowsZeroAndWritesNothing)
{
    mixer->hasVolume = false;
    Form3 &p = player();
    EXPECT_EQ(p.Text1.Text(), QStringLiteral("0"));
    EXPECT_EQ(p.Volume.UpDownWindow->Max(), 0);
    // 300 would be 3000, but found is false, so Change stops at its first check.
    p.Text1.setText(QStringLiteral("300"));
    EXPECT_TRUE(mixer->writes.empty());
    EXPECT_TRUE(vxtest::dialogs().messages.empty()) << "silent";
}

// The desktop's volume panel: none installed is said so; panels installed
// but each failing are named as failed, not as missing.
TEST_F(VolCtrlTest, VolumePanelsThatFailAreNotMissingOnes)
{
    struct Row {
        QStringList installed;
        QString said;
    };
    const Row rows[] = {
        {{}, QStringLiteral("音量を調節するプログラムが見つかりません。")},
        {{"pavucontrol"}, QStringLiteral("音量を調節するプログラム (pavucontrol) が失敗しました。")},
        {{"pavucontrol", "kmix"}, QStringLiteral("音量を調節するプログラム (pavucontrol, kmix) がどれも失敗しました。")},
    };
    // Every start fails, so each installed panel is tried and the failure message names them all.
    vxtest::shell().startResult = false;
    for (const Row &r : rows) {
        SCOPED_TRACE(r.said.toStdString());
        vxtest::shell().programs.clear();
        for (const QString &name : r.installed)
            vxtest::shell().programs.insert(name, QStringLiteral("/usr/bin/") + name);
        vxtest::dialogs().messages.clear();
        mVolCtrl::ShowSystemVolume();
        // The message comes after the start attempts, so the test waits for it.
        ASSERT_TRUE(vxtest::waitUntil([] { return !vxtest::dialogs().messages.empty(); }));
        EXPECT_EQ(vxtest::dialogs().messageTexts(), QStringList{r.said});
    }
}

} // namespace
