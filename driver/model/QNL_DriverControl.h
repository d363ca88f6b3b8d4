// QNL_DriverControl: a control or display of a driver keyset layer.
//
// A control knows where it sits (keyset, layer, group, index), carries the
// names the editor gave it, owns the one action the editor assigned and
// turns a decoded surface event into a call of that action: Execute(value,
// axis, message) calls the action's Execute(axis, value, message). A control
// with feedback on the surface (RespondsToMIDI) shows its value with
// Display(), through the driver constants' lamp message.
//
// Surface output: a control's lamp goes to the surface only while its
// keyset is the one driving the surface and its layer that keyset's
// selected layer (SendToSurface); its value is kept whatever is selected,
// and Activate() shows it again.
//
// Controls are made by the control factory (QNL_DriverStandardControls),
// fresh from an init record or from a control dictionary of the archive.
// The editor's per-control changes reach a control through the setters
// below; each kind of control takes the changes that concern it and ignores
// the others (a jog takes no colour, a button no brightness).
//
// Driver run-loop thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace platform {
class PlistDictionary;
}
class QNL_DriverAction;
class QNL_DriverKeyset;
class QNL_DriverLayer;
class QNL_DriverModelData;
class QNL_MIDIMessage;

class QNL_DriverControl {
public:
    // Room for one lamp message.
    static constexpr std::uint32_t kOutputBytes = 80;

    // A fresh control of an init record: no user name, no action.
    QNL_DriverControl(std::uint32_t type, const char* name, QNL_DriverModelData* model, QNL_DriverKeyset* keyset,
                      QNL_DriverLayer* layer, unsigned group, unsigned index, bool respondsToMIDI);
    // A control of the archive. Its type, names and action are read each on
    // its own: a missing or unreadable key leaves that field empty.
    QNL_DriverControl(const platform::PlistDictionary& archive, QNL_DriverModelData* model, QNL_DriverKeyset* keyset,
                      QNL_DriverLayer* layer, unsigned group, unsigned index, bool respondsToMIDI);
    virtual ~QNL_DriverControl();
    QNL_DriverControl(const QNL_DriverControl&) = delete;
    QNL_DriverControl& operator=(const QNL_DriverControl&) = delete;

    virtual void SetUserName(const char* name);
    // Replaces the action (the old one is deleted) and tells the new one it
    // belongs here; the action already held is kept; null leaves none.
    virtual void SetAction(std::unique_ptr<QNL_DriverAction> action);
    virtual const std::string& DisplayableName() const { return userName_; }
    // A surface event: value first, then axis. `message` is the pooled raw
    // surface message, valid only during the call.
    virtual void Execute(int value, unsigned axis, QNL_MIDIMessage* message);
    // Stores the value and shows it, without running the action.
    virtual void SetValueAndDisplay(unsigned axis, int value);
    // Sends the lamp message of the value, for a control with feedback.
    virtual void Display();
    // The keyset or layer starts driving the surface: the action's
    // Activate, then Display.
    virtual void Activate();
    // The action's Deactivate; the lamp stays as it is.
    virtual void Deactivate();
    virtual bool IsCurrentlyDisplayable() const { return true; }
    // The surface message being executed while the value is non-zero, else
    // null; null outside Execute.
    virtual QNL_MIDIMessage* RawMessage() const;
    virtual void SetValue(unsigned axis, int value);
    virtual int Value() const { return value_; }

    bool RespondsToMIDI() const { return respondsToMIDI_; }
    QNL_DriverAction* Action() const { return action_.get(); }
    QNL_DriverModelData* Model() const { return model_; }
    QNL_DriverKeyset* Keyset() const { return keyset_; }
    QNL_DriverLayer* Layer() const { return layer_; }
    unsigned GroupIndex() const { return group_; }
    unsigned ControlIndex() const { return index_; }
    std::uint32_t Type() const { return type_; }
    const std::string& Name() const { return name_; }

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
    // Displays: the text shown while the display has no text of its
    // action; true when the control is a display and the text differs from
    // the one it held. Nothing is redrawn.
    virtual bool SetDefaultTextToDisplay(const std::string&) { return false; }

    // True while the control's keyset drives the surface and its layer is
    // that keyset's selected layer.
    bool IsOnSurface() const;
    // The bytes to the surface, when IsOnSurface(); the control's action
    // sends its own unit messages through it too.
    void SendToSurface(std::span<const std::uint8_t> bytes) const;

private:
    std::string name_;
    std::string userName_;
    std::uint32_t type_ = 0;
    QNL_DriverModelData* model_;
    QNL_DriverKeyset* keyset_;
    QNL_DriverLayer* layer_;
    unsigned group_;
    unsigned index_;
    int value_ = 0;
    std::unique_ptr<QNL_DriverAction> action_;
    bool respondsToMIDI_;
    QNL_MIDIMessage* rawMessage_ = nullptr;
};
