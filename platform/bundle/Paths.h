// The per-user folders of the system on Linux. Each honours HOME and the
// XDG_* variables at the time of the call (tests point them at temporary
// folders).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::paths {

std::string home();
std::string configHome();        // $XDG_CONFIG_HOME or ~/.config
std::string dataHome();          // $XDG_DATA_HOME or ~/.local/share
std::string cacheHome();         // $XDG_CACHE_HOME or ~/.cache
std::string runtimeDir();        // $XDG_RUNTIME_DIR/vyr7k, else /tmp/vyr7k-<uid>
// True when runtimeDir() is the one in /tmp, whose name anyone can take.
bool runtimeDirIsShared();
// Where the runtime folder goes when the one in /tmp is not the user's own:
// cacheHome()/vyr7k/runtime.
std::string fallbackRuntimeDir();
std::string applicationSupport(); // dataHome()/Quarnell
std::string midiDriversFolder(); // dataHome()/vyr7k/midi-drivers
std::string applicationsFolder(); // dataHome()/vyr7k/applications
std::string autostartFolder();   // configHome()/autostart
std::string launchersFolder();   // dataHome()/applications (the desktop's .desktop launchers)

// Why the home folder cannot take an installation, or none when it can:
// home() must be absolute, not "/" and owned by the real user, and every
// folder of the install layout (InstallLayout.h) absolute. The installer and
// the uninstaller write nothing otherwise.
std::optional<std::string> unusableHomeReason();

// True when `name` is one plain path component: not empty, not "." or "..",
// no '/', no NUL.
bool isSafeComponent(std::string_view name);

// Joins folder and component; "" when the component is not safe.
std::string childPath(const std::string& folder, std::string_view component);

// Makes `path` and missing parents with `mode` for the folders it creates.
[[nodiscard]] bool makeFolders(const std::string& path, unsigned mode = 0755);

// Makes a private folder (0700) owned by the caller, refusing one that is a
// symbolic link, another user's, or open to others.
[[nodiscard]] bool makePrivateFolder(const std::string& path);

} // namespace platform::paths
