/*
 * Keeps the latest executed value and the owning control for the derived actions.
 */
#include "driver/actions/QNL_DriverAction.h"

QNL_DriverAction::~QNL_DriverAction() = default;

void QNL_DriverAction::Execute(unsigned, int value, QNL_MIDIMessage*)
{
    value_ = value;
}

void QNL_DriverAction::SetOwningControl(QNL_DriverControl* control)
{
    control_ = control;
}
