#include "driver/core/VYR7kIOProcessor.h"

#include "platform/log/Log.h"
#include "platform/midi/MidiPacketList.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(VYR7kIOProcessorPassThrough, HostMessagesGoOutUnchangedAndWholeOrNotAtAll)
{
    platform::midi::MidiPacketListBuilder builder(1024);
    ASSERT_TRUE(builder.add(0, Bytes {0x90, 0x3C, 0x7F}));
    ASSERT_TRUE(builder.add(0, Bytes {0xF0, 0x15, 0x25, 0x08, 0xF7}));
    const platform::midi::MidiPacketList list = builder.take();
    VYR7kIOProcessor processor;

    // capacity, bytes expected out
    const std::pair<std::uint32_t, Bytes> cases[] = {
        {4096, {0x90, 0x3C, 0x7F, 0xF0, 0x15, 0x25, 0x08, 0xF7}},
        {8, {0x90, 0x3C, 0x7F, 0xF0, 0x15, 0x25, 0x08, 0xF7}},
        {7, {0x90, 0x3C, 0x7F}},
        {2, {}},
    };
    for (const auto& [capacity, expected] : cases) {
        Bytes out(capacity + 1, 0xEE);
        const std::uint32_t count = processor.PreprocessOutput(list, out.data(), capacity);
        EXPECT_EQ(Bytes(out.begin(), out.begin() + count), expected) << "capacity " << capacity;
        EXPECT_EQ(out[capacity], 0xEE) << "nothing past the capacity";
    }
}

TEST(VYR7kIOProcessorPassThrough, SurfaceInputIsLoggedWithItsLength)
{
    platform::log::ScopedCapture log;
    VYR7kIOProcessor processor;
    Bytes reply = {0xF0, 0x15, 0x25, 0x03, 1, 0, 0, 0, 0, 0, 0xF7};
    processor.ProcessInput(reply.data(), std::uint32_t(reply.size()));
    EXPECT_TRUE(log.contains("ProcessInput 11 bytes: F0 15 25 03 01 00 00 00 00 00 F7"));
}

} // namespace
