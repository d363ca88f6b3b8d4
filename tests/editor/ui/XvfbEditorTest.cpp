// The harness on a real X server: a window shown there is seen in the
// picture of the root window.
#include "tests/support/editor/EditorTest.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPalette>
#include <QWidget>

namespace {

class XvfbHarnessTest : public tests::XvfbEditorTest {};

TEST_F(XvfbHarnessTest, AShownWindowIsSeenOnTheRootWindow)
{
    const QColor green(10, 200, 30);
    QWidget window;
    window.setAutoFillBackground(true);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, green);
    window.setPalette(palette);
    window.setGeometry(100, 120, 200, 150);
    window.show();
    // Without a window manager the window stands where it was put.
    EXPECT_TRUE(waitForQt([&] {
        const QImage screen = tests::rootWindowPicture(display());
        return !screen.isNull() && screen.pixelColor(200, 195) == green;
    })) << "the window's middle is green on the screen";
    const QImage screen = tests::rootWindowPicture(display());
    ASSERT_FALSE(screen.isNull());
    EXPECT_NE(screen.pixelColor(50, 50), green) << "outside the window it is not";
}

} // namespace
