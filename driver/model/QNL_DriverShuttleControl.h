// QNL_DriverShuttleControl: the shuttle ring. Every value goes to the
// action as it comes; the ring reports its position itself, so there is
// no end-of-motion value.
//
// Driver run-loop thread only.
#pragma once

#include "driver/model/QNL_DriverControl.h"

class QNL_DriverShuttleControl final : public QNL_DriverControl {
public:
    using QNL_DriverControl::QNL_DriverControl;
};
