// QNL_Driver_MIDIUnampper: a keyset's index of MIDI responders by status
// byte, through which the MIDI that host applications send to the driver
// becomes the surface messages that show it.
//
// The I/O processor offers every host message to the selected keyset's
// unmapper with the room left in the surface output buffer. The responders
// registered for the message's status byte answer in registration order,
// their surface messages following one another; the walk stops at the
// first responder whose answer does not fit the room left. Each answer is
// built apart and appended only when it fits, so nothing is written past
// the room. Answers may add and remove responders: each responder present
// when the walk starts and not removed before its turn answers once, and
// one added meanwhile waits for the next message.
//
// Channel folding: for the keyset of one host application, named by its
// bundle identifier (ChannelFoldingBundleID, empty by default: no keyset
// folds), channel messages are matched as if they came on the first channel.
//
// Responders are not owned; the keyset owns the unmapper and destroys it
// after every responder. Driver run-loop thread only.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

class QNL_DriverKeyset;
class QNL_Driver_MIDIResponder;

class QNL_Driver_MIDIUnampper {
public:
    explicit QNL_Driver_MIDIUnampper(QNL_DriverKeyset* keyset) : keyset_(keyset) {}
    ~QNL_Driver_MIDIUnampper();
    QNL_Driver_MIDIUnampper(const QNL_Driver_MIDIUnampper&) = delete;
    QNL_Driver_MIDIUnampper& operator=(const QNL_Driver_MIDIUnampper&) = delete;

    // Appends the responder to the list of each of its status bytes (0x80
    // and above) that does not hold it yet.
    void AddResponder(QNL_Driver_MIDIResponder* responder);
    // Takes the responder out of every list.
    void RemoveResponder(QNL_Driver_MIDIResponder* responder);
    void RemoveAllResponders();

    // Writes the surface messages that answer the host message to out;
    // answers the number of bytes written (0: no responder recognised it).
    std::uint32_t UnmapMessage(std::span<const std::uint8_t> message, std::span<std::uint8_t> out);

    // The responders of a status byte, in registration order.
    const std::vector<QNL_Driver_MIDIResponder*>& RespondersForStatus(std::uint8_t status) const;
    bool ChannelFolding() const { return channelFolding_; }

    // The bundle identifier of the application whose keysets fold channels.
    static const std::string& ChannelFoldingBundleID();
    static void SetChannelFoldingBundleID(std::string bundleID);

private:
    bool foldsChannels();
    void detachAll();

    std::array<std::vector<QNL_Driver_MIDIResponder*>, 128> buckets_;
    QNL_DriverKeyset* keyset_;
    // Counts removals, so that a walk knows when a responder it has yet to
    // visit may have left.
    std::uint64_t removals_ = 0;
    // Stays set once the keyset has been found to belong to the folding
    // application.
    bool channelFolding_ = false;
};
