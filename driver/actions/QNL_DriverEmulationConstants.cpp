#include "driver/actions/QNL_DriverEmulationConstants.h"

#include "platform/plist/FourCharCode.h"

#include <algorithm>
#include <cstring>

namespace {

// A row of a value map that the emulated protocol fixes: (row, 14-bit
// value). The rows between two fixed rows are our own, rising in a straight
// line from one to the next; they are placeholders until measured values
// take their place.
struct FixedRow {
    std::uint32_t row;
    std::uint32_t value;
};

// Surface value -> the older video editor's pitch bend, as (MSB << 7) | LSB:
// 0 -> {0, 0}, 1 -> {0, 1}, 2 -> {16, 2}, 13 -> {0, 14}, 62 -> {0, 67},
// 126 -> {21, 127}, 127 -> {127, 127}.
constexpr FixedRow kSurfaceToOldEditorFixed[] = {
    {0, 0}, {1, 1 << 7}, {2, (2 << 7) | 16}, {13, 14 << 7}, {62, 67 << 7}, {126, (127 << 7) | 21}, {127, 16383},
};

// Half steps of the surface fader -> pitch bend: rows 0-6 are 0, row 7 is
// 198, row 128 is 8383, row 254 is 16331, row 255 is 16383.
constexpr FixedRow kOldEditorToSurfaceFixed[] = {
    {0, 0}, {6, 0}, {7, 198}, {128, 8383}, {254, 16331}, {255, 16383},
};

template <std::size_t Rows, std::size_t Fixed>
constexpr std::array<std::uint32_t, Rows> interpolated(const FixedRow (&fixed)[Fixed])
{
    std::array<std::uint32_t, Rows> values {};
    for (std::size_t i = 0; i + 1 < Fixed; ++i) {
        const FixedRow a = fixed[i], b = fixed[i + 1];
        for (std::uint32_t row = a.row; row <= b.row; ++row)
            values[row] = a.value + (b.value - a.value) * (row - a.row) / (b.row - a.row);
    }
    return values;
}

constexpr auto kSurfaceToOldEditor14Bit = interpolated<128>(kSurfaceToOldEditorFixed);
constexpr auto kOldEditorToSurface = interpolated<256>(kOldEditorToSurfaceFixed);

constexpr bool risesFrom(const auto& values, std::size_t first)
{
    for (std::size_t i = first + 1; i < values.size(); ++i)
        if (values[i] <= values[i - 1])
            return false;
    return true;
}
// The search below relies on the rows rising after the first ones at 0.
static_assert(risesFrom(kSurfaceToOldEditor14Bit, 0));
static_assert(risesFrom(kOldEditorToSurface, 6));

constexpr std::array<std::array<std::uint8_t, 2>, 128> splitLsbMsb(const std::array<std::uint32_t, 128>& values)
{
    std::array<std::array<std::uint8_t, 2>, 128> rows {};
    for (std::size_t i = 0; i < values.size(); ++i)
        rows[i] = {std::uint8_t(values[i] & 0x7F), std::uint8_t(values[i] >> 7)};
    return rows;
}

// Note of control c of button groups 9 and 14, whose notes jump.
constexpr std::uint32_t kGlobalViewGroup = 9, kGlobalViewJump = 0x3D;
constexpr std::uint32_t kMiscGroup = 14, kMiscFirstAfterJump = 7, kMiscJump = 0x5D;
constexpr std::uint64_t kHighestNote = 0x7F;

} // namespace

const std::array<std::uint8_t, QNL_DriverEmulationConstants::kButtonGroups>
    QNL_DriverEmulationConstants::kEmulationButtonGroupToBaseID = {
        0x5B, // 0 transport
        0x36, // 1 fkey
        0x60, // 2 cursor
        0x2E, // 3 bank_change
        0x28, // 4 assignment
        0x50, // 5 utilities
        0x4F, // 6 group
        0x35, // 7 smpte/beats
        0x32, // 8 flip
        0x33, // 9 global view
        0x34, // 10 name/value
        0x46, // 11 modifiers
        0x4A, // 12 automation
        0x66, // 13 user switch
        0x54, // 14 miscellaneous
        0x00, // 15 record/ready
        0x08, // 16 solo
        0x10, // 17 mute
        0x18, // 18 select
        0x20, // 19 pot switch
        0x68, // 20 touch sensor
};

const std::uint32_t QNL_DriverEmulationConstants::kOldEditorSignature = platform::fourCC("KeyG");

const std::array<std::array<std::uint8_t, 2>, 128> QNL_DriverEmulationConstants::kSurfaceToOldEditorFaderValues =
    splitLsbMsb(kSurfaceToOldEditor14Bit);

const std::array<std::uint32_t, 256> QNL_DriverEmulationConstants::kOldEditorToSurfaceFaderValues =
    kOldEditorToSurface;

std::optional<std::uint8_t> QNL_DriverEmulationConstants::EmulationModeABButtonIdByte(std::uint32_t group,
                                                                                     std::uint32_t control)
{
    if (group >= kButtonGroups)
        return 0;
    std::uint64_t note = std::uint64_t(kEmulationButtonGroupToBaseID[group]) + control;
    if (group == kGlobalViewGroup && control >= 1)
        note = kGlobalViewJump + std::uint64_t(control);
    else if (group == kMiscGroup && control >= kMiscFirstAfterJump)
        note = kMiscJump + std::uint64_t(control);
    if (note > kHighestNote)
        return std::nullopt;
    return std::uint8_t(note);
}

bool QNL_DriverEmulationConstants::ByteStreamsMatch(const std::uint8_t* a, const std::uint8_t* b, std::uint32_t n)
{
    return n == 0 || std::memcmp(a, b, n) == 0;
}

std::uint8_t QNL_DriverEmulationConstants::DeviceByteForMode(std::uint32_t mode)
{
    switch (mode) {
    case 1:
        return kModeADeviceByte;
    case 2:
        return kModeBDeviceByte;
    default:
        return 0;
    }
}

std::uint8_t QNL_DriverEmulationConstants::MapOldEditorValueToSurfaceValue(std::uint8_t lsb, std::uint8_t msb)
{
    const auto& table = kOldEditorToSurfaceFaderValues;
    const std::uint32_t p = (std::uint32_t(msb & 0x7F) << 7) | (lsb & 0x7F);
    // Of two neighbouring rows, the nearer; a tie goes to the upper one.
    const auto pickClosest = [&](std::uint32_t a, std::uint32_t b) { return p - table[a] < table[b] - p ? a : b; };
    constexpr std::uint32_t kLast = 255;
    std::uint32_t row = 0;
    if (p > table[kLast - 1]) {
        row = kLast;
    } else if (p >= table[7]) {
        // Halving search over the rising rows; every step narrows [lo, hi),
        // so it ends within eight steps.
        std::uint32_t lo = 0, hi = kLast + 1, mid = 128;
        while (true) {
            if (table[mid] == p) {
                row = mid;
                break;
            }
            if (p < table[mid]) {
                if (p > table[mid - 1]) {
                    row = pickClosest(mid - 1, mid);
                    break;
                }
                hi = mid;
                mid = lo + (mid - lo) / 2;
                if (mid == 0)
                    break;
            } else {
                if (p < table[mid + 1]) {
                    row = pickClosest(mid, mid + 1);
                    break;
                }
                lo = mid;
                mid = mid + (hi - mid) / 2;
                if (mid > kLast - 1) {
                    row = kLast;
                    break;
                }
            }
        }
    }
    return std::uint8_t(std::min<std::uint32_t>((row & 1) + (row >> 1), 127));
}
