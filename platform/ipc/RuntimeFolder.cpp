/*
 * Picks the folder for the user's sockets and makes it private before handing out its path. The
 * base folder is settled first, with a fallback only where the usual place is shared, and the
 * sub-folder is then made below it.
 */
#include "platform/ipc/RuntimeFolder.h"

#include "platform/bundle/Paths.h"
#include "platform/log/Log.h"

#include <atomic>

namespace platform::ipc {

namespace {

Error notPrivate(const std::string& folder) { return Error { "runtime folder is not private to this user: " + folder }; }

// The folder itself, before any sub-folder.
Expected<std::string> baseFolder()
{
    std::string folder = paths::runtimeDir();
    if (paths::makePrivateFolder(folder))
        return folder;
    if (!paths::runtimeDirIsShared())
        return notPrivate(folder);
    std::string fallback = paths::fallbackRuntimeDir();
    if (!paths::makePrivateFolder(fallback))
        return notPrivate(fallback);
    // exchange() returns the old value, so even with several threads here only one logs, once per
    // process.
    static std::atomic<bool> logged = false;
    if (!logged.exchange(true))
        log::error("%s is not private to this user (another user may have made it); using %s instead", folder.c_str(),
                   fallback.c_str());
    return fallback;
}

} // namespace

Expected<std::string> privateRuntimeFolder(std::string_view sub)
{
    auto folder = baseFolder();
    if (!folder || sub.empty())
        return folder;
    std::string child = paths::childPath(*folder, sub);
    // An empty path means no child could be formed, so the error spells out the name itself.
    if (child.empty() || !paths::makePrivateFolder(child))
        return notPrivate(*folder + "/" + std::string(sub));
    return child;
}

} // namespace platform::ipc
