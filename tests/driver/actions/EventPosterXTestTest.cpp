// The event poster through the XTest backend against a private Xvfb: its
// sequences reach a test window in order, at the points and with the
// modifier state asked for.
#include "driver/actions/QNL_EventPoster.h"
#include "platform/events/XTestEventPoster.h"
#include "tests/support/X11TestWindow.h"
#include "tests/support/XvfbTest.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <algorithm>
#include <string>
#include <vector>

namespace {

// Posts keystrokes, drags, moves and scrolls through QNL_EventPoster and checks what an X client
// window receives from the server. Each X event becomes one line of text, so the tests compare
// strings: they post first, then read with linesUntil, naming the last line they expect, and
// either demand the exact list or look for an ordered subsequence. The fixture needs the server
// running before it opens the window, and the window mapped before anything is posted.
constexpr std::uint16_t kCommand = 0x0100, kShift = 0x0200, kOption = 0x0800, kControl = 0x1000;
// X keycodes, which differ from the virtual key codes the poster takes: a posted 0x00 arrives as
// 38.
constexpr unsigned kA = 38, kShiftL = 50, kControlL = 37, kAltL = 64, kSuperL = 133;

// Filter handed to nextEvent. Motion is the one type admitted here that describe does not name:
// its default branch reads e.xmotion unchecked, so a type added here needs its own case there.
bool isInput(const XEvent& e)
{
    return e.type == KeyPress || e.type == KeyRelease || e.type == ButtonPress || e.type == ButtonRelease
        || e.type == MotionNotify;
}

// "key-down 38 state 0x1", "button-down 1 at 50 60 state 0x1",
// "motion 70 90 state 0x100".
std::string describe(const XEvent& e)
{
    char line[96];
    switch (e.type) {
    case KeyPress:
    case KeyRelease:
        // X reports the state as it was just before the event, so a modifier's own key-down shows
        // 0 and its key-up still shows its bit. The mask 0xFF keeps the eight modifier bits and
        // drops the button bits.
        snprintf(line, sizeof line, "key-%s %u state 0x%x", e.type == KeyPress ? "down" : "up", e.xkey.keycode,
                 e.xkey.state & 0xFF);
        break;
    case ButtonPress:
    case ButtonRelease:
        snprintf(line, sizeof line, "button-%s %u at %d %d state 0x%x", e.type == ButtonPress ? "down" : "up",
                 e.xbutton.button, e.xbutton.x_root, e.xbutton.y_root, e.xbutton.state & 0xFF);
        break;
    default:
        // Motion keeps the whole state, so a drag also shows Button1Mask, 0x100; with shift held
        // that makes 0x101.
        snprintf(line, sizeof line, "motion %d %d state 0x%x", e.xmotion.x_root, e.xmotion.y_root, e.xmotion.state);
    }
    return line;
}

// A test window that reports keys, buttons and pointer motion as one line
// per event.
class TestWindow : public tests::X11TestWindow {
public:
    explicit TestWindow(const std::string& display)
        : X11TestWindow(display,
                        KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask)
    {
    }

    // Lines for the input events up to and including the first one that
    // describes as `last`, within a generous deadline.
    std::vector<std::string> linesUntil(const std::string& last)
    {
        std::vector<std::string> lines;
        XEvent e;
        // When nextEvent gives up before `last` arrives, the lines so far are still returned, so
        // the caller's comparison fails and shows them. Stopping at the first match leaves later
        // events for the next call, so `last` must not occur earlier in the sequence.
        while (nextEvent(e, isInput)) {
            lines.push_back(describe(e));
            if (lines.back() == last)
                break;
        }
        return lines;
    }
};

class EventPosterXTestTest : public tests::XvfbTest {
protected:
    void SetUp() override
    {
        XvfbTest::SetUp();
        // A skip in the base SetUp returns from that function only; without this check the rest
        // would still run.
        if (IsSkipped())
            return;
        window_ = std::make_unique<TestWindow>(display());
        ASSERT_TRUE(window_->ready()) << "the test window is mapped";
        auto backend = platform::events::XTestEventPoster::open(display());
        ASSERT_TRUE(backend) << "the X server offers XTest";
        poster_ = std::make_unique<QNL_EventPoster>(std::move(backend));
    }

