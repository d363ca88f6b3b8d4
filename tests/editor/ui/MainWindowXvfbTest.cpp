// The main window on a real X server: its picture's transparent pixels
// are outside the window's shape, so the screen shows what lies below
// them; no compositor is needed.
#include "editor/app/VYR7100Controller.h"
#include "editor/ui/ImageStore.h"
#include "editor/views/MainWindow.h"
#include "editor/views/QNLWindow.h"
#include "tests/support/editor/EditorTest.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPalette>
#include <QWidget>

namespace {

// With the bundle's pictures, as the program shows them.
class MainWindowXvfbTest : public tests::XvfbEditorTest {
protected:
    MainWindowXvfbTest() { editor::ui::ImageStore::setBundle(&editorBundle()); }
    ~MainWindowXvfbTest() override { editor::ui::ImageStore::setBundle(nullptr); }
};

TEST_F(MainWindowXvfbTest, TheScreenShowsWhatLiesBelowThePicturesTransparentPixels)
{
    // A green window below: without a shape, the window's transparent
    // pixels would show black over it.
    const QColor green(10, 200, 30);
    const QRect place(100, 100, 1000, 460);
    QWidget below;
    below.setAutoFillBackground(true);
    QPalette palette = below.palette();
    palette.setColor(QPalette::Window, green);
    below.setPalette(palette);
    below.setGeometry(place);
    below.show();
    ASSERT_TRUE(waitForQt([&] {
        const QImage screen = tests::rootWindowPicture(display());
        return !screen.isNull() && screen.pixelColor(place.center()) == green;
    }));

    startDriverStandIn();
    startController();
    auto* main = dynamic_cast<editor::views::MainWindow*>(&controller->mainWindow());
    ASSERT_TRUE(main);
    QWidget& window = main->widget();
    // Without a window manager the window stands where it is put.
    window.move(place.topLeft());
    window.raise();
    const QPoint middle = place.topLeft() + window.rect().center();
    ASSERT_TRUE(waitForQt([&] {
        const QImage screen = tests::rootWindowPicture(display());
        return !screen.isNull() && screen.pixelColor(middle) != green && window.geometry().topLeft() == place.topLeft();
    })) << "the console shows over the green window";

    const QImage screen = tests::rootWindowPicture(display());
    ASSERT_FALSE(window.mask().contains(QPoint(0, 0)));
    // The inspector stands at the screen's top left, over the window's.
    const int right = window.width() - 1;
    const int bottom = window.height() - 1;
    for (const QPoint corner : { QPoint(right, 0), QPoint(0, bottom), QPoint(right, bottom) })
        EXPECT_EQ(screen.pixelColor(place.topLeft() + corner), green)
            << "the transparent corner at (" << corner.x() << ", " << corner.y() << ") shows the window below";
}

} // namespace
