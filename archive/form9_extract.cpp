// Extraction: the select buttons, the file lists and the drop boxes.
#include "form9.h"

#include "arcsmpcommon.h"
#include "launcher.h"

#include "platform/core/errors.h"
#include "platform/core/nativefs.h"
#include "platform/system/system.h"

#include <QDir>
#include <QFileInfo>

using namespace archive;

namespace {

// The quote mark that wraps every path in the command lines below, so a name with spaces stays one
// argument.
const QString Q = QStringLiteral("\"");

// Maps a pane number to its library in the order 1 LZH, 2 ZIP, 3 CAB, 4 GCA, 5 ARJ, 6 RAR, 7 TAR,
// 8 YZ1. n must lie in 1..8, since it indexes libs[n - 1] directly.
Lib extractLib(int n)
{
    static const Lib libs[8] = {Lib::Unlha32, Lib::Unzip32, Lib::Cab32, Lib::Ungca32,
                                Lib::Unarj32j, Lib::Unrar32, Lib::Tar32, Lib::Yz1};
    return libs[n - 1];
}

// Pane 6 (RAR) needs both unrar libraries, checked through PresenceCheckRar. Every other pane
// checks only its own library. On a false return the check has already shown the missing message.
bool presence(int n) { return n == 6 ? PresenceCheckRar() : PresenceCheck(extractLib(n)); }

// The command line of the select buttons and file lists.
QString listCommand(int n, const QString &a, const QString &d, const QString &b)
{
    // The archive a and the folder d + b are each quoted. TAR (7) gives its destination after -o
    // and names no entries. Pane 8 and any other number extract into d itself, not into a folder
    // named after the archive.
    switch (n) {
    case 1: return QStringLiteral("x -d1 -y1 ") + Q + a + Q + " " + Q + d + b + Q + "/ *.*";
    case 2:
    case 3: return QStringLiteral("-x -o -q ") + Q + a + Q + " " + Q + d + b + "/" + Q + " *.*";
    case 4: return QStringLiteral("e ") + Q + a + Q + " " + Q + d + b + Q + "/ *.*";
    case 5: return QStringLiteral("x ") + Q + a + Q + " " + Q + d + b + "/" + Q + " *.*";
    case 6: return QStringLiteral("e ") + Q + a + Q + " " + Q + d + b + Q + "/ *.*";
    case 7: return QStringLiteral("-xvf ") + Q + a + Q + " -o " + Q + d + b + Q;
    default: return QStringLiteral("x ") + Q + a + Q + " " + Q + d + Q;
    }
}

// A library missing at its first use (no presence check ran): its message,
// or for one without a message the failure report.
void reportMissing(Lib lib, Operation op)
{
    const LibraryRow &row = library(lib);
    if (row.missing.isEmpty())
        FailureReport(op);
    else
        vx::MsgBox(row.missing, vx::vbOKOnly | vx::vbCritical, QStringLiteral("Error"));
}

} // namespace

