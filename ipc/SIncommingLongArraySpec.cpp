/*
 * Decodes the payload into locals and stores them in the members last, so a refused payload leaves
 * the earlier contents in place.
 */
#include "ipc/SIncommingLongArraySpec.h"

#include "ipc/PayloadCursor.h"

SIncommingLongArraySpec::SIncommingLongArraySpec() : SMessageSpec(8) {}

bool SIncommingLongArraySpec::Deserialize(std::span<const std::uint8_t> payload)
{
    PayloadReader reader(payload);
    std::uint32_t count = 0;
    std::uint32_t extra = 0;
    // Division avoids a 32-bit wrap of 4 * count; with 12 bytes left, count may be at most 3.
    if (!reader.readU32(count) || !reader.readU32(extra) || count > reader.remaining() / 4)
        return false;
    std::vector<std::uint32_t> indices(count);
    for (auto& index : indices)
        (void)reader.readU32(index); // in bounds: checked above
    extraValue_ = extra;
    indices_ = std::move(indices);
    serialBufferSize_ = static_cast<std::uint32_t>(reader.offset());
    return true;
}
