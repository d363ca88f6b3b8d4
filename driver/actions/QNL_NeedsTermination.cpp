/*
 * Keeps an object's flag and its place in the I/O processor's termination queue in step.
 */
#include "driver/actions/QNL_NeedsTermination.h"

#include "driver/core/QNL_IOProcessor.h"

QNL_NeedsTermination::~QNL_NeedsTermination()
{
    // Leaves the queue, which holds plain pointers and would otherwise call a destroyed object.
    SetNeedsTermination(false);
}

void QNL_NeedsTermination::PerformTermination()
{
    needsTermination_ = false;
}

void QNL_NeedsTermination::SetNeedsTermination(bool on)
{
    if (on == needsTermination_)
        return;
    QNL_IOProcessor* io = QNL_IOProcessor::IOProcessor();
    if (on) {
        if (!io)
            return;
        needsTermination_ = true;
        io->AddToTerminationQueue(this);
    } else {
        // Cleared even when the I/O processor is already gone.
        needsTermination_ = false;
        if (io)
            io->RemoveFromTerminationQueue(this);
    }
}
