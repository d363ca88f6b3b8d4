// The built-in procedures of encoders, 4-way controls and the shuttle on
// test doubles and the manual clock: gestures that start at a control's
// first value, follow its values and end at value 0 with the pointer put
// back; the target-window records the shuttle sends.
#include "driver/actions/QNL_Driver4WayBuiltInProceduralAction.h"
#include "driver/actions/QNL_DriverEncoderBuiltInProceduralAction.h"
#include "driver/actions/QNL_DriverShuttleBuiltInProceduralAction.h"
#include "driver/actions/VYR7k_DriverStandardActions.h"
#include "driver/core/QNLMasterTimer.h"
#include "driver/model/VYR7k_DriverKeyset.h"
#include "ipc/STargetWindowRequestSpec.h"
#include "platform/clock/Clock.h"
#include "platform/plist/Plist.h"
#include "platform/runloop/RunLoop.h"
#include "tests/driver/actions/DriverTestDoubles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using platform::Plist;
using platform::PlistDictionary;
using Answer = tests::FakeIOProcessor::AssistantAnswer;
using Lines = std::vector<std::string>;

constexpr std::uint32_t kSecondEditor = 0x41547665; // 'ATve'

// Builds the archive dictionary that the factory turns into an action. The tests pass 0x201 for
// encoders, 0x301 for 4-way controls and 0x401 for the shuttle; the created action may report
// another type, as 0x201 and 0x301 both do with 0x208.
PlistDictionary procedure(std::int64_t type, std::int64_t number)
{
    PlistDictionary d;
    d.set("QNLActnType", Plist::integer(type));
    d.set("Proc", Plist::integer(number));
    return d;
}

// A control of any keyset.
class Control final : public QNL_DriverControl {
public:
    // Takes the base keyset pointer, so one class serves both the real console keyset and a
    // FakeKeyset. The layer stays null.
    explicit Control(QNL_DriverKeyset* keyset, const char* name = "Encoder")
        : QNL_DriverControl(0, name, nullptr, keyset, nullptr, 1, 0, false)
    {
    }
    void Execute(int, unsigned, QNL_MIDIMessage*) override {}
    void SetValueAndDisplay(unsigned, int) override {}
};

// Where the pointer is before a gesture, and so where the closing mouse-moved must put it back.
const Answer kPointer { QNL_RequestResult::Answered, { 400, 300 }, {} };
const Answer kViewer { QNL_RequestResult::Answered, { 100, 50 }, { 322, 268 } };
const Answer kColor { QNL_RequestResult::Answered, { 0, 22 }, { 682, 718 } };
// The trailing 0 is the index of the target window found, which selects the first shuttle target.
const Answer kCanvas { QNL_RequestResult::Answered, { 0, 0 }, { 800, 600 }, 0 };
// A time-out and a failure are kept apart because they act differently: after a time-out the
// action stops asking until value 0, after a failure the next value asks again.
const Answer kSilent { QNL_RequestResult::TimedOut, {}, {} };
const Answer kNoAnswer { QNL_RequestResult::Failed, {}, {} };

// Formats an expected event the way the recorder describes it. %g keeps six significant digits, so
// 1100.3333 reads 1100.33; tests that need finer positions compare the points themselves.
std::string at(const char* kind, double x, double y)
{
    char text[96];
    std::snprintf(text, sizeof text, "%s %g %g flags 0x0", kind, x, y);
    return text;
}

class ContinuousProcedureTest : public ::testing::Test {
protected:
    // Declared first, so the manual clock is in force before the processor and the timer are built
    // and outlives them both.
    platform::ScopedManualClock clock;
    tests::FakeIOProcessor io;
    QNLMasterTimer timer;
    VYR7k_DriverKeyset keyset { nullptr };
    Control encoder { &keyset };

