/*
 * Listens on a loopback port and moves bytes between its one client and the manager. An accepted
 * descriptor goes through ClientCreate, which installs the client after its checks; incoming
 * chunks then pass the client's filter on their way to the manager. End of input, a failed write,
 * a new connection and destruction all end the client through ClientTerminate.
 */
#include "background/CSocketServer.h"

#include "background/CClientState.h"
#include "background/CServerManager.h"
#include "platform/log/Log.h"
#include "platform/net/TcpListener.h"
#include "platform/net/TcpSocketOwner.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace {

constexpr std::uint32_t kLoopback = 0x7F000001;
constexpr std::int64_t kFirstPort = 1;
constexpr std::int64_t kLastPort = 65535;

} // namespace

CSocketServer::CSocketServer(CServerManager& manager, platform::RunLoop& loop, std::uint32_t target,
                             std::optional<std::string> bundleID, std::int64_t port)
    : manager_(manager), loop_(loop), target_(target), bundleID_(std::move(bundleID)), port_(port)
{
    // A port that TCP does not have opens nothing, rather than wrapping
    // into another port.
    if (port < kFirstPort || port > kLastPort) {
        error_ = EINVAL;
        return;
    }
    listener_ = std::make_unique<platform::TcpListener>(loop_, [this](int fd) { ListeningSocketAcceptCallback(fd); });
    // The range check above keeps this cast exact: 65537 would otherwise become port 1.
    error_ = listener_->listen({ kLoopback, static_cast<std::uint16_t>(port) });
    if (error_ != 0)
        listener_.reset();
}

CSocketServer::~CSocketServer()
{
    ClientTerminate();
    listener_.reset();
    // A failure to listen is kept for the server's lifetime and printed here, when the server
    // goes, not when it happened.
    if (error_ != 0 && error_ != ECANCELED)
        std::fprintf(stderr, "CFLocalServer: Failed with error %ld.\n", error_);
}

void CSocketServer::ListeningSocketAcceptCallback(int fd)
{
    // A negative descriptor brings no connection, so the present client stays.
    if (fd < 0)
        return;
    ClientTerminate();
    ClientCreate(fd);
}

void CSocketServer::ClientCreate(int fd)
{
    auto client = std::make_unique<CClientState>(
        loop_, fd,
        CClientState::Events { [this](std::span<const std::uint8_t> chunk) { ClientGotData(chunk); },
                               [this] { ClientGotSpace(); } });
    if (client->Error() != 0) {
        platform::log::error("  CSocketServer::ClientCreate: Error %.8x creating client.\n",
                             static_cast<unsigned>(client->Error()));
        return;
    }
    // Every local user can reach a loopback port: serve only our own.
    if (platform::tcpPeerOwner(client->localAddress(), client->peerAddress()) != getuid())
        return;
    // Until here the local pointer owns the connection, so either early return above closes it by
    // destroying the object.
    client_ = std::move(client);
}

void CSocketServer::ClientTerminate()
{
    client_.reset();
}

void CSocketServer::ClientGotData(std::span<const std::uint8_t> chunk)
{
    // An empty chunk ends the connection. The return must follow at once, since client_ is null
    // from then on.
    if (chunk.empty()) {
        ClientTerminate();
        return;
    }
    const std::vector<std::uint8_t> passed = client_->TakeFilteredInput(chunk);
    if (!passed.empty())
        manager_.HandleDataFromServer(target_, bundleID_, passed.data(), static_cast<long>(passed.size()));
}

void CSocketServer::ClientGotSpace()
{
    if (client_->SendPending() != 0)
        ClientTerminate();
}

bool CSocketServer::SendToClient(std::span<const std::uint8_t> bytes)
{
    if (!client_ || bytes.size() < CClientState::kMinMessageLength || !client_->Enqueue(bytes))
        return false;
    // What the socket does not take now stays queued for ClientGotSpace. A refused Enqueue above
    // leaves the client connected, while a failed write ends it.
    if (client_->SendPending() == 0)
        return true;
    ClientTerminate();
    return false;
}
