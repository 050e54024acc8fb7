// The file search finds names that are not UTF-8, draws them with U+FFFD,
// opens them by their bytes and exports each name's own bytes, one a line.
#include "sysinfo/form10.h"

#include "platform/core/fsname.h"
#include "platform/core/nativefs.h"
#include "testing/files.h"
#include "testing/harness.h"

#include <QCoreApplication>

using vxtest::foreignName;

namespace {

class Form10Names : public vxtest::GuiTest {};

// Fills a folder with five names: Latin and CP932 bytes that are not UTF-8, a name containing a
// line break, and one containing a quote, a backslash and a CR. It then runs a recursive "*.*"
// search from that folder.
TEST_F(Form10Names, NamesInOtherBytesAreFoundOpenedAndExportedByThem)
{
    const vxtest::ForeignFolder foreign;
    const QString dir = foreign.path();
    vxtest::writeForeignNames(dir, {{vxtest::kLatinPicture, "1"},
                                    {vxtest::kCp932Picture, "2"},
                                    {vxtest::kLatinText, "3"},
                                    {vxtest::kBrokenLine, "4"},
                                    {"q\"\\\r.txt", "5"}});
    Form10 &f = vx::instance<Form10>();
    f.Show();
    f.SSTab1.setTab(Form10::FileSearch);
    f.Dir1.setPath(dir);
    f.txtFilename.setText(QStringLiteral("*.*"));
    f.chkSubFolder.setValue(1);
    f.cmdFind.click();
    // Waits up to 60000 ms for the search to end, then runs pending events so the result list is
    // complete before it is checked.
    ASSERT_TRUE(vxtest::waitUntil([&] { return !f.Searching(); }, 60000));
    QCoreApplication::processEvents();

    // Each row: the name's bytes, how the list draws it, its line in the export.
    struct Row {
        QByteArray name;
        QString drawn;
        QByteArray line;
    };
    // Native bytes of the folder plus '/'. List entries are matched by their bytes, not by their
    // drawn text.
    const QByteArray d = vx::fsname::toNative(dir) + '/';
    // The folder's own name contains a byte that is not UTF-8, so the drawn path shows U+FFFD
    // there too.
    const QString shownDir = foreign.parent() + QStringLiteral("/d\uFFFD/");
    // Plain names are exported bare. Names with a quote, backslash, CR or LF are quoted with
    // backslash escapes, and any non-UTF-8 byte stays raw. Every line ends in "\r\n".
    const Row rows[] = {
        {vxtest::kLatinPicture, shownDir + QStringLiteral("b\uFFFD\uFFFD.jpg"), d + vxtest::kLatinPicture + "\r\n"},
        {vxtest::kCp932Picture, shownDir + QStringLiteral("c\uFFFD\uFFFD.jpg"), d + vxtest::kCp932Picture + "\r\n"},
        {vxtest::kLatinText, shownDir + QStringLiteral("caf\uFFFD.txt"), d + vxtest::kLatinText + "\r\n"},
        {"q\"\\\r.txt", shownDir + QStringLiteral("q\"\\\u240D.txt"), "\"" + d + "q\\\"\\\\\\r.txt\"\r\n"},
        {vxtest::kBrokenLine, shownDir + QStringLiteral("two\u240Alines\uFFFD.txt"), "\"" + d + "two\\nlines\xe9.txt\"\r\n"},
    };
    ASSERT_EQ(f.List2.ListCount(), int(std::size(rows)));
    QByteArray expected;
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name.toStdString());
        int index = -1;
        // Finds each row by its bytes, because the search does not fix the order of results.
        for (int i = 0; i < f.List2.ListCount(); ++i)
            if (vx::fsname::toNative(f.List2.List(i)) == d + r.name)
                index = i;
        ASSERT_GE(index, 0);
        EXPECT_EQ(f.List2.model()->index(index, 0).data().toString(), r.drawn);
        expected += r.line;
    }

    // Opened by the bytes of its name.
    f.List2.setListIndex(0);
    f.Command17_Click();
    ASSERT_FALSE(vxtest::shell().opened.isEmpty());
    EXPECT_EQ(vxtest::shell().opened.last(), f.List2.List(0));

    // The output file's own name is not UTF-8. The queued answer is taken by the save dialog.
    const QString out = foreign.parent() + QLatin1Char('/') + foreignName("list\xe9.txt");
    vxtest::dialogs().files.push_back(QStringList{out});
    f.Command15.click();
    QByteArray written = vxtest::readBytes(out);
    // The list's own order: compare the lines as a set.
    QList<QByteArray> got = written.split('\n');
    QList<QByteArray> want = expected.split('\n');
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want) << written.toStdString();
    // Exactly five newlines, so no line break inside a name reached the file unescaped.
    EXPECT_EQ(written.count('\n'), int(std::size(rows))) << "one name a line";
}

} // namespace
