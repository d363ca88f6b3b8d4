#include "driver/model/VYR7100Codec.h"

namespace {

// The main unit's other switches, one row per switch number d = 0..61.
// Columns: group, first switch number of the run, first control of the run;
// control = d - first switch number + first control.
struct MiscSwitchRow {
    std::uint32_t group;
    std::uint32_t firstSwitch;
    std::uint32_t firstControl;
};

constexpr MiscSwitchRow translationInfo[kMiscSwitchCount] = {
    {5, 0x00, 0}, // 0x00 F1-F8
    {5, 0x00, 0}, // 0x01 F1-F8
    {5, 0x00, 0}, // 0x02 F1-F8
    {5, 0x00, 0}, // 0x03 F1-F8
    {5, 0x00, 0}, // 0x04 F1-F8
    {5, 0x00, 0}, // 0x05 F1-F8
    {5, 0x00, 0}, // 0x06 F1-F8
    {5, 0x00, 0}, // 0x07 F1-F8
    {2, 0x08, 0}, // 0x08 W1-W7
    {2, 0x08, 0}, // 0x09 W1-W7
    {2, 0x08, 0}, // 0x0A W1-W7
    {2, 0x08, 0}, // 0x0B W1-W7
    {2, 0x08, 0}, // 0x0C W1-W7
    {2, 0x08, 0}, // 0x0D W1-W7
    {2, 0x08, 0}, // 0x0E W1-W7
    {0, 0x0F, 0}, // 0x0F M1-M5
    {0, 0x0F, 0}, // 0x10 M1-M5
    {0, 0x0F, 0}, // 0x11 M1-M5
    {0, 0x0F, 0}, // 0x12 M1-M5
    {0, 0x0F, 0}, // 0x13 M1-M5
    {15, 0x14, 0}, // 0x14 Shift
    {14, 0x15, 3}, // 0x15 Left
    {14, 0x16, 1}, // 0x16 Right
    {14, 0x17, 0}, // 0x17 Up
    {14, 0x18, 2}, // 0x18 Down
    {7, 0x19, 0}, // 0x19 Bank 1-4
    {7, 0x19, 0}, // 0x1A Bank 1-4
    {7, 0x19, 0}, // 0x1B Bank 1-4
    {7, 0x19, 0}, // 0x1C Bank 1-4
    {15, 0x1D, 1}, // 0x1D Assign/Utility
    {kNoSurfaceGroup, 0x00, 0}, // 0x1E no switch
    {kNoSurfaceGroup, 0x00, 0}, // 0x1F no switch
    {8, 0x20, 0}, // 0x20 Right Page 1-8
    {8, 0x20, 0}, // 0x21 Right Page 1-8
    {8, 0x20, 0}, // 0x22 Right Page 1-8
    {8, 0x20, 0}, // 0x23 Right Page 1-8
    {8, 0x20, 0}, // 0x24 Right Page 1-8
    {8, 0x20, 0}, // 0x25 Right Page 1-8
    {8, 0x20, 0}, // 0x26 Right Page 1-8
    {8, 0x20, 0}, // 0x27 Right Page 1-8
    {13, 0x28, 0}, // 0x28 keypad
    {13, 0x28, 0}, // 0x29 keypad
    {13, 0x28, 0}, // 0x2A keypad
    {13, 0x28, 0}, // 0x2B keypad
    {13, 0x28, 0}, // 0x2C keypad
    {13, 0x28, 0}, // 0x2D keypad
    {13, 0x28, 0}, // 0x2E keypad
    {13, 0x28, 0}, // 0x2F keypad
    {13, 0x28, 0}, // 0x30 keypad
    {13, 0x28, 0}, // 0x31 keypad
    {13, 0x28, 0}, // 0x32 keypad
    {13, 0x28, 0}, // 0x33 keypad
    {13, 0x28, 0}, // 0x34 keypad
    {13, 0x28, 0}, // 0x35 keypad
    {13, 0x28, 0}, // 0x36 keypad
    {13, 0x28, 0}, // 0x37 keypad
    {1, 0x38, 0}, // 0x38 transport
    {1, 0x38, 0}, // 0x39 transport
    {1, 0x38, 0}, // 0x3A transport
    {1, 0x38, 0}, // 0x3B transport
    {1, 0x38, 0}, // 0x3C transport
    {14, 0x3D, 4}, // 0x3D Center
};

// 1 where the lamp of other switch d responds to MIDI; one byte per d.
constexpr std::uint8_t kMiscSwitchRespondsToMIDI[kMiscSwitchCount] = {
    1, 1, 1, 1, 1, 1, 1, 1, // 0x00
    0, 0, 0, 0, 0, 0, 0, 1, // 0x08
    1, 1, 1, 1, 1, 0, 0, 0, // 0x10
    0, 1, 1, 1, 1, 1, 0, 0, // 0x18
    1, 1, 1, 1, 1, 1, 1, 1, // 0x20
    0, 0, 0, 0, 0, 0, 0, 0, // 0x28
    0, 0, 0, 0, 0, 0, 0, 0, // 0x30
    1, 1, 1, 1, 1, 0, // 0x38
};

// How a main-unit input row finds its control and value.
enum class ControlFrom {
    ChannelStripSwitch, // the channel-strip rule on the value byte
    MiscSwitch,         // the translation table on the value byte
    ValueByte,          // the value byte is the control
    Controller,         // controller - first controller + first control
};

enum class ValueFrom {
    Pressed,  // 1
    Released, // 0
    Raw,      // the value byte
    Signed,   // the value byte as 7-bit signed
};

// Main-unit input (controller messages on channel 16). Columns: first and
// last controller number, group, first control, where the control comes
// from, where the value comes from. Controllers in no row are not main-unit
// messages.
struct InputRow {
    std::uint8_t firstController;
    std::uint8_t lastController;
    std::uint32_t group;
    std::uint32_t firstControl;
    ControlFrom control;
    ValueFrom value;
};

constexpr InputRow kMainUnitInput[] = {
    {0x00, 0x00, 0, 0, ControlFrom::ChannelStripSwitch, ValueFrom::Pressed},
    {0x01, 0x01, 0, 0, ControlFrom::ChannelStripSwitch, ValueFrom::Released},
    {0x02, 0x02, 0, 0, ControlFrom::ChannelStripSwitch, ValueFrom::Pressed},
    {0x03, 0x03, 0, 0, ControlFrom::ChannelStripSwitch, ValueFrom::Released},
    {0x10, 0x10, 20, 0, ControlFrom::ValueByte, ValueFrom::Pressed},   // fader touched
    {0x11, 0x11, 20, 0, ControlFrom::ValueByte, ValueFrom::Released},  // fader released
    {0x12, 0x12, 0, 0, ControlFrom::MiscSwitch, ValueFrom::Pressed},
    {0x13, 0x13, 0, 0, ControlFrom::MiscSwitch, ValueFrom::Released},
    {0x20, 0x3F, 21, 0, ControlFrom::Controller, ValueFrom::Raw},      // fader position
    {0x60, 0x64, 4, 0, ControlFrom::Controller, ValueFrom::Signed},    // right encoders
    {0x65, 0x65, 1, 5, ControlFrom::Controller, ValueFrom::Signed},    // jog wheel
    {0x66, 0x66, 1, 6, ControlFrom::Controller, ValueFrom::Signed},    // shuttle ring
};

// Channel strips come in banks of this many, each switch kind a run of them.
constexpr std::uint32_t kStripsPerBank = 8;
constexpr std::uint32_t kSwitchesPerBank = 32;
constexpr std::uint32_t kFirstStripGroup = 16;
// Fader touch sensors are numbered by the value byte, one per fader.
constexpr std::uint8_t kFaderCount = 32;

std::int32_t valueFor(ValueFrom rule, std::uint8_t d)
{
    switch (rule) {
    case ValueFrom::Pressed:
        return 1;
    case ValueFrom::Released:
        return 0;
    case ValueFrom::Raw:
        return d;
    case ValueFrom::Signed:
        return SevenBitSigned(d);
    }
    return 0;
}

std::optional<SurfaceControlAddress> controlFor(const InputRow& row, std::uint8_t c, std::uint8_t d)
{
    switch (row.control) {
    case ControlFrom::ChannelStripSwitch:
        return ChannelSwitchToGroupAndControl(d);
    case ControlFrom::MiscSwitch:
        return MiscSwitchToGroupAndControl(d);
    case ControlFrom::ValueByte:
        if (d >= kFaderCount)
            return std::nullopt;
        return SurfaceControlAddress{row.group, d};
    case ControlFrom::Controller:
        return SurfaceControlAddress{row.group, c - row.firstController + row.firstControl};
    }
    return std::nullopt;
}

} // namespace

