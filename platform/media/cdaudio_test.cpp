// The cdaudio device over the fake drive: the command shapes, tmsf and
// millisecond replies, ranges, playback, the tray and a drive that hangs.
#include "audiosink.h"
#include "cdaudio.h"
#include "cdfake.h"
#include "mci.h"

#include "testing/mediacommands.h"

#include <QElapsedTimer>

using namespace vx;

namespace {

// Each test gets a fresh fake drive system and a fresh interpreter, and TearDown takes both down
// again.
class CdAudioTest : public vxtest::GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        auto system = std::make_unique<cd::FakeCdSystem>();
        // The raw pointer is taken before the system is moved in. The fake system owns it from
        // then on, while the test shares the medium.
        this->system = system.get();
        medium = system->medium;
        cd::setCdDriveSystem(std::move(system));
        setMediaCommandDriver(makeMediaCommandInterpreter());
    }
    void TearDown() override
    {
        // The interpreter is cleared before the drive system it was set up over.
        setMediaCommandDriver(nullptr);
        cd::setCdDriveSystem(nullptr);
        // The timeout is static and shared by every device, so a test that shortens it must not
        // carry that into the next.
        cd::CdAudioDevice::setCallTimeout(5000);
        GuiTest::TearDown();
    }
    static int send(const char *command) { return mciSendString(QString::fromUtf8(command)); }
    // The reply, or "error N".
    static QString ask(const char *command) { return vxtest::mciAsk(QString::fromUtf8(command)); }
    // "wait" and "shareable" come along to check that the device drops both.
    void openCd() { ASSERT_EQ(send("open cdaudio alias cd wait shareable"), 0); }
    static qint64 playToEnd() { return vxtest::playToEnd(QStringLiteral("cd")); }
    static QString position() { return ask("status cd position"); }

    cd::FakeCdSystem *system = nullptr;
    std::shared_ptr<cd::FakeCdMedium> medium;
};

TEST_F(CdAudioTest, OpenNeedsADriveNotADiscAndErrorsNameTheirCause)
{
    // With no disc in, the device still opens, since only the drive is needed.
    openCd();
    EXPECT_EQ(system->opened, QStringList{cd::devicePath()});
    EXPECT_EQ(ask("status cd media present"), QStringLiteral("false"));
    EXPECT_EQ(ask("status cd mode wait"), QStringLiteral("stopped"));
    // Queries that need a disc fail with NoDisc, while "media present" and "mode" still answer.
    EXPECT_EQ(ask("status cd number of tracks wait"), QStringLiteral("error %1").arg(mci::NoDisc));
    EXPECT_EQ(send("play cd"), mci::NoDisc);
    EXPECT_EQ(send("seek cd to 1"), mci::NoDisc);
    // Aliases are stored lowercased, so "CD" collides with "cd".
    EXPECT_EQ(send("open cdaudio alias CD"), mci::AliasInUse) << "aliases ignore case";
    // The alias is refused for another device type too.
    EXPECT_EQ(send("open \"/tmp/x.wav\" alias cd"), mci::AliasInUse);
    // Only tmsf, milliseconds and ms are time formats.
    EXPECT_EQ(send("set cd time format frames"), mci::BadArguments);
    EXPECT_EQ(send("status cd volume"), mci::BadArguments);
    EXPECT_EQ(send("eject cd"), mci::UnknownCommand);
    EXPECT_EQ(send("close cd wait"), 0);
    EXPECT_EQ(send("status cd media present"), mci::NotOpen);

    // Each drive error from the open comes back as the command's result and has its own text.
    for (int e : {mci::NoDrive, mci::NoPermission, mci::DriveBusy}) {
        system->openResult = e;
        EXPECT_EQ(send("open cdaudio alias cd wait shareable"), e);
        EXPECT_FALSE(mciGetErrorString(e).isEmpty()) << e;
        EXPECT_EQ(send("status cd mode"), mci::NotOpen) << "a failed open leaves no device";
    }
    EXPECT_NE(mciGetErrorString(mci::NoDrive), mciGetErrorString(mci::NoPermission));
    for (int e : {mci::NoDisc, mci::OutOfRange, mci::NoDoor, mci::NoAudioTrack})
        EXPECT_FALSE(mciGetErrorString(e).isEmpty()) << e;
}

