// The framing that every unit of the surface shares, and the decoded form of
// one surface event.
//
// The surface speaks MIDI over its TCP link: channel messages for switches,
// encoders, faders, jog and shuttle, and system-exclusive messages (at most
// kMaxSysexLength bytes, F0 ... F7) for identification, modes, lamps and
// displays. Byte 1 of every system-exclusive message is the manufacturer
// number, byte 2 the addressed unit; a unit connected through the main unit
// is addressed as the main unit followed by its own unit byte.
#pragma once

#include <cstdint>
#include <span>

inline constexpr std::uint8_t kSysexStart = 0xF0;
inline constexpr std::uint8_t kSysexEnd = 0xF7;
inline constexpr std::uint32_t kMaxSysexLength = 64;
inline constexpr std::uint8_t kSurfaceManufacturer = 0x15;

// Byte 2 of a system-exclusive message, or byte 3 behind the main unit.
enum class SurfaceUnit : std::uint8_t {
    Main = 0x25,
    FramoraAlone = 0x27,  // the LCD-button panel working alone
    IrisyneAlone = 0x28,  // the colour-grading unit working alone
    Spanlo = 0x51,        // behind the main unit from here on
    Framora = 0x54,
    Irisyne = 0x55,
    Wayvern = 0x56,
};

// The command byte after the unit bytes, for the main unit.
enum class MainUnitCommand : std::uint8_t {
    HostMode = 0x02,
    Identity = 0x03,
    ShuttleRequest = 0x08,
    ShuttleReply = 0x0F,
    LCDText = 0x43,
    LCDBlank = 0x44,
};

// Marks a row of a translation table that names no control.
inline constexpr std::uint32_t kNoSurfaceGroup = 0xFFFFFFFF;

// A control of the driver's layer: group, control index and axis (0 or 1;
// controls with one axis use 0).
struct SurfaceControlAddress {
    std::uint32_t group = 0;
    std::uint32_t control = 0;
    std::uint32_t axis = 0;
    friend bool operator==(const SurfaceControlAddress&, const SurfaceControlAddress&) = default;
};

// One decoded surface event: value is 1 or 0 for press and release, 0 to 127
// for faders and a 7-bit signed step for encoders, jog, shuttle, trackballs
// and joysticks.
struct SurfaceEvent {
    std::uint32_t group = 0;
    std::uint32_t control = 0;
    std::int32_t value = 0;
    std::uint32_t axis = 0;
    friend bool operator==(const SurfaceEvent&, const SurfaceEvent&) = default;
};

// Whether msg is one three-byte channel message with the status byte
// `status`, the only shape of unit input. Its two data bytes have the top
// bit clear: a byte with it set is a status byte, never a code or a value.
constexpr bool IsThreeByteMessage(std::span<const std::uint8_t> msg, std::uint8_t status)
{
    return msg.size() == 3 && msg[0] == status && msg[1] < 0x80 && msg[2] < 0x80;
}

// A data byte as a 7-bit signed step: bit 6 set counts as d - 128 (0x7F is
// -1, 0x40 is -64); without bit 6 it is d.
constexpr std::int32_t SevenBitSigned(std::uint8_t d)
{
    return (d & 0x40) ? std::int32_t(d) - 128 : std::int32_t(d);
}
