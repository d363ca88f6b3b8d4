/*
 * Finds unused loopback ports and wraps one blocking TCP socket for tests. The constructor
 * connects or leaves fd_ at -1, which connected(), read(), resetNow() and the destructor all
 * check. read() gathers incoming bytes in received_ across calls, so it returns the whole stream
 * so far.
 */
#include "tests/support/LoopbackTcpClient.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <set>

namespace tests {

namespace {

sockaddr_in addressOf(std::uint32_t address, std::uint16_t port)
{
    sockaddr_in to {};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(address);
    return to;
}

} // namespace

std::uint16_t freeLoopbackPort()
{
    // The kernel may hand out a port it just gave: a test that asks for
    // several gets different ones.
    static std::set<std::uint16_t> given;
    for (;;) {
        const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // Port 0 lets the kernel choose; getsockname() then tells which port it chose. The socket
        // is closed before returning so that the caller's server can bind the port.
        sockaddr_in address = addressOf(kLoopbackAddress, 0);
        EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        socklen_t length = sizeof address;
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
        close(fd);
        // insert() reports false for a port handed out earlier in this process, and the loop asks
        // again.
        if (given.insert(ntohs(address.sin_port)).second)
            return ntohs(address.sin_port);
    }
}

LoopbackTcpClient::LoopbackTcpClient(std::uint16_t port, std::uint32_t address)
{
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in to = addressOf(address, port);
    if (connect(fd_, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0) {
        close(fd_);
        fd_ = -1;
    }
}

LoopbackTcpClient::~LoopbackTcpClient()
{
    if (fd_ >= 0)
        close(fd_);
}

void LoopbackTcpClient::resetNow()
{
    if (fd_ < 0)
        return;
    // Lingering with a timeout of zero makes close() drop unsent data and send a reset.
    linger abort { 1, 0 };
    setsockopt(fd_, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
    close(fd_);
    fd_ = -1;
}

void LoopbackTcpClient::write(const Bytes& bytes) const
{
    // A short or failed send shows up as a test failure, not as a return value.
    EXPECT_EQ(send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL), ssize_t(bytes.size()));
}

const LoopbackTcpClient::Bytes& LoopbackTcpClient::read()
{
    std::uint8_t buffer[256];
    ssize_t n;
    // 600 waiting bytes arrive as 256, 256 and 88. A negative result, whether nothing is waiting
    // or the connection was reset, stops the loop without setting ended_; only an orderly end does
    // that.
    while (fd_ >= 0 && (n = recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT)) >= 0) {
        if (n == 0) {
            ended_ = true;
            break;
        }
        received_.insert(received_.end(), buffer, buffer + n);
    }
    return received_;
}

} // namespace tests
