#include "driver/actions/QNL_Driver_Constants.h"

#include "platform/base/CurrentInstance.h"

#include <algorithm>

// DriverConstants() is defined beside the surface model's one implementation
// (driver/model/VYR7k_Driver_Constants.cpp), so that whatever asks for the
// implementation also links the object that registers it.

QNL_Driver_Constants::~QNL_Driver_Constants()
{
    // Never leave callers a dangling implementation once the driver unloads.
    platform::CurrentInstance<QNL_Driver_Constants>::release(this);
}

std::uint32_t QNL_Driver_Constants::FeedbackMessage(std::uint32_t group, std::uint32_t control, int value,
                                                   std::span<std::uint8_t> out)
{
    QNL_Driver_Constants* constants = DriverConstants();
    if (!constants)
        return 0;
    // Room for the longest message an implementation writes.
    std::uint8_t bytes[64] = {};
    std::uint32_t length = 0;
    if (!constants->ControlAndGroupToOutgoingMIDIMessage(group, control, value, bytes, &length, true) || length == 0
        || length > sizeof bytes || length > out.size())
        return 0;
    std::copy_n(bytes, length, out.begin());
    return length;
}
