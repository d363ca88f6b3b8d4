/*
 * Packs a target and a block of bytes into one payload and unpacks it again; the length worked out
 * on construction or reading sets the buffer size in Serialize.
 */
#include "ipc/SServerSpec.h"

#include "ipc/PayloadCursor.h"

#include <algorithm>

namespace {

constexpr std::uint32_t kHeaderSize = 8;

// Rounds up to an even length: 5 bytes give 8 + 5 + 1 = 14, 4 bytes give 12. For kMaxBytes the sum
// is 0xFFFFFFFE, so it does not wrap.
std::uint32_t payloadSizeFor(std::uint32_t count)
{
    return kHeaderSize + count + (count & 1);
}

} // namespace

SServerSpec::SServerSpec() : SMessageSpec(kHeaderSize) {}

SServerSpec::SServerSpec(std::uint32_t target, std::span<const std::uint8_t> bytes)
    : target_(target), bytes_(bytes.begin(), bytes.begin() + std::min<std::size_t>(bytes.size(), kMaxBytes))
{
    serialBufferSize_ = payloadSizeFor(static_cast<std::uint32_t>(bytes_.size()));
}

std::span<const std::uint8_t> SServerSpec::Serialize()
{
    // The zero fill also supplies the pad byte, which is not written below.
    serialBuffer_.assign(serialBufferSize_, 0);
    PayloadWriter writer(serialBuffer_);
    writer.writeU32(target_);
    writer.writeU32(static_cast<std::uint32_t>(bytes_.size()));
    writer.writeBytes(bytes_);
    return serialBuffer_;
}

bool SServerSpec::Deserialize(std::span<const std::uint8_t> payload)
{
    PayloadReader reader(payload);
    std::uint32_t target = 0;
    std::uint32_t count = 0;
    if (!reader.readU32(target) || !reader.readU32(count) || count > reader.remaining() || count > kMaxBytes)
        return false;
    target_ = target;
    const auto start = payload.begin() + kHeaderSize;
    bytes_.assign(start, start + count);
    // Counts the pad byte even if the payload ended without it.
    serialBufferSize_ = payloadSizeFor(count);
    return true;
}
