// The thumbnail browser's build, beside a floor measured in the same run:
//  - from a press of "作成" until the 25 cells are painted;
//  - the floor: the same files read reduced to the thumbnail's box by Qt's
//    reader (the library the browser uses) on 8 threads, nothing else;
//  - the longest the window thread's event loop went without turning during
//    the build (what a user would feel as a stall; see benchtools.h).
#include "image/browser/frmsum.h"
#include "image/browser/thumbnailjob.h"
#include "platform/system/system.h"
#include "benchtools.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using bench::ms;
using bench::Stall;
using bench::StallWatch;

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

struct BuildTime {
    double total = -1;
    Stall stall;
};

BuildTime timeBuild(frmSum &b)
{
    BuildTime out;
    StallWatch watch;
    QElapsedTimer t;
    t.start();
    b.cmdShow_Click();
    while (b.building())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    b.repaint();
    out.total = ms(t.nsecsElapsed());
    out.stall = watch.stall();
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: browser_bench FOLDER [ROUNDS]\n");
        return 2;
    }
    const QString folder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 3;
    QTemporaryDir config; // keep the user's settings out of it
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    vx::setAppPath(config.path());

    QStringList files;
    for (const QString &name : QDir(folder).entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name))
        files << folder + QLatin1Char('/') + name;
    frmSum &b = vx::instance<frmSum>();
    b.Dir.setPath(folder);
    b.Show();
    QCoreApplication::processEvents();
    if (b.File.ListCount() != files.size()) {
        std::fprintf(stderr, "the file list holds %d of %lld files\n", b.File.ListCount(),
                     static_cast<long long>(files.size()));
        return 1;
    }

    std::vector<double> floors, builds;
    Stall worst, worstIdle;
    for (int r = 0; r < rounds; ++r) {
        floors.push_back(bench::timeFloor(files));
        const BuildTime bt = timeBuild(b);
        builds.push_back(bt.total);
        const Stall idle = bench::idleStall(bt.total);
        if (bt.stall.longest > worst.longest)
            worst = bt.stall;
        if (idle.longest > worstIdle.longest)
            worstIdle = idle;
        std::printf("round %d: build %.0f ms (%d cells), floor %.0f ms; longest stall %.1f ms (ran %.1f ms, "
                    "waited for a core %.1f ms; most work in one turn %.1f ms), with nothing to do %.1f ms "
                    "(ran %.1f, waited %.1f)\n",
                    r + 1, bt.total, b.ThumbCount, floors.back(), bt.stall.longest, bt.stall.ran, bt.stall.waited,
                    bt.stall.mostRan, idle.longest, idle.ran, idle.waited);
    }
    const double build = median(builds);
    const double floor = median(floors);
    std::printf("%lld files: build %.0f ms, floor (8 threads, Qt's reduced read) %.0f ms, ratio %.2f; "
                "longest stall %.1f ms (worst round; ran %.1f ms, waited %.1f ms), with nothing to do %.1f ms\n",
                static_cast<long long>(files.size()), build, floor, floor > 0 ? build / floor : 0, worst.longest,
                worst.ran, worst.waited, worstIdle.longest);
    return 0;
}