// Splits the archive path a into an output folder d and a base name b. For example,
// /home/u/x.tar.gz gives b = x.tar, or b = x for pane 7. d is /home/u/, or the desktop path plus a
// slash when Check1 is 1.
void Form9::ExtractionDestination(const QString &a, int n, QString &d, QString &b) const
{
    const qsizetype slash = a.lastIndexOf(QLatin1Char('/'));
    // A path with no slash has no folder to extract beside. The raise leaves d and b untouched.
    if (slash < 0)
        vx::raise(vx::err::InvalidCall);
    const QString name = a.mid(slash + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // Only the last dot counts, and a name without one is used whole.
    b = dot < 0 ? name : name.left(dot);
    // Chops only a trailing .tar, matched in any case, so x.TAR.gz also ends as x.
    if (n == 7 && b.endsWith(QStringLiteral(".tar"), Qt::CaseInsensitive))
        b.chop(4);
    d = Check1.Value() == 1 ? mdlDesktop::GetDesktopPath() + QStringLiteral("/") : a.left(slash + 1);
}

void Form9::SelectClick(int n)
{
    static const QString filters[8] = {
        QStringLiteral("LZHファイル(*.lzh)|*.lzh"), QStringLiteral("ZIPファイル(*.zip)|*.zip"),
        QStringLiteral("CABファイル(*.cab)|*.cab"), QStringLiteral("GCAファイル(*.gca)|*.gca"),
        QStringLiteral("ARJファイル(*.arj)|*.arj"), QStringLiteral("RARファイル(*.rar)|*.rar"),
        QStringLiteral("TARファイル(*.tar)|*.tar"), QStringLiteral("YZ1ファイル(*.yz1)|*.yz1")};
    // The library is checked before the dialog opens, so a missing one shows its message and no
    // file is asked for.
    if (!presence(n))
        return;
    Pane p = pane(n);
    // The filter text is a label and a pattern split at the bar. The index follows the pane order
    // of extractLib.
    p.dialog->Filter = filters[n - 1];
    // Cancel extracts nothing and shows nothing.
    if (!p.dialog->ShowOpen())
        return;
    ExtractByList(n, p.dialog->FileName, true);
}

void Form9::FileClick(int n)
{
    Pane p = pane(n);
    // The caption is the 1-based index over the count, so index 2 of 10 shows 3/10. It is set
    // before the presence check, so it changes even when the library is missing.
    p.position->setCaption(QStringLiteral("%1/%2").arg(p.file->ListIndex() + 1).arg(p.file->ListCount()));
    if (!presence(n))
        return;
    // With no current file the name is empty, and nothing is extracted.
    if (p.file->FileName().isEmpty())
        return;
    ExtractByList(n, vx::joinPath(p.dir->Path(), p.file->FileName()), false);
}

void Form9::ExtractByList(int n, const QString &a, bool fromDialog)
{
    try {
        QString d, b;
        ExtractionDestination(a, n, d, b);
        // A quote, CR or LF in the archive or the output folder would break the quoted command
        // line. Such names are refused before any library call.
        if (unsafeName(a) || unsafeName(d + b)) {
            FailureReport(Operation::Extract);
            return;
        }
        // GCA (4) and RAR (6) calls are owned by the launcher's handle; the other panes use this
        // window's handle.
        const uint32_t owner = n == 4 || n == 6 ? launcherHandle() : ownHandle();
        const auto r = ArchiverCall(extractLib(n), owner, listCommand(n, a, d, b));
        // No result means the library call did not run at all. The raise carries the library's
        // file name and lands in the catch below, as a raise from ExtractionDestination does.
        if (!r)
            vx::raise(48, library(extractLib(n)).file);
        // Zero shows the success box; any other code shows the failure box.
        ResultReport(Operation::Extract, *r);
    } catch (const vx::RuntimeError &) {
        // Only the LZH select button reports its errors.
        if (n == 1 && fromDialog)
            FailureReport(Operation::Extract);
    }
}

// Unlike list extraction, the destination ends with the separator that PathSeparatorFor picks. CAB
// runs without -q, TAR names its entries, and the default case puts the output in d itself.
void Form9::ExtractDropped(int n, const QString &a)
{
    QString d, b;
    ExtractionDestination(a, n, d, b);
    if (unsafeName(a) || unsafeName(d + b)) {
        FailureReport(Operation::Extract);
        return;
    }
    // Yz1 (8) takes its separator from the folder d; every other pane takes it from d + b.
    const QString s = ArcsmpCommon::PathSeparatorFor(n == 8 ? d : d + b);
    QString line;
    switch (n) {
    case 1: line = QStringLiteral("x -d1 -y1 ") + Q + a + Q + " " + Q + d + b + s + Q + " *.*"; break;
    case 2: line = QStringLiteral("-x -o -q ") + Q + a + Q + " " + Q + d + b + "/" + Q + " *.*"; break;
    case 3: line = QStringLiteral("-x -o ") + Q + a + Q + " " + Q + d + b + s + Q + " *.*"; break;
    case 7: line = QStringLiteral("-xvf ") + Q + a + Q + " -o " + Q + d + b + s + Q + " *.*"; break;
    default: line = QStringLiteral("x ") + Q + a + Q + " " + Q + d + s + Q + " *.*"; break;
    }
    // Every drop here is owned by the launcher's handle. A call that does not run reports the
    // missing library instead of raising.
    const auto r = ArchiverCall(extractLib(n), launcherHandle(), line);
    if (!r) {
        reportMissing(extractLib(n), Operation::Extract);
        return;
    }
    ResultReport(Operation::Extract, *r);
}

void Form9::Text4_OLEDragDrop(const QStringList &items)
{
    // Every dropped archive is extracted in turn, each into a folder named after it.
    if (!PresenceCheck(Lib::Ungca32))
        return;
    int32_t r = 0;
    const int count = static_cast<int>(items.size());
    for (int i = 0; i < count; ++i) {
        const QString &a = items[i];
        QString d, b;
        ExtractionDestination(a, 4, d, b);
        if (unsafeName(a) || unsafeName(d + b)) {
            // An unsafe name is skipped and only sets r to -1, which a later item's result
            // overwrites.
            r = -1;
            continue;
        }
        Label24.setCaption(QStringLiteral("Extracting(%1/%2):%3").arg(i + 1).arg(count).arg(a));
        const auto got = ArchiverCall(Lib::Ungca32, launcherHandle(),
                                      QStringLiteral("e ") + Q + a + Q + " " + Q + d + b + Q + "/ *.*");
        // r keeps only the last item's outcome, which is -1 when that call did not run. An empty
        // drop leaves 0, and ResultReport shows success.
        r = got ? *got : -1;
    }
    ResultReport(Operation::Extract, r);
    // The progress text is cleared only after the result has been reported.
    Label24.setCaption(QString());
}

void Form9::Text5_OLEDragDrop(const QStringList &items)
{
    // Only the first dropped archive is extracted; the rest are ignored.
    if (!PresenceCheck(Lib::Unarj32j) || items.isEmpty())
        return;
    const QString a = items.first();
    QString d, b;
    ExtractionDestination(a, 5, d, b);
    if (unsafeName(a) || unsafeName(d + b)) {
        FailureReport(Operation::Extract);
        return;
    }
    // ARJ calls are owned by this window's handle, unlike the other drop boxes.
    const auto r = ArchiverCall(Lib::Unarj32j, ownHandle(), QStringLiteral("x ") + Q + a + Q + " " + Q + d + b + "/" + Q + " *.*");
    if (!r) {
        reportMissing(Lib::Unarj32j, Operation::Extract);
        return;
    }
    ResultReport(Operation::Extract, *r);
}

void Form9::Text6_OLEDragDrop(const QStringList &items)
{
    if (!PresenceCheckRar() || items.isEmpty())
        return;
    const QString a = items.first();
    QString d, b;
    ExtractionDestination(a, 6, d, b);
    if (unsafeName(a) || unsafeName(d + b)) {
        FailureReport(Operation::Extract);
        return;
    }
    // The destination folder is made first when it is absent. created records that this call made
    // it, so a folder that already existed is never removed below.
    const QString folder = d + b;
    bool created = false;
    if (!vx::nativefs::exists(folder)) {
        if (!vx::nativefs::mkpath(folder)) {
            FailureReport(Operation::Extract);
            return;
        }
        created = true;
    }
    // The folder passed ends with a slash; for example, d = /home/u/ and b = x give /home/u/x/.
    if (!b.endsWith(QLatin1Char('/')))
        b += QLatin1Char('/');
    const auto r = ArchiverCall(Lib::Unrar32, launcherHandle(), QStringLiteral("-x ") + Q + a + Q + " " + Q + d + b + Q);
    // A failed extraction leaves no folder behind that it made for itself.
    if ((!r || *r != 0) && created)
        vx::nativefs::removeDir(folder);
    if (!r) {
        reportMissing(Lib::Unrar32, Operation::Extract);
        return;
    }
    ResultReport(Operation::Extract, *r);
}
