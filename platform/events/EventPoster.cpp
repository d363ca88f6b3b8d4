/*
 * Builds and prints event records and picks the poster that delivers events. The factories of
 * PostedEvent set only the fields of their kind and leave the rest at their defaults, so two
 * records of the same event compare equal. makeEventPoster() reads the environment once and hands
 * back a poster in every case.
 */
#include "platform/events/EventPoster.h"

#include "platform/desktop/DesktopBackend.h"
#include "platform/events/FakeDeskEventPoster.h"
#include "platform/events/XTestEventPoster.h"

#include <cstdio>

namespace platform::events {

namespace {

const char* mouseName(MouseEventType t)
{
    switch (t) {
    case MouseEventType::Moved: return "mouse-moved";
    case MouseEventType::LeftDown: return "left-down";
    case MouseEventType::LeftDragged: return "left-dragged";
    case MouseEventType::LeftUp: return "left-up";
    }
    // Reached only by a value outside the enumeration; the switch has no default so that compilers
    // can warn about a new type left out.
    return "mouse";
}

} // namespace

PostedEvent PostedEvent::key(KeySource source, std::uint16_t keyCode, bool down, std::uint64_t flags)
{
    PostedEvent e;
    e.kind = Kind::Key;
    e.source = source;
    e.keyCode = keyCode;
    e.down = down;
    e.flags = flags;
    return e;
}

PostedEvent PostedEvent::mouseEvent(MouseEventType type, Point point, std::uint64_t flags)
{
    PostedEvent e;
    e.kind = Kind::Mouse;
    e.mouse = type;
    e.point = point;
    e.flags = flags;
    return e;
}

PostedEvent PostedEvent::scroll(std::uint32_t wheelCount, std::int32_t wheel1, std::int32_t wheel2)
{
    PostedEvent e;
    e.kind = Kind::Scroll;
    e.wheelCount = wheelCount;
    e.wheel1 = wheel1;
    e.wheel2 = wheel2;
    return e;
}

std::string PostedEvent::describe() const
{
    char text[160];
    switch (kind) {
    case Kind::Key:
        std::snprintf(text, sizeof text, "%s %u flags 0x%llx%s", down ? "key-down" : "key-up", unsigned(keyCode),
                      static_cast<unsigned long long>(flags), source == KeySource::Private ? " private" : "");
        break;
    case Kind::Mouse:
        // %g keeps six significant digits and drops trailing zeros: 100.0 prints as 100 and 100.25
        // as 100.25.
        std::snprintf(text, sizeof text, "%s %g %g flags 0x%llx", mouseName(mouse), point.x, point.y,
                      static_cast<unsigned long long>(flags));
        break;
    case Kind::Scroll:
        std::snprintf(text, sizeof text, "scroll %u %d %d", unsigned(wheelCount), int(wheel1), int(wheel2));
        break;
    }
    return text;
}

std::unique_ptr<EventPoster> makeEventPoster()
{
    auto backend = desktop::desktopBackendFromEnvironment();
    std::unique_ptr<EventPoster> poster;
    if (backend.kind == desktop::DesktopBackend::Kind::X11)
        poster = XTestEventPoster::open();
    else if (backend.kind == desktop::DesktopBackend::Kind::FakeDesk)
        poster = std::make_unique<FakeDeskEventPoster>(backend.socketPath);
    // Covers both a backend kind without a poster and an X11 poster that couldn't be opened, so
    // callers needn't test for null.
    if (!poster)
        poster = std::make_unique<NoEventPoster>();
    return poster;
}

} // namespace platform::events
