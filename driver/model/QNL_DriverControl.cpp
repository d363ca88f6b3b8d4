/*
 * Stores a control's value and place in the keyset, runs its action on surface events and sends
 * its lamp message. An event passes through Execute to the action, while output is built by
 * Display and leaves through SendToSurface, which tests the current keyset and layer on each call.
 * Derived controls replace single steps of this path and share the stored value and the output
 * gate.
 */
#include "driver/model/QNL_DriverControl.h"

#include "driver/actions/QNL_DriverAction.h"
#include "driver/actions/QNL_DriverStandardActions.h"
#include "driver/actions/QNL_Driver_Constants.h"
#include "driver/core/QNL_IOProcessor.h"
#include "driver/model/DriverArchiveText.h"
#include "driver/model/QNL_DriverKeyset.h"
#include "driver/model/QNL_DriverLayer.h"
#include "driver/model/QNL_DriverModelData.h"
#include "ipc/ArchiveKeys.h"
#include "platform/plist/Plist.h"

QNL_DriverControl::QNL_DriverControl(std::uint32_t type, const char* name, QNL_DriverModelData* model,
                                     QNL_DriverKeyset* keyset, QNL_DriverLayer* layer, unsigned group,
                                     unsigned index, bool respondsToMIDI)
    : name_(name ? name : ""), type_(type), model_(model), keyset_(keyset), layer_(layer), group_(group),
      index_(index), respondsToMIDI_(respondsToMIDI)
{
}

QNL_DriverControl::QNL_DriverControl(const platform::PlistDictionary& archive, QNL_DriverModelData* model,
                                     QNL_DriverKeyset* keyset, QNL_DriverLayer* layer, unsigned group,
                                     unsigned index, bool respondsToMIDI)
    : model_(model), keyset_(keyset), layer_(layer), group_(group), index_(index), respondsToMIDI_(respondsToMIDI)
{
    namespace keys = archive_keys;
    if (const auto type = archive.number<std::int32_t>(keys::control::kType))
        type_ = std::uint32_t(*type);
    if (const std::string* name = ArchivedText(archive, keys::common::kName))
        name_ = *name;
    if (const std::string* userName = ArchivedText(archive, keys::control::kUserName))
        userName_ = *userName;
    // The action's constructor takes this control as its owner.
    const platform::PlistDictionary* action = archive.dictionary(keys::control::kAction);
    // The type and names are set before this point, so the action can read them from its owner.
    // Derived parts are not built yet: a virtual call made on the control here reaches this
    // class's version.
    if (QNL_DriverStandardActions* factory = QNL_DriverStandardActions::ActionCreator(); action && factory)
        action_ = factory->CreateActionFromArchive(*action, this);
}

// Defined here because the header only forward-declares the action class, and deleting the owned
// action needs its full type.
QNL_DriverControl::~QNL_DriverControl() = default;

void QNL_DriverControl::SetUserName(const char* name)
{
    userName_ = name ? name : "";
}

void QNL_DriverControl::SetAction(std::unique_ptr<QNL_DriverAction> action)
{
    // Both pointers would own the same object here. Releasing the argument leaves a single owner;
    // going on to the move would delete the action and keep a dangling pointer.
    if (action && action.get() == action_.get()) {
        (void)action.release();
        return;
    }
    action_ = std::move(action);
    if (action_)
        action_->SetOwningControl(this);
}

void QNL_DriverControl::Execute(int value, unsigned axis, QNL_MIDIMessage* message)
{
    // The value and the message are stored before the action runs, so it can read them back
    // through Value() and RawMessage().
    value_ = value;
    rawMessage_ = message;
    if (action_)
        action_->Execute(axis, value, message);
    // The pool takes the message back when this call returns.
    rawMessage_ = nullptr;
}

void QNL_DriverControl::SetValue(unsigned, int value)
{
    // One value serves all axes, so the axis is ignored.
    value_ = value;
}

void QNL_DriverControl::SetValueAndDisplay(unsigned, int value)
{
    value_ = value;
    Display();
}

void QNL_DriverControl::Display()
{
    QNL_Driver_Constants* constants = QNL_Driver_Constants::DriverConstants();
    if (!respondsToMIDI_ || !constants)
        return;
    std::uint8_t message[kOutputBytes];
    std::uint32_t length = 0;
    if (constants->ControlAndGroupToOutgoingMIDIMessage(group_, index_, value_, message, &length, true))
        SendToSurface(std::span(message, std::min(length, kOutputBytes)));
}

void QNL_DriverControl::Activate()
{
    if (action_)
        action_->Activate();
    // Display comes after the action's Activate, so a value the action sets there is the one
    // shown.
    Display();
}

void QNL_DriverControl::Deactivate()
{
    if (action_)
        action_->Deactivate();
}

QNL_MIDIMessage* QNL_DriverControl::RawMessage() const
{
    // This tests the current value, not the executed one: an action that sets the value to 0
    // during the call gets null from then on.
    return value_ != 0 ? rawMessage_ : nullptr;
}

bool QNL_DriverControl::IsOnSurface() const
{
    // With a null model, keyset or layer the control counts as off the surface, and the null tests
    // come before the calls through those pointers.
    return model_ && keyset_ && layer_ && model_->ActiveKeyset() == keyset_
        && keyset_->SelectedLayerIndex() == layer_->LayerIndex();
}

void QNL_DriverControl::SendToSurface(std::span<const std::uint8_t> bytes) const
{
    if (IsOnSurface() && !bytes.empty())
        QNL_IOProcessor::DispatchOutputMessage(bytes);
}
