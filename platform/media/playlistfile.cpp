/*
 * Reads playlist files into lists of local files that exist: ASX-style XML, where each ref tag's
 * href is an entry, and RAM lists with one reference per line. RAM lists also keep http, rtsp, pnm
 * and mms addresses. Text is decoded by its byte order mark, else as UTF-8, else as CP932. Because
 * a list may name files in bytes that are not valid text, the same bytes are parsed a second time
 * with each such byte moved into a range that regular expressions can match. When both parses find
 * the same number of references, the raw-byte name is used if that file exists. RIFF-wrapped MIDI
 * is also unwrapped into a temporary plain MIDI file for playback.
 */
#include "playlistfile.h"

#include "platform/core/fsname.h"
#include "platform/core/nativefs.h"
#include "platform/core/userfileqt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QStringDecoder>
#include <QUrl>
#include <QtEndian>

#include <iconv.h>

namespace vx::media {

namespace {
QString fromCp932(const QByteArray &bytes);
} // namespace

QString decodeText(const QByteArray &bytes)
{
    // A byte order mark decides the encoding outright. Without one, the bytes are decoded as
    // UTF-8, and any invalid sequence sends the whole text to CP932.
    if (const auto bom = QStringConverter::encodingForData(bytes)) {
        QStringDecoder decoder(*bom);
        return decoder.decode(bytes);
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes);
    return utf8.hasError() ? fromCp932(bytes) : text;
}

namespace {

// A playlist is a few lines of text; more than this is not one.
constexpr qint64 kMaxPlaylistBytes = 4 * 1024 * 1024;
// MIDI wrapped in RIFF is small; a larger file is not read into memory.
constexpr qint64 kMaxRmidBytes = 64 * 1024 * 1024;

QString fromCp932(const QByteArray &bytes)
{
    iconv_t cd = iconv_open("UTF-8", "CP932");
    // If the conversion cannot be opened, Latin-1 is used, so each byte still becomes one
    // character.
    if (cd == reinterpret_cast<iconv_t>(-1))
        return QString::fromLatin1(bytes);
    // Three output bytes per input byte, plus a few spare.
    QByteArray out(bytes.size() * 3 + 4, Qt::Uninitialized);
    char *src = const_cast<char *>(bytes.constData());
    size_t srcLeft = size_t(bytes.size());
    char *dst = out.data();
    size_t dstLeft = size_t(out.size());
    // A byte CP932 cannot read is skipped, the rest still counts.
    while (srcLeft > 0 && iconv(cd, &src, &srcLeft, &dst, &dstLeft) == size_t(-1)) {
        if (errno != EILSEQ && errno != EINVAL)
            break;
        ++src;
        --srcLeft;
    }
    iconv_close(cd);
    // dstLeft is the unused tail, so this keeps only the converted bytes.
    out.truncate(out.size() - qsizetype(dstLeft));
    return QString::fromUtf8(out);
}


// Decimal and hex character references and the five named XML entities are replaced, and any other
// entity stays as written. Code point 0 or anything above 0x10FFFF is dropped: "&#0;" disappears,
// while "&#x41;" becomes "A".
QString decodeEntities(QString text)
{
    static const QRegularExpression entity(QStringLiteral("&(#x[0-9a-fA-F]+|#[0-9]+|amp|lt|gt|quot|apos);"));
    QString out;
    qsizetype last = 0;
    auto it = entity.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        out += text.mid(last, m.capturedStart() - last);
        const QString name = m.captured(1);
        char32_t code = 0;
        if (name.startsWith(QLatin1String("#x")))
            code = char32_t(name.mid(2).toUInt(nullptr, 16));
        else if (name.startsWith(QLatin1Char('#')))
            code = char32_t(name.mid(1).toUInt());
        else
            code = name == QLatin1String("amp") ? U'&'
                 : name == QLatin1String("lt")  ? U'<'
                 : name == QLatin1String("gt")  ? U'>'
                 : name == QLatin1String("quot") ? U'"'
                                                 : U'\'';
        if (code > 0 && code <= 0x10FFFF)
            out += QString::fromUcs4(&code, 1);
        last = m.capturedEnd();
    }
    out += text.mid(last);
    return out;
}

// A reference as a local path, or "" when it names nothing local.
QString localPath(QString ref, const QString &folder)
{
    ref = ref.trimmed();
    if (ref.isEmpty())
        return QString();
    // At least two characters must come before the colon, as in "http:" or "mms:".
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    if (ref.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        ref = nativefs::localPath(QUrl(ref)); // percent-encoded bytes are the name's
        if (ref.isEmpty())
            return QString();
    } else if (scheme.match(ref).hasMatch()) {
        return QString(); // an address or another system's drive
    }
    // Backslash separators become slashes, so a name like "sub\a.wav" resolves under the list's
    // folder, and cleanPath then folds any "." and ".." parts.
    ref.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString path = QDir::isAbsolutePath(ref) ? ref : QDir(folder).filePath(ref);
    return QDir::cleanPath(path);
}

// Where a byte outside UTF-8 stands in text that regular expressions read
// (they match nothing in text with a lone surrogate).
constexpr char16_t kByteStandIn = 0xF700;

} // namespace

