// QNL_DriverControl: a control or display of a driver keyset layer.
//
// The I/O processor hands every decoded surface event to the control of the
// selected layer with Execute; the control applies its own rules and calls
// its action. A control owns its action and tells it which control it
// belongs to (QNL_DriverAction::SetOwningControl).
//
// The editor's per-control changes reach a control through the setters
// below. Each kind of control takes the changes that concern it and ignores
// the others (a jog takes no colour, a button no brightness), so a change
// addressed to a control of another kind leaves it as it is.
//
// Driver run-loop thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class QNL_DriverAction;
class QNL_DriverKeyset;
class QNL_DriverLayer;
class QNL_MIDIMessage;

class QNL_DriverControl {
public:
    virtual ~QNL_DriverControl() = default;

    // The owning keyset and layer.
    virtual QNL_DriverKeyset* Keyset() const = 0;
    virtual QNL_DriverLayer* Layer() const = 0;
    // The control's group and index in the layout tables.
    virtual unsigned GroupIndex() const = 0;
    virtual unsigned ControlIndex() const = 0;

    // A surface event: value first, then axis; `message` is the raw surface
    // message, valid only during the call.
    virtual void Execute(int value, unsigned axis, QNL_MIDIMessage* message) = 0;
    // Shows the value on the surface as if the control had been touched,
    // without running its action (the editor's selection).
    virtual void SetValueAndDisplay(unsigned axis, int value) = 0;
    // Replaces the action; null leaves the control without one.
    virtual void SetAction(std::unique_ptr<QNL_DriverAction> action) = 0;
    virtual QNL_DriverAction* Action() const = 0;
    // The user's name for the control, a C string of at most 511 bytes.
    virtual void SetUserName(const char*) {}

    // Buttons: latching.
    virtual void SetLatched(bool) {}
    // 4-way controls: ring colour and brightness; with `send` the surface
    // shows the new value at once.
    virtual void SetColor(std::uint32_t, bool /*send*/) {}
    virtual void SetBrightness(std::uint32_t, bool /*send*/) {}
    // Jogs: sensitivity.
    virtual void SetSensitivity(std::uint32_t) {}
    // Multi-colour buttons: on and off colours; true when the control is one
    // and took the colour.
    virtual bool SetOnColor(std::uint32_t) { return false; }
    virtual bool SetOffColor(std::uint32_t) { return false; }
    // LCD lines: the text shown while the line has no action; true when the
    // line is one and the text differs from the one it held.
    virtual bool SetDefaultTextToDisplay(const std::string&) { return false; }
};
