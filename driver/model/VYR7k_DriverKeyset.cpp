/*
 * Holds the layers of one keyset together with its page, bank and button-group state, and keeps
 * the lamps and displays in step with that state. The setters store a new bank and refresh the
 * affected controls, while the two CheckFor methods read messages and adopt changes made
 * elsewhere. Panel button groups live in a vector whose position is the group number, so deleting
 * one renumbers those after it. Controls are looked up by group and index at each use, and a
 * failed lookup is skipped.
 */
#include "driver/model/VYR7k_DriverKeyset.h"

#include "driver/actions/QNL_Driver_Constants.h"
#include "driver/core/VYR7100Protocol.h"
#include "driver/model/CFramoraBankManager.h"
#include "driver/model/CFramoraGroup.h"
#include "driver/model/QNL_Driver4WayControl.h"
#include "driver/model/QNL_DriverControl.h"
#include "driver/model/QNL_Driver_FramoraLCDButtonControl.h"
#include "driver/model/VYR7kPeripheralStatus.h"
#include "driver/model/VYR7100Codec.h"
#include "driver/model/VYR7k_DriverLayer.h"
#include "driver/model/WayvernCodec.h"
#include "ipc/ArchiveKeys.h"
#include "platform/plist/Plist.h"

#include <algorithm>
#include <utility>

namespace {

// Other switches 0x20 to 0x27 select the main unit's pages 0 to 7.
constexpr std::uint8_t kFirstPageSwitch = 0x20;
// F0 15 25 42 p s F7: lamp of other switch p on (s = 1) or off.
constexpr std::uint8_t kMiscSwitchLampCommand = 0x42;
// The length is compared before bytes 3 to 5 are read.
constexpr std::size_t kLampMessageLength = 7;
// The three trackballs of the colour-grading unit, whose rings the keyset
// shows on activation.
constexpr std::uint32_t kTrackballGroup = 11;
// The init tables give this group four controls; indexes 0 to 2 are the ones refreshed.
constexpr unsigned kMainTrackballs = 3;
// The colour-grading unit's system-exclusive headers, alone and through
// the main unit.
constexpr std::uint8_t kIrisyneAloneHeader[] = {0xF0, 0x15, 0x28};
constexpr std::uint8_t kIrisyneHeader[] = {0xF0, 0x15, 0x25, 0x55};

// The panel's bank buttons and F keys, and its two LCD lines in display
// group 0.
constexpr std::uint32_t kFramoraBankGroup = 37;
constexpr std::uint32_t kFramoraParamBankGroup = 38;
constexpr std::uint32_t kFramoraLineGroup = 0;
constexpr std::uint32_t kFramoraLines[] = {6, 7};

} // namespace

VYR7k_DriverKeyset::VYR7k_DriverKeyset(QNL_DriverModelData* model) : QNL_DriverKeyset(model)
{
    CreateLayers();
}

VYR7k_DriverKeyset::VYR7k_DriverKeyset(QNL_DriverModelData* model, const platform::PlistDictionary& archive)
    : QNL_DriverKeyset(model, archive)
{
    // A flag tests its whole value, whatever width it was written with.
    if (const auto reversed = archive.number<std::int64_t>(archive_keys::keyset::kReverseRBButtons))
        rbReversed_ = *reversed != 0;
    // A missing layer array leads to fresh layers, but the flag read above is kept.
    if (const platform::PlistArray* layers = archive.array(archive_keys::keyset::kLayers))
        CreateLayersFromArchive(*layers);
    else
        CreateLayers();
}

VYR7k_DriverKeyset::~VYR7k_DriverKeyset()
{
    // SetFramoraBank hands this keyset to the shared manager, so the manager is told while layers
    // and groups still exist.
    CFramoraBankManager::Shared().KeysetIsGoing(*this);
    // The groups hold the layers' buttons: they go first.
    groups_.clear();
}

