// VYR7k_DriverStandardControls: the control factory of this console. Type
// 0 in the fader touch group (20) is the touch sensor, 9 the multi-colour
// button and 13 the panel's LCD button; the LCD-button displays (10, 11)
// and the panel's LCD lines (12) are its displays. Every other code goes to
// the base.
//
// The I/O processor makes the one instance, which registers itself as
// QNL_DriverStandardControls::ControlCreator() for as long as it lives.
#pragma once

#include "driver/model/QNL_DriverStandardControls.h"

class VYR7k_DriverStandardControls final : public QNL_DriverStandardControls {
public:
    static constexpr std::uint32_t kFaderTouchGroup = 20;

    VYR7k_DriverStandardControls();

    std::unique_ptr<QNL_DriverControl> CreateControlFromType(std::uint32_t type, const char* name,
                                                             const QNL_DriverControlPlace& place,
                                                             bool respondsToMIDI) override;
    std::unique_ptr<QNL_DriverControl> CreateControlFromArchive(const platform::PlistDictionary& control,
                                                                const QNL_DriverControlPlace& place,
                                                                bool respondsToMIDI) override;
    std::unique_ptr<QNL_DriverControl> CreateDisplayFromType(std::uint32_t type, const char* name,
                                                             const QNL_DriverControlPlace& place) override;
    std::unique_ptr<QNL_DriverControl> CreateDisplayFromArchive(const platform::PlistDictionary& display,
                                                                const QNL_DriverControlPlace& place) override;
};
