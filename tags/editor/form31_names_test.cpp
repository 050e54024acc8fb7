// A song whose name is not UTF-8 is read, saved and saved as by its own
// bytes; the file label draws U+FFFD.
#include "form31.h"
#include "player.h"

#include "platform/core/fsname.h"
#include "platform/core/nativefs.h"
#include "tags/id3/fixture_test.h"
#include "testing/files.h"
#include "testing/harness.h"

using namespace id3test;
using vx::instance;
using vxtest::foreignName;

namespace {

// The second player as far as the editor asks: one entry, nothing played.
class OneEntry : public tags::TagPlayer {
public:
    // Only folder and name vary between runs; the other overrides below return fixed values or do
    // nothing, so the editor sees a one-entry list with nothing playing.
    QString folder;
    QString name;
    QString folderPath() override { return folder; }
    QString fileName() override { return name; }
    // Index 0 of a count of 1 makes the song both the only entry and the last one.
    int listIndex() override { return 0; }
    int listCount() override { return 1; }
    void setListIndex(int) override {}
    void setStatusText(const QString &) override {}
    void setNextEnabled(bool) override {}
    void setListsEnabled(bool) override {}
    void stop() override {}
    void setMediaFileName(const QString &) override {}
    void setRate(double) override {}
    QString mediaInfoString(int) override { return QString(); }
    void play() override {}
    QString playSpeedText() override { return QStringLiteral("1"); }
};

class Form31Names : public vxtest::GuiTest {
protected:
    void TearDown() override
    {
        // The source lambda captures this fixture, so it is cleared before the fixture is
        // destroyed and no later test can call into it.
        tags::setPlayerSource(nullptr);
        vxtest::GuiTest::TearDown();
    }
    OneEntry player;
};

TEST_F(Form31Names, ASongNamedInOtherBytesIsReadAndSavedByThem)
{
    const vxtest::ForeignFolder foreign;
    const QString dir = foreign.path();
    const QByteArray audio = mpegFrames(6);
    const QString song =
        vxtest::writeForeignNames(dir, {{"b\xff\xfe.mp3", audio + v1Block("Title", "Note", 7, 13, "1999")}}).first();
    player.folder = dir;
    // foreignName turns the same bytes into a QString, so the path the editor builds from folder
    // and name has to lead back to the raw-byte file.
    player.name = foreignName("b\xff\xfe.mp3");
    // Installed before instance<Form31>(), so the new window finds this player when it loads its
    // song.
    tags::setPlayerSource([this] { return &player; });

    Form31 &f = instance<Form31>();
    EXPECT_EQ(f.CurrentFile, song);
    // CurrentFile keeps the exact bytes while the caption may lose them; the two checks together
    // show the path and its display are kept apart.
    EXPECT_EQ(f.FileNameText.Caption(), foreign.parent() + QStringLiteral("/d\uFFFD/b\uFFFD\uFFFD.mp3"));
    EXPECT_EQ(f.TitleText.Text(), QStringLiteral("Title"));

    f.TitleText.setText(QStringLiteral("New"));
    f.FileSave.click();
    EXPECT_TRUE(vxtest::readBytes(song).startsWith(audio));
    EXPECT_TRUE(vxtest::readBytes(song).contains("New"));
    // entries lists the folder by raw names, so a temporary or backup file left under any other
    // name would show up here as a second entry.
    EXPECT_EQ(vx::nativefs::entries(dir), QStringList{player.name}) << "no other file left beside it";

    const QString copy = foreign.file("s\x82\xa0.mp3");
    // Queues the answer to the next file dialog; the copy's name is also built from raw bytes.
    vxtest::dialogs().files.push_back(QStringList{copy});
    f.FileSaveAs.click();
    EXPECT_EQ(f.CurrentFile, copy);
    EXPECT_TRUE(vxtest::readBytes(copy).contains("New"));
    EXPECT_TRUE(vxtest::dialogs().messages.empty()) << vxtest::dialogs().messageTexts().join(QLatin1Char('|')).toStdString();
}

} // namespace
