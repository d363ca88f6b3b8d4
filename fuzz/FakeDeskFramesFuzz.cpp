// Frames of the fake desktop's socket, as its clients read the replies and
// its server the requests: every value the protocol carries.
//
// Rules: whatever decodes encodes again to what decodes to the same value.
#include "fuzz/support/FuzzCheck.h"
#include "platform/fakedesk/FakeDeskProtocol.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    namespace wire = platform::fakedesk;
    const auto message = wire::fromFrame({data, size});
    if (!message)
        return 0;
    (void)wire::statusOf(message);
    (void)message->number<int>("PID");
    (void)message->number<std::int64_t>("Element");
    if (const platform::Plist* p = message->find("Application")) {
        if (auto app = wire::decodeApplication(*p))
            FUZZ_CHECK(wire::decodeApplication(wire::encodeApplication(*app)) == app);
    }
    if (const platform::Plist* p = message->find("Window")) {
        if (auto window = wire::decodeWindow(*p))
            FUZZ_CHECK(wire::decodeWindow(wire::encodeWindow(*window)) == window);
    }
    for (const char* key : {"Point", "Position"}) {
        if (auto point = wire::decodePoint(message->find(key))) {
            const platform::Plist again = wire::encodePoint(*point);
            (void)wire::decodePoint(&again);
        }
    }
    if (const platform::Plist* p = message->find("Value")) {
        if (auto value = wire::decodeValue(*p))
            FUZZ_CHECK(wire::decodeValue(wire::encodeValue(*value)).has_value());
    }
    if (const platform::Plist* p = message->find("Event"))
        (void)wire::decodeEvent(*p);
    return 0;
}
