// A command library for the built-in editors' tests, written where the
// editor reads it (the test process's own application support folder):
// K2's signature "ABCD" and K1's bundle identifier "org.example.k1".
#pragma once

#include "editor/inspector/BuiltInCommandLibrary.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace editor::inspector::testing {

// "ABCD": a group of button keystrokes, a group of encoder commands only,
// a separator, a group whose "Commands" is a string and a procedural group.
inline constexpr const char* kLibrary = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>ABCD</key><array>
  <dict><key>GroupName</key><string>Edit</string><key>Commands</key><array>
    <dict><key>CommandName</key><string>Undo All</string><key>Usage</key><string>button</string>
      <key>Mode</key><integer>0</integer><key>KeyCode</key><integer>65542</integer>
      <key>Modifiers</key><string>cmd-shift</string></dict>
    <dict><key>CommandName</key><string>Jog Speed</string><key>Usage</key><string>encoder</string>
      <key>Mode</key><integer>1</integer><key>Proc</key><integer>21</integer></dict>
    <dict><key>CommandName</key><string>Redo Spaced</string><key>Usage</key><string>button</string>
      <key>Mode</key><integer>0</integer><key>KeyCode</key><integer>16</integer>
      <key>Modifiers</key><string>cmd shift</string></dict>
  </array></dict>
  <dict><key>GroupName</key><string>Dials</string><key>Commands</key><array>
    <dict><key>CommandName</key><string>Hue</string><key>Usage</key><string>encoder</string>
      <key>Mode</key><integer>1</integer><key>Proc</key><integer>30</integer></dict>
  </array></dict>
  <dict><key>GroupName</key><string>_______</string><key>Commands</key><array/></dict>
  <dict><key>GroupName</key><string>Broken</string><key>Commands</key><string>Lift</string></dict>
  <dict><key>GroupName</key><string>Colour</string><key>Commands</key><array>
    <dict><key>CommandName</key><string>Reset Lift</string><key>Usage</key><string>button</string>
      <key>Mode</key><integer>2</integer><key>Proc</key><integer>7</integer></dict>
    <dict><key>CommandName</key><string>Shuttle Grade</string><key>Usage</key><string>ring</string>
      <key>Mode</key><integer>1</integer><key>Proc</key><integer>40</integer></dict>
    <dict><key>CommandName</key><string>Wheel Grade</string><key>Usage</key><string>wheel</string>
      <key>Mode</key><integer>1</integer><key>Proc</key><integer>41</integer></dict>
  </array></dict>
</array>
<key>org.example.k1</key><array>
  <dict><key>GroupName</key><string>K1 Only</string><key>Commands</key><array>
    <dict><key>CommandName</key><string>Save</string><key>Usage</key><string>button</string>
      <key>Mode</key><integer>0</integer><key>KeyCode</key><integer>1</integer>
      <key>Modifiers</key><string>cmd</string></dict>
  </array></dict>
</array>
</dict></plist>
)";

// Replaces the whole library with the given text, or with the sample when called without one. An
// editor that has already read the library learns of the new text only when it reads again, which
// the tests bring about by posting kSelectedKeysetChange after the write.
inline void writeLibrary(const std::string& text = kLibrary)
{
    const std::filesystem::path path = builtInCommandLibraryPath();
    // An output stream creates the file but not its folders, and a fresh test folder has none yet.
    // Folders that already exist are left as they are, and a real failure throws.
    std::filesystem::create_directories(path.parent_path());
    // The stream is a temporary, so it is flushed and closed at the end of this statement and a
    // reader called next finds the whole text. Truncating matters when the new text is shorter
    // than the old, whose tail would otherwise stay behind the closing tag.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// Removing a file that is not there only returns false. A test can therefore remove the library
// itself and still have the fixture's destructor do it again. The folders stay.
inline void removeLibrary() { std::filesystem::remove(builtInCommandLibraryPath()); }

} // namespace editor::inspector::testing
