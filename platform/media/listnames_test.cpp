// Lists and cue sheets written on this system name files in the bytes their
// folder gives: a reference that is not UTF-8 finds its file.
#include "platform/core/fsname.h"
#include "platform/media/cuesheet.h"
#include "platform/media/playlistfile.h"
#include "testing/files.h"
#include "testing/harness.h"

using namespace vx;

namespace {

// Each row hands one list's bytes to the RAM or ASX parser, with the temporary folder as base, and
// expects exactly the existing files in order. The paths that writeForeignNames returns for these
// byte names are the ones the parsers must give back.
TEST(ListNames, ReferencesInOtherBytesFindTheirFiles)
{
    vxtest::TempFolder tmp;
    const QString dir = tmp.path();
    const QString latin = vxtest::writeForeignNames(dir, {{"b\xff\xfe.wav", "x"}}).first();
    const QString cp932 = vxtest::writeForeignNames(dir, {{"\x82\xa0.wav", "x"}}).first();
    const QString utf8 = vxtest::writeForeignNames(dir, {{"\xe3\x81\x84.wav", "x"}}).first();
    struct Row {
        const char *what;
        QByteArray bytes;
        bool ram;
        QStringList entries;
    };
    // The "#c" line is a RAM comment and must be skipped. The URL row percent-encodes the folder's
    // native bytes, keeping slashes, so the file: URL carries raw name bytes. The ASX rows quote
    // href both ways, and a reference to a file that does not exist is dropped.
    const Row rows[] = {
        {"ram: raw bytes", "b\xff\xfe.wav\n#c\n\x82\xa0.wav\n", true, {latin, cp932}},
        // CP932 text naming a file of that name in UTF-8 still finds it.
        {"ram: text", "\x82\xa2.wav\n", true, {utf8}},
        {"ram: percent-encoded URL", "file://" + fsname::toNative(dir).toPercentEncoding("/") + "/b%FF%FE.wav\n", true,
         {latin}},
        {"asx: raw bytes", "<asx><entry><ref href=\"b\xff\xfe.wav\"/></entry><entry><ref href='\x82\xa0.wav'>"
                           "</entry></asx>",
         false, {latin, cp932}},
        {"asx: missing", "<asx><ref href=\"gone\xff.wav\"/></asx>", false, {}},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        // The row's label shows on any failure inside the loop.
        EXPECT_EQ(r.ram ? media::parseRamList(r.bytes, dir) : media::parsePlaylist(r.bytes, dir), r.entries);
    }
}

// Both the sheet's own name and the name on its FILE line hold bytes that are not UTF-8. The data
// file is 75 sectors of 2352 bytes, one second of CD audio, and readSheetText and readSheet each
// report error 0 on success.
TEST(ListNames, ACueSheetsFileInOtherBytesIsFound)
{
    vxtest::TempFolder tmp;
    const QString bin = vxtest::writeForeignNames(tmp.path(), {{"t\x82\xa0.bin", QByteArray(2352 * 75, '\0')}}).first();
    const QString sheet = vxtest::writeForeignNames(
        tmp.path(), {{"s\xe9.cue", "FILE \"t\x82\xa0.bin\" BINARY\r\n  TRACK 01 AUDIO\r\n    INDEX 01 00:00:00\r\n"}})
        .first();
    QByteArray text;
    ASSERT_EQ(cd::readSheetText(sheet, text).error, 0);
    std::vector<cd::DataFile> files;
    std::vector<cd::SheetTrack> tracks;
    ASSERT_EQ(cd::readSheet(sheet, text, files, tracks).error, 0);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].path, bin);
    EXPECT_EQ(tracks.size(), 1u);
}

} // namespace
