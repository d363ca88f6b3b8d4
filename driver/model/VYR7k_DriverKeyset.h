// VYR7k_DriverKeyset: the keyset of this console. Besides the shared keyset
// it keeps the main unit's current page, the reversal of the R and B
// buttons, and the three banks of the LCD-button panel (bank 0-9, parameter
// bank 0-7, action bank 0-4), which the panel's bank buttons and the
// editor's bank messages set while the keyset is selected, with the lamps
// of the bank buttons; a new panel bank is loaded into the panel
// (CFramoraBankManager). The keyset also owns the panel's button groups
// (CFramoraGroup), whose members are panel buttons of any of its layers;
// the editor's group messages name buttons of the selected layer.
//
// Driver run-loop thread only.
#pragma once

#include "driver/model/QNL_DriverKeyset.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class CFramoraGroup;
class QNL_Driver_FramoraLCDButtonControl;

namespace platform {
class Plist;
using PlistArray = std::vector<Plist>;
}

class VYR7k_DriverKeyset : public QNL_DriverKeyset {
public:
    static constexpr std::uint32_t kMainUnitPages = 8;
    static constexpr std::uint32_t kNoBank = 0xFFFFFFFF;

    // The default keyset.
    explicit VYR7k_DriverKeyset(QNL_DriverModelData* model);
    // From a keyset dictionary of the archive; its layers from "QNLLayers"
    // when that holds one dictionary per layer, else fresh.
    VYR7k_DriverKeyset(QNL_DriverModelData* model, const platform::PlistDictionary& archive);
    ~VYR7k_DriverKeyset() override;

    // The shared activation, the trackball rings of the selected layer,
    // then, while the panel is attached, the panel bank once more.
    void Activate() override;

    std::uint32_t CurrentMainUnitPage() const { return mainUnitPage_; }
    // Pages 0 to 7; other values are ignored.
    void SetCurrentMainUnitPage(std::uint32_t page);
    bool RandBButtonsAreReversed() const { return rbReversed_; }
    void ReverseRandBButtons(bool reversed) { rbReversed_ = reversed; }

    std::uint32_t GetFramoraBank() const { return bank_; }
    std::uint32_t GetFramoraParamBank() const { return paramBank_; }
    std::uint32_t GetFramoraActionBank() const { return actionBank_; }
    // A new bank: the old bank's button goes dark, the new one's lights,
    // and the panel loads the bank. Banks of 10 and more are stored only.
    void SetFramoraBank(std::uint32_t bank);
    // A new parameter bank: the F keys' lamps follow, and the panel's two
    // LCD lines show the new bank's names.
    void SetFramoraParamBank(std::uint32_t bank);
    // Stores the bank, and the panel's two LCD lines show its names.
    void SetFramoraActionBank(std::uint32_t bank);

    // Button groups. Control indices name panel buttons of the selected
    // layer; a missing button is left out. Groups are numbered 0 to 399.
    // A new group of the buttons (none for an empty list), at the end.
    void CreateFramoraGroup(std::span<const std::uint32_t> buttons);
    // The group holds exactly the listed buttons afterwards.
    void UpdateFramoraGroup(std::uint32_t group, std::span<const std::uint32_t> buttons);
    // Later groups move down one place, their members with them.
    void DeleteFramoraGroup(std::uint32_t group);
    void RemoveFramoraButtonsFromGroups(std::span<const std::uint32_t> buttons);
    std::uint32_t FramoraGroupCount() const { return std::uint32_t(groups_.size()); }
    // Null past the end.
    CFramoraGroup* FramoraGroupAt(std::uint32_t group) const;
    // Called by a panel button as it joins or leaves a group; a group past
    // the end is created, with empty ones before it.
    void AddFramoraButtonToGroup(QNL_Driver_FramoraLCDButtonControl* button, std::uint32_t group);
    void RemoveFramoraButtonFromGroup(QNL_Driver_FramoraLCDButtonControl* button, std::uint32_t group);
    // A button of the group is pressed while off: the group's lit button,
    // when it is another, is pressed once more, which turns it off.
    void SetFramoraGroupSelection(QNL_Driver_FramoraLCDButtonControl* button, std::uint32_t group);

    // Mirrors a main-unit page switch that a client application sends to
    // the surface (BF 12 p, or the switch-lamp command F0 15 25 42 p 01 F7
    // turning the lamp on), for the page switches 0x20 to 0x27.
    void CheckForExternalMainUnitPageChange(std::span<const std::uint8_t> message);
    // Mirrors a trackball ring's colour or brightness that a client
    // application sends to the trackball unit or the colour-grading unit:
    // the trackball of the selected layer keeps the value without sending
    // it (the message itself is on its way to the surface).
    void CheckForTrackballColorChange(std::span<const std::uint8_t> message);

private:
    void CreateLayers();
    void CreateLayersFromArchive(const platform::PlistArray& layers);
    void UpdateTrackballs();
    void CreateMoreFramoraGroups(std::uint32_t count);
    QNL_Driver_FramoraLCDButtonControl* FramoraButtonAt(std::uint32_t index) const;
    // Display() on the panel's two LCD lines.
    void DisplayFramoraLines();

    std::uint32_t mainUnitPage_ = 0;
    bool rbReversed_ = false;
    std::uint32_t bank_ = 0;
    std::uint32_t paramBank_ = 0;
    std::uint32_t actionBank_ = 0;
    std::vector<std::unique_ptr<CFramoraGroup>> groups_;
};
