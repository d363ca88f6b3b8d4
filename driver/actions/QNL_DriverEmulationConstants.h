// QNL_DriverEmulationConstants: the numbers of the standard control surface
// that a keyset can emulate towards a host application (emulation mode 1,
// A, or 2, B), shared by the emulation actions, the emulated displays and
// the handshake responders.
//
// Every system-exclusive message of the emulated protocol begins with
// kEmulationModeABSysexHeader followed by the device byte of the emulated
// device (DeviceByteForMode). Emulated buttons are notes: a button group's
// base note plus the control (EmulationModeABButtonIdByte). A keyset whose
// signature is that of the older video editor exchanges fader positions
// through two value maps instead of plain 7-bit values.
//
// Pure functions and constant tables; any thread.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

class QNL_DriverEmulationConstants {
public:
    static constexpr std::array<std::uint8_t, 4> kEmulationModeABSysexHeader {0xF0, 0x00, 0x00, 0x66};
    // The device bytes of modes A and B.
    static constexpr std::uint8_t kModeADeviceByte = 0x14;
    static constexpr std::uint8_t kModeBDeviceByte = 0x10;
    // The base note of each of the 21 button groups.
    static constexpr std::uint32_t kButtonGroups = 21;
    static const std::array<std::uint8_t, kButtonGroups> kEmulationButtonGroupToBaseID;
    // The signature of the older video editor's keysets, whose faders use
    // the value maps below.
    static const std::uint32_t kOldEditorSignature;

    // The note of control `control` of button group `group`; 0 for a group
    // of 21 or more; empty for a note that would pass 0x7F (no data byte
    // may), which the button then neither sends nor answers.
    static std::optional<std::uint8_t> EmulationModeABButtonIdByte(std::uint32_t group, std::uint32_t control);
    // True when the first n bytes of a and b are equal (true for n = 0).
    static bool ByteStreamsMatch(const std::uint8_t* a, const std::uint8_t* b, std::uint32_t n);
    // 0x14 for mode 1, 0x10 for mode 2, 0 for any other mode (no emulation).
    static std::uint8_t DeviceByteForMode(std::uint32_t mode);

    // The older video editor's 14-bit pitch bend {LSB, MSB} for each 7-bit
    // surface fader value; rising with the row.
    static const std::array<std::array<std::uint8_t, 2>, 128> kSurfaceToOldEditorFaderValues;
    // The 14-bit pitch-bend value of each of 256 half steps of the surface
    // fader, ascending; MapOldEditorValueToSurfaceValue searches it.
    static const std::array<std::uint32_t, 256> kOldEditorToSurfaceFaderValues;
    // The 7-bit surface fader value nearest to the older video editor's
    // pitch bend (lsb, msb), at most 127.
    static std::uint8_t MapOldEditorValueToSurfaceValue(std::uint8_t lsb, std::uint8_t msb);
};
