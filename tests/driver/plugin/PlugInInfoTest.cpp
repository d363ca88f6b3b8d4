/*
 * Reads the property list of the built plug-in bundle and compares it with the driver's constants,
 * going from the bundle identifier to the factory's function name and then to the driver type's
 * list of factories. The bundle has to be in the build directory before the test runs.
 */
#include "driver/core/VYR7kEtherMIDIDriver.h"
#include "platform/midi/MidiTypes.h"
#include "platform/plist/PlistIO.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The bundle's Info.plist and the code read their identifiers from one
// definition in the build: the server finds the factory the driver names.
TEST(PlugInInfo, TheBundleRegistersTheIdentifiersTheDriverUses)
{
    const std::string path = tests::buildDir() + "/lib/VYR7kEtherMidiDriver.plugin/Contents/Info.plist";
    const auto info = platform::plist::readFile(path);
    ASSERT_TRUE(info.ok()) << path;
    const platform::PlistDictionary* top = info->asDictionary();
    ASSERT_TRUE(top);

    const std::string* bundleID = top->string("CFBundleIdentifier");
    ASSERT_TRUE(bundleID);
    EXPECT_EQ(*bundleID, VYR7kEtherMIDIDriver::kBundleID);

    const platform::PlistDictionary* factories = top->dictionary(platform::midi::kPlugInFactoriesKey);
    ASSERT_TRUE(factories);
    const std::string* function = factories->string(VYR7kEtherMIDIDriver::kFactoryID);
    // The key is the factory id and the value is the name of the function that creates the driver.
    ASSERT_TRUE(function) << "the factory is listed under the driver's factory id";
    EXPECT_EQ(*function, "NewVYR7kEtherMIDIDriver");

    const platform::PlistDictionary* types = top->dictionary(platform::midi::kPlugInTypesKey);
    // A missing types dictionary ends up as a null array, so one assertion covers both lookups.
    const platform::PlistArray* ids = types ? types->array(platform::midi::kMidiDriverTypeId) : nullptr;
    ASSERT_TRUE(ids) << "the factory is listed under the MIDI driver type";
    ASSERT_EQ(ids->size(), 1u);
    ASSERT_TRUE((*ids)[0].asString());
    EXPECT_EQ(*(*ids)[0].asString(), VYR7kEtherMIDIDriver::kFactoryID);
}

} // namespace
