/*
 * Runs a small JACK client whose process callback moves MIDI events between the port buffers and
 * three rings. send() fills one ring and the callback empties it into "out"; the callback logs the
 * frames of what it sent and the events that arrived on "in" into the other two. received() and
 * sentFrames() drain those into vectors that only grow, so each call returns the whole history.
 * When opening or setting up fails, the client pointer stays null, and opened() reports that.
 */
#include "tests/support/JackTestClient.h"

#include "tests/support/RunLoopWait.h"

#include "platform/midi/JackEventRing.h"
#include "tests/support/ChildProcess.h"

#include <jack/jack.h>
#include <jack/midiport.h>

#include <algorithm>
#include <cstdio>

namespace tests {

using platform::midi::JackEventHeader;
using platform::midi::JackEventRing;

namespace {

constexpr std::size_t kRingBytes = std::size_t(1) << 20;
constexpr double kOpenPatience = 20.0;

} // namespace

// The state shared with JACK's process thread. Only the rings are touched from both sides;
// received and sentFrames belong to the test's side, so the callback never has to grow a vector.
struct JackTestClient::Impl {
    jack_client_t* client = nullptr;
    jack_port_t* out = nullptr;
    jack_port_t* in = nullptr;
    std::size_t eventsPerCycle = 0;
    unsigned status = 0;
    JackEventRing toSend { kRingBytes };
    JackEventRing arrived { kRingBytes };
    JackEventRing sent { kRingBytes };
    std::vector<Event> received;
    std::vector<std::uint64_t> sentFrames;

