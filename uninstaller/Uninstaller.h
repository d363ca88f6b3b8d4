// Uninstaller: what the uninstaller's window asks, removes and reports,
// without Qt. Every path comes from the install layout (InstallLayout.h),
// read when the call is made, so HOME and the XDG variables of the moment
// decide where it works.
//
//   uninstaller::Uninstaller core;
//   if (auto refusal = core.refusal())
//       show(*refusal);                       // nothing may be removed
//   else {
//       show(uninstaller::questionMessage(core.runningAsAdmin()));
//       auto report = core.uninstall(boxIsOn);
//       show(uninstaller::finishedMessage(report));
//       exitStatus = uninstaller::exitStatus(report);
//   }
//
// Removal never follows a symbolic link in an item's place, never touches
// anything outside the item, the editor's preferences or another account,
// and keeps the running uninstaller's own bundle. Main thread only; every
// call is synchronous.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace uninstaller {

inline constexpr std::string_view kProductName = "VYR-7100 Ethernet";
inline constexpr std::string_view kDriverName = "VYR7kEtherMidiDriver.plugin";
inline constexpr std::string_view kBackgroundAppID = "com.quarnell.VYR7kBackground";
inline constexpr std::string_view kMidiServerID = "com.quarnell.vyr7k-midiserver";
inline constexpr std::string_view kAppFolderName = "VYR-7100 Ethernet Software";

enum class Outcome {
    Removed,
    NotPresent,
    Failed,
};

// What became of one item: its path (a login item's is its autostart
// entry), the outcome, and for a failure the reason; `kept` names what was
// left in place on purpose (the running uninstaller's bundle).
struct ItemReport {
    std::string path;
    Outcome outcome = Outcome::NotPresent;
    std::string reason;
    std::string kept;

    friend bool operator==(const ItemReport&, const ItemReport&) = default;
};

struct Report {
    std::vector<ItemReport> items;
    // True when the application folder was among the items.
    bool removedAppFolder = false;
};

// The window's texts.
std::string windowTitle();
std::string questionMessage(bool runningAsAdmin);
std::string checkBoxTitle();
std::string refusalMessage(const std::string& reason);
std::string itemLine(const ItemReport& item);
std::string finishedMessage(const Report& report);
// 1 when an item could not be removed, else 0.
int exitStatus(const Report& report);

// The bundle (X.app) that holds the running program, by the canonical path
// of its executable; "" when the program is not in a bundle.
std::string runningBundlePath();

class Uninstaller {
public:
    // `ownBundle` is kept whenever it lies inside a folder being removed.
    explicit Uninstaller(std::string ownBundle = runningBundlePath());

    // Why nothing may be removed (an unusable home), or none.
    std::optional<std::string> refusal() const;
    // Root, or a user who may write into the application folder's parent.
    bool runningAsAdmin() const;

    // Removes everything in order: the login items (assistant, then MIDI
    // server), the driver, the support folder, and with `removeAppFolder`
    // for an administrator the application folder. Does nothing and
    // reports nothing when refusal() holds.
    Report uninstall(bool removeAppFolder) const;

private:
    std::string ownBundle_;
};

} // namespace uninstaller
