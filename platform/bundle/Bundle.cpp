/*
 * Finds bundles on disk, keeps those it opens in a process-wide registry and answers questions
 * about their contents. Lookups by address, enclosing file or running program resolve a starting
 * file, climb its parent folders with walkUp() and hand candidates to open(), the one place that
 * adds to the registry. The lookup by identifier searches the registry alone, so it finds a bundle
 * only after something has opened it.
 */
#include "platform/bundle/Bundle.h"

#include "platform/bundle/Paths.h"
#include "platform/plist/PlistIO.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <dlfcn.h>
#include <memory>
#include <sys/stat.h>
#include <vector>

namespace platform {

namespace {

// Every bundle this process opened; they live until exit, so callers may
// keep the pointers.
std::vector<std::unique_ptr<Bundle>>& registry()
{
    // The vector holds owning pointers, so only these move when it grows and the Bundle objects
    // keep their addresses.
    static std::vector<std::unique_ptr<Bundle>> bundles;
    return bundles;
}

std::optional<std::string> canonical(const std::string& path)
{
    // realpath() needs room for PATH_MAX bytes. It fails when a part of the path does not exist,
    // so an empty result also means a missing file.
    char resolved[PATH_MAX];
    if (!realpath(path.c_str(), resolved))
        return std::nullopt;
    return std::string(resolved);
}

bool isFile(const std::string& path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The language part of a locale name such as "de_DE.UTF-8@euro".
std::string languageOf(std::string_view locale)
{
    return std::string(locale.substr(0, locale.find_first_of("_.@")));
}

bool isBundleName(std::string_view name)
{
    return name.ends_with(".plugin") || name.ends_with(".app");
}

// The file that holds `address`: the shared object, or the program itself.
std::optional<std::string> objectFileOf(const void* address)
{
    Dl_info info {};
    if (dladdr(address, &info) != 0 && info.dli_fname && *info.dli_fname) {
        if (auto path = canonical(info.dli_fname))
            return path;
    }
    // For the main program dladdr may give the name it was started with, which need not resolve
    // from the current folder; the link in /proc then supplies the file.
    return canonical("/proc/self/exe");
}

// Calls `visit` with each enclosing X.plugin or X.app folder of `file` that
// is a bundle, nearest first, until it returns a bundle.
template<typename Visit>
Bundle* walkUp(const std::string& file, Visit visit)
{
    std::string folder = file;
    // Each turn cuts off the last component, so the file itself is not tested, only its parents.
    // From /opt/A.plugin/Contents/Linux/a.so the loop tries Linux, Contents and then A.plugin. It
    // ends once the only slash left is the leading one.
    for (std::size_t slash; (slash = folder.rfind('/')) != std::string::npos && slash > 0;) {
        folder.resize(slash);
        const std::string_view name = std::string_view(folder).substr(folder.rfind('/') + 1);
        if (!isBundleName(name) || !isFile(folder + "/Contents/Info.plist"))
            continue;
        if (Bundle* found = visit(folder))
            return found;
    }
    return nullptr;
}

} // namespace

Bundle* Bundle::open(const std::string& path)
{
    const auto where = canonical(path);
    if (!where)
        return nullptr;
    // Both sides are resolved paths, so a bundle reached through a symbolic link matches the entry
    // made earlier under its real path.
    for (const auto& b : registry()) {
        if (b->path() == *where)
            return b.get();
    }
    auto info = plist::readFile(*where + "/Contents/Info.plist");
    if (!info || !info->isDictionary())
        return nullptr;
    registry().push_back(std::make_unique<Bundle>(*where, std::move(*info->asDictionary())));
    return registry().back().get();
}

Bundle* Bundle::forIdentifier(std::string_view identifier)
{
    for (const auto& b : registry()) {
        if (b->identifier() == identifier)
            return b.get();
    }
    return nullptr;
}

Bundle* Bundle::containingAddress(const void* address)
{
    const auto file = objectFileOf(address);
    if (!file)
        return nullptr;
    return walkUp(*file, [](const std::string& folder) { return open(folder); });
}

Bundle* Bundle::enclosingFile(const std::string& file, std::string_view identifier)
{
    const auto resolved = canonical(file);
    if (!resolved)
        return nullptr;
    return walkUp(*resolved, [identifier](const std::string& folder) -> Bundle* {
        // open() registers the bundle before its identifier is compared, so bundles passed on the
        // way stay registered too. A null result sends walkUp() on to the next enclosing folder.
        Bundle* bundle = open(folder);
        return bundle && bundle->identifier() == identifier ? bundle : nullptr;
    });
}

Bundle* Bundle::ofRunningProgram(std::string_view identifier)
{
    return enclosingFile("/proc/self/exe", identifier);
}

std::string Bundle::identifier() const
{
    const std::string* id = info_.string("CFBundleIdentifier");
    return id ? *id : std::string();
}

std::optional<std::string> Bundle::resourcePath(std::string_view name, std::string_view type) const
{
    std::string file(name);
    // An empty type adds no dot: "icon" with "png" gives icon.png, "icon" with "" stays icon.
    if (!type.empty())
        file += "." + std::string(type);
    const std::string path = paths::childPath(path_ + "/Contents/Resources", file);
    if (path.empty() || !isFile(path))
        return std::nullopt;
    return path;
}

std::optional<std::string> Bundle::executablePath() const
{
    const std::string* name = info_.string("CFBundleExecutable");
    if (!name)
        return std::nullopt;
    const std::string path = paths::childPath(path_ + "/Contents/Linux", *name);
    if (path.empty() || !isFile(path))
        return std::nullopt;
    return path;
}

std::vector<std::string> Bundle::preferredLanguages()
{
    std::vector<std::string> languages;
    auto add = [&](std::string_view locale) {
        const std::string language = languageOf(locale);
        if (language == "C" || language == "POSIX" || !paths::isSafeComponent(language))
            return;
        // The first mention sets the rank. LANGUAGE=de_AT:fr with LANG=de_DE.UTF-8 gives de, fr,
        // en; the second de is dropped.
        if (std::find(languages.begin(), languages.end(), language) == languages.end())
            languages.push_back(language);
    };
    if (const char* list = std::getenv("LANGUAGE")) {
        std::string_view rest(list);
        for (std::size_t colon; (colon = rest.find(':')) != std::string_view::npos; rest.remove_prefix(colon + 1))
            add(rest.substr(0, colon));
        // The loop stops after the last colon, so the final entry, or a list without colons, is
        // added here.
        add(rest);
    }
    for (const char* name : { "LC_ALL", "LC_MESSAGES", "LANG" }) {
        if (const char* locale = std::getenv(name))
            add(locale);
    }
    add("en");
    return languages;
}

std::string Bundle::localizedString(std::string_view key, std::string_view table, std::string_view defaultValue) const
{
    const std::string file = std::string(table.empty() ? "Localizable" : table) + ".plist";
    for (const std::string& language : preferredLanguages()) {
        const std::string path = paths::childPath(path_ + "/Contents/Resources/" + language + ".lproj", file);
        if (path.empty() || !isFile(path))
            continue;
        auto strings = plist::readFile(path);
        const PlistDictionary* dictionary = strings ? strings->asDictionary() : nullptr;
        // A table that cannot be read, or whose root is no dictionary, is passed over like a
        // missing one and the next language is tried.
        if (!dictionary)
            continue;
        const std::string* text = dictionary->string(key);
        return text ? *text : std::string(defaultValue);
    }
    return std::string(defaultValue);
}

} // namespace platform
