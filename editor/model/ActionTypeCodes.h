// Action type codes: the numbers under "QNLActnType" in the model archive
// and in the editor's messages to the driver.
//
// Control actions are (control kind << 8) | action kind; display functions
// are 0x10GGKK with GG the display family and KK the kind of function.
#pragma once

#include <cstdint>

namespace editor::action_type {

// Control kinds (second byte of a control action's code).
inline constexpr std::int32_t kButtonKind = 1;
inline constexpr std::int32_t kEncoderKind = 2;
inline constexpr std::int32_t kFourWayKind = 3; // also the joystick
inline constexpr std::int32_t kShuttleKind = 4;
inline constexpr std::int32_t kJogKind = 5;
inline constexpr std::int32_t kFaderKind = 6;

// Action kinds (low byte of a control action's code).
inline constexpr std::int32_t kBuiltIn = 1;
inline constexpr std::int32_t kKeySequence = 2;
inline constexpr std::int32_t kMouse = 3;
inline constexpr std::int32_t kMIDI = 4;
inline constexpr std::int32_t kSpecial = 5;
inline constexpr std::int32_t kEmulation = 6;

constexpr std::int32_t controlAction(std::int32_t controlKind, std::int32_t actionKind)
{
    return (controlKind << 8) | actionKind;
}

inline constexpr std::int32_t kButtonBuiltIn = 0x101;
inline constexpr std::int32_t kButtonKeySequence = 0x102;
inline constexpr std::int32_t kButtonMouse = 0x103;
inline constexpr std::int32_t kButtonMIDI = 0x104;
inline constexpr std::int32_t kButtonSpecial = 0x105;
inline constexpr std::int32_t kButtonEmulation = 0x106;
inline constexpr std::int32_t kEncoderBuiltIn = 0x201;
inline constexpr std::int32_t kEncoderKeySequence = 0x202;
inline constexpr std::int32_t kEncoderMouse = 0x203;
inline constexpr std::int32_t kEncoderMIDI = 0x204;
inline constexpr std::int32_t kEncoderSpecial = 0x205;
inline constexpr std::int32_t kEncoderEmulation = 0x206;
inline constexpr std::int32_t kFourWayBuiltIn = 0x301;
inline constexpr std::int32_t kFourWayKeySequence = 0x302;
inline constexpr std::int32_t kFourWayMouse = 0x303;
inline constexpr std::int32_t kFourWayMIDI = 0x304;
inline constexpr std::int32_t kFourWaySpecial = 0x305;
inline constexpr std::int32_t kFourWayEmulation = 0x306; // names no class
inline constexpr std::int32_t kShuttleBuiltIn = 0x401;
inline constexpr std::int32_t kShuttleKeySequence = 0x402;
inline constexpr std::int32_t kShuttleMouse = 0x403;
inline constexpr std::int32_t kShuttleMIDI = 0x404;
inline constexpr std::int32_t kShuttleSpecial = 0x405;
inline constexpr std::int32_t kShuttleEmulation = 0x406; // names no class
inline constexpr std::int32_t kJogBuiltIn = 0x501;
inline constexpr std::int32_t kJogKeySequence = 0x502;
inline constexpr std::int32_t kJogMouse = 0x503;
inline constexpr std::int32_t kJogMIDI = 0x504;
inline constexpr std::int32_t kJogSpecial = 0x505;
inline constexpr std::int32_t kJogEmulation = 0x506;
inline constexpr std::int32_t kFaderEmulation = 0x606;

inline constexpr std::int32_t kLCDDisplayText = 0x100001;
inline constexpr std::int32_t kLCDDisplayEncoderName = 0x100002;
inline constexpr std::int32_t kLCDDisplayEmulation = 0x100003;
inline constexpr std::int32_t kLCDDisplayButtonName = 0x100006;
inline constexpr std::int32_t kBuiltInLCDDisplay = 0x100008;
inline constexpr std::int32_t kTimecodeDisplayEmulation = 0x100203;
inline constexpr std::int32_t kBuiltInTimecodeDisplay = 0x100208;
inline constexpr std::int32_t kLCDButtonDisplayText = 0x100401; // base class only
inline constexpr std::int32_t kSpanloDisplayEncoderName = 0x100402;
inline constexpr std::int32_t kSpanloLCDButtonDisplayText = 0x100601;
inline constexpr std::int32_t kFramoraLCDButtonDisplayText = 0x101001;
inline constexpr std::int32_t kFramoraLCDButtonDisplayIcon = 0x101007;
inline constexpr std::int32_t kFramoraLCDDisplayButtonName = 0x101100;

inline constexpr std::int32_t kNoAction = 7;
inline constexpr std::int32_t kNoDisplayFunction = 9;

// The low byte: the action kind of a control action, the function kind of
// a display function. Copies without emulation drop actions whose low
// byte says emulation (control actions) or emulated display (functions).
constexpr std::int32_t lowKind(std::int32_t code) { return code & 0xFF; }
inline constexpr std::int32_t kEmulatedDisplayKind = 3;

} // namespace editor::action_type
