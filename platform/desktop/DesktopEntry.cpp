/*
 * Reads and writes the [Desktop Entry] group of .desktop files. When reading, read() loads a
 * bounded amount of text, parse() collects the key and value pairs in file order, and value()
 * serves the lookups that signature() and program() build on. Parsed values stay as written in the
 * file, with no escapes undone. When writing, applicationText() refuses control characters before
 * it escapes, since a newline in a value would start a line of its own.
 */
#include "platform/desktop/DesktopEntry.h"

#include "platform/plist/FourCharCode.h"

#include <fstream>

namespace platform::desktop {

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
    // For the path a$b the quoting gives "a\$b" with its quotes, and the string pass then gives
    // "a\\$b"; a single backslash in the path ends up as four.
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

DesktopEntry DesktopEntry::read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // Desktop files are small; a larger file is not one.
    constexpr std::streamsize kLimit = 1 << 20;
    // The extra byte tells a file of exactly the limit, which is parsed, from a larger one. A file
    // that cannot be opened gives a count of 0 and so an empty entry.
    std::string text(std::size_t(kLimit) + 1, '\0');
    in.read(text.data(), kLimit + 1);
    if (in.gcount() > kLimit)
        return {};
    text.resize(std::size_t(in.gcount()));
    return parse(text);
}

DesktopEntry DesktopEntry::parse(std::string_view text)
{
    DesktopEntry entry;
    bool inEntry = false;
    while (!text.empty()) {
        const auto newline = text.find('\n');
        std::string_view line = text.substr(0, newline);
        text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        if (line.starts_with("[")) {
            // Another group's header ends collecting, so its Name or Exec cannot mix with the main
            // ones.
            inEntry = line == "[Desktop Entry]";
            continue;
        }
        const auto eq = line.find('=');
        if (inEntry && eq != std::string_view::npos)
            entry.keys_.emplace_back(std::string(line.substr(0, eq)), std::string(line.substr(eq + 1)));
    }
    return entry;
}

const std::string* DesktopEntry::value(std::string_view key) const
{
    // The first of duplicate keys wins.
    for (const auto& [k, v] : keys_) {
        if (k == key)
            return &v;
    }
    return nullptr;
}

std::uint32_t DesktopEntry::signature() const
{
    const std::string* text = value("X-VYR7k-Signature");
    std::uint32_t code = text ? fourCharCodeFromString(*text) : 0;
    return code ? code : kUnknownSignature;
}

std::string DesktopEntry::program() const
{
    const std::string* exec = value("Exec");
    if (!exec)
        return {};
    std::string_view rest(*exec);
    rest.remove_prefix(std::min(rest.find_first_not_of(" \t"), rest.size()));
    if (rest.starts_with('"')) {
        rest.remove_prefix(1);
        return std::string(rest.substr(0, rest.find('"')));
    }
    return std::string(rest.substr(0, rest.find_first_of(" \t")));
}

bool hasControlCharacters(std::string_view text)
{
    // unsigned char keeps UTF-8 bytes from 0x80 up out of the first test, which would catch them
    // as negative values where char is signed.
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7F)
            return true;
    }
    return false;
}

std::optional<std::string> DesktopEntry::applicationText(std::string_view name, std::string_view executable,
                                                         const std::vector<std::pair<std::string, std::string>>& extra)
{
    if (hasControlCharacters(name) || hasControlCharacters(executable))
        return std::nullopt;
    std::string text = "[Desktop Entry]\nType=Application\nName=" + entryString(name) + "\nExec=" + execValue(executable)
        + "\n";
    // Extra values are written as given, without the escaping that the name gets, so they must
    // come in file form.
    for (const auto& [key, value] : extra) {
        if (hasControlCharacters(value))
            return std::nullopt;
        text += key + "=" + value + "\n";
    }
    return text;
}

std::string desktopFileID(const std::string& path)
{
    // Without a slash rfind() gives npos, and adding 1 wraps to 0, which keeps the whole name.
    std::string name = path.substr(path.rfind('/') + 1);
    if (name.ends_with(".desktop"))
        name.resize(name.size() - 8);
    return name;
}

} // namespace platform::desktop
