// Names that are not UTF-8 (copied from other systems) are listed, chosen
// and dropped with their own bytes; only the drawn entries show U+FFFD.
#include "platform/core/fsname.h"
#include "platform/core/nativefs.h"
#include "platform/dialogs/filedialog.h"
#include "platform/forms/drops.h"
#include "platform/forms/filelists.h"
#include "testing/files.h"
#include "testing/harness.h"

#include <QMimeData>
#include <QUrl>

using namespace vx;
using vxtest::foreignName;

namespace {

class Host : public Form {
public:
    // Client size in twips: 6000 each way.
    Host() : Form(QStringLiteral("Host")) { setClientSize(6000, 6000); }
    DirListBox Dir1{this, QStringLiteral("Dir1")};
    FileListBox File1{this, QStringLiteral("File1")};
};

class ForeignNames : public vxtest::GuiTest {};

TEST_F(ForeignNames, ListsGiveTheBytesAndDrawReplacementCharacters)
{
    // A folder whose name is not UTF-8, a subfolder named the same way, and five one-byte files,
    // each with its own content.
    vxtest::TempFolder tmp;
    const QString folder = tmp.path() + QLatin1Char('/') + foreignName("d\xe9");
    ASSERT_TRUE(nativefs::mkpath(folder + QLatin1Char('/') + foreignName("sub\x82")));
    vxtest::writeForeignNames(folder, {{vxtest::kLatinPicture, "a"},
                                       {vxtest::kCp932Picture, "b"},
                                       {vxtest::kLatinText, "c"},
                                       {vxtest::kBrokenLine, "d"},
                                       {"plain.jpg", "e"}});
    Host h;
    h.Dir1.setPath(folder);
    ASSERT_EQ(h.Dir1.Path(), folder);
    // ListCount counts only the subfolders, not the folder's own row.
    ASSERT_EQ(h.Dir1.ListCount(), 1);
    // The subfolder is returned as a full path with its exact bytes.
    EXPECT_EQ(h.Dir1.List(0), folder + QLatin1Char('/') + foreignName("sub\x82"));
    // The folder's own row and its subfolder's are drawn.
    QStringList drawn;
    for (int i = 0; i < h.Dir1.count(); ++i)
        drawn << h.Dir1.item(i)->text();
    EXPECT_TRUE(drawn.contains(QStringLiteral("d\uFFFD"))) << drawn.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(drawn.contains(QStringLiteral("sub\uFFFD")));

    // File1 uses the same folder path, exact bytes included.
    h.File1.setPath(folder);
    struct Row {
        const char *bytes;
        QString drawn;
    };
    // Each name's bytes on disk and the text the entry draws, in the order the list shows them.
    const Row rows[] = {
        {vxtest::kLatinPicture, QStringLiteral("b\uFFFD\uFFFD.jpg")},
        {vxtest::kLatinText, QStringLiteral("caf\uFFFD.txt")},
        {vxtest::kCp932Picture, QStringLiteral("c\uFFFD\uFFFD.jpg")},
        {"plain.jpg", QStringLiteral("plain.jpg")},
        {vxtest::kBrokenLine, QStringLiteral("two\u240Alines\uFFFD.txt")},
    };
    ASSERT_EQ(h.File1.ListCount(), int(std::size(rows)));
    for (int i = 0; i < int(std::size(rows)); ++i) {
        SCOPED_TRACE(i);
        // List gives back the exact bytes once turned into a native name.
        EXPECT_EQ(fsname::toNative(h.File1.List(i)), QByteArray(rows[i].bytes));
        EXPECT_EQ(h.File1.item(i)->text(), rows[i].drawn);
        h.File1.setListIndex(i);
        // Opening Path, a slash and FileName reads the one-byte file, so the chosen entry names
        // the real file.
        EXPECT_EQ(vxtest::readBytes(h.File1.Path() + QLatin1Char('/') + h.File1.FileName()).size(), 1);
    }
    // The pattern matches the name, and a refresh keeps the chosen one.
    h.File1.setPattern(QStringLiteral("*.jpg"));
    // The suffix ".jpg" is matched on the exact name: the two foreign pictures and plain.jpg.
    EXPECT_EQ(h.File1.ListCount(), 3);
    // Row 1 is the CP932 picture; Refresh reads the folder again and selects it again by its exact
    // name.
    h.File1.setListIndex(1);
    h.File1.Refresh();
    EXPECT_EQ(h.File1.FileName(), foreignName(vxtest::kCp932Picture));
}

TEST_F(ForeignNames, DroppedNamesKeepTheirPercentEncodedBytes)
{
    struct Row {
        QByteArray uri;
        QString path; // "" when it names no local file
    };
    // "%C3%A9" is UTF-8 and becomes é, while the lone "%E9" is kept as a byte of its own. Files on
    // another host and links that are not file URLs give no path.
    const Row rows[] = {
        {"file:///tmp/b%FF%FE.jpg", QStringLiteral("/tmp/") + foreignName(vxtest::kLatinPicture)},
        {"file:///tmp/caf%C3%A9%E9%20x.txt", QStringLiteral("/tmp/caf\u00e9") + foreignName("\xe9") + " x.txt"},
        {"file://localhost/tmp/a%0Ab", QStringLiteral("/tmp/a\nb")},
        {"file://elsewhere.example/tmp/a", QString()},
        {"https://example.org/a.jpg", QString()},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.uri.toStdString());
        QMimeData data;
        // A uri-list entry ends with CR LF.
        data.setData(QStringLiteral("text/uri-list"), r.uri + "\r\n");
        EXPECT_EQ(droppedFiles(&data), r.path.isEmpty() ? QStringList() : QStringList{r.path});
        if (!r.path.isEmpty()) {
            // A path turned into a file URL and back gives the same path.
            EXPECT_EQ(nativefs::localPath(nativefs::fileUrl(r.path)), r.path);
        }
    }
}

