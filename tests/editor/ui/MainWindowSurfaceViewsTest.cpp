// The main window's places for the surface views: the main display's two
// lines, the timecode view, the jog and shuttle and the cursor stick are
// there and select through the controller.
#include "editor/app/VYR7100Controller.h"
#include "editor/model/QNLModelData.h"
#include "editor/ui/QNLDisplay.h"
#include "editor/ui/QNLMultiStateButton.h"
#include "editor/views/MainWindow.h"
#include "editor/views/QNLWindow.h"
#include "tests/support/editor/EditorTest.h"

#include <gtest/gtest.h>

#include <QTest>

namespace {

using editor::views::MainWindow;

class MainWindowSurfaceViewsTest : public tests::EditorTest {};

TEST_F(MainWindowSurfaceViewsTest, PlacesHoldTheirViewsAndSelectThroughTheController)
{
    startDriverStandIn();
    startController();
    auto* window = dynamic_cast<MainWindow*>(&controller->mainWindow());
    ASSERT_TRUE(window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window->widget()));

    const auto viewIn = [&](const char* place, int tag) -> QWidget* {
        QWidget* widget = window->place(place, tag);
        return widget && !widget->children().isEmpty() ? qobject_cast<QWidget*>(widget->children().front()) : nullptr;
    };
    auto* line1 = dynamic_cast<editor::ui::VYR7kLCDDisplay1Line1*>(viewIn("QNLDisplayPlace", 0));
    auto* line2 = dynamic_cast<editor::ui::VYR7kLCDDisplay1Line2*>(viewIn("QNLDisplayPlace", 1));
    auto* timecode = dynamic_cast<editor::ui::QNLTimecodeDisplay*>(viewIn("QNLTimecodePlace", 0));
    auto* jog = dynamic_cast<editor::ui::JogShuttleControl*>(viewIn("QNLJogShuttlePlace", 16));
    auto* stick = dynamic_cast<editor::ui::VStickControl*>(viewIn("QNLCursorStickPlace", 22));
    ASSERT_TRUE(line1 && line2 && timecode && jog && stick);

    tests::clickAt(line2, { 5, 5 });
    EXPECT_TRUE(line2->isSelected());
    EXPECT_EQ(controller->modelData()->selectedDisplayControlIndex(), 1);
    EXPECT_EQ(controller->modelData()->selectedDisplayGroupIndex(), 0);
    tests::clickAt(jog, { 1, 1 });
    EXPECT_EQ(controller->selectedGroup(), 16);
    EXPECT_FALSE(line2->isSelected()) << "a control was selected";
}

} // namespace
