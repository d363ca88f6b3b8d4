/*
 * Floods a local socket from a worker thread with a buffer of repeated frames. The constructor
 * starts the thread only after a successful connect; the thread counts the bytes the kernel
 * accepts and ends at the first failed send. The thread and the destructor share the descriptor
 * and stopping_, so teardown has to go flag, shutdown, join, close.
 */
#include "tests/support/FloodClient.h"

#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace tests {

FloodClient::FloodClient(const std::string& socketPath, std::vector<std::uint8_t> frame)
{
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    // The path must be shorter than sun_path so that the zeroed struct still ends it with a NUL;
    // an empty frame would keep run() filling its chunk forever.
    if (socketPath.size() >= sizeof address.sun_path || frame.empty())
        return;
    std::memcpy(address.sun_path, socketPath.data(), socketPath.size());
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ >= 0 && ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (fd_ >= 0)
        thread_ = std::thread([this, f = std::move(frame)]() mutable { run(std::move(f)); });
}

FloodClient::~FloodClient()
{
    // Set before the shutdown, so that the send which the shutdown makes fail is not recorded as
    // dropped.
    stopping_ = true;
    if (fd_ >= 0)
        ::shutdown(fd_, SHUT_RDWR); // wakes a write that the server does not take
    if (thread_.joinable())
        thread_.join();
    if (fd_ >= 0)
        ::close(fd_);
}

void FloodClient::run(std::vector<std::uint8_t> frame)
{
    // Whole frames, about 64 KiB of them per write.
    std::vector<std::uint8_t> chunk;
    // A 100-byte frame goes in 656 times, giving 65600 bytes.
    while (chunk.size() < (64 << 10))
        chunk.insert(chunk.end(), frame.begin(), frame.end());
    while (!stopping_) {
        ssize_t n = ::send(fd_, chunk.data(), chunk.size(), MSG_NOSIGNAL);
        if (n <= 0) {
            dropped_ = !stopping_;
            return;
        }
        written_ += std::size_t(n);
        if (std::size_t(n) < chunk.size()) {
            // Finish the cut frame before the next chunk, so that the stream stays well formed.
            std::size_t rest = chunk.size() - std::size_t(n);
            while (rest > 0 && !stopping_) {
                // With 65000 of 65600 bytes written, rest is 600 and sending resumes at offset
                // 65000.
                ssize_t m = ::send(fd_, chunk.data() + chunk.size() - rest, rest, MSG_NOSIGNAL);
                if (m <= 0) {
                    dropped_ = !stopping_;
                    return;
                }
                rest -= std::size_t(m);
                written_ += std::size_t(m);
            }
        }
    }
}

std::vector<std::uint8_t> framed(const std::vector<std::uint8_t>& payload)
{
    std::vector<std::uint8_t> out;
    // A payload of 300 bytes gets the prefix 2C 01 00 00.
    for (int i = 0; i < 4; ++i)
        out.push_back(std::uint8_t(payload.size() >> (8 * i)));
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

} // namespace tests
