// Emulation actions: a surface control that stands for one control of the
// standard control surface the keyset emulates (emulated group and control,
// "QNLEmuGrpIdx" and "QNLEmuCtlIdx"). Touching it sends the emulated
// control's MIDI message to the hosts; what the hosts send back to that
// control (a lamp, a fader position) shows on the real control.
//
// Execute sends the action's input message (GetInputMessage, one host
// record) and stores the value. Each action is also a MIDI responder of
// its keyset's unmapper while switched on; the host-to-surface message is
// the owning control's own lamp, ring or motor message (UnmappedMessage).
// No data byte of 0x80 or above ever goes to the hosts.
//
//   button  (0x106)  09 90 note 7F|00; the host's note-on with that note
//                    lights the lamp with its velocity; the smpte/beats
//                    button (note 0x35) toggles the keyset's SMPTE/beats
//                    mode at every press
//   encoder (0x206)  by emulated group: 0 (pot) 0B B0 10+(c AND 7) v; 1
//                    (fader, c at most 8) the position as pitch bend on
//                    channel c, absolute for a control that reports
//                    positions, else moved by 8 per step; the host's pitch
//                    bend moves an absolute control's indicator while its
//                    layer is selected; 2 (display scroll) moves the
//                    keyset's emulated display scroll amount (0..32) and
//                    sends nothing. Value 0 does nothing at all.
//   jog     (0x506)  0B B0 3C v for the 1st, 5th, 9th ... event of a turn
//   fader   (0x606)  0E E0+c v v (c = control, at most 8); the host's pitch
//                    bend on that channel moves the fader, unless it is
//                    touched or its layer is not the selected one. For the
//                    older video editor's keysets both directions go through
//                    its value maps.
// A signed step v keeps its sign in bit 0x40 and its size, at most 0x3F,
// in the bits below.
//
// Driver run-loop thread only.
#pragma once

#include "driver/actions/QNL_DriverAction.h"
#include "driver/actions/QNL_Driver_MIDIResponder.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace platform {
class PlistDictionary;
}

class QNL_DriverEmulationAction : public QNL_DriverAction, public QNL_Driver_MIDIResponder {
public:
    // Room for the record of one event.
    static constexpr std::uint32_t kRecordRoom = 16;
    // The code-index bytes of the records.
    static constexpr std::uint8_t kNoteOnRecord = 0x09, kControlChangeRecord = 0x0B, kPitchBendRecord = 0x0E;

    // Sends the input message, then stores the value.
    void Execute(unsigned axis, int value, QNL_MIDIMessage* message) override;
    // The control, and the responder's control and keyset; the responder is
    // switched on exactly when the control has a lamp, ring or motor.
    void SetOwningControl(QNL_DriverControl* control) override;

    // The owning control's lamp message: its room, and the message for the
    // value; 0 while switched off or without one.
    std::uint32_t UnmappedMessageLength() const override;
    std::uint32_t UnmappedMessage(std::uint8_t value, std::span<std::uint8_t> out) override;

    // The host record for the event; its length, 0 for nothing to send.
    virtual std::uint32_t GetInputMessage(unsigned axis, int value, std::span<std::uint8_t, kRecordRoom> out) = 0;

    std::uint32_t EmulatedGroup() const { return group_; }
    std::uint32_t EmulatedControl() const { return control_; }

    // A signed step as a 7-bit value: sign in 0x40, size up to 0x3F.
    static std::uint8_t SignedStepValue(int value);

protected:
    // The indices read from the archive; missing, unreadable or negative
    // ones read 0.
    QNL_DriverEmulationAction(const platform::PlistDictionary& archive, QNL_DriverControl* control);
    // The common execution, for subclasses that decide first whether to run.
    void SendInputMessage(unsigned axis, int value, QNL_MIDIMessage* message);

private:
    std::uint32_t feedback(std::uint8_t value, std::span<std::uint8_t> out) const;

    std::uint32_t group_ = 0;
    std::uint32_t control_ = 0;
};

