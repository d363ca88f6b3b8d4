// JackTestClient: a host application on a test's JACK server, written
// against libjack directly: one MIDI output port "out" and one input port
// "in".
//
// send() queues a message for "out"; the process callback writes at most
// `eventsPerCycle` of them a cycle, in order, each at the cycle's first
// frame. What arrives on "in" is kept with its frame in JACK's count of
// frames since the server started. Both sides trade
// with the process callback through lock-free rings, so the callback never
// waits for the test.
//
//   tests::JackTestClient host(jack.name(), "host");
//   host.connect(host.port("out"), "VYR7k:Echo Box Echo in");
//   host.send({0x90, 0x3C, 0x7F});
//   tests::waitUntil([&] { return host.received().size() == 1; });
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace tests {

class JackTestClient {
public:
    struct Event {
        std::vector<std::uint8_t> bytes;
        std::uint64_t frame = 0;
    };

    JackTestClient(const std::string& server, const std::string& name, std::size_t eventsPerCycle = 64);
    ~JackTestClient();
    JackTestClient(const JackTestClient&) = delete;
    JackTestClient& operator=(const JackTestClient&) = delete;

    bool opened() const;
    // Why the client is not open: libjack's status bits, in hex.
    std::string openStatus() const;
    // "NAME:shortName"
    std::string port(const std::string& shortName) const;
    // The full names of the server's MIDI ports that match the regular
    // expression `pattern`, sorted.
    std::vector<std::string> ports(const std::string& pattern) const;
    // Returns once the connection carries what is sent next.
    bool connect(const std::string& from, const std::string& to);

    // False when the queue to the process callback is full.
    bool send(std::span<const std::uint8_t> bytes);

    // Everything that arrived on "in" so far, in arrival order.
    const std::vector<Event>& received();
    // The same, the bytes only.
    std::vector<std::vector<std::uint8_t>> receivedMessages();
    // The frame at which each message went out on "out", in order.
    const std::vector<std::uint64_t>& sentFrames();

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace tests
