// The main window's places for the surface views: the main display's two
// lines, the timecode view, the jog and shuttle and the cursor stick are
// there and select through the controller.
#include "editor/app/VYR7100Controller.h"
#include "editor/model/QNLControl.h"
#include "editor/model/QNLDisplayAction.h"
#include "editor/model/QNLModelData.h"
#include "editor/ui/WindowPictures.h"
#include "editor/ui/QNLDisplay.h"
#include "editor/ui/QNLMultiStateButton.h"
#include "editor/views/MainWindow.h"
#include "editor/views/QNLWindow.h"
#include "tests/support/editor/EditorTest.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTest>

#include <memory>
#include <utility>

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

TEST_F(MainWindowSurfaceViewsTest, ThePictureWithTheJogLitAndBothLinesShowingTexts)
{
    startDriverStandIn();
    startController();
    auto* window = dynamic_cast<MainWindow*>(&controller->mainWindow());
    ASSERT_TRUE(window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window->widget()));
    editor::QNLModelData& model = *controller->modelData();
    for (const auto& [line, text] : { std::pair { 0, "Line one" }, std::pair { 1, "Line two" } }) {
        editor::QNLControl* display = model.displayForKeysetLayerGroupAtIndex(model.selectedKeysetIndex(),
                                                                               model.selectedLayerIndex(), 0, line);
        ASSERT_TRUE(display);
        display->adoptAction(std::make_unique<editor::QNLLCDDisplayTextAction>(display, text));
    }
    QWidget* place = window->place("QNLJogShuttlePlace", 16);
    auto* jog = place && !place->children().isEmpty()
        ? dynamic_cast<editor::ui::JogShuttleControl*>(place->children().front())
        : nullptr;
    ASSERT_TRUE(jog);
    tests::clickAt(jog, { 70, 70 });
    ASSERT_EQ(jog->cell().shownImage(), 1) << "the jog part is lit";
    ASSERT_EQ(model.selectedControl()->name(), "Jog");

    const QString path = QDir(pictures->folder()).filePath("QNLMainWindPos-jog.png");
    EXPECT_TRUE(window->widget().grab().save(path)) << path.toStdString();
}

} // namespace
