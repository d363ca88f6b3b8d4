// SurfaceSimulator: a TCP server on loopback that behaves like the console's
// network link, for the driver's black-box tests.
//
// It accepts one connection at a time (a new connection replaces the old
// one), answers every identity request with an identity reply unless it is
// silent, notes the host-mode command, answers the LCD-button panel's own
// identity request when told to, sends what it is given, and logs every MIDI
// message it receives, one line each with a timestamp. It can drop the
// connection, refuse connections (the listener is closed until accepting is
// turned back on) and stall (nothing is read, so nothing is answered).
//
// Everything runs on the run loop given at construction.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <span>
#include <string>

namespace platform {
class RunLoop;
}

namespace surfacesim {

class SurfaceSimulator {
public:
    struct Options {
        std::uint32_t address = 0x7F000001; // host byte order
        std::uint16_t port = 0;             // 0 picks a free port
        bool silent = false;                // no identity replies
        bool panel = false;                 // answer the panel's identity request
    };

    SurfaceSimulator(platform::RunLoop& loop, Options options, std::FILE* log);
    ~SurfaceSimulator();
    SurfaceSimulator(const SurfaceSimulator&) = delete;
    SurfaceSimulator& operator=(const SurfaceSimulator&) = delete;

    // Opens the listener; false with `error` set when it cannot.
    [[nodiscard]] bool listen(std::string& error);
    std::uint16_t port() const;

    // Queues bytes for the connected peer; false when nobody is connected.
    bool send(std::span<const std::uint8_t> bytes);
    void dropConnection();
    [[nodiscard]] bool setRefusing(bool refusing, std::string& error);
    void setStalled(bool stalled);
    void setSilent(bool silent);
    void setPanelAnswers(bool answers);

    bool isConnected() const;
    bool inHostMode() const;

    // Called whenever a connection starts or ends or host mode begins.
    void setStateObserver(std::function<void()> observer);

    // Writes one timestamped line to the log and flushes it.
    void logLine(const std::string& text);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace surfacesim
