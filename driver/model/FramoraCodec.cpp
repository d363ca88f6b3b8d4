/*
 * Translates between the panel's bytes and the driver's group and control numbers. Input is
 * checked against the status byte and press codes, matched to a row of kSwitchRuns, and shifted by
 * bankOffset into the selected bank. Output goes the other way through panelMessage, which frames
 * each body with the unit bytes. The decoder depends on its arguments alone, while the builders
 * look up the attachment themselves at each call.
 */
#include "driver/model/FramoraCodec.h"

#include "driver/model/VYR7kPeripheralStatus.h"

#include <algorithm>
#include <iterator>
#include <initializer_list>

namespace {

constexpr std::uint32_t kAlone = 1;
constexpr std::uint32_t kButtonsPerBank = 40;
constexpr std::uint32_t kPanelBanks = 10;
constexpr std::uint32_t kParameterBanks = 8;
constexpr std::uint32_t kActionBanks = 5;

enum class Bank { None, Panel, Parameter, ParameterAndAction };

struct SwitchRun {
    std::uint8_t firstSwitch;
    std::uint8_t count;
    std::uint32_t group;
    Bank bank;
};

// Columns: first switch number, number of switches, group, bank that offsets
// the control. control = d - first switch number, plus bank x 40 for the LCD
// buttons, parameter bank x 5 for the parameters, and parameter bank x 20 +
// action bank x 4 for the parameter actions.
constexpr SwitchRun kSwitchRuns[] = {
    {0, 40, 36, Bank::Panel},
    {40, 10, 37, Bank::None},
    {50, 8, 38, Bank::None},
    {58, 5, 39, Bank::Parameter},
    {63, 4, 40, Bank::ParameterAndAction},
};

constexpr std::uint8_t kAloneUnit[] = {0x27};
constexpr std::uint8_t kBehindUnit[] = {0x25, 0x54};
// Only these four leading bytes are compared; the other eight of the reply may hold anything.
constexpr std::uint8_t kIdentityReply[] = {kSysexStart, kSurfaceManufacturer, 0x27, 0x08};
constexpr std::uint32_t kIdentityReplyLength = 12;

constexpr std::uint8_t kButtonCommand = 0x04;
constexpr std::uint8_t kScreenDefinition = 0x01;
constexpr std::uint8_t kIconData = 0x03;
constexpr std::uint8_t kBankChange = 0x07;
constexpr std::uint8_t kBankNotUpToDate = 0x40;

// Checks only the banks that the run uses, so an action bank out of range does not block an LCD
// button. Parameter bank 2 with action bank 3 gives 2 x 20 + 3 x 4 = 52; the stride of 20 is five
// action banks of four, so neighbouring parameter banks never overlap.
std::optional<std::uint32_t> bankOffset(Bank bank, std::uint32_t panelBank, std::uint32_t parameterBank,
                                        std::uint32_t actionBank)
{
    switch (bank) {
    case Bank::None:
        return 0;
    case Bank::Panel:
        if (panelBank >= kPanelBanks)
            return std::nullopt;
        return panelBank * kButtonsPerBank;
    case Bank::Parameter:
        if (parameterBank >= kParameterBanks)
            return std::nullopt;
        return parameterBank * 5;
    case Bank::ParameterAndAction:
        if (parameterBank >= kParameterBanks || actionBank >= kActionBanks)
            return std::nullopt;
        return parameterBank * 20 + actionBank * 4;
    }
    return std::nullopt;
}

// F0 15, the unit bytes of the current status, then body; the length written
// or 0 when out is too small.
std::uint32_t panelMessage(std::uint8_t command, std::initializer_list<std::uint8_t> body,
                           std::span<std::uint8_t> out)
{
    // The message is built here first, so an output span that is too small is left untouched.
    // Nothing checks this array while it fills, so a new body must fit; the longest now, icon data
    // behind the main unit, makes 16 bytes.
    std::uint8_t bytes[kMaxSysexLength];
    std::uint32_t n = 0;
    bytes[n++] = kSysexStart;
    bytes[n++] = kSurfaceManufacturer;
    n += FramoraUnitBytesForStatus(CurrentPeripheralStatuses().framora, bytes + n);
    bytes[n++] = command;
    for (std::uint8_t b : body)
        bytes[n++] = b;
    bytes[n++] = kSysexEnd;
    if (out.size() < n)
        return 0;
    std::copy_n(bytes, n, out.begin());
    return n;
}

} // namespace

