/*
 * Drives the tag editor window Form31 through its menus and buttons against real MP3 files in a
 * temporary folder, and checks the bytes it writes and the dialogs it raises. FakePlayer stands in
 * for the second player and records the calls the editor makes on it. Form31Test installs that
 * player as the player source in SetUp and removes it in TearDown, so openOn opens the editor on a
 * chosen playlist entry. Answers and chosen file names are queued in vxtest::dialogs() before the
 * click that asks for them, and each message shown is read back from there. Tests that need no
 * song clear the player source before asking for the window.
 */
#include "form31.h"
#include "player.h"

#include "suite/ending.h"
#include "suite/settings.h"
#include "tags/id3/fixture_test.h"
#include "tags/keys.h"
#include "testing/capabilities.h"
#include "testing/harness.h"

#include "platform/core/errors.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenuBar>

#include <functional>

#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

using namespace ID3Module;
using namespace id3test;
using vx::instance;
using vx::isLoaded;

namespace {

// Stands in for the second player: a playlist of names in one folder.
class FakePlayer : public tags::TagPlayer {
public:
    QString folder;
    QStringList entries;
    // -1 means no entry is selected; fileName then returns an empty string.
    int index = -1;
    QString status = QStringLiteral("playing");
    bool nextEnabled = true;
    bool listsEnabled = false;
    // setListIndex, stop, setMediaFileName, setRate and play each append one line such as "select
    // 1" or "rate 1.5", so a test can compare the exact order of calls.
    QStringList calls;
    // Returned by playSpeedText; the save-and-close test expects setRate to receive 1.5, the value
    // of this text.
    QString speed = QStringLiteral("1.5");
    // title and author are handed out by mediaInfoString: 8 gets the title, any other number the
    // author. The save-and-close test expects them joined as "Song / Singer" in the status text.
    QString title;
    QString author;

