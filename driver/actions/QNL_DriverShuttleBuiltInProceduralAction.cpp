/*
 * Maps the shuttle ring's position to a small signed index and acts only when that index changes,
 * either by typing play keys or by dragging an on-screen slider. ExecuteSub chooses the path on
 * each event from the owning keyset, and both paths compare against lastIndex_. On the slider path
 * an event may only leave a pending index, which TimerWorkTask applies later. EndAction clears
 * both indexes, so that the next gesture counts from the centre.
 */
#include "driver/actions/QNL_DriverShuttleBuiltInProceduralAction.h"

#include "driver/actions/QNL_Driver_OldEditor_JogShuttle_PointCalculator.h"
#include "driver/core/QNL_IOProcessor.h"
#include "driver/model/QNL_DriverKeyset.h"
#include "platform/clock/Clock.h"

#include <algorithm>
#include <cstring>

namespace {

// Play-key index by the value's magnitude; larger magnitudes take the last
// entry.
constexpr int kValueMap[16] = { 0, 1, 1, 2, 2, 3, 3, 4, 4, 4, 5, 5, 5, 0, 0, 0 };
constexpr int kLastPlayEntry = 15;
// Slider index by value + 12, for values -12 to 12.
constexpr int kMaxSliderValue = 12;
// The table mirrors around its middle entry: 7 reads entry 19 and gives 3, -7 reads entry 5 and
// gives -3. Only the outermost values reach 5 or -5.
constexpr int kValueToIndex[2 * kMaxSliderValue + 1]
    = { -5, -4, -4, -3, -3, -3, -2, -2, -2, -1, -1, -1, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 5 };

// Points per index step, and the extra fraction in the step's direction.
constexpr double kPointsPerIndex = 10.0, kStepExtra = 0.2;

// These are virtual key codes, which name positions on the keyboard rather than characters.
constexpr std::uint16_t kKeyL = 0x25, kKeyJ = 0x26, kKeyK = 0x28;
// The slider point of the viewer window, and the one of the log window.
constexpr std::uint32_t kSliderSubIndex = 1, kLogSliderIndex = 3;

void typeKey(std::uint16_t code)
{
    if (QNL_IOProcessor* io = QNL_IOProcessor::IOProcessor()) {
        io->PostKeyEvent(code, 0, true);
        io->PostKeyEvent(code, 0, false);
    }
}

} // namespace

QNL_DriverShuttleBuiltInProceduralAction::QNL_DriverShuttleBuiltInProceduralAction(
    const platform::PlistDictionary& archive, QNL_DriverControl* control)
    : QNL_DriverContinuousBuiltInProceduralAction(archive, control, QNL_DriverActionClass::ShuttleBuiltInProcedural,
                                                  kInterval)
    , targets_(kOldEditorShuttleTargets)
{
    SetSubIndex(kSliderSubIndex);
    SetCalculator(QNL_Driver_OldEditor_JogShuttle_PointCalculator::DefaultPointCalculator());
}

// Without an owning keyset the answer is false, which sends the event down the slider path.
bool QNL_DriverShuttleBuiltInProceduralAction::PlaysKeys() const
{
    const QNL_DriverKeyset* keyset = OwningKeyset();
    if (!keyset)
        return false;
    return keyset->Signature() == kSecondEditorSignature
        || (keyset->Signature() == QNL_DriverKeyset::kNoSignature && keyset->IsNewEditorKeyset());
}

void QNL_DriverShuttleBuiltInProceduralAction::ExecuteSub(unsigned axis, int value)
{
    if (PlaysKeys())
        ExecutePlayKeysSub(value);
    else
        ExecuteSliderSub(axis, value);
}

// From rest, the values 3, 4, 5, 3, 0 give the indexes 2, 2, 3, 2, 0 and type L, nothing, L, K, K.
// A jump straight across the centre types the new direction's key with no K between.
void QNL_DriverShuttleBuiltInProceduralAction::ExecutePlayKeysSub(int value)
{
    const int magnitude = std::min(value < 0 ? -value : value, kLastPlayEntry);
    const int index = value < 0 ? -kValueMap[magnitude] : kValueMap[magnitude];
    if (index == lastIndex_)
        return;
    // The test for 0 matters when reverse play returns to the centre: 0 is greater than a negative
    // last index and would otherwise type L.
    const bool further = index != 0 && (value < 0 ? index < lastIndex_ : index > lastIndex_);
    lastIndex_ = index;
    if (!further)
        SendStopPlayChar();
    else if (value < 0)
        SendPlayReverseChar();
    else
        SendPlayForwardChar();
}

