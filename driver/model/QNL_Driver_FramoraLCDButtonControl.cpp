/*
 * Ties a button's press, lamp and group number to the console keyset, which holds the bank on show
 * and the group memberships. The constructors find that keyset by a cast; under any other keyset
 * the pointer is null, so the button draws nothing and registers in no group. buttonGroup_ is this
 * side's copy of the keyset's numbering, and the two must change together.
 */
#include "driver/model/QNL_Driver_FramoraLCDButtonControl.h"

#include "driver/model/VYR7k_DriverKeyset.h"
#include "ipc/ArchiveKeys.h"
#include "platform/plist/Plist.h"

// Index 85 gives bank 85 / 40 = 2.
QNL_Driver_FramoraLCDButtonControl::QNL_Driver_FramoraLCDButtonControl(std::uint32_t type, const char* name,
                                                                       QNL_DriverModelData* model,
                                                                       QNL_DriverKeyset* keyset,
                                                                       QNL_DriverLayer* layer, unsigned group,
                                                                       unsigned index, bool respondsToMIDI)
    : QNL_Driver_MultiColorButtonControl(type, name, model, keyset, layer, group, index, respondsToMIDI),
      consoleKeyset_(dynamic_cast<VYR7k_DriverKeyset*>(keyset)), bank_(index / kButtonsPerBank)
{
}

QNL_Driver_FramoraLCDButtonControl::QNL_Driver_FramoraLCDButtonControl(const platform::PlistDictionary& archive,
                                                                       QNL_DriverModelData* model,
                                                                       QNL_DriverKeyset* keyset,
                                                                       QNL_DriverLayer* layer, unsigned group,
                                                                       unsigned index, bool respondsToMIDI)
    : QNL_Driver_MultiColorButtonControl(archive, model, keyset, layer, group, index, respondsToMIDI),
      consoleKeyset_(dynamic_cast<VYR7k_DriverKeyset*>(keyset)), bank_(index / kButtonsPerBank)
{
    const auto stored = archive.number<std::int32_t>(archive_keys::common::kButtonGroup);
    // The number is set before AddToButtonGroup(), which reads it and does nothing while it is
    // kNoGroup.
    if (stored && IsGroupNumber(*stored)) {
        buttonGroup_ = *stored;
        AddToButtonGroup();
    }
}

void QNL_Driver_FramoraLCDButtonControl::Execute(int value, unsigned axis, QNL_MIDIMessage* message)
{
    // Value() still holds the state from before this event, so the test must precede the button
    // logic below. A release, or a press of a button already on, leaves the group's selection
    // alone.
    if (consoleKeyset_ && Value() == 0 && value != 0 && buttonGroup_ != kNoGroup)
        consoleKeyset_->SetFramoraGroupSelection(this, std::uint32_t(buttonGroup_));
    QNL_DriverButtonControl::Execute(value, axis, message);
}

void QNL_Driver_FramoraLCDButtonControl::Display()
{
    if (consoleKeyset_ && consoleKeyset_->GetFramoraBank() == bank_)
        QNL_Driver_MultiColorButtonControl::Display();
}

void QNL_Driver_FramoraLCDButtonControl::SetButtonGroup(int group)
{
    const int wanted = IsGroupNumber(group) ? group : kNoGroup;
    // Moving from group 3 to 5 leaves 3, which resets buttonGroup_ to kNoGroup and so lets the
    // second test join 5. Asking for 3 again passes neither test, so the button is not added
    // twice.
    if (buttonGroup_ != wanted || wanted == kNoGroup)
        RemoveFromButtonGroup();
    if (buttonGroup_ == kNoGroup && wanted != kNoGroup) {
        buttonGroup_ = wanted;
        AddToButtonGroup();
    }
}

// Only the number changes here; the keyset is not called back. With group 2 deleted, 2 becomes
// kNoGroup, 5 becomes 4 and 1 stays.
void QNL_Driver_FramoraLCDButtonControl::AGroupWasDeleted(int deleted)
{
    if (deleted == buttonGroup_)
        buttonGroup_ = kNoGroup;
    else if (deleted < buttonGroup_)
        --buttonGroup_;
}

void QNL_Driver_FramoraLCDButtonControl::AddToButtonGroup()
{
    if (consoleKeyset_ && buttonGroup_ != kNoGroup)
        consoleKeyset_->AddFramoraButtonToGroup(this, std::uint32_t(buttonGroup_));
}

void QNL_Driver_FramoraLCDButtonControl::RemoveFromButtonGroup()
{
    // The keyset needs the old number, so it is cleared afterwards, and cleared even without a
    // console keyset.
    if (buttonGroup_ != kNoGroup && consoleKeyset_)
        consoleKeyset_->RemoveFramoraButtonFromGroup(this, std::uint32_t(buttonGroup_));
    buttonGroup_ = kNoGroup;
}
