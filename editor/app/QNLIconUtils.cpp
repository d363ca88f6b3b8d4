/*
 * Finds the icon file that belongs to an application path and loads its bytes. iconForBundle()
 * picks the lookup by the path's ending, a .desktop entry or else a bundle, and readIconFile()
 * reads what was found. A failure at any step gives an empty optional, with no reason attached.
 */
#include "editor/app/QNLIconUtils.h"

#include "platform/bundle/Bundle.h"
#include "platform/desktop/DesktopEntry.h"

#include <array>
#include <fstream>
#include <iterator>
#include <string_view>
#include <sys/stat.h>

namespace editor {

namespace {

// Image files that a .desktop file's Icon= may name by absolute path.
constexpr std::array<std::string_view, 7> kImageExtensions { ".png", ".jpg", ".jpeg", ".bmp", ".gif", ".xpm", ".icns" };

bool hasImageExtension(std::string_view path)
{
    const auto dot = path.rfind('.');
    // A slash after the last dot means that the dot belongs to a directory, as in
    // "/opt/app.png/icon", so the file itself has no extension.
    if (dot == std::string_view::npos || path.find('/', dot) != std::string_view::npos)
        return false;
    std::string extension(path.substr(dot));
    for (char& c : extension)
        c = char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    for (std::string_view known : kImageExtensions) {
        if (extension == known)
            return true;
    }
    return false;
}

std::optional<KeysetIcon> readIconFile(const std::string& path)
{
    struct stat info {};
    // Checked before opening, so that directories, pipes and devices are never read and an
    // oversized file isn't loaded.
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0
        || std::size_t(info.st_size) > QNLIconUtils::kMaxIconFileSize)
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    KeysetIcon icon;
    icon.origin = KeysetIcon::Origin::Image;
    icon.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // The size is tested again because the file may have changed since stat().
    if (icon.bytes.empty() || icon.bytes.size() > QNLIconUtils::kMaxIconFileSize)
        return std::nullopt;
    return icon;
}

std::optional<std::string> bundleIconPath(const std::string& path)
{
    const platform::Bundle* bundle = platform::Bundle::open(path);
    if (!bundle)
        return std::nullopt;
    const std::string* name = bundle->infoDictionary().string("CFBundleIconFile");
    if (!name || name->empty())
        return std::nullopt;
    // Any dot in the name counts as an extension: "App" is looked up with "icns", "App.icns" as it
    // stands.
    const bool hasExtension = name->find('.') != std::string::npos;
    return bundle->resourcePath(*name, hasExtension ? "" : "icns");
}

std::optional<std::string> desktopIconPath(const std::string& path)
{
    const auto entry = platform::desktop::DesktopEntry::read(path);
    const std::string* icon = entry.value("Icon");
    // Icon= may also hold a theme icon's name; only absolute paths to known image types are taken.
    if (!icon || !icon->starts_with('/') || !hasImageExtension(*icon))
        return std::nullopt;
    return *icon;
}

} // namespace

QNLIconUtils& QNLIconUtils::defaultIconUtils()
{
    static QNLIconUtils utils;
    return utils;
}

std::optional<KeysetIcon> QNLIconUtils::iconForBundle(const std::string& path) const
{
    std::string trimmed = path;
    // Trailing slashes would hide a ".desktop" ending. The size test keeps a lone "/" from
    // becoming empty.
    while (trimmed.size() > 1 && trimmed.ends_with('/'))
        trimmed.pop_back();
    const auto file = trimmed.ends_with(".desktop") ? desktopIconPath(trimmed) : bundleIconPath(trimmed);
    return file ? readIconFile(*file) : std::nullopt;
}

} // namespace editor
