#include "driver/actions/QNL_DriverButtonBuiltInProceduralAction.h"

#include "driver/actions/QNL_DriverBuiltInProcedures.h"
#include "driver/actions/QNL_DriverStandardActions.h"
#include "driver/actions/QNL_Driver_NewEditor_ColorBoardPointCalculator.h"
#include "driver/core/QNL_IOProcessor.h"
#include "driver/model/QNL_DriverControl.h"
#include "driver/model/VYR7k_DriverKeyset.h"
#include "platform/events/EventPoster.h"

#include <optional>

namespace {

// Procedure numbers of a button.
constexpr std::uint32_t kFirstViewerProcedure = 4, kLastViewerProcedure = 61;
constexpr std::uint32_t kFirstColorProcedure = 256, kLastColorProcedure = 297;
constexpr std::uint32_t kFirstTabPress = 520, kLastTabPress = 522;
constexpr std::uint32_t kFirstPuckDrag = 523, kLastPuckDrag = 530;
constexpr std::uint32_t kResetButtonClick = 531;
constexpr std::uint32_t kElementPress = 704;
constexpr std::uint32_t kControlTap = 1024;

// The colour board element that procedure 704 presses.
constexpr std::uint32_t kElement704 = 326;
// Puck = sub-index - 3 for 523-530: pucks 0-3 of the colour tab, then 4-7 of
// the saturation and exposure tabs, for the press and the release alike.
constexpr std::uint32_t kFirstPuckSubIndex = 3;

constexpr std::uint16_t kControlMask = 0x1000;
// The press puts Control down and the tap state at 3; each run of the timer
// then posts Control up at 3, down at 2 and up at 1, and counts down.
// Control is held in states 3 and 1.
constexpr std::uint32_t kTapStart = 3, kTapSecondDown = 2, kTapLastUp = 1;

bool within(std::uint32_t value, std::uint32_t first, std::uint32_t last)
{
    return first <= value && value <= last;
}

void postControl(bool down)
{
    if (QNL_IOProcessor* io = QNL_IOProcessor::IOProcessor())
        io->PostKeyEvent(platform::events::kKeyControl, down ? kControlMask : 0, down);
}

// This console's page rules for the colour application. Columns: first
// and last procedure, the main unit's page on which they start, and their
// sub-index there: procedure - `sub`, `sub` itself when `fixed`, or the
// table's own when `keep`. A procedure of 256-297 that no row lists starts
// on every page.
struct PageRule {
    std::uint32_t first, last;
    std::uint32_t page;
    enum { keep, minus, fixed } kind;
    std::uint32_t sub = 0;
};
constexpr PageRule kPageRules[] = {
    { 256, 256, 2, PageRule::keep },       { 258, 265, 2, PageRule::keep },       { 271, 275, 2, PageRule::keep },
    { 295, 295, 2, PageRule::keep },       { 279, 280, 1, PageRule::minus, 256 }, { 279, 280, 2, PageRule::minus, 266 },
    { 279, 280, 4, PageRule::minus, 250 }, { 279, 280, 6, PageRule::minus, 245 }, { 284, 284, 4, PageRule::keep },
    { 292, 292, 1, PageRule::fixed, 36 },  { 292, 292, 2, PageRule::fixed, 37 },  { 292, 292, 4, PageRule::fixed, 38 },
    { 292, 292, 5, PageRule::fixed, 41 },  { 296, 296, 6, PageRule::keep },
};

// The sub-index the procedure takes on the page; none when it does not
// start there.
std::optional<std::uint32_t> subIndexOnPage(std::uint32_t procedure, std::uint32_t page, std::uint32_t subIndex)
{
    bool gated = false;
    for (const PageRule& rule : kPageRules) {
        if (!within(procedure, rule.first, rule.last))
            continue;
        gated = true;
        if (rule.page != page)
            continue;
        switch (rule.kind) {
        case PageRule::keep:
            return subIndex;
        case PageRule::minus:
            return procedure - rule.sub;
        case PageRule::fixed:
            return rule.sub;
        }
    }
    if (gated)
        return std::nullopt;
    return subIndex;
}

} // namespace

QNL_DriverButtonBuiltInProceduralAction::QNL_DriverButtonBuiltInProceduralAction(
    const platform::PlistDictionary& archive, QNL_DriverControl* control)
    : QNL_DriverBuiltInProceduralAction(archive, control), QNLMasterTimerAutoClient(kTapInterval)
{
    const QNL_ProcedurePoint point = QNL_PointForProcedure(QNL_ProcedureControl::Button, Procedure());
    SetCalculator(point.calculator);
    SetSubIndex(point.subIndex);
}

