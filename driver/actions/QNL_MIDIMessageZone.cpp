/*
 * Keeps the free messages in a list threaded through the pool by index: firstFree_ names the head
 * and each nextFree_ the following one. Taking and freeing both work at the head, so neither
 * searches the pool. The derived zone supplies the storage and links it once, in its constructor.
 */
#include "driver/actions/QNL_MIDIMessageZone.h"

#include <functional>

QNL_MIDIMessageZoneBase::~QNL_MIDIMessageZoneBase() = default;

void QNL_MIDIMessageZoneBase::linkMessages(std::span<QNL_MIDIMessage> messages)
{
    for (std::uint32_t i = 0; i < messages.size(); ++i) {
        messages[i].poolIndex_ = i;
        messages[i].nextFree_ = i + 1 < messages.size() ? i + 1 : QNL_MIDIMessage::kNone;
    }
    firstFree_ = messages.empty() ? QNL_MIDIMessage::kNone : 0;
}

QNL_MIDIMessage* QNL_MIDIMessageZoneBase::takeFirstFree(std::span<QNL_MIDIMessage> messages)
{
    // Covers the empty list too, because kNone is larger than any pool index.
    if (firstFree_ >= messages.size())
        return nullptr;
    QNL_MIDIMessage& message = messages[firstFree_];
    firstFree_ = message.nextFree_;
    message.nextFree_ = QNL_MIDIMessage::kNone;
    message.Use();
    return &message;
}

void QNL_MIDIMessageZoneBase::Free(QNL_MIDIMessage* message)
{
    if (!message || !message->isInUse() || !owns(message))
        return;
    // Link the message to the old head before firstFree_ is overwritten, or the rest of the list
    // is lost.
    message->nextFree_ = firstFree_;
    firstFree_ = message->poolIndex_;
    message->Free();
}

QNL_MIDIMessageZone::QNL_MIDIMessageZone()
{
    linkMessages(messages_);
}

QNL_MIDIMessageZone::~QNL_MIDIMessageZone() = default;

QNL_MIDIMessage* QNL_MIDIMessageZone::UseNextFree()
{
    return takeFirstFree(messages_);
}

bool QNL_MIDIMessageZone::owns(const QNL_MIDIMessage* message) const
{
    // std::less gives a total order on pointers that need not share an array.
    const std::less<const QNL_MIDIMessage*> before;
    return !before(message, messages_.data()) && before(message, messages_.data() + messages_.size());
}
