/*
 * Moves typed values between a byte span and the caller, with offset_ marking the next byte to
 * read or write. Each operation checks the room for its whole value first and advances offset_
 * after that, so a refused call leaves the cursor where it was. Values are assembled byte by byte,
 * which makes the result independent of the host's byte order and alignment.
 */
#include "ipc/PayloadCursor.h"

#include <algorithm>
#include <cstring>

bool PayloadReader::readU32(std::uint32_t& value)
{
    if (remaining() < 4)
        return false;
    const std::uint8_t* p = payload_.data() + offset_;
    value = std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
    offset_ += 4;
    return true;
}

bool PayloadReader::readCString(std::size_t maxLength, std::string_view& text)
{
    // The extra byte leaves room for the NUL: with maxLength 3, "abc" and its NUL fit the window
    // of 4, and offset_ moves by 4.
    const std::size_t window = std::min(remaining(), maxLength + 1);
    const std::uint8_t* start = payload_.data() + offset_;
    const void* nul = window ? std::memchr(start, 0, window) : nullptr;
    if (!nul)
        return false;
    const auto length = static_cast<std::size_t>(static_cast<const std::uint8_t*>(nul) - start);
    // The view points into the payload, so it is valid only as long as those bytes are.
    text = std::string_view(reinterpret_cast<const char*>(start), length);
    offset_ += length + 1;
    return true;
}

bool PayloadReader::readUtf16(std::span<std::uint16_t> units)
{
    // Halving the remaining bytes avoids doubling units.size(), which could overflow.
    if (remaining() / 2 < units.size())
        return false;
    const std::uint8_t* p = payload_.data() + offset_;
    for (std::size_t i = 0; i < units.size(); ++i)
        units[i] = std::uint16_t(p[2 * i] | (p[2 * i + 1] << 8));
    offset_ += 2 * units.size();
    return true;
}

bool PayloadWriter::writeU32(std::uint32_t value)
{
    const std::uint8_t bytes[4] = {std::uint8_t(value), std::uint8_t(value >> 8), std::uint8_t(value >> 16),
                                   std::uint8_t(value >> 24)};
    return writeBytes(bytes);
}

bool PayloadWriter::writeBytes(std::span<const std::uint8_t> bytes)
{
    if (!fits(bytes.size()))
        return false;
    // An empty span may hold a null pointer, which memcpy must not be given even for length 0.
    if (!bytes.empty())
        std::memcpy(buffer_.data() + offset_, bytes.data(), bytes.size());
    offset_ += bytes.size();
    return true;
}

bool PayloadWriter::writeCString(std::string_view text)
{
    // Equality is refused to keep a byte for the NUL: with 4 bytes left, 3 characters fit and 4 do
    // not. Once this passes, writeBytes cannot fail.
    if (text.size() >= buffer_.size() - offset_)
        return false;
    writeBytes(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    buffer_[offset_++] = 0;
    return true;
}

bool PayloadWriter::writeUtf16(std::span<const std::uint16_t> units)
{
    if (units.size() > (buffer_.size() - offset_) / 2)
        return false;
    for (std::uint16_t unit : units) {
        buffer_[offset_++] = std::uint8_t(unit);
        buffer_[offset_++] = std::uint8_t(unit >> 8);
    }
    return true;
}
