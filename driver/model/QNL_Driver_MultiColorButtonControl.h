// QNL_Driver_MultiColorButtonControl: a button that lights in one of
// several colours rather than on and off (the Spanlo unit's LCD buttons,
// the panel's LCD buttons). It keeps an on colour, shown while its value
// is non-zero, and an off colour, shown while it is 0; colours run from 0
// to 7, 7 being no colour, and the lamp value carries the colour in both
// nibbles (0x00, 0x11, ... 0x77). A colour outside 0 to 7 shows as 7, so
// no lamp value leaves the 7 bits of a data byte.
//
// Driver run-loop thread only.
#pragma once

#include "driver/model/QNL_DriverButtonControl.h"

class QNL_Driver_MultiColorButtonControl : public QNL_DriverButtonControl {
public:
    static constexpr int kNoColor = 7;

    QNL_Driver_MultiColorButtonControl(std::uint32_t type, const char* name, QNL_DriverModelData* model,
                                       QNL_DriverKeyset* keyset, QNL_DriverLayer* layer, unsigned group,
                                       unsigned index, bool respondsToMIDI);
    // "QNLColor" is the on colour; only with it, "QNLOffColor" the off
    // colour.
    QNL_Driver_MultiColorButtonControl(const platform::PlistDictionary& archive, QNL_DriverModelData* model,
                                       QNL_DriverKeyset* keyset, QNL_DriverLayer* layer, unsigned group,
                                       unsigned index, bool respondsToMIDI);

    // The lamp in the colour of the value, whether or not the control
    // follows host MIDI.
    void Display() override;
    // Store the colour; the lamp is redrawn when it shows that colour now.
    bool SetOnColor(std::uint32_t color) override;
    bool SetOffColor(std::uint32_t color) override;
    int GetOnColor() const { return onColor_; }
    int GetOffColor() const { return offColor_; }

    // The lamp value of a colour.
    static int LampValueOfColor(int color);

private:
    int onColor_ = kNoColor;
    int offColor_ = kNoColor;
};
