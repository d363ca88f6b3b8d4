/*
 * Plays the host's side of a device's MIDI handshake and prints each message sent and received.
 * run opens the ports, sends the first query or waits for one, and then turns the run loop; the
 * input callback joins packets into messages and gives them to received, which checks each against
 * the current step, answers and moves on. The loop ends at the last step or at the first failure,
 * whose text is the result. Messages must come in exactly the expected order, since an unexpected
 * one is a failure and is not skipped.
 */
#include "tools/vyr7k-midi/HostHandshake.h"

#include "platform/clock/Clock.h"
#include "platform/midi/MidiClient.h"
#include "platform/runloop/RunLoop.h"
#include "tools/support/HexText.h"
#include "tools/support/SysexJoiner.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace tools {

namespace {

using Bytes = std::vector<std::uint8_t>;
using namespace platform::midi;

constexpr std::uint8_t kDeviceQuery = 0x00, kConnectionQuery = 0x01, kConnectionReply = 0x02,
                       kConfirmation = 0x03, kGoOffline = 0x0F, kVersionRequest = 0x13, kVersionReply = 0x14;
// The serial follows the six bytes F0, 00, 00, 66, device and command, so it fills positions 6 to
// 12.
constexpr std::size_t kSerialAt = 6, kSerialLength = 7;
// The host's own answer to the challenge.
const Bytes kHostAnswer = {0x01, 0x02, 0x03, 0x04};

// Frames the body between the common head and F7. An empty body gives 7 bytes, the length isReply
// builds on.
Bytes message(std::uint8_t device, std::uint8_t command, const Bytes& body = {})
{
    Bytes m = {0xF0, 0x00, 0x00, 0x66, device, command};
    m.insert(m.end(), body.begin(), body.end());
    m.push_back(0xF7);
    return m;
}

// A message of the device and command with `bodyLength` data bytes.
bool isReply(const Bytes& m, std::uint8_t device, std::uint8_t command, std::size_t bodyLength)
{
    // Built without a body, it is the head plus F7. The last byte is left out of the comparison,
    // because in a message with data the body starts there: 5 data bytes make 12 in all, with F7
    // at the end.
    const Bytes head = message(device, command);
    return m.size() == head.size() + bodyLength && std::equal(head.begin(), head.end() - 1, m.begin())
        && m.back() == 0xF7;
}

// One run of the exchange. step_ and failure_ are not reset, so each handshake needs a new object.
class Handshake {
public:
    Handshake(MidiClient& client, const HandshakeOptions& options) : client_(client), options_(options) {}

    std::string run(const std::string& endpoint);

private:
    // What the next step waits for; empty while it sends.
    enum class Step { DeviceReply, ConnectionQuery, Confirmation, VersionReply, Done };
    static const char* nameOf(Step step);

    void received(const Bytes& m);
    void send(const char* what, const Bytes& m);
    void fail(const std::string& why);
    // Names the current step, so it has to be called before step_ moves on.
    void got(const Bytes& m) { std::printf("got %s %s\n", nameOf(step_), toHex(m).c_str()); }

