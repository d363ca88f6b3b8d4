// PayloadReader and PayloadWriter: bounds-checked cursors over a message
// payload, used by the message records.
//
// Integers are 32 bits, least significant byte first; UTF-16 units are 16
// bits, low byte first; a C string is its bytes and one NUL.
//
// The reader treats the payload as hostile: every read checks that its bytes
// lie inside the payload, and a failed read consumes nothing. The writer
// never writes past its buffer; a record sizes the buffer exactly first, so a
// failed write means a sizing fault.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

class PayloadReader {
public:
    explicit PayloadReader(std::span<const std::uint8_t> payload) : payload_(payload) {}

    [[nodiscard]] bool readU32(std::uint32_t& value);
    // A C string of at most maxLength characters whose NUL lies inside the
    // payload (and within maxLength + 1 bytes); `text` excludes the NUL.
    [[nodiscard]] bool readCString(std::size_t maxLength, std::string_view& text);
    // `units.size()` UTF-16 units.
    [[nodiscard]] bool readUtf16(std::span<std::uint16_t> units);

    std::size_t offset() const { return offset_; }
    std::size_t remaining() const { return payload_.size() - offset_; }

private:
    std::span<const std::uint8_t> payload_;
    std::size_t offset_ = 0;
};

class PayloadWriter {
public:
    explicit PayloadWriter(std::span<std::uint8_t> buffer) : buffer_(buffer) {}

    bool writeU32(std::uint32_t value);
    bool writeBytes(std::span<const std::uint8_t> bytes);
    // The text and one NUL.
    bool writeCString(std::string_view text);
    bool writeUtf16(std::span<const std::uint16_t> units);

    std::size_t offset() const { return offset_; }

private:
    bool fits(std::size_t count) const { return count <= buffer_.size() - offset_; }

    std::span<std::uint8_t> buffer_;
    std::size_t offset_ = 0;
};
