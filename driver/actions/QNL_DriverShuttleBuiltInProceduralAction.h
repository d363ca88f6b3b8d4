// The built-in procedure of the shuttle.
//
// For the keysets of the newer video editor (signature '????' with its
// bundle identifier) and of the 'ATve' editor it drives the play keys:
// turning further out presses L (forward) or J (reverse) once per step of
// the turn's index, turning back towards the centre or reaching it presses
// K (stop).
//
// For other keysets it drags the shuttle slider of the older video editor:
// the background assistant reports which of its slider windows is in front
// (the target-window records), the gesture presses on the slider there and
// drags it 10 points per index step from where it started; index changes
// that come within 0.05 s of the last step wait for the next run of its
// 0.05 s timer client. The end of motion lets go and puts the pointer back.
//
// Driver run-loop thread only.
#pragma once

#include "driver/actions/QNL_DriverContinuousBuiltInProceduralAction.h"
#include "driver/actions/QNL_Driver_TargetWindowInfoArray.h"

class QNL_DriverShuttleBuiltInProceduralAction final : public QNL_DriverContinuousBuiltInProceduralAction {
public:
    static constexpr double kInterval = 0.05;
    static constexpr std::uint32_t kSecondEditorSignature = 0x41547665; // 'ATve'

    QNL_DriverShuttleBuiltInProceduralAction(const platform::PlistDictionary& archive, QNL_DriverControl* control);

    // Applies an index change held back since the last step.
    void TimerWorkTask(void* info) override;

    // The owning keyset is one whose editor takes the play keys.
    bool PlaysKeys() const;
    // The record of the window last found; null before the first.
    const QNL_Driver_TargetWindowInfo* CurrentTarget() const { return currentTarget_; }
    int LastIndex() const { return lastIndex_; }

protected:
    // The play keys or the slider, as the keyset's editor takes them.
    void ExecuteSub(unsigned axis, int value) override;
    void EndAction(unsigned axis, int value) override;
    bool GetDestinationWindowName(std::string&) const override { return false; }
    // Asks which of the slider windows is in front.
    bool GetPosAndSizeForTargetWindow(platform::Point& position, platform::Size& size) override;
    // The slider's point in the found window; false when its width lies in
    // no range of the calculator.
    bool GetLocalDestCoords(const platform::Size& size, platform::Point& point) override;

private:
    void ExecutePlayKeysSub(int value);
    void ExecuteSliderSub(unsigned axis, int value);
    // Drags the slider to the index.
    void ContinueAction(unsigned axis, int index);
    void SendPlayForwardChar() const;
    void SendPlayReverseChar() const;
    void SendStopPlayChar() const;

    QNL_Driver_TargetWindowInfoArray targets_;
    const QNL_Driver_TargetWindowInfo* currentTarget_ = nullptr;
    int lastIndex_ = 0;
    int pendingIndex_ = 0;
};
