/*
 * Opens a local server for each keyset that qualifies at construction, then routes bytes between
 * those servers and the backend. Bytes for a client are matched to a server by target id; bytes
 * from a client arrive with the target and bundle identifier of the server that calls. Both
 * directions ask the desktop anew on each call, so a change of front application takes effect with
 * the next message or chunk. The vector servers_ owns the servers.
 */
#include "background/CServerManager.h"

#include "background/CServerBackend.h"
#include "background/CSocketServer.h"
#include "ipc/ArchiveKeys.h"
#include "ipc/EditorPreferences.h"
#include "ipc/SMessageSpec.h"
#include "platform/desktop/Desktop.h"
#include "platform/plist/FourCharCode.h"
#include "platform/prefs/Preferences.h"

#include <algorithm>

namespace keys = archive_keys;

namespace {

std::uint32_t fourCharCodeOf(const platform::PlistDictionary& keyset, const char* key)
{
    const std::string* text = keyset.string(key);
    return text ? platform::fourCharCodeFromString(*text) : 0;
}

} // namespace

CServerManager::CServerManager(CServerBackend& backend, platform::RunLoop& loop, platform::desktop::Desktop& desktop)
    : backend_(backend), loop_(loop), desktop_(desktop)
{
    openServersOfKeysets();
}

// Defined here because the vector's deleter needs the complete CSocketServer, which the header
// only declares.
CServerManager::~CServerManager() = default;

void CServerManager::openServersOfKeysets()
{
    auto model = platform::Preferences::copyValue(keys::preferences::kModelData, QNL_EditorPreferencesDomain);
    const platform::PlistDictionary* archive = model ? model->asDictionary() : nullptr;
    const platform::PlistArray* keysets = archive ? archive->array(keys::model::kKeysets) : nullptr;
    if (!keysets)
        return;
    for (const platform::Plist& item : *keysets) {
        const platform::PlistDictionary* keyset = item.asDictionary();
        if (!keyset)
            continue;
        auto viaEthernet = keyset->number<int>(keys::keyset::kConnectViaEthernet);
        auto port = keyset->number<std::int32_t>(keys::preferences::kEthernetPort);
        // A missing flag, a zero flag or a missing port skips the keyset. The port's range is left
        // to CSocketServer, which then stays in the list with an error.
        if (!viaEthernet || *viaEthernet == 0 || !port)
            continue;
        std::uint32_t target = fourCharCodeOf(*keyset, keys::keyset::kSignature);
        std::optional<std::string> bundleID;
        if (target == platform::kUnknownSignature) {
            target = fourCharCodeOf(*keyset, keys::keyset::kTargetID);
            if (const std::string* text = keyset->string(keys::keyset::kBundleID))
                bundleID = *text;
        }
        servers_.push_back(std::make_unique<CSocketServer>(*this, loop_, target, std::move(bundleID), *port));
    }
}

bool CServerManager::frontApplicationIs(std::uint32_t target, const std::optional<std::string>& bundleID) const
{
    auto front = desktop_.frontApplication();
    if (!front)
        return false;
    if (front->signature == platform::kUnknownSignature)
        return bundleID && !bundleID->empty() && *bundleID == front->bundleIdentifier;
    return front->signature == target;
}

bool CServerManager::SendToClientWithID(std::uint32_t target, std::span<const std::uint8_t> bytes)
{
    CSocketServer* server = GetServerWithID(target);
    if (!server || !frontApplicationIs(target, server->BundleID()))
        return false;
    return server->SendToClient(bytes);
}

void CServerManager::HandleDataFromServer(std::uint32_t target, const std::optional<std::string>& bundleID,
                                          const std::uint8_t* bytes, long length)
{
    if (frontApplicationIs(target, bundleID))
        backend_.HandleDataFromServer(target, bytes, length);
}

void CServerManager::RemoteSetPortForServerID(std::uint32_t target, std::int32_t port)
{
    std::optional<std::string> bundleID;
    if (CSocketServer* old = GetServerWithID(target)) {
        // Copied before the removal, which destroys `old` and the string it holds. Removing first
        // also closes the old listener before the new one binds, possibly to the same port.
        bundleID = old->BundleID();
        RemoveServer(old);
    }
    if (port != SServerPortSpec::kClosePort)
        servers_.push_back(std::make_unique<CSocketServer>(*this, loop_, target, std::move(bundleID), port));
}

// With two servers of one target, the one added first is found.
CSocketServer* CServerManager::GetServerWithID(std::uint32_t target) const
{
    auto found = std::find_if(servers_.begin(), servers_.end(),
                              [target](const auto& server) { return server->TargetID() == target; });
    return found == servers_.end() ? nullptr : found->get();
}

void CServerManager::RemoveServerWithID(std::uint32_t target)
{
    RemoveServer(GetServerWithID(target));
}

void CServerManager::RemoveServer(CSocketServer* server)
{
    // Compares addresses, so null, as from an unknown target id, removes nothing. A match is
    // destroyed here, and pointers to it become invalid.
    std::erase_if(servers_, [server](const auto& held) { return held.get() == server; });
}
