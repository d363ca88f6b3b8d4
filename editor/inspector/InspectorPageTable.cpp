/*
 * Holds the constant tables behind the inspector's pages and gives read-only access to them. A
 * page row refers to shared lists of tabs and special modes, so pages with equal contents name the
 * same list. Lookup by control type is plain indexing, which compile-time checks on row count and
 * order make valid.
 */
#include "editor/inspector/InspectorPageTable.h"

#include "editor/model/QNLControl.h"

namespace editor::inspector {

namespace {

using namespace page_property;

// The rows keep spans of these lists, not copies, so the lists need static storage. Their order is
// the order of the tabs on the page.
constexpr const char* kButtonTabs[] = {"KEYS", "MOUS", "MIDI", "SPEC", "BILT", "EMUL"};
constexpr const char* kNoEmulationTabs[] = {"KEYS", "MOUS", "MIDI", "SPEC", "BILT"};
constexpr const char* kLCDLineTabs[] = {"TEXT", "ENAM", "BNAM", "BILT", "EMUL"};
constexpr const char* kTimecodeTabs[] = {"BILT", "EMUL"};
constexpr const char* kFaderTabs[] = {"EMUL"};
constexpr const char* kLCDButtonDisplayTabs[] = {"TEXT", "ENAM"};
constexpr const char* kFramoraLCDButtonDisplayTabs[] = {"TEXT", "ICON"};
constexpr const char* kFramoraLCDLineTabs[] = {"ENAM"};

// Special modes: 0 undefined, 1 developer mode, 2 trackball sensitivity,
// 4 to 7 the layer selectors, 8 raw Ethernet, 9 show/hide button labels.
constexpr std::int32_t kButtonModes[] = {0, 1, 4, 5, 6, 7, 8, 9};
// Encoders add mode 2 and, like the motion controls, leave out the layer selectors 4 to 7 and mode
// 9 that buttons offer.
constexpr std::int32_t kEncoderModes[] = {0, 1, 2, 8};
constexpr std::int32_t kMotionModes[] = {0, 1, 8};

// Columns: control type, property controls, colour cells, editor family,
// tabs, special modes.
constexpr InspectorPage kPages[] = {
    {control_type::kButton, kLatch, 0, EditorFamily::Button, kButtonTabs, kButtonModes},
    {control_type::kEncoder, 0, 0, EditorFamily::Encoder, kButtonTabs, kEncoderModes},
    {control_type::kFourWay, kOnColor | kBrightness, 4, EditorFamily::FourWay, kNoEmulationTabs, kMotionModes},
    {control_type::kShuttle, 0, 0, EditorFamily::Shuttle, kNoEmulationTabs, kMotionModes},
    {control_type::kJog, kJogSensitivity, 0, EditorFamily::Jog, kButtonTabs, kMotionModes},
    {control_type::kLCDLine, 0, 0, EditorFamily::None, kLCDLineTabs, {}},
    {control_type::kTimecodeDisplay, 0, 0, EditorFamily::None, kTimecodeTabs, {}},
    {control_type::kFader, 0, 0, EditorFamily::None, kFaderTabs, {}},
    {control_type::kJoystick, kJoystickSensitivity, 0, EditorFamily::FourWay, kNoEmulationTabs, kMotionModes},
    {control_type::kMultiColorButton, kLatch | kOnColor | kOffColor, 8, EditorFamily::Button, kButtonTabs,
     kButtonModes},
    {control_type::kLCDButtonDisplay, 0, 0, EditorFamily::None, kLCDButtonDisplayTabs, {}},
    {control_type::kFramoraLCDButtonDisplay, 0, 0, EditorFamily::None, kFramoraLCDButtonDisplayTabs, {}},
    {control_type::kFramoraLCDLine, 0, 0, EditorFamily::None, kFramoraLCDLineTabs, {}},
    {control_type::kFramoraLCDButton, kLatch | kOnColor | kOffColor, 8, EditorFamily::Button, kButtonTabs,
     kButtonModes},
};
// A new control type without a row, or a row too many, stops the build here.
static_assert(std::size(kPages) == control_type::kCount);

// Runs at compile time. Swapping two rows would otherwise compile and show the wrong page, since
// inspectorPageForType uses the type as an index and doesn't search.
constexpr bool pagesInTypeOrder()
{
    for (std::size_t i = 0; i < std::size(kPages); ++i)
        if (kPages[i].controlType != std::int32_t(i))
            return false;
    return true;
}
static_assert(pagesInTypeOrder(), "row i is the page of control type i");

// Up to 0xE0 the low four bits are free for the channel: Note On for channel 3 is 0x90 + 2 = 0x92.
// From 0xF6 on they are part of the message itself, so no channel may be added.
constexpr MIDIStatusItem kStatusItems[] = {
    {0x80, "Note Off"},       {0x90, "Note On"},         {0xA0, "Poly Pressure"}, {0xB0, "Control Change"},
    {0xC0, "Program Change"}, {0xD0, "Channel Pressure"}, {0xE0, "Pitch Bend"},    {0xF6, "Tune Request"},
    {0xF8, "Timing Clock"},   {0xFA, "Start"},           {0xFB, "Continue"},      {0xFC, "Stop"},
};

// The tags are flags shifted down by 16 bits: Command 16 stands for 0x100000, Shift 2 for 0x20000.
// They are distinct bits, so several cells can be combined.
constexpr ModifierCell kModifierCells[] = {{16, "Command"}, {2, "Shift"}, {8, "Option"}, {4, "Control"}};

} // namespace

// The spans returned here and below view static arrays, so callers may keep them for the life of
// the program.
std::span<const ModifierCell> modifierCells() { return kModifierCells; }

std::span<const InspectorPage> inspectorPages() { return kPages; }

// The range test must come before the indexing: 4 gives the fifth row, the jog page, while -1 and
// 14 give nullptr. The row belongs to the table and must not be deleted.
const InspectorPage* inspectorPageForType(std::int32_t controlType)
{
    return control_type::isValid(controlType) ? &kPages[controlType] : nullptr;
}

std::span<const MIDIStatusItem> midiStatusItems() { return kStatusItems; }

} // namespace editor::inspector
