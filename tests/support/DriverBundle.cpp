/*
 * Writes plug-in bundles to disk for tests, with the description built apart from the folder
 * layout. A test can therefore pair the same shared object with whatever executable name, type or
 * factory function it wants listed.
 */
#include "tests/support/DriverBundle.h"

#include "platform/midi/MidiTypes.h"
#include "platform/plist/PlistIO.h"
#include "tests/support/TestEnvironment.h"

#include <filesystem>

namespace tests {

namespace fs = std::filesystem;
using platform::Plist;
using platform::PlistArray;
using platform::PlistDictionary;

PlistDictionary driverInfo(const std::string& executable, const std::string& type, const std::string& function)
{
    // The factory id joins the two tables: the type lists the id, and the id leads to the function
    // name, so both must use the same one.
    PlistDictionary factories;
    factories.set(kEchoFactoryId, Plist::string(function));
    PlistDictionary types;
    types.set(type, Plist(PlistArray { Plist::string(kEchoFactoryId) }));
    PlistDictionary info;
    info.set("CFBundleIdentifier", Plist::string("com.quarnell.test." + executable));
    info.set("CFBundleExecutable", Plist::string(executable));
    info.set("CFPlugInFactories", Plist(factories));
    info.set("CFPlugInTypes", Plist(types));
    return info;
}

PlistDictionary echoDriverInfo()
{
    return driverInfo("EchoMidiDriver.so", std::string(platform::midi::kMidiDriverTypeId), "NewEchoMidiDriver");
}

bool makeDriverBundle(const std::string& folder, const std::string& name, const PlistDictionary& info)
{
    const std::string contents = folder + "/" + name + "/Contents";
    std::error_code error;
    fs::create_directories(contents + "/Linux", error);
    // This call's outcome replaces the previous one in error, but a folder that could not be made
    // still shows, because the copy then has no place to go. Info.plist is written only once the
    // copy has succeeded.
    fs::copy_file(buildDir() + "/lib/EchoMidiDriver.so", contents + "/Linux/EchoMidiDriver.so",
                  fs::copy_options::overwrite_existing, error);
    return !error && platform::plist::writeFileAtomic(contents + "/Info.plist", Plist(info));
}

} // namespace tests
