// The built-in procedures of a button on test doubles and the manual clock:
// clicks at the calculators' points in the windows the assistant reports,
// the model's page rules, the colour board's presses and drags, the Control
// tap, and the one activation of the newer video editor's support.
#include "driver/actions/QNL_DriverButtonBuiltInProceduralAction.h"
#include "driver/actions/VYR7k_DriverStandardActions.h"
#include "driver/core/QNLMasterTimer.h"
#include "driver/model/VYR7k_DriverKeyset.h"
#include "platform/clock/Clock.h"
#include "platform/plist/Plist.h"
#include "platform/runloop/RunLoop.h"
#include "tests/driver/actions/DriverTestDoubles.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using platform::Plist;
using platform::PlistDictionary;
using platform::Point;
using Answer = tests::FakeIOProcessor::AssistantAnswer;
using Lines = std::vector<std::string>;

// Type 0x101 with mode 1 is the pair for which the surface's factory builds its procedural button
// class. Proc then selects the procedure under test.
PlistDictionary builtIn(std::int64_t procedure)
{
    PlistDictionary d;
    d.set("QNLActnType", Plist::integer(0x101));
    d.set("Mode", Plist::integer(1));
    d.set("Proc", Plist::integer(procedure));
    return d;
}

// A button of a keyset of this console.
class ModelButton final : public QNL_DriverControl {
public:
    // The overrides are empty because the tests call Execute on the action itself. The button
    // serves only as the owner through which an action finds its keyset.
    explicit ModelButton(QNL_DriverKeyset* keyset) : QNL_DriverControl(0, "Button", nullptr, keyset, nullptr, 5, 0, true) {}
    void Execute(int, unsigned, QNL_MIDIMessage*) override {}
    void SetValueAndDisplay(unsigned, int) override {}
};

const Answer kViewer { QNL_RequestResult::Answered, { 100, 50 }, { 322, 268 } };
// The Color cases take their x from the 682 here: procedure 279 clicks at 0.0918 of it.
const Answer kColor { QNL_RequestResult::Answered, { 0, 22 }, { 682, 718 } };

class ButtonProcedureTest : public ::testing::Test {
protected:
    // Declared first, so the manual clock is in place before the timer and the keyset are built
    // and is the last member destroyed.
    platform::ScopedManualClock clock;
    tests::FakeIOProcessor io;
    QNLMasterTimer timer;
    VYR7k_DriverKeyset keyset { nullptr };
    ModelButton button { &keyset };

    void SetUp() override { clock->advance(10); }
    // The support's activation is shared by all actions of the class. Left on, it would keep the
    // next test from seeing its own activation request.
    void TearDown() override { QNL_DriverBuiltInProceduralAction::ClassDeactivate(); }

    // The factory lives only for this call; the action it returns goes on without it.
    std::unique_ptr<QNL_DriverAction> make(std::int64_t procedure)
    {
        VYR7k_DriverStandardActions factory;
        return factory.CreateActionFromArchive(builtIn(procedure), &button);
    }
    // Takes the events away, so each call shows only what was posted since the one before.
    // io.posted() leaves them in place.
    Lines events() { return io.takePosted(); }
    Lines requests() { return io.takeRequests(); }
    // Presses and releases; the point clicked, none when nothing was
    // posted. A click is a move there, the button down and then up there.
    std::optional<Point> click(QNL_DriverAction& action)
    {
        // The second argument is the button's state: 1 for the press, 0 for the release.
        action.Execute(0, 1, nullptr);
        const auto pressed = io.posted();
        io.clearPosted();
        action.Execute(0, 0, nullptr);
        const auto released = io.posted();
        io.clearPosted();
        if (pressed.empty() && released.empty())
            return std::nullopt;
        using platform::events::MouseEventType;
        EXPECT_EQ(pressed.size(), 2u);
        EXPECT_EQ(released.size(), 1u);
        // The expectations above do not stop the function, so this return keeps a wrong count from
        // indexing past the end of the lists.
        if (pressed.size() != 2 || released.size() != 1)
            return std::nullopt;
        const Point at = pressed[0].point;
        EXPECT_EQ(pressed[0].mouse, MouseEventType::Moved);
        EXPECT_EQ(pressed[1].mouse, MouseEventType::LeftDown);
        EXPECT_EQ(pressed[1].point, at);
        EXPECT_EQ(released[0].mouse, MouseEventType::LeftUp);
        EXPECT_EQ(released[0].point, at);
        return at;
    }
    void runFor(double seconds) { platform::RunLoop::current().runUntil(platform::absoluteTime() + seconds); }
    // The colour board on the colour tab: its parent at (1000, 500), puck 0
    // (element 368) at (1100, 650).
    void showColorTab()
    {
        // The element with value 1 is the tab on show: 83 here, 77 in showSaturationTab().
        io.elementValues = { { 83, 1 }, { 77, 0 }, { 65, 0 } };
        io.parentPositions = { { 83, { 1000, 500 } }, { 77, { 1000, 500 } } };
        io.elementPositions = { { 368, { 1100, 650 } }, { 627, { 1050, 640 } } };
    }
    // Changes the tab and nothing else. The positions still come from showColorTab(), which a test
    // must call first if it needs them.
    void showSaturationTab() { io.elementValues = { { 83, 0 }, { 77, 1 }, { 65, 0 } }; }
};

