// Pictures whose names are not UTF-8 (copied from other systems) are shown,
// dropped and saved by their own bytes, and a folder so named is kept.
#include "form2.h"
#include "platform/core/fsname.h"
#include "platform/core/nativefs.h"
#include "platform/imaging/picture.h"
#include "testing/files.h"
#include "viewer_fixture_test.h"

#include <QMimeData>

using namespace vx;

namespace {

class Form2Names : public ViewerTest {};

TEST_F(Form2Names, PicturesNamedInOtherBytesShowAndTheFolderIsKept)
{
    const vxtest::ForeignFolder foreign;
    const QString dir = foreign.path();
    const QString cp932 = foreign.file(vxtest::kCp932Picture);
    foreign.addPictures();
    vxtest::writeForeignNames(dir, {{vxtest::kLatinText, "text"}});

    Form2 &v = viewer(dir);
    ASSERT_EQ(v.File1.ListCount(), 2);
    struct Row {
        int index;
        float width;
        float height;
    };
    for (const Row &r : {Row{0, tw(40), tw(30)}, Row{1, tw(60), tw(20)}, Row{0, tw(40), tw(30)}}) {
        SCOPED_TRACE(r.index);
        v.File1.setListIndex(r.index);
        WaitForPicture(v.Image1.Picture());
        EXPECT_EQ(v.Image1.Width(), r.width);
        EXPECT_EQ(v.Image1.Height(), r.height);
    }
    EXPECT_TRUE(vxtest::dialogs().messages.empty());

    // Dropped and saved by the same bytes.
    v.File1_OLEDragDrop({cp932});
    EXPECT_EQ(v.Image1.Width(), tw(60));
    const QString saved = foreign.file("s\xe9.bmp");
    vxtest::dialogs().files.push_back(QStringList{saved});
    v.IDMSave_Click();
    EXPECT_EQ(vxtest::dialogs().messageTexts(), QStringList{QStringLiteral("保存されました(^o^)")});
    EXPECT_EQ(LoadPicture(saved).image.width(), 60);

    // The folder is stored and restored by its bytes.
    unload<Form2>();
    EXPECT_EQ(fsname::toNative(stored("Dir")), fsname::toNative(dir));
    EXPECT_TRUE(vxtest::readBytes(storeFile()).contains("/d\\uDCE9\n")) << "kept as text in the store";
    EXPECT_EQ(instance<Form2>().Dir1.Path(), dir);
    EXPECT_EQ(instance<Form2>().File1.ListCount(), 3);
}

} // namespace
