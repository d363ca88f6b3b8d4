// JackBridge: the MIDI server's devices as JACK MIDI ports, so that host
// applications (which speak MIDI through JACK, or PipeWire's JACK
// interface) see them.
//
// While a JACK server is reachable the bridge keeps one JACK client named
// "VYR7k" with the ports that JackPortNames.h lists for the server's setup,
// and follows the setup as devices come and go. Events that hosts write to
// an input port become one packet list per event for the destination's
// driver; packet lists that a driver marks received on a source go out on
// its output port in the next process cycle. Only whole messages pass
// (JackMidiStream.h), and nothing passes while the endpoint's device is
// offline.
//
//   JackBridge bridge(server, loop, { JackBridge::defaultServerName() });
//
// Lifecycle: the constructor tries to attach at once and never fails. With
// no server to attach to, the bridge logs one line and tries again every
// second with an attempt that never starts a server and returns at once;
// when the server stops, the bridge logs it, drops its client and tries
// again the same way, so ports come back by the same names.
//
// Threading: everything runs on `loop` except JACK's process callback, which
// only exchanges fixed-size lock-free rings with the loop (JackEventRing.h)
// and wakes it through an eventfd: it never allocates, locks or logs. A full
// ring drops whole messages; the loop logs how many at most once a second.
// The bridge must go before `server`.
#pragma once

#include <memory>
#include <string>

namespace platform {
class RunLoop;
}

namespace platform::midi {

class MidiServer;

class JackBridge {
public:
    struct Options {
        std::string serverName; // the JACK server to attach to
    };

    // The server that JACK clients use unless told otherwise:
    // $JACK_DEFAULT_SERVER, else "default".
    static std::string defaultServerName();

    JackBridge(MidiServer& server, RunLoop& loop, Options options);
    ~JackBridge();
    JackBridge(const JackBridge&) = delete;
    JackBridge& operator=(const JackBridge&) = delete;

    // True while a client is open on the server.
    bool isAttached() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace platform::midi
