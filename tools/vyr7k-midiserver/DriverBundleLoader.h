// DriverBundleLoader: finds MIDI driver plug-ins in a folder and makes their
// driver objects.
//
// A driver bundle is NAME.plugin/Contents/ with Info.plist and the shared
// object Contents/Linux/<CFBundleExecutable>. Its Info.plist names the
// factory functions the way plug-in bundles do:
//
//   CFPlugInFactories  dictionary: factory UUID -> exported function name
//   CFPlugInTypes      dictionary: type UUID -> array of factory UUIDs
//
// Every factory listed under the MIDI driver type (kMidiDriverTypeId) is
// called as factory(nullptr, kMidiDriverTypeId); what it returns is a
// MidiDriver. A bundle that does not fit is skipped with a reason.
#pragma once

#include "platform/midi/MidiDriver.h"

#include <string>
#include <vector>

namespace midiserver {

struct LoadedDriver {
    std::string bundleName;
    platform::midi::MidiDriver* driver = nullptr; // one reference, the server's
};

struct ScanResult {
    std::vector<LoadedDriver> drivers;
    std::vector<std::string> skipped; // "NAME.plugin: reason"
};

// Bundles of `folder` in name order. The shared objects stay loaded for the
// life of the process.
ScanResult loadDriverBundles(const std::string& folder);

} // namespace midiserver
