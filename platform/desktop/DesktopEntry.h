// DesktopEntry: the [Desktop Entry] group of an application's .desktop
// file, as the desktop services read it to name the front application, and
// as the editor reads it to make a keyset for an application, so that both
// agree on the application's bundle identifier, name and signature.
//
// The file is outside input: lines that are not "Key=Value" are skipped,
// other groups are ignored, and a missing or unreadable file reads as empty.
//
// applicationText() writes the entries that the login items and the
// installer put in place: one program, its path one quoted argument of Exec
// so that no character of it starts another argument or a field code.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::desktop {

class DesktopEntry {
public:
    static DesktopEntry read(const std::string& path);
    // The entry of a file's text.
    static DesktopEntry parse(std::string_view text);
    // "[Desktop Entry]" of Type Application with Name, Exec and the `extra`
    // keys in their order; none when the name, the path or an extra value
    // holds a control character.
    static std::optional<std::string> applicationText(std::string_view name, std::string_view executable,
                                                      const std::vector<std::pair<std::string, std::string>>& extra = {});

    bool empty() const { return keys_.empty(); }
    // The value of `key`, or null.
    const std::string* value(std::string_view key) const;
    // "X-VYR7k-Signature" as a four-character code, '????' without one.
    std::uint32_t signature() const;
    // The program of "Exec": its first word, without quotes; "" without one.
    std::string program() const;

private:
    std::vector<std::pair<std::string, std::string>> keys_;
};

// True when `text` holds a control character (which no entry value may).
bool hasControlCharacters(std::string_view text);

// The desktop-file id of a .desktop path: its file name without ".desktop".
std::string desktopFileID(const std::string& path);

} // namespace platform::desktop