TEST_F(CdAudioTest, TmsfAndMillisecondRepliesOnATwelveTrackDisc)
{
    std::vector<std::pair<qint32, bool>> tracks;
    // Track i is i*751 sectors long. Track 1 is 751 = 10 s and 1 sector ("00:10:01"), and track 12
    // is 9012 = 120 s and 12 sectors ("02:00:12"). The whole disc is 751*78 = 58578 sectors = 781
    // s and 3, which reads "13:01:03".
    for (int i = 1; i <= 12; ++i)
        tracks.push_back({i * 75 * 10 + i, true}); // 10 s a track more each, plus i frames
    medium->insert(tracks);
    openCd();
    ASSERT_EQ(send("set cd time format tmsf wait"), 0);
    EXPECT_EQ(ask("status cd media present"), QStringLiteral("true"));
    EXPECT_EQ(ask("status cd number of tracks wait"), QStringLiteral("12"));
    EXPECT_EQ(ask("status cd length track 1"), QStringLiteral("00:10:01"));
    EXPECT_EQ(ask("status cd length track 12"), QStringLiteral("02:00:12"));
    EXPECT_EQ(ask("status cd length wait"), QStringLiteral("13:01:03"));
    // A fresh disc sits at the start of track 1.
    EXPECT_EQ(ask("status cd position"), QStringLiteral("01:00:00:00"));
    EXPECT_EQ(ask("status cd length track 13"), QStringLiteral("error %1").arg(mci::OutOfRange));
    EXPECT_EQ(ask("status cd length track 0"), QStringLiteral("error %1").arg(mci::OutOfRange));

    ASSERT_EQ(send("seek cd to 3"), 0);
    EXPECT_EQ(ask("status cd position"), QStringLiteral("03:00:00:00"));
    EXPECT_EQ(ask("status cd mode"), QStringLiteral("stopped"));
    // There are 12 tracks, so 13 is OutOfRange, while a word that is not a number is BadArguments.
    EXPECT_EQ(send("seek cd to 13"), mci::OutOfRange);
    EXPECT_EQ(send("seek cd to x"), mci::BadArguments);
    EXPECT_EQ(ask("status cd position"), QStringLiteral("03:00:00:00")) << "a refused seek moves nothing";
    ASSERT_EQ(send("seek cd to 0"), 0);
    EXPECT_EQ(ask("status cd position"), QStringLiteral("01:00:00:00")) << "0 is the start of the disc";

    // Milliseconds count from the start of track 1.
    ASSERT_EQ(send("set cd time format milliseconds"), 0);
    // 12000 ms is 900 sectors past the start of track 1.
    ASSERT_EQ(send("seek cd to 12000"), 0);
    EXPECT_EQ(ask("status cd position"), QStringLiteral("12000"));
    // 751*1000/75 = 10013.33, truncated to 10013.
    EXPECT_EQ(ask("status cd length track 1"), QStringLiteral("10013"));
    const qint64 total = ask("status cd length").toLongLong();
    // The disc's 58578 sectors by the same truncating formula: 781040 ms.
    EXPECT_EQ(total, (75 * 10 * 78 + 78) * 1000 / 75);
    EXPECT_EQ(send("seek cd to -3000"), mci::OutOfRange);
    // The disc's own length is allowed, but one ms more is not.
    EXPECT_EQ(send(QStringLiteral("seek cd to %1").arg(total + 1).toUtf8().constData()), mci::OutOfRange);
    EXPECT_EQ(ask("status cd position"), QStringLiteral("12000"));
    ASSERT_EQ(send("set cd time format tmsf"), 0);
    // 900 sectors is past track 1's 751, leaving 149 = 1 s and 74 sectors into track 2.
    EXPECT_EQ(ask("status cd position"), QStringLiteral("02:00:01:74")) << "12 s is 1 s 74 frames into track 2";
}

