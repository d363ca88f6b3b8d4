// The accessibility lookup of the pointer capture on a real X server: the
// window under the point is this process's test window, behind no other,
// and its application is read as the desktop reads the front one (the
// .desktop file named by the window's class gives the signature).
#include "editor/app/QNLAXUtilities.h"

#include "platform/accessibility/X11Accessibility.h"
#include "platform/desktop/X11Desktop.h"
#include "platform/plist/FourCharCode.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/X11TestWindow.h"
#include "tests/support/XvfbTest.h"

#include <filesystem>
#include <fstream>

namespace editor {
namespace {

class AXUtilitiesOnX11Test : public tests::XvfbTest {};

TEST_F(AXUtilitiesOnX11Test, TheWindowUnderThePointAndItsApplicationsDesktopFile)
{
    if (IsSkipped())
        return;
    const std::string folder = tests::TestEnvironment::root() + "/data/applications";
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/vyr7k-test.desktop")
        << "[Desktop Entry]\nType=Application\nName=Tester\nExec=tester\nX-VYR7k-Signature=ABCD\n";
    tests::X11TestWindow window(display(), 0, "Main");
    ASSERT_TRUE(window.ready());

    QNLAXUtilities ax(
        [] { return std::make_unique<platform::ax::X11Accessibility>(platform::desktop::X11Desktop::open(display())); },
        [] { return platform::desktop::X11Desktop::open(display()); });
    QNLAXObjectInfo info;
    ASSERT_TRUE(ax.getAXObjectsUnderMousePtr(info, {150, 80}));
    EXPECT_EQ(info.appName, "Tester");
    EXPECT_EQ(info.appSignature, platform::fourCC("ABCD"));
    EXPECT_EQ(info.appID, "vyr7k-test");
    EXPECT_EQ(info.windowName, "Main");
    EXPECT_EQ(info.windowPos, (platform::Point {0, 0}));
    EXPECT_EQ(info.windowSize, (platform::Size {400, 300}));
    EXPECT_FALSE(ax.getAXObjectsUnderMousePtr(info, {1000, 700})) << "the root window is no application's";
}

} // namespace
} // namespace editor
