// The meaning of the built-in procedure numbers: for each kind of control,
// the screen-point calculator a procedure uses and the point number it
// hands to it (its sub-index).
//
// A procedure that no row lists has no calculator and sub-index 0; the
// procedural actions then find no point and start nothing.
#pragma once

#include <cstdint>

class QNL_Driver_PointCalculator;

enum class QNL_ProcedureControl {
    Button,
    Encoder,
    FourWay,
};

struct QNL_ProcedurePoint {
    QNL_Driver_PointCalculator* calculator = nullptr;
    std::uint32_t subIndex = 0;
};

QNL_ProcedurePoint QNL_PointForProcedure(QNL_ProcedureControl control, std::uint32_t procedure);
