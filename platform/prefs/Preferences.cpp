/*
 * Reads and writes whole property-list files, one dictionary per domain, and keeps nothing in
 * memory between calls. Every access goes through pathForDomain(), whose empty result for a
 * refused name stops reads and writes alike. The single-key calls build on the whole-file ones:
 * copyValue() picks from a fresh read, and setValue() reads, edits and writes back.
 */
#include "platform/prefs/Preferences.h"

#include "platform/bundle/Paths.h"
#include "platform/plist/PlistIO.h"

namespace platform {

std::string Preferences::folder()
{
    return paths::configHome() + "/vyr7k/preferences";
}

std::string Preferences::pathForDomain(std::string_view domain)
{
    if (!paths::isSafeComponent(domain))
        return {};
    return folder() + "/" + std::string(domain) + ".plist";
}

PlistDictionary Preferences::readDomain(std::string_view domain)
{
    const std::string path = pathForDomain(domain);
    if (path.empty())
        return {};
    auto file = plist::readFile(path);
    if (!file)
        return {};
    // A file whose root is not a dictionary reads as an empty domain.
    PlistDictionary* values = file->asDictionary();
    return values ? std::move(*values) : PlistDictionary {};
}

std::optional<Plist> Preferences::copyValue(std::string_view key, std::string_view domain)
{
    PlistDictionary values = readDomain(domain);
    Plist* value = values.find(key);
    if (!value)
        return std::nullopt;
    return std::move(*value);
}

bool Preferences::writeDomain(std::string_view domain, const PlistDictionary& values)
{
    const std::string path = pathForDomain(domain);
    // The path is tested first, so a refused name creates no folders.
    if (path.empty() || !paths::makeFolders(paths::configHome() + "/vyr7k", 0700) || !paths::makePrivateFolder(folder()))
        return false;
    return plist::writeFileAtomic(path, Plist(values), 0600);
}

bool Preferences::setValue(std::string_view key, std::optional<Plist> value, std::string_view domain)
{
    PlistDictionary values = readDomain(domain);
    if (value)
        values.set(std::string(key), std::move(*value));
    else
        values.remove(key);
    return writeDomain(domain, values);
}

} // namespace platform
