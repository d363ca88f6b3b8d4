/*
 * Keeps the emulation editor's visible state and the container's action in step. User changes
 * update the elements first and then build a whole new action from them, while
 * updateForNewAction() fills the elements from the stored action and leaves the container alone.
 * Both directions consult the group tables, which say whether a control is picked by name, by
 * number or not at all.
 */
#include "editor/inspector/EmulationEditing.h"

#include "editor/inspector/QNLActionContainer.h"
#include "editor/model/ActionTypeCodes.h"
#include "editor/model/QNLEmulationAction.h"
#include "editor/model/QNL_Constant_Server.h"

#include <algorithm>
#include <span>

namespace editor::inspector {

namespace {

// This count marks a group as numbered; what the user can enter stops earlier, at
// emulationChannelLimit().
constexpr std::int32_t kChannelStrip = 128;

// The emulated button groups, index = group: controls, chosen by name.
constexpr EmulationGroupInfo kButtonGroups[] = {
    {5, true},  {8, false}, {4, true},  {4, true},  {6, true},  {4, true},  {1, false},
    {1, false}, {1, false}, {9, true},  {1, false}, {4, true},  {5, true},  {2, true},
    {9, true},  {kChannelStrip, false}, {kChannelStrip, false}, {kChannelStrip, false},
    {kChannelStrip, false}, {kChannelStrip, false}, {kChannelStrip, false},
};
// "pot", "fader", "display scroll"; the fader editor has the same groups.
constexpr EmulationGroupInfo kEncoderGroups[] = {{kChannelStrip, false}, {kChannelStrip, false}, {1, false}};
// The jog wheel is one control, whatever the group.
constexpr EmulationGroupInfo kJogGroup {1, false};

constexpr std::int32_t kChannelLimit = 8;
constexpr std::int32_t kWideChannelLimit = 9; // the strips that carry a ninth (master) channel
constexpr std::int32_t kButtonTouchSensorGroup = 20;
constexpr std::int32_t kEncoderFaderGroup = 1;

std::span<const EmulationGroupInfo> groupTable(EmulationKind kind)
{
    switch (kind) {
    case EmulationKind::Button:
        return kButtonGroups;
    case EmulationKind::Encoder:
    case EmulationKind::Fader:
        return kEncoderGroups;
    case EmulationKind::Jog:
        break;
    }
    // The jog has no table, which makes its group count 0. emulationGroupInfo() answers for it
    // before looking here.
    return {};
}

// The button editor has one menu of names for each of groups 0 to 19.
bool hasNameMenu(EmulationKind kind, std::int32_t group)
{
    return kind == EmulationKind::Button && group >= 0 && group < kButtonTouchSensorGroup;
}

} // namespace

std::optional<EmulationGroupInfo> emulationGroupInfo(EmulationKind kind, std::int32_t group)
{
    if (kind == EmulationKind::Jog)
        return kJogGroup;
    const auto table = groupTable(kind);
    // The group can come from a stored action as well as from the pop-up, so it may lie outside
    // the table on either side.
    if (group < 0 || std::size_t(group) >= table.size())
        return std::nullopt;
    return table[std::size_t(group)];
}

std::int32_t emulationGroupCount(EmulationKind kind) { return std::int32_t(groupTable(kind).size()); }

std::int32_t emulationChannelLimit(EmulationKind kind, std::int32_t group)
{
    // Every fader group takes nine channels, but only one button group and one encoder group do.
    // Button group 17 therefore stops at 8 and button group 20 at 9.
    const bool wide = kind == EmulationKind::Fader || (kind == EmulationKind::Button && group == kButtonTouchSensorGroup)
        || (kind == EmulationKind::Encoder && group == kEncoderFaderGroup);
    return wide ? kWideChannelLimit : kChannelLimit;
}

std::int32_t emulationActionType(EmulationKind kind)
{
    switch (kind) {
    case EmulationKind::Encoder:
        return action_type::kEncoderEmulation;
    case EmulationKind::Jog:
        return action_type::kJogEmulation;
    case EmulationKind::Fader:
        return action_type::kFaderEmulation;
    case EmulationKind::Button:
        break;
    }
    return action_type::kButtonEmulation;
}

std::string timecodeEmulationTitle(std::uint32_t emulationMode)
{
    // Any mode other than 1, including 0, reads as B.
    return std::string("Emulation Mode ") + (emulationMode == 1 ? "A" : "B") + " Timecode Display";
}

EmulationEditing::EmulationEditing(EmulationKind kind, QNLActionContainer& container)
    : kind_(kind), container_(container)
{
}

void EmulationEditing::setupForNewGroupSelection(std::int32_t group)
{
    // Button group 0 is named, so its menu appears with control 0 selected. Button group 17 is
    // numbered and starts at 1, and button group 6 has a single control, so neither view is shown
    // and the number is 0.
    const auto info = emulationGroupInfo(kind_, group);
    if (info && info->named && hasNameMenu(kind_, group)) {
        elements_.numberShown = false;
        elements_.group = group;
        elements_.namedControl = 0;
        elements_.nameShown = true;
        return;
    }
    elements_.nameShown = false;
    const bool numbered = info && info->count >= 2;
    elements_.number = numbered ? 1 : 0;
    elements_.numberShown = numbered;
}

std::unique_ptr<QNLAction> EmulationEditing::makeNewEmulationAction() const
{
    // The jog has no choice to make, so the elements are not consulted.
    if (kind_ == EmulationKind::Jog)
        return std::make_unique<QNLJogEmulationAction>(nullptr, 0, 0, false, true);
    const std::int32_t group = elements_.group;
    const auto info = emulationGroupInfo(kind_, group);
    // storeNewAction() passes this null on to the container, just as unticking the box does.
    if (!info)
        return nullptr;
    // Control 0 stands for a single-control group and for a number below 1. Otherwise the shown
    // number is one more than the control: 8 in button group 17 gives control 7. Capping at the
    // group's count happens in 64 bits, before the value is narrowed.
    std::int32_t control = 0;
    if (info->named)
        control = elements_.namedControl;
    else if (info->count >= 2 && elements_.number > 0)
        control = std::int32_t(std::min<std::int64_t>(elements_.number, info->count) - 1);
    switch (kind_) {
    case EmulationKind::Encoder:
        return std::make_unique<QNLEncoderEmulationAction>(nullptr, group, control, info->named, info->count == 1);
    case EmulationKind::Fader:
        return std::make_unique<QNLFaderEmulationAction>(nullptr, group, control, info->named, false);
    case EmulationKind::Button:
    case EmulationKind::Jog:
        break;
    }
    return std::make_unique<QNLButtonEmulationAction>(nullptr, group, control, info->named, info->count == 1);
}

void EmulationEditing::storeNewAction() { container_.setAction(makeNewEmulationAction()); }

void EmulationEditing::checkBoxChanged(bool on)
{
    // The selection is reset before anything is stored, so ticking the box in the button editor
    // builds an action for group 0, control 0.
    setupForNewGroupSelection(0);
    elements_.checked = on;
    if (on)
        storeNewAction();
    else
        container_.setAction(nullptr);
}

void EmulationEditing::groupChosen(std::int32_t group)
{
    elements_.checked = true;
    // setupForNewGroupSelection() records the group only for named groups, so it must be set here
    // for the numbered ones before the action is built.
    elements_.group = group;
    setupForNewGroupSelection(group);
    storeNewAction();
}

void EmulationEditing::namedControlChosen(std::int32_t control)
{
    elements_.namedControl = control;
    storeNewAction();
}

void EmulationEditing::numberTyped(std::int64_t value)
{
    // The elements keep the clamped number, so a typed 0 shows as 1 and a typed 12 in button group
    // 17 as 8.
    elements_.number = std::clamp<std::int64_t>(value, 1, emulationChannelLimit(kind_, elements_.group));
    storeNewAction();
}

void EmulationEditing::stepperChanged(std::int64_t value)
{
    // Only the upper end is limited here. A value below 1 stays in the elements and produces
    // control 0.
    elements_.number = std::min<std::int64_t>(value, emulationChannelLimit(kind_, elements_.group));
    storeNewAction();
}

void EmulationEditing::updateForNewAction()
{
    const auto* action = container_.actionAs<QNLEmulationAction>();
    elements_.checked = action && action->actionType() == actionType();
    // Both views are hidden first, so each early return below leaves a consistent display. Group
    // and number keep their earlier values on those paths.
    elements_.nameShown = false;
    elements_.numberShown = false;
    if (!elements_.checked || kind_ == EmulationKind::Jog)
        return;
    const std::int32_t group = action->emulatedGroup();
    const auto info = emulationGroupInfo(kind_, group);
    if (!info)
        return; // a group this editor does not offer: the box alone
    elements_.group = group;
    if (action->displayControlAsName()) {
        // An action stored by name in a group without a menu, such as button group 20, shows the
        // ticked box and the group only.
        if (!hasNameMenu(kind_, group))
            return;
        const QNL_Constant_Server* names = QNL_Constant_Server::defaultConstantServer();
        // A control the constant server has no name for leaves the menu's previous item selected;
        // the stored action is not changed.
        if (names && names->buttonEmulationControlNameControl(group, action->emulatedControl()))
            elements_.namedControl = action->emulatedControl();
        elements_.nameShown = true;
        return;
    }
    if (info->count < 2) {
        elements_.number = 0;
        return;
    }
    // The stored control is shown without applying the channel limit, so control 40 appears as 41.
    // Widening before the addition keeps the largest 32-bit control from overflowing.
    elements_.number = std::int64_t(action->emulatedControl()) + 1;
    elements_.numberShown = true;
}

} // namespace editor::inspector
