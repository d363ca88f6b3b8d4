/*
 * Recognises the main unit's link messages by comparing length and fixed leading bytes with the
 * header's templates, then reads values at fixed offsets.
 */
#include "driver/core/VYR7100Protocol.h"

#include "driver/core/SurfaceFraming.h"

#include <algorithm>

namespace {

bool startsWith(std::span<const std::uint8_t> msg, std::span<const std::uint8_t> prefix)
{
    // Size goes first: std::equal reads prefix.size() bytes of msg and would overrun a shorter
    // one.
    return msg.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), msg.begin());
}

} // namespace

bool MessageIsVYR7100IDRequest(std::span<const std::uint8_t> msg)
{
    return std::ranges::equal(msg, VYR_7100_IDReq_Command);
}

std::optional<VYR7100IdentityReply> MessageIsVYR7100IDReply(std::span<const std::uint8_t> msg)
{
    if (msg.size() != VYR_7100_IDReply.size() || !startsWith(msg, std::span(VYR_7100_IDReply).first(4)))
        return std::nullopt;
    // The exact length check keeps indices 4 to 9 in range; bytes 01 32 give 1 + 50 / 100 = 1.5.
    return VYR7100IdentityReply{float(msg[4]) + float(msg[5]) / 100.0f, msg[6], msg[7], msg[8], msg[9]};
}

std::optional<std::int32_t> MessageIsVYR7100ShuttleReply(std::span<const std::uint8_t> msg)
{
    // The position is a data byte; a byte with the top bit set is none.
    if (msg.size() != VYR_7100_ShuttleReply.size() || !startsWith(msg, std::span(VYR_7100_ShuttleReply).first(4))
        || msg[4] >= 0x80)
        return std::nullopt;
    // 0x00 to 0x3F give 0 to 63, 0x40 to 0x7F give -64 to -1.
    return SevenBitSigned(msg[4]);
}
