// QNL_DriverContinuousControl: a control that reports motion as a stream of
// values and never says when the motion ends (encoders, trackballs, the jog
// wheel). The control decides that: 0.4 s after the last non-zero value it
// executes a value 0 on axis 0 with no surface message, from which the
// action learns that the motion has ended. A value 0 from the surface ends
// the motion at once.
//
// While a motion runs the control is a client of the master timer; it
// leaves the timer when the motion ends and when it is destroyed.
// Deactivation does not end a motion.
//
// Absolute controls (faders, joysticks) derive from this class too but
// report positions: they set the absolute flag and bypass the rule
// (QNL_DriverFaderControl.h).
//
// Driver run-loop thread only; the master timer's tick is the one
// asynchronous entry.
#pragma once

#include "driver/core/QNLMasterTimer.h"
#include "driver/model/QNL_DriverControl.h"

class QNL_DriverContinuousControl : public QNL_DriverControl, public QNLMasterTimerTriggeredClient {
public:
    // The end of motion follows this long after the last non-zero value.
    static constexpr double kEndOfMotionDelay = 0.4;

    QNL_DriverContinuousControl(std::uint32_t type, const char* name, QNL_DriverModelData* model,
                                QNL_DriverKeyset* keyset, QNL_DriverLayer* layer, unsigned group, unsigned index,
                                bool respondsToMIDI);
    QNL_DriverContinuousControl(const platform::PlistDictionary& archive, QNL_DriverModelData* model,
                                QNL_DriverKeyset* keyset, QNL_DriverLayer* layer, unsigned group, unsigned index,
                                bool respondsToMIDI);

    // The end-of-motion rule, then the control's Execute.
    void Execute(int value, unsigned axis, QNL_MIDIMessage* message) override;
    // The motion has ended: Execute(0, 0, none).
    void TimerWorkTask(void* info) override;

    // True for controls that report positions rather than motion; the
    // encoder emulation sends absolute positions for them.
    bool IsAbsolute() const { return absolute_; }
    // A non-zero value came and no 0 since.
    bool InMotion() const { return inMotion_; }

protected:
    void setAbsolute() { absolute_ = true; }

private:
    bool inMotion_ = false;
    bool absolute_ = false;
};
