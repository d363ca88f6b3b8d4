#include "platform/ipc/FrameReader.h"

#include <algorithm>
#include <cstring>

namespace platform::ipc {

namespace {

std::uint32_t readLength(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16)
        | (std::uint32_t(p[3]) << 24);
}

} // namespace

void encodeFrameHeader(std::uint32_t length, std::uint8_t (&header)[kFrameHeaderBytes])
{
    for (std::size_t i = 0; i < kFrameHeaderBytes; ++i)
        header[i] = std::uint8_t(length >> (8 * i));
}

FrameReader::FrameReader(std::size_t maxFrameBytes) : maxFrame_(maxFrameBytes) {}

FrameReader::~FrameReader() = default;

bool FrameReader::feed(std::span<const std::uint8_t> bytes)
{
    if (failed_)
        return false;
    std::span<std::uint8_t> space = prepare(bytes.size());
    std::memcpy(space.data(), bytes.data(), bytes.size());
    return commit(bytes.size());
}

void FrameReader::reserveFor(std::size_t extra)
{
    if (capacity_ - end_ >= extra)
        return;
    // Slide what is held to the front first; grow only when that is not enough.
    std::size_t held = end_ - start_;
    if (start_ > 0 && capacity_ - held >= extra) {
        std::memmove(buffer_.get(), buffer_.get() + start_, held);
    } else {
        std::size_t wanted = std::max({ held + extra, capacity_ * 2, std::size_t(4096) });
        auto grown = std::make_unique_for_overwrite<std::uint8_t[]>(wanted);
        if (held > 0)
            std::memcpy(grown.get(), buffer_.get() + start_, held);
        buffer_ = std::move(grown);
        capacity_ = wanted;
    }
    checked_ -= start_;
    start_ = 0;
    end_ = held;
}

std::span<std::uint8_t> FrameReader::prepare(std::size_t minBytes)
{
    // The frame under way starts at the first unchecked header.
    std::size_t wanted = minBytes;
    std::size_t held = end_ - checked_;
    if (!failed_ && held >= kFrameHeaderBytes) {
        std::size_t frameEnd = kFrameHeaderBytes + readLength(buffer_.get() + checked_);
        if (frameEnd > held)
            wanted = std::max(wanted, frameEnd - held);
    }
    reserveFor(wanted);
    return { buffer_.get() + end_, capacity_ - end_ };
}

bool FrameReader::commit(std::size_t n)
{
    end_ += std::min(n, capacity_ - end_);
    return checkHeader();
}

// Checks the header of the frame at the front (and, as they complete, of
// the ones behind it) against the cap as soon as its four bytes are there.
bool FrameReader::checkHeader()
{
    while (!failed_ && end_ - checked_ >= kFrameHeaderBytes) {
        std::size_t length = readLength(buffer_.get() + checked_);
        if (length > maxFrame_)
            failed_ = true;
        else if (end_ - checked_ - kFrameHeaderBytes < length)
            break;
        else
            checked_ += kFrameHeaderBytes + length;
    }
    return !failed_;
}

std::optional<std::vector<std::uint8_t>> FrameReader::next()
{
    if (failed_ || end_ - start_ < kFrameHeaderBytes)
        return std::nullopt;
    std::size_t length = readLength(buffer_.get() + start_);
    if (end_ - start_ - kFrameHeaderBytes < length)
        return std::nullopt;
    const std::uint8_t* payload = buffer_.get() + start_ + kFrameHeaderBytes;
    std::vector<std::uint8_t> frame(payload, payload + length);
    start_ += kFrameHeaderBytes + length;
    if (start_ == end_)
        start_ = end_ = checked_ = 0;
    return frame;
}

} // namespace platform::ipc
