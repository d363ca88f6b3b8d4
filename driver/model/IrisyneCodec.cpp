#include "driver/model/IrisyneCodec.h"

#include "driver/model/VYR7kPeripheralStatus.h"

#include <array>

namespace {

// Columns of both tables: group, first code of the run, first control of the
// run, axis; control = code - first code + first control. The switch decoder
// does not read the axis.
struct TranslationRow {
    std::uint32_t group;
    std::uint32_t firstCode;
    std::uint32_t firstControl;
    std::uint32_t axis;
};

constexpr TranslationRow kNoControl = {kNoSurfaceGroup, 0, 0, 0};

// Indexed by switch number d.
constexpr TranslationRow switchTranslationInfo[kIrisyneSwitchCount] = {
    {6, 0x00, 0, 0}, // 0x00 Left Page 1
    {6, 0x00, 0, 0}, // 0x01 Left Page 2
    {6, 0x00, 0, 0}, // 0x02 Left Page 3
    {6, 0x00, 0, 0}, // 0x03 Left Page 4
    {6, 0x00, 0, 0}, // 0x04 Left Page 5
    {6, 0x00, 0, 0}, // 0x05 Left Page 6
    {6, 0x00, 0, 0}, // 0x06 Left Page 7
    {6, 0x00, 0, 0}, // 0x07 Left Page 8
    {10, 0x08, 0, 0}, // 0x08 B1
    {9, 0x09, 0, 0},  // 0x09 R1
    {10, 0x0A, 1, 0}, // 0x0A B2
    {9, 0x0B, 1, 0},  // 0x0B R2
    {10, 0x0C, 2, 0}, // 0x0C B3
    {9, 0x0D, 2, 0},  // 0x0D R3
    kNoControl,       // 0x0E
};

// Indexed by code c.
constexpr TranslationRow encoderTranslationInfo[kIrisyneEncoderCodeCount] = {
    kNoControl,       // 0x00 (switch press)
    kNoControl,       // 0x01 (switch release)
    kNoControl,       // 0x02
    {3, 0x03, 0, 0},  // 0x03 Left Encoder 1
    {3, 0x03, 0, 0},  // 0x04 Left Encoder 2
    {3, 0x03, 0, 0},  // 0x05 Left Encoder 3
    {3, 0x03, 0, 0},  // 0x06 Left Encoder 4
    {3, 0x03, 0, 0},  // 0x07 Left Encoder 5
    {3, 0x03, 0, 0},  // 0x08 Left Encoder 6
    kNoControl,       // 0x09
    kNoControl,       // 0x0A
    kNoControl,       // 0x0B
    kNoControl,       // 0x0C
    kNoControl,       // 0x0D
    kNoControl,       // 0x0E
    kNoControl,       // 0x0F
    {12, 0x10, 0, 0}, // 0x10 Trackball Ring 1
    {11, 0x11, 0, 1}, // 0x11 Trackball 1, axis 1
    {11, 0x12, 0, 0}, // 0x12 Trackball 1, axis 0
    {12, 0x13, 1, 0}, // 0x13 Trackball Ring 2
    {11, 0x14, 1, 1}, // 0x14 Trackball 2, axis 1
    {11, 0x15, 1, 0}, // 0x15 Trackball 2, axis 0
    {12, 0x16, 2, 0}, // 0x16 Trackball Ring 3
    {11, 0x17, 2, 1}, // 0x17 Trackball 3, axis 1
    {11, 0x18, 2, 0}, // 0x18 Trackball 3, axis 0
};

// Trackball ring templates: "master" is the unit working alone, "slave" the
// unit behind the main unit. Columns: F0, manufacturer, unit byte(s),
// command, LED or trackball number, value, F7.
constexpr std::array<std::uint8_t, 7> VYR_Irisyne_Master_trackball_1_brightness_Msg = {0xF0, 0x15, 0x28, 0x04,
                                                                                        0x00, 0x00, 0xF7};
constexpr std::array<std::uint8_t, 8> VYR_Irisyne_Slave_trackball_1_brightness_Msg = {0xF0, 0x15, 0x25, 0x55,
                                                                                       0x04, 0x00, 0x00, 0xF7};
constexpr std::array<std::uint8_t, 7> VYR_Irisyne_Master_trackball_1_A1_Msg = {0xF0, 0x15, 0x28, 0x03,
                                                                                0x0A, 0x00, 0xF7};
constexpr std::array<std::uint8_t, 8> VYR_Irisyne_Slave_trackball_1_A1_Msg = {0xF0, 0x15, 0x25, 0x55,
                                                                               0x03, 0x0A, 0x00, 0xF7};
constexpr std::array<std::uint8_t, 7> VYR_Irisyne_Master_trackball_1_B1_Msg = {0xF0, 0x15, 0x28, 0x03,
                                                                                0x0B, 0x00, 0xF7};
constexpr std::array<std::uint8_t, 8> VYR_Irisyne_Slave_trackball_1_B1_Msg = {0xF0, 0x15, 0x25, 0x55,
                                                                               0x03, 0x0B, 0x00, 0xF7};

bool worksAlone(std::uint32_t status)
{
    return status == VYR7kPeripheralStatus::kStandalone;
}

std::optional<SurfaceControlAddress> lookUp(std::span<const TranslationRow> table, std::uint8_t code)
{
    if (code >= table.size() || table[code].group == kNoSurfaceGroup)
        return std::nullopt;
    const auto& row = table[code];
    return SurfaceControlAddress{row.group, code - row.firstCode + row.firstControl, row.axis};
}

} // namespace

