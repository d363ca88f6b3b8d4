// QNL_DriverBuiltInProceduralAction: the base of the built-in commands that
// run a procedure of the driver ("Proc") rather than a keystroke: clicks and
// drags on the colour controls of video editors and the colour application,
// presses of their interface elements, and the like.
//
// A procedure's point is the position of its window in the application in
// front (GetDestinationWindowName, found through the background assistant)
// plus the point its calculator gives for the window's size (the
// calculator and the point number, the sub-index, come from the subclass).
// No window, no calculator or a size no layout serves gives no point, and
// then nothing starts. The press and release go through the mouse-drag
// mixin (button held), so at most one procedure or mouse action holds the
// mouse at a time, and a keyset switch ends a held one.
//
// The procedures 512 to 704 work on the newer video editor, whose support
// in the background assistant must be switched on: the first of them that
// becomes active asks for it ('QAcF', observing the timecode and the clip
// name when a built-in timecode or clip-name display exists) and has the
// colour board's elements found ahead of use; ClassDeactivate, which every
// procedure's Deactivate calls, switches it off again ('QStO'). The flag is
// one for the whole driver, and it is set only once 'QAcF' was sent, so an
// assistant that starts later is asked at the next activation.
//
// Driver run-loop thread only; the assistant's requests block it until
// their answers or time-outs.
#pragma once

#include "driver/actions/QNL_DriverAction.h"
#include "driver/actions/QNL_Driver_MouseMixin.h"

#include <cstdint>
#include <string>

namespace platform {
class PlistDictionary;
}
class QNL_Driver_PointCalculator;

class QNL_DriverBuiltInProceduralAction : public QNL_DriverAction, public QNL_Driver_MouseMixin {
public:
    // The procedures that need the newer video editor's support.
    static constexpr std::uint32_t kFirstNewEditorProcedure = 512, kLastNewEditorProcedure = 704;

    // The mixin's press or release, then the value is stored.
    void Execute(unsigned axis, int value, QNL_MIDIMessage* message) override;
    // Switches the newer video editor's support on, once.
    void Activate() override;
    void Deactivate() override;

    // Switches the support off ('QStO') when it is on; else nothing. Also
    // called when the editor installs a new display function.
    static void ClassDeactivate();
    static bool SupportActivated();

    std::uint32_t Procedure() const { return procedure_; }
    std::uint32_t SubIndex() const { return subIndex_; }
    QNL_Driver_PointCalculator* Calculator() const { return calculator_; }

protected:
    // Reads "Proc" (0 when missing); the subclass chooses calculator and
    // sub-index.
    QNL_DriverBuiltInProceduralAction(const platform::PlistDictionary& archive, QNL_DriverControl* control);

    // The window's position plus the calculator's point.
    bool SetupCursorLocation(platform::Point& point) override;
    // The name of the procedure's window; false when it has none.
    virtual bool GetDestinationWindowName(std::string& name) const = 0;
    // The front application's first window whose title contains the name.
    virtual bool GetPosAndSizeForTargetWindow(platform::Point& position, platform::Size& size);
    // The calculator's point for the window's size; false without one.
    virtual bool GetLocalDestCoords(const platform::Size& size, platform::Point& point);

    void SetCalculator(QNL_Driver_PointCalculator* calculator) { calculator_ = calculator; }
    void SetSubIndex(std::uint32_t subIndex) { subIndex_ = subIndex; }

private:
    std::uint32_t procedure_;
    std::uint32_t subIndex_ = 0;
    QNL_Driver_PointCalculator* calculator_ = nullptr;
};
