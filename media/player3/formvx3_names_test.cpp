// Clips, pictures and .ram lists whose names (and whose lines) are not UTF-8
// play and show on the real console control by their own bytes.
#include "connect.h"
#include "formvx3.h"

#include "platform/core/fsname.h"
#include "platform/core/nativefs.h"
#include "platform/media/fixtures_test.h"
#include "platform/media/playlistfile.h"
#include "testing/files.h"
#include "testing/playerfixture.h"

using namespace vx;
using vxtest::foreignName;

namespace {

class FormVX3Names : public vxtest::MediaWindowTest {};

TEST_F(FormVX3Names, EntriesNamedInOtherBytesPlayShowAndListTheirClips)
{
    player3::connect();
    const vxtest::ForeignFolder foreign;
    const QString dir = foreign.path();
    const QString clip = foreign.file("b\xff\xfe.wav");
    ASSERT_TRUE(mediatest::writeWav(clip, 2000));
    vxtest::writeTestImage(foreign.file(vxtest::kCp932Picture), 30, 20);
    // A list written here names the clip in its own bytes, relative and
    // as a file URL.
    vxtest::writeForeignNames(dir, {{"l\xe9.ram", "b\xff\xfe.wav\r\nfile://" + fsname::toNative(clip).toPercentEncoding("/") + "\r\n"}});
    EXPECT_EQ(media::readRamList(foreign.file("l\xe9.ram")), (QStringList{clip, clip}));

    FormVX3 &p = instance<FormVX3>();
    p.Dir1.setPath(dir);
    ASSERT_EQ(p.File1.ListCount(), 3); // the clip, the picture, the list
    struct Row {
        const char *name;
        bool still;
    };
    for (const Row &r : {Row{"b\xff\xfe.wav", false}, Row{"c\x82\xa0.jpg", true}, Row{"l\xe9.ram", false}}) {
        SCOPED_TRACE(r.name);
        int index = -1;
        for (int i = 0; i < p.File1.ListCount(); ++i)
            if (p.File1.List(i) == foreignName(r.name))
                index = i;
        ASSERT_GE(index, 0);
        p.File1.setListIndex(index);
        if (r.still) {
            EXPECT_EQ(p.RealAudio1.StillPicture().size(), QSize(30, 20));
        } else {
            EXPECT_TRUE(vxtest::waitUntil([&] { return p.RealAudio1.PlayState() == ConsolePlayer::Playing; }));
        }
        p.RealAudio1.DoStop();
    }
    EXPECT_TRUE(vxtest::dialogs().messages.empty()) << vxtest::dialogs().messageTexts().join(QLatin1Char('|')).toStdString();
}

} // namespace