TEST_F(ButtonProcedureTest, ClicksAtTheCalculatorsPointInTheWindowOfItsProcedure)
{
    // Columns: procedure, main-unit page, the window the assistant reports,
    // the point clicked (none: nothing posted).
    const struct {
        // Procedure 11 clicks 91 right of and 175 below the window's corner at 322 by 268, but 125
        // and 220 at 405 by 320, so the point depends on the size. At 300 by 200 it posts nothing.
        // The colour procedures also need their page: 258 clicks on page 2, 279 on page 4 and 296
        // on page 6, and none of them on the page before.
        std::int64_t procedure;
        std::uint32_t page;
        Answer window;
        std::optional<Point> at;
    } cases[] = {
        { 11, 0, kViewer, Point { 191, 225 } },
        { 54, 0, kViewer, Point { 151, 240 } },
        { 11, 0, { QNL_RequestResult::Answered, { 100, 50 }, { 405, 320 } }, Point { 225, 270 } },
        { 21, 0, { QNL_RequestResult::Answered, { 100, 50 }, { 322, 383 } }, Point { 191, 225 } },
        { 34, 0, { QNL_RequestResult::Answered, { 0, 0 }, { 322, 383 } }, Point { 14, 280 } },
        { 14, 0, kViewer, std::nullopt },
        { 11, 0, { QNL_RequestResult::Answered, { 100, 50 }, { 300, 200 } }, std::nullopt },
        { 11, 0, { QNL_RequestResult::TimedOut, {}, {} }, std::nullopt },
        { 258, 2, kColor, Point { 162, 521 } },
        { 258, 1, kColor, std::nullopt },
        { 279, 4, kColor, Point { 682 * double(0.0918f), 521 } },
        { 279, 3, kColor, std::nullopt },
        { 296, 6, kColor, Point { 682 * double(0.8604f), 70 } },
        { 296, 5, kColor, std::nullopt },
    };
    for (const auto& c : cases) {
        const std::string what = "procedure " + std::to_string(c.procedure) + " on page " + std::to_string(c.page);
        keyset.SetCurrentMainUnitPage(c.page);
        io.assistantScript = { c.window };
        const auto action = make(c.procedure);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->ActionType(), 0x108u);
        const std::optional<Point> at = click(*action);
        ASSERT_EQ(at.has_value(), c.at.has_value()) << what;
        if (at) {
            // The expected x can be a product with a float factor, 682 * 0.0918f being about 62.6,
            // so it is compared with a tolerance. The y values are whole numbers and must match
            // exactly.
            EXPECT_NEAR(at->x, c.at->x, 1e-9) << what;
            EXPECT_EQ(at->y, c.at->y) << what;
        }
        // Taken in every case, even where nothing is checked, so that no request is left over for
        // the next one.
        const Lines asked = requests();
        if (c.at) {
            EXPECT_EQ(asked, (Lines { c.procedure < 256 ? "QWiP Viewer: 1" : "QWiP Color: 1" })) << what;
        }
    }
}

TEST_F(ButtonProcedureTest, ColorProceduresStartOnlyOnAKeysetOfThisConsole)
{
    // Procedure 258 again, now owned by a control whose keyset is not a VYR7k_DriverKeyset. A
    // window answer is ready, yet no request is made: the procedure gives up before it asks.
    tests::FakeKeyset other;
    tests::FakeControl control { &other, 0 };
    VYR7k_DriverStandardActions factory;
    const auto action = factory.CreateActionFromArchive(builtIn(258), &control);
    io.assistantScript = { kColor };
    action->Execute(0, 1, nullptr);
    action->Execute(0, 0, nullptr);
    EXPECT_EQ(events(), Lines {});
    EXPECT_EQ(requests(), Lines {});
}

