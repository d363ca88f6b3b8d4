// The XTest backend against a private Xvfb: events land in a test window
// with the modifier state and at the coordinates asked for.
#include "platform/events/XTestEventPoster.h"
#include "platform/log/Log.h"
#include "tests/support/X11TestWindow.h"
#include "tests/support/XvfbTest.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using namespace platform::events;

// A test window that reports keys and buttons.
class TestWindow : public tests::X11TestWindow {
public:
    // X delivers to a window just the event types its mask selects, so motion events do not show
    // up in the tests.
    explicit TestWindow(const std::string& display)
        : X11TestWindow(display, KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask)
    {
    }

    // Key events up to and including the key-up of `lastKeycode`, as
    // (press?, keycode, state) triples.
    struct Key {
        bool press;
        unsigned keycode;
        // X reports the modifiers as they stood just before the event. A shift press therefore
        // does not show ShiftMask itself, while the release of shift does.
        unsigned state;
    };
    // Also ends when nextEvent returns false, so a lost release gives a short list instead of an
    // endless wait. The keycode passed has to be the last release posted, or later events stay
    // queued for the next call.
    std::vector<Key> keysUntilRelease(unsigned lastKeycode)
    {
        std::vector<Key> keys;
        XEvent e;
        while (nextEvent(e, [](const XEvent& ev) { return ev.type == KeyPress || ev.type == KeyRelease; })) {
            keys.push_back({ e.type == KeyPress, e.xkey.keycode, e.xkey.state });
            if (e.type == KeyRelease && e.xkey.keycode == lastKeycode)
                break;
        }
        return keys;
    }
};

class XTestEventPosterTest : public tests::XvfbTest {
protected:
    void SetUp() override
    {
        XvfbTest::SetUp();
        if (IsSkipped())
            return;
        // The window is mapped before the poster opens, so there is a receiver for the first
        // posted event.
        window_ = std::make_unique<TestWindow>(display());
        ASSERT_TRUE(window_->ready()) << "the test window is mapped";
        poster_ = XTestEventPoster::open(display());
        ASSERT_TRUE(poster_) << "the X server offers XTest";
    }

    std::unique_ptr<TestWindow> window_;
    std::unique_ptr<XTestEventPoster> poster_;
};

// These are X keycodes as the window receives them, whereas postKey takes Mac codes: posting 0x00
// arrives as 38.
constexpr unsigned kA = 38, kShiftL = 50, kControlL = 37, kAltL = 64, kSuperL = 133;

TEST_F(XTestEventPosterTest, KeyDownPressesItsModifiersAroundItself)
{
    struct Case {
        std::uint64_t flag;
        unsigned keycode;
        unsigned mask;
    } const cases[] = {
        { kFlagControl, kControlL, ControlMask },
        { kFlagShift, kShiftL, ShiftMask },
        { kFlagOption, kAltL, Mod1Mask },
        { kFlagCommand, kSuperL, Mod4Mask },
    };
    // Each round releases what it pressed and reads up to the key-up, so the next flag starts with
    // no modifier held and no events waiting.
    for (const auto& c : cases) {
        poster_->postKey(KeySource::Default, 0x00, true, c.flag);
        poster_->postKey(KeySource::Default, 0x00, false, 0);
        auto keys = window_->keysUntilRelease(kA);
        ASSERT_EQ(keys.size(), 4u) << "modifier down, key down, modifier up, key up for flag " << std::hex << c.flag;
        EXPECT_TRUE(keys[0].press && keys[0].keycode == c.keycode);
        EXPECT_TRUE(keys[1].press && keys[1].keycode == kA);
        // Masking leaves out other state bits, such as a lock key, that have no part in the check.
        EXPECT_EQ(keys[1].state & c.mask, c.mask) << "the key press carries the modifier";
        EXPECT_TRUE(!keys[2].press && keys[2].keycode == c.keycode) << "the modifier is released right after";
        EXPECT_TRUE(!keys[3].press && keys[3].keycode == kA);
        EXPECT_EQ(keys[3].state & c.mask, 0u) << "the key-up carries no modifier";
    }
}

TEST_F(XTestEventPosterTest, ModifierHeldByThePrivateSourceIsLeftAlone)
{
    // Shift goes down through the private source first, so the later key that asks for shift and
    // control finds one of them already held.
    poster_->postKey(KeySource::Private, kKeyShift, true, kFlagShift);
    poster_->postKey(KeySource::Default, 0x00, true, kFlagShift | kFlagControl);
    poster_->postKey(KeySource::Default, 0x00, false, 0);
    poster_->postKey(KeySource::Private, kKeyShift, false, 0);
    // Shift is the last key released, so waiting for the A key would stop one event short of the
    // six.
    auto keys = window_->keysUntilRelease(kShiftL);
    ASSERT_EQ(keys.size(), 6u);
    EXPECT_TRUE(keys[0].press && keys[0].keycode == kShiftL);
    EXPECT_TRUE(keys[1].press && keys[1].keycode == kControlL) << "only the modifier not held is pressed";
    EXPECT_TRUE(keys[2].press && keys[2].keycode == kA);
    EXPECT_EQ(keys[2].state & (ShiftMask | ControlMask), unsigned(ShiftMask | ControlMask));
    EXPECT_TRUE(!keys[3].press && keys[3].keycode == kControlL);
    EXPECT_TRUE(!keys[4].press && keys[4].keycode == kA);
    EXPECT_EQ(keys[4].state & ShiftMask, unsigned(ShiftMask)) << "shift is still held by the private source";
    EXPECT_TRUE(!keys[5].press && keys[5].keycode == kShiftL);
}

