/*
 * Delivers events to a fake desktop over a socket. The three public methods turn their arguments
 * into a PostedEvent, and post() encodes it into one "post" request on the client that the object
 * owns. The reply is dropped, so callers don't learn whether an event arrived.
 */
#include "platform/events/FakeDeskEventPoster.h"

#include "platform/fakedesk/FakeDeskProtocol.h"

namespace platform::events {

FakeDeskEventPoster::FakeDeskEventPoster(const std::string& socketPath)
    : client_(std::make_unique<fakedesk::FakeDeskClient>(socketPath))
{
}

FakeDeskEventPoster::~FakeDeskEventPoster() = default;

// The single way out for all kinds of event.
void FakeDeskEventPoster::post(const PostedEvent& event)
{
    auto request = fakedesk::makeRequest("post");
    request.set("Event", fakedesk::encodeEvent(event));
    (void)client_->request(std::move(request)); // posting is silent, as on a real desktop
}

void FakeDeskEventPoster::postKey(KeySource source, std::uint16_t keyCode, bool down, std::uint64_t flags)
{
    post(PostedEvent::key(source, keyCode, down, flags));
}

void FakeDeskEventPoster::postMouse(MouseEventType type, Point point, std::uint64_t flags)
{
    post(PostedEvent::mouseEvent(type, point, flags));
}

void FakeDeskEventPoster::postScrollWheel(std::uint32_t wheelCount, std::int32_t wheel1, std::int32_t wheel2)
{
    post(PostedEvent::scroll(wheelCount, wheel1, wheel2));
}

} // namespace platform::events