    static int process(jack_nframes_t frames, void* arg)
    {
        Impl& d = *static_cast<Impl*>(arg);
        jack_nframes_t firstFrame = 0;
        jack_time_t startUs = 0, nextUs = 0;
        float periodUs = 0;
        // firstFrame is the time base of both logs, which makes sent and received frames directly
        // comparable.
        jack_get_cycle_times(d.client, &firstFrame, &startUs, &nextUs, &periodUs);
        // The rings' time field carries frames here.

        void* outBuffer = jack_port_get_buffer(d.out, frames);
        // A MIDI output buffer has to be cleared in each cycle before events are reserved in it,
        // even when nothing is sent.
        jack_midi_clear_buffer(outBuffer);
        for (std::size_t n = 0; n < d.eventsPerCycle; ++n) {
            const auto header = d.toSend.front();
            if (!header)
                break;
            // When the buffer has no room left, the message has not been popped yet, so it stays
            // at the front and goes out first in a later cycle.
            jack_midi_data_t* bytes = jack_midi_event_reserve(outBuffer, 0, header->size);
            if (!bytes)
                break;
            d.toSend.copyFront(0, { bytes, header->size });
            d.toSend.pop();
            (void)d.sent.push({ 0, 0, 0, firstFrame }, {});
        }

        void* inBuffer = jack_port_get_buffer(d.in, frames);
        const jack_nframes_t count = jack_midi_get_event_count(inBuffer);
        for (jack_nframes_t i = 0; i < count; ++i) {
            // event.time is an offset within the cycle: 17 in a cycle that starts at frame 5120 is
            // logged as 5137.
            jack_midi_event_t event;
            if (jack_midi_event_get(&event, inBuffer, i) == 0)
                (void)d.arrived.push({ 0, 0, 0, std::uint64_t(firstFrame) + event.time }, { event.buffer, event.size });
        }
        return 0;
    }
};

JackTestClient::JackTestClient(const std::string& server, const std::string& name, std::size_t eventsPerCycle)
    : impl_(std::make_unique<Impl>())
{
    Impl& d = *impl_;
    d.eventsPerCycle = eventsPerCycle;
    // A busy server may fail an attempt now and then: try again for a while.
    (void)waitUntil(
        [&] {
            jack_status_t status {};
            // A missing server is an error here rather than a reason to start one, and a taken
            // name fails instead of being altered, so port() names stay predictable.
            // JackServerName is what makes libjack read the extra server argument.
            d.client = jack_client_open(name.c_str(), jack_options_t(JackNoStartServer | JackUseExactName | JackServerName),
                                        &status, server.c_str());
            d.status = status;
            return d.client != nullptr;
        },
        kOpenPatience);
    if (!d.client)
        return;
    // Ports and callback must be in place before jack_activate(), since the callback may run at
    // once and uses both ports without checking them.
    d.out = jack_port_register(d.client, "out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
    d.in = jack_port_register(d.client, "in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
    if (!d.out || !d.in || jack_set_process_callback(d.client, &Impl::process, &d) != 0 || jack_activate(d.client) != 0) {
        jack_client_close(d.client);
        d.client = nullptr;
    }
}

JackTestClient::~JackTestClient()
{
    // Closing ends the callbacks before impl_ is destroyed, which matters because the callback
    // holds a raw pointer to it.
    if (impl_->client)
        jack_client_close(impl_->client);
}

bool JackTestClient::opened() const { return impl_->client != nullptr; }

std::string JackTestClient::openStatus() const
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", impl_->status);
    return text;
}

std::string JackTestClient::port(const std::string& shortName) const
{
    return std::string(opened() ? jack_get_client_name(impl_->client) : "") + ":" + shortName;
}

std::vector<std::string> JackTestClient::ports(const std::string& pattern) const
{
    std::vector<std::string> out;
    if (!opened())
        return out;
    // The result is null when nothing matches; otherwise it is a null-terminated array that the
    // caller frees with jack_free().
    if (const char** names = jack_get_ports(impl_->client, pattern.c_str(), JACK_DEFAULT_MIDI_TYPE, 0)) {
        for (const char** n = names; *n; ++n)
            out.emplace_back(*n);
        jack_free(names);
    }
    std::sort(out.begin(), out.end());
    return out;
}

bool JackTestClient::connect(const std::string& from, const std::string& to)
{
    // A connection that already exists makes jack_connect() return nonzero too, so connecting the
    // same pair twice gives false.
    if (!opened() || jack_connect(impl_->client, from.c_str(), to.c_str()) != 0)
        return false;
    // The server takes a connection into its graph in its own time: wait
    // until it shows and two cycles have run since, so that what is sent
    // next travels over it.
    constexpr double kGraphPatience = 10.0;
    jack_port_t* source = jack_port_by_name(impl_->client, from.c_str());
    if (!source || !waitUntil([&] { return jack_port_connected_to(source, to.c_str()) != 0; }, kGraphPatience))
        return false;
    // The unsigned difference stays right when the frame counter wraps. With 256 frames a period,
    // the wait below lasts until 512 frames have passed.
    const jack_nframes_t start = jack_frame_time(impl_->client);
    const jack_nframes_t twoCycles = 2 * jack_get_buffer_size(impl_->client);
    return waitUntil([&] { return jack_frame_time(impl_->client) - start >= twoCycles; }, kGraphPatience);
}

// The header stays empty because the callback uses only the size and the bytes, and places each
// event at offset 0.
bool JackTestClient::send(std::span<const std::uint8_t> bytes) { return impl_->toSend.push({}, bytes); }

const std::vector<JackTestClient::Event>& JackTestClient::received()
{
    Impl& d = *impl_;
    // The bytes have to be copied out before pop() gives up the ring's front entry. The returned
    // reference sees later arrivals only after another call to received().
    while (const auto header = d.arrived.front()) {
        Event event { std::vector<std::uint8_t>(header->size), header->timeUs };
        d.arrived.copyFront(0, event.bytes);
        d.arrived.pop();
        d.received.push_back(std::move(event));
    }
    return d.received;
}

std::vector<std::vector<std::uint8_t>> JackTestClient::receivedMessages()
{
    std::vector<std::vector<std::uint8_t>> out;
    for (const Event& event : received())
        out.push_back(event.bytes);
    return out;
}

const std::vector<std::uint64_t>& JackTestClient::sentFrames()
{
    Impl& d = *impl_;
    // These entries carry no payload, so the header alone holds the frame.
    while (const auto header = d.sent.front()) {
        d.sentFrames.push_back(header->timeUs);
        d.sent.pop();
    }
    return d.sentFrames;
}

} // namespace tests
