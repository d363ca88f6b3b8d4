/*
 * Tracks the newest status object through a per-class current pointer that the constructors set
 * and the destructor releases, and hands out its three values as a plain snapshot.
 */
#include "driver/model/VYR7kPeripheralStatus.h"

#include "platform/base/CurrentInstance.h"

namespace {

using Current = platform::CurrentInstance<VYR7kPeripheralStatus>;

} // namespace

// Delegates, so that registration happens in one place.
VYR7kPeripheralStatus::VYR7kPeripheralStatus() : VYR7kPeripheralStatus(kAbsent, kAbsent, kAbsent) {}

VYR7kPeripheralStatus::VYR7kPeripheralStatus(std::uint32_t irisyne, std::uint32_t framora, std::uint32_t wayvern)
    : irisyne_(irisyne), framora_(framora), wayvern_(wayvern)
{
    Current::set(this);
}

VYR7kPeripheralStatus::~VYR7kPeripheralStatus()
{
    // An older instance going away leaves a newer current one in place.
    Current::release(this);
}

VYR7kPeripheralStatus* VYR7kPeripheralStatus::Current()
{
    return Current::get();
}

PeripheralStatuses CurrentPeripheralStatuses()
{
    // Fetched once, so the three values come from one instance.
    const VYR7kPeripheralStatus* current = VYR7kPeripheralStatus::Current();
    if (!current)
        return {};
    return {current->IrisyneStatus(), current->FramoraStatus(), current->WayvernStatus()};
}
