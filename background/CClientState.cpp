/*
 * Moves bytes both ways over one adopted socket. Received chunks collect in input_, from which
 * whole messages go through filter_ while the unfinished end stays. Blocks to send collect in
 * output_, and SendPending() writes them from the front, with sendOffset_ marking how far the
 * front block has gone. Enqueue() itself writes nothing, so a SendPending() call must follow it.
 */
#include "background/CClientState.h"

#include <cerrno>
#include <cstdio>

CClientState::CClientState(platform::RunLoop& loop, int fd, Events events)
    : socket_(loop, { {}, std::move(events.onData), std::move(events.onWritable) })
{
    error_ = socket_.adopt(fd);
}

std::vector<std::uint8_t> CClientState::TakeFilteredInput(std::span<const std::uint8_t> chunk)
{
    input_.insert(input_.end(), chunk.begin(), chunk.end());
    if (input_.size() < kMinMessageLength)
        return {};
    std::vector<std::uint8_t> passed(input_.size());
    const long length = static_cast<long>(input_.size());
    passed.resize(static_cast<std::size_t>(filter_.Filter(input_.data(), length, passed.data())));
    // TCP may split a message anywhere: its start waits for the rest.
    const auto tail = static_cast<std::size_t>(CMessageFilter::IncompleteTailStart(input_.data(), length));
    // With 90 3C 40 90 3C the tail starts at 3, so 90 3C stays for the next chunk. An unfinished
    // message of more than 65536 bytes is dropped whole, which bounds input_ between calls.
    if (input_.size() - tail > kMaxKeptInput)
        input_.clear();
    else
        input_.erase(input_.begin(), input_.begin() + static_cast<long>(tail));
    return passed;
}

bool CClientState::Enqueue(std::span<const std::uint8_t> bytes)
{
    if (output_.size() >= kMaxQueuedBlocks)
        return false;
    output_.emplace_back(bytes.begin(), bytes.end());
    return true;
}

int CClientState::SendPending()
{
    while (!output_.empty()) {
        const auto& block = output_.front();
        // The socket writes again by itself when interrupted.
        const long written = socket_.write(std::span(block).subspan(sendOffset_));
        if (written <= 0) {
            // A negative result is the negated errno value; 0 is treated like a full socket.
            const int error = written == 0 ? EAGAIN : static_cast<int>(-written);
            if (error == EAGAIN || error == EWOULDBLOCK) {
                socket_.requestWritable();
                return 0;
            }
            error_ = error;
            std::fprintf(stderr, "ClientSendPending: Client %p killed because of send error (%d).\n",
                         static_cast<void*>(this), error);
            return error;
        }
        // After 600 of 1000 bytes the block stays in front and the next write starts at its byte
        // 600.
        sendOffset_ += static_cast<std::size_t>(written);
        if (sendOffset_ == block.size()) {
            output_.pop_front();
            sendOffset_ = 0;
        }
    }
    return 0;
}
