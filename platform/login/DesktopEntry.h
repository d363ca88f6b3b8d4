// DesktopEntry: the text of an XDG desktop entry that runs one program, for
// the login items' autostart files and the launchers the installer writes.
//
//   auto text = desktopEntry("VYR7kBackground", "/path/to/prog", {{"X-GNOME-Autostart-enabled", "true"}});
//
// The program's path is written as one quoted argument of Exec, so no
// character of it can start another argument or a field code.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::login {

// True when `text` holds a control character (which no entry value may).
bool hasControlCharacters(std::string_view text);

// "[Desktop Entry]" of Type Application with Name, Exec and the `extra`
// keys in their order; none when the name, the path or an extra value holds
// a control character.
std::optional<std::string> desktopEntry(std::string_view name, std::string_view executable,
                                        const std::vector<std::pair<std::string, std::string>>& extra = {});

} // namespace platform::login
