// The mouse tab inside the console's controller (see MouseCaptureFixture):
// the driver receives the captured action; also the picture of a waiting
// capture.
#include "tests/editor/inspector/MouseCaptureFixture.h"

namespace editor::inspector {
namespace {

// Follows a capture from the pop-ups of the mouse tab to the action that arrives at the driver.
// One test uses the keyset matched by bundle identifier, the other the keyset matched by
// signature. Each is a single running story: the action made by one step is the starting point of
// the next, so steps cannot be reordered freely. Choosing an operation or a location type can
// itself send an action, so the queue is emptied before a step that is checked alone.
class MouseCaptureTest : public testing::MouseCaptureFixture {};

TEST_F(MouseCaptureTest, ACaptureOverTheKeysetsWindowReachesTheDriverAndAWaitingOneIsPictured)
{
    QNLMouseActionEditorView& mouse = startOnF1(1);
    EXPECT_FALSE(mouse.mouseCapturePopUp()->isEnabled()) << "nothing to place before an operation";
    choose(mouse.mouseActionPopUp(), 1);
    ASSERT_TRUE(mouse.mouseCapturePopUp()->isEnabled());
    choose(mouse.mouseCapturePopUp(), 3);
    EXPECT_TRUE(mouse.captureButton()->isVisible());
    EXPECT_EQ(mouse.captureDescription()->text().toStdString(), QNLMouseEditing::kSetupForCaptureText);
    (void)toDriverUntilMarker();

    // The steps of the capture helper are spelled out here because the picture has to be taken
    // between the click and Ctrl+K, while the capture still waits.
    mouse.captureButton()->click();
    EXPECT_FALSE(mouse.captureButton()->isVisible());
    EXPECT_EQ(mouse.captureDescription()->text(), "Ready to capture mouse pointer Location...\nPress <CTRL K> to Capture");
    // Pending layout and paint events run first, so that the grabbed picture shows the waiting
    // state.
    QCoreApplication::processEvents();
    const QString file = QDir(pictures->folder()).filePath("QNLInsPos-button-mouse-capture.png");
    EXPECT_TRUE(inspector->panel().grab().save(file)) << file.toStdString();
    ASSERT_TRUE(movePointer(150, 80));
    window->widget().activateWindow();
    ASSERT_TRUE(waitForQt([&] { return window->widget().isActiveWindow(); }));
    tests::typeKey(&window->widget(), Qt::Key_K, "k", Qt::ControlModifier);
    ASSERT_TRUE(waitForQt([&] { return !mouse.isCaptureProgressAnimating(); }));
    EXPECT_EQ(mouse.captureDescription()->text(),
              "Move mouse pointer to 30 from top, 6% of width of window \"Main\" before clicking");
    EXPECT_EQ(mouse.partialNameField()->text(), "Main");
    // The window starts at (100, 50) and is 800 wide, so the pointer at (150, 80) gives (150 -
    // 100) / 800 = 0.0625 and 80 - 50 = 30. The description shows the fraction as 6%.
    EXPECT_EQ(mouseActionsSent(), (std::vector<std::string> {"1 3 {0.0625, 30} Main"}));

    // A screen point over any application.
    choose(mouse.mouseCapturePopUp(), 7);
    ASSERT_NO_FATAL_FAILURE(capture(mouse, 1100, 100));
    // The first entry still has the old place and window name under the new type 7. The second
    // holds the raw pointer position, although it lies over a window of another application.
    EXPECT_EQ(mouseActionsSent(), (std::vector<std::string> {"1 7 {0.0625, 30} Main", "1 7 {1100, 100} Screen"}))
        << "the type is sent when chosen, the point once captured";

    // Over another application: nothing changes, nothing is sent.
    choose(mouse.mouseCapturePopUp(), 1);
    (void)toDriverUntilMarker();
    ASSERT_NO_FATAL_FAILURE(capture(mouse, 1100, 100));
    EXPECT_EQ(mouse.captureDescription()->text(), "Please place the mouse pointer over the application K1");
    EXPECT_TRUE(mouse.captureButton()->isVisible());
    EXPECT_TRUE(mouseActionsSent().empty());

    // Operation none removes the action and disables all but the pop-up.
    choose(mouse.mouseActionPopUp(), 0);
    // The action is gone from the model's control itself, not just from the display.
    EXPECT_EQ(controller->modelData()->controlForKeysetLayerGroupAtIndex(1, 0, 5, 0)->action(), nullptr);
    EXPECT_FALSE(mouse.mouseCapturePopUp()->isEnabled());
    EXPECT_FALSE(mouse.partialNameCheck()->isEnabled());
    for (const auto* check : mouse.modifierMatrix())
        EXPECT_FALSE(check->isEnabled());
    EXPECT_TRUE(mouse.mouseActionPopUp()->isEnabled());
}

TEST_F(MouseCaptureTest, AKeysetWithASignatureTakesTheWindowOfTheApplicationWithThatSignature)
{
    QNLMouseActionEditorView& mouse = startOnF1(2);
    choose(mouse.mouseActionPopUp(), 4);
    choose(mouse.mouseCapturePopUp(), 5);
    // This window belongs to K1's application, so the signature of K2 does not match and the
    // capture is refused.
    ASSERT_NO_FATAL_FAILURE(capture(mouse, 150, 80));
    EXPECT_EQ(mouse.captureDescription()->text(), "Please place the mouse pointer over the application K2")
        << "the window of org.example.k1";
    (void)toDriverUntilMarker();
    ASSERT_NO_FATAL_FAILURE(capture(mouse, 1100, 100));
    // "Other" spans 1000 to 1400 across and 50 to 450 down. From its bottom right corner the
    // pointer at (1100, 100) is 1400 - 1100 = 300 and 450 - 100 = 350 away. The description names
    // the vertical distance first, hence 350, 300.
    EXPECT_EQ(mouseActionsSent(), (std::vector<std::string> {"4 5 {300, 350} Other"}));
    choose(mouse.mouseActionPopUp(), 2);
    EXPECT_EQ(mouse.captureDescription()->text(),
              "Move mouse pointer to 350, 300 from bottom right of window \"Other\" before clicking")
        << "another operation keeps the place and shows it";
    EXPECT_EQ(mouseActionsSent(), (std::vector<std::string> {"2 5 {300, 350} Other"}));
}

} // namespace
} // namespace editor::inspector
