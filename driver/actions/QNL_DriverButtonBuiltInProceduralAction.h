// The built-in procedures of a button (a button built-in command with
// "Mode" 1).
//
// 11-61 click in the older video editor's "Viewer:" window and 256-297 in
// the colour application's "Color:" window, at their calculator's point.
// On the newer video editor's colour board: 520-522 press the colour,
// saturation or exposure tab, 704 the element 326; 523-526 press on puck
// 0-3 (colour tab) and 527-530 on puck 4-7 (saturation and exposure tabs),
// and on release drag it back to its resting place and let go there; 531
// clicks the board's reset button. 1024 taps Control twice: Control down
// with the press, then up, down and up on the next three runs of the
// button's 1/30 s timer client.
//
// A held click or drag is in the termination queue like a mouse action: a
// keyset switch lets go where the pointer is, without asking the assistant
// again. Destroying a button while its tap holds Control releases Control.
//
// VYR7k_DriverButtonBuiltInProceduralAction adds this console's rule for the
// colour application: a procedure of 256-297 starts only on the main unit's
// pages that show its control, and some take their point by page.
//
// Driver run-loop thread only.
#pragma once

#include "driver/actions/QNL_DriverBuiltInProceduralAction.h"
#include "driver/core/QNLMasterTimer.h"

class QNL_Driver_NewEditor_ColorBoardPointCalculator;

class QNL_DriverButtonBuiltInProceduralAction : public QNL_DriverBuiltInProceduralAction,
                                                public QNLMasterTimerAutoClient {
public:
    static constexpr double kTapInterval = 1.0 / 30;

    ~QNL_DriverButtonBuiltInProceduralAction() override;

    std::uint32_t ActionType() const override;
    void Execute(unsigned axis, int value, QNL_MIDIMessage* message) override;
    // The Control tap's next step.
    void TimerWorkTask(void* info) override;
    // Lets go at the current point.
    void PerformTermination() override;

    // 0 when no tap runs; Control is down in states 3 and 1.
    std::uint32_t TapState() const { return tapState_; }

protected:
    QNL_DriverButtonBuiltInProceduralAction(const platform::PlistDictionary& archive, QNL_DriverControl* control);

    // A puck goes back to its resting place first; every procedure lets go.
    void EndAction(unsigned axis, int value) override;
    // Screen points for the colour board, else the window's point.
    bool SetupCursorLocation(platform::Point& point) override;
    bool GetDestinationWindowName(std::string& name) const override;

private:
    QNL_Driver_NewEditor_ColorBoardPointCalculator* Board() const;
    // The puck a procedure of 523-530 works on; false for others.
    bool Puck(std::uint32_t& puck) const;

    std::uint32_t tapState_ = 0;
};

class VYR7k_DriverButtonBuiltInProceduralAction final : public QNL_DriverButtonBuiltInProceduralAction {
public:
    VYR7k_DriverButtonBuiltInProceduralAction(const platform::PlistDictionary& archive, QNL_DriverControl* control)
        : QNL_DriverButtonBuiltInProceduralAction(archive, control)
    {
    }

protected:
    // Gates 256-297 by the main unit's current page and sets their point.
    bool StartAction(unsigned axis, int value) override;
};
