/*
 * Translates between the trackball unit's raw messages and the surface's group, control and value
 * addresses, for each way the unit can be attached. The peripheral status picks a row of
 * kAttachments with the status byte, the number bases and the message headers. Input then goes
 * from its code byte through kInputRuns to an event, while colour and brightness messages are a
 * copied header plus two or three bytes. Builders and readers share the same rows and byte order,
 * so a change on one side needs the same change on the other. No state is kept between calls; the
 * caller passes the status each time.
 */
#include "driver/model/WayvernCodec.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace {

constexpr std::uint32_t kEncoderGroup = 22;
constexpr std::uint32_t kSwitchGroup = 23;
constexpr std::uint32_t kTrackballGroup = 11;
constexpr std::uint32_t kRingGroup = 12;
constexpr std::uint32_t kUnitTrackball = 3; // the fourth trackball and ring
constexpr std::uint32_t kEncoderCount = 6;
constexpr std::uint32_t kSwitchCount = 8;

// A message prefix of up to six bytes, of which length says how many count. The length is needed
// because a header can itself end in a real 0x00, as the brightness header of status 0 does.
struct Header {
    std::array<std::uint8_t, 6> bytes;
    std::uint32_t length;
};

// One row per peripheral status, so the order of the rows in kAttachments matters. Status 3, for
// example, numbers its switches from 16 and its encoder codes from 32.
struct Attachment {
    std::uint8_t statusByte;
    std::uint8_t firstSwitch;
    std::uint8_t firstEncoder;
    Header led;
    Header brightness;
};

// Columns: input status byte, first switch number, first encoder code,
// LED message header, brightness message header. Indexed by status.
constexpr Attachment kAttachments[] = {
    {0xB5, 0, 8, {{0xF0, 0x15, 0x25, 0x56, 0x03}, 5}, {{0xF0, 0x15, 0x25, 0x56, 0x04, 0x00}, 6}},
    {0x80, 0, 3, {{0x80}, 1}, {{0x80}, 1}},
    {0xB5, 0, 8, {{0xF0, 0x15, 0x25, 0x56, 0x03}, 5}, {{0xF0, 0x15, 0x25, 0x56, 0x04, 0x00}, 6}},
    {0x80, 16, 32, {{0xF0, 0x15, 0x28, 0x06}, 4}, {{0xF0, 0x15, 0x28, 0x07, 0x00}, 5}},
};
constexpr std::uint32_t kStatusCount = std::size(kAttachments);

// Statuses above 3 take the bytes and bases of status 0.
const Attachment& attachmentFor(std::uint32_t status)
{
    return kAttachments[status < kStatusCount ? status : 0];
}

enum class Input { Switch, Encoder, Ring, Trackball };

// A closed range of code bytes with one meaning. The axis matters for the trackball runs and is 0
// in the others.
struct InputRun {
    std::uint8_t firstCode;
    std::uint8_t lastCode;
    Input kind;
    std::uint32_t axis;
};

// Columns: first code, last code, meaning, axis. The low codes are the unit's
// own, the high ones those it uses behind a lone colour-grading unit.
constexpr InputRun kInputRuns[] = {
    {0x00, 0x01, Input::Switch, 0},    {0x08, 0x0D, Input::Encoder, 0},   {0x20, 0x25, Input::Encoder, 0},
    {0x0E, 0x0E, Input::Ring, 0},      {0x26, 0x26, Input::Ring, 0},      {0x0F, 0x0F, Input::Trackball, 0},
    {0x27, 0x27, Input::Trackball, 0}, {0x10, 0x10, Input::Trackball, 1}, {0x28, 0x28, Input::Trackball, 1},
};

// Rows: switch number minus the first switch number; columns: group, control.
constexpr std::uint32_t kSwitchTranslation[kSwitchCount][2] = {
    {kSwitchGroup, 0}, {kSwitchGroup, 1}, {kSwitchGroup, 2}, {kSwitchGroup, 3},
    {kSwitchGroup, 4}, {kSwitchGroup, 5}, {kSwitchGroup, 6}, {kSwitchGroup, 7},
};

// Switches whose lamps follow host MIDI, by switch number.
constexpr std::uint8_t kSwitchRespondsToMIDI[14] = {1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0};

// Ring colour to the LED it lights; colour 0 addresses LED 0x0A with the off flag.
constexpr std::uint8_t kColourLED[4] = {0x0A, 0x0B, 0x0C, 0x0A};

