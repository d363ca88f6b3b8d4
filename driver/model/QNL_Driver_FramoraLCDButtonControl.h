// QNL_Driver_FramoraLCDButtonControl: one of the LCD-button panel's 400
// buttons (ten banks of 40; button n of bank b at index b x 40 + n). It is
// a multi-colour button that the panel shows only while its bank is the
// keyset's panel bank, and it may belong to one of the keyset's button
// groups, in which at most one button is lit (CFramoraGroup).
//
// A button joins the group stored in the archive ("QNLFRButtonGroup") as
// it is built, so the keyset's groups are rebuilt with their indices.
// Group numbers run from 0 to 399; any other number means no group.
//
// Driver run-loop thread only.
#pragma once

#include "driver/model/QNL_Driver_MultiColorButtonControl.h"

class VYR7k_DriverKeyset;

class QNL_Driver_FramoraLCDButtonControl final : public QNL_Driver_MultiColorButtonControl {
public:
    static constexpr std::uint32_t kButtonsPerBank = 40;
    static constexpr int kNoGroup = -1;
    static constexpr int kMaxGroups = 400;

    QNL_Driver_FramoraLCDButtonControl(std::uint32_t type, const char* name, QNL_DriverModelData* model,
                                       QNL_DriverKeyset* keyset, QNL_DriverLayer* layer, unsigned group,
                                       unsigned index, bool respondsToMIDI);
    QNL_Driver_FramoraLCDButtonControl(const platform::PlistDictionary& archive, QNL_DriverModelData* model,
                                       QNL_DriverKeyset* keyset, QNL_DriverLayer* layer, unsigned group,
                                       unsigned index, bool respondsToMIDI);

    // A press of a button that is off and in a group first makes it the
    // group's selection, which turns the group's lit button off; then the
    // button's latching, action and lamp.
    void Execute(int value, unsigned axis, QNL_MIDIMessage* message) override;
    // Only while the button's bank is the keyset's panel bank.
    void Display() override;
    // Only the first bank's buttons light with the layer; the panel shows
    // the other banks as they are selected.
    bool IsCurrentlyDisplayable() const override { return ControlIndex() < kButtonsPerBank; }

    std::uint32_t Bank() const { return bank_; }
    int GetButtonGroup() const { return buttonGroup_; }
    // Leaves the old group, unless it is `group`, and joins `group`; a
    // number that names no group only leaves the old one.
    void SetButtonGroup(int group);
    // The keyset deletes group `deleted`: a member of it belongs to no
    // group afterwards, a member of a later group to the group before.
    void AGroupWasDeleted(int deleted);
    void AddToButtonGroup();
    void RemoveFromButtonGroup();

    static bool IsGroupNumber(int group) { return group >= 0 && group < kMaxGroups; }

private:
    int buttonGroup_ = kNoGroup;
    // The owning keyset as the console's keyset, or null.
    VYR7k_DriverKeyset* consoleKeyset_;
    std::uint32_t bank_;
};
