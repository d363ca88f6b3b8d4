// Display views: a click selects the display through the delegate and
// shows the selected look until a control is selected; the text follows the
// function of the selected keyset and layer; user-name changes redraw only
// the lines that list the renamed control; the timecode view is a frame.
#include "editor/ui/QNLDisplay.h"

#include "editor/app/QNLNotificationNames.h"
#include "editor/app/VYR7100Controller.h"
#include "editor/model/QNLBuiltInAction.h"
#include "editor/model/QNLControl.h"
#include "editor/model/QNLDisplayAction.h"
#include "editor/model/QNLKeyset.h"
#include "editor/model/QNLModelData.h"
#include "platform/app/NotificationCenter.h"
#include "tests/support/editor/EditorTest.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QWindow>

#include <map>
#include <memory>

namespace {

using namespace editor::ui;
using platform::app::NotificationCenter;
using platform::app::UserInfo;

// The tests compare these colours with grabbed pixels through rgb(), which brings both sides to
// eight bits a channel with full alpha. The blue pair belongs to the line views in their plain and
// selected look, the green to VYR7k_LCDDisplay.
const QColor kBlueNormal = QColor::fromRgbF(0.03125f, 0.0391f, 0.2539f);
const QColor kBlueSelected = QColor::fromRgbF(0.2344f, 0.3828f, 0.8359f);
const QColor kGreenNormal = QColor::fromRgbF(0.3086f, 0.5977f, 0.4648f);

// Hosts the display views in one plain window and watches their paint events. A test adds its
// views first and then calls show(), because a child added to a window already on screen stays
// hidden until it is shown itself. Looks and texts are checked on grabbed pictures, while redraws
// are checked through the counter.
class DisplayViewTest : public tests::EditorTest {
protected:
    void SetUp() override
    {
        startController();
        window.resize(400, 200);
    }

    template <class View>
    View* addView(QRect frame)
    {
        // The window is the parent and deletes the view, so tests keep plain pointers.
        auto* view = new View(&window);
        view->setGeometry(frame);
        view->awakeFromNib();
        view->installEventFilter(&counter);
        return view;
    }

    void show()
    {
        window.show();
        // The native window does not exist until show() has made it, hence the null check. Waiting
        // for exposure and then draining the events gets the first paints out of the way before a
        // test starts to count.
        ASSERT_TRUE(waitForQt([&] { return window.windowHandle() && window.windowHandle()->isExposed(); }));
        QApplication::processEvents();
    }

    editor::QNLControl* lcdLine(int index, int layer = 0) const
    {
        return controller->modelData()->displayForKeysetLayerGroupAtIndex(controller->selectedKeyset(), layer, 0, index);
    }

    // Pixels of `view` in its text colour, which no background has.
    static int textPixels(QWidget* view, const QColor& background)
    {
        // grab() renders the view as it stands now, so a change in the model can be checked
        // without waiting for a redraw.
        const QImage picture = view->grab().toImage();
        // Zero means the whole view is plain background. The colour passed in must be that of the
        // view's present look: a selected view measured against the normal blue would count its
        // background as text.
        int count = 0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x)
                count += picture.pixel(x, y) != background.rgb();
        }
        return count;
    }

    // Waits for a paint of `view` after the counter was cleared.
    bool repainted(QWidget* view)
    {
        // A view that has not painted has no entry yet; operator[] adds one at 0, so the condition
        // is simply false until the first paint.
        return waitForQt([&] { return counter.paints[view] > 0; });
    }

    QWidget window;
    // Declared after the window and so destroyed before it; Qt takes a destroyed filter off the
    // views it was installed on.
    tests::PaintCounter counter;
};

TEST_F(DisplayViewTest, AClickSelectsTheDisplayUntilAControlIsSelected)
{
    auto* line = addView<QNLLCDDisplay2Line2>({ 10, 10, 200, 20 });
    auto* other = addView<QNLLCDDisplay1Line1>({ 10, 40, 200, 20 });
    show();
    std::vector<std::pair<int, int>> calls;
    line->setDelegate([&](int display, int group) { calls.emplace_back(display, group); });
    tests::clickAt(line, { 5, 5 });
    EXPECT_EQ(calls, (std::vector<std::pair<int, int>> { { 3, 0 } }));
    EXPECT_EQ(line->grab().toImage().pixel(1, 1), kBlueSelected.rgb());

    // The controller as delegate posts the display selection: the other
    // view, selected before, goes back; this one stays.
    tests::clickAt(other, { 5, 5 });
    EXPECT_TRUE(other->isSelected());
    // With an empty delegate the click goes to the controller again, as the recorded notification
    // shows.
    line->setDelegate({});
    notes.clear();
    tests::clickAt(line, { 5, 5 });
    EXPECT_EQ(notes.count("QNLDisplaySelectionChange"), 1);
    EXPECT_TRUE(line->isSelected());
    EXPECT_FALSE(other->isSelected());

    NotificationCenter::defaultCenter().post(editor::notification::kSelectionChange, controller.get());
    EXPECT_FALSE(line->isSelected());
    EXPECT_EQ(line->grab().toImage().pixel(1, 1), kBlueNormal.rgb());
}

