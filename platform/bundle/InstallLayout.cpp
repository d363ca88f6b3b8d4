/*
 * Holds the constant table of deliverables and turns its rows into paths. A caller picks a row
 * with layoutItem() or walks installLayout(), then passes it to bundledPath() for the source and
 * installedPath() for the target. Destinations are stored as functions and called for each
 * request, so no folder is remembered between calls.
 */
#include "platform/bundle/InstallLayout.h"

#include "platform/bundle/Paths.h"

#include <array>

namespace platform {

namespace {

// item, name, folder in Contents/, installed into, login item
constexpr std::array kLayout {
    InstallLayoutItem { InstallItem::Driver, "VYR7kEtherMidiDriver.plugin", "Helpers", &paths::midiDriversFolder, "" },
    InstallLayoutItem { InstallItem::Support, "Quarnell", "Resources/Helpers", &paths::dataHome, "" },
    InstallLayoutItem { InstallItem::Assistant, "VYR7kBackground.app", "Library/LoginItems", nullptr,
                        "com.quarnell.VYR7kBackground" },
    InstallLayoutItem { InstallItem::MidiServer, "vyr7k-midiserver.app", "Library/LoginItems", nullptr,
                        "com.quarnell.vyr7k-midiserver" },
    InstallLayoutItem { InstallItem::Uninstaller, "VYR-7100 Ethernet uninstaller.app", "Helpers",
                        &paths::applicationsFolder, "" },
    InstallLayoutItem { InstallItem::ApplicationFolder, "VYR-7100 Ethernet Software", "", &paths::applicationsFolder,
                        "" },
};

// layoutItem() uses the enumerator's value as an index, so a row out of place would return another
// item's data. The check runs at compile time; a new enumerator needs its row at the same
// position.
constexpr bool isInEnumOrder()
{
    for (std::size_t i = 0; i < kLayout.size(); ++i) {
        if (static_cast<std::size_t>(kLayout[i].item) != i)
            return false;
    }
    return true;
}
static_assert(isInEnumOrder(), "one row per item, in the order of InstallItem");

constexpr std::string_view kUninstallerLauncher = "vyr7100-uninstaller.desktop";

} // namespace

std::span<const InstallLayoutItem> installLayout() { return kLayout; }

const InstallLayoutItem& layoutItem(InstallItem item) { return kLayout[static_cast<std::size_t>(item)]; }

std::string bundledPath(const std::string& editorBundle, const InstallLayoutItem& item, std::string_view name)
{
    if (item.bundleFolder.empty() || editorBundle.empty())
        return {};
    // With the editor bundle at /opt/E.app, the driver's row gives /opt/E.app/Contents/Helpers/
    // followed by its name.
    return paths::childPath(editorBundle + "/Contents/" + std::string(item.bundleFolder),
                            name.empty() ? item.name : name);
}

std::string installedPath(const InstallLayoutItem& item, std::string_view name)
{
    // Login items have a null function here, which must not be called.
    if (!item.destinationFolder)
        return {};
    return paths::childPath(item.destinationFolder(), name.empty() ? item.name : name);
}

std::string uninstallerLauncherPath() { return paths::childPath(paths::launchersFolder(), kUninstallerLauncher); }

std::vector<std::string> installFolders()
{
    // Folders are listed once per row, without removing repeats: four rows have a destination and
    // two of them share the applications folder, so the result has six entries with that folder
    // twice.
    std::vector<std::string> folders;
    for (const InstallLayoutItem& item : kLayout) {
        if (item.destinationFolder)
            folders.push_back(item.destinationFolder());
    }
    folders.push_back(paths::autostartFolder());
    folders.push_back(paths::launchersFolder());
    return folders;
}

} // namespace platform
