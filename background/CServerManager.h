// CServerManager: the local TCP servers of the background assistant, one
// per keyset that asks for one ("QNLConViaEnet" set, port "QNLEnetPrt"),
// read from the editor's preferences once, at start; later changes come
// from the driver (QStP).
//
// A server is named by its keyset's target id: the keyset's signature, or
// for a keyset matched by bundle identifier ('????') its "QNLAppTID", the
// server then holding the bundle identifier too. Bytes pass in either
// direction only while that application is in front: by signature, or for
// '????' by bundle identifier (an empty one matches nothing).
//
// The service makes the manager second in its start-up and destroys it
// after the driver's port, so that the servers outlive every other part of
// the service. Main thread only; the backend and platform services are
// borrowed and must outlive it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

class CServerBackend;
class CSocketServer;

namespace platform {
class RunLoop;
namespace desktop {
class Desktop;
}
} // namespace platform

class CServerManager {
public:
    CServerManager(CServerBackend& backend, platform::RunLoop& loop, platform::desktop::Desktop& desktop);
    ~CServerManager();
    CServerManager(const CServerManager&) = delete;
    CServerManager& operator=(const CServerManager&) = delete;

    // QDat from the driver: to the client of `target`'s server while its
    // application is in front.
    bool SendToClientWithID(std::uint32_t target, std::span<const std::uint8_t> bytes);
    // Bytes a client wrote: to the backend while its application is in front.
    void HandleDataFromServer(std::uint32_t target, const std::optional<std::string>& bundleID,
                              const std::uint8_t* bytes, long length);
    // QStP: replaces `target`'s server with one on `port`, keeping its
    // bundle identifier; SServerPortSpec::kClosePort only closes it.
    void RemoteSetPortForServerID(std::uint32_t target, std::int32_t port);

    CSocketServer* GetServerWithID(std::uint32_t target) const;
    void RemoveServerWithID(std::uint32_t target);
    void RemoveServer(CSocketServer* server);
    const std::vector<std::unique_ptr<CSocketServer>>& servers() const { return servers_; }

private:
    void openServersOfKeysets();
    bool frontApplicationIs(std::uint32_t target, const std::optional<std::string>& bundleID) const;

    CServerBackend& backend_;
    platform::RunLoop& loop_;
    platform::desktop::Desktop& desktop_;
    std::vector<std::unique_ptr<CSocketServer>> servers_;
};
