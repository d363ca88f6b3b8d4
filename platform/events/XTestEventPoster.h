// XTestEventPoster: posts events into an X server through the XTest
// extension.
//
// Keys go through VirtualKeyTable; unknown codes are dropped with one log
// line. The Command modifier is Super unless VYR7K_COMMAND_KEY=ctrl makes it
// Ctrl; Option is Alt, Control is Ctrl, Shift is Shift. X events carry no
// modifier flags, so a key-down whose flags name modifiers that are not held
// just before it presses them first and releases them right after it (the
// key-up carries no flags); modifier keys held through the private source
// are left alone. Scroll amounts in pixels become wheel clicks of
// kPixelsPerClick each, the remainder kept per axis.
#pragma once

#include "platform/events/EventPoster.h"

#include <memory>
#include <string>

namespace platform::events {

class XTestEventPoster final : public EventPoster {
public:
    static constexpr int kPixelsPerClick = 10;

    // `display` empty: $DISPLAY. Nothing without a display or XTest.
    static std::unique_ptr<XTestEventPoster> open(const std::string& display = {});
    ~XTestEventPoster() override;

    void postKey(KeySource source, std::uint16_t keyCode, bool down, std::uint64_t flags) override;
    void postMouse(MouseEventType type, Point point, std::uint64_t flags) override;
    void postScrollWheel(std::uint32_t wheelCount, std::int32_t wheel1, std::int32_t wheel2) override;

    struct Impl;

private:
    explicit XTestEventPoster(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace platform::events