void VYR7k_DriverKeyset::CreateLayers()
{
    for (unsigned i = 0; i < kLayerCount; ++i)
        layers_[i] = std::make_unique<VYR7k_DriverLayer>(Model(), this, i);
}

void VYR7k_DriverKeyset::CreateLayersFromArchive(const platform::PlistArray& layers)
{
    // All or nothing: one entry that is no dictionary, or a wrong count, discards the archived
    // layers as a whole. Checking before building also makes the dereference in the loop below
    // valid.
    const bool complete = layers.size() == kLayerCount
        && std::ranges::all_of(layers, [](const platform::Plist& layer) { return layer.asDictionary() != nullptr; });
    if (!complete) {
        CreateLayers();
        return;
    }
    for (unsigned i = 0; i < kLayerCount; ++i)
        layers_[i] = std::make_unique<VYR7k_DriverLayer>(Model(), this, *layers[i].asDictionary(), i);
}

void VYR7k_DriverKeyset::Activate()
{
    QNL_DriverKeyset::Activate();
    UpdateTrackballs();
    const VYR7kPeripheralStatus* status = VYR7kPeripheralStatus::Current();
    // Emptying bank_ first makes the stored bank look new. Otherwise SetFramoraBank would see an
    // equal bank and return without lighting the button or starting the update. If no bank was
    // set, the call does nothing.
    if (status && status->FramoraStatus() != VYR7kPeripheralStatus::kAbsent)
        SetFramoraBank(std::exchange(bank_, kNoBank));
}

void VYR7k_DriverKeyset::UpdateTrackballs()
{
    for (unsigned trackball = 0; trackball < kMainTrackballs; ++trackball)
        if (QNL_DriverControl* control = ControlAt(kTrackballGroup, trackball))
            control->Display();
}

void VYR7k_DriverKeyset::SetCurrentMainUnitPage(std::uint32_t page)
{
    // A page out of range is ignored and the current one stays.
    if (page < kMainUnitPages)
        mainUnitPage_ = page;
}

// Accepts two forms, the three-byte switch message and the seven-byte lamp message. In the second,
// F0 15 25 42 23 01 F7 carries switch 0x23 and selects page 0x23 - 0x20 = 3; a lamp going off,
// with 0 in byte 5, changes nothing.
void VYR7k_DriverKeyset::CheckForExternalMainUnitPageChange(std::span<const std::uint8_t> message)
{
    std::optional<std::uint8_t> pageSwitch;
    if (message.size() == 3 && std::equal(kMiscSwitchCtlrMsgHeader.begin(), kMiscSwitchCtlrMsgHeader.end(), message.begin()))
        pageSwitch = message[2];
    else if (message.size() == kLampMessageLength
             && std::equal(kVYR7kSysexHeader.begin(), kVYR7kSysexHeader.end(), message.begin())
             && message[3] == kMiscSwitchLampCommand && message[5] == 1)
        pageSwitch = message[4];
    // Other switches share these message forms, so the range test comes before the subtraction,
    // which would wrap for a smaller number.
    if (pageSwitch && *pageSwitch >= kFirstPageSwitch && *pageSwitch < kFirstPageSwitch + kMainUnitPages)
        SetCurrentMainUnitPage(*pageSwitch - kFirstPageSwitch);
}

