// FakeDeskEventPoster: posts events to a vyr7k-fakedesk, which logs them.
#pragma once

#include "platform/events/EventPoster.h"

#include <memory>
#include <string>

namespace platform::fakedesk {
class FakeDeskClient;
}

namespace platform::events {

class FakeDeskEventPoster final : public EventPoster {
public:
    explicit FakeDeskEventPoster(const std::string& socketPath);
    // Only declared here: client_ points to a type this header merely forward-declares, and
    // deleting it needs the complete type.
    ~FakeDeskEventPoster() override;

    void postKey(KeySource source, std::uint16_t keyCode, bool down, std::uint64_t flags) override;
    void postMouse(MouseEventType type, Point point, std::uint64_t flags) override;
    void postScrollWheel(std::uint32_t wheelCount, std::int32_t wheel1, std::int32_t wheel2) override;

private:
    void post(const PostedEvent& event);
    // Sole owner of the client, so the poster cannot be copied.
    std::unique_ptr<fakedesk::FakeDeskClient> client_;
};

} // namespace platform::events
