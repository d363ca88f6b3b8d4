// CCircularBuffer: the driver's fixed-size byte queue.
//
// 32768 bytes of storage with a write mark and a read mark, embedded by value
// in its owner (the surface link's send ring, the I/O processor's input ring,
// the deferred replies to host applications). Equal marks mean empty, so the
// buffer holds at most kCapacity - 1 bytes.
//
// Look-ahead and give-back: a reader notes GetBufferIn() and GetBufferOut(),
// takes bytes, and later calls Reset() with the noted write mark and the
// noted read mark (everything put back), or with the read mark advanced by n
// (wrapping at kCapacity) to consume only the first n bytes.
//
// A write that does not fit the free space is refused as a whole: the write
// mark never passes the read mark and nothing beyond the storage is touched.
//
// Every changing operation sets a busy flag while it works; an operation that
// finds it set does nothing. The flag is a plain flag, not a lock: an owner
// whose operations all run on one thread never finds it set.
#pragma once

#include <cstdint>
#include <span>

class CCircularBuffer {
public:
    static constexpr std::uint32_t kCapacity = 32768;
    // The most bytes the buffer can hold at once.
    static constexpr std::uint32_t kMaxQueued = kCapacity - 1;

    CCircularBuffer() = default;
    virtual ~CCircularBuffer();
    CCircularBuffer(const CCircularBuffer&) = default;
    CCircularBuffer& operator=(const CCircularBuffer&) = default;

    // Appends all of `bytes` when they fit the free space; returns the number
    // taken: bytes.size() or 0 (busy, or not enough room).
    std::uint32_t AddBytes(std::span<const std::uint8_t> bytes);
    // Appends one byte; false when busy or full.
    bool AddByte(std::uint8_t byte);

    // Takes up to destination.size() queued bytes; returns the number taken
    // (0 when busy or empty).
    std::uint32_t GetBytes(std::span<std::uint8_t> destination);
    // Takes one byte; false when busy or empty.
    bool GetByte(std::uint8_t& destination);

    // Number of queued bytes; does not look at the busy flag.
    std::uint32_t BytesRemaining() const;
    // Room left for AddBytes.
    std::uint32_t FreeSpace() const { return kMaxQueued - BytesRemaining(); }
    bool IsEmpty() const { return writeMark_ == readMark_; }

    // Drops up to `count` queued bytes without copying them; returns the
    // number dropped (0 when busy or empty).
    std::uint32_t MoveOutMarkBy(std::uint32_t count);

    // Sets both marks (look-ahead give-back). Marks are taken modulo
    // kCapacity, so no mark can point outside the storage. Does not check the
    // busy flag first.
    void Reset(std::uint32_t writeMark, std::uint32_t readMark);

    std::uint32_t GetBufferIn() const { return writeMark_; }
    std::uint32_t GetBufferOut() const { return readMark_; }
    bool IsBusy() const { return busy_; }

    // A tag for diagnostics; the buffer itself does not use it.
    void SetDebugID(std::uint32_t id) { debugId_ = id; }

private:
    std::uint8_t data_[kCapacity] = {};
    std::uint32_t writeMark_ = 0;
    std::uint32_t readMark_ = 0;
    bool busy_ = false;
    std::uint32_t debugId_ = 0;
};
