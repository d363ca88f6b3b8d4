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
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace platform::ipc {

inline constexpr std::size_t kFrameHeaderBytes = 4;
inline constexpr std::size_t kMaxFrameBytes = std::size_t(64) << 20;

// The header of a frame of `length` payload bytes.
void encodeFrameHeader(std::uint32_t length, std::uint8_t (&header)[kFrameHeaderBytes]);

class FrameReader {
public:
    explicit FrameReader(std::size_t maxFrameBytes = kMaxFrameBytes);
    ~FrameReader();
    FrameReader(const FrameReader&) = delete;
    FrameReader& operator=(const FrameReader&) = delete;

    // Appends bytes; false once a header has announced an oversize frame.
    [[nodiscard]] bool feed(std::span<const std::uint8_t> bytes);

    // Space for the next read: at least `minBytes`, and room for the rest of
    // the frame under way when its length is known. Valid until the next call.
    std::span<std::uint8_t> prepare(std::size_t minBytes);
    // Counts `n` bytes written into the span from prepare(); false as feed().
    [[nodiscard]] bool commit(std::size_t n);

    // The next complete frame's payload, in arrival order.
    std::optional<std::vector<std::uint8_t>> next();

    bool failed() const { return failed_; }
    // Bytes held that do not yet form a complete frame (or frames not taken).
    std::size_t buffered() const { return end_ - start_; }

private:
    void reserveFor(std::size_t extra);
    bool checkHeader();

    std::size_t maxFrame_;
    std::unique_ptr<std::uint8_t[]> buffer_;
    std::size_t capacity_ = 0;
    std::size_t start_ = 0; // first byte not yet taken
    std::size_t end_ = 0;   // one past the last byte received
    std::size_t checked_ = 0; // next header whose length is not yet checked
    bool failed_ = false;
};

} // namespace platform::ipc
