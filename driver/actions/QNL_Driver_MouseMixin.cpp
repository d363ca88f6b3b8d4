/*
 * Turns a control's values into the press and release of one mouse gesture at a time. gActive,
 * shared by all instances, names the gesture that holds the mouse: StartAction claims it, and
 * endHere, reached from EndAction, termination and destruction, posts the release and gives it up.
 * started_ tells whether a release is still owed.
 */
#include "driver/actions/QNL_Driver_MouseMixin.h"

#include "driver/core/QNL_IOProcessor.h"

namespace {

QNL_Driver_MouseMixin* gActive = nullptr;

} // namespace

QNL_Driver_MouseMixin::QNL_Driver_MouseMixin(std::uint16_t modifiers, bool holdsButton)
    : modifiers_(modifiers), holdsButton_(holdsButton)
{
}

QNL_Driver_MouseMixin::~QNL_Driver_MouseMixin()
{
    // Not through the virtual EndAction: the subclass is gone by now.
    if (gActive == this)
        endHere();
}

QNL_Driver_MouseMixin* QNL_Driver_MouseMixin::CurrentlyActiveMouseAction()
{
    return gActive;
}

bool QNL_Driver_MouseMixin::OkayToStart()
{
    return gActive == nullptr;
}

void QNL_Driver_MouseMixin::SetCurrentlyActiveMouseAction(QNL_Driver_MouseMixin* mixin)
{
    gActive = mixin;
}

void QNL_Driver_MouseMixin::ExecuteSub(unsigned axis, int value)
{
    if (value != 0) {
        // While this gesture is active, further non-zero values are refused here too, so started_
        // stays true and the later 0 still ends the gesture.
        if (OkayToStart())
            started_ = StartAction(axis, value);
    } else if (started_) {
        EndAction(axis, value);
    }
}

bool QNL_Driver_MouseMixin::StartAction(unsigned, int)
{
    // Claimed before the point is known, so a start attempted from within SetupCursorLocation is
    // refused; on failure the claim must be given back, or later starts would be refused as well.
    SetCurrentlyActiveMouseAction(this);
    platform::Point point;
    if (!SetupCursorLocation(point)) {
        SetCurrentlyActiveMouseAction(nullptr);
        return false;
    }
    if (QNL_IOProcessor* io = QNL_IOProcessor::IOProcessor())
        io->PostMouseStartEvent(point, modifiers_, holdsButton_);
    start_ = current_ = point;
    started_ = true;
    SetNeedsTermination(true);
    return true;
}

void QNL_Driver_MouseMixin::EndAction(unsigned, int)
{
    endHere();
}

void QNL_Driver_MouseMixin::endHere()
{
    if (QNL_IOProcessor* io = QNL_IOProcessor::IOProcessor())
        io->PostMouseEndEvent(current_, modifiers_, holdsButton_);
    if (gActive == this)
        SetCurrentlyActiveMouseAction(nullptr);
    started_ = false;
    SetNeedsTermination(false);
}

void QNL_Driver_MouseMixin::PerformTermination()
{
    QNL_NeedsTermination::PerformTermination();
    if (started_)
        EndAction(0, 0);
}
