// The built-in procedures of an encoder.
//
// 4-61 adjust a slider of the older video editor's colour corrector in its
// "Viewer:" window, and 276-278 and 287-289 one of the colour application's
// "Color:" window (their direction reversed), with horizontal scroll-wheel
// steps: the first value moves the pointer to the slider, each further
// value scrolls by an amount that grows with the turn's speed, at most one
// step per interval (0.05 s; 1/60 s on a trackball ring). 257 drags 24
// points below its start point for a positive turn and 10 points below for
// a negative one. 516-519 drag a puck of the newer video editor's colour
// board (saturation and exposure tabs) up and down, one point per unit, and
// show its height on LCD line 2.
//
// VYR7k_DriverEncoderBuiltInProceduralAction adds this console's rule for the
// reversed procedures: they start on the main unit's pages 1, 2 and 4 only,
// each with its point by page.
//
// Driver run-loop thread only.
#pragma once

#include "driver/actions/QNL_DriverContinuousBuiltInProceduralAction.h"

class QNL_DriverEncoderBuiltInProceduralAction : public QNL_DriverContinuousBuiltInProceduralAction {
public:
    QNL_DriverEncoderBuiltInProceduralAction(const platform::PlistDictionary& archive, QNL_DriverControl* control);

    bool Reversed() const { return reversed_; }
    // 1 when the owning control is a trackball's ring, else 0.
    std::uint32_t TrackballRing() const;

protected:
    void ExecuteSub(unsigned axis, int value) override;
    // On success the start point, cut to whole numbers, is kept.
    bool StartAction(unsigned axis, int value) override;
    bool SetupCursorLocation(platform::Point& point) override;
    bool GetDestinationWindowName(std::string& name) const override;

private:
    bool DragsColorPuck() const;
    void ExecutePuckSub(unsigned axis, int value);
    void ExecuteDropSub(int value);
    void ExecuteScrollSub(int value);

    bool reversed_;
    platform::Point startPoint_;
};

class VYR7k_DriverEncoderBuiltInProceduralAction final : public QNL_DriverEncoderBuiltInProceduralAction {
public:
    VYR7k_DriverEncoderBuiltInProceduralAction(const platform::PlistDictionary& archive, QNL_DriverControl* control)
        : QNL_DriverEncoderBuiltInProceduralAction(archive, control)
    {
    }

protected:
    // The reversed procedures by the main unit's current page.
    bool StartAction(unsigned axis, int value) override;
};