QNL_DriverButtonBuiltInProceduralAction::~QNL_DriverButtonBuiltInProceduralAction()
{
    // A tap cut short must not leave Control down.
    if (tapState_ == kTapStart || tapState_ == kTapLastUp)
        postControl(false);
}

std::uint32_t QNL_DriverButtonBuiltInProceduralAction::ActionType() const
{
    return QNL_DriverStandardActions::ActionTypeOfClass(QNL_DriverActionClass::VYR7kButtonBuiltInProcedural);
}

QNL_Driver_NewEditor_ColorBoardPointCalculator* QNL_DriverButtonBuiltInProceduralAction::Board() const
{
    return dynamic_cast<QNL_Driver_NewEditor_ColorBoardPointCalculator*>(Calculator());
}

bool QNL_DriverButtonBuiltInProceduralAction::Puck(std::uint32_t& puck) const
{
    if (!within(Procedure(), kFirstPuckDrag, kLastPuckDrag))
        return false;
    puck = SubIndex() - kFirstPuckSubIndex;
    return true;
}

void QNL_DriverButtonBuiltInProceduralAction::Execute(unsigned axis, int value, QNL_MIDIMessage* message)
{
    const std::uint32_t procedure = Procedure();
    const bool press = value != 0;
    if (within(procedure, kFirstTabPress, kLastTabPress) || procedure == kElementPress || procedure == kControlTap) {
        QNL_DriverAction::Execute(axis, value, message);
        if (!press)
            return;
        if (procedure == kControlTap) {
            postControl(true);
            tapState_ = kTapStart;
        } else if (QNL_Driver_NewEditor_ColorBoardPointCalculator* board = Board()) {
            if (procedure == kElementPress)
                board->PressAXButtonWithID(kElement704);
            else
                board->PressAXButton(SubIndex());
        }
        return;
    }
    QNL_DriverBuiltInProceduralAction::Execute(axis, value, message);
}

void QNL_DriverButtonBuiltInProceduralAction::TimerWorkTask(void*)
{
    if (tapState_ == 0)
        return;
    postControl(tapState_ == kTapSecondDown);
    --tapState_;
}

void QNL_DriverButtonBuiltInProceduralAction::EndAction(unsigned axis, int value)
{
    std::uint32_t puck = 0;
    platform::Point rest;
    QNL_Driver_NewEditor_ColorBoardPointCalculator* board = Board();
    if (Puck(puck) && board && board->GetDefaultCoordinatesForColorPuck(puck, rest)) {
        SetCurrentPoint(rest);
        if (QNL_IOProcessor* io = QNL_IOProcessor::IOProcessor())
            io->PostMouseContinueEvent(rest, 0, true);
    }
    QNL_DriverBuiltInProceduralAction::EndAction(axis, value);
}

void QNL_DriverButtonBuiltInProceduralAction::PerformTermination()
{
    QNL_NeedsTermination::PerformTermination();
    // Where the pointer is: a switch asks the assistant nothing.
    if (Started())
        QNL_DriverBuiltInProceduralAction::EndAction(0, 0);
}

bool QNL_DriverButtonBuiltInProceduralAction::SetupCursorLocation(platform::Point& point)
{
    point = {};
    const std::uint32_t procedure = Procedure();
    QNL_Driver_NewEditor_ColorBoardPointCalculator* board = Board();
    std::uint32_t puck = 0;
    if (procedure == kResetButtonClick)
        return board && board->GetCoordinatesForPanelResetButton(point);
    if (Puck(puck))
        return board && board->GetCoordinatesForColorPuck(puck, point);
    return QNL_DriverBuiltInProceduralAction::SetupCursorLocation(point);
}

bool QNL_DriverButtonBuiltInProceduralAction::GetDestinationWindowName(std::string& name) const
{
    const std::uint32_t procedure = Procedure();
    if (within(procedure, kFirstViewerProcedure, kLastViewerProcedure))
        name = "Viewer:";
    else if (within(procedure, kFirstColorProcedure, kLastColorProcedure))
        name = "Color:";
    else
        return false;
    return true;
}

bool VYR7k_DriverButtonBuiltInProceduralAction::StartAction(unsigned axis, int value)
{
    const std::uint32_t procedure = Procedure();
    if (within(procedure, kFirstColorProcedure, kLastColorProcedure)) {
        const QNL_DriverControl* control = OwningControl();
        const auto* keyset = control ? dynamic_cast<const VYR7k_DriverKeyset*>(control->Keyset()) : nullptr;
        if (!keyset)
            return false;
        const std::optional<std::uint32_t> subIndex
            = subIndexOnPage(procedure, keyset->CurrentMainUnitPage(), SubIndex());
        if (!subIndex)
            return false;
        SetSubIndex(*subIndex);
    }
    return QNL_DriverButtonBuiltInProceduralAction::StartAction(axis, value);
}
