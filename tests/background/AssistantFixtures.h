// Desktops for the assistant's tests, as fixture text that both the
// in-process tree (unit tests) and vyr7k-fakedesk (black-box tests) load:
// one application in front, "org.example.cut", with the windows given.
#pragma once

#include <string>

namespace assistant_fixtures {

// The windows of the element tests: "Viewer: Timeline" at (10, 20),
// 800 x 600, holding a group with a scroll area at (90, 180) whose children
// are the elements asked for, a static text and a list holding a button;
// then "Canvas".
inline constexpr const char* kElementWindows = R"(
<dict><key>AXTitle</key><string>Viewer: Timeline</string><key>AXPosition</key><string>{10, 20}</string>
  <key>AXSize</key><string>{800, 600}</string>
  <key>AXChildren</key><array>
    <dict><key>AXRole</key><string>AXGroup</string><key>AXPosition</key><string>{20, 30}</string>
      <key>AXChildren</key><array>
        <dict><key>AXRole</key><string>AXScrollArea</string><key>AXPosition</key><string>{90, 180}</string>
          <key>AXChildren</key><array>
            <dict><key>AXRole</key><string>AXButton</string><key>AXIdentifier</key><string>_NS:123</string>
              <key>AXPosition</key><string>{100, 200}</string><key>AXValue</key><integer>42</integer>
              <key>Actions</key><array><string>AXPress</string></array></dict>
            <dict><key>AXRole</key><string>AXCheckBox</string><key>AXIdentifier</key><string>_NS:7</string>
              <key>AXValue</key><string>17 dB</string></dict>
            <dict><key>AXRole</key><string>AXRadioGroup</string><key>AXIdentifier</key><string>_NS:8</string>
              <key>AXValue</key><string>point:{1, 2}</string></dict>
            <dict><key>AXRole</key><string>AXTable</string><key>AXIdentifier</key><string>_NS:2147483648</string>
              <key>AXValue</key><integer>5</integer></dict>
          </array></dict>
      </array></dict>
    <dict><key>AXRole</key><string>AXStaticText</string><key>AXIdentifier</key><string>_NS:300</string>
      <key>AXPosition</key><string>{1, 1}</string></dict>
    <dict><key>AXRole</key><string>AXList</string><key>AXChildren</key><array>
      <dict><key>AXRole</key><string>AXButton</string><key>AXIdentifier</key><string>_NS:301</string>
        <key>AXPosition</key><string>{2, 2}</string></dict>
    </array></dict>
  </array></dict>
<dict><key>AXTitle</key><string>Canvas</string><key>AXPosition</key><string>{0, 400}</string>
  <key>AXSize</key><string>{800, 600}</string></dict>
)";

// A window with its title, frame and extra keys.
inline std::string window(const std::string& title, const std::string& position, const std::string& size,
                          const std::string& extra = {})
{
    std::string titleKey = title.empty() ? std::string() : "<key>AXTitle</key><string>" + title + "</string>";
    return "<dict>" + titleKey + "<key>AXPosition</key><string>" + position + "</string><key>AXSize</key><string>"
        + size + "</string>" + extra + "</dict>";
}

// A row of the video editor's Timeline Index: its index and its clip name.
inline std::string timelineIndexRow(int index, const std::string& name)
{
    return "<dict><key>AXRole</key><string>AXRow</string><key>AXIndex</key><integer>" + std::to_string(index)
        + "</integer><key>AXIdentifier</key><string>row" + std::to_string(index)
        + "</string><key>AXChildren</key><array><dict><key>AXRole</key><string>AXStaticText</string>"
          "<key>AXValue</key><string>"
        + name + "</string></dict></array></dict>";
}

// The video editor's window: the Timeline Index toggle ("toggle", hidden),
// the Timeline Index with four rows ("row0" to "row3", none selected), the
// timeline area with its playhead ("playhead", 01:00:10:05), and the clip
// text `clipIdentifier` when `clipText` is given.
inline std::string newEditorWindow(const char* clipText, const std::string& clipIdentifier = "_NS:62")
{
    std::string text = clipText ? "<dict><key>AXRole</key><string>AXStaticText</string><key>AXIdentifier</key><string>"
            + clipIdentifier + "</string><key>AXValue</key><string>" + clipText + "</string></dict>"
                                : std::string();
    return R"(<dict><key>AXTitle</key><string>Project</string><key>AXPosition</key><string>{0, 0}</string>
  <key>AXSize</key><string>{800, 600}</string><key>AXChildren</key><array>
    <dict><key>AXRole</key><string>AXRadioGroup</string><key>AXIdentifier</key><string>_NS:59</string>
      <key>AXChildren</key><array><dict><key>AXRole</key><string>AXRadioButton</string>
        <key>AXIdentifier</key><string>toggle</string><key>AXValue</key><integer>0</integer></dict></array></dict>
    <dict><key>AXRole</key><string>AXGroup</string><key>AXChildren</key><array>)"
        + text + R"(
      <dict><key>AXRole</key><string>AXTable</string><key>AXIdentifier</key><string>_NS:49</string>
        <key>AXChildren</key><array>)"
        + timelineIndexRow(0, "A-roll") + timelineIndexRow(1, "Titles") + timelineIndexRow(2, "Music")
        + timelineIndexRow(3, "B-roll") + R"(</array></dict>
      <dict><key>AXRole</key><string>AXLayoutArea</string><key>AXIdentifier</key><string>_NS:99</string>
        <key>AXChildren</key><array>
          <dict><key>AXRole</key><string>AXValueIndicator</string><key>AXDescription</key><string>Scroller</string>
            <key>AXValueDescription</key><string>wrong</string></dict>
          <dict><key>AXRole</key><string>AXValueIndicator</string><key>AXDescription</key><string>Playhead</string>
            <key>AXIdentifier</key><string>playhead</string>
            <key>AXValueDescription</key><string>01:00:10:05</string></dict>
        </array></dict>
    </array></dict>
  </array></dict>)";
}

// The fixture of vyr7k-fakedesk with `windows` (dictionaries one after the
// other) in the front application, and the pointer at `pointer`.
// `otherApplications` (dictionaries) follow it, in the back.
inline std::string deskFixture(const std::string& windows, const std::string& pointer = "{100.7, 780.9}",
                               const std::string& otherApplications = {})
{
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>Pointer</key><string>)"
        + pointer + R"(</string><key>Front</key><string>org.example.cut</string>
<key>Applications</key><array><dict><key>BundleID</key><string>org.example.cut</string>
<key>PID</key><integer>502</integer><key>Windows</key><array>)"
        + windows + "</array></dict>" + otherApplications + "</array></dict></plist>";
}

// An application of the fixture without windows.
inline std::string application(const std::string& bundleID, const std::string& signature, int pid)
{
    return "<dict><key>BundleID</key><string>" + bundleID + "</string><key>Signature</key><string>" + signature
        + "</string><key>PID</key><integer>" + std::to_string(pid) + "</integer></dict>";
}

} // namespace assistant_fixtures
