#include "driver/actions/QNL_Driver_Constants.h"

QNL_Driver_Constants* QNL_Driver_Constants::sSelf = nullptr;

QNL_Driver_Constants::~QNL_Driver_Constants()
{
    // Never leave callers a dangling implementation once the driver unloads.
    if (sSelf == this)
        sSelf = nullptr;
}

QNL_Driver_Constants* QNL_Driver_Constants::DriverConstants()
{
    return sSelf;
}
