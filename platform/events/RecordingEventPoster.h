// RecordingEventPoster: keeps every posted event in order, for tests.
#pragma once

#include "platform/events/EventPoster.h"

#include <vector>

namespace platform::events {

class RecordingEventPoster final : public EventPoster {
public:
    void postKey(KeySource source, std::uint16_t keyCode, bool down, std::uint64_t flags) override;
    void postMouse(MouseEventType type, Point point, std::uint64_t flags) override;
    void postScrollWheel(std::uint32_t wheelCount, std::int32_t wheel1, std::int32_t wheel2) override;

    // Gives a reference to the live list, not a snapshot: later posts show up in it and may move
    // its elements, and clear() empties it. Copy what must outlast either.
    const std::vector<PostedEvent>& events() const { return events_; }
    void clear() { events_.clear(); }

private:
    std::vector<PostedEvent> events_;
};

} // namespace platform::events
