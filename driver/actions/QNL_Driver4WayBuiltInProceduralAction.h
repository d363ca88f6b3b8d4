// The built-in procedures of a 4-way control (a trackball).
//
// 4-61 drag in the older video editor's "Viewer:" window from their
// calculator's point; 512-515 drag puck 0-3 of the newer video editor's
// colour board (colour tab) in two axes, kept on the board, and show its
// values on LCD line 2. Each value moves the point by an amount that grows
// with the value and the keyset's trackball sensitivity; the drag to the
// point is posted at most once per 1/60 s, and only when it moved. The end
// of motion lets go where the point is.
//
// Driver run-loop thread only.
#pragma once

#include "driver/actions/QNL_DriverContinuousBuiltInProceduralAction.h"

class QNL_Driver4WayBuiltInProceduralAction final : public QNL_DriverContinuousBuiltInProceduralAction {
public:
    static constexpr double kInterval = 1.0 / 60;

    QNL_Driver4WayBuiltInProceduralAction(const platform::PlistDictionary& archive, QNL_DriverControl* control);

    // Drags to the point when it moved since the last drag.
    void TimerWorkTask(void* info) override;

protected:
    void ExecuteSub(unsigned axis, int value) override;
    bool SetupCursorLocation(platform::Point& point) override;
    bool GetDestinationWindowName(std::string& name) const override;

private:
    bool DragsColorPuck() const;

    platform::Point lastPosted_;
};
