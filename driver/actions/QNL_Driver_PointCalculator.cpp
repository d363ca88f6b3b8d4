/*
 * Rounds by adding one half and truncating: 2.5 becomes 3, 2.4 becomes 2.
 */
#include "driver/actions/QNL_Driver_PointCalculator.h"

#include <cmath>

QNL_Driver_PointCalculator::~QNL_Driver_PointCalculator() = default;

double QNL_Driver_PointCalculator::Rounded(double value)
{
    return std::trunc(value + 0.5);
}