TEST_F(DisplayViewTest, TheTextFollowsTheFunctionOfTheSelectedLayer)
{
    auto* line = addView<QNLLCDDisplay1Line1>({ 10, 10, 300, 20 });
    auto* green = addView<VYR7k_LCDDisplay>({ 10, 40, 300, 20 });
    show();
    editor::QNLControl* display = lcdLine(0);
    EXPECT_EQ(textPixels(line, kBlueNormal), 0) << "no function";
    // No notification follows: the grab draws from the function the display holds at that moment.
    display->adoptAction(std::make_unique<editor::QNLLCDDisplayTextAction>(display, "ABC"));
    EXPECT_GT(textPixels(line, kBlueNormal), 0);
    EXPECT_GT(textPixels(green, kGreenNormal), 0);

    display->adoptAction(std::make_unique<editor::QNLLCDDisplayButtonNameAction>(display));
    EXPECT_EQ(textPixels(line, kBlueNormal), 0) << "button names are not drawn on a line view";
    display->adoptAction(std::make_unique<editor::QNLLCDDisplayEncoderNameAction>(display));
    // The action itself says which group its names come from, so the test renames the first
    // control of that group and not a fixed one.
    editor::QNLControl* encoder = controller->modelData()->keysetAtIndex(controller->selectedKeyset())
                                      ->controlForLayerGroupAtIndex(0, dynamic_cast<const editor::QNLDisplayControlNameAction*>(display->action())->sourceControlGroup(), 0);
    encoder->setUserName("Gain");
    EXPECT_GT(textPixels(green, kGreenNormal), 0) << "the first line view draws names";

    // Layer 1: a built-in command function shows nothing.
    editor::QNLControl* layer1 = lcdLine(0, 1);
    layer1->adoptAction(std::make_unique<editor::QNLBuiltInLCDDisplayAction>(layer1));
    // Choosing the layer and announcing it are two steps here; the views follow the announcement.
    controller->setSelectedLayer(1);
    NotificationCenter::defaultCenter().post(editor::notification::kSelectedLayerChange, controller.get());
    EXPECT_EQ(textPixels(line, kBlueNormal), 0);
}

TEST_F(DisplayViewTest, RenamingAListedEncoderRedrawsItsLineOnly)
{
    auto* listing = addView<QNLLCDDisplay1Line1>({ 10, 10, 300, 20 });
    auto* custom = addView<QNLLCDDisplay1Line2>({ 10, 40, 300, 20 });
    editor::QNLControl* display = lcdLine(0);
    display->adoptAction(std::make_unique<editor::QNLLCDDisplayEncoderNameAction>(display));
    lcdLine(1)->adoptAction(std::make_unique<editor::QNLLCDDisplayTextAction>(lcdLine(1), "ABC"));
    show();
    const auto* names = dynamic_cast<const editor::QNLDisplayControlNameAction*>(display->action());
    ASSERT_TRUE(names);
    editor::QNLKeyset* keyset = controller->modelData()->keysetAtIndex(controller->selectedKeyset());
    // The list covers the indexes from firstSourceControl() up to, but not including,
    // firstSourceControl() + numSourceControls(). The third case takes that end value, the nearest
    // index that must not redraw; the second keeps a listed index but changes the layer.
    struct Case {
        const char* what;
        editor::QNLControl* control;
        bool redraws;
    } cases[] = {
        { "a listed encoder", keyset->controlForLayerGroupAtIndex(0, names->sourceControlGroup(), names->firstSourceControl() + 2), true },
        { "one of another layer", keyset->controlForLayerGroupAtIndex(1, names->sourceControlGroup(), names->firstSourceControl() + 2), false },
        { "one after the list", keyset->controlForLayerGroupAtIndex(0, names->sourceControlGroup(), names->firstSourceControl() + names->numSourceControls()), false },
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(c.control) << c.what;
        counter.paints.clear();
        // Setting the name only changes the model; the notification on the next line is what may
        // cause a redraw.
        c.control->setUserName("Quality");
        controller->notifyOfControlUserNameChange(c.control);
        if (c.redraws) {
            EXPECT_TRUE(repainted(listing)) << c.what;
        }
        // A later full redraw shows that nothing else was pending.
        custom->update();
        // A case without a redraw has no event to wait for, so the paint of the other view marks
        // the point at which the listing's count is read.
        EXPECT_TRUE(repainted(custom));
        EXPECT_EQ(counter.paints[listing] > 0, c.redraws) << c.what;
    }
}

TEST_F(DisplayViewTest, TheTimecodeViewIsAFrameOnceSelected)
{
    // The timecode view lets the window show through, so a white window makes the undrawn parts
    // recognisable.
    window.setAutoFillBackground(true);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, Qt::white);
    window.setPalette(palette);
    auto* timecode = addView<QNLTimecodeDisplay>({ 10, 10, 100, 20 });
    show();
    EXPECT_EQ(timecode->displayGroup(), 1);
    // Grabs the window rather than the view, to include what lies behind it. Adding 10 turns view
    // coordinates into window ones: (50, 10), the middle of the 100 by 20 view, is read at (60,
    // 20).
    const auto at = [&](int x, int y) { return window.grab().toImage().pixel(10 + x, 10 + y); };
    EXPECT_EQ(at(0, 0), QColor(Qt::white).rgb()) << "invisible";
    tests::clickAt(timecode, { 5, 5 });
    EXPECT_EQ(at(0, 0), kBlueSelected.rgb());
    EXPECT_EQ(at(50, 10), QColor(Qt::white).rgb()) << "only a frame";
}

} // namespace
