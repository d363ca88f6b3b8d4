#include "driver/model/VYR7kPeripheralStatus.h"

namespace {

VYR7kPeripheralStatus* sSelf = nullptr;

} // namespace

VYR7kPeripheralStatus::VYR7kPeripheralStatus() : VYR7kPeripheralStatus(kAbsent, kAbsent, kAbsent) {}

VYR7kPeripheralStatus::VYR7kPeripheralStatus(std::uint32_t irisyne, std::uint32_t framora, std::uint32_t wayvern)
    : irisyne_(irisyne), framora_(framora), wayvern_(wayvern)
{
    sSelf = this;
}

VYR7kPeripheralStatus::~VYR7kPeripheralStatus()
{
    // An older instance going away leaves a newer current one in place.
    if (sSelf == this)
        sSelf = nullptr;
}

VYR7kPeripheralStatus* VYR7kPeripheralStatus::Current()
{
    return sSelf;
}

PeripheralStatuses CurrentPeripheralStatuses()
{
    const VYR7kPeripheralStatus* current = VYR7kPeripheralStatus::Current();
    if (!current)
        return {};
    return {current->IrisyneStatus(), current->FramoraStatus(), current->WayvernStatus()};
}
