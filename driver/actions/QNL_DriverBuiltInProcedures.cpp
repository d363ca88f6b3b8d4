/*
 * Maps a control kind and procedure number to a shared point calculator and the index of a point
 * within it. QNL_PointForProcedure searches one constant table, then shared() turns the row's
 * calculator kind into the instance. Different procedures may lead to the same point, since the
 * index is worked out per row.
 */
#include "driver/actions/QNL_DriverBuiltInProcedures.h"

#include "driver/actions/QNL_Driver_ColorApp_SecondariesPointCalculator.h"
#include "driver/actions/QNL_Driver_NewEditor_ColorBoardPointCalculator.h"
#include "driver/actions/QNL_Driver_OldEditor_ColorCorrectPointCalculator.h"
#include "driver/actions/QNL_Driver_OldEditor_ColorCorrectionWLimitsPointCalculator.h"

namespace {

using K = QNL_ProcedureControl;

enum class Calculator {
    ColorCorrect,
    ColorCorrectAdjusted,
    ColorCorrectionWLimits,
    Secondaries,
    ColorBoard,
};
using enum Calculator;

// Columns: control kind, first and last procedure, calculator, and the
// sub-index: procedure - `sub` for a range, `sub` itself when `fixed`.
struct ProcedureRow {
    // The same number can appear under several kinds, as 4 does for Encoder and FourWay, so the
    // kind is part of the key.
    K control;
    std::uint32_t first, last;
    Calculator calculator;
    // In a range row this must not exceed `first`, or the unsigned subtraction would wrap to a
    // huge index.
    std::uint32_t sub;
    bool fixed = false;
};
// Ranges of one control kind do not overlap, so row order does not affect the result; keep it so
// when adding rows. Gaps are numbers that this kind does not serve, such as Button 257, which
// exists only for Encoder.
constexpr ProcedureRow kProcedures[] = {
    { K::Button, 11, 13, ColorCorrect, 8 },
    { K::Button, 21, 23, ColorCorrectAdjusted, 18 },
    { K::Button, 34, 35, ColorCorrectionWLimits, 34 },
    { K::Button, 39, 40, ColorCorrectionWLimits, 34 },
    { K::Button, 44, 45, ColorCorrectionWLimits, 34 },
    { K::Button, 51, 53, ColorCorrectionWLimits, 34 },
    { K::Button, 54, 57, ColorCorrect, 47 },
    { K::Button, 58, 61, ColorCorrectAdjusted, 51 },
    { K::Button, 256, 256, Secondaries, 256 },
    { K::Button, 258, 265, Secondaries, 256 },
    { K::Button, 271, 275, Secondaries, 256 },
    { K::Button, 279, 280, Secondaries, 256 },
    { K::Button, 284, 284, Secondaries, 256 },
    { K::Button, 292, 292, Secondaries, 256 },
    { K::Button, 295, 295, Secondaries, 256 },
    { K::Button, 296, 296, Secondaries, 40, true },
    { K::Button, 520, 531, ColorBoard, 520 },
    { K::Button, 704, 704, ColorBoard, 704, true },
    { K::Encoder, 4, 6, ColorCorrect, 4 },
    { K::Encoder, 7, 9, ColorCorrect, 7 },
    { K::Encoder, 10, 10, ColorCorrect, 6, true },
    { K::Encoder, 14, 16, ColorCorrectAdjusted, 14 },
    { K::Encoder, 17, 19, ColorCorrectAdjusted, 17 },
    { K::Encoder, 20, 20, ColorCorrectAdjusted, 6, true },
    { K::Encoder, 37, 37, ColorCorrectionWLimits, 34 },
    { K::Encoder, 42, 42, ColorCorrectionWLimits, 34 },
    { K::Encoder, 47, 47, ColorCorrectionWLimits, 34 },
    { K::Encoder, 49, 50, ColorCorrectionWLimits, 34 },
    { K::Encoder, 257, 257, Secondaries, 1, true },
    { K::Encoder, 276, 278, Secondaries, 256 },
    { K::Encoder, 287, 289, Secondaries, 256 },
    { K::Encoder, 516, 519, ColorBoard, 512 },
    { K::FourWay, 4, 6, ColorCorrect, 4 },
    { K::FourWay, 14, 16, ColorCorrectAdjusted, 14 },
    { K::FourWay, 512, 515, ColorBoard, 512 },
};

// Returns the calculator's common instance, so actions with the same calculator kind work on one
// object and must not delete it.
QNL_Driver_PointCalculator* shared(Calculator calculator)
{
    switch (calculator) {
    case ColorCorrect:
        return QNL_Driver_OldEditor_ColorCorrectPointCalculator::DefaultPointCalculator();
    case ColorCorrectAdjusted:
        return QNL_Driver_OldEditor_ColorCorrectAdjustedPointCalculator::DefaultPointCalculator();
    case ColorCorrectionWLimits:
        return QNL_Driver_OldEditor_ColorCorrectionWLimitsPointCalculator::DefaultPointCalculator();
    case Secondaries:
        return QNL_Driver_ColorApp_SecondariesPointCalculator::DefaultPointCalculator();
    case ColorBoard:
        return QNL_Driver_NewEditor_ColorBoardPointCalculator::DefaultPointCalculator();
    }
    // Reached only by a value outside the enumerators. Without a default label, compilers can warn
    // when a new enumerator has no case.
    return nullptr;
}

} // namespace

QNL_ProcedurePoint QNL_PointForProcedure(QNL_ProcedureControl control, std::uint32_t procedure)
{
    for (const ProcedureRow& row : kProcedures) {
        // Both ends of the range count. Button 12 lies in 11-13 with `sub` 8 and gives index 4;
        // Encoder 10 is fixed and gives 6 as it stands.
        if (row.control == control && row.first <= procedure && procedure <= row.last)
            return { shared(row.calculator), row.fixed ? row.sub : procedure - row.sub };
    }
    // No row matched, as for FourWay 7; the caller gets a default result, not an error.
    return {};
}