void QNL_DriverShuttleBuiltInProceduralAction::ExecuteSliderSub(unsigned axis, int value)
{
    const int index = kValueToIndex[std::clamp(value, -kMaxSliderValue, kMaxSliderValue) + kMaxSliderValue];
    const double now = platform::absoluteTime();
    if (index == 0) {
        // Also a gesture that has not moved yet ends here, so no end of
        // motion leaves the button down.
        if (Started())
            EndAction(axis, value);
        return;
    }
    // A later change within the interval overwrites the pending index, so only the newest position
    // is dragged to.
    if (Started() && index != lastIndex_ && now - lastStepTime_ < kInterval) {
        pendingIndex_ = index;
        return;
    }
    // This event replaces anything held back. If the ring has returned to the last index, the
    // timer must not drag to the position it has already left.
    pendingIndex_ = 0;
    lastStepTime_ = now;
    if (Started()) {
        if (index != lastIndex_) {
            // ContinueAction measures from lastIndex_, so the index is updated only after the
            // call.
            ContinueAction(axis, index);
            lastIndex_ = index;
        }
    } else if (!starting_ && OkayToStart() && StartAction(axis, 0)) {
        // The start only presses on the slider. The first drag is left to the timer client, which
        // finds this index pending.
        pendingIndex_ = index;
        AddToMasterTimer();
    }
}

// The pending index is not cleared after use; being equal to lastIndex_ is what keeps later runs
// idle.
void QNL_DriverShuttleBuiltInProceduralAction::TimerWorkTask(void*)
{
    if (pendingIndex_ == 0 || pendingIndex_ == lastIndex_)
        return;
    ContinueAction(0, pendingIndex_);
    lastStepTime_ = platform::absoluteTime();
    lastIndex_ = pendingIndex_;
}

// Going from index 1 to 3 moves x by 2 * 10 + 0.2 = 20.2, and going back moves it by -20.2.
void QNL_DriverShuttleBuiltInProceduralAction::ContinueAction(unsigned, int index)
{
    const double extra = index < lastIndex_ ? -kStepExtra : kStepExtra;
    platform::Point point = CurrentPoint();
    point.x += static_cast<float>((index - lastIndex_) * kPointsPerIndex + extra);
    MoveTo(point);
}

void QNL_DriverShuttleBuiltInProceduralAction::EndAction(unsigned axis, int value)
{
    lastIndex_ = 0;
    pendingIndex_ = 0;
    QNL_DriverContinuousBuiltInProceduralAction::EndAction(axis, value);
}

// The request reports which record matched through index. currentTarget_ changes only on success,
// and GetLocalDestCoords relies on it, so this has to come first.
bool QNL_DriverShuttleBuiltInProceduralAction::GetPosAndSizeForTargetWindow(platform::Point& position,
                                                                            platform::Size& size)
{
    QNL_IOProcessor* io = QNL_IOProcessor::IOProcessor();
    std::uint32_t index = 0;
    if (!io || io->RequestPositionAndSizeForTargetWindow(targets_.Targets(), index, position, size)
            != QNL_RequestResult::Answered)
        return false;
    const QNL_Driver_TargetWindowInfo* found = targets_.TargetAt(index);
    if (!found)
        return false;
    currentTarget_ = found;
    return true;
}

bool QNL_DriverShuttleBuiltInProceduralAction::GetLocalDestCoords(const platform::Size& size, platform::Point& point)
{
    if (!Calculator() || !currentTarget_)
        return false;
    const std::uint32_t k = std::strcmp(currentTarget_->name, "Log") == 0 ? kLogSliderIndex : SubIndex();
    platform::Point slider;
    if (!Calculator()->GetPointOfInterestForWindowSize(size, k, slider))
        return false;
    // The slider sits at a fixed distance from the bottom edge: height 500 and offset 40 give 460.
    // For a window measured from the right, width 800 and slider x 120 give 680.
    point.y = size.height - currentTarget_->bottomOffset;
    point.x = currentTarget_->locationType == QNL_Driver_TargetWindowInfo::kFromLeftEdge ? slider.x
                                                                                          : size.width - slider.x;
    return true;
}

void QNL_DriverShuttleBuiltInProceduralAction::SendPlayForwardChar() const
{
    typeKey(kKeyL);
}

void QNL_DriverShuttleBuiltInProceduralAction::SendPlayReverseChar() const
{
    typeKey(kKeyJ);
}

void QNL_DriverShuttleBuiltInProceduralAction::SendStopPlayChar() const
{
    typeKey(kKeyK);
}
