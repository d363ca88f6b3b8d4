// Mouse actions and the one gesture that may hold the mouse: start points,
// the events of press, steps and release, and the assistant's answers.
#include "driver/actions/QNL_DriverMouseAction.h"
#include "driver/actions/QNL_DriverStandardActions.h"
#include "platform/plist/Plist.h"
#include "tests/driver/actions/DriverTestDoubles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::Plist;
using platform::PlistDictionary;
using platform::Point;
using Answer = tests::FakeIOProcessor::AssistantAnswer;
using Lines = std::vector<std::string>;

// The sum of the three flags that the key-down events below carry: 0x100000 + 0x20000 + 0x40000.
constexpr std::int64_t kCommandShiftControl = 0x160000;

// Builds the archive from which the factory makes a mouse action. The location is text, and its
// meaning depends on the location type.
PlistDictionary mouse(std::int64_t type, std::int64_t operation, std::int64_t locationType, std::string location,
                      std::int64_t mods = 0, std::string windowName = "Viewer")
{
    PlistDictionary d;
    d.set("QNLActnType", Plist::integer(type));
    d.set("QNLMOp", Plist::integer(operation));
    d.set("QNLLocType", Plist::integer(locationType));
    d.set("QNLLoc", Plist::string(std::move(location)));
    d.set("QNLMods", Plist::integer(mods));
    d.set("QNLWName", Plist::string(std::move(windowName)));
    return d;
}

// The window the assistant reports: at (100, 200), 800 by 600.
const Answer kWindow { QNL_RequestResult::Answered, { 100, 200 }, { 800, 600 } };

class MouseActionTest : public ::testing::Test {
protected:
    tests::FakeIOProcessor io;
    tests::FakeKeyset keyset;
    tests::FakeControl control { &keyset, 0 };

    // Goes through the factory, so the archive keys and the choice of class are tested too. The
    // action comes back as the base type; tests that need the gesture cast it.
    std::unique_ptr<QNL_DriverAction> make(const PlistDictionary& archive)
    {
        QNL_DriverStandardActions factory;
        return factory.CreateActionFromArchive(archive, &control);
    }
    // What the events posted meanwhile say, one line each, and forgets them.
    Lines events() { return io.takePosted(); }
    // Sends the values one after another and returns the events posted since the last take,
    // including those of earlier direct calls to Execute. A button gets 1 for press and 0 for
    // release; the continuous actions get movements, and 0 ends the gesture.
    Lines run(QNL_DriverAction& action, std::initializer_list<int> values, unsigned axis = 0)
    {
        for (int v : values)
            action.Execute(axis, v, nullptr);
        return events();
    }
};