    MidiClient& client_;
    HandshakeOptions options_;
    std::unique_ptr<MidiOutputPort> output_;
    MidiEndpointRef destination_ = 0;
    // Kept across callbacks, so a message split over several packet lists is still joined.
    SysexJoiner joiner_;
    Step step_ = Step::DeviceReply;
    Bytes serial_;
    std::string failure_;
};

const char* Handshake::nameOf(Step step)
{
    switch (step) {
    case Step::DeviceReply:
        return "device reply";
    case Step::ConnectionQuery:
        return "connection query";
    case Step::Confirmation:
        return "confirmation";
    case Step::VersionReply:
        return "version reply";
    case Step::Done:
        break;
    }
    return "done";
}

std::string Handshake::run(const std::string& endpoint)
{
    auto setup = client_.setup();
    if (!setup)
        return "setup: " + setup.error();
    const auto source = setup->findEndpoint(endpoint, MidiObjectType::Source);
    const auto destination = setup->findEndpoint(endpoint, MidiObjectType::Destination);
    if (!source || !destination)
        return "setup: no endpoint " + endpoint;
    destination_ = *destination;
    output_ = client_.outputPortCreate("vyr7k-midi handshake");
    platform::RunLoop& loop = platform::RunLoop::current();
    auto input = client_.inputPortCreate("vyr7k-midi handshake", [this, &loop](const MidiPacketList& packets, MidiEndpointRef) {
        // One list can hold several messages. The state is tested before each, so those after the
        // last step or after a failure are ignored.
        for (const MidiPacket& p : packets)
            for (const Bytes& m : joiner_.add(p.data))
                if (step_ != Step::Done && failure_.empty())
                    received(m);
        if (step_ == Step::Done || !failure_.empty())
            loop.stop();
    });
    // Connected before anything is sent: no reply can pass unseen.
    if (MidiStatus status = input->connectSource(*source); status != kMidiNoError)
        return "setup: cannot connect " + endpoint + " (status " + std::to_string(status) + ")";
    std::printf("# connected\n");
    std::fflush(stdout);
    client_.setServerLostCallback([this, &loop] {
        fail("the server went away");
        loop.stop();
    });
    // A single deadline for the whole exchange; progress from step to step does not extend it.
    auto deadline = loop.addTimer(platform::absoluteTime() + options_.timeout, 0, [this, &loop] {
        fail("no answer before the deadline");
        loop.stop();
    });
    // The device is expected to open the exchange itself, so the device query and its reply are
    // left out.
    if (options_.waitForQuery)
        step_ = Step::ConnectionQuery;
    else
        send("device query", message(options_.device, kDeviceQuery));
    // If the first send has already failed, the loop would only wait for the deadline.
    if (failure_.empty())
        loop.run();
    std::fflush(stdout);
    return failure_;
}

void Handshake::fail(const std::string& why)
{
    // The first failure is kept, as later ones are often its consequences. The step in front tells
    // how far the exchange came, as in "confirmation: no answer before the deadline".
    if (failure_.empty())
        failure_ = std::string(nameOf(step_)) + ": " + why;
}

void Handshake::send(const char* what, const Bytes& m)
{
    // A failure is recorded and not returned; the input callback or run finds it in failure_
    // afterwards.
    if (MidiStatus status = output_->sendSysex(destination_, m); status != kMidiNoError) {
        fail(std::string("cannot send the ") + what + " (status " + std::to_string(status) + ")");
        return;
    }
    std::printf("sent %s %s\n", what, toHex(m).c_str());
}

void Handshake::received(const Bytes& m)
{
    const std::uint8_t d = options_.device;
    switch (step_) {
    case Step::DeviceReply:
        // The reply repeats the query's command byte and adds one data byte, 8 bytes in all. That
        // extra byte is what tells it from the query itself.
        if (!isReply(m, d, kDeviceQuery, 1))
            return fail("unexpected " + toHex(m));
        got(m);
        step_ = Step::ConnectionQuery;
        return;
    case Step::ConnectionQuery:
        // 11 data bytes, 18 in all: the serial at 6 to 12, then four more that are required but
        // not evaluated.
        if (!isReply(m, d, kConnectionQuery, kSerialLength + 4))
            return fail("unexpected " + toHex(m));
        got(m);
        serial_.assign(m.begin() + kSerialAt, m.begin() + kSerialAt + kSerialLength);
        // Moved on before sending, so a failed send is reported under "confirmation".
        step_ = Step::Confirmation;
        {
            Bytes body = serial_;
            body.insert(body.end(), kHostAnswer.begin(), kHostAnswer.end());
            send("connection reply", message(d, kConnectionReply, body));
        }
        return;
    case Step::Confirmation:
        // The device must send back the same serial. isReply comes first because its length check
        // keeps the comparison within the message.
        if (!isReply(m, d, kConfirmation, kSerialLength)
            || !std::equal(serial_.begin(), serial_.end(), m.begin() + kSerialAt))
            return fail("unexpected " + toHex(m));
        got(m);
        step_ = Step::VersionReply;
        send("go offline", message(d, kGoOffline));
        // Sent even if the message before it failed; fail then keeps the first error.
        send("version request", message(d, kVersionRequest));
        return;
    case Step::VersionReply:
        if (!isReply(m, d, kVersionReply, 5))
            return fail("unexpected " + toHex(m));
        got(m);
        // The input callback sees this step after received returns and stops the loop.
        step_ = Step::Done;
        return;
    case Step::Done:
        return;
    }
}

} // namespace

// An empty result means that the handshake was completed.
std::string runHostHandshake(MidiClient& client, const std::string& endpoint, const HandshakeOptions& options)
{
    Handshake handshake(client, options);
    return handshake.run(endpoint);
}

} // namespace tools
