/*
 * Drives the Form2 picture viewer through its button, menu, list, timer and mouse handlers, and
 * checks what it shows, stores and writes. Each test gets its form from the ViewerTest fixture:
 * viewer() points it at a folder of pictures, and instance<Form2>() gives a plain load. File paths
 * come from path() and folder. Dialogs are scripted ahead through the queues of vxtest::dialogs():
 * files answers each file dialog in turn (nullopt cancels), answers answers each question, and
 * popupScripts handles each pop-up menu, while messages, popups and fileRequests record what
 * appeared. Settings go in through store() before a form loads and are read back through stored().
 */
#include "image/magnifier/form13.h"
#include "form14.h"
#include "form32.h"
#include "platform/imaging/picture.h"
#include "viewer_fixture_test.h"
#include "platform/core/errors.h"
#include "testing/capabilities.h"
#include "testing/files.h"
#include "testing/smalldisk.h"

#include <QClipboard>
#include <QDir>
#include <QCoreApplication>
#include <QGuiApplication>

#include <unistd.h>

using namespace vx;

namespace {

class Form2Test : public ViewerTest {};

TEST_F(Form2Test, ListWalkDisplaysNaturalSizesAndNeverWraps)
{
    Form2 &v = viewer();
    ASSERT_EQ(v.File1.ListCount(), 4) << "hidden and text files left out, upper-case extension kept";
    v.File1.setListIndex(0);
    EXPECT_EQ(v.Label1.Caption(), QStringLiteral("1/4"));
    EXPECT_FALSE(v.Command9.Enabled());
    EXPECT_TRUE(v.Command6.Enabled());
    EXPECT_EQ(v.Image1.Height(), tw(30));
    v.Command9_Click();
    EXPECT_EQ(v.File1.ListIndex(), 0);
    v.Command6_Click();
    EXPECT_EQ(v.Label1.Caption(), QStringLiteral("2/4"));
    EXPECT_TRUE(v.Command9.Enabled());
    EXPECT_EQ(v.Image1.Width(), tw(60));
    v.Command6_Click();
    v.Command6_Click(); // the corrupt d.jpg: position moves, picture stays
    EXPECT_EQ(v.Label1.Caption(), QStringLiteral("4/4"));
    EXPECT_FALSE(v.Command6.Enabled());
    // The width of 20 is still c.jpeg's, because the failed decode of d.jpg leaves the previous
    // picture in the box.
    EXPECT_EQ(v.Image1.Width(), tw(20));
    // Forward at the last file does nothing; it does not wrap to the first.
    v.Command6_Click();
    EXPECT_EQ(v.File1.ListIndex(), 3);
    EXPECT_TRUE(vxtest::dialogs().messages.empty());

    QDir(folder).mkdir(QStringLiteral("one"));
    QFile::copy(path("c.jpeg"), path("one/c.jpeg"));
    // The checks go on through v, so the same form now shows a one-file folder, where both step
    // buttons are disabled.
    viewer(path("one")).File1.setListIndex(0);
    EXPECT_EQ(v.Label1.Caption(), QStringLiteral("1/1"));
    EXPECT_FALSE(v.Command9.Enabled());
    EXPECT_FALSE(v.Command6.Enabled());
}

TEST_F(Form2Test, SlideShowSwitchesAndItsStepWrapsToTheFirstFile)
{
    Form2 &v = viewer();
    // Form14's scroll bar supplies the interval the timer gets when the show starts.
    instance<Form14>().HScroll1.setValue(7000);
    v.Command10_Click();
    EXPECT_TRUE(v.Timer1.Enabled());
    EXPECT_EQ(v.Timer1.Interval(), 7000);
    EXPECT_EQ(v.Command10.Caption(), QStringLiteral("スライド停止"));
    // From the last index the timer step wraps to index 0 and shows a.bmp at its natural width of
    // 40, unlike Command6, which stops at the end.
    v.File1.setListIndex(3);
    v.Timer1_Timer();
    EXPECT_EQ(v.File1.ListIndex(), 0);
    EXPECT_EQ(v.Image1.Width(), tw(40));
    // The menu item stops the show and relabels Command10 and its tooltip for resuming.
    v.IDMSRIDE_Click();
    EXPECT_FALSE(v.Timer1.Enabled());
    EXPECT_EQ(v.Command10.Caption(), QStringLiteral("スライド再開"));
    EXPECT_EQ(v.Command10.ToolTipText(), QStringLiteral("スライドショーを再開します"));
}

TEST_F(Form2Test, SlideStepInAOneFileFolderShowsTheFileAgain)
{
    QTemporaryDir one;
    vxtest::writeTestImage(one.path() + QStringLiteral("/only.bmp"), 40, 30);
    Form2 &v = viewer(one.path());
    v.File1.setListIndex(0);
    // Enlarging first makes the shown size differ from the natural one, so the check after the
    // timer step proves the file is shown again rather than left as it was.
    v.Command2_Click();
    ASSERT_NE(v.Image1.Width(), tw(40));
    v.Timer1_Timer();
    EXPECT_EQ(v.File1.ListIndex(), 0);
    EXPECT_EQ(v.Image1.Width(), tw(40)) << "shown again at its natural size";
}

TEST_F(Form2Test, ZoomedDisplayIsTheNaturalSizeTimesTheRatioOnce)
{
    // A stored Zoom of 1 turns zooming on; the ratio comes from Form14's combo box, set to 2.0
    // after the form loads.
    store("Zoom", QStringLiteral("1"));
    Form2 &v = viewer();
    instance<Form14>().Combo1.setText(QStringLiteral("2.0"));
    v.File1.setListIndex(0);
    EXPECT_TRUE(v.Image1.Stretch());
    EXPECT_EQ(v.Image1.Width(), 2 * tw(40));
    v.Command6_Click();
    EXPECT_EQ(v.Image1.Width(), 2 * tw(60));
    EXPECT_EQ(v.Image1.Height(), 2 * tw(20));
    // The timer step to c.jpeg (20 × 50) applies the ratio once as well: 2 × 50.
    v.Timer1_Timer();
    EXPECT_EQ(v.Image1.Height(), 2 * tw(50));
    store("Zoom", QStringLiteral("x")); // not a number: "0"
    // With zoom off (the non-numeric value reads as 0), stepping back shows b.JPG unstretched at
    // its natural width of 60.
    v.Command9_Click();
    EXPECT_FALSE(v.Image1.Stretch());
    EXPECT_EQ(v.Image1.Width(), tw(60));
}

TEST_F(Form2Test, EnlargeShrinkAndReset)
{
    Form2 &v = viewer();
    v.File1.setListIndex(0);
    // Command2 multiplies the shown size by 1.05 and turns stretching on.
    v.Command2_Click();
    EXPECT_TRUE(v.Image1.Stretch());
    EXPECT_FLOAT_EQ(v.Image1.Width(), tw(40) * 1.05f);
    instance<Form14>().Combo1.setText(QStringLiteral("2.0"));
    // At ratio 2.0, Command3 multiplies the already enlarged size by 1.9, so the factors compound
    // and do not restart from the natural size.
    v.Command3_Click();
    EXPECT_FLOAT_EQ(v.Image1.Height(), tw(30) * 1.05f * 1.9f);
    // Command4 returns to the natural size and turns stretching off.
    v.Command4_Click();
    EXPECT_FALSE(v.Image1.Stretch());
    EXPECT_EQ(v.Image1.Width(), tw(40));

    instance<Form14>().Combo1.setText(QStringLiteral("5.0"));
    float before = 0;
    // At ratio 5.0 one enlarge step multiplies by 5.25, as the check below assumes. The loop
    // repeats until a step leaves the width unchanged, capped at 20 tries so that a size that
    // keeps growing fails the test instead of hanging.
    for (int i = 0; i < 20 && before != v.Image1.Width(); ++i) {
        before = v.Image1.Width();
        v.Command2_Click();
    }
    EXPECT_EQ(v.Image1.Width(), before) << "a size beyond the box is refused, quietly";
    // One more step would pass ImageBox::kMaxTwips, which is why the last step was refused.
    EXPECT_GT(v.Image1.Width() * 5.25f, ImageBox::kMaxTwips);
    EXPECT_TRUE(vxtest::dialogs().messages.empty());
}

TEST_F(Form2Test, DroppedFilesShowTheLastAndABadOneStopsWithAMessage)
{
    Form2 &v = viewer();
    // Of three good files, only the last, c.jpeg (20 wide), stays shown.
    v.File1_OLEDragDrop({path("b.JPG"), path("a.bmp"), path("c.jpeg")});
    EXPECT_EQ(v.Image1.Width(), tw(20));
    EXPECT_TRUE(vxtest::dialogs().messages.empty());
    // The corrupt d.jpg in the middle stops the drop: a.bmp, shown before it, stays (40 wide),
    // b.JPG after it is never shown, and one message asks for a supported file.
    v.File1_OLEDragDrop({path("a.bmp"), path("d.jpg"), path("b.JPG")});
    EXPECT_EQ(v.Image1.Width(), tw(40));
    EXPECT_EQ(vxtest::dialogs().messageTexts(),
              QStringList{QStringLiteral("対応している画像ファイルをドロップしてください")});
}

TEST_F(Form2Test, FileMenuOpensAndSavesAndCancelChangesNothing)
{
    Form2 &v = viewer();
    auto &d = vxtest::dialogs();
    // Cancelled before anything was opened: the start-up picture stays.
    d.files = {std::nullopt};
    v.IDMOPEN_Click();
    EXPECT_EQ(v.Image1.Picture().image.size(), QSize(636, 519));
    // Three opens in turn: b.JPG, a cancel, and the corrupt d.jpg. Neither of the last two
    // replaces b.JPG's 60 × 20 picture.
    d.files = {QStringList{path("b.JPG")}, std::nullopt, QStringList{path("d.jpg")}};
    for (int i = 0; i < 3; ++i)
        v.IDMOPEN_Click();
    EXPECT_EQ(v.Image1.Picture().image.size(), QSize(60, 20));
    // Enlarged before saving, to show that the save writes the picture at its decoded 60 × 20, not
    // at the box's size.
    v.Command2_Click();
    const float width = v.Image1.Width();

    const QString out = path("saved.bmp");
    // The first save is cancelled after the dialog proposes noname.bmp; the second writes out as a
    // BMP.
    d.files = {std::nullopt, QStringList{out}};
    v.IDMSave_Click();
    EXPECT_EQ(d.fileRequests.back().fileName, QStringLiteral("noname.bmp"));
    EXPECT_FALSE(QFile::exists(QStringLiteral("noname.bmp")));
    EXPECT_TRUE(d.messages.empty());
    v.IDMSave_Click();
    EXPECT_EQ(LoadPicture(out).format, QStringLiteral("bmp"));
    EXPECT_EQ(LoadPicture(out).image.size(), QSize(60, 20));
    EXPECT_EQ(d.messageTexts(), QStringList{QStringLiteral("保存されました(^o^)")});
    EXPECT_EQ(v.Image1.Width(), width) << "the box keeps its size";

    QFile::remove(out);
    // With no picture, the save writes nothing and shows a single message.
    v.Image1.setPicture(Picture{});
    d.files = {QStringList{out}};
    v.IDMSave_Click();
    EXPECT_FALSE(QFile::exists(out));
    EXPECT_EQ(d.messages.size(), 1u);
}

// Saving over the file the shown picture came from, after another program
// changed it: asks first, naming it; No keeps the other program's picture.
// The viewer's own save is no other program's change.
TEST_F(Form2Test, SavingOverThePicturesOwnFileAsksWhenAnotherProgramChangedIt)
{
    const QString saved = QStringLiteral("保存されました(^o^)");
    const QString question = QStringLiteral("このファイルは、読み込んだ後(または前回保存した後)にほかのプログラムによって変更されています。\n") +
                             path("a.bmp") + QStringLiteral("\n上書きすると、ほかのプログラムによる変更は失われます。上書きしますか?");
    // Each case rewrites a.bmp as 40 × 30 and may let another writer replace it with 5 × 5 before
    // saving. It also scripts the answer to the overwrite question; an answer of 0 queues none,
    // because no question is expected.
    const struct {
        const char *what;
        bool changed;
        int answer;
        QSize after; // the picture in a.bmp afterwards
    } cases[] = {
        {"unchanged", false, 0, {40, 30}},
        {"changed, yes", true, vbYes, {40, 30}},
        {"changed, no", true, vbNo, {5, 5}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        vxtest::writeTestImage(path("a.bmp"), 40, 30, Qt::red);
        Form2 &v = viewer();
        // Selecting -1 and then 0 forces a fresh selection, so a.bmp is decoded again for this
        // case, even on the form left from the previous one.
        v.File1.setListIndex(-1);
        v.File1.setListIndex(0);
        ASSERT_EQ(v.Image1.Picture().image.size(), QSize(40, 30));
        if (c.changed)
            vxtest::writeTestImage(path("a.bmp"), 5, 5, Qt::green);
        auto &d = vxtest::dialogs();
        d.messages.clear();
        if (c.answer)
            d.answers.push_back(c.answer);
        d.files = {QStringList{path("a.bmp")}};
        v.IDMSave_Click();
        QStringList expected;
        if (c.changed)
            expected << question;
        if (c.answer != vbNo)
            expected << saved;
        EXPECT_EQ(d.messageTexts(), expected);
        EXPECT_EQ(LoadPicture(path("a.bmp")).image.size(), c.after);
        // After No, the file keeps the other writer's 5 × 5 picture, so there is no own save to
        // repeat.
        if (c.answer == vbNo)
            continue;
        // A second save right after the viewer's own write must not ask, because that write is not
        // another program's change.
        d.messages.clear();
        d.files = {QStringList{path("a.bmp")}};
        v.IDMSave_Click();
        EXPECT_EQ(d.messageTexts(), QStringList{saved}) << "saved again without a question";
    }
}

// A failed save says which file and why, writes nothing and claims no
// success; a writable file is saved wherever it lies, with every name of it.
// Root writes anywhere: the check runs again without the powers that let it.
TEST_F(Form2Test, SaveSaysWhyItFailedAndSavesAWritableFileWhereverItLies)
{
    if (vxtest::rerunWithoutCapabilities())
        return;
    // Without a file system of its own to fill, the full disk is left out.
    vxtest::SmallDisk disk(512 * 1024);
    Form2 &v = viewer();
    v.File1.setListIndex(0);
    auto &d = vxtest::dialogs();
    const QString sealed = path("sealed");
    ASSERT_TRUE(QDir().mkdir(sealed));
    const QString inSealed = vxtest::writeIn(sealed, QStringLiteral("in.bmp"), "the user's own bytes");
    // The folder may be read and listed but gets no new files, while in.bmp inside it stays
    // writable.
    ASSERT_TRUE(QFile::setPermissions(sealed, QFile::ReadOwner | QFile::ExeOwner));
    const QString locked = vxtest::writeIn(folder, QStringLiteral("locked.bmp"), "the user's own bytes");
    ASSERT_TRUE(QFile::setPermissions(locked, QFile::ReadOwner));
    const QString linked = vxtest::writeIn(folder, QStringLiteral("linked.bmp"), "the user's own bytes");
    // The hard link gives the same file a second name, other-name.bmp.
    ASSERT_EQ(::link(QFile::encodeName(linked).constData(), QFile::encodeName(path("other-name.bmp")).constData()), 0);
    // Without a small disk the full-disk target is empty, and the loop skips that case.
    const QString onDisk =
        disk.ok() ? vxtest::writeIn(disk.path(), QStringLiteral("full.bmp"), "the user's own bytes") : QString();

    // reason is the line expected between the failure heading and the target path; an empty reason
    // marks a case that must succeed.
    const struct {
        const char *what;
        QString target;
        QString reason; // "" for a save that succeeds
        QString alsoNamed;
    } cases[] = {
        {"a new file in a read-only folder", sealed + "/new.bmp", "保存先のフォルダーへの書き込みが許可されていません。", {}},
        {"a missing folder", path("gone/new.bmp"), "保存先のフォルダーが見つかりません。", {}},
        {"over a read-only file", locked, "書き込みが許可されていません。", {}},
        {"a full disk", onDisk, "ディスクの空き容量が不足しています。", {}},
        {"a writable file in a read-only folder", inSealed, {}, {}},
        {"a file with a second name", linked, {}, path("other-name.bmp")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.target.isEmpty())
            continue;
        // Fills the small disk to no free space before each case.
        ASSERT_TRUE(!disk.ok() || disk.leaveFree(0));
        d.messages.clear();
        d.files = {QStringList{c.target}};
        v.IDMSave_Click();
        ASSERT_EQ(d.messages.size(), 1u);
        if (c.reason.isEmpty()) {
            EXPECT_EQ(d.messages.front().text, QStringLiteral("保存されました(^o^)"));
            EXPECT_EQ(LoadPicture(c.target).image.size(), QSize(40, 30));
            if (!c.alsoNamed.isEmpty()) {
                // The second name shows the new picture too, so the save wrote into the existing
                // file rather than putting a new file under the name.
                EXPECT_EQ(LoadPicture(c.alsoNamed).image.size(), QSize(40, 30));
            }
            continue;
        }
        EXPECT_EQ(d.messages.front().text, QStringLiteral("画像を保存できませんでした。\n") + c.reason + "\n" + c.target);
        EXPECT_EQ(d.messages.front().icon(), vbExclamation);
        // A target that already existed keeps its bytes after a failed save.
        if (QFileInfo(c.target).exists()) {
            EXPECT_EQ(vxtest::readBytes(c.target), QByteArray("the user's own bytes"));
        }
    }
    // Apart from in.bmp nothing was created in the sealed folder, not even a hidden leftover.
    EXPECT_FALSE(QFile::exists(sealed + "/new.bmp"));
    EXPECT_EQ(QDir(sealed).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("in.bmp")});
    if (disk.ok()) {
        EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("full.bmp")})
            << "no temporary file left";
    }
    // Restores write permission so the folder can be removed after the test.
    QFile::setPermissions(sealed, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST_F(Form2Test, CopyAndPrintWorkOnTheShownPictureOnly)
{
    Form2 &v = viewer();
    const QString pdf = path("print.pdf");
    // Printing goes to a PDF file so its output can be checked by size.
    setPrintToFile(pdf);
    QGuiApplication::clipboard()->clear();
    v.File1.setListIndex(2);
    // The print uses the shown picture, c.jpeg, not the clipboard.
    v.IDMPrint_Click();
    EXPECT_GT(QFileInfo(pdf).size(), 0) << "printed although the clipboard is empty";
    v.Command7_Click();
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(20, 50));
    EXPECT_EQ(vxtest::dialogs().messageTexts(), QStringList{QStringLiteral("クリップボードに保存されました(^o^)")});

    QFile::remove(pdf);
    // With an empty picture, copy shows nothing and print shows one message; with the earlier copy
    // message that makes two.
    v.Image1.setPicture(Picture{});
    v.IDMCOPY_Click();
    v.IDMPrint_Click();
    EXPECT_FALSE(QFile::exists(pdf));
    ASSERT_EQ(vxtest::dialogs().messages.size(), 2u) << "no copy message; one for the print";
    // Resets printing so later tests do not print to the file.
    setPrintToFile(QString());
}

