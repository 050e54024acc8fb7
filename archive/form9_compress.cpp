// Compression: the two-way drop boxes, the response file and the compress
// procedures of each format.
#include "form9.h"

#include "arcsmpcommon.h"

#include "platform/core/errors.h"
#include "platform/core/fsname.h"
#include "platform/core/nativefs.h"
#include "platform/core/replacecore.h"
#include "platform/core/sidename.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUuid>

#include <algorithm>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace archive;
using ArcsmpCommon::PathSeparatorFor;
using ArcsmpCommon::SplitArchivePath;
using ArcsmpCommon::StripExtension;

namespace {

// The double quote that wraps each path in the library command lines.
const QString Q = QStringLiteral("\"");

// Only DropTwoWay's panes 1, 2, 3, 7 and 8 reach this, so the default stands for pane 8.
Lib compressLib(int n)
{
    switch (n) {
    case 1: return Lib::Unlha32;
    case 2: return Lib::Zip32j;
    case 3: return Lib::Cab32;
    case 7: return Lib::Tar32;
    default: return Lib::Yz1;
    }
}

// Pane 2 checks a dropped file with a different library from the one it compresses with; all other
// panes use the same library for both.
Lib checkLib(int n) { return n == 2 ? Lib::Unzip32 : compressLib(n); }

// The private folder of one response file: never the program's folder (it may
// be read-only and is shared), and its path holds no blank or quote, since
// the ZIP and CAB lines name the file bare.
QString responseRoot()
{
    // A temp path containing a blank or a quote is replaced by /tmp, because ZIP and CAB put the
    // response file after "@" without quotes.
    const QString tmp = QDir::tempPath();
    if (tmp.contains(QLatin1Char(' ')) || tmp.contains(QLatin1Char('"')) || tmp.contains(QLatin1Char('\'')))
        return QStringLiteral("/tmp");
    return tmp;
}

// The response-file line of one dropped item. Folders are named whole and
// quoted (a name up to its last dot, or one with blanks, left them out).
QString responseLine(int n, const QString &item)
{
    QString base, file;
    const QString folder = SplitArchivePath(item, base, file);
    const bool isDir = vx::nativefs::isDir(item);
    switch (n) {
    // Pane 1 writes folder, name and a -d1 or -d0 switch for a folder or a file; pane 7 writes
    // folder and name only.
    case 1: return Q + folder + Q + " " + Q + file + Q + (isDir ? " -d1 " : " -d0 ");
    case 7: return Q + folder + Q + " " + Q + file + Q;
    case 3: return isDir ? Q + file + "/*.*" + Q : Q + file + Q;
    default: return isDir ? Q + file + "/" + Q : Q + file + Q;
    }
}

} // namespace

// Only the five panes that also compress are routed to DropTwoWay.
void Form9::Text1_OLEDragDrop(const QStringList &items) { DropTwoWay(1, items); }
void Form9::Text2_OLEDragDrop(const QStringList &items) { DropTwoWay(2, items); }
void Form9::Text3_OLEDragDrop(const QStringList &items) { DropTwoWay(3, items); }
void Form9::Text7_OLEDragDrop(const QStringList &items) { DropTwoWay(7, items); }
void Form9::Text8_OLEDragDrop(const QStringList &items) { DropTwoWay(8, items); }

