/*
 * Turns trackball values into a mouse drag in two stages. ExecuteSub starts or ends the drag and
 * moves a stored point at once, without posting anything; TimerWorkTask later posts that point, so
 * several values between two ticks become one drag. The procedure number, read by the base class,
 * selects both the calculator and the way the start point is found.
 */
#include "driver/actions/QNL_Driver4WayBuiltInProceduralAction.h"

#include "driver/actions/QNL_DriverBuiltInProcedures.h"
#include "driver/actions/QNL_Driver_NewEditor_ColorBoardPointCalculator.h"
#include "driver/model/QNL_DriverKeyset.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr std::uint32_t kFirstViewerProcedure = 4, kLastViewerProcedure = 61;
constexpr std::uint32_t kFirstPuckProcedure = 512, kLastPuckProcedure = 515;

// Points per unit of value, by the value's magnitude. Entry 45 is as
// measured, below its neighbours.
constexpr float kQNLTrackballValueMap[64] = {
    0.05f, 0.05f, 0.05f, 0.05f, 0.05f, 0.05f, 0.06f, 0.07f, 0.08f, 0.09f, 0.1f,  0.12f, 0.13f,
    0.15f, 0.17f, 0.19f, 0.21f, 0.23f, 0.25f, 0.27f, 0.3f,  0.32f, 0.35f, 0.37f, 0.4f,  0.43f,
    0.45f, 0.48f, 0.51f, 0.54f, 0.57f, 0.61f, 0.64f, 0.67f, 0.71f, 0.74f, 0.78f, 0.82f, 0.86f,
    0.9f,  0.94f, 0.98f, 1.02f, 1.07f, 1.11f, 1.06f, 1.21f, 1.26f, 1.31f, 1.37f, 1.43f, 1.49f,
    1.55f, 1.61f, 1.68f, 1.76f, 1.83f, 1.92f, 2.01f, 2.1f,  2.21f, 2.34f, 2.48f, 2.67f,
};
// Larger magnitudes take the last entry.
constexpr int kLastEntry = 63;

constexpr float kDefaultSensitivity = 8.0f;

} // namespace

QNL_Driver4WayBuiltInProceduralAction::QNL_Driver4WayBuiltInProceduralAction(const platform::PlistDictionary& archive,
                                                                             QNL_DriverControl* control)
    : QNL_DriverContinuousBuiltInProceduralAction(archive, control, QNL_DriverActionClass::FourWayBuiltInProcedural,
                                                  kInterval)
{
    const QNL_ProcedurePoint point = QNL_PointForProcedure(QNL_ProcedureControl::FourWay, Procedure());
    SetCalculator(point.calculator);
    SetSubIndex(point.subIndex);
}

bool QNL_Driver4WayBuiltInProceduralAction::DragsColorPuck() const
{
    // In this range the procedure table gives the colour board calculator and sub-indexes 0 to 3,
    // which TimerWorkTask uses to name the puck.
    return kFirstPuckProcedure <= Procedure() && Procedure() <= kLastPuckProcedure;
}

void QNL_Driver4WayBuiltInProceduralAction::ExecuteSub(unsigned axis, int value)
{
    if (value == 0) {
        if (Started())
            EndAction(axis, value);
        return;
    }
    if (!Started()) {
        // The value that starts the drag does not move the point; movement begins with the next
        // one. The timer is joined only after StartAction succeeds.
        if (!starting_ && OkayToStart() && StartAction(axis, value)) {
            // Forgets the previous drag's end, so that a new drag starting at that same point is
            // still posted.
            lastPosted_ = {};
            AddToMasterTimer();
        }
        return;
    }
    const QNL_DriverKeyset* keyset = OwningKeyset();
    const float sensitivity = keyset ? keyset->GetTrackballSensitivity() : kDefaultSensitivity;
    // The magnitude picks the table entry and the value keeps the sign. At sensitivity 8 the
    // factor is 10 / 30, so value 20 moves 20 * 1/3 * 0.3 = 2 points and -20 moves -2.
    const double d
        = value * ((sensitivity + 2) / 30) * kQNLTrackballValueMap[std::min(std::abs(value), kLastEntry)];
    platform::Point point = CurrentPoint();
    (axis != 0 ? point.y : point.x) += d;
    // Pinned before it is stored, so that overshoot does not build up and have to be turned back.
    if (DragsColorPuck()) {
        if (auto* board = Board())
            board->PinColorPuckToBounds(point);
    }
    SetCurrentPoint(point);
}

void QNL_Driver4WayBuiltInProceduralAction::TimerWorkTask(void*)
{
    const platform::Point point = CurrentPoint();
    if (point == lastPosted_)
        return;
    lastPosted_ = point;
    MoveTo(point);
    auto* board = Board();
    if (!DragsColorPuck() || !board)
        return;
    const auto values = board->GetDegreesAndPercentFromCoords(point);
    const char* name = PuckName(SubIndex());
    char text[64];
    if (board->CurrentColorBoardMode() == QNL_Driver_NewEditor_ColorBoardPointCalculator::kColorTab)
        std::snprintf(text, sizeof text, "%s: %.0f, %.0f", name, values.degrees, values.percent);
    else
        std::snprintf(text, sizeof text, "%s: %.0f", name, values.percent);
    ShowOnDisplay(text);
}

bool QNL_Driver4WayBuiltInProceduralAction::SetupCursorLocation(platform::Point& point)
{
    if (!DragsColorPuck())
        return QNL_DriverBuiltInProceduralAction::SetupCursorLocation(point);
    // Puck procedures have no window name here, so the base class's window lookup would fail for
    // them.
    return SetupPuckLocation(point);
}

bool QNL_Driver4WayBuiltInProceduralAction::GetDestinationWindowName(std::string& name) const
{
    // Wider than the table's 4-way rows, 4-6 and 14-16; a number between them gets a window name
    // but has no row to supply a calculator.
    if (Procedure() < kFirstViewerProcedure || Procedure() > kLastViewerProcedure)
        return false;
    name = "Viewer:";
    return true;
}
