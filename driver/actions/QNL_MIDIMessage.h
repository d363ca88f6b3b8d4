// QNL_MIDIMessage: the raw bytes of one surface event (at most 127), carried
// from the I/O processor to a control and its action, and converted into
// flagged records for host applications.
//
// Messages come from a QNL_MIDIMessageZone: the I/O processor takes one per
// surface event, fills it with SetMessage, passes it to the control's Execute
// and frees it right after. A pointer to it is valid only during the Execute
// call that delivers it; actions must not hold on to it.
//
// Flagged records: one USB MIDI Code Index byte, then the bytes of one MIDI
// event (see UMIDI). Every record the writer produces is complete: running
// status is expanded (90 3C 7F 3C 00 becomes 09 90 3C 7F 09 90 3C 00), and
// data bytes that belong to no status or a message cut short are left out.
// The writer computes the exact size of its output first and writes nothing
// when it does not fit.
#pragma once

#include <cstdint>
#include <span>

class QNL_MIDIMessageZoneBase;

class QNL_MIDIMessage {
public:
    static constexpr std::uint32_t kCapacity = 128;
    // The "next free" value that links to no message.
    static constexpr std::uint32_t kNone = 0xFFFFFFFF;

    QNL_MIDIMessage() = default;
    virtual ~QNL_MIDIMessage();
    QNL_MIDIMessage(const QNL_MIDIMessage&) = delete;
    QNL_MIDIMessage& operator=(const QNL_MIDIMessage&) = delete;

    // Copies the bytes when there are fewer than kCapacity; otherwise the
    // message becomes empty.
    void SetMessage(std::span<const std::uint8_t> bytes);
    // Copies the bytes to `out` when they fit; returns the count copied, 0
    // when they do not fit.
    std::uint32_t GetMessage(std::span<std::uint8_t> out) const;

    // The message as flagged records; returns the count written, 0 when they
    // do not fit `out`. A message starting with F0 goes to GetSysexWithFlags.
    virtual std::uint32_t GetMessageWithFlag(std::span<std::uint8_t> out) const;
    // System exclusive: groups of three bytes led by 4, the last group of one,
    // two or three bytes led by 5, 6 or 7.
    virtual std::uint32_t GetSysexWithFlags(std::span<std::uint8_t> out) const;

    std::span<const std::uint8_t> bytes() const { return {data_, length_}; }
    std::uint32_t length() const { return length_; }

    std::uint32_t poolIndex() const { return poolIndex_; }
    std::uint32_t nextFree() const { return nextFree_; }
    bool isInUse() const { return inUse_; }

private:
    // Only the pool takes and frees messages, so its free list stays whole.
    friend class QNL_MIDIMessageZoneBase;
    // Marks the message taken.
    void Use() { inUse_ = true; }
    // Empties the message and marks it free.
    void Free();

    std::uint32_t length_ = 0;
    std::uint8_t data_[kCapacity] = {};
    std::uint32_t poolIndex_ = 0;
    std::uint32_t nextFree_ = kNone;
    bool inUse_ = false;
};
