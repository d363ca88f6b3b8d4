/*
 * Builds the byte messages for controls, display text and trackballs, and reads display text and
 * trackball values back out of such messages. Display and trackball layouts depend on the attached
 * units' statuses, which are fetched anew on each call and not kept. Trackball requests split by
 * number: 3 goes to the Wayvern functions, 0 to 2 are built from Irisyne templates. The object
 * registers itself on construction, and users reach it through DriverConstants(). It also holds
 * the touch-sense state of each channel between calls.
 */
#include "driver/model/VYR7k_Driver_Constants.h"

#include "driver/model/IrisyneCodec.h"
#include "driver/model/VYR7kPeripheralStatus.h"
#include "driver/model/VYR7kDisplayTextMessages.h"
#include "driver/model/WayvernCodec.h"
#include "platform/base/CurrentInstance.h"

#include <algorithm>

// The interface's registration lives here, with the one implementation: a
// static library links an object file only when something refers to it, and
// every user of the constants refers to DriverConstants(). The current
// instance's slot is constant initialised, so it is null before
// gDriverConstants registers itself.

QNL_Driver_Constants* QNL_Driver_Constants::DriverConstants()
{
    // The order of dynamic initialisation across source files is unspecified, so a static
    // initialiser elsewhere may still get null here.
    return platform::CurrentInstance<QNL_Driver_Constants>::get();
}

VYR7k_Driver_Constants gDriverConstants;

namespace {

// Trackballs 0..2 belong to the colour-grading unit, 3 to the trackball unit.
constexpr std::uint32_t kUnitTrackball = 3;
// Step between the LED numbers of neighbouring trackballs. The first two numbers of each four are
// the ring's A and B LEDs.
constexpr std::uint32_t kLEDsPerTrackball = 4;
// The colour-grading unit's LED numbers below 20; each ring has an A LED
// (colour 1) and a B LED (colour 2).
constexpr std::uint32_t kIrisyneLEDLimit = 20;
// The value byte is inverted: 0 lights the LED and 1 turns it off, so a colour bit cannot be
// written as it is.
constexpr std::uint8_t kLEDOn = 0;
constexpr std::uint8_t kLEDOff = 1;

// Copies a template and fills in its number and value bytes.
std::uint32_t fillLEDMessage(std::span<const std::uint8_t> tpl, const IrisyneLEDMessageComponents& at,
                             std::uint8_t number, std::uint8_t value, std::uint8_t* out)
{
    // The template is copied first, as it would otherwise overwrite the two bytes set below. There
    // is no size check here: callers must make sure that out has room for the whole template.
    std::copy(tpl.begin(), tpl.end(), out);
    out[at.ledIndex] = number;
    out[at.valueIndex] = value;
    return std::uint32_t(tpl.size());
}

std::span<const std::uint8_t> bytesOf(const std::uint8_t* message, std::uint32_t length)
{
    // A null message becomes an empty span whatever length says, so the readers see no bytes
    // instead of following a bad pointer.
    return message ? std::span<const std::uint8_t>(message, length) : std::span<const std::uint8_t>();
}

} // namespace

VYR7k_Driver_Constants::VYR7k_Driver_Constants()
{
    // Registered under the interface type, because that is the slot DriverConstants() reads.
    platform::CurrentInstance<QNL_Driver_Constants>::set(this);
}

VYR7k_Driver_Constants::~VYR7k_Driver_Constants() = default;

bool VYR7k_Driver_Constants::ControlAndGroupToOutgoingMIDIMessage(std::uint32_t group, std::uint32_t control,
                                                                  int value, std::uint8_t* out,
                                                                  std::uint32_t* length, bool on)
{
    const ControlMessageInfo* row = OutgoingControlMessageInfo(group, control);
    if (!row) {
        *length = 0;
        return false;
    }
    return ControlMessageInfoToMessage(*row, value, out, length, on);
}

bool VYR7k_Driver_Constants::ControlAndGroupToIncomingMIDIMessage(std::uint32_t group, std::uint32_t control,
                                                                  int value, std::uint8_t* out,
                                                                  std::uint32_t* length)
{
    *length = 0;
    // Unlike the outgoing method, this one looks up the incoming row and puts one extra byte in
    // front of the message.
    const ControlMessageInfo* row = IncomingControlMessageInfo(group, control);
    if (!row)
        return false;
    std::uint32_t n = 0;
    // Writing starts at out + 1 to keep the first byte free, so out needs room for one byte more
    // than the message. With a status byte of 0x90, out[0] becomes 0x09, and a 3-byte message
    // gives a length of 4.
    const bool flag = ControlMessageInfoToMessage(*row, value, out + 1, &n, true);
    if (n == 0)
        return false; // no control here: no status byte to take a code index from
    // The code-index byte of a USB MIDI event: the status byte's high nibble.
    out[0] = out[1] >> 4;
    *length = n + 1;
    // The flag is handed on as it came and may be false although bytes were written; a length of 0
    // is what marks a missing message.
    return flag;
}

