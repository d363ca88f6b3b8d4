/*
 * Filters the command library down to what one editor can offer for one application. The key made
 * from a keyset's signature or bundle identifier selects an array of groups, and each group is
 * then reduced to the commands of the wanted usage. Malformed entries are passed over one by one,
 * so the rest of the library still loads.
 */
#include "editor/inspector/BuiltInCommandLibrary.h"

#include "ipc/ArchiveKeys.h"
#include "platform/bundle/Paths.h"
#include "platform/plist/FourCharCode.h"
#include "platform/plist/PlistIO.h"

namespace editor::inspector {

namespace {

namespace keys = archive_keys::built_in_action;
constexpr const char* kCommands = "Commands";
constexpr const char* kUsage = "Usage";

bool isCommandFor(const platform::Plist& command, std::string_view usage)
{
    const platform::PlistDictionary* entry = command.asDictionary();
    if (!entry || !entry->string(keys::kCommandName))
        return false;
    const std::string* use = entry->string(kUsage);
    // A command without a string "Usage" matches no editor.
    return use && *use == usage;
}

} // namespace

std::string builtInCommandLibraryPath()
{
    return platform::paths::applicationSupport() + "/" + kBuiltInCommandLibraryName;
}

std::string builtInCommandApplicationKey(std::uint32_t signature, const std::optional<std::string>& bundleID)
{
    // A usable signature wins even when a bundle identifier is present.
    if (signature != 0 && signature != platform::kUnknownSignature)
        return platform::fourCharCodeToString(signature);
    // With neither, the key is an empty string.
    return bundleID.value_or(std::string());
}

BuiltInCommandList builtInCommandsForApplication(const platform::Plist& library, std::string_view key,
                                                 std::string_view usage)
{
    BuiltInCommandList list;
    const platform::PlistDictionary* root = library.asDictionary();
    const platform::PlistArray* groups = root ? root->array(key) : nullptr;
    if (!groups)
        return list;
    for (const platform::Plist& value : *groups) {
        const platform::PlistDictionary* group = value.asDictionary();
        const std::string* name = group ? group->string(keys::kGroupName) : nullptr;
        const platform::PlistArray* commands = group ? group->array(kCommands) : nullptr;
        if (!name || !commands)
            continue;
        BuiltInCommandGroup kept;
        // isCommandFor has already established that the value is a dictionary, which is why
        // asDictionary() can be dereferenced.
        for (const platform::Plist& command : *commands)
            if (isCommandFor(command, usage))
                kept.commands.push_back(*command.asDictionary());
        // A group holding only "encoder" commands vanishes from the "button" list, and later
        // groups move up a row. Callers must index this list, not the file's array.
        if (kept.commands.empty() && *name != kSeparatorGroupName)
            continue;
        kept.name = *name;
        // The entry carries the name alone, without the group's "Commands" array.
        kept.entry.set(keys::kGroupName, platform::Plist::string(*name));
        list.push_back(std::move(kept));
    }
    return list;
}

BuiltInCommandList readBuiltInCommands(const std::string& path, std::string_view key, std::string_view usage)
{
    const auto library = platform::plist::readFile(path);
    return library ? builtInCommandsForApplication(*library, key, usage) : BuiltInCommandList {};
}

} // namespace editor::inspector