std::optional<SurfaceEvent> VYR7100MsgToGroupControlAndValue(std::span<const std::uint8_t> msg)
{
    if (!IsThreeByteMessage(msg, kVYR7100InputStatus))
        return std::nullopt;
    const std::uint8_t c = msg[1];
    const std::uint8_t d = msg[2];
    for (const auto& row : kMainUnitInput) {
        if (c < row.firstController || c > row.lastController)
            continue;
        const auto control = controlFor(row, c, d);
        if (!control)
            return std::nullopt;
        return SurfaceEvent{control->group, control->control, valueFor(row.value, d), 0};
    }
    return std::nullopt;
}

SurfaceControlAddress ChannelSwitchToGroupAndControl(std::uint8_t d)
{
    const std::uint32_t bank = d / kSwitchesPerBank;
    const std::uint32_t k = d % kSwitchesPerBank;
    return {kFirstStripGroup + k / kStripsPerBank, bank * kStripsPerBank + k % kStripsPerBank};
}

std::optional<SurfaceControlAddress> MiscSwitchToGroupAndControl(std::uint8_t d)
{
    if (d >= kMiscSwitchCount || translationInfo[d].group == kNoSurfaceGroup)
        return std::nullopt;
    const auto& row = translationInfo[d];
    return SurfaceControlAddress{row.group, d - row.firstSwitch + row.firstControl};
}

bool VYR7kSwitchRespondsToMIDI(std::uint8_t d)
{
    return d < kMiscSwitchCount && kMiscSwitchRespondsToMIDI[d] == 1;
}
