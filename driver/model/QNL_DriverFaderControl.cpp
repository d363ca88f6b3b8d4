/*
 * Sets up faders and joysticks as absolute controls and sends their positions straight to the
 * basic control's Execute. Each constructor marks the control absolute once its base is built, and
 * each Execute skips the continuous control's version, where motion is handled. The joystick also
 * loads a sensitivity from the archive.
 */
#include "driver/model/QNL_DriverFaderControl.h"

#include "ipc/ArchiveKeys.h"
#include "platform/plist/Plist.h"

QNL_DriverFaderControl::QNL_DriverFaderControl(std::uint32_t type, const char* name, QNL_DriverModelData* model,
                                               QNL_DriverKeyset* keyset, QNL_DriverLayer* layer, unsigned group,
                                               unsigned index, bool respondsToMIDI)
    : QNL_DriverContinuousControl(type, name, model, keyset, layer, group, index, respondsToMIDI)
{
    // Both constructors must do this, or a fader made without an archive would differ from one
    // read from it.
    setAbsolute();
}

QNL_DriverFaderControl::QNL_DriverFaderControl(const platform::PlistDictionary& archive, QNL_DriverModelData* model,
                                               QNL_DriverKeyset* keyset, QNL_DriverLayer* layer, unsigned group,
                                               unsigned index, bool respondsToMIDI)
    : QNL_DriverContinuousControl(archive, model, keyset, layer, group, index, respondsToMIDI)
{
    setAbsolute();
}

void QNL_DriverFaderControl::Execute(int value, unsigned axis, QNL_MIDIMessage* message)
{
    // The qualified call names the grandparent on purpose. Calling
    // QNL_DriverContinuousControl::Execute here would bring back the end-of-motion rule, which
    // takes 0 as the end of a motion, whereas for a fader 0 is a position like 64 or 100.
    QNL_DriverControl::Execute(value, axis, message);
}

QNL_Driver_JoystickControl::QNL_Driver_JoystickControl(std::uint32_t type, const char* name,
                                                       QNL_DriverModelData* model, QNL_DriverKeyset* keyset,
                                                       QNL_DriverLayer* layer, unsigned group, unsigned index,
                                                       bool respondsToMIDI)
    : QNL_DriverContinuousControl(type, name, model, keyset, layer, group, index, respondsToMIDI)
{
    setAbsolute();
}

QNL_Driver_JoystickControl::QNL_Driver_JoystickControl(const platform::PlistDictionary& archive,
                                                       QNL_DriverModelData* model, QNL_DriverKeyset* keyset,
                                                       QNL_DriverLayer* layer, unsigned group, unsigned index,
                                                       bool respondsToMIDI)
    : QNL_DriverContinuousControl(archive, model, keyset, layer, group, index, respondsToMIDI)
{
    setAbsolute();
    // A missing key leaves the member's initial value of 2 in place.
    if (const auto sensitivity = archive.number<std::int32_t>(archive_keys::control::kJoystickSensitivity))
        sensitivity_ = std::uint32_t(*sensitivity);
}

void QNL_Driver_JoystickControl::Execute(int value, unsigned axis, QNL_MIDIMessage* message)
{
    // Skips the continuous control's Execute as the fader does; value, axis and message pass
    // through unchanged.
    QNL_DriverControl::Execute(value, axis, message);
}
