// The console's per-control and per-display message tables.
//
// Every control (group, index) has a lamp, ring or LED message and the
// message the surface sends when it is touched; every display has a
// system-exclusive text template. The templates hold placeholder bytes that
// ControlMessageInfoToMessage and the text builders replace by the value, the
// on/off form, the control's controller number and the unit bytes of the
// expander units' current attachments. The tables are read-only and live for
// the whole program.
#pragma once

#include <cstdint>

struct PeripheralStatuses;

inline constexpr std::uint32_t kControlGroupCount = 41;
inline constexpr std::uint32_t kMaxControlsPerGroup = 400;
inline constexpr std::uint32_t kDisplayGroupCount = 4;
inline constexpr std::uint32_t kMaxDisplaysPerGroup = 400;
inline constexpr std::uint32_t kTouchSenseChannels = 32;

// One row of the control tables.
struct ControlMessageInfo {
    std::uint8_t message[16]; // template with placeholder bytes
    std::uint32_t length;     // template bytes used; 0 for no control
    std::uint8_t base;        // controller number of placeholder F4
    std::uint8_t flag;        // 1 when the message is to be sent
};

// One row of the display table. A row without a template (first byte 0)
// names no display.
struct DisplayMessageInfo {
    std::uint8_t message[16]; // template ending with F7
    std::uint8_t position;    // first character address in the unit's memory
    std::uint32_t width;      // characters of the display
};

// Controls and displays of each group, as the layer's init tables hold them.
std::uint32_t ControlsInGroup(std::uint32_t group);
std::uint32_t DisplaysInGroup(std::uint32_t group);

// Rows of the three tables; null outside 41 x 400 (controls) and 4 x 400
// (displays). Rows past a group's last control have length 0; rows past a
// group's last display have no template.
const ControlMessageInfo* OutgoingControlMessageInfo(std::uint32_t group, std::uint32_t control);
const ControlMessageInfo* IncomingControlMessageInfo(std::uint32_t group, std::uint32_t control);
const DisplayMessageInfo* DisplayMessageInfoFor(std::uint32_t group, std::uint32_t display);
bool DisplayMessageInfoHasTemplate(const DisplayMessageInfo& row);

// Writes the row's length template bytes with the placeholders replaced, for
// the given statuses (the first form reads the current ones). Returns the
// row's flag. out holds at least 9 bytes.
bool ControlMessageInfoToMessageForStatuses(const ControlMessageInfo& row, int value, std::uint8_t* out,
                                            std::uint32_t* length, bool on, const PeripheralStatuses& statuses);
bool ControlMessageInfoToMessage(const ControlMessageInfo& row, int value, std::uint8_t* out, std::uint32_t* length,
                                 bool on);

// The bytes that a unit placeholder of a template stands for: F8 the panel,
// F9 the colour-grading unit, FA the trackball unit, FB the trackball unit's
// lamp command. Returns the number written (1 or 2), 0 for any other byte.
std::uint32_t UnitPlaceholderBytes(std::uint8_t placeholder, const PeripheralStatuses& statuses, std::uint8_t* out);

// Seven-segment patterns of the characters 0x20..0x5F (index = character -
// 0x20) for the timecode display, and the timecode digit command.
extern const std::uint8_t kCharToLEDBitmap[64];
extern const std::uint8_t timecodeSysexHeader[4];