    std::unique_ptr<TestWindow> window_;
    std::unique_ptr<QNL_EventPoster> poster_;
};

// Must match the key format in describe character for character, or linesUntil misses its last
// line and reads until nextEvent gives up.
std::string keyLine(bool down, unsigned keycode, unsigned state)
{
    char line[48];
    snprintf(line, sizeof line, "key-%s %u state 0x%x", down ? "down" : "up", keycode, state);
    return line;
}

// For command the four lines are key-down 133 state 0x0, key-down 38 state 0x40, key-up 133 state
// 0x40 and key-up 38 state 0x0. The modifier goes up before the key, so the last line shows state
// 0 and the next case starts with nothing held.
TEST_F(EventPosterXTestTest, KeystrokeArrivesWithEachModifier)
{
    // Columns: mask, X keycode of the modifier key, X modifier state bit.
    struct Case {
        std::uint16_t mask;
        unsigned keycode;
        unsigned state;
    } const cases[] = {
        { kCommand, kSuperL, Mod4Mask },
        { kShift, kShiftL, ShiftMask },
        { kOption, kAltL, Mod1Mask },
        { kControl, kControlL, ControlMask },
    };
    for (const auto& c : cases) {
        poster_->PostKeystroke(0x00, c.mask, true);
        poster_->PostKeystroke(0x00, c.mask, false);
        EXPECT_EQ(window_->linesUntil(keyLine(false, kA, 0)),
                  (std::vector<std::string> { keyLine(true, c.keycode, 0), keyLine(true, kA, c.state),
                                              keyLine(false, c.keycode, c.state), keyLine(false, kA, 0) }))
            << "mask " << std::hex << c.mask;
    }
}

// True when `expected` appears in `lines` in order; the backend may add
// pointer motion of its own in between.
bool inOrder(const std::vector<std::string>& lines, const std::vector<std::string>& expected)
{
    auto it = lines.begin();
    for (const auto& e : expected) {
        it = std::find(it, lines.end(), e);
        if (it == lines.end())
            return false;
        // Steps past the match, so a line listed twice must arrive twice: one scroll click cannot
        // satisfy two button-down 5 entries.
        ++it;
    }
    return true;
}

std::string joined(const std::vector<std::string>& lines)
{
    std::string s;
    for (const auto& l : lines)
        s += l + "\n";
    return s;
}

// The button-up shows 0x1 although button 1 was still down, because describe drops 0x100 from
// button events. Shift comes up last, so its key-up is the line to read up to.
TEST_F(EventPosterXTestTest, DragHoldsItsModifierFromStartToEnd)
{
    poster_->PostMouseStartEvent({ 50, 60 }, kShift, true);
    poster_->PostMouseContinueEvent({ 70, 90 }, kShift, true);
    poster_->PostMouseEndEvent({ 120, 130 }, kShift, true);
    const auto lines = window_->linesUntil(keyLine(false, kShiftL, ShiftMask));
    EXPECT_TRUE(inOrder(lines, {
                                   keyLine(true, kShiftL, 0),
                                   "button-down 1 at 50 60 state 0x1",
                                   "motion 70 90 state 0x101",
                                   "button-up 1 at 120 130 state 0x1",
                                   keyLine(false, kShiftL, ShiftMask),
                               }))
        << joined(lines);
}

TEST_F(EventPosterXTestTest, MoveWithoutPressThenScrollBothAxesThenClick)
{
    poster_->PostMouseStartEvent({ 30, 40 }, 0, false);
    poster_->PostMouseContinueEvent({ 35, 45 }, 0, false);
    // Ten units make one click, and a click arrives as a press of an X button: 5 scrolls down, 6
    // scrolls left.
    poster_->PostVerticalScrollWheelContinueEvent(-20); // two clicks down
    poster_->PostHorizontalScrollWheelContinueEvent(10); // one click left
    poster_->PostMouseEndEvent({ 35, 45 }, 0, false);
    poster_->PostMouseStartEvent({ 35, 45 }, 0, true);
    poster_->PostMouseEndEvent({ 35, 45 }, 0, true);
    // Only the last call may release button 1. A release sent by the earlier end event would stop
    // the reading too soon, and the expected press would be missing from the lines.
    const auto lines = window_->linesUntil("button-up 1 at 35 45 state 0x0");
    EXPECT_TRUE(inOrder(lines, {
                                   "motion 30 40 state 0x0",
                                   "motion 35 45 state 0x0",
                                   "button-down 5 at 35 45 state 0x0",
                                   "button-down 5 at 35 45 state 0x0",
                                   "button-down 6 at 35 45 state 0x0",
                                   "button-down 1 at 35 45 state 0x0",
                                   "button-up 1 at 35 45 state 0x0",
                               }))
        << joined(lines);
    // inOrder lets extra lines pass, so the single press has to be counted separately.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "button-down 1 at 35 45 state 0x0"), 1)
        << "a move without the button presses nothing\n"
        << joined(lines);
}

} // namespace
