// HostHandshake: the connection handshake of the emulated control surface,
// played from the host's side against the driver's public entity.
//
// Steps, each of which must come in order, every expected message being
// the next one the source emits:
//   send device query        F0 00 00 66 d 00 F7          (not with waitForQuery)
//   expect device reply      F0 00 00 66 d 00 x F7        (not with waitForQuery)
//   expect connection query  F0 00 00 66 d 01 serial(7) challenge(4) F7
//   send connection reply    F0 00 00 66 d 02 serial(7) 4 bytes of the host F7
//   expect confirmation      F0 00 00 66 d 03 serial(7, the same) F7
//   send go offline          F0 00 00 66 d 0F F7
//   send version request     F0 00 00 66 d 13 F7
//   expect version reply     F0 00 00 66 d 14 text(5) F7
// One line per step goes to standard output ("sent STEP HEX", "got STEP
// HEX"); the first step that fails is named on standard error.
//
// Runs on the calling thread's run loop until done or the deadline.
#pragma once

#include <cstdint>
#include <string>

namespace platform::midi {
class MidiClient;
}

namespace tools {

struct HandshakeOptions {
    std::uint8_t device = 0x14;
    // Sends nothing first: waits for the connection query of an activation.
    bool waitForQuery = false;
    double timeout = 5.0;
};

// Empty when every step came in order before the deadline, else the name of
// the failed step and why.
std::string runHostHandshake(platform::midi::MidiClient& client, const std::string& endpoint,
                             const HandshakeOptions& options);

} // namespace tools