bool VYR7k_Driver_Constants::DisplayGroupAndTextToOutgoingMIDIMessage(std::uint32_t group, std::uint32_t display,
                                                                      const char* text, std::uint8_t* out,
                                                                      std::uint32_t* length, std::uint32_t line,
                                                                      bool)
{
    // The unnamed last parameter has no effect on the text message.
    return DisplayTextMessage(group, display, text, out, length, line, CurrentPeripheralStatuses());
}

bool VYR7k_Driver_Constants::DisplayGroupAndTextToOutgoingMIDIMessage(std::uint32_t group, std::uint32_t display,
                                                                      const char* text, std::uint8_t* out,
                                                                      std::uint32_t start, std::uint32_t* length,
                                                                      std::uint32_t line, bool)
{
    return DisplayTextMessageFrom(group, display, text, out, start, length, line, CurrentPeripheralStatuses());
}

bool VYR7k_Driver_Constants::GetTrackballColorMessage(std::uint32_t trackball, std::uint32_t colour,
                                                      std::uint8_t* out, std::uint32_t* length)
{
    // length brings in the buffer's capacity and takes out the message size. It must be read
    // before it is zeroed; the zero then stands for each early failure return.
    const std::uint32_t capacity = *length;
    *length = 0;
    const PeripheralStatuses statuses = CurrentPeripheralStatuses();
    if (trackball == kUnitTrackball) {
        *length = WayvernTrackballColorMessageForStatus(colour, statuses.wayvern, {out, capacity});
        return *length != 0;
    }
    if (trackball > kUnitTrackball)
        return false;
    const auto a = IrisyneTrackballA1ColorMessageForStatus(statuses.irisyne);
    const auto b = IrisyneTrackballB1ColorMessageForStatus(statuses.irisyne);
    // Both LED messages must fit before either is written, so a small buffer never ends up with
    // the A half alone.
    if (capacity < a.size() + b.size())
        return false;
    const IrisyneLEDMessageComponents at = IrisyneLEDMessageComponentsForStatus(statuses.irisyne);
    // colour is a two-bit mask: 1 lights A only, 2 lights B only, 3 both and 0 neither. For
    // trackball 2 the offset is 8, so the messages address kIrisyneRingLEDA1 + 8 and
    // kIrisyneRingLEDB1 + 8, one directly after the other in out.
    const auto offset = std::uint8_t(kLEDsPerTrackball * trackball);
    std::uint32_t n = fillLEDMessage(a, at, std::uint8_t(kIrisyneRingLEDA1 + offset),
                                     (colour & 1) ? kLEDOn : kLEDOff, out);
    n += fillLEDMessage(b, at, std::uint8_t(kIrisyneRingLEDB1 + offset), (colour & 2) ? kLEDOn : kLEDOff, out + n);
    *length = n;
    return true;
}

bool VYR7k_Driver_Constants::TrackballColorMessageToColorAndTrackball(const std::uint8_t* message,
                                                                      std::uint32_t length, std::uint32_t* colour,
                                                                      bool* on, std::uint32_t* trackball)
{
    const auto msg = bytesOf(message, length);
    const PeripheralStatuses statuses = CurrentPeripheralStatuses();
    // The Wayvern layout is tried first, and only a message that does not match it is read as an
    // Irisyne one. An Irisyne message names a single LED, so the pair built by
    // GetTrackballColorMessage() is read back as two results, colour 1 and colour 2, each with its
    // own on flag. When nothing matches, the outputs keep their old values.
    if (const auto unit = WayvernTrackballColorMessageToColorAndTrackball(statuses.wayvern, msg)) {
        *colour = unit->colour;
        *on = unit->on;
        *trackball = unit->trackball;
        return true;
    }
    const IrisyneLEDMessageComponents at = IrisyneLEDMessageComponentsForStatus(statuses.irisyne);
    // The length is tested first so that a short message is rejected before its command byte is
    // indexed.
    if (msg.size() < at.length || msg[at.commandIndex] != kIrisyneRingColorCommand)
        return false;
    const std::uint8_t led = msg[at.ledIndex];
    // Without the lower bound, the subtractions below would go under zero for smaller LED numbers.
    if (led < kIrisyneRingLEDA1 || led >= kIrisyneLEDLimit)
        return false;
    // LED kIrisyneRingLEDA1 + 5 gives 5 % 4 = 1, the B LED, and 5 / 4 = 1, trackball 1. With + 6
    // the remainder is 2 and the message is refused.
    const std::uint32_t ofRing = (led - kIrisyneRingLEDA1) % kLEDsPerTrackball;
    if (ofRing > 1)
        return false; // not an A or B LED of a ring
    *colour = ofRing == 0 ? 1 : 2;
    *trackball = (led - kIrisyneRingLEDA1) / kLEDsPerTrackball;
    *on = msg[at.valueIndex] == kLEDOn;
    return true;
}

