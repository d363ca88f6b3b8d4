/*
 * Turns each posted key, mouse or scroll call into a PostedEvent and appends it to one vector, so
 * the recorded order is the call order and nothing reaches a real desktop.
 */
#include "platform/events/RecordingEventPoster.h"

namespace platform::events {

void RecordingEventPoster::postKey(KeySource source, std::uint16_t keyCode, bool down, std::uint64_t flags)
{
    events_.push_back(PostedEvent::key(source, keyCode, down, flags));
}

void RecordingEventPoster::postMouse(MouseEventType type, Point point, std::uint64_t flags)
{
    events_.push_back(PostedEvent::mouseEvent(type, point, flags));
}

void RecordingEventPoster::postScrollWheel(std::uint32_t wheelCount, std::int32_t wheel1, std::int32_t wheel2)
{
    events_.push_back(PostedEvent::scroll(wheelCount, wheel1, wheel2));
}

} // namespace platform::events