TEST_F(ButtonProcedureTest, TabAndElementPressesAskTheAssistantAndPostNothing)
{
    // Columns: procedure, the element pressed.
    const struct {
        // The press alone makes the request; a second one on the release would add a line. No
        // mouse event is posted, because the assistant presses the element itself.
        std::int64_t procedure;
        const char* press;
    } cases[] = {
        { 520, "QBtP 83" },
        { 521, "QBtP 77" },
        { 522, "QBtP 65" },
        { 704, "QBtP 326" },
    };
    for (const auto& c : cases) {
        const auto action = make(c.procedure);
        action->Execute(0, 1, nullptr);
        action->Execute(0, 0, nullptr);
        EXPECT_EQ(requests(), Lines { c.press }) << "procedure " << c.procedure << ", pressed once";
        EXPECT_EQ(events(), Lines {});
    }
}

TEST_F(ButtonProcedureTest, APuckIsPressedWhereItIsAndDraggedHomeOnRelease)
{
    showColorTab();
    const auto puck = make(523);
    puck->Execute(0, 1, nullptr);
    EXPECT_EQ(events(), (Lines { "mouse-moved 1100 650 flags 0x0", "left-down 1100 650 flags 0x0" }));
    puck->Execute(0, 0, nullptr);
    // The parent at (1000, 500) puts the board's origin at (1020, 608). Puck 0 then rests at x
    // 1020 + 180 = 1200, and the reset below is at 1020 + 345 = 1365 and 608 - 19 = 589. The drag
    // has to come before the button goes up, or the puck would stay where it was pressed.
    EXPECT_EQ(events(), (Lines { "left-dragged 1200 709 flags 0x0", "left-up 1200 709 flags 0x0" }))
        << "puck 0 rests 180 right of the board's origin, on the baseline";

    const auto reset = make(531);
    EXPECT_EQ(click(*reset), (Point { 1365, 589 })) << "345 right of the board's origin and 19 above it";

    // The saturation tab: 527 takes puck 4; 523's puck 0 is not there.
    showSaturationTab();
    const auto other = make(527);
    other->Execute(0, 1, nullptr);
    other->Execute(0, 0, nullptr);
    // Element 627 is pressed at its own position and released at 1020 + 90.4 = 1110.4, on the same
    // baseline of 709.
    EXPECT_EQ(events(), (Lines { "mouse-moved 1050 640 flags 0x0", "left-down 1050 640 flags 0x0",
                                 "left-dragged 1110.4 709 flags 0x0", "left-up 1110.4 709 flags 0x0" }));
    EXPECT_EQ(click(*puck), std::nullopt) << "523 on the saturation tab does nothing";
}

TEST_F(ButtonProcedureTest, APuckWithoutItsRestingPlaceIsReleasedWhereItIs)
{
    showColorTab();
    const auto puck = make(523);
    puck->Execute(0, 1, nullptr);
    (void)events();
    // Without the tab values the resting place can't be found. The left button must still come up,
    // so the release falls back to the point of the press and leaves out the drag.
    io.elementValues.clear(); // the assistant stops answering
    puck->Execute(0, 0, nullptr);
    EXPECT_EQ(events(), (Lines { "left-up 1100 650 flags 0x0" }));
}

TEST_F(ButtonProcedureTest, AKeysetSwitchLetsAHeldPuckGoWhereItIs)
{
    showColorTab();
    const auto puck = make(523);
    puck->Execute(0, 1, nullptr);
    (void)events();
    (void)requests();
    // The action that holds the mouse is recorded for the whole class. The cast is needed because
    // the factory returns a QNL_DriverAction and the mixin is another of its bases.
    ASSERT_EQ(QNL_Driver_MouseMixin::CurrentlyActiveMouseAction(),
              dynamic_cast<QNL_Driver_MouseMixin*>(puck.get()));
    // Stands for the keyset switch. The held button goes up at the point of the press, since
    // finding the resting place would mean asking the assistant.
    io.RunTerminator();
    EXPECT_EQ(events(), (Lines { "left-up 1100 650 flags 0x0" }));
    EXPECT_EQ(requests(), Lines {}) << "the switch asks the assistant nothing";
    // The record has to be cleared as well, or no later mouse action could start.
    EXPECT_TRUE(QNL_Driver_MouseMixin::OkayToStart());
    puck->Execute(0, 0, nullptr);
    EXPECT_EQ(events(), Lines {}) << "the release after the switch does nothing";
}

TEST_F(ButtonProcedureTest, TheControlTapPostsDownWithThePressAndUpDownUpOnTheNextThreeRuns)
{
    const auto tap = make(1024);
    tap->Execute(0, 1, nullptr);
    // The press posts the first key-down at once. The remaining three events come from the timer
    // and do not depend on when the button is released.
    EXPECT_EQ(events(), Lines { "key-down 59 flags 0x40000" });
    tap->Execute(0, 0, nullptr);
    EXPECT_EQ(events(), Lines {}) << "the release does nothing";
    // One event per run of the button's 1/30 s client, each on a run of its own.
    Lines runs;
    // Runs well past the three expected events, so the exact comparison below also shows that
    // nothing follows them.
    for (int tick = 0; tick < 40; ++tick) {
        runFor(QNLMasterTimer::kDefaultPeriod);
        const Lines now = events();
        EXPECT_LE(now.size(), 1u);
        runs.insert(runs.end(), now.begin(), now.end());
    }
    EXPECT_EQ(runs, (Lines { "key-up 59 flags 0x0", "key-down 59 flags 0x40000", "key-up 59 flags 0x0" }));
}

