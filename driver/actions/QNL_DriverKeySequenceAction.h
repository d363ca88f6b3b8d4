// Key-sequence actions: type one or more keystrokes into the application in
// front when a control moves.
//
// A button types its one sequence when pressed; an encoder, jog, shuttle or
// trackball types the sequence of the direction it moves in. A playback
// types its first keystroke at once and each later one at the first tick of
// the driver's master timer at or after the previous keystroke plus the
// interval (1 / ("QNLDelay" / 4 + 1) seconds); with "QNLRpt" it starts again
// at its first keystroke instead of ending. Several playbacks may run at
// once. A release or an end of motion (value 0) ends every playback of the
// action. A repeating button is in the termination queue while it is held,
// so a keyset switch stops it too.
//
// An action is a client of the driver's master timer while a playback
// runs, and only then, so that thousands of idle actions cost the timer's
// tick nothing; the driver's I/O processor posts the keystrokes. Driver
// run-loop thread only.
#pragma once

#include "driver/actions/QNL_DriverAction.h"
#include "driver/actions/QNL_NeedsTermination.h"
#include "driver/core/QNLMasterTimer.h"

#include <array>
#include <cstdint>
#include <list>
#include <memory>
#include <vector>

namespace platform {
class Plist;
class PlistDictionary;
} // namespace platform

// One keystroke: a virtual key code and a 16-bit modifier mask.
class QNL_DriverKeystrokeElement {
public:
    // From a keystroke dictionary: "QNLKCode" (16-bit, missing reads 0) and,
    // only when the key code was read, "QNLMods" (the editor's flags).
    explicit QNL_DriverKeystrokeElement(const platform::PlistDictionary& archive);
    QNL_DriverKeystrokeElement(std::uint16_t keyCode, std::uint16_t modifiers) : keyCode_(keyCode), modifiers_(modifiers) {}

    std::uint16_t KeyCode() const { return keyCode_; }
    std::uint16_t ModifierFlags() const { return modifiers_; }

private:
    std::uint16_t keyCode_ = 0;
    std::uint16_t modifiers_ = 0;
};

using QNL_KeySequence = std::vector<QNL_DriverKeystrokeElement>;

// One element per entry of the array, in order; an entry that is not a
// dictionary types key code 0 without modifiers, as a dictionary without
// keys would.
QNL_KeySequence UnarchiveKeySequence(const std::vector<platform::Plist>& array);

// One running playback of a sequence.
struct QNL_KeySequenceContext {
    const QNL_KeySequence* sequence = nullptr; // the action's, not owned
    std::size_t next = 0;                      // index of the next keystroke
    double lastTime = 0;                       // absolute time of the last one
};

class QNL_DriverKeySequenceAction : public QNL_DriverAction, public QNLMasterTimerTriggeredClient {
public:
    ~QNL_DriverKeySequenceAction() override;

    void Execute(unsigned axis, int value, QNL_MIDIMessage* message) override;

    // True when a playback is due (now >= its last keystroke + interval).
    bool TimeToExecute() override;
    // Types the next keystroke of every due playback, with one reading of
    // the clock.
    void TimerWorkTask(void* info) override;

    double Interval() const { return interval_; }
    bool Repeats() const { return repeat_; }
    std::size_t PlaybackCount() const { return contexts_.size(); }

protected:
    QNL_DriverKeySequenceAction(const platform::PlistDictionary& archive, QNL_DriverControl* control);

    // The sequence for the event, or null.
    virtual const QNL_KeySequence* SequenceForAxis(unsigned axis, int value) const = 0;
    // Starts a playback of the sequence and types its first keystroke.
    void StartPlayback(const QNL_KeySequence& sequence);
    // Types the context's next keystroke; ends the playback after its last
    // one unless it repeats.
    virtual void TriggerNextKeystroke(QNL_KeySequenceContext& context);
    virtual void TerminateAll();
    virtual void Terminate(QNL_KeySequenceContext& context);

private:
    using Contexts = std::list<QNL_KeySequenceContext>;

    double interval_;
    bool repeat_;
    Contexts contexts_;
    // While playbacks are being removed the timer leaves the list alone.
    bool busy_ = false;
};

