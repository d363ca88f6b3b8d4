// QNL_IOProcessor: the driver's switchboard, as actions see it.
//
// The driver makes exactly one I/O processor and keeps it for as long as
// keysets and actions exist; IOProcessor() answers it (null before it is
// made and after it is gone). Actions reach the rest of the driver only
// through these services. The concrete I/O processor embeds one
// QNL_TerminationQueue and owns one QNL_EventPoster, and forwards the
// operations below to them.
//
// Driver run-loop thread only.
#pragma once

#include "platform/base/Geometry.h"

#include <cstdint>

class QNL_NeedsTermination;

class QNL_IOProcessor {
public:
    virtual ~QNL_IOProcessor();
    QNL_IOProcessor(const QNL_IOProcessor&) = delete;
    QNL_IOProcessor& operator=(const QNL_IOProcessor&) = delete;

    static QNL_IOProcessor* IOProcessor();

    // Termination queue: add unless queued; remove when queued.
    virtual void AddToTerminationQueue(QNL_NeedsTermination* object) = 0;
    virtual void RemoveFromTerminationQueue(QNL_NeedsTermination* object) = 0;

    // Synthetic events, forwarded unchanged to the event poster (PostKeyEvent
    // to PostKeystroke). Masks are the 16-bit modifier masks of
    // QNL_EventPoster.
    virtual void PostKeyEvent(std::uint16_t keyCode, std::uint16_t modifiers, bool down) = 0;
    virtual void PostMouseStartEvent(platform::Point point, std::uint16_t modifiers, bool button) = 0;
    virtual void PostMouseContinueEvent(platform::Point point, std::uint16_t modifiers, bool button) = 0;
    virtual void PostHorizontalScrollWheelContinueEvent(int amount) = 0;
    virtual void PostVerticalScrollWheelContinueEvent(int amount) = 0;
    virtual void PostMouseEndEvent(platform::Point point, std::uint16_t modifiers, bool button) = 0;

protected:
    // Registers the new object as the driver's one I/O processor.
    QNL_IOProcessor();
};
