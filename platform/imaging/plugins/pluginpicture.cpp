/*
 * Chooses an image plug-in by the file's upper-case extension, using kTable, and calls into it.
 * LoadPictureViaPlugin calls GetPicture, runs ConvertDib on the two blocks returned and puts the
 * result into a canvas box, recording what happened in a PluginLoad. PluginLoadFailure later turns
 * that record into a message. GetPluginPictureInfo calls GetPictureInfo for the size record.
 */
#include "pluginpicture.h"

#include "dibconvert.h"
#include "platform/core/errors.h"
#include "platform/imaging/pictureclaim.h"
#include "platform/imaging/pictureopen.h"
#include "spiabi.h"
#include "spihost.h"

#include <QFile>

#include <unistd.h>

namespace vx {

namespace {

// Holds one plug-in file, the extensions it decodes (unused slots stay null) and whether it also
// serves the information record.
struct Row {
    const char *extensions[9];
    const char *file;
    bool info;
};

const Row kTable[] = {
    {{"TIF"}, "iftiff.spi", true},
    {{"PPM", "PGM", "PBM"}, "ifpnm.spi", false},
    {{"GIF"}, "ifgif.spi", true},
    {{"CDA", "MPA", "AU", "AIF", "MOV", "MPG", "WAV", "AVI", "MID"}, "ifmm.spi", false},
    {{"TGA"}, "iftga.spi", false},
    {{"FXT"}, "iffxt.spi", false},
    {{"PCX", "PNG"}, "ifpng.spi", false},
    {{"JPEG", "JPG"}, "ifjpeg.spi", true},
    {{"PIC"}, "ifpic.spi", true},
    {{"P2"}, "ifpic2.spi", true},
    {{"MAG"}, "ifmag.spi", true},
    {{"PI"}, "ifpi.spi", true},
    {{"Q4"}, "ifxld4.spi", true},
};

// Compares case-sensitively, so the extension must already be upper case; "jpg" finds nothing.
const Row *rowOf(const QString &extension)
{
    for (const Row &row : kTable)
        for (const char *e : row.extensions)
            if (e && extension == QLatin1String(e))
                return &row;
    return nullptr;
}

} // namespace

QString GetUpperExtension(const QString &fileName)
{
    // Looks for a dot third, then fourth, then fifth from the end, so the shortest extension of 2
    // to 4 characters wins. "photo.jpeg" gives JPEG, while "a.c" has no dot in reach and comes
    // back whole as its last five characters.
    for (int n = 3; n <= 5; ++n) {
        const QString tail = fileName.right(n);
        if (tail.startsWith(QLatin1Char('.')))
            return fileName.right(n - 1).toUpper();
    }
    return fileName.right(5);
}

QString DecodingPlugin(const QString &extension)
{
    const Row *row = rowOf(extension);
    return row ? QString::fromLatin1(row->file) : QString();
}

QString InfoPlugin(const QString &extension)
{
    const Row *row = rowOf(extension);
    return row && row->info ? QString::fromLatin1(row->file) : QString();
}

qint16 LoadPictureViaPlugin(const QString &fileName, CanvasBox &box, qint16 keepSize, PluginLoad *load)
{
    PluginLoad done;
    const int savedWidth = box.pxWidth();
    const int savedHeight = box.pxHeight();
    const bool savedVisible = box.Visible();
    // The box stays hidden and empty while loading; its final image, size and visibility are set
    // after the plug-in call.
    box.setVisible(false);
    box.setImage({});

    qint16 code = kNoPlugin;
    QImage drawn;
    const QString plugin = DecodingPlugin(GetUpperExtension(fileName));
    done.plugin = plugin;
    // A missing table entry, a missing plug-in file and a missing entry point all leave getPicture
    // null, so the code stays kNoPlugin.
    auto getPicture = plugin.isEmpty() ? nullptr
                                       : reinterpret_cast<SpiGetPicture>(BindPluginEntry(plugin, "GetPicture"));
    if (getPicture) {
        SpiHandle info = nullptr;
        SpiHandle bits = nullptr;
        const QByteArray name = QFile::encodeName(fileName);
        done.found = true;
        done.answer = getPicture(name.constData(), 0, SPI_INPUT_FILE, &info, &bits, nullptr, 0);
        // The plug-in's answer is kept even when it is nonzero, and a bitmap that converts is
        // still drawn. Only a lock or conversion failure replaces the code.
        code = qint16(done.answer);
        const auto *infoBytes = static_cast<const unsigned char *>(LocalLock(info));
        const auto *bitsBytes = static_cast<const unsigned char *>(LocalLock(bits));
        if (!infoBytes || !bitsBytes) {
            code = kLockFailed;
        } else {
            const qint64 limit = PictureMemoryLimit();
            drawn = ConvertDib(infoBytes, LocalSize(info), bitsBytes, LocalSize(bits), limit);
            if (drawn.isNull()) {
                code = kNotDrawn;
                done.size = DibSize(infoBytes, LocalSize(info));
                // Repeats ConvertDib's memory test of four bytes per pixel, so the message can
                // tell a bitmap that is too large from a broken one.
                done.tooLarge = qint64(done.size.width()) * done.size.height() > limit / 4;
            }
        }
        // Unlocks only the blocks that were locked, but frees both handles in every case.
        if (infoBytes)
            LocalUnlock(info);
        if (bitsBytes)
            LocalUnlock(bits);
        LocalFree(info);
        LocalFree(bits);
    }

    box.setImage(drawn);
    // With keepSize 0, or when nothing was drawn, the box keeps its old size; otherwise it takes
    // the bitmap's pixel size, for example 3 x 2.
    if (keepSize == 0 || drawn.isNull()) {
        box.setPxHeight(savedHeight);
        box.setPxWidth(savedWidth);
    } else {
        box.setPxWidth(drawn.width());
        box.setPxHeight(drawn.height());
    }
    box.setVisible(savedVisible);
    done.drawn = !drawn.isNull();
    if (load)
        *load = done;
    return code;
}

namespace {

// The picture's size as its plug-in's record or its own header gives it
// (empty when neither does).
QSize claimedSize(const QString &fileName)
{
    // The plug-in's record is used only when it succeeded with a positive size; otherwise the
    // file's own header is read.
    const PluginPictureInfo info = GetPluginPictureInfo(fileName);
    if (info.code == 0 && info.width > 0 && info.height > 0)
        return {info.width, info.height};
    try {
        PictureSource source;
        const int fd = detail::openPictureFile(fileName, source);
        QFile file;
        // A descriptor that QFile failed to take is not owned by QFile, so it is closed here.
        if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
            ::close(fd);
            return {};
        }
        // The format is recognised from the first eight bytes, and an unknown format gives no
        // size.
        const QString format = detail::pictureFormatOf(file.peek(8));
        return format.isEmpty() ? QSize() : ReadPictureClaim(file, format).size;
    } catch (const RuntimeError &) {
        return {};
    }
}

} // namespace

