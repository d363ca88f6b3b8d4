/*
 * Converts origins and sizes held as doubles into the 32-bit words of fixed-size records, passed
 * to the base in payload order. The values are clamped first, because casting an out-of-range
 * double to an integer is undefined.
 */
#include "ipc/SMessageSpec.h"

#include <cmath>
#include <limits>

SMessageSpec::~SMessageSpec() = default;

std::int32_t SaturatingTruncateToInt32(double value)
{
    // NaN fails both range comparisons below and would otherwise reach the cast.
    if (std::isnan(value))
        return 0;
    constexpr auto lowest = std::numeric_limits<std::int32_t>::min();
    constexpr auto highest = std::numeric_limits<std::int32_t>::max();
    if (value <= double(lowest))
        return lowest;
    if (value >= double(highest))
        return highest;
    return static_cast<std::int32_t>(value); // truncates toward zero
}

namespace {

// Negative values keep their two's complement bits: -1.5 truncates to -1 and becomes 0xFFFFFFFF.
std::uint32_t coordinate(double value)
{
    return static_cast<std::uint32_t>(SaturatingTruncateToInt32(value));
}

} // namespace

SPointSizeSpec::SPointSizeSpec(platform::Point origin, platform::Size size)
    : SFixedMessageSpec({coordinate(origin.x), coordinate(origin.y), coordinate(size.width), coordinate(size.height)})
{
}

STargetPointSizeSpec::STargetPointSizeSpec(std::uint32_t index, platform::Point origin, platform::Size size)
    : SFixedMessageSpec(
        {index, coordinate(origin.x), coordinate(origin.y), coordinate(size.width), coordinate(size.height)})
{
}
