/*
 * Stamps the time of each non-zero value and stays on the master timer until a zero arrives, from
 * the surface or from the timer callback. Both kinds of zero take the same path through Execute,
 * so the timer and the motion flag are cleared in one place.
 */
#include "driver/model/QNL_DriverContinuousControl.h"

#include "platform/clock/Clock.h"

QNL_DriverContinuousControl::QNL_DriverContinuousControl(std::uint32_t type, const char* name,
                                                         QNL_DriverModelData* model, QNL_DriverKeyset* keyset,
                                                         QNL_DriverLayer* layer, unsigned group, unsigned index,
                                                         bool respondsToMIDI)
    : QNL_DriverControl(type, name, model, keyset, layer, group, index, respondsToMIDI),
      QNLMasterTimerTriggeredClient(kEndOfMotionDelay)
{
}

QNL_DriverContinuousControl::QNL_DriverContinuousControl(const platform::PlistDictionary& archive,
                                                         QNL_DriverModelData* model, QNL_DriverKeyset* keyset,
                                                         QNL_DriverLayer* layer, unsigned group, unsigned index,
                                                         bool respondsToMIDI)
    : QNL_DriverControl(archive, model, keyset, layer, group, index, respondsToMIDI),
      QNLMasterTimerTriggeredClient(kEndOfMotionDelay)
{
}

void QNL_DriverContinuousControl::Execute(int value, unsigned axis, QNL_MIDIMessage* message)
{
    if (value != 0) {
        // Every non-zero value restarts the window.
        setLastRun(platform::absoluteTime());
        // Joins the timer once per motion; later values only move the time stamp.
        if (!inMotion_) {
            inMotion_ = true;
            AddToMasterTimer();
        }
    } else {
        // The motion is closed before the action runs, so an action handling the zero already sees
        // InMotion() as false.
        RemoveFromMasterTimer();
        inMotion_ = false;
    }
    QNL_DriverControl::Execute(value, axis, message);
}

void QNL_DriverContinuousControl::TimerWorkTask(void*)
{
    // The call is virtual, so a derived control's Execute handles the end of motion too.
    Execute(0, 0, nullptr);
}