QString PluginLoadFailure(const PluginLoad &load, const QString &fileName)
{
    if (load.drawn)
        return {};
    QString why;
    if (load.plugin.isEmpty()) {
        why = QStringLiteral("このファイルを読めるプラグインがありません。");
    } else if (!load.found) {
        why = QStringLiteral("プラグイン「%1」が見つかりません。").arg(load.plugin);
    } else if (load.tooLarge || load.answer == SPI_NO_MEMORY) {
        // The plug-in refuses a picture over its size limit or the memory there is.
        const QSize size = load.tooLarge ? load.size : claimedSize(fileName);
        // A bitmap refused by ConvertDib carries its own size. When the plug-in ran out of memory,
        // the size comes from the file instead; a 16000 x 16000 PNG, which has no info plug-in,
        // gets it from its header.
        why = size.isEmpty() ? QStringLiteral("画像が大きすぎて表示できません。")
                             : QStringLiteral("画像が大きすぎて表示できません（%1 x %2 ピクセル）。")
                                   .arg(size.width())
                                   .arg(size.height());
    } else if (load.answer == SPI_READ_ERROR) {
        why = QStringLiteral("ファイルを読み込めません。");
    } else {
        why = QStringLiteral("画像を読み込めません。ファイルが壊れているか、プラグイン「%1」の読めない形式です。")
                  .arg(load.plugin);
    }
    return why + QLatin1Char('\n') + fileName;
}

PluginPictureInfo GetPluginPictureInfo(const QString &fileName)
{
    PluginPictureInfo result;
    // Stays kNoPlugin when the extension's plug-in offers no record or lacks GetPictureInfo.
    result.code = kNoPlugin;
    const QString plugin = InfoPlugin(GetUpperExtension(fileName));
    auto getInfo = plugin.isEmpty() ? nullptr
                                    : reinterpret_cast<SpiGetPictureInfo>(BindPluginEntry(plugin, "GetPictureInfo"));
    if (!getInfo)
        return result;
    SpiPictureInfo info{};
    const QByteArray name = QFile::encodeName(fileName);
    result.code = qint16(getInfo(name.constData(), 0, SPI_INPUT_FILE, &info));
    result.left = info.left;
    result.top = info.top;
    result.width = info.width;
    result.height = info.height;
    result.xDensity = info.x_density;
    result.yDensity = info.y_density;
    result.colorDepth = info.colorDepth;
    // No caller reads the text; the block is the caller's to release.
    LocalFree(info.hInfo);
    // textInfo stays 0 because the text block has already been freed.
    return result;
}

} // namespace vx
