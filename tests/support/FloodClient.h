// FloodClient: a hostile peer for black-box tests of the servers. It connects
// to a local socket and, from a thread of its own, writes one frame over and
// over as fast as the server takes it, never reading what comes back. The
// destructor shuts the socket down and joins the thread.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace tests {

class FloodClient {
public:
    // `frame`: the whole frame (length prefix and payload).
    FloodClient(const std::string& socketPath, std::vector<std::uint8_t> frame);
    ~FloodClient();
    FloodClient(const FloodClient&) = delete;
    FloodClient& operator=(const FloodClient&) = delete;

    bool connected() const { return fd_ >= 0; }
    std::size_t bytesWritten() const { return written_.load(); }
    // True once a write failed: the server closed the connection.
    bool dropped() const { return dropped_.load(); }

private:
    void run(std::vector<std::uint8_t> frame);

    int fd_ = -1;
    std::atomic<std::size_t> written_ = 0;
    std::atomic<bool> dropped_ = false;
    std::atomic<bool> stopping_ = false;
    std::thread thread_;
};

// The frame of `payload`: its 4-byte length, least significant byte first,
// then the payload.
std::vector<std::uint8_t> framed(const std::vector<std::uint8_t>& payload);

} // namespace tests
