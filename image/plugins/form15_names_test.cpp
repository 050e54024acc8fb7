// Pictures whose names are not UTF-8 reach the plug-ins by their own bytes,
// and a save under such a name writes that name.
#include "form15.h"
#include "platform/core/fsname.h"
#include "platform/core/nativefs.h"
#include "platform/imaging/picture.h"
#include "platform/imaging/plugins/spihost.h"
#include "suite/settings.h"
#include "testing/files.h"
#include "testing/harness.h"

#include <QCoreApplication>

using namespace vx;

namespace {

class Form15Names : public vxtest::GuiTest {};

TEST_F(Form15Names, PicturesNamedInOtherBytesDecodeAndSave)
{
    setPluginFolder(QCoreApplication::applicationDirPath() + QStringLiteral("/spi-fixtures"));
    const vxtest::ForeignFolder foreign;
    const QString dir = foreign.path();
    // A plug-in that cannot open the file hands over its 3 x 2 bitmap: the
    // 2 x 2 one tells that it read the file.
    vxtest::writeForeignNames(dir, {{vxtest::kLatinPicture, "palette"}, {vxtest::kCp932Picture, "palette"}});
    suite::SaveSetting(QStringLiteral("Susie Rondix"), QStringLiteral("Dir"), dir);

    Form15 &v = instance<Form15>();
    ASSERT_EQ(v.File1.ListCount(), 2);
    for (int i : {0, 1, 0}) {
        v.File1.setListIndex(i);
        EXPECT_EQ(v.Picture1.Image().size(), QSize(2, 2)) << i;
    }

    const QString saved = foreign.file("s\xe9.bmp");
    vxtest::dialogs().files.push_back(QStringList{saved});
    v.Command2_Click();
    EXPECT_EQ(vxtest::dialogs().messageTexts(), QStringList{QStringLiteral("保存されました(^o^)")});
    EXPECT_FALSE(LoadPicture(saved).image.isNull());
    setPluginFolder({});
}

} // namespace
