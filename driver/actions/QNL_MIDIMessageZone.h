// QNL_MIDIMessageZone: a fixed pool of 128 QNL_MIDIMessage objects, made at
// construction, that serves the I/O processor without an allocation per
// surface event.
//
// UseNextFree() takes a free message out of the pool (null when all are in
// use); Free() empties a message and returns it to the pool, where it is the
// next one handed out. Free ignores null, a message that is not in use and a
// message of another pool, so a double free can never hand one message out
// twice. Driver run loop only.
#pragma once

#include "driver/actions/QNL_MIDIMessage.h"

#include <array>
#include <cstdint>

class QNL_MIDIMessageZoneBase {
public:
    virtual ~QNL_MIDIMessageZoneBase();
    QNL_MIDIMessageZoneBase(const QNL_MIDIMessageZoneBase&) = delete;
    QNL_MIDIMessageZoneBase& operator=(const QNL_MIDIMessageZoneBase&) = delete;

    // A free message marked in use, or null when the pool is exhausted.
    virtual QNL_MIDIMessage* UseNextFree() = 0;
    virtual void Free(QNL_MIDIMessage* message);

protected:
    QNL_MIDIMessageZoneBase() = default;

    // Links `messages` into one free list, message i with pool index i.
    void linkMessages(std::span<QNL_MIDIMessage> messages);
    // Takes the head of the free list out of `messages`.
    QNL_MIDIMessage* takeFirstFree(std::span<QNL_MIDIMessage> messages);
    // True when `message` is one of the pool's own.
    virtual bool owns(const QNL_MIDIMessage* message) const = 0;

private:
    std::uint32_t firstFree_ = QNL_MIDIMessage::kNone;
};

class QNL_MIDIMessageZone final : public QNL_MIDIMessageZoneBase {
public:
    static constexpr std::uint32_t kPoolSize = 128;

    QNL_MIDIMessageZone();
    ~QNL_MIDIMessageZone() override;

    QNL_MIDIMessage* UseNextFree() override;

private:
    bool owns(const QNL_MIDIMessage* message) const override;

    std::array<QNL_MIDIMessage, kPoolSize> messages_;
};