TEST_F(ButtonProcedureTest, AControlTapCutShortLetsControlGo)
{
    // Destroyed with Control down after the press, and after the second
    // down; not while Control is up.
    for (std::size_t runs : { 0, 1, 2 }) {
        auto tap = make(1024);
        tap->Execute(0, 1, nullptr);
        // Looks at the events without taking them, so the press counts as the first. The limit of
        // 40 ends the loop if an event never comes, and the assertion then reports it.
        for (int tick = 0; tick < 40 && io.posted().size() < 1 + runs; ++tick)
            runFor(QNLMasterTimer::kDefaultPeriod);
        ASSERT_EQ(events().size(), 1 + runs);
        tap.reset();
        // Only the destructor's events are left here, as the line before the reset took the
        // others. It posts a key-up only when the last event was a key-down, so no modifier stays
        // held.
        EXPECT_EQ(events(), runs == 1 ? Lines {} : Lines { "key-up 59 flags 0x0" }) << runs << " runs";
    }
}

TEST_F(ButtonProcedureTest, TheNewEditorsSupportIsAskedForOnceUntilItIsSwitchedOff)
{
    const auto first = make(523), second = make(704), viewer = make(11);
    viewer->Activate();
    EXPECT_EQ(requests(), Lines {}) << "a procedure outside 512 to 704 asks nothing";

    // A request that can't be delivered does not count as an activation. Deactivate then has
    // nothing to undo, and the next Activate asks again.
    io.oneWayStatus = -2; // no assistant yet
    first->Activate();
    EXPECT_EQ(requests(), Lines { "QAcF 1 0 0" });
    EXPECT_FALSE(QNL_DriverBuiltInProceduralAction::SupportActivated());
    first->Deactivate();
    EXPECT_EQ(requests(), Lines {}) << "nothing to switch off";

    io.oneWayStatus = 0;
    first->Activate();
    second->Activate();
    // The activation is followed by one request for each of the three tab elements. The second
    // action finds the support active and adds nothing.
    EXPECT_EQ(requests(), (Lines { "QAcF 1 0 0", "QPth 83", "QPth 77", "QPth 65" })) << "asked once for both";
    first->Deactivate();
    second->Deactivate();
    // Two deactivations give a single request. Both calls come before this check, so it does not
    // show which of them sent it.
    EXPECT_EQ(requests(), Lines { "QStO" });
    second->Activate();
    EXPECT_EQ(requests(), (Lines { "QAcF 1 0 0", "QPth 83", "QPth 77", "QPth 65" })) << "asked again";
}

TEST_F(ButtonProcedureTest, TheSupportObservesWhatTheBuiltInDisplaysShow)
{
    // Columns: the built-in displays that exist, what 'QAcF' asks for.
    const struct {
        // Display 769 sets the second number of the request and display 768 the third.
        std::vector<std::int64_t> displays;
        const char* activation;
    } cases[] = {
        { {}, "QAcF 1 0 0" },
        { { 769 }, "QAcF 1 1 0" },
        { { 768 }, "QAcF 1 0 1" },
        { { 768, 769 }, "QAcF 1 1 1" },
    };
    for (const auto& c : cases) {
        // Declared inside the loop, so the displays of one row are gone before the next begins.
        // They must exist when the board is activated, because the request is made up at that
        // moment.
        std::vector<std::unique_ptr<QNL_DriverAction>> displays;
        for (std::int64_t procedure : c.displays) {
            PlistDictionary d;
            // Each display procedure has its own archive type: 768 goes with 0x100008 and 769 with
            // 0x100208.
            d.set("QNLActnType", Plist::integer(procedure == 768 ? 0x100008 : 0x100208));
            d.set("Proc", Plist::integer(procedure));
            VYR7k_DriverStandardActions factory;
            displays.push_back(factory.CreateActionFromArchive(d, nullptr));
        }
        const auto board = make(520);
        board->Activate();
        // Only the first request carries the two numbers; those after it ask about the tab
        // elements.
        EXPECT_EQ(requests().at(0), c.activation);
        // Without this the support would still be active in the next row, and its Activate would
        // send no request to check.
        QNL_DriverBuiltInProceduralAction::ClassDeactivate();
        (void)requests();
    }
}

} // namespace
