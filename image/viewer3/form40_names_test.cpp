// Pictures whose names are not UTF-8 are shown from the list and opened
// through the plug-ins by their own bytes; a folder so named is kept.
#include "form40.h"
#include "platform/core/fsname.h"
#include "platform/core/nativefs.h"
#include "platform/imaging/plugins/spihost.h"
#include "suite/settings.h"
#include "testing/files.h"
#include "testing/harness.h"

#include <QCoreApplication>

using namespace vx;

namespace {

class Form40Names : public vxtest::GuiTest {};

TEST_F(Form40Names, PicturesNamedInOtherBytesShowAndOpenThroughPlugins)
{
    const vxtest::ForeignFolder foreign;
    const QString dir = foreign.path();
    foreign.addPictures();
    suite::SaveSetting(QStringLiteral("Susie Rondix"), QStringLiteral("Dir"), dir);

    Form40 &v = instance<Form40>();
    ASSERT_EQ(v.Dir1.Path(), dir);
    ASSERT_EQ(v.File1.ListCount(), 2);
    for (const auto &[index, size] : {std::pair{0, QSize(40, 30)}, std::pair{1, QSize(60, 20)}}) {
        SCOPED_TRACE(index);
        v.File1.setListIndex(index);
        EXPECT_EQ(v.Picture1.Image().size(), size);
    }

    // The plug-in is handed the name's bytes (one that cannot open the file
    // hands over a 3 x 2 bitmap instead).
    setPluginFolder(QCoreApplication::applicationDirPath() + QStringLiteral("/spi-fixtures"));
    const QString known = vxtest::writeForeignNames(dir, {{"k\x82\xa0.jpg", "palette"}}).first();
    vxtest::dialogs().files.push_back(QStringList{known});
    v.Command1_Click();
    EXPECT_EQ(v.Picture1.Image().size(), QSize(2, 2));
    setPluginFolder({});

    unload<Form40>();
    EXPECT_EQ(fsname::toNative(suite::GetSetting(QStringLiteral("Susie Rondix"), QStringLiteral("Dir"), QString())),
              fsname::toNative(dir));
}

} // namespace
