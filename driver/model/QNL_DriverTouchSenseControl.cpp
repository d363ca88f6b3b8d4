/*
 * Records each touch as 0 or 1, any non-zero value counting as 1, before the inherited button
 * handling runs unconditionally.
 */
#include "driver/model/QNL_DriverTouchSenseControl.h"

#include "driver/actions/QNL_Driver_Constants.h"

void QNL_DriverTouchSenseControl::Execute(int value, unsigned axis, QNL_MIDIMessage* message)
{
    if (QNL_Driver_Constants* constants = QNL_Driver_Constants::DriverConstants())
        constants->SetTouchSenseStateForChannel(ControlIndex(), value != 0 ? 1 : 0);
    QNL_DriverButtonControl::Execute(value, axis, message);
}
