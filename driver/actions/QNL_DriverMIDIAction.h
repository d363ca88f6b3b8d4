// MIDI actions: send a MIDI message to the host applications from the
// driver's MIDI source when a control moves.
//
// Mode 1 (native) passes the surface's own bytes on; mode 2 (custom) sends
// the message the user typed ("QNLMMsg", at most 4 bytes kept), in which
// the byte 0xF1 stands for the control's value (value & 0x7F; a button
// sends 127 pressed and 0 released). A custom message goes out only when,
// with the value put in, it is exactly one whole MIDI message (its status
// byte, then the data bytes that status takes, no system exclusive);
// anything else sends nothing. Any other mode sends nothing.
//
// A custom action on a control with a lamp is registered with its keyset's
// unmapper while it lives: a host that sends the same message lights the
// lamp with the value it carries.
//
// Driver run-loop thread only.
#pragma once

#include "driver/actions/QNL_DriverAction.h"
#include "driver/actions/QNL_Driver_MIDIResponder.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace platform {
class PlistDictionary;
}

// Up to four bytes of a custom message as archived.
struct QNL_CustomMIDIMessage {
    std::array<std::uint8_t, 4> bytes {};
    std::uint32_t length = 0;

    std::span<const std::uint8_t> span() const { return { bytes.data(), length }; }
};

class QNL_DriverMIDIAction : public QNL_DriverAction, public QNL_Driver_MIDIResponder {
public:
    // Abstract; the kinds below take this constructor as it is.
    QNL_DriverMIDIAction(const platform::PlistDictionary& archive, QNL_DriverControl* control);
    static constexpr std::uint32_t kNativeMIDI = 1, kCustomMIDI = 2;
    // Room for the records of one event.
    static constexpr std::uint32_t kRecordRoom = 64;

    void Execute(unsigned axis, int value, QNL_MIDIMessage* message) override;
    void SetOwningControl(QNL_DriverControl* control) override;

    // Registered only in custom mode, with a message, on a control with a
    // lamp.
    void SetRespondsToMIDI(bool on) override;
    std::vector<std::uint8_t> StatusBytes() const override;
    std::uint32_t UnmappedMessageLength() const override;
    std::uint32_t UnmappedMessage(std::uint8_t value, std::span<std::uint8_t> out) override;
    std::uint32_t MappedMessage(std::span<std::uint8_t> out) override;

    std::uint32_t Mode() const { return mode_; }
    // The custom message for the event with the value put in, as host
    // records; answers the bytes written, 0 when it is not one whole
    // message or not custom mode.
    std::uint32_t GetCustomMessageWithFlag(unsigned axis, int value, std::span<std::uint8_t> out) const;

protected:

    // The custom message of the axis.
    virtual const QNL_CustomMIDIMessage& CustomMessage(unsigned axis) const;
    virtual std::uint8_t ValueToCustomValue(int value) const;
    // Native mode: the surface's bytes as records; nothing without them.
    void SendNative(const QNL_MIDIMessage* message) const;
    static QNL_CustomMIDIMessage ReadCustomMessage(const platform::PlistDictionary& archive, const char* key);

private:
    std::uint32_t mode_;
    QNL_CustomMIDIMessage message_;
};

class QNL_DriverButtonMIDIAction final : public QNL_DriverMIDIAction {
public:
    using QNL_DriverMIDIAction::QNL_DriverMIDIAction;
    std::uint32_t ActionType() const override;
    // Native mode sends the control's own message for the value, on press
    // and release alike, whatever bytes the surface sent.
    void Execute(unsigned axis, int value, QNL_MIDIMessage* message) override;

protected:
    std::uint8_t ValueToCustomValue(int value) const override;
};

class QNL_DriverEncoderMIDIAction final : public QNL_DriverMIDIAction {
public:
    using QNL_DriverMIDIAction::QNL_DriverMIDIAction;
    std::uint32_t ActionType() const override;
};

class QNL_DriverJogMIDIAction final : public QNL_DriverMIDIAction {
public:
    using QNL_DriverMIDIAction::QNL_DriverMIDIAction;
    std::uint32_t ActionType() const override;
};

class QNL_DriverShuttleMIDIAction final : public QNL_DriverMIDIAction {
public:
    using QNL_DriverMIDIAction::QNL_DriverMIDIAction;
    std::uint32_t ActionType() const override;
};

// A second custom message, "QNLMMsg2", for the vertical axis (axis 1), and
// a rate limit per axis: a movement sooner than the keyset's trackball
// interval after the last accepted one of its axis is ignored; value 0
// always passes.
class QNL_Driver4WayMIDIAction final : public QNL_DriverMIDIAction {
public:
    QNL_Driver4WayMIDIAction(const platform::PlistDictionary& archive, QNL_DriverControl* control);
    std::uint32_t ActionType() const override;
    void Execute(unsigned axis, int value, QNL_MIDIMessage* message) override;

protected:
    const QNL_CustomMIDIMessage& CustomMessage(unsigned axis) const override;

private:
    QNL_CustomMIDIMessage vertical_;
    std::array<double, 2> lastAccepted_ {};
};
