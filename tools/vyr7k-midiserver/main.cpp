// vyr7k-midiserver [--drivers DIR]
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
// Standard output: "loaded NAME.plugin" for each driver started, then
// "ready" once clients can connect (again after each restart); skipped
// bundles go to standard error.
#include "DriverBundleLoader.h"

#include "platform/bundle/Paths.h"
#include "platform/midi/MidiServer.h"
#include "platform/midi/MidiServerSocket.h"
#include "platform/power/PowerNotifier.h"
#include "platform/runloop/RunLoop.h"
#include "platform/signal/SignalWatch.h"

#include <csignal>
#include <cstdio>
#include <filesystem>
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
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--drivers" && i + 1 < argc) {
            folder = argv[++i];
            explicitFolder = true;
        } else {
            std::fprintf(stderr, "usage: vyr7k-midiserver [--drivers DIR]\n");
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
    startDrivers();

    loop.run();

    server.stopAllDrivers();
    socket->reset();
    return 0;
}
