// Qt's file dialog shows a name that is not UTF-8 with U+FFFD; what the user
// chooses there comes back with the name's own bytes, and a save over such a
// file asks first.
#include "platform/core/fsname.h"
#include "platform/core/nativefs.h"
#include "platform/dialogs/dialogs.h"
#include "testing/files.h"
#include "testing/harness.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using vxtest::foreignName;

namespace {

// Runs `script` on the dialog once it shows.
template <typename T>
void onceShown(std::function<void(T &)> script)
{
    auto *timer = new QTimer;
    auto *clock = new QElapsedTimer;
    clock->start();
    QObject::connect(timer, &QTimer::timeout, [timer, clock, script] {
        T *w = qobject_cast<T *>(QApplication::activeModalWidget());
        if (!w && clock->elapsed() < 20000)
            return;
        timer->stop();
        timer->deleteLater();
        delete clock;
        if (w)
            script(*w);
        else
            ADD_FAILURE() << "no dialog showed";
    });
    timer->start(10);
}

// Answers every message box that shows while it lives, keeping its text:
// Yes to the replace question, the escape button to any other.
class Boxes {
public:
    Boxes()
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            texts << box->text();
            if (QAbstractButton *yes = box->button(QMessageBox::Yes))
                yes->click();
            else
                box->escapeButton() ? box->escapeButton()->click() : box->reject();
        });
        timer_.start(10);
    }
    QStringList texts;

private:
    QTimer timer_;
};

class FileDialogNames : public vxtest::GuiTest {
protected:
    std::unique_ptr<vx::DialogDriver> real = vx::makeRealDialogDriver();
};

TEST_F(FileDialogNames, ANameShownWithReplacementCharactersIsChosenByItsBytes)
{
    vxtest::TempFolder tmp;
    const QString file = vxtest::writeForeignNames(tmp.path(), {{vxtest::kLatinText, "x"}}).first();
    const QString folder = tmp.path() + QLatin1Char('/') + foreignName("d\xe9");
    ASSERT_TRUE(vx::nativefs::mkpath(folder));
    struct Row {
        bool save;
        QString initDir;
        QStringList asked;
    };
    const QString replace = QStringLiteral("caf\uFFFD.txt は既に存在します。\n置き換えますか?");
    for (const Row &r : {Row{false, tmp.path(), {}}, Row{false, folder, {}}, Row{true, tmp.path(), {replace}}}) {
        SCOPED_TRACE(r.save ? "save" : r.initDir == folder ? "open in a folder Qt cannot name" : "open");
        vx::FileDialogRequest req;
        req.save = r.save;
        req.initDir = r.initDir;
        QString shownDir;
        Boxes boxes;
        onceShown<QFileDialog>([&](QFileDialog &dlg) {
            shownDir = dlg.directory().absolutePath();
            auto *name = dlg.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            name->setText(QStringLiteral("caf\uFFFD.txt"));
            QTest::keyClick(name, Qt::Key_Return);
            if (dlg.isVisible())
                dlg.reject();
        });
        const auto chosen = real->fileDialog(req);
        EXPECT_EQ(shownDir, tmp.path());
        ASSERT_TRUE(chosen);
        EXPECT_EQ(*chosen, QStringList{file});
        EXPECT_EQ(boxes.texts, r.asked);
    }
}

} // namespace
