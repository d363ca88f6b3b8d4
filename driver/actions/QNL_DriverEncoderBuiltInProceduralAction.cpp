/*
 * Turns an encoder's rotation into scrolling, a drag between two fixed offsets or the dragging of
 * a colour puck, chosen by the procedure number. Turns arrive in ExecuteSub: the first nonzero one
 * only starts the action, later ones make the steps, and a value of 0 ends it. Starting records
 * the point that the two-offset drag measures from. The VYR7k variant first picks the sub index
 * for the unit's current page, then starts in the same way.
 */
#include "driver/actions/QNL_DriverEncoderBuiltInProceduralAction.h"

#include "driver/actions/QNL_DriverBuiltInProcedures.h"
#include "driver/actions/QNL_Driver_NewEditor_ColorBoardPointCalculator.h"
#include "driver/core/QNL_IOProcessor.h"
#include "driver/model/QNL_DriverControl.h"
#include "driver/model/VYR7k_DriverKeyset.h"
#include "platform/clock/Clock.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

constexpr std::uint32_t kFirstViewerProcedure = 4, kLastViewerProcedure = 61;
constexpr std::uint32_t kDropProcedure = 257;
constexpr std::uint32_t kFirstPuckProcedure = 516, kLastPuckProcedure = 519;

bool within(std::uint32_t value, std::uint32_t first, std::uint32_t last)
{
    return first <= value && value <= last;
}

// The result is kept in reversed_, which flips the scroll direction and also selects the "Color:"
// window, so a change to these ranges affects both.
bool reversedProcedure(std::uint32_t procedure)
{
    return within(procedure, 276, 278) || within(procedure, 287, 289);
}

// Scroll amount by ring (0, 1) and the turn's magnitude (at most 10).
constexpr int kIrisyneFCPLevelValueMap[2][11] = {
    { 0, 1, 2, 5, 9, 15, 21, 28, 36, 45, 55 },
    { 0, 1, 3, 9, 17, 27, 39, 53, 69, 87, 107 },
};
// The last column of the level table; larger turns are held to it, so the two must change
// together.
constexpr int kMaxLevel = 10;
// The least time between two scroll steps, by ring.
constexpr double kStepIntervals[2] = { 0.05, 1.0 / 60 };

// Below the start point, for a positive and a negative turn.
constexpr double kDropDown = 24, kDropUp = 10;

constexpr std::string_view kTrackballRingName = "Trackball Ring";

} // namespace

QNL_DriverEncoderBuiltInProceduralAction::QNL_DriverEncoderBuiltInProceduralAction(
    const platform::PlistDictionary& archive, QNL_DriverControl* control)
    : QNL_DriverContinuousBuiltInProceduralAction(archive, control, QNL_DriverActionClass::EncoderBuiltInProcedural,
                                                  1.0 / 60)
    , reversed_(reversedProcedure(Procedure()))
{
    const QNL_ProcedurePoint point = QNL_PointForProcedure(QNL_ProcedureControl::Encoder, Procedure());
    SetCalculator(point.calculator);
    SetSubIndex(point.subIndex);
    SetHoldsButton(Procedure() == kDropProcedure || DragsColorPuck());
}

// The result indexes both the level table and the step intervals, so it must stay 0 or 1. The last
// two characters of the name are ignored, as in "Trackball Ring 1"; the length test above keeps
// size() - 2 from wrapping around.
std::uint32_t QNL_DriverEncoderBuiltInProceduralAction::TrackballRing() const
{
    const QNL_DriverControl* control = OwningControl();
    if (!control || control->Name().size() < 2)
        return 0;
    const std::string_view name(control->Name());
    return name.substr(0, name.size() - 2) == kTrackballRingName ? 1 : 0;
}

bool QNL_DriverEncoderBuiltInProceduralAction::DragsColorPuck() const
{
    return within(Procedure(), kFirstPuckProcedure, kLastPuckProcedure);
}

void QNL_DriverEncoderBuiltInProceduralAction::ExecuteSub(unsigned axis, int value)
{
    if (DragsColorPuck()) {
        ExecutePuckSub(axis, value);
        return;
    }
    if (value == 0) {
        if (Started())
            EndAction(axis, value);
        return;
    }
    const double now = platform::absoluteTime();
    // Turns that come too soon are dropped, not added up: ring 0 makes at most 20 steps a second.
    // The test follows the one for 0, so an end is never held back.
    if (Started() && now - lastStepTime_ < kStepIntervals[TrackballRing()])
        return;
    if (!Started()) {
        // The starting turn makes no step. Only the drop procedure takes its time here, so its
        // first move waits a full interval after the start.
        if (!starting_ && OkayToStart() && StartAction(axis, value) && Procedure() == kDropProcedure)
            lastStepTime_ = now;
        return;
    }
    if (Procedure() == kDropProcedure)
        ExecuteDropSub(value);
    else
        ExecuteScrollSub(value);
    lastStepTime_ = now;
}

