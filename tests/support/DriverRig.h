// DriverRig: a fixture that runs the driver plug-in for real, hosted by
// vyr7k-midiserver and linked to vyr7k-surface-sim on loopback.
//
// SetUp copies the built plug-in bundle into a drivers folder of the test's
// own. startLinkedServer() then starts the simulator on a free port, writes
// that loopback address into the editor's preferences (the driver never sees
// its default address) and starts the server, whose log lines (VYR7K_LOG=
// stderr) arrive on its standard output with its own.
#pragma once

#include "tests/support/ChildProcess.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class PlistDictionary;
}

namespace tests {

// Seconds; only a broken build waits this long.
inline constexpr double kPatience = 20.0;
inline constexpr const char* kEditorDomain = "com.quarnell.vyr7100-ethernet";
inline constexpr const char* kDriverPlugin = "VYR7kEtherMidiDriver.plugin";
// The end of the simulator's log line of the message that puts it into host mode.
inline constexpr const char* kHostMode = " F0 15 25 02 01 01 00 00 F7";

// A built program's path.
std::string bin(const char* program);
// Copies the build tree's editor bundle to `destination` in place of what
// is there, making its folder first; the failure's text, or "" on success.
std::string copyEditorBundle(const std::string& destination);
// `argv` through the shell, its standard error merged into its output.
std::vector<std::string> mergingStandardError(std::vector<std::string> argv);

// The fake desktop with the editor and four applications ('ABCD',
// '????' as org.example.cut, 'WXYZ' as org.example.other and the older
// video editor's signature 'KeyG' as org.example.old-editor), `front` in
// front; `socket` receives its socket's path.
std::unique_ptr<ChildProcess> startDesk(const std::string& front, std::string& socket);
bool bringToFront(const std::string& socket, const std::string& bundleID);
// What the fake desk says was posted, one line per event.
std::vector<std::string> deskEvents(const std::string& socket);
// The desk's events once there are at least `count`; what there is, and a
// failure, when the patience runs out first.
std::vector<std::string> deskEventsOnceThereAre(const std::string& socket, std::size_t count);
// `vyr7k-port listen NAME [extra...]`, returned once its port can be opened,
// so that what the test sets off next finds it there however late the
// process got going on a busy machine.
std::unique_ptr<ChildProcess> startPortListener(const std::string& name, const std::vector<std::string>& extra = {});
// Sends one message to the driver's port; the reply in hex, "no reply", or
// nothing when the port is not there.
std::optional<std::string> sendToDriver(const std::string& id, const std::string& hex, double replyTimeout);
// A message's XML property list as vyr7k-port takes it: hex digits.
std::string propertyListHex(const platform::PlistDictionary& message);
// The keyset of the driver's current control (RqCC), which the last press
// on the surface sets; nothing without an answer.
std::optional<int> currentKeyset();
// The editor's preferences domain as vyr7k-model writes it: the surface on
// loopback at `surfacePort`, a default keyset and the keysets of `keysets`
// (vyr7k-model domain's --keyset arguments). Each entry of `actions` sets
// one control's action ("KEYSET LAYER GROUP CONTROL ACTIONFILE", as
// vyr7k-model action takes them).
void writeModel(int surfacePort, const std::vector<std::string>& keysets,
                const std::vector<std::vector<std::string>>& actions = {});

class DriverRig : public ::testing::Test {
protected:
    void SetUp() override;

    // The simulator on a free loopback port (`port`) with `options` (such as
    // "--silent", which holds from before any peer connects); its log of
    // received messages is its standard output.
    void startSimulator(const std::vector<std::string>& options = {});
    static void writeSurfaceAddress(const std::string& address, std::int64_t surfacePort);
    // Returns once the server has loaded the plug-in ("ready").
    void startServer(std::vector<std::string> environment = {});
    // The simulator, the surface address aimed at it, then the server.
    void startLinkedServer(std::vector<std::string> environment = {});

    std::string drivers;
    int port = 0;
    std::unique_ptr<ChildProcess> simulator;
    std::unique_ptr<ChildProcess> server;
};

} // namespace tests
