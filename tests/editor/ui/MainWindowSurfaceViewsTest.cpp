// The main window's places for the surface views: the main display's two
// lines, the timecode view, the jog and shuttle and the cursor stick are
// there and select through the controller.
#include "editor/app/VYR7100Controller.h"
#include "editor/model/QNLControl.h"
#include "editor/model/QNLDisplayAction.h"
#include "editor/model/QNLModelData.h"
#include "editor/ui/QNLDisplay.h"
#include "editor/ui/QNLMultiStateButton.h"
#include "editor/ui/WindowPictures.h"
#include "editor/views/MainWindow.h"
#include "editor/views/QNLWindow.h"
#include "tests/editor/ui/MainWindowFixture.h"
#include "tests/support/editor/EditorTest.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTest>

#include <memory>
#include <utility>

namespace {

using editor::views::MainWindow;

// Runs the surface views of a shown main window through real clicks and compares the views' own
// state with the controller and its model. Both tests begin with startMainWindow(), since the
// controller and model data they read exist only after it. Views are found by place name and tag
// through viewIn and then cast to their concrete class. A click on a view changes the selection in
// the controller, and the views are then expected to follow it.
class MainWindowSurfaceViewsTest : public tests::MainWindowFixture {};

TEST_F(MainWindowSurfaceViewsTest, PlacesHoldTheirViewsAndSelectThroughTheController)
{
    const MainWindow& window = startMainWindow();
    // viewIn gives null for a missing or empty place and the cast keeps null, so the one assertion
    // below covers a missing place, an empty place and a view of the wrong class.
    auto* line1 = dynamic_cast<editor::ui::VYR7kLCDDisplay1Line1*>(viewIn(window, "QNLDisplayPlace", 0));
    auto* line2 = dynamic_cast<editor::ui::VYR7kLCDDisplay1Line2*>(viewIn(window, "QNLDisplayPlace", 1));
    auto* timecode = dynamic_cast<editor::ui::QNLTimecodeDisplay*>(viewIn(window, "QNLTimecodePlace", 0));
    auto* jog = dynamic_cast<editor::ui::JogShuttleControl*>(viewIn(window, "QNLJogShuttlePlace", 16));
    auto* stick = dynamic_cast<editor::ui::VStickControl*>(viewIn(window, "QNLCursorStickPlace", 22));
    ASSERT_TRUE(line1 && line2 && timecode && jog && stick);

    tests::clickAt(line2, { 5, 5 });
    EXPECT_TRUE(line2->isSelected());
    // The line's tag is its control index: the place with tag 1 selects control 1 of display group
    // 0.
    EXPECT_EQ(controller->modelData()->selectedDisplayControlIndex(), 1);
    EXPECT_EQ(controller->modelData()->selectedDisplayGroupIndex(), 0);
    tests::clickAt(jog, { 1, 1 });
    EXPECT_EQ(controller->selectedGroup(), 16);
    EXPECT_FALSE(line2->isSelected()) << "a control was selected";
}

TEST_F(MainWindowSurfaceViewsTest, ThePictureWithTheJogLitAndBothLinesShowingTexts)
{
    MainWindow& window = startMainWindow();
    editor::QNLModelData& model = *controller->modelData();
    // The texts go to the selected keyset and layer, group 0, with the line number as control
    // index.
    for (const auto& [line, text] : { std::pair { 0, "Line one" }, std::pair { 1, "Line two" } }) {
        editor::QNLControl* display = model.displayForKeysetLayerGroupAtIndex(model.selectedKeysetIndex(),
                                                                               model.selectedLayerIndex(), 0, line);
        ASSERT_TRUE(display);
        display->adoptAction(std::make_unique<editor::QNLLCDDisplayTextAction>(display, text));
    }
    auto* jog = dynamic_cast<editor::ui::JogShuttleControl*>(viewIn(window, "QNLJogShuttlePlace", 16));
    ASSERT_TRUE(jog);
    // The point (70, 70) lies in part 1, so image 1 is shown; image 0 would mean no part is lit.
    tests::clickAt(jog, { 70, 70 });
    ASSERT_EQ(jog->cell().shownImage(), 1) << "the jog part is lit";
    ASSERT_EQ(model.selectedControl()->name(), "Jog");

    const QString path = QDir(pictures->folder()).filePath("QNLMainWindPos-jog.png");
    EXPECT_TRUE(window.widget().grab().save(path)) << path.toStdString();
}

} // namespace
