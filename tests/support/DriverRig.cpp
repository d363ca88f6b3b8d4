#include "tests/support/DriverRig.h"

#include "platform/plist/Plist.h"
#include "platform/prefs/Preferences.h"
#include "tests/support/TestEnvironment.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace tests {

std::string bin(const char* program) { return binDir() + "/" + program; }

std::vector<std::string> mergingStandardError(std::vector<std::string> argv)
{
    argv.insert(argv.begin(), {"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>&1"});
    return argv;
}

void DriverRig::SetUp()
{
    drivers = TestEnvironment::root() + "/drivers-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::create_directories(drivers);
    std::error_code error;
    fs::copy(buildDir() + "/lib/" + kDriverPlugin, drivers + "/" + kDriverPlugin, fs::copy_options::recursive, error);
    ASSERT_FALSE(error) << "the built plug-in bundle: " << error.message();
}

void DriverRig::startSimulator()
{
    simulator = std::make_unique<ChildProcess>(std::vector<std::string> {bin("vyr7k-surface-sim"), "--port", "0"});
    auto listening = simulator->waitForPrefix("listening ", kPatience);
    ASSERT_TRUE(listening) << "the simulator comes up";
    port = std::stoi(listening->substr(10));
}

void DriverRig::writeSurfaceAddress(const std::string& address, std::int64_t surfacePort)
{
    platform::PlistDictionary values;
    values.set("QNLIPAdr", platform::Plist::string(address));
    values.set("QNLEnetPrt", platform::Plist::integer(surfacePort));
    ASSERT_TRUE(platform::Preferences::writeDomain(kEditorDomain, values));
}

void DriverRig::startServer(std::vector<std::string> environment)
{
    environment.push_back("VYR7K_LOG=stderr");
    server = std::make_unique<ChildProcess>(mergingStandardError({bin("vyr7k-midiserver"), "--drivers", drivers}),
                                            environment);
    ASSERT_TRUE(server->waitForLine([](const std::string& l) { return l == "ready"; }, kPatience))
        << "the server loads the plug-in";
}

void DriverRig::startLinkedServer(std::vector<std::string> environment)
{
    ASSERT_NO_FATAL_FAILURE(startSimulator());
    writeSurfaceAddress("127.0.0.1", port);
    ASSERT_NO_FATAL_FAILURE(startServer(std::move(environment)));
}

} // namespace tests