TEST_F(XTestEventPosterTest, CommandIsControlWhenAsked)
{
    // The setting has to be in place when a poster is opened, so the fixture's poster cannot serve
    // here. It is removed right after opening to keep it from later tests.
    setenv("VYR7K_COMMAND_KEY", "ctrl", 1);
    auto poster = XTestEventPoster::open(display());
    unsetenv("VYR7K_COMMAND_KEY");
    ASSERT_TRUE(poster);
    poster->postKey(KeySource::Default, 0x00, true, kFlagCommand);
    poster->postKey(KeySource::Default, 0x00, false, 0);
    auto keys = window_->keysUntilRelease(kA);
    ASSERT_EQ(keys.size(), 4u);
    EXPECT_EQ(keys[0].keycode, kControlL);
    EXPECT_EQ(keys[1].state & ControlMask, unsigned(ControlMask));
}

TEST_F(XTestEventPosterTest, UnknownKeyCodeIsDroppedWithOneLogLine)
{
    platform::log::ScopedCapture capture;
    // 0x34 has no row in the key table. Nothing reaches the window for it, so the known key posted
    // afterwards gives the read below its end.
    poster_->postKey(KeySource::Default, 0x34, true, 0);
    poster_->postKey(KeySource::Default, 0x34, false, 0);
    poster_->postKey(KeySource::Default, 0x00, true, 0);
    poster_->postKey(KeySource::Default, 0x00, false, 0);
    auto keys = window_->keysUntilRelease(kA);
    ASSERT_EQ(keys.size(), 2u) << "only the known key arrives";
    EXPECT_EQ(keys[0].keycode, kA);
    // The press and the release are dropped one by one, and each leaves its own line.
    EXPECT_EQ(capture.lines().size(), 2u);
    // The log writes the code in decimal: 0x34 is 3 * 16 + 4 = 52.
    EXPECT_TRUE(capture.contains("52"));
}

TEST_F(XTestEventPosterTest, ClickLandsAtThePoint)
{
    // Each later event names a different point, so a press or release that reused the previous
    // pointer position would be noticed: the press must be at (50, 60) and not at (10, 10).
    poster_->postMouse(MouseEventType::Moved, { 10, 10 }, 0);
    poster_->postMouse(MouseEventType::LeftDown, { 50, 60 }, 0);
    poster_->postMouse(MouseEventType::LeftDragged, { 70, 90 }, 0);
    poster_->postMouse(MouseEventType::LeftUp, { 120, 130 }, 0);
    XEvent e;
    ASSERT_TRUE(window_->nextEvent(e, [](const XEvent& ev) { return ev.type == ButtonPress; }));
    EXPECT_EQ(e.xbutton.button, 1u);
    // Root coordinates are compared, so the place of the test window on the screen does not
    // matter.
    EXPECT_EQ(e.xbutton.x_root, 50);
    EXPECT_EQ(e.xbutton.y_root, 60);
    ASSERT_TRUE(window_->nextEvent(e, [](const XEvent& ev) { return ev.type == ButtonRelease; }));
    EXPECT_EQ(e.xbutton.x_root, 120);
    EXPECT_EQ(e.xbutton.y_root, 130);
}

TEST_F(XTestEventPosterTest, PixelScrollingBecomesWheelClicksKeepingTheRest)
{
    // Scroll calls carry no position, so the pointer has to be over the test window first for the
    // wheel clicks to arrive there.
    poster_->postMouse(MouseEventType::Moved, { 40, 40 }, 0);
    // Vertical 25 px: two clicks up, 5 px kept; 5 px more: a third click.
    // Horizontal -12 px: one click right; vertical -10: one click down.
    poster_->postScrollWheel(1, 25, 0);
    // The 5 px left from 25 and these 5 make the 10 px of one click. The vertical rest is then
    // zero, so the later -10 gives exactly one click down.
    poster_->postScrollWheel(1, 5, 0);
    poster_->postScrollWheel(2, 0, -12);
    poster_->postScrollWheel(1, -10, 99); // wheel 2 is not read with one wheel
    // The left click marks the end of the scrolling; the loop below stops at button 1 instead of
    // waiting for nextEvent to give up.
    poster_->postMouse(MouseEventType::LeftDown, { 40, 40 }, 0);
    poster_->postMouse(MouseEventType::LeftUp, { 40, 40 }, 0);
    std::vector<unsigned> buttons;
    XEvent e;
    while (window_->nextEvent(e, [](const XEvent& ev) { return ev.type == ButtonPress; }) && e.xbutton.button != 1)
        buttons.push_back(e.xbutton.button);
    // X sends wheel clicks as buttons: 4 is up, 5 down, 6 left and 7 right. Had the 99 been read
    // as horizontal scrolling, further clicks would stand in this list.
    EXPECT_EQ(buttons, (std::vector<unsigned> { 4, 4, 4, 7, 5 }));
}

} // namespace
