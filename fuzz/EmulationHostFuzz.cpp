// Host MIDI offered to the unmapper of an emulating keyset: the handshake
// responder and the emulation actions read whatever a host sends. The input
// is the room of the surface output first, then messages, each as a length
// byte followed by that many bytes (short, unterminated and high bytes
// included).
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

PlistDictionary emulationAction(std::int64_t type, std::int64_t group, std::int64_t control)
{
    PlistDictionary d;
    d.set("QNLActnType", Plist::integer(type));
    d.set("QNLEmuGrpIdx", Plist::integer(group));
    d.set("QNLEmuCtlIdx", Plist::integer(control));
    return d;
}

// A keyset of the mode whose buttons of group 0 emulate transport and
// channel buttons.
std::unique_ptr<VYR7k_DriverKeyset> emulatingKeyset(std::int64_t mode)
{
    PlistDictionary archive;
    archive.set("QNLEMode", Plist::integer(mode));
    auto keyset = std::make_unique<VYR7k_DriverKeyset>(nullptr, archive);
    // Columns: surface control of group 0, action type, emulated group, control.
    const std::array<std::int64_t, 4> actions[] = {{0, 0x106, 0, 0}, {1, 0x106, 7, 0}, {2, 0x106, 20, 8}, {3, 0x106, 17, 2}};
    for (const auto& [index, type, group, control] : actions)
        if (QNL_DriverControl* button = keyset->ControlAt(0, std::uint32_t(index)))
            button->SetAction(QNL_DriverStandardActions::ActionCreator()->CreateActionFromArchive(
                emulationAction(type, group, control), button));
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