constexpr std::uint8_t kBrightnessTrailer = 0x40; // after the brightness when alone
// The least room the builders accept, tested before any byte is written. The longest brightness
// message fills its 8 bytes exactly: a six-byte header, the value and the end byte.
constexpr std::uint32_t kColourRoom = 24;
constexpr std::uint32_t kBrightnessRoom = 8;

// Linear search. The runs do not overlap, so their order has no effect; a code in none of them,
// such as 0x02, gives null.
const InputRun* inputRunFor(std::uint8_t code)
{
    for (const InputRun& run : kInputRuns) {
        if (code >= run.firstCode && code <= run.lastCode)
            return &run;
    }
    return nullptr;
}

// Returns the header's length, which the builders use as the index of the next byte to write.
std::uint32_t writeHeader(const Header& header, std::uint8_t* out)
{
    std::copy_n(header.bytes.begin(), header.length, out);
    return header.length;
}

bool startsWith(std::span<const std::uint8_t> msg, const Header& header)
{
    // The size is tested first because std::equal reads header.length bytes of msg without a check
    // of its own.
    return msg.size() >= header.length &&
           std::equal(header.bytes.begin(), header.bytes.begin() + header.length, msg.begin());
}

} // namespace

std::uint8_t WayvernStatusByteForStatus(std::uint32_t status)
{
    return attachmentFor(status).statusByte;
}

std::uint8_t WayvernBaseSwitchIDforStatus(std::uint32_t status)
{
    return attachmentFor(status).firstSwitch;
}

std::uint8_t WayvernBaseEncoderIDforStatus(std::uint32_t status)
{
    return attachmentFor(status).firstEncoder;
}

std::optional<SurfaceEvent> VYR_WayvernMsgToGroupControlAndValue(std::span<const std::uint8_t> msg,
                                                                std::uint32_t status)
{
    if (!IsThreeByteMessage(msg, WayvernStatusByteForStatus(status)))
        return std::nullopt;
    const std::uint8_t c = msg[1];
    const std::uint8_t d = msg[2];
    const InputRun* run = inputRunFor(c);
    if (!run)
        return std::nullopt;
    SurfaceEvent event;
    switch (run->kind) {
    case Input::Switch: {
        // For a switch the data byte holds the number and the code holds the state. Under status
        // 3, code 0x00 with d 18 gives group 23, control 2, value 1; code 0x01 gives value 0.
        const auto address = WayvernSwitchToGroupAndControl(d, status);
        if (!address)
            return std::nullopt;
        return SurfaceEvent{address->group, address->control, c == 0x00 ? 1 : 0, 0};
    }
    case Input::Encoder: {
        // Only codes that land on one of the six encoders are the unit's; the
        // lone unit's first code would otherwise give controls 5 to 34.
        const std::uint32_t first = WayvernBaseEncoderIDforStatus(status);
        // The first test keeps the unsigned subtraction from wrapping. With first at 32, code 0x22
        // (34) gives control 2, and code 0x0A (10) is refused.
        if (c < first || c - first >= kEncoderCount)
            return std::nullopt;
        event.group = kEncoderGroup;
        event.control = c - first;
        break;
    }
    // Ring and trackball need no base: their low and high codes both stand in kInputRuns and lead
    // to index 3.
    case Input::Ring:
        event.group = kRingGroup;
        event.control = kUnitTrackball;
        break;
    case Input::Trackball:
        event.group = kTrackballGroup;
        event.control = kUnitTrackball;
        event.axis = run->axis;
        break;
    }
    // Encoder, ring and trackball data is converted here; switches have already returned with 1 or
    // 0.
    event.value = SevenBitSigned(d);
    return event;
}

std::optional<SurfaceControlAddress> WayvernSwitchToGroupAndControl(std::uint8_t d, std::uint32_t status)
{
    const std::uint8_t first = WayvernBaseSwitchIDforStatus(status);
    if (d < first || std::uint32_t(d - first) >= kSwitchCount)
        return std::nullopt;
    return SurfaceControlAddress{kSwitchTranslation[d - first][0], kSwitchTranslation[d - first][1], 0};
}

bool VYR_WayvernSwitchRespondsToMIDI(std::uint8_t d)
{
    // The bound is tested before the table is read. Numbers 0 to 6 answer true, 7 to 13 false by
    // the table, and 14 upwards false by the bound.
    return d < std::size(kSwitchRespondsToMIDI) && kSwitchRespondsToMIDI[d] != 0;
}

