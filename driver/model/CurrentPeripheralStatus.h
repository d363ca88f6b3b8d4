// The expander units' attachments as the codecs see them at the moment of use.
//
// Builders and tables read the statuses at each call, so a change that the
// editor sends applies to the next message. While no peripheral status object
// exists every unit counts as absent (0).
#pragma once

#include <cstdint>

struct PeripheralStatuses {
    std::uint32_t irisyne = 0;
    std::uint32_t framora = 0;
    std::uint32_t wayvern = 0;
};

PeripheralStatuses CurrentPeripheralStatuses();
