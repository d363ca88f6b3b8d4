// The shortest time between two accepted movements of a trackball (a 4-way
// control) for the keyset's trackball sensitivity: 1/3 s at sensitivity 0
// falling to 1/60 s at 100; the default sensitivity 8 gives about 0.285 s.
// The trackball key-sequence and MIDI actions use it as their rate limit.
#pragma once

class QNL_DriverControl;

// Entry s of the 4-way control's interval table, in seconds. The sensitivity is
// truncated to an integer and saturated to 0 to 100; NaN reads 0.
double QNL_TrackballIntervalForSensitivity(float sensitivity);
// The interval for the trackball sensitivity of the control's keyset (8
// without one).
double QNL_TrackballIntervalForControl(const QNL_DriverControl* control);
