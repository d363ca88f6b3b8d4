// vyr7k-midi: a host application on vyr7k-midiserver, for tests and by hand.
//
//   vyr7k-midi list
//       one line per object, devices with their entities and endpoints
//       beneath them, fields separated by spaces, names in double quotes
//       (a quote or backslash inside is preceded by a backslash):
//         device ID name="..." manufacturer="..." model="..." state=online|offline
//         entity ID device=ID name="..." private=0|1
//         source ID entity=ID name="..." state=online|offline
//         destination ID entity=ID name="..." state=online|offline
//   vyr7k-midi send DEST HEX
//       sends the bytes to a destination (in packets of up to 65535 bytes)
//   vyr7k-midi monitor SOURCE
//       prints "# monitoring ID" once connected, then every packet that the
//       source emits as one hex line, flushed; runs until SIGTERM or SIGINT,
//       or until the server goes away (exit 3)
//   vyr7k-midi handshake [--device 14|10] [--wait] [--timeout S]
//       plays the emulated control surface's connection handshake as a host
//       on "VYR7k Ethernet/VYR7k" (device byte in hex, default 14; deadline
//       in seconds, default 5): sends the device query (with --wait nothing:
//       it waits for the connection query that a keyset's activation sends),
//       answers the connection query, goes offline and asks for the version,
//       printing one line per step; exit 4 naming the step that did not come
//       in order before the deadline
//
// DEST and SOURCE: an endpoint ID, or "DEVICE/ENTITY" (names; the entity's
// first endpoint of that kind), or "DEVICE/ENTITY/N".
// Exit status: 0 success, 1 bad arguments, 2 no server or no such endpoint,
// 3 the server went away, 4 a handshake step failed.
#include "platform/midi/MidiClient.h"
#include "platform/runloop/RunLoop.h"
#include "platform/signal/SignalWatch.h"
#include "tools/support/HexText.h"
#include "tools/vyr7k-midi/HostHandshake.h"

#include <csignal>
#include <cstdio>
#include <optional>
#include <string>

using namespace platform;
using namespace platform::midi;

namespace {

constexpr int kUsageError = 1;
constexpr int kNotFound = 2;
constexpr int kServerLost = 3;
constexpr int kHandshakeFailed = 4;
constexpr const char* kPublicEntity = "VYR7k Ethernet/VYR7k";

int usage()
{
    std::fprintf(stderr, "usage: vyr7k-midi list | send DEST HEX | monitor SOURCE"
                         " | handshake [--device 14|10] [--wait] [--timeout S]\n");
    return kUsageError;
}

int fail(int code, const std::string& message)
{
    std::fprintf(stderr, "vyr7k-midi: %s\n", message.c_str());
    return code;
}

std::string quoted(const std::string& text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            out.push_back('\\');
        out.push_back(c);
    }
    return out + "\"";
}

std::string nameOf(const PlistDictionary& p) { return quoted(propertyString(p, kMidiPropertyName)); }

const char* stateOf(const PlistDictionary& p) { return propertyInteger(p, kMidiPropertyOffline) ? "offline" : "online"; }

void printEndpoints(const char* kind, MidiEntityRef entity, const std::vector<MidiEndpointInfo>& endpoints)
{
    for (const auto& e : endpoints)
        std::printf("%s %u entity=%u name=%s state=%s\n", kind, e.ref, entity, nameOf(e.properties).c_str(),
                    stateOf(e.properties));
}

int list(MidiClient& client)
{
    auto setup = client.setup();
    if (!setup)
        return fail(kNotFound, setup.error());
    for (const auto& d : setup->devices) {
        std::printf("device %u name=%s manufacturer=%s model=%s state=%s\n", d.ref, nameOf(d.properties).c_str(),
                    quoted(propertyString(d.properties, kMidiPropertyManufacturer)).c_str(),
                    quoted(propertyString(d.properties, kMidiPropertyModel)).c_str(), stateOf(d.properties));
        for (const auto& e : d.entities) {
            std::printf("entity %u device=%u name=%s private=%d\n", e.ref, d.ref, nameOf(e.properties).c_str(),
                        propertyInteger(e.properties, kMidiPropertyPrivate) ? 1 : 0);
            printEndpoints("source", e.ref, e.sources);
            printEndpoints("destination", e.ref, e.destinations);
        }
    }
    std::fflush(stdout);
    return 0;
}