// Unlike the other procedures, this has no minimum interval, so each turn after the start counts
// in full: a turn of 3 takes 3 from y.
void QNL_DriverEncoderBuiltInProceduralAction::ExecutePuckSub(unsigned axis, int value)
{
    if (!Started()) {
        if (value != 0 && !starting_ && OkayToStart())
            StartAction(axis, value);
        return;
    }
    if (value == 0) {
        EndAction(axis, value);
        return;
    }
    auto* board = Board();
    if (!board)
        return;
    platform::Point point = CurrentPoint();
    point.y -= value;
    // Pinned before the move, so that the cursor and the percentage shown come from the same
    // point.
    board->PinColorPuckToBounds(point);
    MoveTo(point);
    const auto values = board->GetDegreesAndPercentFromCoords(point);
    char text[64];
    std::snprintf(text, sizeof text, "%s: %.0f", PuckName(Procedure() - kFirstPuckProcedure), values.percent);
    ShowOnDisplay(text);
}

void QNL_DriverEncoderBuiltInProceduralAction::ExecuteDropSub(int value)
{
    // Measured from the start point, not the current one, so repeated turns do not add up: from y
    // = 100, positive turns go to 124 and negative ones to 110. A turn that would stay at the same
    // whole y moves nothing.
    const double y = std::trunc(startPoint_.y + (value > 0 ? kDropDown : kDropUp));
    if (y == std::trunc(CurrentPoint().y))
        return;
    MoveTo({ CurrentPoint().x, y });
}

void QNL_DriverEncoderBuiltInProceduralAction::ExecuteScrollSub(int value)
{
    // On ring 0 a turn of 3 gives level 5 and a delta of -5, or 5 when reversed. On ring 1 a turn
    // of -12 is held to 10 and gives 107.
    const int level = kIrisyneFCPLevelValueMap[TrackballRing()][std::min(std::abs(value), kMaxLevel)];
    int delta = value < 0 ? level : -level;
    if (reversed_)
        delta = -delta;
    if (QNL_IOProcessor* io = QNL_IOProcessor::IOProcessor())
        io->PostHorizontalScrollWheelContinueEvent(delta);
}

bool QNL_DriverEncoderBuiltInProceduralAction::StartAction(unsigned axis, int value)
{
    if (!QNL_DriverContinuousBuiltInProceduralAction::StartAction(axis, value))
        return false;
    // Taken only after the base class has started, and in whole numbers to suit the comparison in
    // ExecuteDropSub.
    startPoint_ = { std::trunc(CurrentPoint().x), std::trunc(CurrentPoint().y) };
    return true;
}

bool QNL_DriverEncoderBuiltInProceduralAction::SetupCursorLocation(platform::Point& point)
{
    if (!DragsColorPuck())
        return QNL_DriverBuiltInProceduralAction::SetupCursorLocation(point);
    return SetupPuckLocation(point);
}

// When no window applies, as for the puck procedures, it returns false and leaves name untouched.
bool QNL_DriverEncoderBuiltInProceduralAction::GetDestinationWindowName(std::string& name) const
{
    const std::uint32_t procedure = Procedure();
    if (within(procedure, kFirstViewerProcedure, kLastViewerProcedure))
        name = "Viewer:";
    else if (procedure == kDropProcedure || reversed_)
        name = "Color:";
    else
        return false;
    return true;
}

// For reversed procedures the sub index depends on the page shown at the start, so it is set again
// before each start. Procedure 276 gives 20 on page 1, 10 on page 2 and 25 on page 4. Another
// page, or a keyset of another type, refuses the start.
bool VYR7k_DriverEncoderBuiltInProceduralAction::StartAction(unsigned axis, int value)
{
    if (Reversed()) {
        const auto* keyset = dynamic_cast<const VYR7k_DriverKeyset*>(OwningKeyset());
        if (!keyset)
            return false;
        const std::uint32_t procedure = Procedure();
        switch (keyset->CurrentMainUnitPage()) {
        case 1:
            SetSubIndex(procedure - 256);
            break;
        case 2:
            SetSubIndex(procedure - 266);
            break;
        case 4:
            // The two procedure ranges have different offsets on this page: 276 to 278 become 25
            // to 27, and 287 to 289 become 31 to 33.
            SetSubIndex(procedure >= 287 ? procedure - 256 : procedure - 251);
            break;
        default:
            return false;
        }
    }
    return QNL_DriverEncoderBuiltInProceduralAction::StartAction(axis, value);
}