    void SetUp() override { clock->advance(10); }
    // Whether a gesture may start is asked of the class, not of one action, so that state would
    // pass from test to test. This runs while the fixture's processor, timer and controls still
    // exist.
    void TearDown() override { QNL_DriverBuiltInProceduralAction::ClassDeactivate(); }

    std::unique_ptr<QNL_DriverAction> make(std::int64_t type, std::int64_t number, QNL_DriverControl* control)
    {
        VYR7k_DriverStandardActions factory;
        return factory.CreateActionFromArchive(procedure(type, number), control);
    }
    std::unique_ptr<QNL_DriverAction> make(std::int64_t type, std::int64_t number)
    {
        return make(type, number, &encoder);
    }
    // Drains the record: each expectation covers just what was posted since the previous call.
    Lines events() { return io.takePosted(); }
    Lines requests() { return io.takeRequests(); }
    // Replaces the script, dropping answers an earlier gesture left unused. An empty list makes
    // each pointer or window request fail.
    void answer(std::initializer_list<Answer> answers) { io.assistantScript.assign(answers); }
    // Moves the time without running the run loop, so no timer client fires; runFor lets them
    // fire.
    void later(double seconds) { clock->advance(seconds); }
    void runFor(double seconds) { platform::RunLoop::current().runUntil(platform::absoluteTime() + seconds); }
    // The colour board's colour tab (puck 0 at (1100, 650)) or its
    // saturation tab (puck 4 at (1110, 700)), with the board at (1000, 500).
    void showColorTab()
    {
        // One of the three elements reads 1 and marks the tab shown. The board's position is
        // scripted under that same number, since a lookup without an entry fails.
        io.elementValues = { { 83, 1 }, { 77, 0 }, { 65, 0 } };
        io.parentPositions = { { 83, { 1000, 500 } } };
        io.elementPositions = { { 368, { 1100, 650 } } };
    }
    void showSaturationTab()
    {
        io.elementValues = { { 83, 0 }, { 77, 1 }, { 65, 0 } };
        io.parentPositions = { { 77, { 1000, 500 } } };
        io.elementPositions = { { 627, { 1110, 700 } } };
    }
};

TEST(TargetWindowRecords, TheShuttleTargetsAreListedAndSentInOrder)
{
    const QNL_Driver_TargetWindowInfoArray targets(kOldEditorShuttleTargets);
    EXPECT_EQ(targets.Count(), 4u);
    EXPECT_EQ(targets.TargetAt(4), nullptr);
    ASSERT_NE(targets.TargetAt(3), nullptr);
    EXPECT_STREQ(targets.TargetAt(3)->name, "Log");
    EXPECT_EQ(targets.TargetAt(3)->bottomOffset, 70);
    EXPECT_EQ(targets.TargetAt(3)->horizontalOffset, 400);
    EXPECT_STREQ(targets.TargetAt(1)->alternateName, "Canvas");
    EXPECT_TRUE(targets.TargetAt(1)->hasAlternate);

    STargetWindowRequestSpec request(targets.Targets());
    const auto payload = request.Serialize();
    // Numbers go low byte first and the name ends in a zero byte. The closing 'T' shows that the
    // next record follows directly, with no alternate name in between.
    const std::vector<std::uint8_t> head = { 4, 0, 0, 0, 'C', 'a', 'n', 'v', 'a', 's', 0, //
                                             0, 0, 0, 0,  0, 0, 0, 0, 43, 0, 0, 0, 5, 0, 0, 0, //
                                             0, 0, 0, 0,  0, 0, 0, 0, 'T' };
    // Must stop the test here: with a shorter payload the range below would run past its end.
    ASSERT_GE(payload.size(), head.size());
    EXPECT_EQ(std::vector<std::uint8_t>(payload.begin(), payload.begin() + head.size()), head)
        << "count, then the canvas record without its alternate, then the timeline's";
}

