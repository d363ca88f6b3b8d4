// The decoders of surface messages, one per unit (main unit, colour-grading
// unit, trackball unit, joystick unit, track-arm unit, LCD-button rows and
// LCD-button panel), the readers of the surface's replies, and the readers
// of the ring, brightness and text messages that hosts send.
//
// Input: byte 0 the peripheral statuses (bits 0-1 colour-grading unit, 2-3
// panel, 4-6 trackball unit, so that unknown statuses occur), bytes 1-3 the
// panel, parameter and action banks (past their ranges too), byte 4 a
// display group and byte 5 a display for the text reader; the rest is one
// message, which every reader is given.
//
// Rules: a decoded event names a control that the driver's layer has, of
// the groups of the unit that decoded it, on axis 0 or 1, with a value a
// 7-bit step or level can take; a shuttle position and a ring colour read
// within their ranges; a text read from a message holds only 7-bit
// characters.
#include "driver/actions/QNL_Driver_Constants.h"
#include "driver/core/VYR7100Protocol.h"
#include "driver/model/DrevikCodec.h"
#include "driver/model/FramoraCodec.h"
#include "driver/model/IrisyneCodec.h"
#include "driver/model/OstrelCodec.h"
#include "driver/model/SpanloCodec.h"
#include "driver/model/VYR7100Codec.h"
#include "driver/model/VYR7kDisplayTextMessages.h"
#include "driver/model/VYR7kPeripheralStatus.h"
#include "driver/model/VYR7kSurfaceMessageTables.h"
#include "driver/model/WayvernCodec.h"
#include "fuzz/support/FuzzCheck.h"

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <string>

namespace {

using Message = std::span<const std::uint8_t>;

struct Choices {
    PeripheralStatuses statuses;
    std::uint32_t bank = 0;
    std::uint32_t parameterBank = 0;
    std::uint32_t actionBank = 0;
    std::uint32_t displayGroup = 0;
    std::uint32_t display = 0;
};

Choices takeChoices(fuzz::InputCursor& input)
{
    Choices c;
    const std::uint8_t statuses = input.takeByte();
    c.statuses = { std::uint32_t(statuses & 3), std::uint32_t((statuses >> 2) & 3), std::uint32_t((statuses >> 4) & 7) };
    c.bank = input.takeByte();
    c.parameterBank = input.takeByte();
    c.actionBank = input.takeByte();
    c.displayGroup = input.takeByte() % (kDisplayGroupCount + 1);
    c.display = input.takeByte();
    return c;
}

// An event of a unit whose groups are `groups` (empty: any group).
void checkEvent(const std::optional<SurfaceEvent>& event, std::initializer_list<std::uint32_t> groups = {})
{
    if (!event)
        return;
    FUZZ_CHECK(event->group < kControlGroupCount);
    FUZZ_CHECK(event->control < ControlsInGroup(event->group));
    FUZZ_CHECK(event->axis <= 1);
    FUZZ_CHECK(event->value >= -64 && event->value <= 127);
    FUZZ_CHECK(groups.size() == 0 || std::find(groups.begin(), groups.end(), event->group) != groups.end());
}

void decodeEveryUnit(Message msg, const Choices& c)
{
    checkEvent(VYR7100MsgToGroupControlAndValue(msg));
    checkEvent(VYRIrisyneMsgToGroupControlValueAndAxis(msg, c.statuses.irisyne));
    checkEvent(VYR_WayvernMsgToGroupControlAndValue(msg, c.statuses.wayvern), { 11, 12, 22, 23 });
    checkEvent(VYR_DrevikMsgToGroupControlAndValue(msg), { 24, 25, 26, 27 });
    checkEvent(VYR_OstrelMsgToGroupControlAndValue(msg), { 28, 29 });
    checkEvent(VYR_SpanloMsgToGroupControlAndValue(msg), { 30, 31, 32, 33, 34, 35 });
    checkEvent(VYR_FramoraMsgToGroupControlAndValue(msg, c.bank, c.parameterBank, c.actionBank, c.statuses.framora),
               { 36, 37, 38, 39, 40 });
}

void readReplies(Message msg)
{
    (void)MessageIsVYR7100IDRequest(msg);
    (void)MessageIsVYR7100IDReply(msg);
    (void)MessageIsVYRFramoraIDReply(msg);
    if (const auto shuttle = MessageIsVYR7100ShuttleReply(msg))
        FUZZ_CHECK(*shuttle >= -64 && *shuttle <= 63);
}

void readHostMessages(Message msg, const Choices& c)
{
    const VYR7kPeripheralStatus current(c.statuses.irisyne, c.statuses.framora, c.statuses.wayvern);
    QNL_Driver_Constants& constants = *QNL_Driver_Constants::DriverConstants();
    const auto length = std::uint32_t(msg.size());
    std::uint32_t colour = 0, trackball = 0, brightness = 0;
    bool on = false;
    if (constants.TrackballColorMessageToColorAndTrackball(msg.data(), length, &colour, &on, &trackball))
        FUZZ_CHECK(colour <= 3 && trackball <= 3);
    // The brightness and its trackball are the message's bytes as they
    // stand; the caller finds no control for a trackball past the last.
    (void)constants.TrackballBrightnessMessageToBrightnessAndTrackball(msg.data(), length, &brightness, &trackball);
    if (const auto ring = WayvernTrackballColorMessageToColorAndTrackball(c.statuses.wayvern, msg))
        FUZZ_CHECK(ring->colour <= 3 && ring->trackball == 3);
    if (const auto level = WayvernTrackballBrightnessMessageToBrightnessAndTrackball(c.statuses.wayvern, msg))
        FUZZ_CHECK(level->trackball == 3);

    std::string text(8, ' ');
    if (ReadDisplayTextFromMessage(c.displayGroup, c.display, msg, text, c.statuses))
        FUZZ_CHECK(std::all_of(text.begin(), text.end(), [](char ch) { return std::uint8_t(ch) < 0x80; }));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::InputCursor input(data, size);
    const Choices choices = takeChoices(input);
    const Message msg = input.rest();
    decodeEveryUnit(msg, choices);
    readReplies(msg);
    readHostMessages(msg, choices);
    return 0;
}
