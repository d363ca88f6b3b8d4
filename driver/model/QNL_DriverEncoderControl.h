// QNL_DriverEncoderControl: a rotary encoder, a continuous control whose
// name shows in the encoder-name lists of the LCD lines.
//
// An encoder read from the archive without a user name takes a default
// label from its action: "Tb Sens" for the special action that sets the
// trackball sensitivity, "   <-->" for an emulation action of the display
// scroll group. A new user name redraws the name lists that show it.
//
// Driver run-loop thread only.
#pragma once

#include "driver/model/QNL_DriverContinuousControl.h"

class QNL_DriverEncoderControl final : public QNL_DriverContinuousControl {
public:
    static constexpr const char* kTrackballSensShortName = "Tb Sens";
    static constexpr const char* kDisplayScrollName = "   <-->";

    QNL_DriverEncoderControl(std::uint32_t type, const char* name, QNL_DriverModelData* model,
                             QNL_DriverKeyset* keyset, QNL_DriverLayer* layer, unsigned group, unsigned index,
                             bool respondsToMIDI);
    // Then the default label, when the archive gave an action and no user
    // name; an action set later never changes the name.
    QNL_DriverEncoderControl(const platform::PlistDictionary& archive, QNL_DriverModelData* model,
                             QNL_DriverKeyset* keyset, QNL_DriverLayer* layer, unsigned group, unsigned index,
                             bool respondsToMIDI);

    // Stores the name, then the model redraws the lists that show it.
    void SetUserName(const char* name) override;

private:
    const char* DefaultLabel(const platform::PlistDictionary& archive) const;
};
