// The messages on the MIDI server's client socket, read by the server
// (requests and sends of clients) and by clients (replies, among them the
// setup as a property list, and packet deliveries). The input is one frame.
//
// Rules: a message that parses is rebuilt byte for byte from its kind,
// fields and tail; the packet list a send or a delivery carries is read as
// the server and the clients read it; and a setup that a client accepts
// writes out as a property list that reads back to the same setup.
#include "fuzz/support/FuzzCheck.h"
#include "platform/midi/MidiPacketList.h"
#include "platform/midi/MidiSetup.h"
#include "platform/midi/MidiWire.h"
#include "platform/plist/PlistIO.h"

namespace wire = platform::midi::wire;

namespace {

std::vector<std::uint8_t> rebuild(const wire::Parsed& m)
{
    const auto& f = m.fields;
    switch (f.size()) {
    case 1: return wire::message(m.kind, { f[0] }, m.tail);
    case 2: return wire::message(m.kind, { f[0], f[1] }, m.tail);
    case 3: return wire::message(m.kind, { f[0], f[1], f[2] }, m.tail);
    default: return {};
    }
}

void readSetup(std::span<const std::uint8_t> payload)
{
    const auto plist = platform::plist::parse(fuzz::asText(payload));
    if (!plist)
        return;
    const auto setup = platform::midi::MidiSetup::fromPlist(*plist);
    if (!setup)
        return;
    const platform::Plist written = setup->toPlist();
    const auto reread = platform::midi::MidiSetup::fromPlist(written);
    FUZZ_CHECK(reread.ok());
    FUZZ_CHECK(reread->toPlist() == written);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> frame(data, size);
    const auto m = wire::parse(frame);
    if (!m)
        return 0;
    const auto again = rebuild(*m);
    FUZZ_CHECK(std::equal(again.begin(), again.end(), frame.begin(), frame.end()));
    switch (m->kind) {
    case wire::kSend:
    case wire::kPackets:
        (void)platform::midi::MidiPacketList::fromBytes(m->tail);
        break;
    case wire::kReply:
        readSetup(m->tail);
        break;
    default:
        break;
    }
    return 0;
}
