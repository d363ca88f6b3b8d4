#include "platform/login/DesktopEntry.h"

namespace platform::login {

namespace {

// A value of string type in a desktop entry: a backslash is written as two.
// (Control characters are refused before a value gets here.)
std::string entryString(std::string_view text)
{
    std::string out;
    for (char c : text) {
        if (c == '\\')
            out += '\\';
        out += c;
    }
    return out;
}

// An Exec value: the path as one quoted argument ('"', '`', '$' and '\'
// take a backslash inside the quotes, '%' is doubled for field codes), then
// written as a string value, which doubles every backslash again.
std::string execValue(std::string_view path)
{
    std::string quoted = "\"";
    for (char c : path) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        if (c == '%')
            quoted += '%';
        quoted += c;
    }
    return entryString(quoted + "\"");
}

} // namespace

bool hasControlCharacters(std::string_view text)
{
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7F)
            return true;
    }
    return false;
}

std::optional<std::string> desktopEntry(std::string_view name, std::string_view executable,
                                        const std::vector<std::pair<std::string, std::string>>& extra)
{
    if (hasControlCharacters(name) || hasControlCharacters(executable))
        return std::nullopt;
    std::string text = "[Desktop Entry]\nType=Application\nName=" + entryString(name) + "\nExec=" + execValue(executable)
        + "\n";
    for (const auto& [key, value] : extra) {
        if (hasControlCharacters(value))
            return std::nullopt;
        text += key + "=" + value + "\n";
    }
    return text;
}

} // namespace platform::login
