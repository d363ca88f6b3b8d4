// QNL_DriverAction: the base of every executable action and display action.
//
// A control owns at most one action (QNL_DriverControl) and calls it with the
// axis first, then the value, then the pooled raw surface message, which is
// valid only during the call and null for events the driver makes up itself
// (the end of motion of a continuous control). Value 0 means release, stop
// or end of motion. Concrete actions are built from an archived action
// dictionary and their control by the action factory
// (QNL_DriverStandardActions); the dictionary is read only while they are
// constructed. Whatever an action registers elsewhere while it lives, its
// destructor unregisters.
//
// Driver run-loop thread only.
#pragma once

#include <cstdint>

class QNL_DriverControl;
class QNL_MIDIMessage;

class QNL_DriverAction {
public:
    explicit QNL_DriverAction(QNL_DriverControl* control) : control_(control) {}
    virtual ~QNL_DriverAction();
    QNL_DriverAction(const QNL_DriverAction&) = delete;
    QNL_DriverAction& operator=(const QNL_DriverAction&) = delete;

    // The action type code the keyset model recognises special kinds by
    // (QNL_DriverStandardActions::ActionTypeOfClass).
    virtual std::uint32_t ActionType() const = 0;
    // Stores the value; overrides act and call the base.
    virtual void Execute(unsigned axis, int value, QNL_MIDIMessage* message);
    virtual void SetOwningControl(QNL_DriverControl* control);
    // The keyset or layer becomes active, or is left.
    virtual void Activate() {}
    virtual void Deactivate() {}
    // Display actions that list control names: true when the list shows
    // the control's name, so that a new name redraws the display.
    virtual bool ListsControlName(std::uint32_t /*group*/, std::uint32_t /*control*/) const { return false; }

    QNL_DriverControl* OwningControl() const { return control_; }
    // The value of the last Execute, 0 before any.
    int Value() const { return value_; }

private:
    QNL_DriverControl* control_;
    int value_ = 0;
};