// The output a disc plays through is made ready when the device opens, off
// the caller's thread: the first play then costs what later plays cost.
TEST_F(CdAudioTest, OpeningPreparesTheOutputInTheBackground)
{
    medium->insertAudio(2, 1);
    QElapsedTimer t;
    t.start();
    openCd();
    // Opening must not wait for the output to be ready.
    EXPECT_LT(t.elapsed(), 2000);
    EXPECT_TRUE(vxtest::waitUntil([] { return media::audioOutputPrepared(); }));
}

TEST_F(CdAudioTest, PlayPauseResumeAndTheEndOfTheDiscInRealTime)
{
    medium->insertAudio(2, 1);
    openCd();
    ASSERT_EQ(send("play cd from 2"), 0);
    EXPECT_EQ(ask("status cd mode"), QStringLiteral("playing"));
    // mid(9) is the frame field of "tt:mm:ss:ff".
    ASSERT_TRUE(vxtest::waitUntil([] { return position().mid(9).toInt() > 10; })) << "the position moves while playing";
    ASSERT_EQ(send("pause cd"), 0);
    EXPECT_EQ(ask("status cd mode"), QStringLiteral("paused"));
    const QString paused = position();
    EXPECT_TRUE(paused.startsWith(QLatin1String("02:00:00:"))) << paused.toStdString();
    // The time allowed is what is tested: a quarter second would move a playing disc 18 frames.
    EXPECT_FALSE(vxtest::waitUntil([&] { return position() != paused; }, 250)) << "it holds while paused";
    ASSERT_EQ(send("play cd"), 0);
    EXPECT_EQ(ask("status cd mode"), QStringLiteral("playing"));
    // Returns how long the rest of the disc took; a disc read faster than real time would finish
    // far sooner.
    const qint64 ms = playToEnd();
    EXPECT_GT(ms, 300) << "in real time";
    EXPECT_EQ(ask("status cd mode"), QStringLiteral("stopped"));
    // At the disc's end the position stays in the last track, at its full length of 1 s.
    EXPECT_EQ(ask("status cd position"), QStringLiteral("02:00:01:00")) << "stopped at the end of the disc";
    // Playing from the end succeeds at once and leaves the disc stopped.
    EXPECT_EQ(send("play cd"), 0);
    EXPECT_EQ(ask("status cd mode"), QStringLiteral("stopped")) << "nothing left to play";

    // Stop keeps the place; a seek while playing leaves the disc stopped.
    ASSERT_EQ(send("play cd from 1"), 0);
    ASSERT_TRUE(vxtest::waitUntil([] { return position() != QLatin1String("01:00:00:00"); }));
    ASSERT_EQ(send("stop cd wait"), 0);
    EXPECT_EQ(ask("status cd mode"), QStringLiteral("stopped"));
    EXPECT_NE(position(), QStringLiteral("01:00:00:00")) << "stop keeps the place";
    ASSERT_EQ(send("play cd"), 0);
    ASSERT_EQ(send("seek cd to 2"), 0);
    EXPECT_EQ(ask("status cd mode"), QStringLiteral("stopped"));
    EXPECT_EQ(ask("status cd position"), QStringLiteral("02:00:00:00"));
}