    QString folderPath() override { return folder; }
    QString fileName() override { return index >= 0 ? entries.value(index) : QString(); }
    int listIndex() override { return index; }
    int listCount() override { return static_cast<int>(entries.size()); }
    // Only -1 up to entries.size() - 1 is taken; anything else raises InvalidProperty, so an
    // editor that stepped past the last entry would throw instead of passing quietly.
    void setListIndex(int i) override
    {
        if (i < -1 || i >= entries.size())
            vx::raise(vx::err::InvalidProperty);
        // The index is stored and the call logged only once the range check has passed.
        index = i;
        calls << QStringLiteral("select %1").arg(i);
    }
    void setStatusText(const QString &t) override { status = t; }
    void setNextEnabled(bool on) override { nextEnabled = on; }
    void setListsEnabled(bool on) override { listsEnabled = on; }
    void stop() override { calls << QStringLiteral("stop"); }
    void setMediaFileName(const QString &p) override { calls << QStringLiteral("file ") + p; }
    void setRate(double r) override { calls << QStringLiteral("rate %1").arg(r); }
    QString mediaInfoString(int which) override { return which == 8 ? title : author; }
    void play() override { calls << QStringLiteral("play"); }
    QString playSpeedText() override { return speed; }
};

// Each test gets its own temporary folder and player; the player's folder is that folder, so
// playlist names resolve to the files put creates.
class Form31Test : public vxtest::GuiTest {
protected:
    void SetUp() override
    {
        vxtest::GuiTest::SetUp();
        player.folder = dir.path();
        // The source is a callback returning the player; it is set here, before any window exists,
        // so the window's load can reach the player.
        tags::setPlayerSource([this] { return &player; });
    }
    void TearDown() override
    {
        // Cleared before the base teardown because the lambda captures this fixture.
        tags::setPlayerSource(nullptr);
        vxtest::GuiTest::TearDown();
    }
    // Writes data to name in the test folder, replacing any earlier file of that name, and returns
    // the full path. A failed open is recorded by the EXPECT, but the test goes on.
    QString put(const QString &name, const QByteArray &data)
    {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
        return dir.filePath(name);
    }
    static QByteArray content(const QString &p)
    {
        QFile f(p);
        // An unreadable file yields "<missing>" rather than an empty array, so comparing it with
        // expected bytes fails visibly instead of matching an empty song.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // The editor opened on entry `index` of the playlist.
    Form31 &openOn(const QStringList &entries, int index)
    {
        // Entries and index are set before the window is asked for, since the window reads the
        // selected entry of the player as it loads.
        player.entries = entries;
        player.index = index;
        return instance<Form31>();
    }
    QStringList messages() const { return vxtest::dialogs().messageTexts(); }

    QTemporaryDir dir;
    FakePlayer player;
    // Six MPEG frames serve as the song's audio; most tests check this block survives each save
    // byte for byte.
    const QByteArray audio = mpegFrames(6);
};

TEST_F(Form31Test, ControlsCaptionsGenresMenusAndShortcuts)
{
    // No player, so the window starts with no file; the empty CurrentFile and AudioStart of 1
    // below are the values for that state.
    tags::setPlayerSource(nullptr);
    Form31 &f = instance<Form31>();
    EXPECT_EQ(f.Caption(), QStringLiteral("Multimedia Rondix Ⅱ Tag Editor Ver.1.0β"));
    EXPECT_EQ(f.CurrentFile, QString());
    EXPECT_EQ(f.AudioStart, 1);
    // ASSERT, not EXPECT: List reads by index up to 125, which a shorter list could not answer.
    ASSERT_EQ(f.GenreCombo.ListCount(), 126);
    EXPECT_EQ(f.GenreCombo.List(0), QStringLiteral("ブルース"));
    EXPECT_EQ(f.GenreCombo.List(14), QStringLiteral("R&B"));
    EXPECT_EQ(f.GenreCombo.List(108), QStringLiteral("首相"));
    EXPECT_EQ(f.GenreCombo.List(125), QStringLiteral("ダンスホール"));
    EXPECT_EQ(f.VersionCombo.ListCount(), 5);
    EXPECT_EQ(f.VersionCombo.List(4), QStringLiteral("タグなし"));
    EXPECT_EQ(f.VersionCombo.ListIndex(), 0);
    EXPECT_TRUE(f.OptionLatin.Value());
    EXPECT_EQ(f.UnsynchronisationCheck.Value(), 0);
    EXPECT_EQ(f.Open.action()->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
    EXPECT_EQ(f.FileSave.action()->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
    EXPECT_EQ(f.Quit.action()->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));
    EXPECT_EQ(f.Paste.action()->shortcut(), QKeySequence(QStringLiteral("Ctrl+V")));
    EXPECT_EQ(f.FileSaveAs.Caption(), QStringLiteral("名前をつけて保存..."));
    EXPECT_EQ(f.TitleText.editor()->accessibleName(), QString()) << "the box holds the editor";
    EXPECT_EQ(f.TitleText.accessibleName(), QStringLiteral("タイトル"));
    EXPECT_EQ(f.Label3.buddy(), &f.TitleText);
    // The length limits sit on the inner line editors: four characters for the year and two for
    // the track.
    EXPECT_EQ(qobject_cast<QLineEdit *>(f.YearText.editor())->maxLength(), 4);
    EXPECT_EQ(qobject_cast<QLineEdit *>(f.TrackText.editor())->maxLength(), 2);
    // Both sets are on screen: the ID3v2 one is no longer below the window.
    f.Show();
    EXPECT_TRUE(f.ID3v2Frame.isVisible());
    // Top plus Height must not pass ScaleHeight, the inner height, and likewise for the width, so
    // the whole ID3v2 set lies inside the window's client area.
    EXPECT_LE(f.ID3v2Frame.Top() + f.ID3v2Frame.Height(), f.ScaleHeight());
    EXPECT_LE(f.ID3v2Frame.Left() + f.ID3v2Frame.Width(), f.ScaleWidth());
    // ends runs the click and reports whether it ended the program; with nothing edited, Quit is
    // expected to end it without asking.
    EXPECT_TRUE(vxtest::ends([&] { f.Quit.click(); }));
}

TEST_F(Form31Test, VersionListSwitchesTheFieldSetsByEnabledState)
{
    tags::setPlayerSource(nullptr);
    Form31 &f = instance<Form31>();
    EXPECT_TRUE(f.ID3v1Frame.isEnabled());
    EXPECT_FALSE(f.ID3v2Frame.isEnabled());
    // Index 3 enables the ID3v2 set and disables the ID3v1 set; index 4 leaves both as they were,
    // and index 1 brings the ID3v1 set back.
    f.VersionCombo.setListIndex(3);
    EXPECT_FALSE(f.ID3v1Frame.isEnabled());
    EXPECT_TRUE(f.ID3v2Frame.isEnabled());
    f.VersionCombo.setListIndex(4);
    EXPECT_TRUE(f.ID3v2Frame.isEnabled()) << "no tag changes neither";
    f.VersionCombo.setListIndex(1);
    EXPECT_TRUE(f.ID3v1Frame.isEnabled());
    EXPECT_FALSE(f.ID3v2Frame.isEnabled());
}

TEST_F(Form31Test, ThirtyByteBoxesCountCodePageBytes)
{
    tags::setPlayerSource(nullptr);
    Form31 &f = instance<Form31>();
    // The limit counts code-page bytes, not characters: 31 letters of one byte each are cut to 30.
    f.TitleText.setText(QString(31, QLatin1Char('a')));
    EXPECT_EQ(f.TitleText.Text(), QString(30, QLatin1Char('a')));
    // 14 two-byte characters take 28 bytes and "ab" the last 2, exactly 30, so all of it stays.
    f.CommentText.setText(QString(14, QChar(0x3042)) + QStringLiteral("ab"));
    EXPECT_EQ(f.CommentText.Text(), QString(14, QChar(0x3042)) + QStringLiteral("ab"));
    // 15 two-byte characters already fill the 30 bytes, so the "x" is dropped and the caret stays
    // after the 15th character.
    f.CommentText.setText(QString(15, QChar(0x3042)) + QStringLiteral("x"));
    EXPECT_EQ(f.CommentText.Text(), QString(15, QChar(0x3042)));
    EXPECT_EQ(f.CommentText.SelStart(), 15);
    f.ArtistText.setText(QString(30, QChar(0xFF71))); // half-width kana: one byte each
    EXPECT_EQ(f.ArtistText.Text().size(), 30);
    // 20 two-byte characters would need 40 bytes; only 15 fit in 30.
    f.AlbumText.setText(QString(20, QChar(0x6F22)));
    EXPECT_EQ(f.AlbumText.Text().size(), 15);
}

TEST_F(Form31Test, LoadsTheEntryAndSavesID3v11Unchanged)
{
    const QString p = put("a.mp3", audio + v1Block("Title", "Note", 7, 13, "1999"));
    // Kept to show that a save with no edit rewrites the file to the same bytes.
    const QByteArray before = content(p);
    Form31 &f = openOn({QStringLiteral("a.mp3")}, 0);
    EXPECT_EQ(f.CurrentFile, p);
    EXPECT_EQ(f.FileNameText.Caption(), p);
    // Assistive technology reads the file shown, and the inner frame by its own caption.
    QAccessibleInterface *file = QAccessible::queryAccessibleInterface(&f.FileNameText);
    ASSERT_NE(file, nullptr);
    // The accessible name is the path shown, the description the fixed label of the file field.
    EXPECT_EQ(file->text(QAccessible::Name), p);
    EXPECT_EQ(file->text(QAccessible::Description), QStringLiteral("ファイル"));
    QAccessibleInterface *encoding = QAccessible::queryAccessibleInterface(&f.EncodingFrame);
    ASSERT_NE(encoding, nullptr);
    EXPECT_EQ(encoding->text(QAccessible::Name), QStringLiteral("エンコード"));
    // Index 1 is chosen because the block carries a track number; CurrentTagKind records the same
    // kind as read.
    EXPECT_EQ(f.VersionCombo.ListIndex(), 1);
    EXPECT_EQ(f.CurrentTagKind, 1);
    EXPECT_EQ(f.TitleText.Text(), QStringLiteral("Title"));
    EXPECT_EQ(f.TrackText.Text(), QStringLiteral("7"));
    EXPECT_EQ(f.YearText.Text(), QStringLiteral("1999"));
    EXPECT_EQ(f.GenreCombo.ListIndex(), 13);
    EXPECT_EQ(f.CommentText.Text(), QStringLiteral("Note"));
    f.FileSave.click();
    EXPECT_EQ(content(p), before);
    EXPECT_TRUE(messages().isEmpty());
    // Hidden files are listed too, so a leftover dot-file from the save would be counted.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1) << "no backup left";
}

TEST_F(Form31Test, GenresPastTheListAndMissingSkinsDoNotStopTheLoad)
{
    // The skin setting names a picture that does not exist; the load has to leave Image1 empty and
    // still read the tag.
    suite::SaveSetting(tags::keys::kPlayerSection, tags::keys::kSkin, dir.filePath(QStringLiteral("none.jpg")));
    const QString p = put("g.mp3", audio + v1Block("T", "kept", 0, 255));
    Form31 &f = openOn({QStringLiteral("g.mp3")}, 0);
    EXPECT_TRUE(f.Image1.Picture().isNull());
    // Genre byte 255 lies past the 126 entries, so nothing is selected (-1), yet the byte is kept:
    // the first save writes 0xFF back.
    EXPECT_EQ(f.GenreCombo.ListIndex(), -1);
    EXPECT_EQ(f.CommentText.Text(), QStringLiteral("kept"));
    f.FileSave.click();
    // The genre is the last byte of the 128-byte ID3v1 block, and so of the file.
    EXPECT_EQ(content(p).at(content(p).size() - 1), '\xFF') << "the genre byte is written back";
    f.GenreCombo.setListIndex(8);
    f.FileSave.click();
    // Selecting index 8 writes the byte 8: the list index is the genre byte itself.
    EXPECT_EQ(content(p).at(content(p).size() - 1), '\x08');
    // Unloaded so the next instance() builds a new window, which reads the skin setting again and
    // shows the 20 by 10 picture at that size.
    f.Unload();

    vxtest::writeTestImage(dir.filePath(QStringLiteral("skin.png")), 20, 10);
    suite::SaveSetting(tags::keys::kPlayerSection, tags::keys::kSkin, dir.filePath(QStringLiteral("skin.png")));
    EXPECT_EQ(instance<Form31>().Image1.Picture().image.size(), QSize(20, 10));
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(Form31Test, ID3v2FieldsTrackSplitAndLaterVersions)
{
    struct Case {
        const char *track;
        QString number;
        QString total;
    };
    // "3/12" splits into number and total; "/12" has no number before the slash and stays whole in
    // the number box; "7" has no total.
    const Case cases[] = {{"3/12", QStringLiteral("3"), QStringLiteral("12")},
                          {"/12", QStringLiteral("/12"), QString()},
                          {"7", QStringLiteral("7"), QString()}};
    for (const Case &c : cases) {
        // Header flag 0x80 is the ID3v2 unsynchronisation flag, which the check box below shows as
        // set.
        const QByteArray tag = tagV2(3, 0x80, frame23("TRCK", latin(c.track)) + frame23("TPE1", latin("P")) +
                                                  frame23("TYER", latin("2003")) +
                                                  frame23("COMM", QByteArray("\0jpnd\0body", 10)));
        put("v2.mp3", tag + audio);
        Form31 &f = openOn({QStringLiteral("v2.mp3")}, 0);
        EXPECT_EQ(f.VersionCombo.ListIndex(), 3);
        // AudioStart counts from 1: the audio's first byte follows the whole tag, so for a tag of
        // N bytes it is N + 1.
        EXPECT_EQ(f.AudioStart, tag.size() + 1);
        EXPECT_EQ(f.TrackText2.Text(), c.number) << c.track;
        EXPECT_EQ(f.TrackText3.Text(), c.total) << c.track;
        EXPECT_EQ(f.PerformerText.Text(), QStringLiteral("P"));
        EXPECT_EQ(f.YearText2.Text(), QStringLiteral("2003"));
        EXPECT_EQ(f.CommentText2.Text(), QStringLiteral("d"));
        EXPECT_EQ(f.CommentText3.Text(), QStringLiteral("body"));
        EXPECT_EQ(f.UnsynchronisationCheck.Value(), 1);
        f.Unload();
    }
    // A saved 7 with no total stays 7.
    Form31 &f = instance<Form31>();
    // The check box is cleared so this save writes the tag without unsynchronisation.
    f.UnsynchronisationCheck.setValue(0);
    f.FileSave.click();
    EXPECT_EQ(ReadID3v2Tag(dir.filePath(QStringLiteral("v2.mp3"))).Track, QStringLiteral("7"));
    f.Unload();

    const QByteArray v24 = tagV2(4, 0, frame23("TIT2", bytes({3}) + "new"));
    const QString p = put("v24.mp3", v24 + audio);
    Form31 &g = openOn({QStringLiteral("v24.mp3")}, 0);
    // A version 4 tag is not read: the list shows the no-tag entry, yet AudioStart still skips the
    // tag's bytes.
    EXPECT_EQ(g.VersionCombo.ListIndex(), 4);
    EXPECT_EQ(g.AudioStart, v24.size() + 1);
    g.VersionCombo.setListIndex(3);
    g.TitleText2.setText(QStringLiteral("Replaced"));
    vxtest::dialogs().answers = {vx::vbYes}; // the tag it could not read goes
    g.FileSave.click();
    EXPECT_EQ(ReadID3v2Tag(p).Title, QStringLiteral("Replaced"));
    // TagSize leaves out the 10-byte header, so the audio begins right after TagSize + 10 bytes;
    // mid counts from 0.
    EXPECT_EQ(content(p).mid(ReadID3v2Tag(p).TagSize + 10), audio);
    EXPECT_EQ(g.CurrentTagKind, 3);
}

TEST_F(Form31Test, AudioStartFollowsEverySave)
{
    const QString p = put("s.mp3", audio);
    Form31 &f = openOn({QStringLiteral("s.mp3")}, 0);
    EXPECT_EQ(f.VersionCombo.ListIndex(), 4);
    f.VersionCombo.setListIndex(2);
    f.OptionUnicode.setValue(true);
    f.TitleText2.setText(QStringLiteral("二"));
    f.FileSave.click();
    // 10 header bytes plus the 1-based count make the start TagSize + 11.
    EXPECT_EQ(f.AudioStart, ReadID3v2Tag(p).TagSize + 11);
    f.TitleText2.setText(QStringLiteral("三番目"));
    f.VersionCombo.setListIndex(3);
    f.FileSave.click();
    // mid counts from 0 while AudioStart counts from 1, hence the - 1; the audio must be found at
    // the start that the first save set.
    EXPECT_EQ(content(p).mid(int(f.AudioStart) - 1), audio) << "the second save copied from the new start";
    // ID3v1 goes behind the audio; the ID3v2 tag before it stays.
    const qint64 start = f.AudioStart;
    const QByteArray tag = content(p).left(int(start) - 1);
    f.VersionCombo.setListIndex(0);
    f.TitleText.setText(QStringLiteral("One"));
    f.FileSave.click();
    EXPECT_EQ(f.AudioStart, start);
    // The ID3v1 save adds a 128-byte block behind the audio; the ID3v2 tag in front and AudioStart
    // stay as they were.
    EXPECT_EQ(content(p), tag + audio + content(p).right(128));
    f.VersionCombo.setListIndex(4);
    f.FileSave.click();
    // The no-tag entry removes both tags, leaving the bare audio.
    EXPECT_EQ(content(p), audio);
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(Form31Test, SaveAndCloseMovesThePlayerOnAndSavesEvenAtTheEnd)
{
    put("a.mp3", audio);
    put("b.mp3", audio);
    put("c.mp3", audio);
    player.title = QStringLiteral("Song");
    player.author = QStringLiteral("Singer");
    Form31 &f = openOn({QStringLiteral("a.mp3"), QStringLiteral("b.mp3"), QStringLiteral("c.mp3")}, 0);
    f.VersionCombo.setListIndex(0);
    f.TitleText.setText(QStringLiteral("A"));
    f.Command2.click();
    EXPECT_FALSE(isLoaded<Form31>());
    EXPECT_EQ(ReadID3v1Tag(dir.filePath(QStringLiteral("a.mp3"))).Title, QStringLiteral("A"));
    // Save and close selects the next entry, then stops, loads that entry's full path, sets the
    // rate from the speed text and plays, in this order.
    EXPECT_EQ(player.calls, (QStringList{QStringLiteral("select 1"), QStringLiteral("stop"),
                                         QStringLiteral("file ") + dir.filePath(QStringLiteral("b.mp3")),
                                         QStringLiteral("rate 1.5"), QStringLiteral("play")}));
    EXPECT_EQ(player.status, QStringLiteral("Song / Singer"));
    EXPECT_TRUE(player.listsEnabled);

    // Onto the last entry: only the next button changes.
    player.calls.clear();
    player.title.clear();
    player.author.clear();
    // A new window, opened on entry 1 that the previous save selected.
    Form31 &g = instance<Form31>();
    g.VersionCombo.setListIndex(0);
    g.Command2.click();
    // Entry 2 is the last one: the player only selects it and plays nothing.
    EXPECT_EQ(player.calls, QStringList{QStringLiteral("select 2")});
    EXPECT_FALSE(player.nextEnabled);
    // With title and author cleared, the status text is empty rather than a bare " / ".
    EXPECT_EQ(player.status, QString());

    // The last entry itself: saved, the player stays.
    player.calls.clear();
    // This window opens on entry 2, the last, so there is no next entry to move to.
    Form31 &h = instance<Form31>();
    h.VersionCombo.setListIndex(1);
    h.TrackText.setText(QStringLiteral("5"));
    h.Command2.click();
    EXPECT_FALSE(isLoaded<Form31>());
    EXPECT_TRUE(player.calls.isEmpty());
    EXPECT_EQ(ReadID3v1Tag(dir.filePath(QStringLiteral("c.mp3"))).Track, 5);
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(Form31Test, FailedSavesSayWhyAndKeepTheWindowAndTheFile)
{
    const QString p = put("f.mp3", audio);
    Form31 &f = openOn({QStringLiteral("f.mp3")}, 0);
    f.VersionCombo.setListIndex(0);
    // A title the ID3v1 save refuses; the message shown names the refused text.
    f.TitleText.setText(QStringLiteral("Café"));
    f.Command2.click();
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages().at(0).contains(QStringLiteral("Café")));
    EXPECT_EQ(vxtest::dialogs().messages.at(0).icon(), vx::vbExclamation);
    EXPECT_TRUE(isLoaded<Form31>());
    // The refused save left the window open and the file as it was.
    EXPECT_EQ(content(p), audio);
    // Without a player the save still happens.
    tags::setPlayerSource(nullptr);
    f.TitleText.setText(QStringLiteral("Omega"));
    f.Command2.click();
    EXPECT_FALSE(isLoaded<Form31>());
    EXPECT_EQ(ReadID3v1Tag(p).Title, QStringLiteral("Omega"));
}

TEST_F(Form31Test, EndingWithUnsavedEditsAsksAndEndsOnlyOnceSaved)
{
    const QByteArray old = audio + v1Block("Old", "", 1, 2);
    const QString p = put("e.mp3", old);
    Form31 &f = openOn({QStringLiteral("e.mp3")}, 0);
    // Each try sets setEndThrows before Quit_Click, and ends reports whether the program would
    // have ended.
    const auto quit = [&f] {
        vx::setEndThrows(true);
        return vxtest::ends([&f] { f.Quit_Click(); });
    };
    const QString ask = QStringLiteral("変更を保存しますか?");
    // Loading filled every box: no edit yet, so the end asks nothing.
    EXPECT_FALSE(f.HasUnsavedChanges());
    EXPECT_TRUE(quit());
    EXPECT_TRUE(messages().isEmpty());

    f.TitleText.setText(QStringLiteral("New"));
    EXPECT_TRUE(f.HasUnsavedChanges());
    vxtest::dialogs().answers = {vx::vbCancel};
    // Cancel keeps the program running; the question offers Yes, No and Cancel.
    EXPECT_FALSE(quit());
    ASSERT_EQ(messages(), QStringList{ask});
    EXPECT_EQ(vxtest::dialogs().messages.back().buttons(), vx::vbYesNoCancel);
    vxtest::dialogs().answers = {vx::vbNo};
    // No ends the program and writes nothing.
    EXPECT_TRUE(quit());
    EXPECT_EQ(content(p), old);

    // Yes, but the save is refused (no file by that name any more): the program goes on.
    const QString aside = dir.filePath(QStringLiteral("aside.mp3"));
    // A FIFO takes the song's place, so the Yes save meets a path that is not a regular file; the
    // second answer, OK, closes the error message.
    ASSERT_TRUE(QFile::rename(p, aside));
    ASSERT_EQ(::mkfifo(QFile::encodeName(p).constData(), 0600), 0);
    vxtest::dialogs().answers = {vx::vbYes, vx::vbOK};
    EXPECT_FALSE(quit());
    EXPECT_TRUE(messages().last().contains(QStringLiteral("通常のファイルではありません"))) << qPrintable(messages().last());
    // The FIFO goes and the song comes back unchanged by the refused save.
    ASSERT_TRUE(QFile::remove(p));
    ASSERT_TRUE(QFile::rename(aside, p));
    EXPECT_EQ(content(p), old);
    // Moved away and back, the song is asked about as changed.
    vxtest::dialogs().answers = {vx::vbYes, vx::vbYes};
    // Two Yes answers: one to save on ending and one to the question about a song changed since it
    // was read.
    EXPECT_TRUE(quit());
    EXPECT_EQ(ReadID3v1Tag(p).Title, QStringLiteral("New"));
    EXPECT_FALSE(f.HasUnsavedChanges());

    // Any field, the version list or an option is an edit too; a save clears it.
    f.UnsynchronisationCheck.setValue(1);
    EXPECT_TRUE(f.HasUnsavedChanges());
    f.FileSave_Click();
    EXPECT_FALSE(f.HasUnsavedChanges());
    // KindNone is a version change from the saved kind, so it counts as an edit.
    f.VersionCombo.setListIndex(KindNone);
    EXPECT_TRUE(f.HasUnsavedChanges());
    vxtest::dialogs().answers = {vx::vbCancel};
    // Cancel at the program-wide end check gives false, which shows the tag editor takes part in
    // that check.
    EXPECT_FALSE(suite::toolsAgreeToEnd()) << "the tag editor is in the program's list";
}

TEST_F(Form31Test, ClosingWithUnsavedEditsAsksAsTheEndDoes)
{
    const QByteArray old = tagV2(3, 0, frame23("TIT2", latin("Old"))) + audio;
    const QString p = put("c.mp3", old);
    const QString ask = QStringLiteral("変更を保存しますか?");
    auto &d = vxtest::dialogs();
    const auto edit = [&] {
        Form31 &f = openOn({QStringLiteral("c.mp3")}, 0);
        f.TitleText2.setText(QStringLiteral("New"));
        return &f;
    };
    // Nothing edited: closes without a word.
    openOn({QStringLiteral("c.mp3")}, 0).Command1.click();
    EXPECT_FALSE(isLoaded<Form31>());
    EXPECT_TRUE(messages().isEmpty());

    // The close button and the close box: Cancel stays, No closes unsaved.
    for (const bool box : {false, true}) {
        Form31 *f = edit();
        f->Show();
        // box false clicks the close button Command1; box true closes the window itself, as the
        // close box does.
        const auto close = [&] { box ? (void)f->close() : f->Command1.click(); };
        d.answers = {vx::vbCancel};
        close();
        ASSERT_TRUE(isLoaded<Form31>()) << box;
        EXPECT_TRUE(f->isVisible());
        EXPECT_EQ(messages().last(), ask);
        EXPECT_EQ(d.messages.back().buttons(), vx::vbYesNoCancel);
        d.answers = {vx::vbNo};
        close();
        EXPECT_FALSE(isLoaded<Form31>()) << box;
        EXPECT_EQ(content(p), old);
    }

    // Yes closes only once the save went through.
    Form31 *f = edit();
    const QString aside = dir.filePath(QStringLiteral("aside.mp3"));
    ASSERT_TRUE(QFile::rename(p, aside));
    // As in the ending test, a FIFO in the song's place makes the Yes save fail, so the window
    // must stay with its edits.
    ASSERT_EQ(::mkfifo(QFile::encodeName(p).constData(), 0600), 0);
    d.answers = {vx::vbYes, vx::vbOK};
    f->Command1.click();
    EXPECT_TRUE(isLoaded<Form31>());
    EXPECT_TRUE(messages().last().contains(QStringLiteral("通常のファイルではありません")));
    EXPECT_TRUE(f->HasUnsavedChanges());
    ASSERT_TRUE(QFile::remove(p));
    ASSERT_TRUE(QFile::rename(aside, p));
    d.answers = {vx::vbYes, vx::vbYes}; // and moved away and back, the song is asked about as changed
    f->Command1.click();
    EXPECT_FALSE(isLoaded<Form31>());
    EXPECT_EQ(ReadID3v2Tag(p).Title, QStringLiteral("New"));
    // Six questions in all: Cancel and No for each of the two close paths make 4, the refused Yes
    // makes 5 and the last Yes 6.
    EXPECT_EQ(messages().count(ask), 6);
}

TEST_F(Form31Test, ACodePageTitleCutByAnotherTaggerShowsAndSaves)
{
    const QString kana = QString(14, QChar(0x3042));
    // One byte for "a", 28 for the 14 two-byte characters and one more makes 30, the full title
    // field.
    const QByteArray cut = "a" + ToCodePage(kana) + "\x82"; // 30 bytes, the last a lone first byte
    const QString p = put("cut.mp3", audio + v1Block(cut, "", 3, 13));
    Form31 &f = openOn({QStringLiteral("cut.mp3")}, 0);
    // The lone first byte is dropped on reading, so the box shows only whole characters.
    EXPECT_EQ(f.TitleText.Text(), QStringLiteral("a") + kana);
    f.ArtistText.setText(QStringLiteral("歌手"));
    f.FileSave.click();
    EXPECT_TRUE(messages().isEmpty()) << qPrintable(messages().value(0));
    const ID3v1TagRecord r = ReadID3v1Tag(p);
    // The title, not edited, is saved as shown, without the lone byte, and the artist edit goes in
    // beside it.
    EXPECT_EQ(r.Title, QStringLiteral("a") + kana);
    EXPECT_EQ(r.Artist, QStringLiteral("歌手"));
    EXPECT_EQ(content(p).left(audio.size()), audio);
}

TEST_F(Form31Test, ATagSizePastTheFileEndNeverTakesTheAudio)
{
    const QByteArray frames = frame23("TIT2", latin("Old")) + frame23("TYER", latin("1999"));
    const auto oversized = [&](const QByteArray &behind) {
        // The header claims a size of 1 << 20, that is 1048576 bytes, far beyond the file's end;
        // 32 zero bytes of padding follow the frames.
        return QByteArray("ID3\x03\0\0", 6) + syncsafe(1 << 20) + frames + QByteArray(32, '\0') + behind;
    };
    // The audio behind the frames is found and kept, a trailing ID3v1 block aside.
    const QString p = put("over.mp3", oversized(audio));
    Form31 &f = openOn({QStringLiteral("over.mp3")}, 0);
    EXPECT_EQ(f.TitleText2.Text(), QStringLiteral("Old"));
    f.TitleText2.setText(QStringLiteral("New"));
    f.FileSave.click();
    EXPECT_TRUE(messages().isEmpty()) << qPrintable(messages().value(0));
    EXPECT_EQ(ReadID3v2Tag(p).Title, QStringLiteral("New"));
    EXPECT_EQ(content(p).mid(ReadID3v2Tag(p).TagSize + 10), audio);
    f.Unload();

    // Nothing that looks like audio: every save is refused, saying why, and the file stays.
    const QByteArray odd = oversized(QByteArray(3000, 'z'));
    const QString q = put("odd.mp3", odd);
    Form31 &g = openOn({QStringLiteral("odd.mp3")}, 0);
    // Each of the three kinds is refused with a message about audio data, so three messages and an
    // untouched file.
    for (const int version : {KindV23, KindV1, KindNone}) {
        g.VersionCombo.setListIndex(version);
        g.FileSave.click();
        ASSERT_FALSE(messages().isEmpty()) << version;
        EXPECT_TRUE(messages().last().contains(QStringLiteral("音声データ"))) << qPrintable(messages().last());
    }
    EXPECT_EQ(messages().size(), 3);
    EXPECT_EQ(content(q), odd);
    EXPECT_TRUE(isLoaded<Form31>());
}

TEST_F(Form31Test, ATagItCannotReadGoesOnlyWithTheUsersWord)
{
    const QByteArray v24 = tagV2(4, 0, frame23("TIT2", bytes({3}) + "four"));
    const QByteArray block = v1Block("Kept", "", 1, 2);
    const QByteArray old = v24 + audio + block;
    const QString p = put("v24.mp3", old);
    put("next.mp3", audio);
    Form31 &f = openOn({QStringLiteral("v24.mp3"), QStringLiteral("next.mp3")}, 0);
    // The version 4 tag cannot be read, so the list shows no tag even though the file has two.
    EXPECT_EQ(f.VersionCombo.ListIndex(), KindNone);
    auto &d = vxtest::dialogs();
    // A plain save (no tag) asks, naming both tags; No changes nothing.
    d.answers = {vx::vbNo};
    f.FileSave.click();
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages().at(0).contains(QStringLiteral("ID3v2.4"))) << qPrintable(messages().at(0));
    EXPECT_TRUE(messages().at(0).contains(QStringLiteral("ID3v1 タグも削除されます")));
    // The question offers only Yes and No.
    EXPECT_EQ(d.messages.back().buttons(), vx::vbYesNo);
    EXPECT_EQ(content(p), old);
    // Save and close asks before the player moves.
    d.answers = {vx::vbNo};
    f.Command2.click();
    EXPECT_TRUE(isLoaded<Form31>());
    // The question comes before any player call: with No, the player is not moved.
    EXPECT_TRUE(player.calls.isEmpty());
    EXPECT_EQ(content(p), old);
    // Saved as ID3v1.1 (the boxes show the old block), only the block changes: nothing to ask.
    EXPECT_EQ(f.TitleText.Text(), QStringLiteral("Kept"));
    f.VersionCombo.setListIndex(KindV11);
    f.TitleText.setText(QStringLiteral("Mine"));
    const int asked = static_cast<int>(messages().size());
    f.FileSave.click();
    EXPECT_EQ(messages().size(), asked);
    // Only the last 128 bytes change: the unread version 4 tag and the audio are kept.
    EXPECT_EQ(content(p), v24 + audio + content(p).right(128));
    EXPECT_EQ(ReadID3v1Tag(p).Title, QStringLiteral("Mine"));
    // Save as leaves the file itself alone.
    const QString copy = dir.filePath(QStringLiteral("copy.mp3"));
    d.files = {QStringList{copy}};
    f.FileSaveAs.click();
    EXPECT_EQ(messages().size(), asked);
    // The copy holds the same bytes as the saved song, and no question was asked for it.
    EXPECT_EQ(content(copy), content(p));

    // Yes: the file then holds what the window shows.
    f.Unload();
    // The song is put back as it was, with both tags.
    put("v24.mp3", old);
    Form31 &g = openOn({QStringLiteral("v24.mp3")}, 0);
    d.answers = {vx::vbYes};
    g.FileSave.click();
    // Yes with no tag removes both tags, leaving only the audio.
    EXPECT_EQ(content(p), audio);
    g.VersionCombo.setListIndex(KindV23);
    g.FileSave.click();
    // The tags were removed by the first save, so writing ID3v2.3 afterwards asks nothing more.
    EXPECT_EQ(messages().count(), asked + 1) << "asked once";
    g.Unload();

    // A tag read only in part (a frame runs past its end), and a header no version names.
    const QByteArray broken = tagV2(3, 0, frame23("TIT2", latin("First")) + "TPE1" + be32(5000) + bytes({0, 0}) + "xx");
    // Version byte 0xFF names no known version; the question shows it as ID3v2.255.
    const QByteArray strange = tagV2(0xFF, 0, QByteArray(20, 'q'));
    struct Case {
        QByteArray tag;
        QString says;
    };
    for (const Case &c : {Case{broken, QStringLiteral("ID3v2.3 タグは壊れていて")},
                          Case{strange, QStringLiteral("読めない ID3v2.255 タグ")}}) {
        const QString q = put("odd.mp3", c.tag + audio);
        Form31 &h = openOn({QStringLiteral("odd.mp3")}, 0);
        d.messages.clear();
        d.answers = {vx::vbNo};
        h.FileSave.click();
        ASSERT_EQ(messages().size(), 1);
        EXPECT_TRUE(messages().at(0).contains(c.says)) << qPrintable(messages().at(0));
        // These files have no ID3v1 block, so the question does not mention one.
        EXPECT_FALSE(messages().at(0).contains(QStringLiteral("ID3v1")));
        EXPECT_EQ(content(q), c.tag + audio);
        d.answers = {vx::vbYes};
        h.FileSave.click();
        EXPECT_EQ(content(q).right(audio.size()), audio);
        // Yes rewrites the tag part while the audio at the end stays.
        EXPECT_NE(content(q), c.tag + audio);
        h.Unload();
    }
}

TEST_F(Form31Test, AYearTheTagCannotHoldIsRefusedBeforeAnythingMoves)
{
    const QByteArray old = tagV2(3, 0, frame23("TYER", latin("1999"))) + audio;
    const QString p = put("y.mp3", old);
    put("z.mp3", audio);
    Form31 &f = openOn({QStringLiteral("y.mp3"), QStringLiteral("z.mp3")}, 0);
    // Every year here falls outside whole numbers from 0 to 9999.
    for (const char *year : {"70000", "-1", "10000", "9999.5"}) {
        f.YearText2.setText(QString::fromLatin1(year));
        f.FileSave.click();
        f.Command2.click();
        // Save and save-and-close each refuse, giving two messages per year; the latter moves no
        // player.
        ASSERT_EQ(messages().size(), 2) << year;
        for (const QString &m : messages()) {
            EXPECT_TRUE(m.contains(QStringLiteral("年「%1」").arg(QString::fromLatin1(year))) &&
                        m.contains(QStringLiteral("0 から 9999")))
                << qPrintable(m);
        }
        vxtest::dialogs().messages.clear();
    }
    EXPECT_TRUE(isLoaded<Form31>());
    EXPECT_TRUE(player.calls.isEmpty());
    EXPECT_EQ(content(p), old);
    // The ID3v1 box too, and only the box of the tag being written counts.
    f.VersionCombo.setListIndex(KindV1);
    // -5 in the ID3v1 box is refused the same way.
    f.YearText.setText(QStringLiteral("-5"));
    f.FileSave.click();
    EXPECT_EQ(messages().size(), 1);
    EXPECT_EQ(content(p), old);
    f.YearText.setText(QString());
    f.FileSave.click();
    EXPECT_EQ(ReadID3v1Tag(p).Year, 0);
    // ID3v1 puts the year after "TAG" and three 30-byte fields, at offset 3 + 90 = 93; an empty
    // box leaves those 4 bytes zero.
    EXPECT_EQ(content(p).right(128).mid(93, 4), QByteArray(4, '\0')) << "no year typed, none written";
    f.VersionCombo.setListIndex(KindV23);
    f.YearText2.setText(QStringLiteral("9999"));
    f.FileSave.click();
    EXPECT_EQ(ReadID3v2Tag(p).Year, 9999);
    // The count is still the 1 from the refused -5, so 9999 was taken without a message.
    EXPECT_EQ(messages().size(), 1);
    f.Unload();

    // A year in the file that no tag of ours can hold shows as it is, and stays as it is.
    const QByteArray far = tagV2(3, 0, frame23("TYER", latin("70000"))) + audio;
    put("far.mp3", far);
    Form31 &g = openOn({QStringLiteral("far.mp3")}, 0);
    EXPECT_EQ(g.YearText2.Text(), QStringLiteral("70000"));
    g.TitleText2.setText(QStringLiteral("t"));
    g.FileSave.click();
    // Still one message from before: the unedited year from the file is not checked, so the title
    // save asks nothing.
    EXPECT_EQ(messages().size(), 1);
    EXPECT_EQ(ReadID3v2Tag(dir.filePath(QStringLiteral("far.mp3"))).YearText, QStringLiteral("70000"));
}

TEST_F(Form31Test, AProtectedFileSaysItCannotBeWrittenAndStays)
{
    if (vxtest::rerunWithoutCapabilities())
        return;
    const QByteArray old = audio + v1Block("Old", "", 1, 2);
    const QString p = put("ro.mp3", old);
    // Read permission only, for owner, group and others.
    ASSERT_TRUE(QFile::setPermissions(p, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    Form31 &f = openOn({QStringLiteral("ro.mp3")}, 0);
    f.TitleText.setText(QStringLiteral("New"));
    f.FileSave.click();
    ASSERT_EQ(messages().size(), 1);
    // The message starts with a fixed line saying the file is unchanged, followed by the system's
    // permission error text.
    EXPECT_TRUE(messages().at(0).startsWith(QStringLiteral("タグを保存できませんでした。ファイルは元のままです。\n") +
                                            vx::errorText(vx::err::PermissionDenied)))
        << qPrintable(messages().at(0));
    EXPECT_EQ(content(p), old);
    EXPECT_TRUE(f.HasUnsavedChanges());
    // No temporary or backup file is left beside the song.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("ro.mp3")});
}

TEST_F(Form31Test, OpeningAFifoOrAFolderAnswersAtOnce)
{
    const QString fifo = dir.filePath(QStringLiteral("pipe.mp3"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString folder = dir.filePath(QStringLiteral("folder.mp3"));
    ASSERT_TRUE(QDir().mkpath(folder));
    Form31 &f = openOn({QStringLiteral("pipe.mp3")}, 0); // the player's entry is the FIFO
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages().at(0).contains(QStringLiteral("通常のファイルではありません"))) << qPrintable(messages().at(0));
    EXPECT_TRUE(f.CurrentFile.isEmpty());
    // Opening a FIFO for reading blocks until a writer appears; the 2-second bound shows neither
    // open waited for one.
    QElapsedTimer timer;
    timer.start();
    vxtest::dialogs().files = {QStringList{folder}, QStringList{fifo}};
    f.Open.click();
    f.Open.click();
    EXPECT_LT(timer.elapsed(), 2000);
    // One message for the FIFO entry on loading and one for each of the two opens: 3.
    EXPECT_EQ(messages().size(), 3);
    EXPECT_TRUE(f.CurrentFile.isEmpty());
}

TEST_F(Form31Test, OpenAndSaveAsFollowTheDialogs)
{
    const QString a = put("a.mp3", tagV2(3, 0, frame23("TRCK", latin("4/9")) + frame23("TYER", latin("1990"))) +
                                       audio);
    const QString b = put("b.mp3", audio + v1Block("B", "", 2, 3));
    const QString other = put("other.mp3", QByteArray(3000, 'z'));
    Form31 &f = openOn({QStringLiteral("a.mp3")}, 0);
    auto &d = vxtest::dialogs();
    // std::nullopt answers the first open as a cancel.
    d.files = {std::nullopt, QStringList{b}};
    f.Open.click();
    EXPECT_EQ(f.CurrentFile, a) << "cancel changes nothing";
    EXPECT_EQ(f.TrackText3.Text(), QStringLiteral("9"));
    f.Open.click();
    // The second open dialog starts on the file shown.
    EXPECT_EQ(d.fileRequests.at(1).fileName, a);
    EXPECT_EQ(f.CurrentFile, b);
    EXPECT_EQ(f.TrackText2.Text(), QString()) << "the previous file's boxes are emptied";
    EXPECT_EQ(f.TrackText3.Text(), QString());
    EXPECT_EQ(f.YearText2.Text(), QString());
    EXPECT_EQ(f.TitleText.Text(), QStringLiteral("B"));

    d.files = {std::nullopt, QStringList{other}};
    f.FileSaveAs.click();
    // The first save-as is cancelled, so the other file keeps its bytes.
    EXPECT_EQ(content(other), QByteArray(3000, 'z'));
    f.TitleText.setText(QStringLiteral("Copy"));
    f.FileSaveAs.click();
    EXPECT_TRUE(d.fileRequests.back().save);
    // Save-as writes the current song's audio and ID3v1 block over the chosen file, replacing all
    // 3000 bytes it had.
    EXPECT_EQ(content(other), audio + BuildID3v1Block(ReadID3v1Tag(other), true));
    EXPECT_EQ(ReadID3v1Tag(other).Title, QStringLiteral("Copy"));
    EXPECT_EQ(ReadID3v1Tag(b).Title, QStringLiteral("B"));
    EXPECT_EQ(f.CurrentFile, other);
    EXPECT_EQ(f.FileNameText.Caption(), other);

    // A file that cannot be read: said so, and nothing is left to save over.
    d.files = {QStringList{dir.filePath(QStringLiteral("gone.mp3"))}};
    f.Open.click();
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages().at(0).startsWith(QStringLiteral("ファイルを読み込めませんでした。")));
    // With the open failed, no file is current, so the next save has nothing to write over and
    // only gives a second message.
    EXPECT_EQ(f.CurrentFile, QString());
    f.FileSave.click();
    EXPECT_EQ(messages().size(), 2);
    EXPECT_TRUE(isLoaded<Form31>());
}

// Opening another file with edits not saved asks first, as closing does:
// Cancel stays on the edits, No drops them, Yes saves them before the open.
TEST_F(Form31Test, OpeningAnotherFileWithUnsavedEditsAsksFirst)
{
    const QByteArray old = tagV2(3, 0, frame23("TIT2", latin("Old"))) + audio;
    const QString b = put("b.mp3", audio + v1Block("B", "", 2, 3));
    struct Case {
        int answer;
        bool opened;
        QString title; // the first song's title after it all
    };
    const Case cases[] = {{vx::vbCancel, false, QStringLiteral("Old")},
                          {vx::vbNo, true, QStringLiteral("Old")},
                          {vx::vbYes, true, QStringLiteral("New")}};
    auto &d = vxtest::dialogs();
    for (const Case &c : cases) {
        const QString a = put("a.mp3", old);
        Form31 &f = openOn({QStringLiteral("a.mp3")}, 0);
        f.TitleText2.setText(QStringLiteral("New"));
        d.files = {QStringList{b}};
        d.answers = {c.answer};
        f.Open.click();
        EXPECT_EQ(messages(), QStringList{QStringLiteral("変更を保存しますか?")}) << c.answer;
        EXPECT_EQ(f.CurrentFile, c.opened ? b : a) << c.answer;
        EXPECT_EQ(f.HasUnsavedChanges(), !c.opened) << c.answer;
        EXPECT_EQ(ReadID3v2Tag(a).Title, c.title) << c.answer;
        // After Cancel the edits are still unsaved, so the unload asks again; No drops them.
        d.answers = {vx::vbNo};
        f.Unload();
        d.messages.clear();
    }
}

TEST_F(Form31Test, EditMenuWorksOnTheFocusedBox)
{
    tags::setPlayerSource(nullptr);
    Form31 &f = instance<Form31>();
    f.Show();
    QApplication::setActiveWindow(&f);
    f.TitleText.setText(QStringLiteral("clip"));
    auto *line = qobject_cast<QLineEdit *>(f.TitleText.editor());
    line->setFocus();
    // Without keyboard focus, Cut and Paste would act on no box, so the test is skipped.
    if (QApplication::focusWidget() != line)
        GTEST_SKIP() << "no keyboard focus on this platform";
    line->selectAll();
    f.Cut.click();
    EXPECT_EQ(f.TitleText.Text(), QString());
    f.Paste.click();
    f.Paste.click();
    // Cut empties the box and puts "clip" on the clipboard; two pastes give "clipclip".
    EXPECT_EQ(f.TitleText.Text(), QStringLiteral("clipclip"));
}

// Files tagged by common taggers: a save of one edited title keeps every other
// frame as stored, the comments' language, an ID3v1 block behind the audio,
// the audio; a save with no edit keeps even frames nobody can read here.
TEST_F(Form31Test, ASaveChangesOnlyTheFieldTheUserEdited)
{
    // Four spaces as the year, as some taggers write an empty one.
    const QByteArray block = v1Block("Old v1", "", 3, 17, "    ");
    const auto joined = [](const QList<QByteArray> &frames) { return frames.join(); };
    // Flag 0x80 with a qCompress body gives a frame the editor cannot read; the no-edit case must
    // keep it as stored.
    const QByteArray compressed = frame23("TIT2", qCompress(wide(QStringLiteral("圧縮された題"))), 0x80);
    const QList<QByteArray> sealedFrames{compressed, frame23("TPE1", wide(QStringLiteral("山田太郎")))};
    struct Case {
        const char *name;
        QByteArray tag;
        QByteArray trailing;
        bool edit;
    };
    const Case cases[] = {
        {"v2.3 UTF-16", tagV2(3, 0, joined(richFrames(3))), {}, true},
        {"v2.3 unsynchronised", tagV2(3, 0x80, unsynced(joined(richFrames(3)))), {}, true},
        {"v2.2", tagV2(2, 0, joined(richFrames(2))), {}, true},
        {"v2.3 and ID3v1", tagV2(3, 0, joined(richFrames(3))), block, true},
        {"v2.3 compressed title, no edit", tagV2(3, 0, joined(sealedFrames)), block, false},
    };
    for (const Case &c : cases) {
        const QByteArray old = c.tag + audio + c.trailing;
        const QString p = put("rich.mp3", old);
        Form31 &f = openOn({QStringLiteral("rich.mp3")}, 0);
        EXPECT_TRUE(f.OptionUnicode.Value()) << c.name << ": the encoding follows the tag";
        EXPECT_EQ(f.YearText2.Text(), QString()) << c.name;
        if (c.edit)
            f.TitleText2.setText(QStringLiteral("朝の歌"));
        f.FileSave.click();
        EXPECT_TRUE(messages().isEmpty()) << c.name << ": nothing to ask";
        QList<QByteArray> expected = framesOf(c.tag);
        // Byte 3 of the header is the major version: 3 expects a v2.3 TIT2 frame, otherwise a v2.2
        // TT2 frame, as the first frame.
        if (c.edit)
            expected[0] = c.tag[3] == 3 ? frame23("TIT2", wide(QStringLiteral("朝の歌")))
                                        : frame22("TT2", wide(QStringLiteral("朝の歌")));
        const QByteArray now = content(p);
        EXPECT_EQ(framesOf(now), expected) << c.name;
        // Byte 5 is the header's flags byte, so the save keeps unsynchronisation as read.
        EXPECT_EQ(now[5], c.tag[5]) << c.name << ": unsynchronisation as read";
        EXPECT_TRUE(now.endsWith(audio + c.trailing)) << c.name;
        if (!c.edit) {
            // With nothing edited, the file stays byte for byte, the unreadable compressed frame
            // included.
            EXPECT_EQ(now, old) << c.name;
        }
        EXPECT_EQ(ReadID3v2Tag(p).Performer, QStringLiteral("山田太郎")) << c.name;
        f.Unload();
    }
}

// Another version (or no tag) cannot keep everything: the save names what
// goes first, and No leaves the file as it was.
TEST_F(Form31Test, WhatAnotherVersionCannotHoldIsNamedBeforeItGoes)
{
    const QByteArray old = tagV2(3, 0, richFrames(3).join()) + audio;
    const QString p = put("rich.mp3", old);
    Form31 &f = openOn({QStringLiteral("rich.mp3")}, 0);
    auto &d = vxtest::dialogs();
    // Switching to ID3v2.2 must name the private-data frame that version cannot hold.
    f.VersionCombo.setListIndex(KindV22);
    d.answers = {vx::vbNo};
    f.FileSave.click();
    ASSERT_EQ(messages().size(), 1);
    const QString asked = messages().at(0);
    EXPECT_TRUE(asked.contains(QStringLiteral("PRIV（プライベートデータ）")) && asked.contains(QStringLiteral("ID3v2.2")))
        << qPrintable(asked);
    EXPECT_FALSE(asked.contains(QStringLiteral("APIC")) || asked.contains(QStringLiteral("TCOM")))
        << "ID3v2.2 has a picture and a composer frame";
    EXPECT_EQ(content(p), old);
    // Yes: every frame but the private one, as ID3v2.2 has it.
    d.answers = {vx::vbYes};
    f.FileSave.click();
    // Yes writes each frame ID3v2.2 has, and the private one is gone.
    EXPECT_EQ(framesOf(content(p)), richFrames(2));
    EXPECT_TRUE(content(p).endsWith(audio));
    // And back: ID3v2.3 has a place for everything.
    d.messages.clear();
    f.VersionCombo.setListIndex(KindV23);
    f.FileSave.click();
    EXPECT_TRUE(messages().isEmpty());
    QList<QByteArray> back = richFrames(3);
    back.removeIf([](const QByteArray &frame) { return frame.startsWith("PRIV"); });
    // ID3v2.3 needs nothing dropped, so no question; the private frame lost in the v2.2 save stays
    // lost.
    EXPECT_EQ(framesOf(content(p)), back);
    f.Unload();

    // No tag: what no box shows is named; the shown fields go unnamed.
    put("rich.mp3", old);
    Form31 &g = openOn({QStringLiteral("rich.mp3")}, 0);
    d.messages.clear();
    g.VersionCombo.setListIndex(KindNone);
    d.answers = {vx::vbNo};
    g.FileSave.click();
    ASSERT_EQ(messages().size(), 1);
    // With no tag, the lyrics frame no box shows is named; the title, shown in a box, is not.
    EXPECT_TRUE(messages().at(0).contains(QStringLiteral("USLT（歌詞）"))) << qPrintable(messages().at(0));
    EXPECT_FALSE(messages().at(0).contains(QStringLiteral("TIT2")));
    EXPECT_EQ(content(p), old);
}

// Years as typed: full-width digits are digits; anything else is refused
// before the file moves; an empty box writes no year.
TEST_F(Form31Test, YearsAreTakenAsTyped)
{
    struct Case {
        const char16_t *typed;
        const char *written; // nullptr: refused; "": no year
    };
    // Full-width digits count as digits and a leading space is ignored; the written year is padded
    // to four digits, so "12" becomes "0012".
    const Case cases[] = {
        {u"２００１", "2001"}, {u" 99", "0099"}, {u"12", "0012"}, {u"0", "0000"}, {u"", ""},
        {u"平成13", nullptr},  {u"abc", nullptr},   {u"20O1", nullptr}, {u"13年", nullptr},
    };
    const QByteArray old = tagV2(3, 0, frame23("TIT2", latin("t"))) + audio;
    for (const Case &c : cases) {
        const QString typed = QString::fromUtf16(c.typed);
        for (int version : {KindV1, KindV23}) {
            const QString p = put("y.mp3", old);
            Form31 &f = openOn({QStringLiteral("y.mp3")}, 0);
            f.VersionCombo.setListIndex(version);
            (version == KindV1 ? f.YearText : f.YearText2).setText(typed);
            f.FileSave.click();
            const std::string what = typed.toStdString() + " v" + std::to_string(version);
            if (!c.written) {
                ASSERT_EQ(messages().size(), 1) << what;
                EXPECT_TRUE(messages().at(0).contains(QStringLiteral("年「%1」").arg(typed))) << what;
                EXPECT_EQ(content(p), old) << what;
                vxtest::dialogs().answers = {vx::vbNo}; // the edit not saved: closing asks
            } else if (version == KindV1) {
                // An ID3v1 year takes 4 bytes at offset 93; an empty year gives four zero bytes.
                EXPECT_EQ(content(p).right(128).mid(93, 4), QByteArray(c.written).leftJustified(4, '\0')) << what;
            } else {
                EXPECT_EQ(ReadID3v2Tag(p).YearText, QString::fromLatin1(c.written)) << what;
                // An empty year writes no TYER frame at all.
                EXPECT_EQ(content(p).contains("TYER"), *c.written != 0) << what;
            }
            f.Unload();
            vxtest::dialogs().messages.clear();
        }
    }
    // A blank year field of an ID3v1 block loads empty and stays blank.
    const QString p = put("v1.mp3", audio + v1Block("T", "", 1, 2, "    "));
    Form31 &f = openOn({QStringLiteral("v1.mp3")}, 0);
    EXPECT_EQ(f.YearText.Text(), QString());
    f.FileSave.click();
    // The blank year read as four spaces is written back as four zero bytes.
    EXPECT_EQ(content(p), audio + v1Block("T", "", 1, 2, QByteArray(4, '\0')));
}

// Sets a file's modification time an hour back, as for any song not written
// this very moment: another program's write then always moves it.
void age(const QString &path)
{
    // utimes takes access then modification time; both become the present time less 3600 seconds.
    struct timeval tv[2];
    ::gettimeofday(&tv[0], nullptr);
    tv[0].tv_sec -= 3600;
    tv[1] = tv[0];
    ASSERT_EQ(::utimes(QFile::encodeName(path).constData(), tv), 0);
}

// Another tagger rewrites the song while the window has it open. The save
// finds the tag and the audio where they are now, asks first, naming the
// file (No writes nothing), and keeps the other program's work beside the
// user's edit; the audio stays byte for byte, never behind a piece of tag.
TEST_F(Form31Test, ASongChangedSinceItWasReadIsAskedAboutAndKeptBesideTheEdit)
{
    // A 51 KiB picture body, so the other program's tag is far larger than the one read.
    const QByteArray cover = bytes({0}) + QByteArray("image/jpeg\0\x03\0", 13) + QByteArray(51 * 1024, '\xD8');
    const QByteArray title = frame23("TIT2", latin("Old"));
    const QByteArray singer = frame23("TPE1", latin("Singer"));
    // The title frame as the editor writes it, with a trailing zero byte.
    const QByteArray mine = frame23("TIT2", latin("Mine") + bytes({0}));
    const QByteArray theirAlbum = frame23("TALB", latin("Theirs"));
    const QByteArray theirCover = frame23("APIC", cover);
    const QByteArray block = v1Block("Old", "", 3, 13);
    struct Case {
        const char *name;
        QByteArray before;   // the song as the window read it
        bool v1;             // the user edits the ID3v1 title, else the ID3v2 one
        QByteArray after;    // the song as the other program left it
        bool rename;         // a new file renamed over the song, else written in place
        QByteArray expected; // the song once saved
        QString album;       // what the window shows once saved
        bool keepTimes = false; // the other program puts the modification time back
    };
    const QByteArray v2 = tagV2(3, 0, title + singer) + audio;
    const Case cases[] = {
        {"a cover in place", v2, false, tagV2(3, 0, title + singer + theirAlbum + theirCover + QByteArray(1024, '\0')) + audio,
         false, tagV2(3, 0, mine + singer + theirAlbum + theirCover) + audio, QStringLiteral("Theirs")},
        {"a cover by rename", v2, false, tagV2(3, 0, title + singer + theirAlbum + theirCover) + audio + block, true,
         tagV2(3, 0, mine + singer + theirAlbum + theirCover) + audio + block, QStringLiteral("Theirs")},
        {"a smaller tag", v2, false, tagV2(3, 0, frame23("TIT2", latin("Theirs"))) + audio, false,
         tagV2(3, 0, mine) + audio, QString()},
        {"no tag any more", v2, false, audio, true, tagV2(3, 0, mine) + audio, QString()},
        {"an ID3v1 block", audio + block, true, audio + v1Block("Old", "Their note", 3, 17), false,
         audio + v1Block("Mine", "Their note", 3, 17), QString()},
        {"the ID3v1 block removed", audio + block, true, audio, false, audio + v1Block("Mine", "", 0, 0, {}), QString()},
        {"the same size, the time put back", v2, false, tagV2(3, 0, title + frame23("TPE1", latin("Theirs"))) + audio,
         false, tagV2(3, 0, mine + frame23("TPE1", latin("Theirs"))) + audio, QString(), true},
    };
    auto &d = vxtest::dialogs();
    for (const Case &c : cases) {
        const QString p = put("song.mp3", c.before);
        // The hour-old time makes the other program's write move the modification time.
        age(p);
        Form31 &f = openOn({QStringLiteral("song.mp3")}, 0);
        (c.v1 ? f.TitleText : f.TitleText2).setText(QStringLiteral("Mine"));
        if (c.rename) {
            const QString aside = put("aside.mp3", c.after);
            // A new file renamed over the path: the song's name now leads to another file.
            ASSERT_TRUE(::rename(QFile::encodeName(aside).constData(), QFile::encodeName(p).constData()) == 0);
        } else {
            struct stat st;
            ASSERT_EQ(::stat(QFile::encodeName(p).constData(), &st), 0);
            // Change times come from the coarse clock: write in a later tick than the read.
            for (struct timespec now {}; ::clock_gettime(CLOCK_REALTIME_COARSE, &now) == 0 &&
                                         (now.tv_sec < st.st_ctim.tv_sec ||
                                          (now.tv_sec == st.st_ctim.tv_sec && now.tv_nsec <= st.st_ctim.tv_nsec));)
                ::sched_yield();
            QFile in(p);
            ASSERT_TRUE(in.open(QIODevice::WriteOnly | QIODevice::Truncate)); // same file, new content
            in.write(c.after);
            in.close();
            // With keepTimes the size and modification time match what was read, so the change
            // shows only through the change time or the bytes.
            const struct timespec times[2] = {st.st_atim, st.st_mtim};
            if (c.keepTimes) {
                ASSERT_EQ(c.after.size(), c.before.size()) << c.name;
                ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(p).constData(), times, 0), 0);
            }
        }
        d.messages.clear();
        d.answers = {vx::vbNo};
        f.FileSave.click();
        ASSERT_EQ(messages().size(), 1) << c.name;
        EXPECT_TRUE(messages().at(0).contains(QStringLiteral("「%1」").arg(p)) &&
                    messages().at(0).contains(QStringLiteral("ほかのプログラムによって変更されています")))
            << c.name << qPrintable(messages().at(0));
        EXPECT_EQ(d.messages.back().buttons(), vx::vbYesNo) << c.name;
        EXPECT_EQ(d.messages.back().icon(), vx::vbExclamation) << c.name;
        // No writes nothing and keeps the edit pending.
        EXPECT_EQ(content(p), c.after) << c.name << ": No writes nothing";
        EXPECT_TRUE(f.HasUnsavedChanges()) << c.name;

        d.answers = {vx::vbYes};
        f.FileSave.click();
        EXPECT_EQ(messages().size(), 2) << c.name;
        EXPECT_EQ(content(p), c.expected) << c.name;
        EXPECT_FALSE(f.HasUnsavedChanges()) << c.name;
        EXPECT_EQ(f.AlbumText2.Text(), c.album) << c.name << ": the window shows the file as saved";
        // The saved kind follows the tag the user edited.
        EXPECT_EQ(f.VersionCombo.ListIndex(), c.v1 ? KindV11 : KindV23) << c.name;
        // The file is now as the window read it: the next save asks nothing.
        f.ArtistText.setText(QStringLiteral("Again"));
        f.PerformerText.setText(QStringLiteral("Again"));
        f.FileSave.click();
        EXPECT_EQ(messages().size(), 2) << c.name;
        EXPECT_EQ(c.v1 ? ReadID3v1Tag(p).Artist : ReadID3v2Tag(p).Performer, QStringLiteral("Again")) << c.name;
        f.Unload();
    }

    // What the user typed for the other tag stays in its boxes through a
    // save that keeps another program's changes, and goes with that tag's save.
    {
        const QString p = put("both.mp3", v2 + block);
        age(p);
        Form31 &f = openOn({QStringLiteral("both.mp3")}, 0);
        f.ArtistText.setText(QStringLiteral("Typed"));
        f.TitleText2.setText(QStringLiteral("Mine"));
        // put rewrites the file as another program would while the window has it open.
        put("both.mp3", tagV2(3, 0, title + theirAlbum) + audio + block);
        d.answers = {vx::vbYes};
        f.FileSave.click();
        EXPECT_EQ(ReadID3v2Tag(p).Title, QStringLiteral("Mine"));
        EXPECT_EQ(f.AlbumText2.Text(), QStringLiteral("Theirs"));
        EXPECT_EQ(f.ArtistText.Text(), QStringLiteral("Typed"));
        f.VersionCombo.setListIndex(KindV11);
        f.FileSave.click();
        EXPECT_EQ(ReadID3v1Tag(p).Artist, QStringLiteral("Typed"));
        // The ID3v1 title was never edited, so it stays "Old" while the typed artist is saved.
        EXPECT_EQ(ReadID3v1Tag(p).Title, QStringLiteral("Old"));
        f.Unload();
    }

    // A song gone since: the save says so, and makes none.
    const QString p = put("gone.mp3", audio + block);
    Form31 &f = openOn({QStringLiteral("gone.mp3")}, 0);
    f.TitleText.setText(QStringLiteral("Mine"));
    ASSERT_TRUE(QFile::remove(p));
    d.messages.clear();
    f.FileSave.click();
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages().at(0).contains(vx::errorText(vx::err::FileNotFound))) << qPrintable(messages().at(0));
    // The failed save gives the file-not-found text and creates no file.
    EXPECT_FALSE(QFile::exists(p));
}

// What a version cannot hold is named before the save drops it, and No
// leaves the file as it was; nothing is asked where nothing goes.
TEST_F(Form31Test, EveryConversionThatDropsAValueNamesItFirst)
{
    // A title frame flagged 0x20 with a leading group byte, the grouping the case below names as
    // lost in ID3v2.2.
    const QByteArray grouped = frame23("TIT2", bytes({7}) + latin("Grouped"), 0x20);
    const QByteArray title = frame23("TIT2", latin("T"));
    // A body of 17 << 20 = 17825792 bytes passes the largest size a 3-byte ID3v2.2 frame size can
    // hold, 16777215.
    const QByteArray hugeCover = frame23("APIC", bytes({0}) + QByteArray("image/png\0\x03\0", 12) + QByteArray(17 << 20, 'p'));
    struct Case {
        const char *name;
        QByteArray file;
        int version;
        QString asks; // "": nothing to ask
        std::function<void(const QString &)> check;
    };
    const Case cases[] = {
        {"ID3v1.1 to ID3v1", audio + v1Block("T", "", 7, 13), KindV1, QStringLiteral("ID3v1 タグには入らないため、次の情報は保存されません。\nトラック番号（7）"),
         [this](const QString &p) { EXPECT_EQ(content(p), audio + v1Block("T", "", 0, 13)); }},
        {"ID3v1.1 without a track to ID3v1", audio + v1Block("T", "", 0, 13), KindV1, {},
         [this](const QString &p) { EXPECT_EQ(content(p), audio + v1Block("T", "", 0, 13)); }},
        {"a long comment to ID3v1.1", audio + v1Block("T", "abcdefghijklmnopqrstuvwxyz1234", -1, 13), KindV11,
         QStringLiteral("ID3v1.1 タグには入らないため、次の情報は保存されません。\nコメントの 29 バイト目からあと（「34」）"),
         [this](const QString &p) {
             EXPECT_EQ(content(p), audio + v1Block("T", "abcdefghijklmnopqrstuvwxyz12", 0, 13));
         }},
        {"a grouped title to ID3v2.2", tagV2(3, 0, grouped) + audio, KindV22,
         QStringLiteral("ID3v2.2 タグには入らないため、次の情報は保存されません。\nTIT2（タイトル）のグループ識別"),
         [this](const QString &p) { EXPECT_EQ(content(p), tagV2(2, 0, frame22("TT2", latin("Grouped"))) + audio); }},
        {"a grouped title kept in ID3v2.3", tagV2(3, 0, grouped) + audio, KindV23, {},
         [this, grouped](const QString &p) { EXPECT_EQ(content(p), tagV2(3, 0, grouped) + audio); }},
        {"a picture past ID3v2.2's frame size", tagV2(3, 0, title + hugeCover) + audio, KindV22,
         QStringLiteral("ID3v2.2 タグには入らないため、次の情報は保存されません。\nAPIC（画像）"),
         [this](const QString &p) { EXPECT_EQ(content(p), tagV2(2, 0, frame22("TT2", latin("T"))) + audio); }},
        {"an image/jpg picture to ID3v2.2", tagV2(3, 0, frame23("APIC", bytes({0}) + "image/jpg" + bytes({0, 3, 0}) + "jpeg")) + audio,
         KindV22, {}, [this](const QString &p) {
             EXPECT_EQ(content(p), tagV2(2, 0, frame22("PIC", bytes({0}) + "JPG" + bytes({3, 0}) + "jpeg")) + audio);
         }},
    };
    auto &d = vxtest::dialogs();
    for (const Case &c : cases) {
        const QString p = put("c.mp3", c.file);
        Form31 &f = openOn({QStringLiteral("c.mp3")}, 0);
        f.VersionCombo.setListIndex(c.version);
        d.messages.clear();
        // Where a question is expected, No comes first and must leave the file as it was; Yes then
        // saves.
        if (!c.asks.isEmpty()) {
            d.answers = {vx::vbNo};
            f.FileSave.click();
            ASSERT_EQ(messages().size(), 1) << c.name;
            EXPECT_EQ(messages().at(0), c.asks + QStringLiteral("\n保存しますか?")) << c.name;
            EXPECT_EQ(content(p), c.file) << c.name;
            d.answers = {vx::vbYes};
        }
        f.FileSave.click();
        EXPECT_EQ(messages().size(), c.asks.isEmpty() ? 0 : 2) << c.name;
        c.check(p);
        EXPECT_FALSE(f.HasUnsavedChanges()) << c.name;
        f.Unload();
    }
}

// A field the user set reads back on opening the song again, whatever else
// the tag holds; one the user cleared stays empty.
TEST_F(Form31Test, AFieldTheUserSetReadsBackWhateverTheTagHolds)
{
    // A comment in another language with its own description; no box shows it, so it must stay as
    // it was.
    const QByteArray itunes = frame23("COMM", bytes({0}) + "eng" + QByteArray("iTunNORM\0 0A2B", 14));
    const QByteArray shownComment = frame23("COMM", bytes({0}) + "jpn" + QByteArray("d\0note", 6));
    struct Case {
        const char *name;
        QByteArray tag;
        std::function<void(Form31 &)> edit;
        std::function<void(Form31 &)> check; // on the song opened again
        QList<QByteArray> kept;               // frames that stay as they were
        // Set only in the case whose tag holds a frame header that is no frame.
        bool damaged = false;                 // the save asks first: what cannot be read goes
    };
    const Case cases[] = {
        {"an album behind a damaged frame",
         tagV2(3, 0, frame23("TIT2", latin("T")) + frame23("TPE1", "ab", 0x80) + frame23("TCON", latin("g"))),
         [](Form31 &f) { f.AlbumText2.setText(QStringLiteral("Alb")); },
         [](Form31 &f) {
             EXPECT_EQ(f.AlbumText2.Text(), QStringLiteral("Alb"));
             EXPECT_EQ(f.GenreText.Text(), QStringLiteral("g"));
         },
         {frame23("TIT2", latin("T")), frame23("TPE1", "ab", 0x80), frame23("TCON", latin("g"))}},
        {"a cleared title of two", tagV2(3, 0, frame23("TIT2", latin("First")) + frame23("TIT2", latin("Second"))),
         [](Form31 &f) {
             EXPECT_EQ(f.TitleText2.Text(), QStringLiteral("Second"));
             f.TitleText2.setText(QString());
         },
         [](Form31 &f) { EXPECT_EQ(f.TitleText2.Text(), QString()); }, {}},
        {"an edited title of two", tagV2(3, 0, frame23("TIT2", latin("First")) + frame23("TIT2", latin("Second"))),
         [](Form31 &f) { f.TitleText2.setText(QStringLiteral("Mine")); },
         [](Form31 &f) { EXPECT_EQ(f.TitleText2.Text(), QStringLiteral("Mine")); }, {}},
        {"a cleared comment beside another", tagV2(3, 0, itunes + shownComment),
         [](Form31 &f) {
             f.CommentText2.setText(QString());
             f.CommentText3.setText(QString());
         },
         [](Form31 &f) {
             EXPECT_EQ(f.CommentText2.Text(), QString());
             EXPECT_EQ(f.CommentText3.Text(), QString());
         },
         {itunes}},
        {"a comment before a damaged one", tagV2(3, 0, shownComment + frame23("COMM", "ab", 0x80)),
         [](Form31 &f) { f.CommentText3.setText(QStringLiteral("new")); },
         [](Form31 &f) { EXPECT_EQ(f.CommentText3.Text(), QStringLiteral("new")); },
         {frame23("COMM", "ab", 0x80)}},
        {"an edited comment of two alike", tagV2(3, 0, shownComment + itunes + shownComment),
         [](Form31 &f) { f.CommentText3.setText(QStringLiteral("new")); },
         [](Form31 &f) {
             EXPECT_EQ(f.CommentText2.Text(), QStringLiteral("d"));
             EXPECT_EQ(f.CommentText3.Text(), QStringLiteral("new"));
         },
         {itunes}},
        {"a title before a header that is no frame",
         tagV2(3, 0, frame23("TIT2", latin("T")) + frame23("TT2\0", "junk") + frame23("TALB", latin("Alb"))),
         [](Form31 &f) {
             EXPECT_EQ(f.AlbumText2.Text(), QStringLiteral("Alb"));
             f.TitleText2.setText(QStringLiteral("New"));
         },
         [](Form31 &f) {
             EXPECT_EQ(f.TitleText2.Text(), QStringLiteral("New"));
             EXPECT_EQ(f.AlbumText2.Text(), QStringLiteral("Alb"));
         },
         {frame23("TALB", latin("Alb"))}, true},
    };
    for (const Case &c : cases) {
        const QString p = put("s.mp3", c.tag + audio);
        Form31 &f = openOn({QStringLiteral("s.mp3")}, 0);
        c.edit(f);
        vxtest::dialogs().answers = {vx::vbYes};
        f.FileSave.click();
        EXPECT_EQ(messages().size(), c.damaged ? 1 : 0) << c.name << qPrintable(messages().value(0));
        EXPECT_EQ(messages().value(0).contains(QStringLiteral("壊れていて")), c.damaged) << c.name;
        vxtest::dialogs().messages.clear();
        vxtest::dialogs().answers.clear();
        f.Unload();
        // Opening the song again shows what was saved, not what the window held.
        c.check(openOn({QStringLiteral("s.mp3")}, 0));
        QList<QByteArray> frames = framesOf(content(p));
        // Only the frames listed in kept are compared, so their order and bytes must match as
        // stored.
        frames.removeIf([&c](const QByteArray &frame) { return !c.kept.contains(frame); });
        EXPECT_EQ(frames, c.kept) << c.name;
        EXPECT_TRUE(content(p).endsWith(audio)) << c.name;
        instance<Form31>().Unload();
    }
}

// The other encoding chosen, and nothing else, is an edit of every text the
// boxes hold: their frames are written in it and it shows on opening the song
// again. The year (digits in either) and frames no box shows stay as they are.
TEST_F(Form31Test, AnotherEncodingChosenWritesTheFieldsInIt)
{
    // A code-page text frame: encoding byte 0, the text's code-page bytes, then a zero terminator.
    const auto codePage = [](const QString &text) { return QByteArray(1, '\0') + ToCodePage(text) + QByteArray(1, '\0'); };
    const QByteArray year = frame23("TYER", wide(QStringLiteral("1999")));
    const QByteArray composer = frame23("TCOM", wide(QStringLiteral("作曲家")));
    const QByteArray snow = frame23("TIT2", wide(QStringLiteral("雪☃")));
    struct Case {
        const char *name;
        QList<QByteArray> frames;
        bool unicode;
        int version;
        QByteArray expected; // the song saved; null: refused, the song as it was
    };
    const Case cases[] = {
        {"to Unicode", {frame23("TIT2", latin("Title")), frame23("TPE1", latin("Artist")), year, composer}, true, KindV23,
         tagV2(3, 0, frame23("TIT2", wide(QStringLiteral("Title"))) + frame23("TPE1", wide(QStringLiteral("Artist"))) +
                         year + composer) + audio},
        {"to Latin", {frame23("TIT2", wide(QStringLiteral("題名"))), year, composer}, false, KindV23,
         tagV2(3, 0, frame23("TIT2", codePage(QStringLiteral("題名"))) + year + composer) + audio},
        {"to Latin, a text CP932 cannot hold", {snow}, false, KindV23, {}},
        {"to Latin, and no tag", {snow}, false, KindNone, audio},
    };
    for (const Case &c : cases) {
        const QByteArray old = tagV2(3, 0, c.frames.join()) + audio;
        const QString p = put("enc.mp3", old);
        Form31 &f = openOn({QStringLiteral("enc.mp3")}, 0);
        // Each song opens in the other encoding than the one chosen next.
        EXPECT_NE(f.OptionUnicode.Value(), c.unicode) << c.name;
        (c.unicode ? f.OptionUnicode : f.OptionLatin).setValue(true);
        f.VersionCombo.setListIndex(c.version);
        f.FileSave.click();
        if (c.expected.isNull()) {
            ASSERT_EQ(messages().size(), 1) << c.name;
            EXPECT_TRUE(messages().at(0).contains(QStringLiteral("雪☃"))) << c.name << qPrintable(messages().at(0));
            EXPECT_EQ(content(p), old) << c.name;
            EXPECT_TRUE(f.HasUnsavedChanges()) << c.name;
            vxtest::dialogs().answers = {vx::vbNo};
            f.Unload();
            vxtest::dialogs().messages.clear();
            continue;
        }
        EXPECT_TRUE(messages().isEmpty()) << c.name << qPrintable(messages().value(0));
        EXPECT_EQ(content(p), c.expected) << c.name;
        f.Unload();
        // Opening the song again shows the encoding it was saved in.
        EXPECT_EQ(openOn({QStringLiteral("enc.mp3")}, 0).OptionUnicode.Value(), c.unicode) << c.name;
        instance<Form31>().Unload();
    }
}

} // namespace
