#include "driver/actions/QNL_Driver_Constants.h"

#include "platform/base/CurrentInstance.h"

// DriverConstants() is defined beside the surface model's one implementation
// (driver/model/VYR7k_Driver_Constants.cpp), so that whatever asks for the
// implementation also links the object that registers it.

QNL_Driver_Constants::~QNL_Driver_Constants()
{
    // Never leave callers a dangling implementation once the driver unloads.
    platform::CurrentInstance<QNL_Driver_Constants>::release(this);
}
