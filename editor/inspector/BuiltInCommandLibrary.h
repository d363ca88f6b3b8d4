// BuiltInCommandLibrary: the command library that the built-in editors
// offer, "QNL_Built_In_Commands.xml" in the application support folder. It
// is an XML property list that the installer delivers and the editor only
// reads, keyed by application:
//
//   { "ABCD" or "org.example.app": [                  the application key
//       { "GroupName": "Colour", "Commands": [       a group, in order
//           { "CommandName": "Lift", "Usage": "button", "Mode": 0,
//             "KeyCode": 12, "Modifiers": "cmd-shift" },
//           { "CommandName": "Gain", "Usage": "encoder", "Mode": 1, "Proc": 7 } ] },
//       { "GroupName": "_______", "Commands": [] } ] }   a separator row
//
// The file is outside input and may be anything: a root that is not a
// dictionary is no library; a group without a string "GroupName" or an
// array "Commands", and a command that is not a dictionary or lacks a
// string "CommandName", are skipped. Numbers of the wrong kind are the
// action's business (they read as 0).
#pragma once

#include "platform/plist/Plist.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace editor::inspector {

inline constexpr const char* kBuiltInCommandLibraryName = "QNL_Built_In_Commands.xml";
inline constexpr std::string_view kSeparatorGroupName = "_______";

// A group of the library as one editor lists it: the commands for its
// usage, in the file's order.
struct BuiltInCommandGroup {
    std::string name;
    // {"GroupName": name}: the group as the built-in action reads it.
    platform::PlistDictionary entry;
    // Each holds a string "CommandName".
    std::vector<platform::PlistDictionary> commands;

    bool isSeparator() const { return name == kSeparatorGroupName; }
};
using BuiltInCommandList = std::vector<BuiltInCommandGroup>;

// The application support folder's library file.
std::string builtInCommandLibraryPath();
// The key of a keyset's application: its signature as four characters,
// or its bundle identifier when the signature is 0 or '????'.
std::string builtInCommandApplicationKey(std::uint32_t signature, const std::optional<std::string>& bundleID);
// The groups of `key` in `library` with their commands of `usage` ("button",
// "encoder", ...); a group without one stays only as a separator.
BuiltInCommandList builtInCommandsForApplication(const platform::Plist& library, std::string_view key,
                                                 std::string_view usage);
// The same from the file at `path`; empty when it cannot be read.
BuiltInCommandList readBuiltInCommands(const std::string& path, std::string_view key, std::string_view usage);

} // namespace editor::inspector