// Tries the trackball unit's colour and brightness messages first, then those of the
// colour-grading unit. The first match ends the search, even when no control is found for its
// trackball.
void VYR7k_DriverKeyset::CheckForTrackballColorChange(std::span<const std::uint8_t> message)
{
    const PeripheralStatuses statuses = CurrentPeripheralStatuses();
    const auto trackballAt = [this](std::uint32_t trackball) {
        // Yields null both for a missing control and for one of another type.
        return dynamic_cast<QNL_Driver4WayControl*>(ControlAt(kTrackballGroup, trackball));
    };
    if (const auto unit = WayvernTrackballColorMessageToColorAndTrackball(statuses.wayvern, message)) {
        if (QNL_Driver4WayControl* trackball = trackballAt(unit->trackball))
            trackball->SetColor(unit->colour, false);
        return;
    }
    if (const auto unit = WayvernTrackballBrightnessMessageToBrightnessAndTrackball(statuses.wayvern, message)) {
        if (QNL_Driver4WayControl* trackball = trackballAt(unit->trackball))
            trackball->SetBrightness(unit->brightness, false);
        return;
    }
    // The expected header follows the attachment at this moment, so a message with the other
    // header is ignored.
    const std::span<const std::uint8_t> header = statuses.irisyne == VYR7kPeripheralStatus::kStandalone
        ? std::span<const std::uint8_t>(kIrisyneAloneHeader)
        : std::span<const std::uint8_t>(kIrisyneHeader);
    QNL_Driver_Constants* constants = QNL_Driver_Constants::DriverConstants();
    // The size test has to precede the comparison, which would otherwise read past a short
    // message.
    if (!constants || message.size() < header.size() || !std::equal(header.begin(), header.end(), message.begin()))
        return;
    const auto length = std::uint32_t(message.size());
    std::uint32_t value = 0, index = 0;
    bool on = false;
    if (constants->TrackballColorMessageToColorAndTrackball(message.data(), length, &value, &on, &index)) {
        if (QNL_Driver4WayControl* trackball = trackballAt(index))
            trackball->SetColor(on ? trackball->GetColor() | value : trackball->GetColor() & ~value, false);
    } else if (constants->TrackballBrightnessMessageToBrightnessAndTrackball(message.data(), length, &value, &index)) {
        if (QNL_Driver4WayControl* trackball = trackballAt(index))
            trackball->SetBrightness(value, false);
    }
}

// ---------------------------------------------------------------------------
// The LCD-button panel

void VYR7k_DriverKeyset::SetFramoraBank(std::uint32_t bank)
{
    // Keeps a repeated selection from restarting the update; Activate works around it by clearing
    // bank_.
    if (bank == bank_)
        return;
    // The new bank is stored before any control is touched, so code called from here on already
    // sees it.
    const std::uint32_t old = std::exchange(bank_, bank);
    if (old != kNoBank)
        if (QNL_DriverControl* button = ControlAt(kFramoraBankGroup, old))
            button->SetValueAndDisplay(0, 0);
    // Choosing no bank only turns the old button off.
    if (bank == kNoBank)
        return;
    if (QNL_DriverControl* button = ControlAt(kFramoraBankGroup, bank))
        button->SetValueAndDisplay(0, 1);
    CFramoraBankManager::Shared().StartUpdate(bank, *this);
}

void VYR7k_DriverKeyset::SetFramoraParamBank(std::uint32_t bank)
{
    if (bank == paramBank_)
        return;
    if (QNL_DriverControl* key = ControlAt(kFramoraParamBankGroup, paramBank_))
        key->SetValueAndDisplay(0, 0);
    paramBank_ = bank;
    if (QNL_DriverControl* key = ControlAt(kFramoraParamBankGroup, bank))
        key->SetValueAndDisplay(0, 1);
    // Comes after paramBank_ is stored, so a display that asks the keyset for the bank gets the
    // new one.
    DisplayFramoraLines();
}

void VYR7k_DriverKeyset::SetFramoraActionBank(std::uint32_t bank)
{
    // There is no test for an equal bank, so setting the same one again still redraws both lines.
    actionBank_ = bank;
    DisplayFramoraLines();
}

void VYR7k_DriverKeyset::DisplayFramoraLines()
{
    for (std::uint32_t line : kFramoraLines)
        if (QNL_DriverControl* display = DisplayAt(kFramoraLineGroup, line))
            display->Display();
}

QNL_Driver_FramoraLCDButtonControl* VYR7k_DriverKeyset::FramoraButtonAt(std::uint32_t index) const
{
    return dynamic_cast<QNL_Driver_FramoraLCDButtonControl*>(ControlAt(VYR7k_DriverLayer::kFramoraButtonGroup, index));
}