void Form9::DropTwoWay(int n, const QStringList &items)
{
    if (items.isEmpty())
        return;
    try {
        QString first = items.first();
        if (items.size() == 1) {
            // A single dropped folder is always compressed and never checked as an archive.
            if (vx::nativefs::isDir(first)) {
                switch (n) {
                case 1: CompressLzhFolder(first); break;
                case 2: CompressZipFolder(first); break;
                case 3: CompressCabFolder(first); break;
                case 7: CompressTarFolder(first); break;
                default: CompressYz1Folder(first); break;
                }
                return;
            }
            // ArchiveCheck has three outcomes. No value means the library could not answer and
            // PresenceCheck reports it. Nonzero means the file is an archive to extract. Zero
            // means the file is compressed on its own.
            const auto isArchive = ArchiveCheck(checkLib(n), first);
            if (!isArchive) {
                PresenceCheck(checkLib(n)); // shows the library's message
                return;
            }
            if (*isArchive != 0) {
                ExtractDropped(n, first);
                return;
            }
            switch (n) {
            case 1: CompressLzhFile(first); break;
            case 2: CompressZipFile(first); break;
            case 3: CompressCabFile(first); break;
            case 7: CompressTarFile(first); break;
            default: CompressYz1File(first); break;
            }
            return;
        }
        // Every item is checked before anything is written, and one unsafe name refuses the whole
        // drop.
        for (const QString &item : items)
            if (unsafeName(item)) {
                FailureReport(Operation::Compress);
                return;
            }
        QString base, file;
        // The last item's folder is the base folder for the CAB and YZ1 list procedures.
        const QString lastFolder = SplitArchivePath(items.last(), base, file);
        // Pane 8 uses no response file; each bare name is quoted and joined onto the command line.
        if (n == 8) {
            QString names;
            for (const QString &item : items) {
                SplitArchivePath(item, base, file);
                names += QStringLiteral(" ") + Q + file + Q;
            }
            CompressYz1List(first, lastFolder, names);
            return;
        }
        QTemporaryDir dir(responseRoot() + QStringLiteral("/vxrp-XXXXXX"));
        QString list = dir.path() + QStringLiteral("/rp.lst");
        {
            // Each name in its own bytes, as the libraries read the file.
            QFile f;
            // ok is chained, so the first failure skips every later write. Each line, ending in
            // CRLF, is converted to native bytes on its own.
            bool ok = dir.isValid() && vx::nativefs::open(f, list, QIODevice::WriteOnly | QIODevice::Truncate);
            for (const QString &item : items)
                ok = ok && f.write(vx::fsname::toNative(responseLine(n, item) + QStringLiteral("\r\n"))) >= 0;
            // The flush is checked so a failed buffered write is reported before any library reads
            // the file. The QFile closes at the end of the block, before the library runs.
            if (!ok || !f.flush()) {
                FailureReport(Operation::Compress);
                return;
            }
        }
        // Pane 8 has already returned, so the default here is pane 7.
        switch (n) {
        case 1: CompressLzhList(first, list); break;
        case 2: CompressZipList(first, list); break;
        case 3: CompressCabList(first, lastFolder, list); break;
        default: CompressTarList(first, list); break;
        }
        // The folder and its response file go when `dir` does.
    } catch (const vx::RuntimeError &) {
        // Any vx::RuntimeError during the drop, such as Subscript from an unselected option combo,
        // is reported as a failed compression.
        FailureReport(Operation::Compress);
    }
}

void Form9::RunCompress(Lib lib, const QString &command, const QString &archivePath)
{
    // A dropped name of nearly 255 bytes gives an archive name the file
    // system cannot hold: said plainly rather than as a failed compression.
    if (vx::fsname::toNative(QFileInfo(archivePath).fileName()).size() > qsizetype(vx::sidename::kNameMax)) {
        vx::MsgBox(QStringLiteral("書庫の名前が長すぎるため圧縮できません。\r\n(名前は255バイトまでです)(T.T)"),
                   vx::vbOKOnly | vx::vbCritical, QStringLiteral("失敗×"));
        return;
    }
    // With no result value, the library's missing message is shown, or a generic failure if that
    // message is empty. Any returned code goes to ResultReport.
    const auto r = ArchiverCall(lib, ownHandle(), command);
    if (!r) {
        const LibraryRow &row = library(lib);
        if (row.missing.isEmpty())
            FailureReport(Operation::Compress);
        else
            vx::MsgBox(row.missing, vx::vbOKOnly | vx::vbCritical, QStringLiteral("Error"));
        return;
    }
    ResultReport(Operation::Compress, *r);
}

