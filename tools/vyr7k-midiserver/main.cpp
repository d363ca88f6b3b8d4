// vyr7k-midiserver [--drivers DIR] [--jack NAME | --no-jack]
//
// The MIDI server: loads the MIDI driver plug-ins of DIR (default: the MIDI
// drivers folder), asks each for its devices and starts it, and serves MIDI
// clients on the runtime folder's "midiserver" socket. Single-threaded: the
// main thread's run loop is the driver I/O run loop, on which every driver
// entry point runs. Runs in the foreground until SIGTERM or SIGINT, then
// stops and releases every driver and exits 0. SIGHUP restarts the drivers:
// each is stopped and released, the folder is read again and every driver
// made anew; their devices stay in the setup meanwhile, so a restarted
// driver finds its device again. SIGUSR1 and SIGUSR2 stand in for the
// system's power notifications, which Linux does not send: SIGUSR1 sends
// can-sleep and will-sleep to every driver, SIGUSR2 has-powered-on; the
// server prints "sleeping" or "awake" as it sends them.
//
// Host applications also see the drivers' public endpoints as JACK MIDI
// ports of the client "VYR7k" whenever a JACK server runs: the one named
// NAME, else $JACK_DEFAULT_SERVER, else "default". The server attaches when
// that JACK server appears, also later or again after it stopped;
// --no-jack leaves JACK alone.
//
// Standard output: "loaded NAME.plugin" for each driver started, then
// "ready" once clients can connect (again after each restart); skipped
// bundles go to standard error.
#include "DriverBundleLoader.h"

#include "platform/bundle/Paths.h"
#include "platform/midi/JackBridge.h"
#include "platform/midi/MidiServer.h"
#include "platform/midi/MidiServerSocket.h"
#include "platform/power/PowerNotifier.h"
#include "platform/runloop/RunLoop.h"
#include "platform/signal/SignalWatch.h"

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

using namespace platform;

namespace {

int fail(const std::string& message)
{
    std::fprintf(stderr, "vyr7k-midiserver: %s\n", message.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    std::string folder;
    bool explicitFolder = false;
    std::optional<std::string> jackServer = midi::JackBridge::defaultServerName();
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--drivers" && i + 1 < argc) {
            folder = argv[++i];
            explicitFolder = true;
        } else if (arg == "--jack" && i + 1 < argc && *argv[i + 1]) {
            jackServer = argv[++i];
        } else if (arg == "--no-jack") {
            jackServer.reset();
        } else {
            std::fprintf(stderr, "usage: vyr7k-midiserver [--drivers DIR] [--jack NAME | --no-jack]\n");
            return 1;
        }
    }
    if (!explicitFolder)
        folder = paths::midiDriversFolder();
    std::error_code ec;
    if (explicitFolder && !std::filesystem::is_directory(folder, ec))
        return fail("no drivers folder " + folder);

    RunLoop& loop = RunLoop::current();
    auto signals = SignalWatch::watch(loop, { SIGTERM, SIGINT }, [&loop](int) { loop.stop(); });
    if (!signals)
        return fail(signals.error());

    midi::MidiServer server(loop);
    auto socket = midi::MidiServerSocket::listen(server);
    if (!socket)
        return fail("cannot serve clients: " + socket.error());

    auto startDrivers = [&] {
        midiserver::ScanResult scan = midiserver::loadDriverBundles(folder);
        for (const std::string& why : scan.skipped)
            std::fprintf(stderr, "vyr7k-midiserver: skipped %s\n", why.c_str());
        for (const auto& loaded : scan.drivers) {
            midi::MidiStatus status = server.startDriver(loaded.driver);
            std::printf("loaded %s\n", loaded.bundleName.c_str());
            if (status != midi::kMidiNoError)
                std::fprintf(stderr, "vyr7k-midiserver: %s started with status %d\n", loaded.bundleName.c_str(),
                             status);
        }
        std::printf("ready\n");
        std::fflush(stdout);
    };
    auto restart = SignalWatch::watch(loop, { SIGHUP }, [&](int) {
        server.stopAllDrivers();
        startDrivers();
    });
    if (!restart)
        return fail(restart.error());
    auto powerChanges = SignalWatch::watch(loop, { SIGUSR1, SIGUSR2 }, [](int signal) {
        using power::PowerMessage;
        if (signal == SIGUSR1) {
            (void)power::injectPowerMessage(PowerMessage::CanSystemSleep);
            (void)power::injectPowerMessage(PowerMessage::SystemWillSleep);
        } else {
            (void)power::injectPowerMessage(PowerMessage::SystemHasPoweredOn);
        }
        std::printf("%s\n", signal == SIGUSR1 ? "sleeping" : "awake");
        std::fflush(stdout);
    });
    if (!powerChanges)
        return fail(powerChanges.error());
    // JACK's client library writes to its server's socket without
    // MSG_NOSIGNAL; a server that stops must not take this process along.
    std::signal(SIGPIPE, SIG_IGN);
    std::unique_ptr<midi::JackBridge> jack;
    if (jackServer)
        jack = std::make_unique<midi::JackBridge>(server, loop, midi::JackBridge::Options { *jackServer });
    startDrivers();

    loop.run();

    server.stopAllDrivers();
    jack.reset();
    socket->reset();
    return 0;
}