std::uint32_t WayvernLEDMessageHeaderForStatus(std::uint32_t status, std::uint8_t* out)
{
    // A status above 3 gets no header here, unlike in attachmentFor, which falls back to row 0.
    return status < kStatusCount ? writeHeader(kAttachments[status].led, out) : 0;
}

std::uint32_t WayvernBrightnessMessageHeaderForStatus(std::uint32_t status, std::uint8_t* out)
{
    return status < kStatusCount ? writeHeader(kAttachments[status].brightness, out) : 0;
}

std::uint32_t WayvernTrackballColorMessageForStatus(std::uint32_t colour, std::uint32_t status,
                                                    std::span<std::uint8_t> out)
{
    if (colour >= std::size(kColourLED) || status >= kStatusCount || out.size() < kColourRoom)
        return 0;
    const std::uint8_t led = kColourLED[colour];
    // Colours 0 and 3 both address LED 0x0A, so this flag is what tells them apart.
    const std::uint8_t offFlag = colour == 0 ? 1 : 0;
    std::uint32_t n = WayvernLEDMessageHeaderForStatus(status, out.data());
    // The lone unit takes the flag before the LED and no end byte: colour 2 gives 80 00 0C. Under
    // status 0 the same colour gives F0 15 25 56 03 0C 00 and the end byte, eight bytes in all.
    if (status == 1) {
        out[n++] = offFlag;
        out[n++] = led;
        return n;
    }
    out[n++] = led;
    out[n++] = offFlag;
    out[n++] = kSysexEnd;
    return n;
}

std::uint32_t WayvernTrackballBrightnessMessageForStatus(std::uint32_t brightness, std::uint32_t status,
                                                         std::span<std::uint8_t> out)
{
    if (status >= kStatusCount || out.size() < kBrightnessRoom)
        return 0;
    std::uint32_t n = WayvernBrightnessMessageHeaderForStatus(status, out.data());
    // The mask keeps the data byte below 0x80, as MIDI requires; a brightness of 200 goes out as
    // 72.
    out[n++] = std::uint8_t(brightness & 0x7F);
    out[n++] = status == 1 ? kBrightnessTrailer : kSysexEnd;
    return n;
}

std::optional<TrackballColour> WayvernTrackballColorMessageToColorAndTrackball(std::uint32_t status,
                                                                               std::span<const std::uint8_t> msg)
{
    if (status >= kStatusCount)
        return std::nullopt;
    const Header& header = kAttachments[status].led;
    // startsWith has already shown that the message is at least as long as the header, so the
    // subtraction cannot wrap. Both bytes after the header are needed; an end byte is not checked.
    if (!startsWith(msg, header) || msg.size() - header.length < 2)
        return std::nullopt;
    const std::span<const std::uint8_t> body = msg.subspan(header.length);
    const std::uint8_t offFlag = status == 1 ? body[0] : body[1];
    const std::uint8_t led = status == 1 ? body[1] : body[0];
    // Colour of each LED: 0x0A is colour 3, 0x0B colour 1, 0x0C colour 2.
    constexpr std::uint32_t kLEDColour[3] = {3, 1, 2};
    if (led < 0x0A || led > 0x0C)
        return std::nullopt;
    const bool on = offFlag == 0;
    // An off message gives colour 0 whichever of the three LEDs it names, so what the builder
    // writes for colour 0 reads back as 0 and not as 3.
    return TrackballColour{on ? kLEDColour[led - 0x0A] : 0, on, kUnitTrackball};
}

std::optional<TrackballBrightness>
WayvernTrackballBrightnessMessageToBrightnessAndTrackball(std::uint32_t status, std::span<const std::uint8_t> msg)
{
    if (status >= kStatusCount)
        return std::nullopt;
    const Header& header = kAttachments[status].brightness;
    // The lone unit's message needs its trailer as well as the value; for the others the value is
    // enough.
    const std::uint32_t needed = header.length + (status == 1 ? 2 : 1);
    if (!startsWith(msg, header) || msg.size() < needed)
        return std::nullopt;
    // Alone, colour and brightness messages both start with 0x80. The third byte separates them:
    // 0x40 here, an LED from 0x0A to 0x0C in a colour message.
    if (status == 1 && msg[header.length + 1] != kBrightnessTrailer)
        return std::nullopt;
    return TrackballBrightness{msg[header.length], kUnitTrackball};
}