TEST_F(Form2Test, PropertiesFromButtonAndPopUpMenu)
{
    Form2 &v = viewer();
    v.File1.setListIndex(1);
    v.Command11_Click();
    // The left button (1) opens no menu; the right button (2) runs the queued script, which clicks
    // the properties item.
    v.Image1_MouseDown(1, 0, 10, 10);
    vxtest::dialogs().popupScripts.push_back([](Menu &m) { m.findChild<Menu *>(QStringLiteral("IDMPRO"))->click(); });
    v.Image1_MouseDown(2, 0, 10, 10);
    EXPECT_EQ(vxtest::dialogs().popups, QStringList{QStringLiteral("Form2.IDMFile")});
    // The button and the menu item both ask for the properties of the selected b.JPG.
    EXPECT_EQ(vxtest::shell().properties, QStringList({path("b.JPG"), path("b.JPG")}));
    EXPECT_TRUE(vxtest::dialogs().messages.empty()) << "nobody answering shows nothing";
}

TEST_F(Form2Test, LoadRestoresLookSpeedAndFolder)
{
    store("FormColor", QStringLiteral("255"));
    store("BottonColor", QStringLiteral("16711680"));
    store("FormLeft", QStringLiteral("3000"));
    store("FormTop", QStringLiteral("abc"));
    store("Speed", QStringLiteral("12000"));
    store("Dir", folder);
    Form2 &v = instance<Form2>();
    EXPECT_EQ(v.BackColor(), 255);
    // The picture window Form32 takes the same form colour.
    EXPECT_EQ(instance<Form32>().BackColor(), 255);
    EXPECT_EQ(v.Left(), 3000);
    // The non-numeric stored top falls back to 1500.
    EXPECT_EQ(v.Top(), 1500);
    EXPECT_EQ(v.Timer1.Interval(), 12000);
    EXPECT_EQ(v.File1.Path(), folder);
    EXPECT_EQ(v.Drive1.Drive(), driveOfPath(folder));
    // BottonColor_Click applies the stored button colour to Command13.
    v.BottonColor_Click();
    EXPECT_EQ(v.Command13.BackColor(), 16711680);
}

