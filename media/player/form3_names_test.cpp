// Clips and pictures whose names are not UTF-8 play and show through the
// real media commands, by their own bytes; the caption draws U+FFFD.
#include "form3.h"

#include "platform/core/fsname.h"
#include "platform/core/nativefs.h"
#include "platform/media/fixtures_test.h"
#include "testing/files.h"
#include "testing/mediacommands.h"
#include "testing/playerfixture.h"

using namespace vx;

namespace {

// The fixture adds nothing to MediaWindowTest; every check runs on its setup.
class Form3Names : public vxtest::MediaWindowTest {};

TEST_F(Form3Names, ClipsAndPicturesNamedInOtherBytesPlayAndShow)
{
    // Two clips and one picture go into a folder whose own name and file names are not UTF-8.
    const vxtest::ForeignFolder foreign;
    const QString dir = foreign.path();
    const QString clip = foreign.file("b\xff\xfe.wav");
    ASSERT_TRUE(mediatest::writeWav(clip, 300));
    ASSERT_TRUE(mediatest::writeWav(foreign.file("c\x82\xa0.wav"), 300));
    vxtest::writeTestImage(foreign.file(vxtest::kLatinPicture), 30, 20);

    Form3 &p = instance<Form3>();
    p.Dir1.setPath(dir);
    p.Dir2.setPath(dir);
    // File1's pattern has no *.bmp, so only the two clips are listed; File2 lists only the
    // picture.
    ASSERT_EQ(p.File1.ListCount(), 2);
    // Selecting the first entry starts it, as the mode query confirms.
    p.File1.setListIndex(0);
    EXPECT_EQ(vxtest::mciAsk(QStringLiteral("status Media mode")), QStringLiteral("playing"));
    // While a clip plays, the caption adds its full path between ★ marks, with each byte that
    // doesn't decode shown as U+FFFD.
    EXPECT_EQ(p.Caption(), Form3::kPlainCaption + QStringLiteral(" ★") + foreign.parent() +
                               QStringLiteral("/d\uFFFD/b\uFFFD\uFFFD.wav★"));
    // One timer tick copies the playing clip's name to Label3.
    p.Timer1_Timer();
    EXPECT_EQ(p.Label3.Caption(), QStringLiteral("b\uFFFD\uFFFD.wav"));

    // A dropped clip, and the picture list.
    p.File1_OLEDragDrop({clip});
    EXPECT_EQ(vxtest::mciAsk(QStringLiteral("status Media mode")), QStringLiteral("playing"));
    ASSERT_EQ(p.File2.ListCount(), 1);
    p.File2.setListIndex(0);
    EXPECT_EQ(p.Image1.Picture().image.size(), QSize(30, 20));
    // Any message box fails the test, and the failure prints the texts joined by |.
    EXPECT_TRUE(vxtest::dialogs().messages.empty()) << vxtest::dialogs().messageTexts().join(QLatin1Char('|')).toStdString();
    // The Media device is closed so it doesn't stay open after the test.
    vxtest::mciAsk(QStringLiteral("close Media"));
}

} // namespace
