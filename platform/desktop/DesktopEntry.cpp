#include "platform/desktop/DesktopEntry.h"

#include "platform/plist/FourCharCode.h"

#include <fstream>

namespace platform::desktop {

DesktopEntry DesktopEntry::read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // Desktop files are small; a larger file is not one.
    constexpr std::streamsize kLimit = 1 << 20;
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

std::string desktopFileID(const std::string& path)
{
    std::string name = path.substr(path.rfind('/') + 1);
    if (name.ends_with(".desktop"))
        name.resize(name.size() - 8);
    return name;
}

} // namespace platform::desktop