TEST_F(Form2Test, StoredFolderFromElsewhereLeavesTheListsAtTheStartUpFolder)
{
    const QString start = QDir::cleanPath(QDir::currentPath());
    // A path in another system's form and a folder that no longer exists both leave the lists at
    // the current folder, with no message.
    for (const QString &dir : {QStringLiteral("C:\\Pictures"), path("gone")}) {
        store("Dir", dir);
        store("Drive", QStringLiteral("c:"));
        Form2 &v = instance<Form2>();
        EXPECT_EQ(v.File1.Path(), start) << dir.toStdString();
        EXPECT_TRUE(vxtest::dialogs().messages.empty());
        // Unloading makes the next instance<Form2>() load again with the next stored folder.
        v.Unload();
    }
}

TEST_F(Form2Test, CloseHidesAndSavesUnloadDoesTheSameAndTheBrowserSwitchIsOff)
{
    Form2 &v = viewer();
    v.Show();
    v.Move(2400, 1800);
    // Command12 keeps the viewer shown, and FormKind still reads "-" until Command1 stores 1.
    v.Command12_Click();
    EXPECT_TRUE(v.Visible());
    EXPECT_EQ(stored("FormKind", "Graphic Rondix2"), QStringLiteral("-"));
    // The magnifier and the slide show are started so Command1 can be seen to stop and unload
    // them.
    v.Command5_Click();
    v.Command10_Click();
    v.Command1_Click();
    EXPECT_FALSE(v.Visible());
    EXPECT_FALSE(v.Timer1.Enabled());
    EXPECT_FALSE(isLoaded<Form13>());
    EXPECT_FALSE(isLoaded<Form32>());
    EXPECT_EQ(stored("FormKind", "Graphic Rondix2"), QStringLiteral("1"));
    EXPECT_EQ(stored("Dir"), folder);
    EXPECT_EQ(stored("Drive"), driveOfPath(folder));
    EXPECT_EQ(stored("FormLeft"), QStringLiteral("2400"));
    EXPECT_EQ(stored("FormTop"), QStringLiteral("1800"));

    // With the settings section deleted, closing through close() unloads the form and stores the
    // folder again.
    suite::DeleteSection(QStringLiteral("Graphic Rondix"));
    v.Show();
    v.close();
    EXPECT_FALSE(isLoaded<Form2>());
    EXPECT_EQ(stored("Dir"), folder);
}

