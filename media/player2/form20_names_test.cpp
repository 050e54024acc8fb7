// Clips whose names are not UTF-8 play from the folder playlist and from a
// drop on the real player control, by their own bytes.
#include "connect.h"
#include "form20.h"

#include "platform/core/fsname.h"
#include "platform/core/nativefs.h"
#include "platform/media/fixtures_test.h"
#include "platform/media/mixer.h"
#include "testing/files.h"
#include "testing/harness.h"
#include "testing/mediafakes.h"

using namespace vx;

namespace {

class Form20Names : public vxtest::GuiTest {
protected:
    // A FakeMixer is installed as the mixer driver before the player is connected.
    void SetUp() override
    {
        GuiTest::SetUp();
        setMixerDriver(std::make_unique<FakeMixer>());
        player2::connect();
    }
    void TearDown() override
    {
        // Resetting the registry makes the next instance<Form20>() build a fresh window; the mixer
        // driver is cleared afterwards.
        FormRegistry::reset();
        setMixerDriver(nullptr);
        GuiTest::TearDown();
    }
};

TEST_F(Form20Names, ClipsNamedInOtherBytesPlayFromTheListAndFromADrop)
{
    const vxtest::ForeignFolder foreign;
    const QString dir = foreign.path();
    const QString latin = foreign.file("b\xff\xfe.wav");
    const QString cp932 = foreign.file("c\x82\xa0.wav");
    ASSERT_TRUE(mediatest::writeWav(latin, 300));
    ASSERT_TRUE(mediatest::writeWav(cp932, 300));

    Form20 &p = instance<Form20>();
    p.Dir1.setPath(dir);
    int ends = 0;
    // The player's own EndOfStream handler is kept and still called, so counting ends doesn't stop
    // the list from advancing.
    auto handle = p.MediaPlayer1.EndOfStream;
    p.MediaPlayer1.EndOfStream = [&ends, handle](int r) {
        ++ends;
        handle(r);
    };
    ASSERT_EQ(p.File1.ListCount(), 2);
    p.File1.setListIndex(0);
    EXPECT_EQ(p.MediaPlayer1.PlayState(), MediaPlayer::Playing);
    EXPECT_EQ(p.MediaPlayer1.FileName(), latin);
    // The info strings come back empty, so loadAndPlay shows the display name, with each
    // undecodable byte as U+FFFD.
    EXPECT_EQ(p.Text2.Text(), QStringLiteral("b\uFFFD\uFFFD.wav"));
    // Two ends within 60 s: the first clip ends, the list moves to the second, and that one ends
    // too.
    ASSERT_TRUE(vxtest::waitUntil([&] { return ends == 2; }, 60000));
    EXPECT_EQ(p.Text2.Text(), QStringLiteral("c\uFFFD\uFFFD.wav"));

    // A drop loads the first clip again by its own bytes.
    p.File1_OLEDragDrop({latin});
    EXPECT_EQ(p.MediaPlayer1.PlayState(), MediaPlayer::Playing);
    EXPECT_EQ(p.MediaPlayer1.FileName(), latin);
    // Any message box fails the test, and the failure prints the texts joined by |.
    EXPECT_TRUE(vxtest::dialogs().messages.empty()) << vxtest::dialogs().messageTexts().join(QLatin1Char('|')).toStdString();
}

} // namespace