class QNL_DriverButtonEmulationAction final : public QNL_DriverEmulationAction {
public:
    QNL_DriverButtonEmulationAction(const platform::PlistDictionary& archive, QNL_DriverControl* control);
    std::uint32_t ActionType() const override;
    void Execute(unsigned axis, int value, QNL_MIDIMessage* message) override;
    // Never on without a note.
    void SetRespondsToMIDI(bool on) override;
    std::uint32_t GetInputMessage(unsigned axis, int value, std::span<std::uint8_t, kRecordRoom> out) override;
    std::vector<std::uint8_t> StatusBytes() const override;
    std::uint32_t MappedMessage(std::span<std::uint8_t> out) override;

    // Empty when the note would pass 0x7F: the button then neither sends
    // nor answers.
    std::optional<std::uint8_t> Note() const { return note_; }

private:
    std::optional<std::uint8_t> note_;
};

class QNL_DriverContinuousControl;

class QNL_DriverEncoderEmulationAction final : public QNL_DriverEmulationAction {
public:
    static constexpr std::uint32_t kPotGroup = 0, kFaderGroup = 1, kDisplayScrollGroup = 2;
    static constexpr std::uint32_t kHighestPosition = 16383;

    QNL_DriverEncoderEmulationAction(const platform::PlistDictionary& archive, QNL_DriverControl* control);
    std::uint32_t ActionType() const override;
    void Execute(unsigned axis, int value, QNL_MIDIMessage* message) override;
    void SetOwningControl(QNL_DriverControl* control) override;
    virtual void ExecuteDisplayScroll(unsigned axis, int value);
    std::uint32_t GetInputMessage(unsigned axis, int value, std::span<std::uint8_t, kRecordRoom> out) override;
    std::vector<std::uint8_t> StatusBytes() const override;
    std::uint32_t MappedMessage(std::span<std::uint8_t>) override { return 0; }
    // The host's pitch bend on the action's channel (3 bytes): the position.
    std::uint32_t UnmapMessage(std::span<const std::uint8_t> message, std::span<std::uint8_t> out) override;

    // 14 bits, 0 until moved or set by the host.
    std::uint32_t Position() const { return position_; }

private:
    bool ownerIsAbsolute();

    std::uint32_t position_ = 0;
    std::uint8_t messageByte_ = 0;
    // The owning control as a continuous control, found when first needed.
    QNL_DriverContinuousControl* continuous_ = nullptr;
    bool continuousFound_ = false;
};

class QNL_DriverJogEmulationAction final : public QNL_DriverEmulationAction {
public:
    QNL_DriverJogEmulationAction(const platform::PlistDictionary& archive, QNL_DriverControl* control);
    std::uint32_t ActionType() const override;
    // Value 0 (end of motion) restarts the count and sends nothing.
    void Execute(unsigned axis, int value, QNL_MIDIMessage* message) override;
    std::uint32_t GetInputMessage(unsigned axis, int value, std::span<std::uint8_t, kRecordRoom> out) override;
    std::vector<std::uint8_t> StatusBytes() const override;
    std::uint32_t UnmappedMessageLength() const override { return 0; }
    std::uint32_t MappedMessage(std::span<std::uint8_t>) override { return 0; }
    std::uint32_t UnmapMessage(std::span<const std::uint8_t>, std::span<std::uint8_t>) override { return 0; }

private:
    std::uint32_t ticks_ = 0;
};

class QNL_DriverFaderEmulationAction final : public QNL_DriverEmulationAction {
public:
    QNL_DriverFaderEmulationAction(const platform::PlistDictionary& archive, QNL_DriverControl* control);
    std::uint32_t ActionType() const override;
    std::uint32_t GetInputMessage(unsigned axis, int value, std::span<std::uint8_t, kRecordRoom> out) override;
    std::vector<std::uint8_t> StatusBytes() const override;
    std::uint32_t MappedMessage(std::span<std::uint8_t>) override { return 0; }
    // The host's pitch bend (3 bytes): the fader's new position.
    std::uint32_t UnmapMessage(std::span<const std::uint8_t> message, std::span<std::uint8_t> out) override;

    // The last position the host sent (14 bits), 0 before any; kept also
    // while the fader cannot follow it.
    std::uint32_t Position() const { return position_; }

private:
    std::uint32_t position_ = 0;
    std::uint8_t status_;
    bool hostIsOldEditor_;
};