std::uint8_t FramoraStatusByteForStatus(std::uint32_t status)
{
    return status == kAlone ? 0x80 : 0xB7;
}

std::uint8_t FramoraSwitchPressCodeForStatus(std::uint32_t status)
{
    return status == kAlone ? 0x00 : 0x40;
}

std::optional<SurfaceEvent> VYR_FramoraMsgToGroupControlAndValue(std::span<const std::uint8_t> msg,
                                                                 std::uint32_t bank, std::uint32_t parameterBank,
                                                                 std::uint32_t actionBank, std::uint32_t status)
{
    const std::uint8_t press = FramoraSwitchPressCodeForStatus(status);
    // The length test comes first and guards the reads of msg[1]. Release is the press code plus
    // one: 0x00 and 0x01 alone, 0x40 and 0x41 otherwise.
    if (!IsThreeByteMessage(msg, FramoraStatusByteForStatus(status)) || (msg[1] != press && msg[1] != press + 1))
        return std::nullopt;
    const std::uint8_t d = msg[2];
    for (const SwitchRun& run : kSwitchRuns) {
        if (d < run.firstSwitch || d - run.firstSwitch >= run.count)
            continue;
        const auto offset = bankOffset(run.bank, bank, parameterBank, actionBank);
        if (!offset)
            return std::nullopt;
        // Switch 60 with parameter bank 3 gives group 39, control 2 + 15 = 17.
        return SurfaceEvent{run.group, d - run.firstSwitch + *offset, msg[1] == press ? 1 : 0, 0};
    }
    return std::nullopt;
}

bool VYR_FramoraSwitchRespondsToMIDI(std::uint8_t d)
{
    // 63 is where the parameter actions start in kSwitchRuns, so the two must change together.
    return d < 63;
}

std::uint32_t FramoraUnitBytesForStatus(std::uint32_t status, std::uint8_t* out)
{
    // Any status but 1, absent included, takes the two-byte form.
    const std::span<const std::uint8_t> unit = status == kAlone ? std::span<const std::uint8_t>(kAloneUnit)
                                                                : std::span<const std::uint8_t>(kBehindUnit);
    std::copy(unit.begin(), unit.end(), out);
    return std::uint32_t(unit.size());
}

std::uint32_t VYR_Framora_GetScreenDefMessage(std::uint32_t button, std::uint32_t definition,
                                              std::span<std::uint8_t> out)
{
    // The bank is not part of this message: button 125 goes out as 5, so the panel must already
    // have the right bank selected. The mask keeps the data byte below 0x80, as system-exclusive
    // data requires.
    return panelMessage(kButtonCommand,
                        {std::uint8_t(button % kButtonsPerBank), kScreenDefinition, std::uint8_t(definition & 0x7F)},
                        out);
}

std::uint32_t VYR_Framora_GetIconDataMessage(std::uint32_t button, std::uint32_t icon, std::span<std::uint8_t> out)
{
    return panelMessage(kButtonCommand,
                        {std::uint8_t(button % kButtonsPerBank), kIconData, 0x00, 0x00, std::uint8_t(icon & 0x7F),
                         0x00, 0x00, 0x00, 0x00, 0x00},
                        out);
}

std::uint32_t VYR_FramoraGetBankMessage(std::uint32_t bank, bool upToDate, std::span<std::uint8_t> out)
{
    // Bank numbers stay below 0x40, so the mark and the number share a byte without clashing: bank
    // 3 is 0x03 when up to date and 0x43 when not.
    const std::uint8_t bankByte = std::uint8_t((bank < kPanelBanks ? bank : 0) + (upToDate ? 0 : kBankNotUpToDate));
    return panelMessage(kBankChange, {bankByte}, out);
}

bool MessageIsVYRFramoraIDReply(std::span<const std::uint8_t> msg)
{
    // The size test must stay first, since the comparison reads four bytes from msg without
    // checking its end.
    return msg.size() == kIdentityReplyLength &&
           std::equal(std::begin(kIdentityReply), std::end(kIdentityReply), msg.begin());
}
