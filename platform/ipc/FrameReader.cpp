/*
 * Cuts a byte stream into frames, each a four-byte length followed by its payload, inside one
 * growing buffer. Bytes arrive through feed(), or through prepare(), a write into the returned
 * space, and commit(). Bytes from start_ to checked_ are complete frames waiting to be taken, and
 * those from checked_ to end_ belong to the frame under way. Every commit checks new headers
 * against the size cap and charges large frames to an optional shared budget; taking or discarding
 * a frame, or destroying the reader, returns the charge.
 */
#include "platform/ipc/FrameReader.h"

#include <algorithm>
#include <cstring>

namespace platform::ipc {

namespace {

// Lowest byte first: 2C 01 00 00 reads as 300. Widening each byte before the shift keeps the top
// one out of the sign bit of an int.
std::uint32_t readLength(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16)
        | (std::uint32_t(p[3]) << 24);
}

bool isLarge(std::size_t length) { return length > kLargeFrameBytes; }

} // namespace

void encodeFrameHeader(std::uint32_t length, std::uint8_t (&header)[kFrameHeaderBytes])
{
    for (std::size_t i = 0; i < kFrameHeaderBytes; ++i)
        header[i] = std::uint8_t(length >> (8 * i));
}

bool FrameBudget::take(std::size_t bytes)
{
    std::size_t held = held_.load();
    do {
        // Compared by subtraction because held + bytes could overflow. A failed exchange reloads
        // held, so the limit is tested again with the current total.
        if (bytes > limit_ - held)
            return false;
    } while (!held_.compare_exchange_weak(held, held + bytes));
    return true;
}

// Must match an earlier take(); FrameReader keeps its own sum in charged_ for that.
void FrameBudget::give(std::size_t bytes) { held_ -= bytes; }

FrameBudget& FrameBudget::served()
{
    static FrameBudget budget(kLargeFrameBudgetBytes);
    return budget;
}

FrameReader::FrameReader(std::size_t maxFrameBytes, FrameBudget* budget) : maxFrame_(maxFrameBytes), budget_(budget)
{
}

FrameReader::~FrameReader()
{
    // Covers frames that were charged but not taken, including one only partly received.
    if (budget_)
        budget_->give(charged_);
}

bool FrameReader::feed(std::span<const std::uint8_t> bytes)
{
    if (failed())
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
    // With capacity 4096, start 3000 and end 4000, asking for 500 finds 96 free at the end, but
    // sliding the 1000 held bytes forward frees 3096. The ranges may overlap, hence memmove.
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
    // Must come before start_ is reset, as it needs the old value.
    checked_ -= start_;
    start_ = 0;
    end_ = held;
}

std::span<std::uint8_t> FrameReader::prepare(std::size_t minBytes)
{
    // The frame under way starts at the first unchecked header.
    std::size_t wanted = minBytes;
    std::size_t held = end_ - checked_;
    if (!failed() && held >= kFrameHeaderBytes) {
        // Makes room for the whole frame at once. If the header says 10000 and 104 bytes are held,
        // 10004 - 104 = 9900 more are asked for. checkHeader() has already held that length to the
        // cap.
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
// the ones behind it) against the cap and the budget as soon as its four
// bytes are there. A large frame is charged once, when its header is first
// seen; `chargedUnderWay_` remembers that for the frame still incomplete.
bool FrameReader::checkHeader()
{
    while (!failed() && end_ - checked_ >= kFrameHeaderBytes) {
        std::size_t length = readLength(buffer_.get() + checked_);
        if (length > maxFrame_) {
            failure_ = Failure::TooLarge;
            break;
        }
        if (budget_ && isLarge(length) && !chargedUnderWay_) {
            if (!budget_->take(length)) {
                failure_ = Failure::OverBudget;
                break;
            }
            charged_ += length;
            chargedUnderWay_ = true;
        }
        // The header stays at checked_ and is read again on the next commit; the flag keeps that
        // from charging it twice.
        if (end_ - checked_ - kFrameHeaderBytes < length)
            break;
        checked_ += kFrameHeaderBytes + length;
        chargedUnderWay_ = false;
    }
    return !failed();
}

bool FrameReader::holdsLargePartialFrame() const
{
    // Complete frames lie before checked_, so a header found there belongs to a frame still
    // missing bytes.
    return !failed() && end_ - checked_ >= kFrameHeaderBytes && isLarge(readLength(buffer_.get() + checked_));
}

// The view points into the buffer, so it is good only until the next feed(), prepare(), next() or
// discardPartialFrame().
std::optional<std::span<const std::uint8_t>> FrameReader::nextInPlace()
{
    if (failed() || !hasFrame())
        return std::nullopt;
    std::size_t length = readLength(buffer_.get() + start_);
    const std::uint8_t* payload = buffer_.get() + start_ + kFrameHeaderBytes;
    start_ += kFrameHeaderBytes + length;
    if (budget_ && isLarge(length)) {
        budget_->give(length);
        charged_ -= length;
    }
    if (start_ == end_)
        start_ = end_ = checked_ = 0; // the bytes stay in place until the next write
    return std::span<const std::uint8_t>(payload, length);
}

std::optional<std::vector<std::uint8_t>> FrameReader::next()
{
    auto frame = nextInPlace();
    if (!frame)
        return std::nullopt;
    // Copied before the release below, which may free the memory the view points to.
    std::vector<std::uint8_t> copy(frame->begin(), frame->end());
    releaseSpareBuffer();
    return copy;
}

void FrameReader::discardPartialFrame()
{
    if (budget_ && chargedUnderWay_) {
        // The length must be read while checked_ still marks this header; the offsets may be reset
        // below. Complete frames waiting in front are kept.
        std::size_t length = readLength(buffer_.get() + checked_);
        budget_->give(length);
        charged_ -= length;
    }
    chargedUnderWay_ = false;
    end_ = checked_;
    if (start_ == end_)
        start_ = end_ = checked_ = 0;
    releaseSpareBuffer();
}

void FrameReader::releaseSpareBuffer()
{
    // Frees the buffer only when it is empty and above the retained size, so one large frame does
    // not hold its memory for the life of the reader.
    if (end_ == start_ && capacity_ > kRetainedReadBufferBytes) {
        buffer_.reset();
        capacity_ = 0;
        start_ = end_ = checked_ = 0;
    }
}

} // namespace platform::ipc
