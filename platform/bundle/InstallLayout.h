// InstallLayout: where the editor's bundle carries each deliverable and
// where the installer puts it, one table that the installer and the
// uninstaller both read.
//
// Every bundled item lies in a folder below the editor bundle's Contents/;
// an installed item goes to a folder of paths:: under its own name. Items
// that stay in the bundle are started as login items instead. The
// destinations honour HOME and the XDG variables at the time of the call.
//
//   const InstallLayoutItem& driver = layoutItem(InstallItem::Driver);
//   std::string from = bundledPath(editorBundle, driver);    // .../Contents/Helpers/VYR7kEtherMidiDriver.plugin
//   std::string to = installedPath(driver);                  // <midi drivers>/VYR7kEtherMidiDriver.plugin
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class InstallItem {
    Driver,            // the MIDI driver plug-in
    Support,           // the maker's support folder
    Assistant,         // the background assistant (a login item)
    MidiServer,        // the MIDI server (a login item)
    Uninstaller,       // the uninstaller, with a launcher
    ApplicationFolder, // the user's copy of the editor; only the uninstaller removes it
};

struct InstallLayoutItem {
    InstallItem item;
    // The item's file name (the bundle's or folder's own).
    std::string_view name;
    // The folder below the editor bundle's Contents/ that holds it; empty
    // when the bundle does not carry it.
    std::string_view bundleFolder;
    // The folder it is installed into; null when it stays in the bundle.
    std::string (*destinationFolder)();
    // The bundle identifier of its login item; empty when it has none.
    std::string_view loginItem;
};

// The whole table, in the installer's order.
std::span<const InstallLayoutItem> installLayout();
const InstallLayoutItem& layoutItem(InstallItem item);

// <editorBundle>/Contents/<bundleFolder>/<name> ("" for an item the bundle
// does not carry or a name that is not one path component). `name`
// defaults to the table's.
std::string bundledPath(const std::string& editorBundle, const InstallLayoutItem& item, std::string_view name = {});
// <destinationFolder>/<name> ("" for an item that stays in the bundle or a
// name that is not one path component).
std::string installedPath(const InstallLayoutItem& item, std::string_view name = {});

// The desktop launcher of the installed uninstaller.
std::string uninstallerLauncherPath();

// Every folder that the installer writes into: the table's destination
// folders, the autostart folder of the login items and the launchers folder.
std::vector<std::string> installFolders();

} // namespace platform