TEST_F(ContinuousProcedureTest, AnEncoderScrollsASliderAtMostOncePerIntervalAndPutsThePointerBack)
{
    const auto action = make(0x201, 4);
    EXPECT_EQ(action->ActionType(), 0x208u);
    answer({ kPointer, kViewer });
    // The first value only starts the gesture: it asks for the pointer, then the window, and moves
    // there without scrolling.
    action->Execute(0, 1, nullptr);
    EXPECT_EQ(events(), Lines { at("mouse-moved", 155, 190) }) << "moved to the slider, not pressed";
    EXPECT_EQ(requests(), (Lines { "QGMs", "QWiP Viewer: 1" }));

    later(0.05);
    action->Execute(0, 3, nullptr);
    later(0.01);
    action->Execute(0, -12, nullptr);
    EXPECT_EQ(events(), Lines { "scroll 2 0 -5" }) << "the second step came too soon";
    // Now 0.05 s after the scroll that was posted but only 0.04 s after the dropped step. The
    // distance is not proportional to the value: 3 gives -5, -12 gives 55.
    later(0.04);
    action->Execute(0, -12, nullptr);
    EXPECT_EQ(events(), Lines { "scroll 2 0 55" });

    action->Execute(0, 0, nullptr);
    EXPECT_EQ(events(), Lines { at("mouse-moved", 400, 300) }) << "no button to release";
    // The class-wide lock must be free again, or no later gesture could start.
    EXPECT_TRUE(QNL_Driver_MouseMixin::OkayToStart());
    EXPECT_EQ(requests(), Lines {});
}

TEST_F(ContinuousProcedureTest, ReversedEncodersStartOnTheirPagesOnly)
{
    const auto action = make(0x201, 276);
    keyset.SetCurrentMainUnitPage(3);
    answer({ kPointer, kColor });
    action->Execute(0, 1, nullptr);
    EXPECT_EQ(events(), Lines {}) << "page 3 shows no colour-application encoders";
    // The page is checked before the assistant is asked, so both scripted answers are still there
    // for the start on page 1 below.
    EXPECT_EQ(requests(), Lines {});

    keyset.SetCurrentMainUnitPage(1);
    action->Execute(0, 1, nullptr);
    ASSERT_EQ(events().size(), 1u);
    later(0.05);
    action->Execute(0, 3, nullptr);
    // The same value 3 gives -5 with procedure 4.
    EXPECT_EQ(events(), Lines { "scroll 2 0 5" }) << "reversed";
    action->Execute(0, 0, nullptr);
    EXPECT_EQ(requests(), (Lines { "QGMs", "QWiP Color: 1" }));

    tests::FakeKeyset other;
    Control foreign(&other);
    const auto elsewhere = make(0x201, 276, &foreign);
    answer({ kPointer, kColor });
    elsewhere->Execute(0, 1, nullptr);
    EXPECT_EQ(requests(), Lines {}) << "only this console's keysets have the pages";
}

TEST_F(ContinuousProcedureTest, Procedure257DragsBelowItsStartOncePerDirection)
{
    const auto action = make(0x201, 257);
    answer({ kPointer, kColor });
    action->Execute(0, 1, nullptr);
    const Lines start = events();
    ASSERT_EQ(start.size(), 2u);
    EXPECT_EQ(start[1].substr(0, 10), "left-down ");
    const platform::Point p = dynamic_cast<QNL_Driver_MouseMixin&>(*action).StartPoint();
    // The drags are expected at whole y positions, counted from the truncated start.
    const double y = std::trunc(p.y);
    for (int value : { 1, 2, -1, -3 }) {
        // Long enough for a step to be due each time, so the repeats are dropped for their
        // direction and not for their timing.
        later(0.05);
        action->Execute(0, value, nullptr);
    }
    // Both offsets count from the start, not from the drag before: the second is y + 10, not y +
    // 24 + 10.
    EXPECT_EQ(events(), (Lines { at("left-dragged", p.x, y + 24), at("left-dragged", p.x, y + 10) }));
    action->Execute(0, 0, nullptr);
    EXPECT_EQ(events(), (Lines { at("left-up", p.x, y + 10), at("mouse-moved", 400, 300) }));
}

