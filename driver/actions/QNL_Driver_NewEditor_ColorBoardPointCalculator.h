// The colour board of the newer video editor: screen points of its pucks,
// tabs and reset button, from the accessibility elements the background
// assistant finds ("_NS:" followed by an element number).
//
// The board shows one of three tabs (colour, saturation, exposure), each
// with its own pucks; which one is shown is asked anew (GetColorBoardMode)
// by every operation that needs it, and that also refreshes the board's
// rectangle and baseline. Puck indices 0-3 (and 8-11) exist on the colour
// tab only, 4-7 (and 12-15) on the saturation and exposure tabs only. Every
// failure (no tab shown, no such element, the assistant not answering)
// leaves the mode undetermined (3) and answers false; nothing is logged.
//
// Points are screen points; no window is asked for, so
// GetPointOfInterestForWindowSize has no point. Shared instance
// (DefaultPointCalculator); driver run-loop thread. The requests block for
// at most their reply timeouts (QNL_IOProcessor).
#pragma once

#include "driver/actions/QNL_Driver_PointCalculator.h"

class QNL_Driver_NewEditor_ColorBoardPointCalculator final : public QNL_Driver_PointCalculator {
public:
    enum Mode : std::uint32_t {
        kColorTab = 0,
        kSaturationTab = 1,
        kExposureTab = 2,
        kUndetermined = 3,
    };
    static constexpr std::uint32_t kTabCount = 3;
    static constexpr std::uint32_t kPuckCount = 16;
    // Pucks with a default position: 0-3 on the colour tab, 4-7 on the
    // others.
    static constexpr std::uint32_t kDefaultPuckCount = 8;
    static constexpr std::uint32_t kNoElement = 0xFFFFFFFF;
    static constexpr double kBoardWidth = 359, kBoardHeight = 200.5;

    // Offsets from the board's origin and baseline.
    struct DegreesAndPercent {
        double degrees;
        double percent;
    };

    static QNL_Driver_NewEditor_ColorBoardPointCalculator* DefaultPointCalculator();

    bool GetPointOfInterestForWindowSize(const platform::Size&, std::uint32_t, platform::Point&) const override
    {
        return false;
    }

    // The current position of the puck on the tab shown.
    bool GetCoordinatesForColorPuck(std::uint32_t puck, platform::Point& point);
    // Where the puck rests by default: on the board's baseline; only for a
    // puck of the tab shown.
    bool GetDefaultCoordinatesForColorPuck(std::uint32_t puck, platform::Point& point);
    // The tab's own element, which becomes the mode.
    bool GetCoordinatesForColorTab(std::uint32_t tab, platform::Point& point);
    // 345 right of the board's origin and 19 above it.
    bool GetCoordinatesForPanelResetButton(platform::Point& point);
    // Presses the tab's element, or any element; a failure is not reported.
    void PressAXButton(std::uint32_t tab);
    void PressAXButtonWithID(std::uint32_t element);
    // Has the assistant find the three tabs' elements ahead of use.
    void ResetNewEditorPaths();
    // Limits the point to the board's rectangle as last refreshed; false
    // when it was inside.
    bool PinColorPuckToBounds(platform::Point& point) const;
    DegreesAndPercent GetDegreesAndPercentFromCoords(platform::Point point) const;
    std::uint32_t CurrentColorBoardMode() const { return mode_; }
    // Finds the tab shown (the first whose element has a value other than
    // 0) and the board's place from the tab's parent; false, with the mode
    // left for the caller to set, when either is missing.
    bool GetColorBoardMode();
    bool GetCoordinatesForElementWithID(std::uint32_t element, platform::Point& point);

    // The element of a tab (column 0) or of puck column - 1 of the tab;
    // kNoElement when there is none.
    static std::uint32_t ElementID(std::uint32_t tab, std::uint32_t column);
    platform::Rect Board() const { return board_; }
    double Baseline() const { return baseline_; }

private:
    QNL_Driver_NewEditor_ColorBoardPointCalculator() = default;
    // A failure: the mode becomes undetermined.
    bool fail();

    std::uint32_t mode_ = kUndetermined;
    platform::Rect board_ { {}, { kBoardWidth, kBoardHeight } };
    double baseline_ = 0;
};
