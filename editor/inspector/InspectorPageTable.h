// InspectorPageTable: what each page of the inspector shows, by control
// type code (the page index): its property controls, the tabs of its tab
// view in order, which family of action editors fills its action tabs and
// which special modes its special editor offers. The pages are built from
// this table; nothing else decides a page's contents.
//
// Also the ranges of the inspector's sliders, fields and steppers, which
// bound what the driver receives, and the message kinds of the MIDI page.
#pragma once

#include <cstdint>
#include <span>

namespace editor::inspector {

// Property controls of a page (bits).
namespace page_property {
inline constexpr unsigned kLatch = 1u << 0;
inline constexpr unsigned kOnColor = 1u << 1;
inline constexpr unsigned kOffColor = 1u << 2;
inline constexpr unsigned kBrightness = 1u << 3;
inline constexpr unsigned kJogSensitivity = 1u << 4;
inline constexpr unsigned kJoystickSensitivity = 1u << 5;
} // namespace page_property

// The control kind whose action editors a page's action tabs hold; the
// value is the control kind of the action type codes (ActionTypeCodes.h),
// so an editor's action type is (family << 8) | action kind.
enum class EditorFamily : std::int32_t {
    None = 0,
    Button = 1,
    Encoder = 2,
    FourWay = 3,
    Shuttle = 4,
    Jog = 5,
};

struct InspectorPage {
    std::int32_t controlType;
    unsigned properties;                 // page_property bits
    std::int32_t colorCells;             // cells of each colour matrix, tags 0 to n - 1
    EditorFamily family;
    std::span<const char* const> tabs;   // tab identifiers in order
    std::span<const std::int32_t> specialModes; // cells of the special editor
};

// Sorted by control type, one row for each of the 14 codes.
std::span<const InspectorPage> inspectorPages();
// The page of a control type code; nullptr outside 0 to 13.
const InspectorPage* inspectorPageForType(std::int32_t controlType);

struct ValueRange {
    std::int32_t minimum;
    std::int32_t maximum;
    constexpr std::int32_t clamp(std::int64_t value) const
    {
        return value < minimum ? minimum : value > maximum ? maximum : std::int32_t(value);
    }
};

inline constexpr ValueRange kBrightnessRange {0, 127};
inline constexpr ValueRange kJogSensitivityRange {0, 127};
inline constexpr ValueRange kJoystickSensitivityRange {0, 10};
inline constexpr ValueRange kSpeedRange {0, 100};
inline constexpr std::int32_t kSpeedStart = 50; // the delay of new key-sequence actions
inline constexpr ValueRange kMIDIChannelRange {1, 16};
inline constexpr ValueRange kMIDIDataRange {0, 127};

// A modifier cell of the key-sequence and mouse editors: its tag (the flag
// is tag << 16) and title, in the order shown.
struct ModifierCell {
    int tag;
    const char* title;
};
std::span<const ModifierCell> modifierCells();

// An item of the MIDI page's status pop-up: the status byte with channel
// bits 0 (the item's tag) and its title.
struct MIDIStatusItem {
    std::uint8_t status;
    const char* title;
};
// In pop-up order: the channel messages, then the one-byte system ones.
std::span<const MIDIStatusItem> midiStatusItems();

} // namespace editor::inspector
