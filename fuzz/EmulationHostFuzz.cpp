// Host MIDI offered to the unmapper of an emulating keyset: the handshake
// responder, the emulation actions and the emulated displays read whatever
// a host sends. The input is a choice byte (mode, selected layer), the room
// of the surface output, then messages, each as a length byte followed by
// that many bytes (short, unterminated and high bytes included).
//
// Rules: an answer never passes the room it was given, nothing is written
// past it, and a handshake message never writes to the surface.
#include "driver/actions/QNL_DriverAction.h"
#include "driver/actions/QNL_DriverStandardActions.h"
#include "driver/actions/QNL_Driver_MIDIUnampper.h"
#include "driver/model/QNL_DriverControl.h"
#include "driver/model/VYR7k_DriverKeyset.h"
#include "fuzz/support/FuzzCheck.h"
#include "fuzz/support/FuzzDriver.h"
#include "platform/plist/Plist.h"

#include <algorithm>
#include <array>
#include <memory>

namespace {

using platform::Plist;
using platform::PlistDictionary;

constexpr std::uint8_t kSentinel = 0xEE;

PlistDictionary action(std::int64_t type, std::int64_t first, std::int64_t second)
{
    PlistDictionary d;
    d.set("QNLActnType", Plist::integer(type));
    if (type < 0x100000) {
        d.set("QNLEmuGrpIdx", Plist::integer(first));
        d.set("QNLEmuCtlIdx", Plist::integer(second));
    } else {
        d.set("QNLDisplaySrc", Plist::integer(first));
        d.set("QNLControlIndex", Plist::integer(0));
        d.set("QNLCount", Plist::integer(8));
        d.set("Width", Plist::integer(second));
    }
    return d;
}

// A keyset of the mode with emulation actions on buttons, encoders and
// faders, and emulated LCD lines and timecode display, on layers 0 and 1.
std::unique_ptr<VYR7k_DriverKeyset> emulatingKeyset(std::int64_t mode)
{
    PlistDictionary archive;
    archive.set("QNLEMode", Plist::integer(mode));
    auto keyset = std::make_unique<VYR7k_DriverKeyset>(nullptr, archive);
    // Columns: control (0) or display (1), group, index, action type, its two numbers.
    const std::array<std::int64_t, 6> places[] = {
        {0, 0, 0, 0x106, 0, 0},  {0, 0, 1, 0x106, 7, 0},    {0, 0, 2, 0x106, 20, 8}, {0, 16, 3, 0x106, 17, 2},
        {0, 3, 0, 0x206, 0, 3},  {0, 3, 1, 0x206, 1, 2},    {0, 3, 2, 0x206, 2, 0},  {0, 1, 5, 0x506, 0, 0},
        {0, 21, 0, 0x606, 0, 0}, {0, 21, 1, 0x606, 0, 12},  {1, 0, 0, 0x100003, 0, 40},
        {1, 0, 1, 0x100003, 1, 40}, {1, 0, 2, 0x100003, 0, 24}, {1, 1, 0, 0x100203, 0, 0},
    };
    for (unsigned layer = 0; layer < 2; ++layer)
        for (const auto& [display, group, index, type, first, second] : places) {
            QNL_DriverControl* place = display ? keyset->DisplayAt(layer, unsigned(group), unsigned(index))
                                               : keyset->ControlAt(layer, unsigned(group), unsigned(index));
            if (place)
                place->SetAction(
                    QNL_DriverStandardActions::ActionCreator()->CreateActionFromArchive(action(type, first, second), place));
        }
    return keyset;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static fuzz::FuzzDriver driver;
    static const std::array<std::unique_ptr<VYR7k_DriverKeyset>, 2> keysets = {emulatingKeyset(1), emulatingKeyset(2)};
    fuzz::InputCursor input(data, size);
    const std::uint8_t choice = input.takeByte();
    QNL_DriverKeyset& keyset = *keysets[choice & 1];
    keyset.SetSelectedLayerIndex((choice >> 1) & 1);
    const std::size_t room = input.takeByte() * 4u;
    while (!input.empty()) {
        const auto message = input.take(input.takeByte());
        std::array<std::uint8_t, 1024 + 64> out;
        out.fill(kSentinel);
        const std::uint32_t n = keyset.Unmapper()->UnmapMessage(message, std::span(out).first(room));
        FUZZ_CHECK(n <= room);
        FUZZ_CHECK(std::all_of(out.begin() + std::ptrdiff_t(room), out.end(), [](std::uint8_t b) { return b == kSentinel; }));
        if (!message.empty() && message[0] == 0xF0 && message.size() > 5 && message[3] == 0x66 && message[5] != 0x12
            && message[5] != 0x10)
            FUZZ_CHECK(n == 0);
    }
    return 0;
}