bool VYR7k_Driver_Constants::GetTrackballBrightnessMessage(std::uint32_t trackball, std::uint32_t brightness,
                                                           std::uint8_t* out, std::uint32_t* length)
{
    const std::uint32_t capacity = *length;
    *length = 0;
    const PeripheralStatuses statuses = CurrentPeripheralStatuses();
    if (trackball == kUnitTrackball) {
        *length = WayvernTrackballBrightnessMessageForStatus(brightness, statuses.wayvern, {out, capacity});
        return *length != 0;
    }
    if (trackball > kUnitTrackball)
        return false;
    const auto tpl = IrisyneTrackballBrightnessMessageForStatus(statuses.irisyne);
    if (capacity < tpl.size())
        return false;
    // The template already holds a starting number, and the trackball is added to it in steps of
    // one, not four as for the ring LEDs. The mask keeps brightness to seven bits: 127 stays 127,
    // but 128 wraps to 0 and is not clamped.
    const IrisyneLEDMessageComponents at = IrisyneLEDMessageComponentsForStatus(statuses.irisyne);
    *length = fillLEDMessage(tpl, at, std::uint8_t(tpl[at.ledIndex] + trackball), std::uint8_t(brightness & 0x7F),
                             out);
    return true;
}

bool VYR7k_Driver_Constants::TrackballBrightnessMessageToBrightnessAndTrackball(const std::uint8_t* message,
                                                                                std::uint32_t length,
                                                                                std::uint32_t* brightness,
                                                                                std::uint32_t* trackball)
{
    const auto msg = bytesOf(message, length);
    const IrisyneLEDMessageComponents at = IrisyneLEDMessageComponentsForStatus(CurrentPeripheralStatuses().irisyne);
    if (msg.size() < at.length || msg[at.commandIndex] != kIrisyneBrightnessCommand)
        return false;
    *trackball = msg[at.ledIndex];
    *brightness = msg[at.valueIndex];
    return true;
}

bool VYR7k_Driver_Constants::GetTextForDisplayFromMIDIMessage(std::uint32_t group, std::uint32_t display,
                                                              const std::uint8_t* message, std::uint32_t length,
                                                              std::string& text)
{
    return ReadDisplayTextFromMessage(group, display, bytesOf(message, length), text, CurrentPeripheralStatuses());
}

std::uint32_t VYR7k_Driver_Constants::MaxControlsPerGroup()
{
    return kMaxControlsPerGroup;
}

std::uint32_t VYR7k_Driver_Constants::MaxDisplaysPerGroup()
{
    return kMaxDisplaysPerGroup;
}

std::uint32_t VYR7k_Driver_Constants::MaxChannels()
{
    // The same limit guards the two methods below, so valid channels run from 0 to MaxChannels() -
    // 1.
    return kTouchSenseChannels;
}

std::uint8_t VYR7k_Driver_Constants::TouchSenseStateForChannel(std::uint32_t channel)
{
    // A channel out of range reads as 0, which callers cannot tell from a real state of 0.
    return channel < kTouchSenseChannels ? touchSense_[channel] : 0;
}

void VYR7k_Driver_Constants::SetTouchSenseStateForChannel(std::uint32_t channel, std::uint8_t state)
{
    // The channel is unsigned, so one test covers both ends: a -1 converted to it becomes
    // 4294967295 and the write is dropped.
    if (channel < kTouchSenseChannels)
        touchSense_[channel] = state;
}

std::uint32_t VYR7k_Driver_Constants::MainDisplayGroupID()
{
    return 0;
}
