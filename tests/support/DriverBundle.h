// DriverBundle: MIDI driver plug-in bundles laid out at test time, for
// tests that start vyr7k-midiserver with a drivers folder of their own.
//
//   tests::makeDriverBundle(folder, "Echo.plugin", tests::echoDriverInfo());
//
// A bundle is NAME.plugin/Contents/Info.plist beside the test plug-in's
// shared object, copied from the build into Contents/Linux/.
#pragma once

#include "platform/plist/Plist.h"

#include <string>

namespace tests {

// The factory id that the echo plug-in (tests/plugins/EchoMidiDriver) exports.
inline constexpr const char* kEchoFactoryId = "3F0B8C21-9E44-4D6A-B7A5-1C2E3D4F5A6B";

// An Info.plist that lists `function` of `executable` as the factory
// kEchoFactoryId of plug-in type `type`.
platform::PlistDictionary driverInfo(const std::string& executable, const std::string& type, const std::string& function);
// The echo plug-in as a MIDI driver.
platform::PlistDictionary echoDriverInfo();

// Lays out `folder`/`name`/Contents with `info` and the echo plug-in's
// shared object; false when a file cannot be written.
[[nodiscard]] bool makeDriverBundle(const std::string& folder, const std::string& name,
                                    const platform::PlistDictionary& info);

} // namespace tests