TEST_F(CdAudioTest, UnreadableSectorEndsPlaybackThereAndDataTracksAreSkipped)
{
    // Tracks of data, music, data and music, 75, 75, 30 and 75 sectors long. The bad sector is 20
    // sectors into track 4.
    medium->insert({{75, false}, {75, true}, {30, false}, {75, true}});
    medium->badSectors = {75 + 75 + 30 + 20};
    openCd();
    ASSERT_EQ(send("play cd from 1"), 0);
    // Playing from track 1 starts at track 2, the first music.
    EXPECT_EQ(ask("status cd position"), QStringLiteral("02:00:00:00")) << "a data track plays from the next music";
    ASSERT_GE(playToEnd(), 0);
    EXPECT_EQ(ask("status cd position"), QStringLiteral("04:00:00:20")) << "the data track between is left out";
    EXPECT_EQ(ask("status cd mode"), QStringLiteral("stopped"));
    // The reads count all of track 2 and the 20 sectors of track 4 before the bad one; neither
    // data track is read.
    EXPECT_EQ(medium->reads, 75 + 20);

    medium->insert({{75, true}, {75, false}});
    // The status queries left ReadFailed in place, so the next play returns it instead of playing.
    EXPECT_EQ(send("play cd from 2"), mci::ReadFailed) << "why the last playback stopped comes first";
    // Track 2 of the new disc is data and nothing follows it.
    EXPECT_EQ(send("play cd from 2"), mci::NoAudioTrack);
    EXPECT_EQ(ask("status cd mode"), QStringLiteral("stopped"));
}

TEST_F(CdAudioTest, DoorStopsPlaybackFirstAndAChangedDiscStartsAtItsBeginning)
{
    medium->insertAudio(3, 2);
    openCd();
    ASSERT_EQ(send("play cd from 2"), 0);
    ASSERT_TRUE(vxtest::waitUntil([&] { return medium->reads > 0; }));
    ASSERT_EQ(send("set cd door open wait"), 0);
    EXPECT_TRUE(medium->trayIsOpen);
    // The time allowed is what is tested: a stream still going would ask for
    // more within the second its queue holds.
    EXPECT_FALSE(vxtest::waitUntil([&] { return medium->attempts != medium->attemptsAtDoor; }, 1000))
        << "playback stopped before the tray opened";
    // An open tray wins over the stopped mode.
    EXPECT_EQ(ask("status cd mode"), QStringLiteral("open"));
    EXPECT_EQ(ask("status cd media present"), QStringLiteral("false"));
    medium->insertAudio(5, 1);
    ASSERT_EQ(send("set cd door closed"), 0);
    // Closing the door does not reread the disc. The next status does, and the new table puts the
    // place back at track 1.
    EXPECT_EQ(ask("status cd number of tracks"), QStringLiteral("5"));
    EXPECT_EQ(ask("status cd position"), QStringLiteral("01:00:00:00"));
    EXPECT_EQ(ask("status cd mode"), QStringLiteral("stopped"));

    // A disc swapped behind the device's back is read afresh too.
    ASSERT_EQ(send("seek cd to 4"), 0);
    medium->insertAudio(2, 1);
    // A status query rereads the table, sees another disc and resets the place, with no door
    // involved.
    EXPECT_EQ(ask("status cd position"), QStringLiteral("01:00:00:00"));

    medium->doorResult = mci::NoDoor;
    // The drive's NoDoor comes back as it is, while an unknown door state is refused before the
    // drive is asked.
    EXPECT_EQ(send("set cd door open"), mci::NoDoor);
    EXPECT_EQ(send("set cd door ajar"), mci::BadArguments);
}

