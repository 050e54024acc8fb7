// Names that are not UTF-8 reach the archiver libraries in their own bytes:
// on the command line, in the response file, and as the archives written.
#include "form9_fixture_test.h"

#include "platform/archivers/loader/archivers.h"
#include "platform/core/fsname.h"
#include "platform/core/nativefs.h"
#include "testing/files.h"

using vxtest::dialogs;
using vxtest::foreignName;

namespace {

// Runs the window against files whose names are not valid UTF-8. They sit in a foreign-named
// folder that foreign_ keeps for the test's life.
class Form9Names : public Form9Test {
protected:
    void SetUp() override
    {
        Form9Test::SetUp();
        dir = foreign_.path();
        // writeForeignNames returns the paths it wrote; picture and text each hold one such file.
        picture = vxtest::writeForeignNames(dir, {{vxtest::kLatinPicture, "picture"}}).first();
        text = vxtest::writeForeignNames(dir, {{vxtest::kLatinText, "text"}}).first();
    }
    QString dir, picture, text;

private:
    vxtest::ForeignFolder foreign_;
};

TEST_F(Form9Names, CommandLinesAndTheResponseFileCarryTheBytes)
{
    Form9 &w = window();
    w.Text2_OLEDragDrop({picture});
    w.Text7_OLEDragDrop({picture, text});
    ASSERT_EQ(fake->calls.size(), 2u);
    // The path that both the ZIP and the TAR drop boxes are expected to name their archive after.
    const QString stem = dir + QLatin1Char('/') + foreignName("b\xff\xfe");
    EXPECT_TRUE(fake->calls[0].line.contains(QLatin1Char('"') + stem + QStringLiteral(".zip\""))) << fake->calls[0].line.toStdString();
    EXPECT_TRUE(fake->calls[0].line.contains(QLatin1Char('"') + foreignName(vxtest::kLatinPicture) + QLatin1Char('"')));
    EXPECT_TRUE(fake->calls[1].line.contains(QLatin1Char('"') + stem + QStringLiteral(".tar\"")));
    // Each source becomes one response-file line: the quoted folder with a trailing slash, then
    // the quoted name, ending in CR LF.
    EXPECT_EQ(fake->calls[1].listFile, QLatin1Char('"') + dir + QStringLiteral("/\" \"") + foreignName(vxtest::kLatinPicture) +
                                           QStringLiteral("\"\r\n\"") + dir + QStringLiteral("/\" \"") +
                                           foreignName(vxtest::kLatinText) + QStringLiteral("\"\r\n"));
    // The question names the archive as it can be drawn.
    dialogs().answers = {vx::vbNo};
    // An archive of that name already in place makes the next TAR drop ask before overwriting. The
    // No queued above cancels it.
    vxtest::writeForeignNames(dir, {{"b\xff\xfe.tar", "old"}});
    dialogs().messages.clear();
    w.Text7_OLEDragDrop({picture});
    EXPECT_EQ(dialogs().messageTexts(),
              (QStringList{vx::fsname::displayText(stem) + QStringLiteral(".tarはすでに存在しています。\r\nファイルを上書きしますか?\r\n"
                                                                      "(はいで上書き,いいえで圧縮中止)"),
                           QStringLiteral("圧縮をキャンセルしました。")}));
    // Bytes that do not decode show as U+FFFD, in both the folder and the stem.
    EXPECT_TRUE(vx::fsname::displayText(stem).endsWith(QStringLiteral("/d\uFFFD/b\uFFFD\uFFFD")));
}

TEST_F(Form9Names, ArchivesOfNamesInOtherBytesAreWrittenAndExtracted)
{
    // This test needs the archiver libraries themselves and is skipped when zip32j.so is not
    // found.
    vx::archivers::setBackend(nullptr);
    if (vx::archivers::searchLibrary("zip32j.so").empty())
        GTEST_SKIP() << "the archiver libraries are not beside the tests";
    Form9 &w = window();
    struct Box {
        void (Form9::*drop)(const QStringList &);
        const char *ext;
    };
    // Each box is used twice. A plain file dropped on it is compressed, then the archive it wrote
    // is dropped on it and extracted.
    for (const Box &b : {Box{&Form9::Text2_OLEDragDrop, ".zip"}, Box{&Form9::Text7_OLEDragDrop, ".tar"},
                         Box{&Form9::Text1_OLEDragDrop, ".lzh"}, Box{&Form9::Text3_OLEDragDrop, ".cab"}}) {
        SCOPED_TRACE(b.ext);
        // Messages from before this round are left out, so each round is checked against its own
        // boxes only.
        const size_t seen = dialogs().messages.size();
        const QString archive = dir + QLatin1Char('/') + foreignName("b\xff\xfe") + QLatin1String(b.ext);
        (w.*b.drop)({picture});
        ASSERT_TRUE(vx::nativefs::isFile(archive));
        (w.*b.drop)({archive});
        // Extracted beside the archive, into a folder named after it.
        const QString out = dir + QLatin1Char('/') + foreignName("b\xff\xfe");
        const QStringList got = vx::nativefs::entries(out);
        // Exactly one entry, the picture, must come out.
        ASSERT_EQ(got.size(), 1) << got.join(QLatin1Char('|')).toStdString();
        // Inside the archive the name is text, as extraction reads odd bytes.
        EXPECT_EQ(got.first(), QStringLiteral("b__.jpg"));
        EXPECT_EQ(vxtest::readBytes(out + QLatin1Char('/') + got.first()), QByteArray("picture"));
        QStringList boxes;
        for (size_t i = seen; i < dialogs().messages.size(); ++i)
            boxes << dialogs().messages[i].text;
        // One success box for compressing and one for extracting, in that order.
        EXPECT_EQ(boxes, (QStringList{QStringLiteral("圧縮に成功しました。(^o^)"), QStringLiteral("解凍に成功しました。(^o^)")}));
        // Removing the folder and the archive lets the next box start from the same empty state.
        vxtest::TempFolder::removeTree(out);
        vx::nativefs::removeFile(archive);
    }
}

} // namespace
