/*
 * Carries one pointer gesture over a run of control values. StartAction stores the pointer
 * position before the base class starts the gesture, MoveTo keeps the current point up to date,
 * and EndAction releases before it moves the pointer back. savedKnown_ tells the end whether there
 * is a position to return to, and waitForValueZero_ blocks new starts after a timeout until
 * Execute sees value 0.
 */
#include "driver/actions/QNL_DriverContinuousBuiltInProceduralAction.h"

#include "driver/actions/QNL_Driver_NewEditor_ColorBoardPointCalculator.h"
#include "driver/core/QNL_IOProcessor.h"
#include "driver/model/QNL_DriverControl.h"
#include "driver/model/QNL_DriverKeyset.h"

namespace {

constexpr const char* kPuckNames[] = { "Shadows", "Midtones", "Highlights", "Global" };
// The LCD line that shows a puck's values.
constexpr std::uint32_t kPuckDisplay = 2;

} // namespace

QNL_DriverContinuousBuiltInProceduralAction::QNL_DriverContinuousBuiltInProceduralAction(
    const platform::PlistDictionary& archive, QNL_DriverControl* control, QNL_DriverActionClass actionClass,
    double interval)
    : QNL_DriverBuiltInProceduralAction(archive, control)
    , QNLMasterTimerTriggeredClient(interval)
    , actionClass_(actionClass)
{
}

const char* QNL_DriverContinuousBuiltInProceduralAction::PuckName(std::uint32_t puck)
{
    // An index past the table gives an empty string, not null: puck 3 gives "Global", puck 4 gives
    // "".
    return puck < std::size(kPuckNames) ? kPuckNames[puck] : "";
}

std::uint32_t QNL_DriverContinuousBuiltInProceduralAction::ActionType() const
{
    return QNL_DriverStandardActions::ActionTypeOfClass(actionClass_);
}

void QNL_DriverContinuousBuiltInProceduralAction::Execute(unsigned axis, int value, QNL_MIDIMessage* message)
{
    if (value == 0)
        waitForValueZero_ = false;
    QNL_DriverBuiltInProceduralAction::Execute(axis, value, message);
}

bool QNL_DriverContinuousBuiltInProceduralAction::StartAction(unsigned axis, int value)
{
    QNL_IOProcessor* io = QNL_IOProcessor::IOProcessor();
    if (!io || waitForValueZero_)
        return false;
    starting_ = true;
    platform::Point pointer;
    const QNL_RequestResult result = io->RequestGlobalMouse(pointer);
    bool started = false;
    // Only a timeout refuses the start. Any other result without an answer still starts the
    // gesture, but with savedKnown_ false, so EndAction posts no move back.
    if (result == QNL_RequestResult::TimedOut) {
        waitForValueZero_ = true;
    } else {
        savedKnown_ = result == QNL_RequestResult::Answered;
        saved_ = pointer;
        started = QNL_DriverBuiltInProceduralAction::StartAction(axis, value);
    }
    starting_ = false;
    return started;
}

void QNL_DriverContinuousBuiltInProceduralAction::EndAction(unsigned axis, int value)
{
    // The order matters: the timer client goes first so that no later tick moves the gesture, and
    // the base class lets go before the move back, which would otherwise drag to the saved
    // position.
    RemoveFromMasterTimer();
    QNL_DriverBuiltInProceduralAction::EndAction(axis, value);
    if (QNL_IOProcessor* io = QNL_IOProcessor::IOProcessor(); io && savedKnown_)
        io->PostMouseContinueEvent(saved_, 0, false);
}

QNL_DriverKeyset* QNL_DriverContinuousBuiltInProceduralAction::OwningKeyset() const
{
    const QNL_DriverControl* control = OwningControl();
    return control ? control->Keyset() : nullptr;
}

QNL_Driver_NewEditor_ColorBoardPointCalculator* QNL_DriverContinuousBuiltInProceduralAction::Board() const
{
    return dynamic_cast<QNL_Driver_NewEditor_ColorBoardPointCalculator*>(Calculator());
}

bool QNL_DriverContinuousBuiltInProceduralAction::SetupPuckLocation(platform::Point& point)
{
    point = {};
    QNL_Driver_NewEditor_ColorBoardPointCalculator* board = Board();
    return board && board->GetCoordinatesForColorPuck(SubIndex(), point);
}

void QNL_DriverContinuousBuiltInProceduralAction::MoveTo(platform::Point point)
{
    // The current point is stored even when there is no IO processor to post the move.
    SetCurrentPoint(point);
    if (QNL_IOProcessor* io = QNL_IOProcessor::IOProcessor())
        io->PostMouseContinueEvent(point, 0, HoldsButton());
}

void QNL_DriverContinuousBuiltInProceduralAction::ShowOnDisplay(const char* text) const
{
    if (QNL_DriverKeyset* keyset = OwningKeyset())
        keyset->OverrideDisplayWithText(kPuckDisplay, text);
}
