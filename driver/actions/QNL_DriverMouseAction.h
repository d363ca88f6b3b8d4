// Mouse actions: click, move, drag or scroll the mouse when a control moves.
//
// A button presses at its start point and releases there. An encoder, jog,
// shuttle or trackball starts at its first movement (which moves nothing),
// then moves the pointer, drags (operations 4, 5, 9, which hold the left
// button) or turns the scroll wheel by each step, and ends at the control's
// end of motion (value 0).
//
// The start point is an absolute screen point (location type 7), a point
// relative to a window of the application in front (types 1 to 6, whose
// frame the background assistant gives), or the pointer's own position
// (type 0). Without an answer there is no start and nothing is posted. A
// start that failed because the assistant did not answer in time is tried
// again only after the control's next value 0, so a silent assistant costs
// one wait per gesture rather than one per event.
//
// Driver run-loop thread only; the assistant's requests block it until the
// answer or the time-out.
#pragma once

#include "driver/actions/QNL_DriverAction.h"
#include "driver/actions/QNL_Driver_MouseMixin.h"

#include <cstdint>
#include <string>

namespace platform {
class PlistDictionary;
}

class QNL_DriverMouseAction : public QNL_DriverAction, public QNL_Driver_MouseMixin {
public:
    enum Operation : std::uint32_t {
        kClick = 1,
        kHorizontalMove,
        kVerticalMove,
        kHorizontalDrag,
        kVerticalDrag,
        kHorizontalScrollWheel,
        kVerticalScrollWheel,
        k360Move,
        k360Drag,
    };
    // Longer window names, in bytes, give no start.
    static constexpr std::size_t kMaxWindowNameBytes = 511;

    QNL_DriverMouseAction(const platform::PlistDictionary& archive, QNL_DriverControl* control);

    std::uint32_t ActionType() const override;
    void Execute(unsigned axis, int value, QNL_MIDIMessage* message) override;
    bool SetupCursorLocation(platform::Point& point) override;

    std::uint32_t Operation() const { return operation_; }
    std::uint32_t LocationType() const { return locationType_; }
    platform::Point Location() const { return location_; }

    // "{x, y}": each part read as a number, a missing or malformed one as 0.
    static platform::Point ParseLocation(const std::string& text);

protected:
    // Value 0 lets a start that timed out be tried again.
    void ValueZeroSeen() { waitForValueZero_ = false; }

private:
    std::uint32_t operation_;
    std::uint32_t locationType_;
    platform::Point location_;
    bool partial_;
    std::string windowName_;
    bool windowNameTooLong_ = false;
    bool waitForValueZero_ = false;
};

using QNL_DriverButtonMouseAction = QNL_DriverMouseAction;

class QNL_DriverContinuousMouseAction : public QNL_DriverMouseAction {
public:
    // Abstract; the kinds below take this constructor as it is.
    QNL_DriverContinuousMouseAction(const platform::PlistDictionary& archive, QNL_DriverControl* control);
    void Execute(unsigned axis, int value, QNL_MIDIMessage* message) override;
    bool Active() const { return active_; }

protected:

    bool StartAction(unsigned axis, int value) override;
    virtual void ContinueAction(unsigned axis, int value);
    void EndAction(unsigned axis, int value) override;
    // Moves the current point by the step and posts the move, drag or
    // scroll.
    void Step(float step);

private:
    bool active_ = false;
};

class QNL_DriverEncoderMouseAction final : public QNL_DriverContinuousMouseAction {
public:
    using QNL_DriverContinuousMouseAction::QNL_DriverContinuousMouseAction;
    std::uint32_t ActionType() const override;
};

class QNL_DriverJogMouseAction final : public QNL_DriverContinuousMouseAction {
public:
    using QNL_DriverContinuousMouseAction::QNL_DriverContinuousMouseAction;
    std::uint32_t ActionType() const override;
};

// Steps are the changes of the ring's position.
class QNL_DriverShuttleMouseAction final : public QNL_DriverContinuousMouseAction {
public:
    using QNL_DriverContinuousMouseAction::QNL_DriverContinuousMouseAction;
    std::uint32_t ActionType() const override;
    void Execute(unsigned axis, int value, QNL_MIDIMessage* message) override;

private:
    int previous_ = 0;
};

// Steps follow an acceleration curve (i * i / 64 for a count i, 64 at most)
// and the keyset's trackball sensitivity; axis 1 moves vertically. A
// trackball moves or drags, it never scrolls.
class QNL_Driver4WayMouseAction final : public QNL_DriverContinuousMouseAction {
public:
    using QNL_DriverContinuousMouseAction::QNL_DriverContinuousMouseAction;
    std::uint32_t ActionType() const override;

protected:
    void ContinueAction(unsigned axis, int value) override;
};