TEST_F(Form2Test, StartUpPictureFillsItsBox)
{
    Form2 &v = instance<Form2>();
    // The start-up picture of 636 × 519 fills the 9540 × 7785 box at natural size: 636 × 15 = 9540
    // and 519 × 15 = 7785.
    EXPECT_EQ(v.Image1.Left(), 2640);
    EXPECT_EQ(v.Image1.Top(), 600);
    EXPECT_EQ(v.Image1.Width(), 9540);
    EXPECT_EQ(v.Image1.Height(), 7785);
    EXPECT_EQ(v.Image1.Picture().image.size(), QSize(636, 519));
    EXPECT_FALSE(v.Image1.Stretch()) << "at its natural size, which is the box's";
}

TEST_F(Form2Test, OpeningTheViewerReadsItsFolderOnceAndTheMountTableOnce)
{
    ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("many")));
    // Fifty pictures make any repeated read of the folder show in the counts.
    for (int i = 0; i < 50; ++i)
        vxtest::writeTestImage(path("many") + QStringLiteral("/p%1.bmp").arg(i), 2, 2);
    store("Dir", path("many"));
    QCoreApplication::processEvents(); // what was read before is forgotten
    // Clears the counters so only the reads made while loading and showing the form count.
    listReads() = {};
    Form2 &v = instance<Form2>();
    v.Show();
    QCoreApplication::processEvents();
    EXPECT_EQ(v.File1.ListCount(), 50);
    EXPECT_EQ(v.Dir1.Path(), path("many"));
    EXPECT_EQ(listReads().folders.count(path("many")), 1) << qPrintable(listReads().folders.join(u' '));
    // The start-up folder once at most: loading the picture window on the
    // way (for its colour) counts the list before the stored folder is set.
    EXPECT_LE(listReads().folders.count(QDir::currentPath()), 1) << qPrintable(listReads().folders.join(u' '));
    // Three folder reads at most in all, and the mount table read exactly once.
    EXPECT_LE(listReads().folders.size(), 3);
    EXPECT_EQ(listReads().mountTable, 1);
}

