/*
 * Finds the screen point a procedure works on and switches the newer editor's support on and off.
 * Execute hands the value to the mouse mixin, which asks SetupCursorLocation for a point when it
 * needs one; that combines the window's position with the calculator's local point. The support
 * flag is shared by all instances, so one action's activation or deactivation changes it for the
 * others.
 */
#include "driver/actions/QNL_DriverBuiltInProceduralAction.h"

#include "driver/actions/QNL_DriverBuiltInDisplayAction.h"
#include "driver/actions/QNL_Driver_NewEditor_ColorBoardPointCalculator.h"
#include "driver/core/QNL_IOProcessor.h"
#include "ipc/ArchiveKeys.h"
#include "platform/plist/Plist.h"

namespace {

bool sActivated = false;

} // namespace

QNL_DriverBuiltInProceduralAction::QNL_DriverBuiltInProceduralAction(const platform::PlistDictionary& archive,
                                                                     QNL_DriverControl* control)
    : QNL_DriverAction(control)
    , QNL_Driver_MouseMixin(0, true)
    , procedure_(static_cast<std::uint32_t>(
          archive.number<std::int32_t>(archive_keys::built_in_action::kProcedure).value_or(0)))
{
}

void QNL_DriverBuiltInProceduralAction::Execute(unsigned axis, int value, QNL_MIDIMessage* message)
{
    // Runs before the value is stored, so Value() still gives the previous value during
    // ExecuteSub.
    ExecuteSub(axis, value);
    QNL_DriverAction::Execute(axis, value, message);
}

void QNL_DriverBuiltInProceduralAction::Activate()
{
    if (sActivated || procedure_ < kFirstNewEditorProcedure || procedure_ > kLastNewEditorProcedure)
        return;
    QNL_IOProcessor* io = QNL_IOProcessor::IOProcessor();
    if (!io)
        return;
    // The timecode and the clip name are observed for the built-in displays
    // that show them. Not sent (no assistant yet): the next activation asks
    // again.
    const bool timecode = !QNL_DriverBuiltInTimecodeDisplayAction::Registry().empty();
    const bool clip = !QNL_DriverBuiltInLCDDisplayAction::Registry().empty();
    // A nonzero result leaves the flag clear, which is what lets a later activation try again.
    if (io->RequestActivateNewEditor(true, timecode, clip) != 0)
        return;
    // The cast gives null for a missing calculator or one of another kind, and the reset is then
    // skipped.
    if (auto* board = dynamic_cast<QNL_Driver_NewEditor_ColorBoardPointCalculator*>(calculator_))
        board->ResetNewEditorPaths();
    sActivated = true;
}

void QNL_DriverBuiltInProceduralAction::Deactivate()
{
    ClassDeactivate();
}

void QNL_DriverBuiltInProceduralAction::ClassDeactivate()
{
    if (!sActivated)
        return;
    // Cleared even when there is no processor to tell, so the next activation sends a fresh
    // request.
    sActivated = false;
    if (QNL_IOProcessor* io = QNL_IOProcessor::IOProcessor())
        io->RequestStopObserving();
}

bool QNL_DriverBuiltInProceduralAction::SupportActivated()
{
    return sActivated;
}

bool QNL_DriverBuiltInProceduralAction::SetupCursorLocation(platform::Point& point)
{
    point = {};
    platform::Point position;
    platform::Size size;
    platform::Point local;
    // The order matters: the window request fills in the size that the calculator needs. If either
    // fails, the point stays at its default.
    if (!GetPosAndSizeForTargetWindow(position, size) || !GetLocalDestCoords(size, local))
        return false;
    // A window at (100, 50) with a local point of (20, 30) gives (120, 80).
    point = { position.x + local.x, position.y + local.y };
    return true;
}

bool QNL_DriverBuiltInProceduralAction::GetPosAndSizeForTargetWindow(platform::Point& position, platform::Size& size)
{
    std::string name;
    if (!GetDestinationWindowName(name))
        return false;
    QNL_IOProcessor* io = QNL_IOProcessor::IOProcessor();
    // Any result other than Answered counts as no window.
    return io && io->RequestPositionAndSizeForWindowName(name, true, position, size) == QNL_RequestResult::Answered;
}

bool QNL_DriverBuiltInProceduralAction::GetLocalDestCoords(const platform::Size& size, platform::Point& point)
{
    return calculator_ && calculator_->GetPointOfInterestForWindowSize(size, subIndex_, point);
}