TEST(MouseLocation, ReadsEachPartAsANumber)
{
    // Columns: text, point.
    const struct {
        // A part that cannot be read becomes 0 without spoiling the other, as in {x, 20}. A part
        // also needs its end mark: without the closing brace y is 0, and without the comma both
        // are.
        const char* text;
        Point point;
    } cases[] = {
        { "{10, 20}", { 10, 20 } },    { "{10,20}", { 10, 20 } },  { "{0.5, -3.25}", { 0.5, -3.25 } },
        { "{x, 20}", { 0, 20 } },      { "{10, 20", { 10, 0 } },   { "{10}", { 0, 0 } },
        { "junk", { 0, 0 } },          { "", { 0, 0 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(QNL_DriverMouseAction::ParseLocation(c.text), c.point) << c.text;
}

TEST_F(MouseActionTest, StartPointsOfEveryLocationType)
{
    // Columns: location type, location, start point (window at (100, 200), 800 by 600).
    const struct {
        // The type picks the window edges from which the location counts. Type 2 measures x from
        // the right edge, 900 - 10 = 890, and type 4 measures y from the bottom, 800 - 20 = 780.
        // Types 3 and 6 take x as a fraction of the width, 100 + 0.25 * 800 = 300. Type 7 ignores
        // the window.
        std::int64_t type;
        const char* location;
        Point start;
    } cases[] = {
        { 1, "{10, 20}", { 110, 220 } },  { 2, "{10, 20}", { 890, 220 } }, { 3, "{0.5, 20}", { 500, 220 } },
        { 4, "{10, 20}", { 110, 780 } },  { 5, "{10, 20}", { 890, 780 } }, { 6, "{0.25, 20}", { 300, 780 } },
        { 7, "{10, 20}", { 10, 20 } },
    };
    for (const auto& c : cases) {
        // Set anew for each case, so an answer that was not used cannot reach the next one.
        io.assistantScript = { kWindow };
        auto action = make(mouse(0x103, 2, c.type, c.location));
        auto& gesture = dynamic_cast<QNL_DriverMouseAction&>(*action);
        action->Execute(0, 1, nullptr);
        EXPECT_TRUE(gesture.Started()) << "type " << c.type;
        EXPECT_EQ(gesture.StartPoint(), c.start) << "type " << c.type;
        // The release frees the mouse; while it is held, the gesture of the next case could not
        // start.
        action->Execute(0, 0, nullptr);
    }
    // Type 0 starts where the pointer is, so nothing moves.
    io.assistantRequests.clear();
    io.assistantScript = { { QNL_RequestResult::Answered, { 42, 43 }, {} } };
    auto pointer = make(mouse(0x103, 1, 0, "{10, 20}"));
    pointer->Execute(0, 1, nullptr);
    EXPECT_EQ(io.assistantRequests, Lines { "QGMs" });
    EXPECT_EQ(dynamic_cast<QNL_DriverMouseAction&>(*pointer).StartPoint(), (Point { 42, 43 }));
    pointer->Execute(0, 0, nullptr);
    // Throws away the events of all the gestures above, because the run below returns everything
    // posted since the last take and expects nothing.
    events();

    auto unknown = make(mouse(0x103, 1, 8, "{10, 20}"));
    EXPECT_TRUE(run(*unknown, { 1, 0 }).empty()) << "an unknown location type gives no start";
}

TEST_F(MouseActionTest, ClickHoldsTheMouseUntilReleaseOrASwitch)
{
    // One answer for each of the two presses of the first action. The second uses a plain screen
    // position and needs no window.
    io.assistantScript = { kWindow, kWindow };
    auto first = make(mouse(0x103, 1, 1, "{10, 20}", kCommandShiftControl));
    auto second = make(mouse(0x103, 1, 7, "{5, 5}"));
    // The order matters: the modifier keys go down first, then the pointer moves to the start, and
    // only then does the button go down.
    EXPECT_EQ(run(*first, { 1 }), (Lines { "key-down 55 flags 0x100000 private", "key-down 56 flags 0x20000 private",
                                           "key-down 59 flags 0x40000 private", "mouse-moved 110 220 flags 0x0",
                                           "left-down 110 220 flags 0x0" }));
    EXPECT_EQ(io.assistantRequests, Lines { "QWiP Viewer 0" });
    // Its release must also do nothing: the button belongs to the first gesture, which still has
    // to post its own left-up below.
    EXPECT_TRUE(run(*second, { 1, 0 }).empty()) << "a second gesture meanwhile posts nothing";
    const Lines release = run(*first, { 0 });
    ASSERT_FALSE(release.empty());
    EXPECT_EQ(release[0], "left-up 110 220 flags 0x160000");
    EXPECT_EQ(release.size(), 4u) << "then the three modifier keys go up";

    // A keyset switch ends the held gesture where it is; the mouse is free.
    run(*first, { 1 });
    EXPECT_EQ(io.TerminationQueue().size(), 1u) << "the held gesture is queued";
    // Plays the part of the keyset switch by ending what is queued. The button goes up at the
    // point where the gesture stood.
    io.RunTerminator();
    EXPECT_EQ(events().front(), "left-up 110 220 flags 0x160000");
    EXPECT_TRUE(QNL_Driver_MouseMixin::OkayToStart());
    EXPECT_TRUE(run(*first, { 0 }).empty()) << "its release has nothing left to do";
    EXPECT_EQ(run(*second, { 1 }).back(), "left-down 5 5 flags 0x0") << "another click works";

    // The second action was pressed just above and not released. Its destructor has to post the
    // left-up and give back the mouse, which all gestures share.
    second.reset();
    EXPECT_EQ(events().front(), "left-up 5 5 flags 0x0") << "destroyed while held, it lets go";
    EXPECT_TRUE(QNL_Driver_MouseMixin::OkayToStart());
}

TEST_F(MouseActionTest, ContinuousOperationsStartThenStepThenEnd)
{
    // Columns: operation, the events of the steps +3 and -1 after the start.
    const struct {
        // From x = 10 the steps lead to 13 and then 12. The scrolling operations report the step
        // itself instead of a position: operation 6 in the last number, operation 7 in the one
        // before it.
        std::int64_t operation;
        Lines steps;
        const char* end;
    } cases[] = {
        { 2, { "mouse-moved 13 20 flags 0x0", "mouse-moved 12 20 flags 0x0" }, "" },
        { 4, { "left-dragged 13 20 flags 0x0", "left-dragged 12 20 flags 0x0" }, "left-up 12 20 flags 0x0" },
        { 6, { "scroll 2 0 3", "scroll 2 0 -1" }, "" },
        { 7, { "scroll 1 3 0", "scroll 1 -1 0" }, "" },
    };
    for (const auto& c : cases) {
        auto encoder = make(mouse(0x203, c.operation, 7, "{10, 20}"));
        // The 5 is used up by starting and adds no distance; otherwise the next step of 3 would
        // end at 18 and not at 13.
        const Lines start = run(*encoder, { 5 });
        ASSERT_FALSE(start.empty());
        // Searching backwards from position 0 can match only at the start of the line, so this
        // tests for a prefix.
        EXPECT_EQ(start.back().rfind(c.operation == 4 ? "left-down 10 20" : "mouse-moved 10 20", 0), 0u)
            << "operation " << c.operation << ": the first movement only starts";
        EXPECT_EQ(run(*encoder, { 3, -1 }), c.steps) << "operation " << c.operation;
        const Lines end = run(*encoder, { 0 });
        EXPECT_EQ(end.empty() ? "" : end[0], std::string(c.end)) << "operation " << c.operation;
        EXPECT_TRUE(QNL_Driver_MouseMixin::OkayToStart());
    }

    // The values here are ring positions, and the movement is their difference. After the start at
    // 1, position 3 moves by +2 to x = 12 and position 2 by -1 to x = 11. Position 0 ends the
    // gesture without another step.
    auto shuttle = make(mouse(0x403, 4, 7, "{10, 20}"));
    run(*shuttle, { 1 });
    EXPECT_EQ(run(*shuttle, { 3, 2, 0 }),
              (Lines { "left-dragged 12 20 flags 0x0", "left-dragged 11 20 flags 0x0", "left-up 11 20 flags 0x0" }))
        << "the ring's changes drive it";
}

TEST_F(MouseActionTest, TrackballStepsFollowTheCurveAndNeverScroll)
{
    // Operation 7 scrolls when an encoder drives it, but on a trackball it must move the pointer
    // just as operation 2 does.
    for (std::int64_t operation : { 2, 7 }) {
        auto ball = make(mouse(0x303, operation, 7, "{0, 0}"));
        run(*ball, { 1 });
        // Steps of 8, 32 and 100 counts (100 as 64), the last one upward.
        ball->Execute(0, 8, nullptr);
        ball->Execute(0, 32, nullptr);
        // Axis 1 is vertical. The 100 counts are cut to 64, and the distance grows with the square
        // of the counts: 8 gives 0.3, 32 gives 16 times that, 4.8, and 64 gives 19.2.
        ball->Execute(1, -100, nullptr);
        const Point p = dynamic_cast<QNL_DriverMouseAction&>(*ball).CurrentPoint();
        EXPECT_NEAR(p.x, 0.3 + 4.8, 1e-5) << "operation " << operation;
        EXPECT_NEAR(p.y, -19.2, 1e-5) << "operation " << operation;
        // Ends the gesture and at the same time collects the events of the three steps, which were
        // sent without taking them.
        for (const std::string& line : run(*ball, { 0 }))
            EXPECT_EQ(line.find("scroll"), std::string::npos) << line;
    }
}

TEST_F(MouseActionTest, WithoutAnAnswerNothingStartsAndASilentAssistantIsAskedOncePerGesture)
{
    // Location type 1 needs the window, so this gesture cannot start without an answer.
    auto encoder = make(mouse(0x203, 2, 1, "{10, 20}"));
    EXPECT_TRUE(run(*encoder, { 1, 2 }).empty()) << "no assistant: nothing is posted";
    EXPECT_EQ(io.assistantRequests.size(), 2u) << "a missing port fails at once, so each event may ask";

    io.assistantRequests.clear();
    // The window is ready as the second answer. Asking again within the same gesture would receive
    // it and start, so the empty result shows that no second question was put.
    io.assistantScript = { { QNL_RequestResult::TimedOut, {}, {} }, kWindow };
    EXPECT_TRUE(run(*encoder, { 1, 2, 3 }).empty());
    EXPECT_EQ(io.assistantRequests.size(), 1u) << "after a time-out the gesture does not ask again";
    // The 0 closes the gesture that timed out, and the 1 begins a new one, which may ask and now
    // gets the window.
    run(*encoder, { 0, 1 });
    EXPECT_EQ(io.assistantRequests.size(), 2u) << "the next gesture asks again";
    EXPECT_TRUE(dynamic_cast<QNL_DriverContinuousMouseAction&>(*encoder).Active());
    // Gives back the shared mouse before the next action is tried.
    run(*encoder, { 0 });

    io.assistantRequests.clear();
    // 512 bytes is one more than the limit. The name is refused before any request goes out, as
    // the empty list below shows.
    auto longName = make(mouse(0x103, 1, 1, "{10, 20}", 0, std::string(512, 'w')));
    EXPECT_TRUE(run(*longName, { 1, 0 }).empty()) << "a window name over 511 bytes gives no start";
    EXPECT_TRUE(io.assistantRequests.empty());
}

} // namespace
