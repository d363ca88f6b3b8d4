// Every key of the keyset model archive and of the editor's preferences
// domain, in one place for the editor's model, the driver and the tools.
//
// The archive is a property-list dictionary per object: the model holds its
// keysets, a keyset its layers, a layer its groups of controls and its
// displays, a control its action. The names are the archive's own and are
// read by files that exist in the field: a value never changes.
//
// Keys are grouped by the object that writes them. A key that several
// owners write, with one meaning, is defined once in `common` or
// `preferences`, and the owners' comments name it. kAll lists every key
// once; a test checks that no two names share a value and that kAll holds
// every key of this file.
#pragma once

#include <cstddef>
#include <iterator>
#include <string_view>

namespace archive_keys {

// Keys that more than one owner writes.
namespace common {
inline constexpr const char* kName = "QNLName";                // keyset and control name
inline constexpr const char* kModifiers = "QNLMods";           // key-sequence and mouse actions: modifier flags
inline constexpr const char* kKeySequence = "QNLKeySeq";       // key-sequence and built-in actions: the keys
inline constexpr const char* kButtonGroup = "QNLFRButtonGroup"; // a keyset's button group members; a control's group
// A control's place in a layer: a display function's source controls, and
// the path of a control or display in the editor's messages to the driver.
inline constexpr const char* kLayerIndex = "QNLLayerIndex";
inline constexpr const char* kGroupID = "QNLGroupID";
inline constexpr const char* kControlIndex = "QNLControlIndex";
} // namespace common

// The top level of the editor's preferences domain, as the driver reads it:
// the model archive, and the surface's address and port, which the model
// archive carries as well (the driver reads them at the top level, else
// inside the model archive). A keyset writes its own port under kEthernetPort.
namespace preferences {
inline constexpr const char* kModelData = "QNLModelData";
inline constexpr const char* kAddress = "QNLIPAdr";
inline constexpr const char* kEthernetPort = "QNLEnetPrt";
// The editor alone: which peripheral windows (an array of booleans, one per
// peripheral index) and whether the expander window were open at quit. The
// three statuses of the model archive are kept at the top level as well.
inline constexpr const char* kWindowOpenStates = "QNLWindowOpenStates";
inline constexpr const char* kExpanderWindowOpenState = "QNLExpWinOpenStates";
} // namespace preferences

// The model archive (also preferences::kAddress and kEthernetPort).
namespace model {
inline constexpr const char* kOneTouchDefault = "QNLOneTchDflt";
inline constexpr const char* kKeysets = "QNLKeysets";
inline constexpr const char* kIrisyneStatus = "QNLIrisyneStatus";
inline constexpr const char* kWayvernStatus = "QNLWayvernStatus";
inline constexpr const char* kFramoraStatus = "QNLFramoraStatus";
} // namespace model

// A keyset (also common::kName, common::kButtonGroup inside each entry of
// kButtonGroups, and preferences::kEthernetPort).
namespace keyset {
inline constexpr const char* kSignature = "QNLSig";
inline constexpr const char* kBundleID = "QNLAppBID";
inline constexpr const char* kTargetID = "QNLAppTID";
inline constexpr const char* kIcon = "QNLAppIcon";
inline constexpr const char* kEmulationMode = "QNLEMode";
inline constexpr const char* kOneTouchRecord = "QNLOneTchRcd";
inline constexpr const char* kConnectViaEthernet = "QNLConViaEnet";
inline constexpr const char* kLock = "QNLLock";
inline constexpr const char* kLayers = "QNLLayers";
inline constexpr const char* kReverseRBButtons = "RvrsRBBtns";
inline constexpr const char* kButtonGroups = "QNLFRButtonGroups";
} // namespace keyset

// A layer.
namespace layer {
inline constexpr const char* kGroups = "QNLGroups";
inline constexpr const char* kDisplays = "QNLDisplays";
} // namespace layer

// A control (also common::kName and common::kButtonGroup).
namespace control {
inline constexpr const char* kUserName = "QNLUName";
inline constexpr const char* kType = "QNLType";
inline constexpr const char* kAction = "QNLAction";
inline constexpr const char* kLatch = "QNLLatch";
inline constexpr const char* kColor = "QNLColor";
inline constexpr const char* kBrightness = "QNLBrightness";
inline constexpr const char* kOffColor = "QNLOffColor";
inline constexpr const char* kJogSensitivity = "QNLJogSens";
inline constexpr const char* kJoystickSensitivity = "QNLJoySens";
} // namespace control

// Every action: its type code, written first, chooses the class.
namespace action {
inline constexpr const char* kType = "QNLActnType";
} // namespace action

// A key-sequence action (also common::kKeySequence and common::kModifiers).
namespace key_sequence_action {
inline constexpr const char* kCharacter = "QNLChar";
inline constexpr const char* kKeyCode = "QNLKCode";
inline constexpr const char* kDelay = "QNLDelay";
inline constexpr const char* kRepeat = "QNLRpt";
inline constexpr const char* kSequences = "QNLSMultSeq";
} // namespace key_sequence_action

// An emulation action.
namespace emulation_action {
inline constexpr const char* kGroup = "QNLEmuGrpIdx";
inline constexpr const char* kControl = "QNLEmuCtlIdx";
inline constexpr const char* kNamed = "QNLEmuNamedCtl";
inline constexpr const char* kOnly = "QNLEmuOnlyCtl";
} // namespace emulation_action

// A built-in action (also common::kKeySequence), and the entries of the
// built-in command library, which share kMode with the archive.
namespace built_in_action {
inline constexpr const char* kGroupIndex = "QNLCmdGrpIdx";
inline constexpr const char* kCommandIndex = "QNLCmdIdx";
inline constexpr const char* kMode = "Mode";
inline constexpr const char* kGroupName = "GroupName";
inline constexpr const char* kCommandName = "CommandName";
inline constexpr const char* kProcedure = "Proc";
inline constexpr const char* kKeyCode = "KeyCode";
inline constexpr const char* kModifiers = "Modifiers";
} // namespace built_in_action

// A MIDI action.
namespace midi_action {
inline constexpr const char* kMode = "QNLMMode";
inline constexpr const char* kMessage = "QNLMMsg";
inline constexpr const char* kMessage2 = "QNLMMsg2";
} // namespace midi_action

// A mouse action (also common::kModifiers).
namespace mouse_action {
inline constexpr const char* kOperation = "QNLMOp";
inline constexpr const char* kLocationType = "QNLLocType";
inline constexpr const char* kLocation = "QNLLoc";
inline constexpr const char* kPartial = "QNLPartial";
inline constexpr const char* kWindowName = "QNLWName";
} // namespace mouse_action

// A special action.
namespace special_action {
inline constexpr const char* kMode = "QNLSpMode";
} // namespace special_action

// A display function (also common::kLayerIndex, kGroupID and kControlIndex).
namespace display_function {
inline constexpr const char* kText = "QNLDisplayTxt";
inline constexpr const char* kCount = "QNLCount";
inline constexpr const char* kWidth = "Width";
inline constexpr const char* kMode = "QNLMode";
inline constexpr const char* kSource = "QNLDisplaySrc";
inline constexpr const char* kIcon = "QNLIconIndex";
} // namespace display_function

// The property-list payloads of the editor's messages to the driver: a
// control's or display's path (common::kLayerIndex, kGroupID and
// kControlIndex after kKeysetIndex), the value of one property under the
// control's own key (control::kLatch, kColor, ...), an action's archive,
// and a keyset property's value. Keyset messages add the keyset's keys.
namespace message {
inline constexpr const char* kKeysetIndex = "QNLKeysetIndex";
inline constexpr const char* kActionObject = "QNActionObject";
inline constexpr const char* kPropertyValue = "QNLPropVal";
} // namespace message

// Every key above, once, with the name it has here.
struct NamedKey {
    std::string_view name;
    std::string_view value;
};

#define ARCHIVE_KEY(group, key) NamedKey{#group "::" #key, group::key}
inline constexpr NamedKey kAll[] = {
    ARCHIVE_KEY(common, kName),
    ARCHIVE_KEY(common, kModifiers),
    ARCHIVE_KEY(common, kKeySequence),
    ARCHIVE_KEY(common, kButtonGroup),
    ARCHIVE_KEY(common, kLayerIndex),
    ARCHIVE_KEY(common, kGroupID),
    ARCHIVE_KEY(common, kControlIndex),
    ARCHIVE_KEY(preferences, kModelData),
    ARCHIVE_KEY(preferences, kAddress),
    ARCHIVE_KEY(preferences, kEthernetPort),
    ARCHIVE_KEY(preferences, kWindowOpenStates),
    ARCHIVE_KEY(preferences, kExpanderWindowOpenState),
    ARCHIVE_KEY(model, kOneTouchDefault),
    ARCHIVE_KEY(model, kKeysets),
    ARCHIVE_KEY(model, kIrisyneStatus),
    ARCHIVE_KEY(model, kWayvernStatus),
    ARCHIVE_KEY(model, kFramoraStatus),
    ARCHIVE_KEY(keyset, kSignature),
    ARCHIVE_KEY(keyset, kBundleID),
    ARCHIVE_KEY(keyset, kTargetID),
    ARCHIVE_KEY(keyset, kIcon),
    ARCHIVE_KEY(keyset, kEmulationMode),
    ARCHIVE_KEY(keyset, kOneTouchRecord),
    ARCHIVE_KEY(keyset, kConnectViaEthernet),
    ARCHIVE_KEY(keyset, kLock),
    ARCHIVE_KEY(keyset, kLayers),
    ARCHIVE_KEY(keyset, kReverseRBButtons),
    ARCHIVE_KEY(keyset, kButtonGroups),
    ARCHIVE_KEY(layer, kGroups),
    ARCHIVE_KEY(layer, kDisplays),
    ARCHIVE_KEY(control, kUserName),
    ARCHIVE_KEY(control, kType),
    ARCHIVE_KEY(control, kAction),
    ARCHIVE_KEY(control, kLatch),
    ARCHIVE_KEY(control, kColor),
    ARCHIVE_KEY(control, kBrightness),
    ARCHIVE_KEY(control, kOffColor),
    ARCHIVE_KEY(control, kJogSensitivity),
    ARCHIVE_KEY(control, kJoystickSensitivity),
    ARCHIVE_KEY(action, kType),
    ARCHIVE_KEY(key_sequence_action, kCharacter),
    ARCHIVE_KEY(key_sequence_action, kKeyCode),
    ARCHIVE_KEY(key_sequence_action, kDelay),
    ARCHIVE_KEY(key_sequence_action, kRepeat),
    ARCHIVE_KEY(key_sequence_action, kSequences),
    ARCHIVE_KEY(emulation_action, kGroup),
    ARCHIVE_KEY(emulation_action, kControl),
    ARCHIVE_KEY(emulation_action, kNamed),
    ARCHIVE_KEY(emulation_action, kOnly),
    ARCHIVE_KEY(built_in_action, kGroupIndex),
    ARCHIVE_KEY(built_in_action, kCommandIndex),
    ARCHIVE_KEY(built_in_action, kMode),
    ARCHIVE_KEY(built_in_action, kGroupName),
    ARCHIVE_KEY(built_in_action, kCommandName),
    ARCHIVE_KEY(built_in_action, kProcedure),
    ARCHIVE_KEY(built_in_action, kKeyCode),
    ARCHIVE_KEY(built_in_action, kModifiers),
    ARCHIVE_KEY(midi_action, kMode),
    ARCHIVE_KEY(midi_action, kMessage),
    ARCHIVE_KEY(midi_action, kMessage2),
    ARCHIVE_KEY(mouse_action, kOperation),
    ARCHIVE_KEY(mouse_action, kLocationType),
    ARCHIVE_KEY(mouse_action, kLocation),
    ARCHIVE_KEY(mouse_action, kPartial),
    ARCHIVE_KEY(mouse_action, kWindowName),
    ARCHIVE_KEY(special_action, kMode),
    ARCHIVE_KEY(display_function, kText),
    ARCHIVE_KEY(display_function, kCount),
    ARCHIVE_KEY(display_function, kWidth),
    ARCHIVE_KEY(display_function, kMode),
    ARCHIVE_KEY(display_function, kSource),
    ARCHIVE_KEY(display_function, kIcon),
    ARCHIVE_KEY(message, kKeysetIndex),
    ARCHIVE_KEY(message, kActionObject),
    ARCHIVE_KEY(message, kPropertyValue),
};
#undef ARCHIVE_KEY

// True when no two entries of kAll share a value.
constexpr bool AllValuesDiffer()
{
    for (std::size_t i = 0; i < std::size(kAll); ++i) {
        for (std::size_t j = i + 1; j < std::size(kAll); ++j) {
            if (kAll[i].value == kAll[j].value)
                return false;
        }
    }
    return true;
}
static_assert(AllValuesDiffer(), "two archive keys share a value");

} // namespace archive_keys