TEST_F(ForeignNames, FileDialogChoicesFindTheBytesQtShowsAsReplacementCharacters)
{
    vxtest::TempFolder tmp;
    const QString top = tmp.path();
    const QString folder = top + QLatin1Char('/') + foreignName("d\xe9");
    ASSERT_TRUE(nativefs::mkpath(folder));
    // Two names Qt draws alike, and one it draws alone.
    vxtest::writeForeignNames(folder, {{"b\xff\xfe.jpg", "1"}, {"b\xfe\xff.jpg", "2"}, {vxtest::kLatinText, "3"}});
    struct Row {
        QString shown; // as Qt's dialog gives it
        QString path;
    };
    // The folder as Qt's dialog shows it, with U+FFFD for the byte that is not text.
    const QString shownFolder = top + QStringLiteral("/d\uFFFD");
    // A shown name found in exactly one entry gives its bytes; a new name keeps its text under the
    // real folder; a relative path stays as it is.
    const Row rows[] = {
        {shownFolder + QStringLiteral("/caf\uFFFD.txt"), folder + QLatin1Char('/') + foreignName(vxtest::kLatinText)},
        {shownFolder + QStringLiteral("/new.txt"), folder + QStringLiteral("/new.txt")},
        {shownFolder, folder},
        // Which of the two was meant cannot be told: left as shown.
        {shownFolder + QStringLiteral("/b\uFFFD\uFFFD.jpg"), folder + QStringLiteral("/b\uFFFD\uFFFD.jpg")},
        {top, top},
        {QStringLiteral("relative\uFFFD"), QStringLiteral("relative\uFFFD")},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.shown.toStdString());
        EXPECT_EQ(nativeOfShown(r.shown), r.path);
    }
    // Here, for a path inside the foreign-named folder, shownFolder gives the folder above it, and
    // gives top itself unchanged.
    EXPECT_EQ(vx::shownFolder(folder + QStringLiteral("/x")), top);
    EXPECT_EQ(vx::shownFolder(top), top);
}

} // namespace
