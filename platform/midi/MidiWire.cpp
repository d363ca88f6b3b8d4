/*
 * Builds and takes apart the frames exchanged over the MIDI socket, and finds the path of that
 * socket. A frame is a kind byte, a run of 32-bit fields and a free tail. message() writes as many
 * fields as it is given, while parse() takes the number from fieldCount(), so a caller has to pass
 * the count its kind has there or the tail starts in the wrong place.
 */
#include "platform/midi/MidiWire.h"

#include "platform/ipc/LocalSocket.h"
#include "platform/ipc/RuntimeFolder.h"

namespace platform::midi::wire {

Expected<std::string> serverSocketPath(const std::string& chosen)
{
    if (!chosen.empty())
        return chosen;
    auto folder = ipc::privateRuntimeFolder();
    if (!folder)
        return folder;
    return ipc::socketPath(*folder, "midiserver");
}

std::vector<std::uint8_t> message(Kind kind, std::initializer_list<std::uint32_t> fields,
                                  std::span<const std::uint8_t> tail)
{
    std::vector<std::uint8_t> out;
    out.reserve(1 + 4 * fields.size() + tail.size());
    out.push_back(kind);
    // Shifting gives the same bytes on any host: 0x00000102 goes out as 02 01 00 00.
    for (std::uint32_t f : fields)
        for (int i = 0; i < 4; ++i)
            out.push_back(std::uint8_t(f >> (8 * i)));
    out.insert(out.end(), tail.begin(), tail.end());
    return out;
}

namespace {

// Number of 32-bit fields before the tail; 0 for an unknown kind.
std::size_t fieldCount(std::uint8_t kind)
{
    switch (kind) {
    case kSetupRequest:
    case kSend:
        return 1;
    case kReply:
    case kPackets:
        return 2;
    case kConnectSource:
    case kDisconnectSource:
        return 3;
    default:
        return 0;
    }
}

} // namespace

std::optional<Parsed> parse(std::span<const std::uint8_t> frame)
{
    if (frame.empty())
        return std::nullopt;
    std::size_t count = fieldCount(frame[0]);
    // The length is checked before any field is read: a kind with two fields needs at least 1 + 4
    // * 2 = 9 bytes. An empty tail passes.
    if (count == 0 || frame.size() < 1 + 4 * count)
        return std::nullopt;
    Parsed p { Kind(frame[0]), {}, {} };
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* b = frame.data() + 1 + 4 * i;
        p.fields.push_back(std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16
                           | std::uint32_t(b[3]) << 24);
    }
    // The tail is a view into `frame`, not a copy, so it is valid only as long as the caller's
    // buffer.
    p.tail = frame.subspan(1 + 4 * count);
    return p;
}

} // namespace platform::midi::wire
