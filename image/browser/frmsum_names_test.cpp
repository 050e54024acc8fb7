// Pictures whose names are not UTF-8 get their thumbnails and open full
// screen by their own bytes; the cells draw replacement characters.
#include "browser_fixture_test.h"
#include "frmfullscreen.h"
#include "platform/core/fsname.h"
#include "platform/core/nativefs.h"
#include "testing/files.h"

using namespace vx;

namespace {

// Fixture for the tests on names that are not UTF-8.
class FrmSumNames : public BrowserTest {};

TEST_F(FrmSumNames, PicturesNamedInOtherBytesGetThumbnailsAndOpen)
{
    const vxtest::ForeignFolder foreign;
    const QString dir = foreign.path();
    foreign.addPictures();
    // The browser reads the stored folder when it loads, so the File list opens on the foreign
    // folder.
    store("Dir", dir);
    frmSum &b = instance<frmSum>();
    ASSERT_EQ(b.File.Path(), dir);
    ASSERT_TRUE(build(b));
    EXPECT_EQ(b.ThumbCount, 2);
    EXPECT_EQ(visibleCells(b), 2);
    // Bytes that are not UTF-8 show as U+FFFD in the captions, while the files are still read by
    // their native names.
    EXPECT_EQ(b.Command1[0]->Caption(), QStringLiteral("b\uFFFD\uFFFD.jpg"));
    EXPECT_EQ(b.Command1[1]->Caption(), QStringLiteral("c\uFFFD\uFFFD.jpg"));
    for (int i : {0, 1})
        EXPECT_FALSE(b.Command1[size_t(i)]->Picture().isNull()) << i;

    b.Show();
    b.Command1[1]->click();
    frmFullScreen &full = instance<frmFullScreen>();
    EXPECT_TRUE(full.Visible());
    // A picture 60 pixels wide, given in twips at 15 per pixel.
    EXPECT_EQ(full.Picture1.Width(), 60 * 15);
    EXPECT_TRUE(vxtest::dialogs().messages.empty());
    full.Form_Click();

    b.Unload();
    // The stored folder keeps the original native bytes.
    EXPECT_EQ(fsname::toNative(stored("Dir")), fsname::toNative(dir));
}

} // namespace