TEST_F(Form2Test, HidingOrUnloadingTheViewerGivesBackTheSpareMemory)
{
    // 2100 x 2100 pictures are large enough for their memory to be kept.
    QDir(folder).mkdir(QStringLiteral("big"));
    QImage img(2100, 2100, QImage::Format_RGB32);
    for (const char *name : {"big/1.jpg", "big/2.jpg", "big/3.jpg"}) {
        img.fill(Qt::darkGreen);
        ASSERT_TRUE(img.save(path(name)));
    }
    Form2 &v = viewer(path("big"));
    v.Show();
    for (int i = 0; i < 3; ++i)
        v.File1.setListIndex(i);
    // Stepping through three large pictures leaves spare decode memory held.
    EXPECT_GT(SparePictureMemory(), 0);
    // Hiding through Command1 gives the memory back, yet the shown picture stays.
    v.Command1_Click();
    EXPECT_EQ(SparePictureMemory(), 0);
    EXPECT_EQ(v.Image1.Picture().image.size(), QSize(2100, 2100)) << "the hidden viewer keeps its picture";

    v.Show();
    v.File1.setListIndex(0);
    EXPECT_GT(SparePictureMemory(), 0);
    unload<Form2>();
    EXPECT_EQ(SparePictureMemory(), 0) << "nor is the picture it held kept";
}

TEST_F(Form2Test, MagnifierToggledByTheViewerAndClosedFromItsMenu)
{
    Form2 &v = viewer();
    v.Command5_Click();
    EXPECT_TRUE(isShown<Form13>());
    // The menu item closes the magnifier that Command5 opened, unloading it.
    v.IDMZOOM_Click();
    EXPECT_FALSE(isLoaded<Form13>());

    v.Command5_Click();
    Form13 &m = instance<Form13>();
    // The left button drags with no menu; the right button then pops up Form13's menu, whose
    // scripted click on "end" unloads the magnifier.
    m.Picture2_MouseDown(1, 0, 0, 0);
    EXPECT_TRUE(vxtest::dialogs().popups.isEmpty()) << "the left button drags";
    vxtest::dialogs().popupScripts.push_back([](Menu &menu) { menu.findChild<Menu *>(QStringLiteral("end"))->click(); });
    m.Picture2_MouseDown(2, 0, 0, 0);
    EXPECT_EQ(vxtest::dialogs().popups, QStringList{QStringLiteral("Form13.Menu")});
    EXPECT_FALSE(isLoaded<Form13>());
}

} // namespace
