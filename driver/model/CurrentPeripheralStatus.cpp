/*
 * Copies the three unit statuses into a plain struct by position, so their order must match its
 * fields.
 */
#include "driver/model/CurrentPeripheralStatus.h"

#include "driver/core/VYR7kPeripheralStatus.h"

PeripheralStatuses CurrentPeripheralStatuses()
{
    const VYR7kPeripheralStatus* current = VYR7kPeripheralStatus::Current();
    if (!current)
        return {};
    return {current->IrisyneStatus(), current->FramoraStatus(), current->WayvernStatus()};
}