// Returns an empty string when the bytes carry a byte order mark or hold no byte outside UTF-8,
// and callers then use only the decoded text. Each lone surrogate 0xDC80 to 0xDCFF that
// fsname::fromNative made for a byte moves to 0xF700 plus the byte: byte 0xFF, seen as 0xDCFF,
// becomes 0xF7FF.
QString nameBytesText(const QByteArray &bytes)
{
    if (QStringConverter::encodingForData(bytes))
        return QString();
    QString raw = fsname::fromNative(bytes);
    if (!fsname::hasRawBytes(raw))
        return QString();
    for (QChar &c : raw)
        if (c.unicode() >= 0xDC80 && c.unicode() <= 0xDCFF)
            c = QChar(char16_t(kByteStandIn + (c.unicode() - 0xDC00)));
    return raw;
}

// This reverses nameBytesText: 0xF780 to 0xF7FF return to 0xDC80 to 0xDCFF, so fsname can turn the
// name back into its bytes.
QString nameFromBytesText(QString name)
{
    for (QChar &c : name)
        if (c.unicode() >= kByteStandIn + 0x80 && c.unicode() <= kByteStandIn + 0xFF)
            c = QChar(char16_t(0xDC00 + (c.unicode() - kByteStandIn)));
    return name;
}

bool isPlaylistName(const QString &path)
{
    // Only the ending of the file name is checked, with case ignored; the content is not read.
    const QString name = QFileInfo(path).fileName();
    return name.endsWith(QLatin1String(".asx"), Qt::CaseInsensitive)
        || name.endsWith(QLatin1String("wax"), Qt::CaseInsensitive);
}

namespace {

QStringList playlistRefs(QString text, const QString &folder)
{
    static const QRegularExpression comment(QStringLiteral("<!--.*?(-->|$)"),
                                            QRegularExpression::DotMatchesEverythingOption);
    // Comments go first, including one left open to the end of the text, so refs inside them are
    // ignored.
    text.remove(comment);
    // <ref href="..."> in any case, quoted either way or bare; <entryref> (a
    // nested playlist) does not match.
    static const QRegularExpression ref(QStringLiteral("<\\s*ref\\b([^>]*)>"),
                                        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression href(QStringLiteral("\\bhref\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s>]+))"),
                                         QRegularExpression::CaseInsensitiveOption);
    QStringList entries;
    auto it = ref.globalMatch(text);
    while (it.hasNext()) {
        const auto m = href.match(it.next().captured(1));
        if (!m.hasMatch())
            continue;
        // Group 1 is a double-quoted value, group 2 a single-quoted one and group 3 a bare one;
        // only one of them is set.
        QString value = m.captured(1);
        if (m.capturedStart(1) < 0)
            value = m.capturedStart(2) >= 0 ? m.captured(2) : m.captured(3);
        // An empty result from localPath is still appended, so the text parse and the raw-byte
        // parse keep the same indices.
        entries << localPath(decodeEntities(value), folder);
    }
    return entries;
}

// The file a reference names in its own bytes, else the one it names read
// as text (a list from another system, in its code page).
QString existingOf(const QString &path, const QString &bytesPath)
{
    // The name in the list's own bytes is tried first, then the name read as text, and an empty
    // string means neither file exists.
    const QString raw = nameFromBytesText(bytesPath);
    if (!raw.isEmpty() && nativefs::isFile(raw))
        return raw;
    return !path.isEmpty() && nativefs::isFile(path) ? path : QString();
}

} // namespace

QStringList parsePlaylist(const QByteArray &bytes, const QString &folder)
{
    const QStringList refs = playlistRefs(decodeText(bytes), folder);
    const QString raw = nameBytesText(bytes);
    const QStringList rawRefs = raw.isEmpty() ? QStringList() : playlistRefs(raw, folder);
    QStringList entries;
    for (qsizetype i = 0; i < refs.size(); ++i) {
        // References are paired by index only when both parses found the same count; otherwise
        // only the decoded text is used. Nested playlists are skipped.
        const QString path = existingOf(refs.at(i), rawRefs.size() == refs.size() ? rawRefs.at(i) : QString());
        if (path.isEmpty() || isPlaylistName(path))
            continue;
        entries << path;
    }
    return entries;
}

namespace {

QStringList readList(const QString &path, QStringList (*parse)(const QByteArray &, const QString &))
{
    QByteArray bytes;
    // Any read failure, including a file over 4 MiB, gives an empty list. References then resolve
    // against the list file's own folder.
    if (readUserFile(path, kMaxPlaylistBytes, bytes) != UserFileStatus::Ok)
        return {};
    return parse(bytes, QFileInfo(path).absolutePath());
}

} // namespace

QStringList readPlaylist(const QString &path)
{
    return readList(path, &parsePlaylist);
}

bool isRamListName(const QString &path)
{
    return QFileInfo(path).suffix().compare(QLatin1String("ram"), Qt::CaseInsensitive) == 0;
}

bool isStreamAddress(const QString &text)
{
    static const QRegularExpression address(QStringLiteral("^(https?|rtsp|pnm|mms)://\\S+$"),
                                            QRegularExpression::CaseInsensitiveOption);
    // The whole trimmed line must be one of these schemes followed by "://" and no spaces.
    return address.match(text.trimmed()).hasMatch();
}

QStringList parseRamList(const QByteArray &bytes, const QString &folder)
{
    QStringList entries;
    // Runs of CR and LF count as one break, so blank lines yield nothing. Both splits use the same
    // rule, so line i of each can pair up.
    static const QRegularExpression breaks(QStringLiteral("[\r\n]+"));
    const QStringList lines = decodeText(bytes).split(breaks);
    const QString raw = nameBytesText(bytes);
    const QStringList rawLines = raw.isEmpty() ? QStringList() : raw.split(breaks);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = lines.at(i).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (isStreamAddress(line)) {
            entries << line;
            continue;
        }
        // Another list is not followed, as in the other playlists.
        const QString path = existingOf(localPath(line, folder), rawLines.size() == lines.size()
                                                                     ? localPath(rawLines.at(i), folder)
                                                                     : QString());
        if (path.isEmpty() || isRamListName(path) || isPlaylistName(path))
            continue;
        entries << path;
    }
    return entries;
}

