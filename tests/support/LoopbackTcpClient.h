// A plain TCP client on 127.0.0.1 for tests of local servers: it connects
// at once (or is not connected), writes whole byte strings, and reads
// whatever has arrived without blocking.
#pragma once

#include <cstdint>
#include <vector>

namespace tests {

inline constexpr std::uint32_t kLoopbackAddress = 0x7F000001;

// A loopback port that nothing listens on just now.
std::uint16_t freeLoopbackPort();

class LoopbackTcpClient {
public:
    using Bytes = std::vector<std::uint8_t>;

    explicit LoopbackTcpClient(std::uint16_t port, std::uint32_t address = kLoopbackAddress);
    ~LoopbackTcpClient();
    LoopbackTcpClient(const LoopbackTcpClient&) = delete;
    LoopbackTcpClient& operator=(const LoopbackTcpClient&) = delete;

    bool connected() const { return fd_ >= 0; }
    void write(const Bytes& bytes) const;
    // Everything that arrived so far; ended() turns true at the end of the
    // stream.
    const Bytes& read();
    bool ended() const { return ended_; }
    // Closes with a reset instead of an orderly end.
    void resetNow();

private:
    int fd_ = -1;
    bool ended_ = false;
    Bytes received_;
};

} // namespace tests
