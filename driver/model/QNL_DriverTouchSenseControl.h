// QNL_DriverTouchSenseControl: the button that reports a finger resting
// on a fader (the fader touch group). Before it acts as a button it
// records the touch, with the raw value of the event, in the driver
// constants for the channel of its index, where the fader emulation reads
// it: a latched touch button whose release the latching rule ignores
// still records the release.
//
// Driver run-loop thread only.
#pragma once

#include "driver/model/QNL_DriverButtonControl.h"

class QNL_DriverTouchSenseControl final : public QNL_DriverButtonControl {
public:
    using QNL_DriverButtonControl::QNL_DriverButtonControl;

    void Execute(int value, unsigned axis, QNL_MIDIMessage* message) override;
};