std::uint8_t IrisyneStatusByteForStatus(std::uint32_t status)
{
    return worksAlone(status) ? 0x80 : 0xB6;
}

std::optional<SurfaceEvent> VYRIrisyneMsgToGroupControlValueAndAxis(std::span<const std::uint8_t> msg,
                                                                    std::uint32_t status)
{
    if (!IsThreeByteMessage(msg, IrisyneStatusByteForStatus(status)))
        return std::nullopt;
    const std::uint8_t c = msg[1];
    const std::uint8_t d = msg[2];
    if (c == 0x00 || c == 0x01) {
        const auto control = IrisyneSwitchToGroupAndControl(d);
        if (!control)
            return std::nullopt;
        return SurfaceEvent{control->group, control->control, c == 0x00 ? 1 : 0, 0};
    }
    const auto control = IrisyneEncoderToGroupAndControl(c);
    if (!control)
        return std::nullopt;
    return SurfaceEvent{control->group, control->control, SevenBitSigned(d), control->axis};
}

std::optional<SurfaceControlAddress> IrisyneSwitchToGroupAndControl(std::uint8_t d)
{
    auto control = lookUp(switchTranslationInfo, d);
    if (control)
        control->axis = 0;
    return control;
}

std::optional<SurfaceControlAddress> IrisyneEncoderToGroupAndControl(std::uint8_t c)
{
    return lookUp(encoderTranslationInfo, c);
}

IrisyneLEDMessageComponents IrisyneLEDMessageComponentsForStatus(std::uint32_t status)
{
    if (worksAlone(status))
        return {7, 3, 4, 5};
    return {8, 4, 5, 6};
}

std::span<const std::uint8_t> IrisyneTrackballBrightnessMessageForStatus(std::uint32_t status)
{
    if (worksAlone(status))
        return VYR_Irisyne_Master_trackball_1_brightness_Msg;
    return VYR_Irisyne_Slave_trackball_1_brightness_Msg;
}

std::span<const std::uint8_t> IrisyneTrackballA1ColorMessageForStatus(std::uint32_t status)
{
    if (worksAlone(status))
        return VYR_Irisyne_Master_trackball_1_A1_Msg;
    return VYR_Irisyne_Slave_trackball_1_A1_Msg;
}

std::span<const std::uint8_t> IrisyneTrackballB1ColorMessageForStatus(std::uint32_t status)
{
    if (worksAlone(status))
        return VYR_Irisyne_Master_trackball_1_B1_Msg;
    return VYR_Irisyne_Slave_trackball_1_B1_Msg;
}
