// QNL_Driver_MouseMixin: the press, continue and release of a mouse gesture,
// and the rule that only one gesture in the driver holds the mouse at a
// time.
//
// A gesture starts at the point SetupCursorLocation gives (modifier keys
// down, pointer moved there, the left button pressed when the gesture holds
// it) and ends at its current point (button up, modifier keys up). While a
// gesture is started it is the currently active one; a start while another
// is active is refused. The active gesture is also in the termination
// queue: a keyset or layer switch ends it where it is, so no switch leaves
// the button down and the mouse blocked. Destroying the active gesture ends
// it first.
//
// Mouse actions and the built-in procedures derive from it. Driver run-loop
// thread only.
#pragma once

#include "driver/actions/QNL_NeedsTermination.h"
#include "platform/base/Geometry.h"

#include <cstdint>

class QNL_Driver_MouseMixin : public QNL_NeedsTermination {
public:
    ~QNL_Driver_MouseMixin() override;

    // Ends the gesture at its current point.
    void PerformTermination() override;

    static QNL_Driver_MouseMixin* CurrentlyActiveMouseAction();
    // True when no gesture holds the mouse.
    static bool OkayToStart();

    QNL_Driver_MouseMixin* ThisMouseMixin() { return this; }
    bool Started() const { return started_; }
    platform::Point CurrentPoint() const { return current_; }
    platform::Point StartPoint() const { return start_; }
    std::uint16_t Modifiers() const { return modifiers_; }
    bool HoldsButton() const { return holdsButton_; }

protected:
    QNL_Driver_MouseMixin(std::uint16_t modifiers, bool holdsButton);

    // A non-zero value starts when the mouse is free; value 0 ends a
    // started gesture.
    virtual void ExecuteSub(unsigned axis, int value);
    // Becomes the active gesture and presses at the start point; false,
    // and no longer active, when there is none.
    virtual bool StartAction(unsigned axis, int value);
    // Releases at the current point and frees the mouse.
    virtual void EndAction(unsigned axis, int value);
    // The start point; false when there is none.
    virtual bool SetupCursorLocation(platform::Point& point) = 0;

    static void SetCurrentlyActiveMouseAction(QNL_Driver_MouseMixin* mixin);
    void SetCurrentPoint(platform::Point point) { current_ = point; }
    void SetModifiers(std::uint16_t modifiers) { modifiers_ = modifiers; }
    void SetHoldsButton(bool holds) { holdsButton_ = holds; }

    // Reserved to subclasses whose start takes a while.
    bool starting_ = false;

private:
    void endHere();

    std::uint16_t modifiers_;
    bool holdsButton_;
    platform::Point current_;
    platform::Point start_;
    bool started_ = false;
};