TEST_F(ContinuousProcedureTest, AnEncoderDragsAColorBoardPuckAndShowsItsHeight)
{
    showSaturationTab();
    const auto action = make(0x201, 516);
    // The pointer is all the script needs: the board and the puck are found through the element
    // tables.
    answer({ kPointer });
    action->Execute(0, 1, nullptr);
    EXPECT_EQ(events(), (Lines { at("mouse-moved", 1110, 700), at("left-down", 1110, 700) }));
    // No time passes between these values, yet both drag. Each unit moves the puck one point and
    // the moves add up: 700 - 2 = 698, then 698 - 3 = 695.
    action->Execute(0, 2, nullptr);
    action->Execute(0, 3, nullptr);
    EXPECT_EQ(events(), (Lines { at("left-dragged", 1110, 698), at("left-dragged", 1110, 695) }));
    EXPECT_EQ(keyset.OverriddenDisplayIndex(), 2u);
    // Twenty times -10 would carry the puck from 695 to 895; it stops at 808.5, which is 308.5
    // below the board's top at 500.
    for (int i = 0; i < 20; ++i)
        action->Execute(0, -10, nullptr);
    const Lines down = events();
    ASSERT_FALSE(down.empty());
    EXPECT_EQ(down.back(), at("left-dragged", 1110, 808.5)) << "the puck stays on the board";
    action->Execute(0, 0, nullptr);
    EXPECT_EQ(events(), (Lines { at("left-up", 1110, 808.5), at("mouse-moved", 400, 300) }));
}

TEST_F(ContinuousProcedureTest, AFourWayDragsAPuckOnTheTimerAndOnlyWhenItMoved)
{
    showColorTab();
    Control trackball(&keyset, "Trackball 1");
    const auto action = make(0x301, 512, &trackball);
    EXPECT_EQ(action->ActionType(), 0x208u);
    answer({ kPointer });
    action->Execute(0, 10, nullptr);
    EXPECT_EQ(events(), (Lines { at("mouse-moved", 1100, 650), at("left-down", 1100, 650) }));
    runFor(0.03);
    EXPECT_EQ(events(), Lines { at("left-dragged", 1100, 650) }) << "the first run drags to the start";

    // The value is only added to the position here; the next timer run posts the drag.
    action->Execute(0, 10, nullptr);
    EXPECT_EQ(events(), Lines {}) << "nothing is posted with the value";
    runFor(0.03);
    const Lines moved = events();
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0].substr(0, 21), "left-dragged 1100.33 ");
    EXPECT_EQ(keyset.OverriddenDisplayIndex(), 2u);
    runFor(0.05);
    EXPECT_EQ(events(), Lines {}) << "no movement, no drag";

    action->Execute(0, 0, nullptr);
    const platform::Point end = dynamic_cast<QNL_Driver_MouseMixin&>(*action).CurrentPoint();
    // Just the second 10 counts, since the first one started the gesture: 10 * (10 / 30) * 0.1 =
    // 0.3333, so x ends at 1100.3333.
    EXPECT_NEAR(end.x, 1100 + 10 * (10.0 / 30) * 0.1, 1e-4);
    EXPECT_EQ(events(), (Lines { at("left-up", end.x, 650), at("mouse-moved", 400, 300) }));
    runFor(0.05);
    EXPECT_EQ(events(), Lines {}) << "the timer client is gone";

    const auto other = make(0x301, 520, &trackball);
    answer({ kPointer });
    other->Execute(0, 5, nullptr);
    EXPECT_EQ(events(), Lines {}) << "520 is no 4-way procedure";
}

