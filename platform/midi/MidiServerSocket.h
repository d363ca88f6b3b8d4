// MidiServerSocket: serves a MidiServer to client processes (MidiClient.h)
// on the "midiserver" socket of the user's runtime folder.
//
// Each client connection may list the setup, connect and disconnect sources
// of its input ports (at most kMaxTapsPerClient connections of a port to a
// source in all; beyond them a connect fails with kMidiTooManyConnections),
// and send packet lists to destinations, which reach the owning driver's
// Send on the server's loop. The client socket keeps the server limits of
// ipc/SocketLimits.h: a client that sends requests and never reads the
// replies is not read any further, and a client that stops reading loses
// packet lists once ipc::kSendQueueBytes wait for it, instead of making the
// server hold ever more. Destroying the object closes the socket and every
// client connection.
#pragma once

#include "platform/base/Expected.h"

#include <cstddef>
#include <memory>
#include <string>

namespace platform::midi {

class MidiServer;

class MidiServerSocket {
public:
    static constexpr std::size_t kMaxTapsPerClient = 64;

    // Listens at `path`, or at the runtime folder's "midiserver" socket when
    // `path` is empty. Fails while another server listens there.
    static Expected<std::unique_ptr<MidiServerSocket>> listen(MidiServer& server, const std::string& path = {});

    ~MidiServerSocket();
    MidiServerSocket(const MidiServerSocket&) = delete;
    MidiServerSocket& operator=(const MidiServerSocket&) = delete;

    const std::string& path() const;

    struct Impl;

private:
    explicit MidiServerSocket(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace platform::midi
