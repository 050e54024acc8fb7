#include "browser_fixture_test.h"
#include "frmfullscreen.h"
#include "module11.h"
#include "platform/core/errors.h"

#include <QPointer>

#include <unistd.h>

using namespace vx;

namespace {

using ThumbnailFolderTest = BrowserTest;

QImage filled(QColor c)
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(c);
    return image;
}

// Which entries the list holds after adding `added` entries with the page at
// `first`, then turning to `turnedTo` and putting back what was read again.
TEST(ThumbnailListTest, HoldsOnlyTheEntriesAroundThePageShown)
{
    struct Row {
        const char *what;
        int added;
        int turnedTo;       // 0: no turn
        QList<int> putBack; // entries read again after the turn
        QList<int> held;    // entries probed that must be held
        QList<int> dropped; // entries probed that must not be
        int heldCount;
    };
    const Row rows[] = {
        {"a small folder is held whole", 120, 0, {}, {1, 60, 120}, {}, 120},
        {"a large one from its first page on", 1000, 0, {}, {1, 500}, {501, 1000}, 500},
        {"turning lets go of what is far", 1000, 901, {}, {}, {1, 500}, 0},
        {"pages read again are held near the page", 1000, 901, {901, 925, 200}, {901, 925}, {200}, 2},
        {"the band is centred on the page", 2000, 1201, {965, 960, 1460, 1465}, {965, 1460}, {960, 1465}, 2},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        browser::ThumbnailList list(nullptr, QStringLiteral("ImageList1"), 500);
        for (int i = 1; i <= r.added; ++i)
            list.Add(filled(Qt::red));
        if (r.turnedTo)
            list.setFocus(r.turnedTo);
        for (int n : r.putBack)
            list.Put(n, filled(Qt::green));
        EXPECT_EQ(list.Count(), r.added);
        EXPECT_EQ(list.Held(), r.heldCount);
        for (int n : r.held)
            EXPECT_FALSE(list.Item(n).isNull()) << n;
        for (int n : r.dropped)
            EXPECT_TRUE(list.Item(n).isNull()) << n;
    }
    browser::ThumbnailList list(nullptr, QStringLiteral("ImageList1"));
    list.Add({});
    EXPECT_TRUE(list.Item(1).isNull()) << "an entry counted but not read";
    for (int n : {0, 2})
        EXPECT_THROW(list.Item(n), RuntimeError) << n;
}

// A folder of `count` pictures as hard links of three small ones, so that it
// costs no disk; entry i is red, green or blue as i mod 3.
QString linkPictures(const QString &dir, int count)
{
    QStringList sources;
    for (int c = 0; c < 3; ++c) {
        sources << dir + QStringLiteral("/.src%1.bmp").arg(c);
        vxtest::writeTestImage(sources.last(), 8, 6, static_cast<Qt::GlobalColor>(Qt::red + c));
    }
    for (int i = 0; i < count; ++i) {
        const QByteArray to = QFile::encodeName(dir + QStringLiteral("/p%1.bmp").arg(i, 6, 10, QLatin1Char('0')));
        if (::link(QFile::encodeName(sources[i % 3]).constData(), to.constData()) != 0)
            return {};
    }
    return dir;
}

QColor colourOf(int entry)
{
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue};
    return colours[(entry - 1) % 3];
}

// Every shown cell holds the picture of its own entry.
void expectPage(const frmSum &b, int first, int cells)
{
    for (int k = 0; k < 25; ++k) {
        const PictureButton &cell = *b.Command1[static_cast<size_t>(k)];
        ASSERT_EQ(cell.Visible(), k < cells) << k;
        if (k >= cells)
            continue;
        const int entry = first + k;
        EXPECT_EQ(cell.Caption(), Module11::ShortenFileName(QStringLiteral("p%1.bmp").arg(entry - 1, 6, 10, QLatin1Char('0'))));
        ASSERT_FALSE(cell.Picture().isNull()) << entry;
        EXPECT_EQ(cell.Picture().pixelColor(48, 48), colourOf(entry)) << entry;
    }
}

bool pageShown(const frmSum &b, int cells)
{
    for (int k = 0; k < cells; ++k)
        if (b.Command1[static_cast<size_t>(k)]->Picture().isNull())
            return false;
    return true;
}

// More pictures than a 16-bit count holds: every page shows its own
// thumbnails, and the memory held stays that of a few pages.
TEST_F(ThumbnailFolderTest, ThirtyThreeThousandPicturesShowEveryPageWithinBoundedMemory)
{
    constexpr int count = 33000;
    ASSERT_FALSE(linkPictures(folder, count).isEmpty());
    frmSum &b = browserAt(folder);
    b.Show();
    ASSERT_EQ(b.File.ListCount(), count);
    EXPECT_EQ(b.Label1.Caption(), QStringLiteral("33000"));

    b.cmdShow_Click();
    int mostHeld = 0;
    bool firstPageDuringBuild = false;
    ASSERT_TRUE(waitFor(
        [&] {
            mostHeld = std::max(mostHeld, b.ImageList1.Held());
            firstPageDuringBuild = firstPageDuringBuild || (b.building() && pageShown(b, 25));
            return !b.building();
        },
        110000));
    EXPECT_TRUE(firstPageDuringBuild) << "the first page shows while the build goes on";
    EXPECT_EQ(b.ThumbCount, count);
    EXPECT_EQ(b.ImageList1.Count(), count);
    EXPECT_LE(mostHeld, browser::ThumbnailList::kHeld);
    EXPECT_TRUE(b.VScroll1.Enabled());
    EXPECT_EQ(b.VScroll1.Max(), (count - 24) / 2);
    expectPage(b, 1, 25);

    // Pages far from what was built are read again when turned to; turning
    // on before they arrive lets go of their reads.
    for (int value = 0; value <= b.VScroll1.Max(); value += 997) {
        b.VScroll1.setValue(value);
        EXPECT_LE(b.pageReads(), 25);
    }
    struct Page {
        int value, first, cells;
    };
    for (const Page &p : {Page{8000, 16001, 25}, Page{(count - 24) / 2, count - 23, 24}, Page{3, 7, 25}}) {
        SCOPED_TRACE(p.value);
        b.VScroll1.setValue(p.value);
        ASSERT_TRUE(waitFor([&] { return b.pageReads() == 0; }));
        expectPage(b, p.first, p.cells);
        EXPECT_LE(b.ImageList1.Held(), browser::ThumbnailList::kHeld);
    }

    // A cell far down opens its own entry.
    b.VScroll1.setValue(8000);
    b.Command1[4]->click();
    EXPECT_EQ(b.File.ListIndex(), 16004);
    instance<frmFullScreen>().Form_Click();

    // Closing while a page's pictures are read again: they end with nobody
    // to take them.
    DecodeGate gate(QStringLiteral("p024001.bmp"));
    b.VScroll1.setValue(12000);
    ASSERT_TRUE(gate.reached());
    QPointer<frmSum> window(&b);
    b.close();
    EXPECT_FALSE(isLoaded<frmSum>());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(window.isNull()) << "the window is gone before the reads end";
    gate.release();
    ASSERT_TRUE(browser::waitForThumbnailReads(30000));
    QCoreApplication::processEvents();
    EXPECT_FALSE(isLoaded<frmSum>());
}

} // namespace
