// QNL_DriverButtonControl: a lit button. A latched button toggles on each
// press and ignores releases; one that is not latched passes press and
// release on. After the action the lamp shows the new value. A latched
// button's on/off state is its value and survives keyset switches.
//
// Driver run-loop thread only.
#pragma once

#include "driver/model/QNL_DriverControl.h"

class QNL_DriverButtonControl : public QNL_DriverControl {
public:
    QNL_DriverButtonControl(std::uint32_t type, const char* name, QNL_DriverModelData* model, QNL_DriverKeyset* keyset,
                            QNL_DriverLayer* layer, unsigned group, unsigned index, bool respondsToMIDI);
    // "QNLLatch" non-zero makes the button latched.
    QNL_DriverButtonControl(const platform::PlistDictionary& archive, QNL_DriverModelData* model,
                            QNL_DriverKeyset* keyset, QNL_DriverLayer* layer, unsigned group, unsigned index,
                            bool respondsToMIDI);

    void Execute(int value, unsigned axis, QNL_MIDIMessage* message) override;
    // Stores the flag; nothing is executed or shown.
    void SetLatched(bool latched) override { latched_ = latched; }
    bool Latched() const { return latched_; }

private:
    bool latched_ = false;
};