// Playback that stops on its own is said once, by the next command that
// plays, pauses, stops or moves, in place of that command; queries between
// say nothing of it. Stopping that the user asked for, or an empty drive
// (which says why itself), leaves nothing to say.
TEST_F(CdAudioTest, PlaybackThatStopsOnItsOwnIsSaidOnceByTheNextCommandThatActs)
{
    // Plays from track 1 and waits until the stream has read something, so playback is under way.
    const auto playing = [&] {
        ASSERT_EQ(send("play cd from 1"), 0);
        ASSERT_TRUE(vxtest::waitUntil([&] { return medium->reads > 0; }));
    };
    // Each cause sets the scene; why is what the next command that acts on the disc must return.
    const struct {
        const char *what;
        std::function<void()> cause;
        int why;
    } causes[] = {
        {"a sector it cannot read",
         [&] {
             // Sector 40 fails early in track 1. Waiting for the mode query to read "stopped" lets
             // settle record ReadFailed.
             medium->badSectors = {40};
             playing();
             ASSERT_TRUE(vxtest::waitUntil([] { return ask("status cd mode") == QLatin1String("stopped"); }));
         },
         mci::ReadFailed},
        {"another disc while it plays", [&] { playing(); medium->insertAudio(3, 1); }, mci::DiscChanged},
        {"another disc while it pauses",
         [&] {
             playing();
             ASSERT_EQ(send("pause cd"), 0);
             medium->insertAudio(3, 1);
         },
         mci::DiscChanged},
        {"another disc while stopped", [&] { medium->insertAudio(3, 1); }, 0},
        {"taken out while it plays, the empty drive seen, another put in",
         [&] {
             playing();
             medium->eject();
             // Seeing the empty drive drops any reason and leaves the disc stopped, so the next
             // disc arrives to a stopped device.
             ASSERT_EQ(ask("status cd media present"), QStringLiteral("false"));
             medium->insertAudio(3, 1);
         },
         0},
        {"the tray opened and closed while it plays",
         [&] {
             playing();
             // Opening the door stops playback by request and clears any reason.
             ASSERT_EQ(send("set cd door open"), 0);
             ASSERT_EQ(send("set cd door closed"), 0);
         },
         0},
        {"stopped by the user before a sector it cannot read",
         [&] {
             medium->badSectors = {140};
             playing();
             // The stop comes right after the first read, so the stream is taken away before it
             // fails and no reason is recorded.
             ASSERT_EQ(send("stop cd"), 0);
         },
         0},
    };
    for (const auto &c : causes) {
        // Each cause is tried before all four commands that act on the disc, each time on a fresh
        // 2-track disc and a freshly opened device.
        for (const char *command : {"play cd", "pause cd", "stop cd", "seek cd to 1"}) {
            const std::string what = std::string(c.what) + ", then " + command;
            medium->badSectors.clear();
            medium->trayIsOpen = false;
            medium->reads = 0;
            medium->insertAudio(2, 2);
            openCd();
            c.cause();
            // A query between the cause and the command must leave the reason in place. It also
            // rereads the disc, which is where a swap made during playback becomes DiscChanged.
            EXPECT_TRUE(ask("status cd number of tracks").toInt() > 0) << what;
            EXPECT_EQ(send(command), c.why) << what;
            if (c.why) {
                EXPECT_EQ(ask("status cd mode"), QStringLiteral("stopped")) << what << ": in place of the command";
                EXPECT_FALSE(cdErrorString(c.why).isEmpty()) << what;
            }
            // Sent again, the same command succeeds, because the reason was cleared when it was
            // returned.
            EXPECT_EQ(send(command), 0) << what << ": said once";
            // Closing destroys the device before the next round opens another.
            ASSERT_EQ(send("close cd"), 0);
        }
    }
}

TEST_F(CdAudioTest, DriveThatDoesNotAnswerGivesATimeoutNotAFrozenWindow)
{
    medium->insertAudio(2, 1);
    openCd();
    // Each call waits 100 ms while the drive takes 600 ms to answer.
    cd::CdAudioDevice::setCallTimeout(100);
    medium->delayMs = 600;
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(send("status cd media present"), mci::Timeout);
    // The first worker still holds the medium's lock, so the second call waits out its own timeout
    // and fails too.
    EXPECT_EQ(send("status cd number of tracks"), mci::Timeout) << "the hung call still holds the drive";
    // Two bounded waits stay far below the 1200 ms the two calls take.
    EXPECT_LT(t.elapsed(), 500);
    // With nothing playing, close needs no drive call.
    EXPECT_EQ(send("close cd"), 0);
    // The calls left behind finish and release the drive.
    EXPECT_TRUE(vxtest::waitUntil([&] { return medium.use_count() == 2; }))
        << "held by the test and the fake system only";
}

} // namespace