namespace {

// Set once when the process starts; a copy set aside whose change time is not earlier belongs to
// this run and is left alone by SettleStaleAsides.
const qint64 g_started = QDateTime::currentSecsSinceEpoch();

// The old archive's name while an overwrite runs: ".<name>.old-XXXXXXXX",
// the name cut so that the whole stays a name the file system takes.
constexpr std::size_t kAsideUnique = 8;
QByteArray asidePrefix(const QString &archivePath)
{
    const QByteArray name = vx::fsname::toNative(QFileInfo(archivePath).fileName());
    // An aside's full name is this prefix followed by exactly kAsideUnique characters, and both
    // the making and the finding of asides depend on that length.
    const std::string p = vx::sidename::prefix(std::string_view(name.constData(), size_t(name.size())), "old-", kAsideUnique);
    return QByteArray(p.data(), qsizetype(p.size()));
}

// What an overwrite killed midway left beside the archive, older than this
// process and locked by no one. With the archive there, the new one was
// written and the old copy goes; without it, the old archive comes back (the
// newest copy; the others go).
void SettleStaleAsides(const QString &archivePath)
{
    const QString folder = QFileInfo(archivePath).absolutePath();
    const QByteArray prefix = asidePrefix(archivePath);
    // Newest first: the newest copy is the one that comes back.
    std::vector<std::pair<qint64, QString>> found;
    for (const QString &entry : vx::nativefs::entries(folder)) {
        const QByteArray name = vx::fsname::toNative(entry);
        // The exact length check keeps names that only start with the prefix, but are longer or
        // shorter, out of the scan.
        if (!name.startsWith(prefix) || name.size() != prefix.size() + qsizetype(kAsideUnique))
            continue;
        const QString aside = folder + QLatin1Char('/') + entry;
        struct stat st {};
        // lstat skips symbolic links and anything but regular files, as well as copies changed
        // since this process started.
        if (!vx::nativefs::lstat(aside, &st) || !S_ISREG(st.st_mode) || st.st_ctime >= g_started)
            continue;
        const int fd = ::open(vx::fsname::toNative(aside).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        // The non-blocking exclusive lock succeeds only when no one holds one. RunReplacing holds
        // such a lock on its own copy while the library runs, so that copy is skipped.
        const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        ::close(fd);
        if (free)
            found.emplace_back(qint64(st.st_mtime), aside);
    }
    // Newest modification time comes first; the stable sort keeps the scan order for equal times.
    std::stable_sort(found.begin(), found.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    for (const auto &[time, aside] : found) {
        // Only the first copy is renamed back, and only while no archive, or dangling link, stands
        // at the path. After that rename the archive exists, so every later copy is removed.
        if (!vx::nativefs::exists(archivePath) && !vx::nativefs::isSymLink(archivePath))
            vx::nativefs::rename(aside, archivePath);
        else
            vx::nativefs::removeFile(aside);
    }
}

} // namespace

// Overwrite: the old archive steps aside and comes back unless the new one
// was written. An archive the user may not write, or one with a second name
// (which would keep the old archive), is refused before it moves.
void Form9::RunReplacing(Lib lib, const QString &command, const QString &archivePath, bool replace)
{
    // Without replace the archive is left in place and passed straight to the library.
    if (!replace) {
        RunCompress(lib, command, archivePath);
        return;
    }
    // Stale copies are settled first, so one left by a killed run may become the archive before
    // the checks below.
    SettleStaleAsides(archivePath);
    const QFileInfo info(archivePath);
    struct stat st {};
    const QByteArray path = vx::fsname::toNative(archivePath);
    // lstat refuses a link or non-regular file, more than one hard link, or no write access, all
    // before anything moves. st is kept for the mode and owner restored later.
    if (::lstat(path.constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink > 1 ||
        ::access(path.constData(), W_OK) != 0) {
        FailureReport(Operation::Compress);
        return;
    }
    // Id128 gives the UUID as bare hex digits, and kAsideUnique of them complete the aside name at
    // the length SettleStaleAsides expects.
    const QString aside = info.absolutePath() + QLatin1Char('/') + vx::fsname::fromNative(asidePrefix(archivePath)) +
                          QUuid::createUuid().toString(QUuid::Id128).left(qsizetype(kAsideUnique));
    if (!vx::nativefs::rename(archivePath, aside)) {
        FailureReport(Operation::Compress);
        return;
    }
    // Held while the library runs, so that another process leaves it alone.
    const int lock = ::open(vx::fsname::toNative(aside).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // If opening fails, the call still runs, only without the lock.
    if (lock >= 0)
        ::flock(lock, LOCK_EX | LOCK_NB);
    const auto r = ArchiverCall(lib, ownHandle(), command);
    // Only a result of 0 keeps the new archive; a nonzero code or no result brings the old one
    // back.
    if (r && *r == 0) {
        // The new archive stands for the old one: same mode, owner and group.
        const int made = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
        if (made >= 0) {
            vx::replace::keepModeAndOwner(made, st);
            ::close(made);
        }
        vx::nativefs::removeFile(aside);
    } else {
        // Whatever the failed call left at the path is removed before the old archive is renamed
        // back.
        vx::nativefs::removeFile(archivePath);
        vx::nativefs::rename(aside, archivePath);
    }
    if (lock >= 0)
        ::close(lock);
    // With no result the missing message is shown; a nonzero code is reported after the old
    // archive is restored.
    if (!r) {
        const LibraryRow &row = library(lib);
        vx::MsgBox(row.missing, vx::vbOKOnly | vx::vbCritical, QStringLiteral("Error"));
        return;
    }
    ResultReport(Operation::Compress, *r);
}

void Form9::RunLzhCompress(QString command, const QString &archivePath)
{
    // For an existing archive, Yes replaces it, No adds to it, and Cancel only reports that
    // compression stopped.
    if (vx::nativefs::isFile(archivePath)) {
        const int answer = vx::MsgBox(archivePath + QStringLiteral("はすでに存在しています。\r\nファイルを上書きしますか?\r\n"
                                                                   "(はいで上書き,いいえで追加圧縮,キャンセルで圧縮中止)"),
                                      vx::vbYesNoCancel | vx::vbInformation, QStringLiteral("上書き確認"));
        if (answer == vx::vbYes) {
            RunReplacing(Lib::Unlha32, command, archivePath, true);
        } else if (answer == vx::vbNo) {
            // The LZH commands begin with "a", so "a -y1 ..." becomes "u -y1 ..."; command is a
            // copy, so the caller's string is unchanged.
            command[0] = QLatin1Char('u');
            RunCompress(Lib::Unlha32, command, archivePath);
        } else {
            vx::MsgBox(QStringLiteral("圧縮をキャンセルしました。"), vx::vbOKOnly | vx::vbCritical, QStringLiteral("Failed"));
        }
        return;
    }
    RunCompress(Lib::Unlha32, command, archivePath);
}

void Form9::RunTarCompress(const QString &command, const QString &archivePath)
{
    // TAR offers only overwrite or stop; there is no adding to an existing archive.
    if (vx::nativefs::isFile(archivePath)) {
        const int answer = vx::MsgBox(archivePath + QStringLiteral("はすでに存在しています。\r\nファイルを上書きしますか?\r\n"
                                                                   "(はいで上書き,いいえで圧縮中止)"),
                                      vx::vbYesNo | vx::vbInformation, QStringLiteral("上書き確認"));
        if (answer == vx::vbYes)
            RunReplacing(Lib::Tar32, command, archivePath, true);
        else
            vx::MsgBox(QStringLiteral("圧縮をキャンセルしました。"), vx::vbOKOnly | vx::vbCritical, QStringLiteral("Failed"));
        return;
    }
    RunCompress(Lib::Tar32, command, archivePath);
}

// Each procedure refuses a name that could change the command line.
#define VX_REFUSE_UNSAFE(x)                                                                                  \
    if (unsafeName(x)) {                                                                                     \
        FailureReport(Operation::Compress);                                                                  \
        return;                                                                                              \
    }

// The archive is the folder path plus ".lzh", beside the folder. -d1 and "*.*" take the folder's
// contents under the separator from PathSeparatorFor.
void Form9::CompressLzhFolder(QString &d)
{
    VX_REFUSE_UNSAFE(d)
    const QString cmd = QStringLiteral("a -d1 -y1 ") + GetLhaOptions(Combo3.ListIndex(), Combo2.ListIndex()) + Q + d +
                        ".lzh" + Q + " " + Q + d + PathSeparatorFor(d) + Q + " " + "*.*";
    RunLzhCompress(cmd, d + QStringLiteral(".lzh"));
}

// first is a reference and is changed in place, so the caller's string loses its extension too.
void Form9::CompressLzhList(QString &first, const QString &l)
{
    VX_REFUSE_UNSAFE(first)
    first = StripExtension(first);
    // The response file follows "@" in quotes here, unlike ZIP and CAB.
    const QString cmd = QStringLiteral("a -y1 ") + GetLhaOptions(Combo3.ListIndex(), Combo2.ListIndex()) + Q + first +
                        ".lzh" + Q + " @" + Q + l + Q;
    RunLzhCompress(cmd, first + QStringLiteral(".lzh"));
}

void Form9::CompressLzhFile(QString &a)
{
    VX_REFUSE_UNSAFE(a)
    const QString n = StripExtension(a);
    const QString cmd = QStringLiteral("a -y1 ") + GetLhaOptions(Combo3.ListIndex(), Combo2.ListIndex()) + Q + n +
                        ".lzh" + Q + " " + Q + a + Q;
    RunLzhCompress(cmd, n + QStringLiteral(".lzh"));
}

// ZIP joins the folder with "/" directly rather than with PathSeparatorFor.
void Form9::CompressZipFolder(QString &d)
{
    VX_REFUSE_UNSAFE(d)
    RunCompress(Lib::Zip32j, QStringLiteral("-r ") + GetZipLevelOption() + Q + d + ".zip" + Q + " " + Q + d + "/" + Q +
                                 " " + "*.*",
                d + QStringLiteral(".zip"));
}

void Form9::CompressZipList(QString &first, QString &l)
{
    VX_REFUSE_UNSAFE(first)
    first = StripExtension(first);
    QString base, file;
    // The folder of the stripped first name is the base folder the response file's names are read
    // against.
    const QString p = SplitArchivePath(first, base, file);
    // There are no short names here: the response file's path is its own.
    RunCompress(Lib::Zip32j, QStringLiteral("-r ") + GetZipLevelOption() + Q + first + ".zip" + Q + " " + Q + p + Q +
                                 " @" + l,
                first + QStringLiteral(".zip"));
}

void Form9::CompressZipFile(QString &a)
{
    VX_REFUSE_UNSAFE(a)
    const QString n = StripExtension(a);
    QString base, file;
    const QString p = SplitArchivePath(a, base, file);
    // A single ZIP file uses -u with its folder and bare name, while folders and lists use -r.
    RunCompress(Lib::Zip32j, QStringLiteral("-u ") + GetZipLevelOption() + Q + n + ".zip" + Q + " " + Q + p + Q + " " +
                                 Q + file + Q,
                n + QStringLiteral(".zip"));
}

void Form9::CompressCabFolder(QString &d)
{
    VX_REFUSE_UNSAFE(d)
    RunCompress(Lib::Cab32, QStringLiteral("-a -r ") + Q + d + ".cab" + Q + " " + Q + d + "/" + Q + " " + "*.*",
                d + QStringLiteral(".cab"));
}

// Both the archive name and the base folder from DropTwoWay are checked; the list items were
// checked there already.
void Form9::CompressCabList(QString &first, const QString &baseFolder, QString &l)
{
    VX_REFUSE_UNSAFE(first)
    VX_REFUSE_UNSAFE(baseFolder)
    first = StripExtension(first);
    // The response file follows "@" unquoted, which responseRoot allows by keeping blanks and
    // quotes out of its path.
    RunCompress(Lib::Cab32, QStringLiteral("-a -r ") + Q + first + ".cab" + Q + " " + Q + baseFolder + Q + " @" + l,
                first + QStringLiteral(".cab"));
}

void Form9::CompressCabFile(QString &a)
{
    VX_REFUSE_UNSAFE(a)
    const QString n = StripExtension(a);
    RunCompress(Lib::Cab32, QStringLiteral("-a -r ") + Q + n + ".cab" + Q + " " + Q + a + Q, n + QStringLiteral(".cab"));
}

// The extension is read once and used both in the command and in the path whose existence
// RunTarCompress checks, so the two always match.
void Form9::CompressTarFolder(QString &d)
{
    VX_REFUSE_UNSAFE(d)
    const QString e = TarExtension();
    // GetTarOptions gives the switch and level, or nothing for plain TAR, ahead of -f and the
    // archive.
    const QString cmd = QStringLiteral("-cv ") + GetTarOptions(Combo1.ListIndex()) + " -f " + Q + d + e + Q + " " + Q + d +
                        PathSeparatorFor(d) + Q + " " + "*.*";
    RunTarCompress(cmd, d + e);
}

void Form9::CompressTarList(QString &first, const QString &l)
{
    VX_REFUSE_UNSAFE(first)
    first = StripExtension(first);
    const QString e = TarExtension();
    // GetTarOptions and TarExtension both raise Subscript when Combo1 has no selection, and
    // DropTwoWay reports that as a failure.
    const QString cmd = QStringLiteral("-cv ") + GetTarOptions(Combo1.ListIndex()) + " -f " + Q + first + e + Q + " @" +
                        Q + l + Q;
    RunTarCompress(cmd, first + e);
}

void Form9::CompressTarFile(QString &a)
{
    VX_REFUSE_UNSAFE(a)
    const QString n = StripExtension(a);
    const QString e = TarExtension();
    QString base, file;
    const QString p = SplitArchivePath(a, base, file);
    const QString cmd = QStringLiteral("-cv ") + GetTarOptions(Combo1.ListIndex()) + " -f " + Q + n + e + Q + " " + Q + p +
                        Q + " " + Q + file + Q;
    RunTarCompress(cmd, n + e);
}

// YZ1 is given the folder whole, with no "*.*" pattern.
void Form9::CompressYz1Folder(QString &d)
{
    VX_REFUSE_UNSAFE(d)
    RunCompress(Lib::Yz1, QStringLiteral("c ") + Q + d + ".yz1" + Q + " " + Q + d + Q, d + QStringLiteral(".yz1"));
}

// nameList already holds quoted bare names, built and checked in DropTwoWay.
void Form9::CompressYz1List(QString &first, const QString &baseFolder, const QString &nameList)
{
    VX_REFUSE_UNSAFE(first)
    VX_REFUSE_UNSAFE(baseFolder)
    first = StripExtension(first);
    // The names are resolved against baseFolder, the folder of the last dropped item.
    RunCompress(Lib::Yz1, QStringLiteral("c ") + Q + first + ".yz1" + Q + " " + Q + baseFolder + Q + " " + nameList,
                first + QStringLiteral(".yz1"));
}

void Form9::CompressYz1File(QString &a)
{
    VX_REFUSE_UNSAFE(a)
    const QString n = StripExtension(a);
    RunCompress(Lib::Yz1, QStringLiteral("c ") + Q + n + ".yz1" + Q + " " + Q + a + Q, n + QStringLiteral(".yz1"));
}
