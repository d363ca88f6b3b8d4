// LoginItems: programs started when the user logs in, named by the bundle
// identifier of their application bundle.
//
// On Linux a login item is an XDG autostart file,
// $XDG_CONFIG_HOME/autostart/<bundle identifier>.desktop, that runs the
// bundle's executable. Enabling writes the file and starts the program now
// (unless it already runs); disabling removes the file and stops the
// running program (SIGTERM, processes of the calling user only).
//
// The bundle is found by identifier among the bundles this process opened
// (Bundle::forIdentifier), then in Contents/Library/LoginItems/ of the
// calling program's own bundle; enableBundleAt() names it directly.
#pragma once

#include <string>
#include <string_view>

namespace platform::login {

// False when the identifier is no plain file name, no bundle is found, it
// has no executable, or the file cannot be written.
[[nodiscard]] bool setEnabled(std::string_view bundleIdentifier, bool enabled);
// The same for the bundle at `bundlePath` (its identifier names the item).
[[nodiscard]] bool enableBundleAt(const std::string& bundlePath);
bool isEnabled(std::string_view bundleIdentifier);

// The autostart file of an identifier ("" when it is no plain file name).
std::string autostartFilePath(std::string_view bundleIdentifier);

} // namespace platform::login