class QNL_DriverButtonKeySequenceAction final : public QNL_DriverKeySequenceAction, public QNL_NeedsTermination {
public:
    // The sequence is "QNLKeySeq"; missing gives an empty one.
    QNL_DriverButtonKeySequenceAction(const platform::PlistDictionary& archive, QNL_DriverControl* control);
    ~QNL_DriverButtonKeySequenceAction() override;

    std::uint32_t ActionType() const override;
    void Execute(unsigned axis, int value, QNL_MIDIMessage* message) override;
    void PerformTermination() override;

    const QNL_KeySequence& Sequence() const { return sequence_; }

protected:
    const QNL_KeySequence* SequenceForAxis(unsigned axis, int value) const override;
    void TerminateAll() override;
    void Terminate(QNL_KeySequenceContext& context) override;

private:
    QNL_KeySequence sequence_;
};

// One sequence per direction, from "QNLSMultSeq" (an array of sequences in
// direction order; missing entries, entries that are not arrays and entries
// past the fourth give no sequence).
class QNL_DriverMultipleKeySequenceAction : public QNL_DriverKeySequenceAction {
public:
    // Abstract; the kinds below take this constructor as it is.
    QNL_DriverMultipleKeySequenceAction(const platform::PlistDictionary& archive, QNL_DriverControl* control);
    static constexpr unsigned kMaxDirections = 4;

    virtual unsigned NumberOfDirections() const = 0;
    virtual unsigned AxisAndValueToDirectionIndex(unsigned axis, int value) const = 0;
    // Null when that direction has none.
    const QNL_KeySequence* SequenceForDirection(unsigned direction) const;

protected:

    const QNL_KeySequence* SequenceForAxis(unsigned axis, int value) const override;

private:
    std::array<std::unique_ptr<QNL_KeySequence>, kMaxDirections> sequences_;
};

// Directions 0 Counter Clockwise, 1 Clockwise: every movement starts a
// playback, so quick turns overlap.
class QNL_DriverEncoderKeySequenceAction final : public QNL_DriverMultipleKeySequenceAction {
public:
    using QNL_DriverMultipleKeySequenceAction::QNL_DriverMultipleKeySequenceAction;
    std::uint32_t ActionType() const override;
    unsigned NumberOfDirections() const override { return 2; }
    unsigned AxisAndValueToDirectionIndex(unsigned axis, int value) const override;
};

// As the encoder, but at most one playback starts per interval; value 0
// ends the playbacks at any time.
class QNL_DriverJogKeySequenceAction final : public QNL_DriverMultipleKeySequenceAction {
public:
    using QNL_DriverMultipleKeySequenceAction::QNL_DriverMultipleKeySequenceAction;
    std::uint32_t ActionType() const override;
    void Execute(unsigned axis, int value, QNL_MIDIMessage* message) override;
    unsigned NumberOfDirections() const override { return 2; }
    unsigned AxisAndValueToDirectionIndex(unsigned axis, int value) const override;

private:
    double lastAccepted_ = 0;
};

// Directions 0 Counter Clockwise, 1 Clockwise, 2 Stopped, judged against
// the previous position: each step starts one more playback; the return to
// the centre types the first keystroke of Stopped and ends every playback.
class QNL_DriverShuttleKeySequenceAction final : public QNL_DriverMultipleKeySequenceAction {
public:
    using QNL_DriverMultipleKeySequenceAction::QNL_DriverMultipleKeySequenceAction;
    std::uint32_t ActionType() const override;
    void Execute(unsigned axis, int value, QNL_MIDIMessage* message) override;
    unsigned NumberOfDirections() const override { return 3; }
    unsigned AxisAndValueToDirectionIndex(unsigned axis, int value) const override;
};

// Directions 0 Left, 1 Right (axis 0), 2 Up, 3 Down (other axes). A
// movement sooner than the keyset's trackball interval after the last
// accepted one is ignored; value 0 always passes.
class QNL_Driver4WayKeySequenceAction final : public QNL_DriverMultipleKeySequenceAction {
public:
    using QNL_DriverMultipleKeySequenceAction::QNL_DriverMultipleKeySequenceAction;
    std::uint32_t ActionType() const override;
    void Execute(unsigned axis, int value, QNL_MIDIMessage* message) override;
    unsigned NumberOfDirections() const override { return 4; }
    unsigned AxisAndValueToDirectionIndex(unsigned axis, int value) const override;

private:
    double lastAccepted_ = 0;
};
