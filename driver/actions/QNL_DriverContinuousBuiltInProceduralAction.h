// QNL_DriverContinuousBuiltInProceduralAction: what the built-in procedures
// of encoders, 4-way controls and the shuttle share: a pointer gesture that
// starts at a control's first value, follows its values and ends at its end
// of motion (value 0), after which the pointer goes back to where it was.
//
// The start asks the background assistant for the pointer's position first,
// then goes to the procedure's point (pressing when the procedure holds the
// button). The end lets go at the gesture's current point when it holds
// the button and moves the pointer back to the saved position when the
// assistant told it; an unknown pointer leaves it where the gesture ended.
// A start whose pointer request timed out is not tried again before the
// control's next value 0, so a silent assistant costs one wait per
// gesture; without the assistant every request fails at once and the next
// value tries again.
//
// While a gesture runs it is the active mouse gesture and in the
// termination queue: a keyset or layer switch stops its timer client and
// ends it as value 0 would. Subclasses that run periodic work add their
// timer client when a gesture starts; the end removes it.
//
// Driver run-loop thread only.
#pragma once

#include "driver/actions/QNL_DriverBuiltInProceduralAction.h"
#include "driver/actions/QNL_DriverStandardActions.h"
#include "driver/core/QNLMasterTimer.h"

class QNL_DriverKeyset;
class QNL_Driver_NewEditor_ColorBoardPointCalculator;

class QNL_DriverContinuousBuiltInProceduralAction : public QNL_DriverBuiltInProceduralAction,
                                                    public QNLMasterTimerTriggeredClient {
public:
    // The colour board's puck names, by puck index 0 to 3.
    static const char* PuckName(std::uint32_t puck);

    std::uint32_t ActionType() const override;
    // Value 0 lets a start that timed out be tried again.
    void Execute(unsigned axis, int value, QNL_MIDIMessage* message) override;
    void TimerWorkTask(void*) override {}

    bool SavedPointerKnown() const { return savedKnown_; }
    platform::Point SavedPointer() const { return saved_; }

protected:
    QNL_DriverContinuousBuiltInProceduralAction(const platform::PlistDictionary& archive, QNL_DriverControl* control,
                                                QNL_DriverActionClass actionClass, double interval);

    // Saves the pointer, then the mixin's start.
    bool StartAction(unsigned axis, int value) override;
    // Stops the timer client, lets go where the gesture is and moves the
    // pointer back.
    void EndAction(unsigned axis, int value) override;

    // The keyset of the owning control; null without one.
    QNL_DriverKeyset* OwningKeyset() const;
    // The calculator when it is the colour board's; else null.
    QNL_Driver_NewEditor_ColorBoardPointCalculator* Board() const;
    // The screen point of the board's puck of the sub-index.
    bool SetupPuckLocation(platform::Point& point);
    // Drags or moves (as the gesture holds the button) to the point, which
    // becomes the current one.
    void MoveTo(platform::Point point);
    // Shows text on the owning keyset's LCD line 2 for a while.
    void ShowOnDisplay(const char* text) const;

    double lastStepTime_ = 0;

private:
    QNL_DriverActionClass actionClass_;
    platform::Point saved_;
    bool savedKnown_ = false;
    bool waitForValueZero_ = false;
};
