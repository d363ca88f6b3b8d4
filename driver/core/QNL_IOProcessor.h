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

namespace platform::midi {
class MidiPacketList;
}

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

    // The driver's side. Every chunk of bytes read from the surface.
    virtual void ProcessInput(std::uint8_t* bytes, std::uint32_t length);
    // One host packet list turned into surface bytes in `out` (`capacity`
    // bytes); returns the number written, which the driver sends in one write.
    virtual std::uint32_t PreprocessOutput(const platform::midi::MidiPacketList& list, std::uint8_t* out,
                                           std::uint32_t capacity);
    // Tells the editor the link's state.
    virtual void SendConnectStateMessage();
    // The link to the surface went down.
    virtual void LinkDown();
    // The driver is about to destroy the I/O processor.
    virtual void Shutdown();

protected:
    // Registers the new object as the driver's one I/O processor.
    QNL_IOProcessor();
};
