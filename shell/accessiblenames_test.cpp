// Every control a user reaches with the keyboard, in every window of the
// program, has a name for assistive technology, read through the
// accessibility tree as a screen reader reads it: each tool of the launch
// table (a tool added there is checked too), the launchers, the settings and
// child windows, every tab page, and whatever the windows load beside them.
#include "applist/form5.h"
#include "applist/form6.h"
#include "archive/form9.h"
#include "capture/form11.h"
#include "capture/form29.h"
#include "editor/form27.h"
#include "editor/form37.h"
#include "editor/form38.h"
#include "editor/form4.h"
#include "image/browser/form18.h"
#include "image/browser/form33.h"
#include "image/browser/frmfullscreen.h"
#include "image/browser/frmsum.h"
#include "image/magnifier/form13.h"
#include "image/plugins/form15.h"
#include "image/plugins/formslset.h"
#include "image/viewer/form14.h"
#include "image/viewer/form2.h"
#include "image/viewer/form28.h"
#include "image/viewer/form32.h"
#include "image/viewer3/form17.h"
#include "image/viewer3/form40.h"
#include "media/cd/form16.h"
#include "media/cd/form8.h"
#include "media/midi/form22.h"
#include "media/player/form3.h"
#include "media/player/form7.h"
#include "media/player2/form20.h"
#include "media/player2/form21.h"
#include "media/player2/form34.h"
#include "media/player3/form12.h"
#include "media/player3/form35.h"
#include "media/player3/form36.h"
#include "media/player3/formvx3.h"
#include "shell/form1.h"
#include "shell/form19.h"
#include "shell/form23.h"
#include "shell/form25.h"
#include "shell/form26.h"
#include "shell/form30.h"
#include "shell/frmabout.h"
#include "sysinfo/form10.h"
#include "tags/editor/form31.h"
#include "shell/launch.h"
#include "testing/playerfixture.h"
#include "testing/accessiblenames.h"
#include "platform/media/cddrive.h"

#include <QAccessible>

namespace {

class AccessibleNamesTest : public vxtest::MediaWindowTest {
protected:
    void SetUp() override
    {
        MediaWindowTest::SetUp();
        qputenv(vx::cd::kDeviceVariable, QByteArrayLiteral("/nonexistent/cdrom"));
        useMedia(std::make_unique<RecordingMedia>());
        QAccessible::setActive(true);
    }
    void TearDown() override
    {
        qunsetenv(vx::cd::kDeviceVariable);
        MediaWindowTest::TearDown();
    }
};

template <class... T>
void load()
{
    (vx::instance<T>(), ...);
}

TEST_F(AccessibleNamesTest, EveryFocusableControlOfEveryWindowHasAName)
{
    for (const shell::ToolRow &row : shell::tools())
        if (row.window.available())
            row.window.isVisible(); // loads it
    load<Form30, Form1, Form23, Form19, Form25, Form26, Form6, Form14, Form28, Form32, Form18, Form33, frmFullScreen,
         Form13, FormSLSet, Form17, Form7, Form21, Form34, Form35, Form36, Form12, Form22, Form16, Form31, Form27,
         Form37, Form38, Form29>();
    QStringList unnamed;
    size_t windows = 0;
    for (vx::Form *f : vx::FormRegistry::all()) {
        unnamed << vxtest::unnamedIn(*f);
        ++windows;
    }
    EXPECT_GE(windows, shell::tools().size() + 29);
    EXPECT_TRUE(unnamed.isEmpty()) << "no name for: " << unnamed.join(QStringLiteral(", ")).toStdString();
}

} // namespace