TEST_F(ContinuousProcedureTest, TheShuttlePlaysKeysForTheEditorsThatTakeThem)
{
    tests::FakeKeyset secondEditor({}, kSecondEditor);
    Control shuttle(&secondEditor, "Shuttle");
    const auto action = make(0x401, 0, &shuttle);
    // Runs the values in turn and returns the key-down lines, checking that each is followed by
    // its key-up. substr(8) cuts off "key-down" and leaves the code and flags to compare.
    const auto keys = [&](std::initializer_list<int> values) {
        for (int v : values)
            action->Execute(0, v, nullptr);
        Lines downs;
        const Lines all = events();
        for (std::size_t i = 0; i + 1 < all.size(); i += 2) {
            EXPECT_EQ(all[i + 1], "key-up" + all[i].substr(8)) << "each key goes up after it went down";
            downs.push_back(all[i]);
        }
        return downs;
    };
    const auto down = [](int code) { return "key-down " + std::to_string(code) + " flags 0x0"; };
    // The key depends on the value before: 4 sends 37 on the way up from 2, but 40 on the way down
    // from 6.
    EXPECT_EQ(keys({ 2, 4, 6, 4, 0 }), (Lines { down(37), down(37), down(37), down(40), down(40) }));
    EXPECT_EQ(keys({ -4 }), Lines { down(38) });
    EXPECT_EQ(keys({ -12, -40 }), (Lines { down(38), down(40) })) << "past the table: its last entry, 0";
    EXPECT_EQ(requests(), Lines {});

    tests::FakeKeyset plain({}, QNL_DriverKeyset::kNoSignature);
    Control other(&plain, "Shuttle");
    const auto slider = make(0x401, 0, &other);
    slider->Execute(0, 4, nullptr);
    EXPECT_EQ(events(), Lines {});
    // The script is empty, so both requests fail and nothing is posted; the requests alone show
    // that the slider path was taken.
    EXPECT_EQ(requests(), (Lines { "QGMs", "QTWP Canvas 4" })) << "no editor's bundle id: the slider";
}

TEST_F(ContinuousProcedureTest, TheShuttleDragsTheSliderOfTheWindowFoundAndHoldsFastChanges)
{
    tests::FakeKeyset plain;
    Control control(&plain, "Shuttle");
    const auto made = make(0x401, 0, &control);
    auto& shuttle = dynamic_cast<QNL_DriverShuttleBuiltInProceduralAction&>(*made);

    answer({ kPointer, { QNL_RequestResult::TimedOut, {}, {} } });
    shuttle.Execute(0, 5, nullptr);
    EXPECT_EQ(shuttle.CurrentTarget(), nullptr) << "no window found yet";
    // Ends the attempt that timed out, so that the next value may ask again.
    shuttle.Execute(0, 0, nullptr);
    (void)requests();

    answer({ kPointer, kCanvas });
    const double start = platform::absoluteTime();
    shuttle.Execute(0, 5, nullptr);
    ASSERT_NE(shuttle.CurrentTarget(), nullptr);
    EXPECT_STREQ(shuttle.CurrentTarget()->name, "Canvas");
    // Refers to the live record, which the events() call below empties; x is copied before that.
    const auto& posted = io.posted();
    ASSERT_EQ(posted.size(), 2u);
    const double x = posted[1].point.x;
    EXPECT_NEAR(x, 638.7786, 1e-4) << "the slider's distance for width 800 from the right edge";
    // The window's height 600 less the canvas target's bottom offset of 43.
    EXPECT_EQ(posted[1].point.y, 557);
    (void)events();

    runFor(0.06); // the first run, at the 1/120 s tick that ends 0.05 s
    // Brings the clock to 0.08 s after the start without a timer run, so that the next value falls
    // shortly after the first step.
    later(start + 0.08 - platform::absoluteTime());
    const auto drags = [&] {
        std::vector<double> xs;
        for (const auto& e : io.posted())
            xs.push_back(e.point.x);
        io.clearPosted();
        return xs;
    };
    const std::vector<double> first = drags();
    ASSERT_EQ(first.size(), 1u);
    // The starting value 5 is itself played: no second Execute was needed for this drag.
    EXPECT_NEAR(first[0], x + 20.2, 1e-4);
    shuttle.Execute(0, 12, nullptr);
    EXPECT_TRUE(drags().empty()) << "too soon after the last step: held";
    runFor(0.05);
    const std::vector<double> second = drags();
    ASSERT_EQ(second.size(), 1u);
    // Counted from the pressed position x, not from the first drag at x + 20.2.
    EXPECT_NEAR(second[0], x + 50.4, 1e-4);

    io.RunTerminator();
    EXPECT_EQ(events(), (Lines { at("left-up", second[0], 557), at("mouse-moved", 400, 300) }))
        << "a keyset switch lets go";
    EXPECT_TRUE(QNL_Driver_MouseMixin::OkayToStart());
    runFor(0.1);
    shuttle.Execute(0, 0, nullptr);
    EXPECT_EQ(events(), Lines {}) << "nothing is left to end";
}

