/*
 * Sends key, mouse and scroll events to an X server as XTest requests. open() connects, checks for
 * the extension and reads the Command key setting once; each post then goes through Impl, which
 * holds the display, that setting and the scroll remainders. Key posts map the virtual code to an
 * X keycode and may wrap the press in temporary modifier presses. Posts do nothing once the
 * display is no longer alive, and the others end with a flush if they sent anything.
 */
#include "platform/events/XTestEventPoster.h"

#include "platform/events/VirtualKeyTable.h"
#include "platform/log/Log.h"
#include "platform/x11/X11Display.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace platform::events {

namespace {

// Columns: modifier flag, virtual key code of its left key, of its right key;
// in the order in which the modifier keys are pressed.
struct ModifierKey {
    std::uint64_t flag;
    std::uint16_t left;
    std::uint16_t right;
};
// The right-hand codes serve only to see whether a modifier is already held; a temporary press
// uses the left key.
constexpr ModifierKey kModifierKeys[] = {
    { kFlagCommand, kKeyCommand, 0x36 },
    { kFlagShift, kKeyShift, 0x3C },
    { kFlagOption, kKeyOption, 0x3D },
    { kFlagControl, kKeyControl, 0x3E },
};

// Wheel buttons of X: up, down, left, right.
constexpr unsigned kWheelUp = 4, kWheelDown = 5, kWheelLeft = 6, kWheelRight = 7;

} // namespace

struct XTestEventPoster::Impl {
    std::unique_ptr<x11::X11Display> display;
    bool commandIsControl = false;
    int remainder[2] = { 0, 0 }; // pixels not yet scrolled, vertical and horizontal

    Display* dpy() const { return display->get(); }
    bool usable() const { return display->isAlive(); }

    std::optional<unsigned> keycodeFor(std::uint16_t macKeyCode) const
    {
        // Each Command key becomes the Control key on its own side. Because isHeld() also resolves
        // codes through here, a held Control key then counts as a held Command.
        if (commandIsControl && (macKeyCode == kKeyCommand || macKeyCode == 0x36))
            macKeyCode = macKeyCode == kKeyCommand ? kKeyControl : 0x3E;
        return xKeycodeForMacKeyCode(macKeyCode);
    }

    // The keymap is 256 bits, one per X keycode. Right Shift, 0x3C, has keycode 54 + 8 = 62, so
    // its state is bit 6 of byte 7. The check against 256 keeps the index inside the 32 bytes.
    bool isHeld(const char keymap[32], std::uint16_t macKeyCode) const
    {
        auto kc = keycodeFor(macKeyCode);
        return kc && *kc < 256 && (keymap[*kc / 8] & (1 << (*kc % 8)));
    }

    // The last argument of the XTest calls is a delay in milliseconds; CurrentTime is zero, so
    // there is none.
    void fakeKey(unsigned keycode, bool down) { XTestFakeKeyEvent(dpy(), keycode, down ? True : False, CurrentTime); }

    void keyDownWithFlags(unsigned keycode, std::uint64_t flags)
    {
        char keymap[32] = {};
        // The state is read once, before the first fake press, so the modifiers pressed below are
        // not mistaken for keys already held.
        XQueryKeymap(dpy(), keymap);
        std::vector<unsigned> pressed;
        for (const auto& m : kModifierKeys) {
            // A modifier already down on either side is neither pressed nor recorded, so the
            // release loop cannot let go of a key held by someone else.
            if (!(flags & m.flag) || isHeld(keymap, m.left) || isHeld(keymap, m.right))
                continue;
            if (auto kc = keycodeFor(m.left)) {
                fakeKey(*kc, true);
                pressed.push_back(*kc);
            }
        }
        fakeKey(keycode, true);
        // Released in reverse order of pressing, so the modifiers nest around the key.
        for (auto it = pressed.rbegin(); it != pressed.rend(); ++it)
            fakeKey(*it, false);
    }

    // Positive amounts use positiveButton. With 10 pixels per click, a remainder of 7 plus 16
    // pixels makes 23: two clicks, and 3 is kept. A total of -25 gives two clicks of
    // negativeButton and keeps -5.
    void scroll(int axis, std::int32_t pixels, unsigned positiveButton, unsigned negativeButton)
    {
        long total = long(remainder[axis]) + pixels;
        long clicks = total / kPixelsPerClick; // toward zero; the rest waits for more
        remainder[axis] = static_cast<int>(total - clicks * kPixelsPerClick);
        unsigned button = clicks > 0 ? positiveButton : negativeButton;
        for (long i = 0; i < std::labs(clicks); ++i) {
            XTestFakeButtonEvent(dpy(), button, True, CurrentTime);
            XTestFakeButtonEvent(dpy(), button, False, CurrentTime);
        }
    }
};

std::unique_ptr<XTestEventPoster> XTestEventPoster::open(const std::string& displayName)
{
    auto display = x11::X11Display::open(displayName);
    if (!display)
        return nullptr;
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(display->get(), &event, &error, &major, &minor)) {
        log::error("event poster: the X server has no XTest extension");
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->display = std::move(display);
    const char* command = std::getenv("VYR7K_COMMAND_KEY");
    // Only the exact value "ctrl" switches the key; an unset variable or other text leaves Command
    // as it is.
    impl->commandIsControl = command && std::strcmp(command, "ctrl") == 0;
    // make_unique cannot reach the private constructor, hence the plain new.
    return std::unique_ptr<XTestEventPoster>(new XTestEventPoster(std::move(impl)));
}

XTestEventPoster::XTestEventPoster(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

XTestEventPoster::~XTestEventPoster() = default;

void XTestEventPoster::postKey(KeySource source, std::uint16_t keyCode, bool down, std::uint64_t flags)
{
    if (!impl_->usable())
        return;
    auto keycode = impl_->keycodeFor(keyCode);
    if (!keycode) {
        log::error("event poster: virtual key code %u has no X key; dropped", unsigned(keyCode));
        return;
    }
    // A modifier key from the private source is held until its key-up; the
    // key events of keystrokes bring their own modifiers.
    if (source == KeySource::Default && down && (flags & kModifierFlags))
        impl_->keyDownWithFlags(*keycode, flags);
    else
        impl_->fakeKey(*keycode, down);
    // Xlib buffers requests, and no reply is awaited here that would push them out.
    XFlush(impl_->dpy());
}

void XTestEventPoster::postMouse(MouseEventType type, Point point, std::uint64_t)
{
    if (!impl_->usable())
        return;
    // The modifier keys of a mouse gesture are held through the private source.
    XTestFakeMotionEvent(impl_->dpy(), -1, static_cast<int>(point.x), static_cast<int>(point.y), CurrentTime);
    // The pointer has moved already, so the button acts at the new point. Moved and LeftDragged
    // stop at the motion; a drag relies on the button still being down from LeftDown.
    if (type == MouseEventType::LeftDown || type == MouseEventType::LeftUp)
        XTestFakeButtonEvent(impl_->dpy(), 1, type == MouseEventType::LeftDown ? True : False, CurrentTime);
    XFlush(impl_->dpy());
}

void XTestEventPoster::postScrollWheel(std::uint32_t wheelCount, std::int32_t wheel1, std::int32_t wheel2)
{
    if (!impl_->usable())
        return;
    impl_->scroll(0, wheel1, kWheelUp, kWheelDown);
    // wheel2 counts only when the caller declares a second wheel.
    if (wheelCount >= 2)
        impl_->scroll(1, wheel2, kWheelLeft, kWheelRight);
    XFlush(impl_->dpy());
}

} // namespace platform::events
