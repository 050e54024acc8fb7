// The thumbnail browser on one folder of many small pictures, in a process of
// its own (so that its peak memory is this folder's):
//  - memory (RSS): the window alone, then with the folder listed (the floor:
//    what the file list holds), and the peak through the build and a walk over
//    the whole folder's pages; what the thumbnails cost is peak minus floor;
//  - the build, beside the floor of as many turns of an event loop doing
//    nothing, and the longest the window thread's loop went without turning
//    meanwhile, beside the same watch over an idle loop;
//  - a page far from what the build held, shown the first time (its pictures
//    read again) beside Qt's own reads of the same files (the floor), and a
//    page held (steady state).
#include "benchtools.h"
#include "image/browser/frmsum.h"
#include "platform/system/system.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {

using bench::ms;

// A field of /proc/self/status in MB ("VmRSS", "VmHWM").
double statusMb(const char *field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

bool pageFilled(const frmSum &b)
{
    if (b.pageReads() > 0)
        return false;
    for (const auto &cell : b.Command1)
        if (cell->Visible() && cell->Picture().isNull())
            return false;
    return true;
}

// Turns to `value` and waits until every cell shows its picture: ms.
double showPage(frmSum &b, int value)
{
    QElapsedTimer t;
    t.start();
    b.VScroll1.setValue(value);
    while (!pageFilled(b))
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    b.repaint();
    return ms(t.nsecsElapsed());
}

// `turns` turns of the event loop, each posting the next: ms.
double idleTurns(int turns)
{
    int left = turns;
    std::function<void()> step;
    step = [&] {
        if (--left > 0)
            QMetaObject::invokeMethod(qApp, step, Qt::QueuedConnection);
    };
    QElapsedTimer t;
    t.start();
    QMetaObject::invokeMethod(qApp, step, Qt::QueuedConnection);
    while (left > 0)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return ms(t.nsecsElapsed());
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: folder_bench FOLDER\n");
        return 2;
    }
    const QString folder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    QTemporaryDir config; // keep the user's settings out of it
    QTemporaryDir empty;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    vx::setAppPath(config.path());

    frmSum &b = vx::instance<frmSum>();
    b.Dir.setPath(empty.path());
    b.Show();
    QCoreApplication::processEvents();
    const double alone = statusMb("VmRSS");

    QElapsedTimer t;
    t.start();
    b.Dir.setPath(folder);
    const int count = b.File.ListCount();
    const double listMs = ms(t.nsecsElapsed());
    QCoreApplication::processEvents();
    const double listed = statusMb("VmRSS");

    bench::Stall stall;
    t.restart();
    {
        bench::StallWatch watch;
        b.cmdShow_Click();
        while (b.building())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        b.repaint();
        stall = watch.stall();
    }
    const double buildMs = ms(t.nsecsElapsed());
    const double turnsMs = idleTurns(count);
    const bench::Stall idle = bench::idleStall(buildMs);
    if (b.ThumbCount != count) {
        std::fprintf(stderr, "%d files, %d thumbnails\n", count, b.ThumbCount);
        return 1;
    }

    // A page far from the build's: read again on first show, held after.
    const int far = b.VScroll1.Max() / 2;
    const double firstShow = showPage(b, far);
    QStringList farFiles;
    for (int k = 0; k < 25 && far * 2 + k < count; ++k)
        farFiles << vx::joinPath(folder, b.File.List(far * 2 + k));
    const double floorRead = bench::timeFloor(farFiles);
    (void)showPage(b, 0);
    const double heldShow = showPage(b, far);

    // Every part of the folder once: a hundred pages spread over it.
    for (int i = 0; i <= 100; ++i)
        (void)showPage(b, b.VScroll1.Max() * i / 100);
    const double peak = statusMb("VmHWM");

    std::printf("%d files: listed in %.0f ms; build %.0f ms (floor: as many idle event-loop turns %.0f ms), "
                "longest stall %.1f ms (ran %.1f, waited for a core %.1f; idle loop %.1f)\n",
                count, listMs, buildMs, turnsMs, stall.longest, stall.ran, stall.waited, idle.longest);
    std::printf("%d files: far page first shown %.1f ms (floor: Qt's reads of its files on 8 threads %.1f ms), "
                "shown again %.1f ms\n",
                count, firstShow, floorRead, heldShow);
    std::printf("%d files: RSS window alone %.0f MB, folder listed %.0f MB (floor), peak %.0f MB; "
                "thumbnails %.0f MB, %d held\n",
                count, alone, listed, peak, peak - listed, b.ImageList1.Held());
    return 0;
}