QStringList readRamList(const QString &path)
{
    return readList(path, &parseRamList);
}

QByteArray rmidMidiData(const QByteArray &bytes)
{
    // The walk goes through RIFF chunks after the 12-byte header, each chunk having a 4-byte id
    // and a little-endian size. The body of the first "data" chunk is returned, or nothing if that
    // chunk claims more bytes than remain.
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "RMID")
        return {};
    qsizetype at = 12;
    while (at + 8 <= bytes.size()) {
        // at + 8 <= size guarantees that all four size bytes are inside the buffer.
        const quint32 size = qFromLittleEndian<quint32>(bytes.constData() + at + 4);
        const qsizetype start = at + 8;
        if (bytes.mid(at, 4) == "data") {
            if (size > quint32(bytes.size() - start))
                return {};
            return bytes.mid(start, qsizetype(size));
        }
        // Chunks are padded to an even size.
        const qint64 next = qint64(start) + qint64(size) + (size & 1);
        if (next > bytes.size())
            break;
        at = qsizetype(next);
    }
    return {};
}

QString playablePath(const QString &path, std::unique_ptr<QTemporaryFile> &holder)
{
    // Clearing the holder first drops any temporary file from a previous call.
    holder.reset();
    QFile f;
    // What is not a regular file is not handed on at all: the engine would
    // block on a FIFO or read a device without end.
    const UserFileStatus status = openUserFile(f, path, userfile::kNoLimit);
    if (status == UserFileStatus::Missing)
        return path; // the engine tells it is not there
    if (status != UserFileStatus::Ok)
        return QString();
    // A file that is not RMID passes through unchanged. An empty result means the file is not to
    // be played.
    const QByteArray head = f.read(12);
    if (head.size() < 12 || !head.startsWith("RIFF") || head.mid(8) != "RMID")
        return path;
    // A size over 64 MiB is refused before readAll, and the seek back to 0 is needed because 12
    // bytes were already read.
    if (f.size() > kMaxRmidBytes || !f.seek(0))
        return QString();
    const QByteArray midiData = rmidMidiData(f.readAll());
    if (midiData.isEmpty())
        return QString();
    holder = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/vxrmi-XXXXXX.mid"));
    // The flush makes every byte reach the file before its name is returned for the engine to
    // open.
    if (!holder->open() || holder->write(midiData) != midiData.size() || !holder->flush()) {
        holder.reset();
        return QString();
    }
    return holder->fileName();
}

} // namespace vx::media