CFramoraGroup* VYR7k_DriverKeyset::FramoraGroupAt(std::uint32_t group) const
{
    // The groups are held by unique_ptr, so the pointer stays valid when the vector grows, until
    // that group is deleted.
    return group < groups_.size() ? groups_[group].get() : nullptr;
}

void VYR7k_DriverKeyset::CreateFramoraGroup(std::span<const std::uint32_t> buttons)
{
    // Read once before the loop, so all buttons get the same number even if the vector grows
    // meanwhile. This method adds no entry itself; AddFramoraButtonToGroup creates missing groups.
    const std::uint32_t group = FramoraGroupCount();
    if (!QNL_Driver_FramoraLCDButtonControl::IsGroupNumber(int(group)))
        return;
    for (std::uint32_t index : buttons)
        if (QNL_Driver_FramoraLCDButtonControl* button = FramoraButtonAt(index))
            button->SetButtonGroup(int(group));
}

void VYR7k_DriverKeyset::UpdateFramoraGroup(std::uint32_t group, std::span<const std::uint32_t> buttons)
{
    CFramoraGroup* members = FramoraGroupAt(group);
    if (!members)
        return;
    members->Update(buttons);
    for (std::uint32_t index : buttons)
        if (QNL_Driver_FramoraLCDButtonControl* button = FramoraButtonAt(index))
            button->SetButtonGroup(int(group));
}

void VYR7k_DriverKeyset::DeleteFramoraGroup(std::uint32_t group)
{
    if (group >= groups_.size())
        return;
    // The groups from the deleted one on are told before the erase, while positions still match
    // the old numbers. Deleting 1 of four groups tells 1, 2 and 3; then 2 and 3 become 1 and 2.
    // Lower groups keep their numbers.
    for (std::size_t g = group; g < groups_.size(); ++g)
        groups_[g]->AGroupIsBeingDeleted(group);
    groups_.erase(groups_.begin() + group);
}

void VYR7k_DriverKeyset::RemoveFramoraButtonsFromGroups(std::span<const std::uint32_t> buttons)
{
    for (std::uint32_t index : buttons)
        if (QNL_Driver_FramoraLCDButtonControl* button = FramoraButtonAt(index))
            button->RemoveFromButtonGroup();
}

void VYR7k_DriverKeyset::CreateMoreFramoraGroups(std::uint32_t count)
{
    while (groups_.size() < count)
        groups_.push_back(std::make_unique<CFramoraGroup>());
}

void VYR7k_DriverKeyset::AddFramoraButtonToGroup(QNL_Driver_FramoraLCDButtonControl* button, std::uint32_t group)
{
    // Also bounds the growth below, as a number that is refused here never enlarges the vector.
    if (!QNL_Driver_FramoraLCDButtonControl::IsGroupNumber(int(group)))
        return;
    // Fills gaps with empty groups: with two groups present, adding to group 5 creates 2 to 5.
    if (group >= groups_.size())
        CreateMoreFramoraGroups(group + 1);
    groups_[group]->AddButton(button);
}

void VYR7k_DriverKeyset::RemoveFramoraButtonFromGroup(QNL_Driver_FramoraLCDButtonControl* button,
                                                      std::uint32_t group)
{
    if (CFramoraGroup* members = FramoraGroupAt(group))
        members->RemoveButton(button);
}

void VYR7k_DriverKeyset::SetFramoraGroupSelection(QNL_Driver_FramoraLCDButtonControl* button, std::uint32_t group)
{
    CFramoraGroup* members = FramoraGroupAt(group);
    if (!members)
        return;
    // The group already holds the new selection when the previous button is executed. A previous
    // button whose value is zero is left alone.
    QNL_Driver_FramoraLCDButtonControl* previous = members->SetCurrentSelection(button);
    if (previous && previous->Value() != 0)
        previous->Execute(1, 0, nullptr);
}
