// CSocketServer: the local TCP server of one keyset's application, on
// 127.0.0.1 only, with at most one client: a new connection replaces the
// one before. A connection from another user's socket is closed at once.
//
// What the client writes goes through the connection's filter to the
// manager; what the manager hands over goes to the client. A server whose
// port could not be bound (or lies outside 1 to 65535) stays silent with
// its error until it is replaced. Made and destroyed by CServerManager;
// destroying it ends its client. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace platform {
class RunLoop;
class TcpListener;
} // namespace platform

class CClientState;
class CServerManager;

class CSocketServer {
public:
    CSocketServer(CServerManager& manager, platform::RunLoop& loop, std::uint32_t target,
                  std::optional<std::string> bundleID, std::int64_t port);
    ~CSocketServer();
    CSocketServer(const CSocketServer&) = delete;
    CSocketServer& operator=(const CSocketServer&) = delete;

    // Queues the bytes for the client and writes what the socket takes;
    // false without a client, for fewer than 3 bytes, with a full queue, or
    // when the write failed (the client is then ended).
    bool SendToClient(std::span<const std::uint8_t> bytes);

    std::uint32_t TargetID() const { return target_; }
    const std::optional<std::string>& BundleID() const { return bundleID_; }
    std::int64_t Port() const { return port_; }
    // 0 while listening, else why not.
    long Error() const { return error_; }
    bool HasClient() const { return client_ != nullptr; }

private:
    void ListeningSocketAcceptCallback(int fd);
    void ClientCreate(int fd);
    void ClientTerminate();
    void ClientGotData(std::span<const std::uint8_t> chunk);
    void ClientGotSpace();

    CServerManager& manager_;
    platform::RunLoop& loop_;
    std::uint32_t target_;
    std::optional<std::string> bundleID_;
    std::int64_t port_;
    long error_ = 0;
    std::unique_ptr<platform::TcpListener> listener_;
    std::unique_ptr<CClientState> client_;
};
