/*
 * Tests the extension table, the plug-in load path, the failure messages, the information record,
 * ConvertDib's bounds and the local memory blocks. PluginPictureTest points the plug-in folder at
 * spi-fixtures beside the test binary. There, the bytes written to each file ("known", "null",
 * "short" and so on) choose which case a fixture plug-in answers with. LocalLiveBlocks is compared
 * before and after loads to show that the plug-in's blocks were freed.
 */
#include "platform/imaging/plugins/dibconvert.h"
#include "platform/imaging/plugins/pluginpicture.h"
#include "platform/imaging/plugins/spiabi.h"
#include "platform/imaging/pictureclaim.h"
#include "platform/imaging/plugins/spihost.h"
#include "testing/harness.h"
#include "testing/pictures.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>

#include <cstring>

using namespace vx;

namespace {

class Host : public Form {
public:
    // A form with a 9000 x 6000 client area whose Picture1 box is the target of each load.
    Host() : Form(QStringLiteral("Host")) { setClientSize(9000, 6000); }
    CanvasBox Picture1{this, QStringLiteral("Picture1")};
};

// Writes the bytes into the temporary folder and returns the path; failures to open or write are
// not checked.
QString write(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

class PluginPictureTest : public vxtest::GuiTest {
protected:
    void SetUp() override
    {
        vxtest::GuiTest::SetUp();
        setPluginFolder(QCoreApplication::applicationDirPath() + QStringLiteral("/spi-fixtures"));
        // At 15 twips per pixel, 1500 x 1200 twips is 100 x 80 pixels, the size the box must keep
        // when keepSize is 0.
        box().Move(0, 0, 1500, 1200); // 100 x 80 pixels
    }
    void TearDown() override
    {
        // Resets the folder so that later tests do not see the fixtures.
        setPluginFolder({});
        vxtest::GuiTest::TearDown();
    }
    CanvasBox &box() { return instance<Host>().Picture1; }
    QTemporaryDir dir;
};

} // namespace

TEST(UpperExtension, ChoosesByTheLastDotWithinFiveCharacters)
{
    EXPECT_EQ(GetUpperExtension(QStringLiteral("photo.jpeg")), QStringLiteral("JPEG"));
    EXPECT_EQ(GetUpperExtension(QStringLiteral("PHOTO.JPG")), QStringLiteral("JPG"));
    EXPECT_EQ(GetUpperExtension(QStringLiteral("x.p2")), QStringLiteral("P2"));
    EXPECT_EQ(GetUpperExtension(QStringLiteral("x.pi")), QStringLiteral("PI"));
    // With no dot among the last five characters, the name's tail comes back unchanged and keeps
    // its case.
    EXPECT_EQ(GetUpperExtension(QStringLiteral("a.c")), QStringLiteral("a.c"));
    // A six-character name with no dot gives its last five characters, EADME, which no row of the
    // table matches.
    EXPECT_EQ(GetUpperExtension(QStringLiteral("README")), QStringLiteral("EADME"));
    EXPECT_EQ(GetUpperExtension(QStringLiteral("JPEG")), QStringLiteral("JPEG"));
    EXPECT_EQ(DecodingPlugin(QStringLiteral("JPEG")), QStringLiteral("ifjpeg.spi"));
    EXPECT_EQ(DecodingPlugin(QStringLiteral("PCX")), QStringLiteral("ifpng.spi"));
    EXPECT_EQ(DecodingPlugin(QStringLiteral("BMP")), QString());
    // Lower case is not found, so callers must pass the result of GetUpperExtension.
    EXPECT_EQ(DecodingPlugin(QStringLiteral("jpg")), QString());
    // PNG decodes through ifpng.spi, but that row offers no information record.
    EXPECT_EQ(InfoPlugin(QStringLiteral("PNG")), QString());
    EXPECT_EQ(InfoPlugin(QStringLiteral("Q4")), QStringLiteral("ifxld4.spi"));
}

TEST_F(PluginPictureTest, KnownBitmapIsDrawnOneToOneAndTheBoxKeepsItsSize)
{
    // Takes the count before loading so the later checks can show that both blocks were freed.
    const qint64 live = LocalLiveBlocks();
    const QString path = write(dir, QStringLiteral("a.jpg"), "known");
    EXPECT_EQ(LoadPictureViaPlugin(path, box(), 0), 0);
    EXPECT_EQ(box().pxWidth(), 100);
    EXPECT_EQ(box().pxHeight(), 80);
    // The box was hidden during the load and is visible again afterwards.
    EXPECT_TRUE(box().Visible());
    const QImage img = box().Image();
    ASSERT_EQ(img.size(), QSize(3, 2));
    EXPECT_EQ(img.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(img.pixel(1, 0), qRgb(0, 255, 0));
    EXPECT_EQ(img.pixel(2, 0), qRgb(0, 0, 255));
    EXPECT_EQ(img.pixel(0, 1), qRgb(255, 255, 255));
    EXPECT_EQ(img.pixel(2, 1), qRgb(128, 128, 128));
    EXPECT_EQ(LocalLiveBlocks(), live); // both blocks freed

    // Top-down rows give the same picture; keep-size takes the bitmap's size.
    EXPECT_EQ(LoadPictureViaPlugin(write(dir, QStringLiteral("b.jpg"), "topdown"), box(), 1), 0);
    // Rows stored top-down, with a negative height, give the same pixels.
    EXPECT_EQ(box().Image(), img);
    EXPECT_EQ(box().pxWidth(), 3);
    EXPECT_EQ(box().pxHeight(), 2);

    // A plug-in's error code with sound blocks still draws.
    EXPECT_EQ(LoadPictureViaPlugin(write(dir, QStringLiteral("c.jpg"), "error"), box(), 0), 1);
    // The plug-in answered 1, and that code was returned unchanged even though the image matches
    // the first one.
    EXPECT_EQ(box().Image(), img);
    EXPECT_EQ(LocalLiveBlocks(), live);
}

TEST_F(PluginPictureTest, PaletteBitmapTakesItsColoursFromTheTable)
{
    EXPECT_EQ(LoadPictureViaPlugin(write(dir, QStringLiteral("p.jpeg"), "palette"), box(), 0), 0);
    const QImage img = box().Image();
    ASSERT_EQ(img.size(), QSize(2, 2));
    EXPECT_EQ(img.pixel(0, 0), qRgb(0, 0, 0));       // top row: 0 1
    EXPECT_EQ(img.pixel(1, 0), qRgb(255, 255, 0));
    EXPECT_EQ(img.pixel(0, 1), qRgb(255, 255, 0));   // bottom row: 1 0
}

TEST_F(PluginPictureTest, BadBlocksAreNotDrawnAndAlwaysFreed)
{
    const qint64 live = LocalLiveBlocks();
    // Gives the box an image so the test can see a failed load clear it.
    box().setImage(QImage(5, 5, QImage::Format_RGB32));
    // A null block from the plug-in gives kLockFailed.
    EXPECT_EQ(LoadPictureViaPlugin(write(dir, QStringLiteral("n.jpg"), "null"), box(), 0), kLockFailed);
    EXPECT_TRUE(box().Image().isNull());
    // Blocks too short for their bitmap give kNotDrawn.
    EXPECT_EQ(LoadPictureViaPlugin(write(dir, QStringLiteral("s.jpg"), "short"), box(), 0), kNotDrawn);
    EXPECT_TRUE(box().Image().isNull());
    // Run-length rows are refused by ConvertDib, and the box still keeps its 100-pixel width and
    // its visibility.
    EXPECT_EQ(LoadPictureViaPlugin(write(dir, QStringLiteral("r.jpg"), "rle"), box(), 0), kNotDrawn);
    EXPECT_EQ(box().pxWidth(), 100);
    EXPECT_TRUE(box().Visible());
    EXPECT_EQ(LocalLiveBlocks(), live);
}

TEST_F(PluginPictureTest, MissingPluginFileOrEntryPointEndsWithNineAndRestoresTheBox)
{
    box().setImage(QImage(5, 5, QImage::Format_RGB32));
    // No ifpng.spi in the folder; ifgif.spi lacks GetPicture; BMP has no plug-in.
    for (const char *name : {"x.png", "x.gif", "x.bmp", "README"}) {
        // README's extension EADME has no row, ifpng.spi is absent from the fixtures, ifgif.spi
        // lacks GetPicture and BMP has no row. Each case ends with kNoPlugin and an empty,
        // restored box.
        EXPECT_EQ(LoadPictureViaPlugin(write(dir, QString::fromLatin1(name), "known"), box(), 0), kNoPlugin) << name;
        EXPECT_TRUE(box().Image().isNull());
        EXPECT_TRUE(box().Visible());
        EXPECT_EQ(box().pxWidth(), 100);
        EXPECT_EQ(box().pxHeight(), 80);
    }
}

// What a load that drew nothing tells the user: the reason, then the file.
TEST_F(PluginPictureTest, ALoadThatDrawsNothingSaysWhy)
{
    // One case: the file's name and bytes, which plug-in folder to use, the expected reason and
    // the memory cap set around the load.
    struct Row {
        const char *what;
        bool ownPlugins; // else the fixtures
        const char *name;
        QByteArray bytes; // empty: a folder of that name
        QString reason;   // "" when the picture is drawn
        qint64 memoryCap = 0;
    };
    const QString broken = QStringLiteral("画像を読み込めません。ファイルが壊れているか、プラグイン「%1」の読めない形式です。");
    // The wide row caps memory at 40000*4-1 = 159999 bytes, a quarter of which is 39999 pixels, so
    // a 40000 x 1 bitmap is tooLarge and its own size appears in the reason. The folder row has no
    // bytes, so a directory named folder.png is created instead.
    const Row rows[] = {
        {"drawn", false, "a.jpg", "known", {}},
        {"a blank picture our own plug-in reads", true, "blank.png", vxtest::blankPng(300, 200), {}},
        {"no plug-in for the extension", false, "a.bmp", "known", QStringLiteral("このファイルを読めるプラグインがありません。")},
        {"the plug-in file is missing", false, "a.png", "known", QStringLiteral("プラグイン「ifpng.spi」が見つかりません。")},
        {"over the plug-in's pixel limit", true, "big.png", vxtest::blankPng(16000, 16000),
         QStringLiteral("画像が大きすぎて表示できません（16000 x 16000 ピクセル）。")},
        {"over the memory a picture may take", false, "wide.jpg", "wide",
         QStringLiteral("画像が大きすぎて表示できません（40000 x 1 ピクセル）。"), 40000 * 4 - 1},
        {"not a file the plug-in can open", true, "folder.png", {}, QStringLiteral("ファイルを読み込めません。")},
        {"not a picture", true, "text.png", "hello", broken.arg(QStringLiteral("ifpng.spi"))},
        {"the plug-in handed over nothing", false, "null.jpg", "null", broken.arg(QStringLiteral("ifjpeg.spi"))},
        {"the plug-in's bitmap is broken", false, "short.jpg", "short", broken.arg(QStringLiteral("ifjpeg.spi"))},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        // An empty folder selects the suite's own plug-ins, which the rows call "our own".
        setPluginFolder(r.ownPlugins ? QString() : QCoreApplication::applicationDirPath() + QStringLiteral("/spi-fixtures"));
        // The cap is reset to 0 right after the load, so the checks and the next row run without
        // it.
        setPictureMemoryCap(r.memoryCap);
        const QString path = dir.filePath(QString::fromLatin1(r.name));
        if (r.bytes.isEmpty())
            ASSERT_TRUE(QDir().mkpath(path));
        else
            write(dir, QString::fromLatin1(r.name), r.bytes);
        PluginLoad load;
        LoadPictureViaPlugin(path, box(), 0, &load);
        setPictureMemoryCap(0);
        EXPECT_EQ(load.drawn, r.reason.isEmpty());
        // drawn must agree with the box, since a failed load leaves no image.
        EXPECT_EQ(load.drawn, !box().Image().isNull());
        EXPECT_EQ(PluginLoadFailure(load, path), r.reason.isEmpty() ? QString() : r.reason + QLatin1Char('\n') + path);
        if (r.ownPlugins && load.drawn) {
            EXPECT_EQ(box().Image().size(), QSize(300, 200));
            // The blank PNG decodes to black, down to the far corner.
            EXPECT_EQ(box().Image().pixel(299, 199), qRgb(0, 0, 0));
        }
    }
}

TEST_F(PluginPictureTest, InformationComesOnlyFromPluginsThatOfferIt)
{
    const qint64 live = LocalLiveBlocks();
    // ifjpeg.spi serves the record, and its text block is freed inside GetPluginPictureInfo.
    PluginPictureInfo info = GetPluginPictureInfo(write(dir, QStringLiteral("a.jpg"), "known"));
    EXPECT_EQ(info.code, 0);
    EXPECT_EQ(info.width, 3);
    EXPECT_EQ(info.height, 2);
    EXPECT_EQ(LocalLiveBlocks(), live); // the text block was freed
    // iftiff.spi of the fixtures has no GetPictureInfo; PNG has no info plug-in.
    for (const char *name : {"a.tif", "a.png", "a.bmp"}) {
        // Each refusal leaves width and height at their default of 0.
        info = GetPluginPictureInfo(write(dir, QString::fromLatin1(name), "known"));
        EXPECT_EQ(info.code, kNoPlugin) << name;
        EXPECT_EQ(info.width, 0);
        EXPECT_EQ(info.height, 0);
    }
}

TEST(DibConvert, RefusesBlocksThatDoNotHoldTheirBitmap)
{
    SpiBitmapInfoHeader h{};
    h.biSize = 40;
    h.biWidth = 2;
    h.biHeight = 2;
    h.biPlanes = 1;
    h.biBitCount = 24;
    unsigned char bits[16] = {};
    // Copies the 40-byte header into a 64-byte zeroed block, so infoBytes can claim room for a
    // colour table after the header.
    auto convert = [&](const SpiBitmapInfoHeader &hd, size_t infoBytes, size_t bitsBytes) {
        unsigned char info[64] = {};
        std::memcpy(info, &hd, 40);
        return ConvertDib(info, infoBytes, bits, bitsBytes, qint64(1) << 30);
    };
    // A 2 x 2 bitmap at 24 bits has 8-byte rows, 16 bytes in all.
    EXPECT_FALSE(convert(h, 40, 16).isNull());
    EXPECT_TRUE(convert(h, 39, 16).isNull());  // header cut short
    EXPECT_TRUE(convert(h, 40, 15).isNull());  // rows cut short
    SpiBitmapInfoHeader bad = h;
    bad.biPlanes = 2;
    EXPECT_TRUE(convert(bad, 40, 16).isNull());
    bad = h;
    bad.biWidth = 0;
    EXPECT_TRUE(convert(bad, 40, 16).isNull());
    bad = h;
    bad.biBitCount = 7;
    EXPECT_TRUE(convert(bad, 40, 16).isNull());
    bad = h;
    bad.biCompression = SPI_BI_RLE8;
    EXPECT_TRUE(convert(bad, 40, 16).isNull());
    bad = h;
    bad.biWidth = 0x7FFFFFFF;
    // The width bound of 0x7FFFFFFF/32 already refuses this header before any stride is computed.
    bad.biHeight = 0x7FFFFFFF; // stride x rows would overflow
    EXPECT_TRUE(convert(bad, 40, 16).isNull());
    bad = h;
    bad.biBitCount = 8; // a table of 256 colours is not in 40 bytes
    // At depth 8 with biClrUsed 0, the table has 256 entries and needs 40+1024 = 1064 bytes, far
    // more than 64. The 24 spare bytes hold 6 entries, which is why 6 passes and 7 fails below.
    EXPECT_TRUE(convert(bad, 64, 16).isNull());
    bad.biClrUsed = 6;
    EXPECT_FALSE(convert(bad, 64, 16).isNull());
    bad.biClrUsed = 7;
    EXPECT_TRUE(convert(bad, 64, 16).isNull());
    // The memory cap.
    unsigned char info[40];
    std::memcpy(info, &h, 40);
    // A 2 x 2 picture needs 16 bytes of 32-bit pixels, so a limit of 15 allows only 3 pixels while
    // 16 allows 4.
    EXPECT_TRUE(ConvertDib(info, 40, bits, 16, 15).isNull());
    EXPECT_FALSE(ConvertDib(info, 40, bits, 16, 16).isNull());
}

TEST(DibConvert, SixteenBitAndMaskedPixels)
{
    unsigned char info[52] = {};
    SpiBitmapInfoHeader h{};
    h.biSize = 40;
    h.biWidth = 1;
    h.biHeight = -1;
    h.biPlanes = 1;
    h.biBitCount = 16;
    std::memcpy(info, &h, 40);
    // Read little-endian, the bytes give 0x7C00, which sets all five red bits: 31*255/31 = 255.
    unsigned char bits[4] = {0x00, 0x7C, 0, 0}; // 555 red
    // A one-pixel 16-bit row is padded to 4 bytes, exactly the size of bits.
    EXPECT_EQ(ConvertDib(info, 40, bits, 4, 1 << 20).pixel(0, 0), qRgb(255, 0, 0));
    h.biCompression = SPI_BI_BITFIELDS;
    std::memcpy(info, &h, 40);
    const quint32 masks[3] = {0xF800, 0x07E0, 0x001F}; // 565
    std::memcpy(info + 40, masks, 12);
    bits[0] = 0xE0;
    bits[1] = 0x07; // 565 green
    // The 565 masks sit at offset 40, and 0x07E0 fills green's six bits: 63*255/63 = 255.
    EXPECT_EQ(ConvertDib(info, 52, bits, 4, 1 << 20).pixel(0, 0), qRgb(0, 255, 0));
    // With only 40 bytes the masks lie outside the block, which needs 52.
    EXPECT_TRUE(ConvertDib(info, 40, bits, 4, 1 << 20).isNull()); // masks outside the block
}

// Blocks of every size, small ones and those of a picture's size (mapped on
// their own): asked-for zeroes are zero, the whole length is writable, the
// size reads back, and freeing one frees it once; a handle not ours is refused.
TEST(LocalBlocks, SmallAndPictureSizedBlocksBehaveAlike)
{
    const qint64 live = LocalLiveBlocks();
    // The sizes run from one byte to 36 MiB, odd lengths included, so that both small and
    // picture-sized blocks are exercised.
    for (const size_t bytes : {size_t(1), size_t(4096), (size_t(4) << 20) - 40, size_t(12000017), size_t(36) << 20}) {
        SpiHandle h = LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, bytes);
        ASSERT_TRUE(h) << bytes;
        EXPECT_EQ(LocalSize(h), bytes);
        auto *p = static_cast<unsigned char *>(LocalLock(h));
        ASSERT_TRUE(p);
        size_t nonzero = 0;
        // Samples every 509th byte, plus the last byte, for zeroes.
        for (size_t i = 0; i < bytes; i += 509)
            nonzero += p[i] != 0;
        EXPECT_EQ(nonzero + p[bytes - 1], 0u) << bytes;
        // Writing the whole length shows that all of it is usable.
        std::memset(p, 0xA5, bytes);
        EXPECT_EQ(LocalUnlock(h), 0);
        EXPECT_EQ(LocalLiveBlocks(), live + 1);
        // LocalFree returns null once a block is freed, and the live count drops back to where it
        // started.
        EXPECT_EQ(LocalFree(h), nullptr);
        EXPECT_EQ(LocalLiveBlocks(), live);
    }
    int notOurs[16] = {};
    // A pointer that is not a block is handed back unfreed, and its size reads 0.
    EXPECT_EQ(LocalFree(notOurs), static_cast<SpiHandle>(notOurs));
    EXPECT_EQ(LocalSize(notOurs), 0u);
}
