/*
 * Removes the installed components one after another and turns the results into the texts and exit
 * status that a front end shows. uninstall() collects one ItemReport per item, and a failed item
 * does not stop those after it. The removal helpers look for an item before removing it, so an
 * absent one is reported as not present instead of failed. The only lasting state is the bundle
 * path to keep, made canonical at construction so that it can be compared by prefix with the
 * canonical application folder. The message and status functions read nothing but the finished
 * report.
 */
#include "uninstaller/Uninstaller.h"

#include "platform/bundle/FileOperations.h"
#include "platform/bundle/InstallLayout.h"
#include "platform/bundle/Paths.h"
#include "platform/login/LoginItems.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace uninstaller {

namespace {

using platform::InstallItem;
using platform::layoutItem;

std::string text(std::string_view s) { return std::string(s); }

// realpath resolves every link and needs the path to exist, so an empty, missing or unreachable
// path gives none. Both sides of the prefix test in removeAppFolder come through here.
std::optional<std::string> canonical(const std::string& path)
{
    char resolved[PATH_MAX];
    if (path.empty() || !realpath(path.c_str(), resolved))
        return std::nullopt;
    return std::string(resolved);
}

// lstat looks at the link itself, so a dangling link still counts as present. `st` is meaningful
// only when this returns true.
bool isPresent(const std::string& path, struct stat* st = nullptr)
{
    struct stat local {};
    return lstat(path.c_str(), st ? st : &local) == 0;
}

std::string appFolderPath()
{
    return platform::installedPath(layoutItem(InstallItem::ApplicationFolder), kAppFolderName);
}

ItemReport failedItem(const std::string& path, std::string reason)
{
    return ItemReport { path, Outcome::Failed, std::move(reason), {} };
}

// A login item is present when its autostart entry is; turning it off
// also stops its running program.
ItemReport turnOffLoginItem(std::string_view identifier)
{
    const std::string entry = platform::login::autostartFilePath(identifier);
    // Read before the item is turned off, since afterwards the entry can no longer tell whether
    // there was anything to remove.
    const bool present = isPresent(entry);
    if (!platform::login::setEnabled(identifier, false))
        return failedItem(entry, "Cannot turn off the login item \"" + entry + "\": " + std::strerror(errno));
    return ItemReport { entry, present ? Outcome::Removed : Outcome::NotPresent, {}, {} };
}

ItemReport removeComponent(const std::string& path)
{
    // Must come before the presence test: lstat fails on an empty path, and the item would pass as
    // merely not present.
    if (path.empty())
        return failedItem(path, "The item has no place in this installation");
    if (!isPresent(path))
        return ItemReport { path, Outcome::NotPresent, {}, {} };
    if (auto failure = platform::files::removeItem(path))
        return failedItem(path, failure->message);
    return ItemReport { path, Outcome::Removed, {}, {} };
}

// Removes everything inside the real folder `folder` except `keep` and
// the folders that lead to it; the first failure is returned, and the
// rest is still removed.
std::optional<platform::Error> removeAllBut(const std::string& folder, const std::string& keep)
{
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return platform::Error { "Cannot read \"" + folder + "\": " + std::strerror(errno) };
    // The names are collected and the directory closed before anything is deleted, because
    // changing a directory while readdir walks it makes the listing unreliable. It also avoids
    // holding a directory open at each level of the recursion.
    std::vector<std::string> children;
    while (dirent* e = readdir(dir)) {
        const std::string_view name = e->d_name;
        if (name != "." && name != "..")
            children.push_back(folder + "/" + e->d_name);
    }
    closedir(dir);
    std::optional<platform::Error> first;
    for (const std::string& child : children) {
        if (child == keep)
            continue;
        struct stat st {};
        std::optional<platform::Error> failure;
        // With keep "/opt/S/Tools/U.app", the child "/opt/S/Tools" leads to it and is entered,
        // while "/opt/S/Docs" is removed whole. The added slash stops "/opt/S/Tool" from matching.
        // lstat ensures that only a real folder is entered, not a link.
        if (keep.starts_with(child + "/") && lstat(child.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
            failure = removeAllBut(child, keep);
        else
            failure = platform::files::removeItem(child);
        if (failure && !first)
            first = std::move(failure);
    }
    return first;
}

// The application folder goes whole unless the running uninstaller lies
// inside it (its real path, links in the folder's own path resolved); then
// everything but that bundle goes. A link in the folder's place is removed
// as a link.
ItemReport removeAppFolder(const std::string& path, const std::string& ownBundle)
{
    struct stat st {};
    // isPresent fills st, so it has to stand before the mode tests. Without a known own bundle
    // there is nothing to keep, and the folder goes whole.
    if (path.empty() || !isPresent(path, &st) || S_ISLNK(st.st_mode) || !S_ISDIR(st.st_mode) || ownBundle.empty())
        return removeComponent(path);
    const auto real = canonical(path);
    // The slash keeps a sibling apart: "/opt/S2/U.app" does not lie in "/opt/S".
    if (!real || !ownBundle.starts_with(*real + "/"))
        return removeComponent(path);
    if (auto failure = removeAllBut(*real, ownBundle))
        return failedItem(path, failure->message);
    // The outcome is Removed although the bundle and the folders leading to it remain; itemLine
    // adds the kept path to the text.
    return ItemReport { path, Outcome::Removed, {}, ownBundle };
}

std::string quoted(const std::string& path) { return "\"" + path + "\""; }

} // namespace

std::string windowTitle() { return text(kProductName) + " Uninstaller"; }

std::string questionMessage(bool runningAsAdmin)
{
    std::string suffix;
    if (!runningAsAdmin)
        suffix = "\n\n(You must be running as Admin to delete the " + text(kAppFolderName) + " Folder)";
    return "Uninstall " + text(kProductName)
        + " Software components?\n\nClicking Uninstall will remove drivers and other support components." + suffix;
}

std::string checkBoxTitle() { return "Remove " + text(kAppFolderName) + " Folder?"; }

std::string refusalMessage(const std::string& reason)
{
    return "Cannot uninstall " + text(kProductName) + " Software components.\n\n" + reason;
}

std::string itemLine(const ItemReport& item)
{
    // There is no default case: a failure breaks out to the last return, which prints the reason
    // alone.
    switch (item.outcome) {
    case Outcome::Removed:
        return "Removed " + quoted(item.path) + (item.kept.empty() ? "" : ", kept " + quoted(item.kept));
    case Outcome::NotPresent:
        return "Not present: " + quoted(item.path);
    case Outcome::Failed:
        break;
    }
    return "Not removed: " + item.reason;
}

std::string finishedMessage(const Report& report)
{
    std::string lines;
    for (const ItemReport& item : report.items)
        lines += itemLine(item) + "\n";
    const std::string note = report.removedAppFolder
        ? "If there are multiple user accounts on this Mac, please don't delete this uninstaller until the "
            + text(kProductName) + " software has been uninstalled from all accounts."
        : "If there are multiple user accounts on this Mac, please don't delete this uninstaller or the "
            + text(kAppFolderName) + " Folder until the " + text(kProductName)
            + " software has been uninstalled from all accounts.";
    return "Finished!\n\n" + lines + "\n" + note;
}

// An item that was not present does not count as a failure, and an empty report gives 0.
int exitStatus(const Report& report)
{
    for (const ItemReport& item : report.items) {
        if (item.outcome == Outcome::Failed)
            return 1;
    }
    return 0;
}

std::string runningBundlePath()
{
    auto exe = canonical("/proc/self/exe");
    if (!exe)
        return {};
    // The last match picks the innermost bundle, and 4 is the length of ".app". For
    // "/opt/U.app/Contents/Linux/u" the match is at 6, so the first 10 characters, "/opt/U.app",
    // are returned.
    const auto at = exe->rfind(".app/Contents/Linux/");
    return at == std::string::npos ? std::string() : exe->substr(0, at + 4);
}

// A path that cannot be resolved is kept as given; an empty one stays empty, which turns off the
// keeping in removeAppFolder.
Uninstaller::Uninstaller(std::string ownBundle)
    : ownBundle_(canonical(ownBundle).value_or(ownBundle))
{
}

std::optional<std::string> Uninstaller::refusal() const { return platform::paths::unusableHomeReason(); }

bool Uninstaller::runningAsAdmin() const
{
    const std::string parent = layoutItem(InstallItem::ApplicationFolder).destinationFolder();
    // Deleting a folder's entry takes write and search permission on its parent, hence both bits.
    // A missing parent makes access fail, so only root passes then.
    return getuid() == 0 || access(parent.c_str(), W_OK | X_OK) == 0;
}

Report Uninstaller::uninstall(bool removeAppFolderToo) const
{
    Report report;
    if (refusal())
        return report;
    // The colour application's plug-in: the install layout carries none for
    // this product, so a sibling product's plug-in is left alone.
    report.items.push_back(turnOffLoginItem(kBackgroundAppID));
    // Both login items go before the files, so their programs are told to stop before the driver
    // and support folder are removed.
    report.items.push_back(turnOffLoginItem(kMidiServerID));
    report.items.push_back(removeComponent(platform::installedPath(layoutItem(InstallItem::Driver), kDriverName)));
    report.items.push_back(removeComponent(platform::installedPath(layoutItem(InstallItem::Support))));
    // The permission is checked again at this moment, so a caller that passes true without it
    // leaves the folder alone.
    if (removeAppFolderToo && runningAsAdmin()) {
        report.items.push_back(removeAppFolder(appFolderPath(), ownBundle_));
        report.removedAppFolder = true;
    }
    return report;
}

} // namespace uninstaller