TEST_F(ContinuousProcedureTest, AShuttleGestureEndsAtRestEvenBeforeItsFirstStep)
{
    tests::FakeKeyset plain;
    Control control(&plain, "Shuttle");
    const auto shuttle = make(0x401, 0, &control);
    answer({ kPointer, kCanvas });
    shuttle->Execute(0, 5, nullptr);
    const Lines start = events();
    ASSERT_EQ(start.size(), 2u);
    // The run loop has not run since the press, so no drag was posted. substr(9) below cuts off
    // "left-down" to reuse its position.
    shuttle->Execute(0, 0, nullptr);
    EXPECT_EQ(events(), (Lines { "left-up" + start[1].substr(9), at("mouse-moved", 400, 300) }))
        << "back to rest before the timer moved it: released where it was pressed";
    EXPECT_TRUE(QNL_Driver_MouseMixin::OkayToStart());
    runFor(0.1);
    EXPECT_EQ(events(), Lines {}) << "its timer client is gone";
}

TEST_F(ContinuousProcedureTest, ASilentAssistantIsAskedOncePerGestureAndNoneOnlyDelaysTheStart)
{
    const auto action = make(0x201, 4);
    answer({ kSilent, kSilent });
    for (int value : { 1, 2, 3 }) {
        later(0.05);
        action->Execute(0, value, nullptr);
    }
    // A time-out on the pointer also skips the window request.
    EXPECT_EQ(requests(), Lines { "QGMs" }) << "one attempt for the turn";
    action->Execute(0, 0, nullptr);
    action->Execute(0, 1, nullptr);
    action->Execute(0, 1, nullptr);
    EXPECT_EQ(requests(), Lines { "QGMs" }) << "and one more after value 0";

    action->Execute(0, 0, nullptr);
    answer({});
    action->Execute(0, 1, nullptr);
    action->Execute(0, 1, nullptr);
    // A pointer that merely fails does not stop the start, so the window is asked for too; the
    // failed window request ends the attempt.
    EXPECT_EQ(requests(), (Lines { "QGMs", "QWiP Viewer: 1", "QGMs", "QWiP Viewer: 1" }))
        << "without the assistant each value tries again";
    EXPECT_EQ(events(), Lines {});

    // No value 0 is needed first, since a failed attempt blocks nothing.
    answer({ kNoAnswer, kViewer });
    action->Execute(0, 1, nullptr);
    EXPECT_EQ(events(), Lines { at("mouse-moved", 155, 190) }) << "an unknown pointer still starts";
    action->Execute(0, 0, nullptr);
    // The old pointer position was never learned, so there is nowhere to go back to.
    EXPECT_EQ(events(), Lines {}) << "and nothing moves back";
}

} // namespace
