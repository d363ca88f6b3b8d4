// The built-in command library, as the inspector's built-in editors read
// it: the input is the property list (XML or binary), listed for each of
// its application keys and each usage, and every listed command made into
// the action its editor stores.
//
// Rules: whatever the file holds, listing it does not crash; every group
// listed has a name and, unless it is a separator, commands, all of them of
// the usage asked for and named; the action made of a command carries its
// group's and its own name and the rows it was chosen at.
#include "editor/inspector/BuiltInCommandLibrary.h"
#include "editor/model/QNLBuiltInAction.h"
#include "fuzz/support/FuzzCheck.h"
#include "platform/plist/PlistIO.h"

namespace {

constexpr const char* kUsages[] = {"button", "encoder", "trackball", "ring", "wheel", "lcd", "led"};
constexpr std::int32_t kButtonBuiltIn = 0x101;

void checkListing(const platform::Plist& library, const std::string& key, const char* usage)
{
    using editor::inspector::BuiltInCommandGroup;
    const auto list = editor::inspector::builtInCommandsForApplication(library, key, usage);
    for (std::size_t g = 0; g < list.size(); ++g) {
        const BuiltInCommandGroup& group = list[g];
        FUZZ_CHECK(group.isSeparator() || !group.commands.empty());
        FUZZ_CHECK(group.entry.string("GroupName") && *group.entry.string("GroupName") == group.name);
        for (std::size_t c = 0; c < group.commands.size(); ++c) {
            const auto& command = group.commands[c];
            const std::string* name = command.string("CommandName");
            FUZZ_CHECK(name != nullptr);
            FUZZ_CHECK(command.string("Usage") && *command.string("Usage") == usage);
            const auto made = editor::makeBuiltInActionFromLibraryEntry(nullptr, kButtonBuiltIn, std::int32_t(g),
                                                                        std::int32_t(c), group.entry, command);
            const auto* action = dynamic_cast<const editor::QNLBuiltInAction*>(made.get());
            FUZZ_CHECK(action != nullptr);
            FUZZ_CHECK(action->commandName() == *name && action->commandGroupName() == group.name);
            FUZZ_CHECK(action->commandGroupIndex() == std::int32_t(g) && action->commandIndex() == std::int32_t(c));
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto read = platform::plist::parse(std::span(data, size));
    if (!read)
        return 0;
    std::vector<std::string> keys {"ABCD", ""};
    if (const auto* root = read->asDictionary())
        for (const auto& [key, value] : *root)
            keys.push_back(key);
    for (const std::string& key : keys)
        for (const char* usage : kUsages)
            checkListing(*read, key, usage);
    return 0;
}
