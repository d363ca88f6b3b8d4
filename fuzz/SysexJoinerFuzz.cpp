// The test host's joiner of system-exclusive pieces (vyr7k-midi handshake).
// The input is packets, each as a length byte followed by that many bytes.
//
// Rules: the messages hold exactly the bytes given, in order, less the
// real-time ones and what still waits; every message that starts with F0
// ends at its F7 or where the next status byte cut it short.
#include "fuzz/support/FuzzCheck.h"
#include "tools/support/SysexJoiner.h"

#include <algorithm>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::InputCursor input(data, size);
    tools::SysexJoiner joiner;
    std::vector<std::uint8_t> given, joined;
    while (!input.empty()) {
        const auto packet = input.take(input.takeByte());
        std::copy_if(packet.begin(), packet.end(), std::back_inserter(given), [](std::uint8_t b) { return b < 0xF8; });
        for (const auto& message : joiner.add(packet)) {
            FUZZ_CHECK(!message.empty());
            if (message[0] == 0xF0 && message.size() > 2)
                FUZZ_CHECK(std::none_of(message.begin() + 1, message.end() - 1, [](std::uint8_t b) { return b >= 0x80; }));
            joined.insert(joined.end(), message.begin(), message.end());
        }
    }
    FUZZ_CHECK(joined.size() <= given.size() && std::equal(joined.begin(), joined.end(), given.begin()));
    FUZZ_CHECK(joiner.pending() || joined.size() == given.size());
    return 0;
}
