// FrameReader: splits a byte stream from a local socket into frames.
//
// A frame is a 4-byte length, least significant byte first, followed by that
// many payload bytes. The stream comes from another process and may be
// hostile: a header that announces more than the cap puts the reader into the
// failed state for good (the connection is then closed), and partial frames
// are kept until the rest arrives, however the bytes are cut.
//
// Two ways in: feed() copies bytes in; prepare()/commit() let a socket read
// straight into the reader's buffer, which saves one copy of large frames.
// Two ways out: next() copies a frame out; nextInPlace() shows it inside the
// reader's buffer, which saves another.
//
// Budget: a reader given a FrameBudget takes a frame longer than
// kLargeFrameBytes out of it as soon as the frame's header arrives, before
// any room is made for it, and gives it back when the frame is taken. When
// the budget cannot cover it the reader fails (Failure::OverBudget).
#pragma once

#include "platform/ipc/SocketLimits.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace platform::ipc {

inline constexpr std::size_t kFrameHeaderBytes = 4;

// The header of a frame of `length` payload bytes.
void encodeFrameHeader(std::uint32_t length, std::uint8_t (&header)[kFrameHeaderBytes]);

// Bytes that the large frames of several readers may hold together. Safe to
// share between threads.
class FrameBudget {
public:
    explicit FrameBudget(std::size_t bytes) : limit_(bytes) {}
    FrameBudget(const FrameBudget&) = delete;
    FrameBudget& operator=(const FrameBudget&) = delete;

    // False, taking nothing, when `bytes` would pass the limit.
    [[nodiscard]] bool take(std::size_t bytes);
    void give(std::size_t bytes);
    std::size_t held() const { return held_.load(); }

    // The one budget of the connections that this process's listeners
    // accepted: kLargeFrameBudgetBytes.
    static FrameBudget& served();

private:
    const std::size_t limit_;
    std::atomic<std::size_t> held_ = 0;
};

class FrameReader {
public:
    enum class Failure { None, TooLarge, OverBudget };

    explicit FrameReader(std::size_t maxFrameBytes = kMaxFrameBytes, FrameBudget* budget = nullptr);
    ~FrameReader();
    FrameReader(const FrameReader&) = delete;
    FrameReader& operator=(const FrameReader&) = delete;

    // Appends bytes; false once the reader has failed.
    [[nodiscard]] bool feed(std::span<const std::uint8_t> bytes);

    // Space for the next read: at least `minBytes`, and room for the rest of
    // the frame under way when its length is known. Valid until the next call.
    std::span<std::uint8_t> prepare(std::size_t minBytes);
    // Counts `n` bytes written into the span from prepare(); false as feed().
    [[nodiscard]] bool commit(std::size_t n);

    // The next complete frame's payload, in arrival order: a copy, or a view
    // into the reader that stays valid until the next call that is not const.
    std::optional<std::vector<std::uint8_t>> next();
    std::optional<std::span<const std::uint8_t>> nextInPlace();
    // Frees a buffer larger than kRetainedReadBufferBytes once it holds
    // nothing (a smaller one is kept for the frames to come).
    void releaseSpareBuffer();
    // Forgets the bytes of the frame under way (the stream has ended) and
    // gives back what it took from the budget; complete frames stay.
    void discardPartialFrame();

    bool failed() const { return failure_ != Failure::None; }
    Failure failure() const { return failure_; }
    // True while a complete frame waits to be taken (never once failed).
    bool hasFrame() const { return !failed() && checked_ > start_; }
    // True while the frame under way is large and incomplete.
    bool holdsLargePartialFrame() const;
    // Bytes held that do not yet form a complete frame (or frames not taken).
    std::size_t buffered() const { return end_ - start_; }

private:
    void reserveFor(std::size_t extra);
    bool checkHeader();

    std::size_t maxFrame_;
    FrameBudget* budget_;
    std::size_t charged_ = 0; // taken from the budget for the frames held
    bool chargedUnderWay_ = false;
    std::unique_ptr<std::uint8_t[]> buffer_;
    std::size_t capacity_ = 0;
    std::size_t start_ = 0; // first byte not yet taken
    std::size_t end_ = 0;   // one past the last byte received
    std::size_t checked_ = 0; // next header whose length is not yet checked
    Failure failure_ = Failure::None;
};

} // namespace platform::ipc
