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
#include <string>
#include <vector>

namespace tests {

// Seconds; only a broken build waits this long.
inline constexpr double kPatience = 20.0;
inline constexpr const char* kEditorDomain = "com.quarnell.vyr7100-ethernet";
inline constexpr const char* kDriverPlugin = "VYR7kEtherMidiDriver.plugin";

// A built program's path.
std::string bin(const char* program);
// `argv` through the shell, its standard error merged into its output.
std::vector<std::string> mergingStandardError(std::vector<std::string> argv);

class DriverRig : public ::testing::Test {
protected:
    void SetUp() override;

    // The simulator on a free loopback port (`port`); its log of received
    // messages is its standard output.
    void startSimulator();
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