std::optional<MidiEndpointRef> endpoint(MidiClient& client, const std::string& endpointName, MidiObjectType kind)
{
    auto setup = client.setup();
    if (!setup)
        return std::nullopt;
    return setup->findEndpoint(endpointName, kind);
}

int send(MidiClient& client, const std::string& endpointName, const std::string& hex)
{
    auto bytes = tools::parseHex(hex);
    if (!bytes)
        return fail(kUsageError, "bad hex " + hex);
    auto destination = endpoint(client, endpointName, MidiObjectType::Destination);
    if (!destination)
        return fail(kNotFound, "no destination " + endpointName);
    auto output = client.outputPortCreate("vyr7k-midi");
    if (MidiStatus status = output->sendSysex(*destination, *bytes); status != kMidiNoError)
        return fail(kServerLost, "send failed with status " + std::to_string(status));
    return 0;
}

int monitor(MidiClient& client, const std::string& endpointName)
{
    auto source = endpoint(client, endpointName, MidiObjectType::Source);
    if (!source)
        return fail(kNotFound, "no source " + endpointName);
    RunLoop& loop = RunLoop::current();
    int result = 0;
    auto signals = SignalWatch::watch(loop, { SIGTERM, SIGINT }, [&loop](int) { loop.stop(); });
    if (!signals)
        return fail(kUsageError, signals.error());
    client.setServerLostCallback([&] {
        result = kServerLost;
        loop.stop();
    });
    auto input = client.inputPortCreate("vyr7k-midi", [](const MidiPacketList& packets, MidiEndpointRef) {
        for (const MidiPacket& p : packets)
            std::printf("%s\n", tools::toHex(p.data).c_str());
        std::fflush(stdout);
    });
    if (MidiStatus status = input->connectSource(*source); status != kMidiNoError)
        return fail(kNotFound, "cannot connect " + endpointName + ": " + std::string(midiStatusText(status)) + " (status "
                                   + std::to_string(status) + ")");
    std::printf("# monitoring %u\n", *source);
    std::fflush(stdout);
    loop.run();
    return result;
}

// The handshake's options from argv[2...]; empty on a bad argument.
std::optional<tools::HandshakeOptions> handshakeOptions(int argc, char** argv)
{
    tools::HandshakeOptions options;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--wait") {
            options.waitForQuery = true;
        } else if (arg == "--device" && i + 1 < argc) {
            auto device = tools::parseHex(argv[++i]);
            if (!device || device->size() != 1 || (*device)[0] >= 0x80)
                return std::nullopt;
            options.device = (*device)[0];
        } else if (arg == "--timeout" && i + 1 < argc) {
            auto seconds = tools::parseSeconds(argv[++i]);
            if (!seconds)
                return std::nullopt;
            options.timeout = *seconds;
        } else {
            return std::nullopt;
        }
    }
    return options;
}

int handshake(MidiClient& client, const tools::HandshakeOptions& options)
{
    const std::string failure = tools::runHostHandshake(client, kPublicEntity, options);
    if (failure.empty())
        return 0;
    std::fprintf(stderr, "vyr7k-midi: handshake failed at %s\n", failure.c_str());
    return failure.starts_with("setup:") ? kNotFound : kHandshakeFailed;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return usage();
    std::string command = argv[1];
    if (command == "handshake") {
        const auto options = handshakeOptions(argc, argv);
        if (!options)
            return usage();
        auto client = MidiClient::create("vyr7k-midi");
        if (!client)
            return fail(kNotFound, client.error());
        return handshake(**client, *options);
    }
    if (!(command == "list" && argc == 2) && !(command == "send" && argc == 4) && !(command == "monitor" && argc == 3))
        return usage();
    auto client = MidiClient::create("vyr7k-midi");
    if (!client)
        return fail(kNotFound, client.error());
    if (command == "list")
        return list(**client);
    if (command == "send")
        return send(**client, argv[2], argv[3]);
    return monitor(**client, argv[2]);
}
