// Documents whose names are not UTF-8 open from the list, the dialog and a
// drop, and are saved over and saved as by their own bytes.
#include "editor_fixture_test.h"

#include "platform/core/fsname.h"
#include "platform/core/nativefs.h"
#include "testing/files.h"

#include <sys/stat.h>

using namespace vx;

namespace {

const QString kSaved = QStringLiteral("保存されました(^o^)");

class EditorNames : public EditorTest {};

TEST_F(EditorNames, DocumentsNamedInOtherBytesOpenAndSave)
{
    const vxtest::ForeignFolder foreign;
    const QString dir = foreign.path();
    const QStringList files = vxtest::writeForeignNames(
        dir, {{vxtest::kLatinText, "latin\n"}, {"n\x82\xa0.txt", "cp932\n"}, {vxtest::kBrokenLine, "broken\n"}});
    Form4 &e = vx::instance<Form4>();
    e.Dir1.setPath(dir);
    ASSERT_EQ(e.File1.ListCount(), 3);
    struct Row {
        QString path;
        QString text;
    };
    const Row rows[] = {{files[0], QStringLiteral("latin\n")}, {files[1], QStringLiteral("cp932\n")},
                        {files[2], QStringLiteral("broken\n")}};
    for (const Row &r : rows) {
        SCOPED_TRACE(r.text.toStdString());
        int index = -1;
        for (int i = 0; i < e.File1.ListCount(); ++i)
            if (joinPath(dir, e.File1.List(i)) == r.path)
                index = i;
        ASSERT_GE(index, 0);
        // The file's mode stays: the save knows it is the same file.
        ASSERT_EQ(::chmod(fsname::toNative(r.path).constData(), 0640), 0);
        e.File1.setListIndex(index);
        EXPECT_EQ(e.RichTextBox1.Text(), r.text);
        EXPECT_EQ(e.shownPath(), r.path);
        e.RichTextBox1.setSelStart(0);
        type(e, QStringLiteral("!"));
        e.Command18_Click();
        EXPECT_EQ(vxtest::readBytes(r.path), "!" + r.text.toUtf8());
        struct stat st {};
        ASSERT_TRUE(nativefs::stat(r.path, &st));
        EXPECT_EQ(st.st_mode & 07777, 0640u);
    }
    EXPECT_EQ(vxtest::dialogs().messageTexts(), QStringList(3, kSaved));
    EXPECT_EQ(nativefs::entries(dir).size(), 3) << "no file beside them";

    // From the menu's dialog, from a drop, and saved as.
    vxtest::dialogs().messages.clear();
    vxtest::dialogs().files.push_back(QStringList{files[0]});
    e.IDMOpenFile.click();
    EXPECT_EQ(e.shownPath(), files[0]);
    e.File1_OLEDragDrop({files[1]});
    EXPECT_EQ(e.RichTextBox1.Text(), QStringLiteral("!cp932\n"));
    const QString copy = foreign.file("s\xe9.txt");
    vxtest::dialogs().files.push_back(QStringList{copy});
    e.Command6_Click();
    EXPECT_EQ(vxtest::readBytes(copy), QByteArray("!cp932\n"));
    EXPECT_EQ(e.shownPath(), copy);
    EXPECT_TRUE(vxtest::dialogs().messages.empty());
}

} // namespace
