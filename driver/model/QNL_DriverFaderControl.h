// The absolute continuous controls: faders and joysticks report positions,
// not motion. They are continuous controls marked absolute that bypass the
// end-of-motion rule: the action sees every position, 0 included, and no
// value is made up.
//
// Driver run-loop thread only.
#pragma once

#include "driver/model/QNL_DriverContinuousControl.h"

class QNL_DriverFaderControl final : public QNL_DriverContinuousControl {
public:
    QNL_DriverFaderControl(std::uint32_t type, const char* name, QNL_DriverModelData* model, QNL_DriverKeyset* keyset,
                           QNL_DriverLayer* layer, unsigned group, unsigned index, bool respondsToMIDI);
    QNL_DriverFaderControl(const platform::PlistDictionary& archive, QNL_DriverModelData* model,
                           QNL_DriverKeyset* keyset, QNL_DriverLayer* layer, unsigned group, unsigned index,
                           bool respondsToMIDI);

    // The control's Execute, without the end-of-motion rule.
    void Execute(int value, unsigned axis, QNL_MIDIMessage* message) override;
};

// The joystick keeps a sensitivity ("QNLJoySens", 2 unless stored) that
// nothing in the driver reads; the editor's joystick-sensitivity message
// does not change it.
class QNL_Driver_JoystickControl final : public QNL_DriverContinuousControl {
public:
    static constexpr std::uint32_t kDefaultSensitivity = 2;

    QNL_Driver_JoystickControl(std::uint32_t type, const char* name, QNL_DriverModelData* model,
                               QNL_DriverKeyset* keyset, QNL_DriverLayer* layer, unsigned group, unsigned index,
                               bool respondsToMIDI);
    QNL_Driver_JoystickControl(const platform::PlistDictionary& archive, QNL_DriverModelData* model,
                               QNL_DriverKeyset* keyset, QNL_DriverLayer* layer, unsigned group, unsigned index,
                               bool respondsToMIDI);

    // The control's Execute, without the end-of-motion rule.
    void Execute(int value, unsigned axis, QNL_MIDIMessage* message) override;
    std::uint32_t Sensitivity() const { return sensitivity_; }

private:
    std::uint32_t sensitivity_ = kDefaultSensitivity;
};
