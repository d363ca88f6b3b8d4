/*
 * Holds one layer of a keyset as two parallel lists of groups, controls and displays, in which the
 * position in the list is the group number and the position in the group is the control index. The
 * base class builds, reads, completes, copies and writes these lists; the sizes, layout records
 * and control creation come through virtual hooks, which VYR7100Layer answers from the layout
 * tables. A fresh layer is filled from the tables alone, while an archived one is read first and
 * then topped up from the same tables. Both factories construct the object before filling it, and
 * a layer is usable only after that second step.
 */
#include "editor/model/QNLLayer.h"

#include "editor/model/ActionTypeCodes.h"
#include "editor/model/QNLKeyset.h"
#include "editor/model/QNLStandardActionTypes.h"
#include "ipc/ArchiveKeys.h"
#include "platform/log/Log.h"
#include "platform/plist/Plist.h"

#include <algorithm>

namespace editor {

namespace {

using platform::Plist;
using platform::PlistArray;
using platform::PlistDictionary;

// The two numbers are treated differently when out of range: the group goes to the nearest end,
// the index goes back to 0. With 3 groups of 8 controls, group 9 and index 9 give group 2, control
// 0, not control 7. Null comes back only when there are no groups or the chosen group is empty.
// The pointer stays owned by the list.
QNLControl* clampedLookup(const std::vector<QNLLayer::ControlGroup>& groups, std::int32_t group, std::int32_t index)
{
    if (groups.empty())
        return nullptr;
    // Relies on the empty test above: with no groups the upper bound would be -1, below the lower
    // bound 0, which std::clamp does not allow.
    const auto g = static_cast<std::size_t>(std::clamp<std::int32_t>(group, 0, std::int32_t(groups.size()) - 1));
    const auto& list = groups[g];
    if (list.empty())
        return nullptr;
    const bool inside = index >= 0 && static_cast<std::size_t>(index) < list.size();
    return list[inside ? index : 0].get();
}

// The nesting order is part of the format, since readArchive takes group numbers and control
// indexes from array positions. Pointers are used unchecked because the code that fills the lists
// stops at a null control instead of storing it.
Plist groupsArchive(const std::vector<QNLLayer::ControlGroup>& groups)
{
    PlistArray out;
    out.reserve(groups.size());
    for (const auto& group : groups) {
        PlistArray controls;
        controls.reserve(group.size());
        for (const auto& control : group) {
            PlistDictionary d;
            control->writeTo(d);
            controls.emplace_back(std::move(d));
        }
        out.emplace_back(std::move(controls));
    }
    return out;
}

// Emulation kind of the control table -> the emulation class's code.
std::int32_t emulationActionType(layout::EmulationKind kind)
{
    switch (kind) {
    case layout::EmulationKind::Button:
        return action_type::kButtonEmulation;
    case layout::EmulationKind::Encoder:
        return action_type::kEncoderEmulation;
    case layout::EmulationKind::Jog:
        return action_type::kJogEmulation;
    case layout::EmulationKind::Fader:
        return action_type::kFaderEmulation;
    // Display kinds land here too. The 0 does not stop the caller, which still hands it to
    // QNLStandardActionTypes as the type.
    default:
        return 0;
    }
}

// Emulation kind of the display table -> the emulated function's code.
std::int32_t emulatedDisplayType(layout::EmulationKind kind)
{
    switch (kind) {
    // Both line kinds map to one code, so the code alone no longer tells them apart.
    case layout::EmulationKind::LCDLine:
    case layout::EmulationKind::FramoraLCDLine:
        return action_type::kLCDDisplayEmulation;
    case layout::EmulationKind::TimecodeDisplay:
        return action_type::kTimecodeDisplayEmulation;
    default:
        return 0;
    }
}

} // namespace

// --- QNLLayer

QNLLayer::QNLLayer(QNLKeyset* keyset, std::int32_t index) : keyset_(keyset), index_(index) {}

QNLLayer::~QNLLayer() = default;

// Asked through the keyset on each call, so a later setOwner on the keyset takes effect here
// without an update. Null for a layer without a keyset and when the keyset has no model.
QNLModelData* QNLLayer::owner() const { return keyset_ ? keyset_->owner() : nullptr; }

QNLControl* QNLLayer::controlForGroupAtIndex(std::int32_t group, std::int32_t index) const
{
    return clampedLookup(groups_, group, index);
}

QNLControl* QNLLayer::displayControlForGroupAtIndex(std::int32_t group, std::int32_t index) const
{
    return clampedLookup(displayGroups_, group, index);
}

void QNLLayer::setAllControlsToActionMode(std::int32_t mode)
{
    // Iterates over addresses so that the member lists themselves are reached; listing the vectors
    // by value would need copies, which unique_ptr elements forbid.
    for (auto* groups : { &groups_, &displayGroups_ })
        for (auto& group : *groups)
            for (auto& control : group)
                control->setActionMode(mode);
}

// Pairs controls by position and changes only the overlap. Copying a group of 6 into one of 8
// updates controls 0 to 5 and leaves 6 and 7 as they were. No control is created, removed or
// replaced, so pointers into this layer stay valid.
void QNLLayer::copyFromLayerWithoutEmulation(const QNLLayer& source)
{
    auto copyGroups = [](std::vector<ControlGroup>& to, const std::vector<ControlGroup>& from) {
        for (std::size_t g = 0; g < to.size() && g < from.size(); ++g)
            for (std::size_t i = 0; i < to[g].size() && i < from[g].size(); ++i)
                to[g][i]->copyFromWithoutEmulation(*from[g][i]);
    };
    copyGroups(groups_, source.groups_);
    copyGroups(displayGroups_, source.displayGroups_);
}

void QNLLayer::writeTo(PlistDictionary& archive) const
{
    archive.set(archive_keys::layer::kGroups, groupsArchive(groups_));
    archive.set(archive_keys::layer::kDisplays, groupsArchive(displayGroups_));
}

// Zero counts make the base class an empty layer: createControls builds nothing and readArchive
// accepts no group until a subclass overrides them.
std::int32_t QNLLayer::numGroups() const { return 0; }
std::int32_t QNLLayer::numDisplayGroups() const { return 0; }
std::int32_t QNLLayer::maxControlsPerGroup() const { return 0; }
std::int32_t QNLLayer::maxDisplaysPerGroup() const { return 0; }
std::int32_t QNLLayer::minControlsPerGroup() const { return 0; }
std::int32_t QNLLayer::minDisplaysPerGroup() const { return 0; }

std::span<const layout::LayoutRecord> QNLLayer::controlInitDataForGroupID(std::int32_t) const { return {}; }
std::span<const layout::LayoutRecord> QNLLayer::displayInitDataForGroupID(std::int32_t) const { return {}; }

std::unique_ptr<QNLControl> QNLLayer::controlFromTypeWithName(std::int32_t, std::string, const ControlPlacement&)
{
    // Null is the signal to stop: completeGroup ends the group at the first record that gives no
    // control.
    return nullptr;
}

std::unique_ptr<QNLControl> QNLLayer::createControlFromArchiveForGroupAndControlIndex(const PlistDictionary&,
                                                                                      std::int32_t, std::int32_t)
{
    platform::log::error("QNLLayer subclasses must override createControlFromArchive");
    return nullptr;
}

std::unique_ptr<QNLAction> QNLLayer::createEmulatedActionForControl(QNLControl*)
{
    platform::log::error("QNLLayer subclasses must override createEmulatedActionForControl");
    return nullptr;
}

std::unique_ptr<QNLAction> QNLLayer::createEmulatedActionForDisplay(QNLControl*)
{
    platform::log::error("QNLLayer subclasses must override createEmulatedActionForDisplay");
    return nullptr;
}

ControlPlacement QNLLayer::placementOf(std::int32_t group, std::int32_t index)
{
    return ControlPlacement { keyset_, this, group, index };
}

// Calls virtual hooks, so it must run after construction; from the base constructor it would see
// the zero counts and build nothing. Calling it again destroys the existing controls, and pointers
// obtained from earlier lookups dangle.
void QNLLayer::createControls()
{
    groups_.clear();
    groups_.reserve(numGroups());
    for (std::int32_t g = 0; g < numGroups(); ++g)
        groups_.push_back(createGroupWithID(g));
    displayGroups_.clear();
    displayGroups_.reserve(numDisplayGroups());
    for (std::int32_t g = 0; g < numDisplayGroups(); ++g)
        displayGroups_.push_back(createDisplayGroupWithID(g));
}

QNLLayer::ControlGroup QNLLayer::buildGroup(std::span<const layout::LayoutRecord> records, std::int32_t group,
                                            std::int32_t capacity, std::int32_t max)
{
    ControlGroup list;
    // Only reserves memory; the number of controls is decided by completeGroup. With capacity 4
    // and max 8, 10 records reserve 8 places and 2 records reserve 4.
    list.reserve(std::max<std::size_t>(capacity, std::min<std::size_t>(records.size(), max)));
    completeGroup(list, records, group, max);
    return list;
}

// The minimum serves only as a reserve size. A group with fewer usable records ends up shorter
// than it.
QNLLayer::ControlGroup QNLLayer::createGroupWithID(std::int32_t group)
{
    return buildGroup(controlInitDataForGroupID(group), group, minControlsPerGroup(), maxControlsPerGroup());
}

QNLLayer::ControlGroup QNLLayer::createDisplayGroupWithID(std::int32_t group)
{
    return buildGroup(displayInitDataForGroupID(group), group, minDisplaysPerGroup(), maxDisplaysPerGroup());
}

// Appends fresh controls for the records from the list's count on, until
// an empty name or `max` controls.
void QNLLayer::completeGroup(ControlGroup& list, std::span<const layout::LayoutRecord> records, std::int32_t group,
                             std::int32_t max)
{
    // Each pass either appends one control or leaves the loop, so r always equals the list's count
    // and a control's index equals its record number. A list of 5 facing 8 records continues with
    // records 5, 6 and 7.
    for (std::size_t r = list.size(); r < records.size() && list.size() < static_cast<std::size_t>(max); ++r) {
        // Leaving the loop, not skipping the record, keeps that match: a skipped record would
        // shift every later control one place down from its record.
        if (records[r].name.empty())
            break;
        auto control = controlFromTypeWithName(records[r].type, records[r].name, placementOf(group, std::int32_t(r)));
        if (!control)
            break;
        list.push_back(std::move(control));
    }
}

// Adds at the tail only, so controls already read keep their places and settings. The list must
// therefore be an unbroken run from index 0, which readGroup guarantees by stopping at its first
// failure.
void QNLLayer::checkGroupForMissingControlsGroupID(ControlGroup& group, std::int32_t groupID)
{
    completeGroup(group, controlInitDataForGroupID(groupID), groupID, maxControlsPerGroup());
}

void QNLLayer::checkGroupForMissingDisplaysGroupID(ControlGroup& group, std::int32_t groupID)
{
    completeGroup(group, displayInitDataForGroupID(groupID), groupID, maxDisplaysPerGroup());
}

// Looks at the number of groups, not their contents; short groups are completed separately while
// being read. With 2 groups present and 5 expected, groups 2, 3 and 4 are built from the tables.
void QNLLayer::checkForMissingGroups()
{
    for (auto g = static_cast<std::int32_t>(groups_.size()); g < numGroups(); ++g)
        groups_.push_back(createGroupWithID(g));
}

void QNLLayer::checkForMissingDisplayGroups()
{
    for (auto g = static_cast<std::int32_t>(displayGroups_.size()); g < numDisplayGroups(); ++g)
        displayGroups_.push_back(createDisplayGroupWithID(g));
}

// Reads one group element: controls in order up to the first element that
// gives no control (not a dictionary, or a type code without class), and
// never more than `max`, so a damaged archive cannot grow a group.
QNLLayer::ControlGroup QNLLayer::readGroup(const Plist& element, std::int32_t group, std::int32_t max)
{
    ControlGroup list;
    const PlistArray* controls = element.asArray();
    // An element that is not an array gives an empty list, which readArchive then fills from the
    // tables, so one damaged group falls back to its defaults and the others are kept.
    if (!controls)
        return list;
    list.reserve(std::min<std::size_t>(controls->size(), max));
    for (const Plist& item : *controls) {
        if (list.size() >= static_cast<std::size_t>(max))
            break;
        const PlistDictionary* d = item.asDictionary();
        auto control = d ? createControlFromArchiveForGroupAndControlIndex(*d, group, std::int32_t(list.size()))
                         : nullptr;
        // Items after a bad one are dropped even if they are sound. If item 3 of 8 fails, controls
        // 0 to 2 come from the archive and the rest are made fresh from the layout records.
        if (!control)
            break;
        list.push_back(std::move(control));
    }
    return list;
}

// Replaces both lists. Groups beyond the expected count are ignored, and a missing key leaves its
// list empty at first. Display groups are completed here, but missing control groups are not: the
// caller has to run checkForMissingGroups afterwards.
void QNLLayer::readArchive(const PlistDictionary& archive)
{
    groups_.clear();
    displayGroups_.clear();
    if (const PlistArray* groups = archive.array(archive_keys::layer::kGroups)) {
        groups_.reserve(numGroups());
        for (std::size_t g = 0; g < groups->size() && g < static_cast<std::size_t>(numGroups()); ++g) {
            ControlGroup list = readGroup((*groups)[g], std::int32_t(g), maxControlsPerGroup());
            checkGroupForMissingControlsGroupID(list, std::int32_t(g));
            groups_.push_back(std::move(list));
        }
    }
    if (const PlistArray* displays = archive.array(archive_keys::layer::kDisplays)) {
        displayGroups_.reserve(numDisplayGroups());
        for (std::size_t g = 0; g < displays->size() && g < static_cast<std::size_t>(numDisplayGroups()); ++g) {
            ControlGroup list = readGroup((*displays)[g], std::int32_t(g), maxDisplaysPerGroup());
            checkGroupForMissingDisplaysGroupID(list, std::int32_t(g));
            displayGroups_.push_back(std::move(list));
        }
    }
    checkForMissingDisplayGroups();
}

// --- VYR7100Layer

std::unique_ptr<VYR7100Layer> VYR7100Layer::createWithIndexAndKeyset(std::int32_t index, QNLKeyset* keyset)
{
    std::unique_ptr<VYR7100Layer> layer(new VYR7100Layer(keyset, index));
    layer->createControls();
    return layer;
}

std::unique_ptr<VYR7100Layer> VYR7100Layer::createFromArchiveWithIndexAndKeyset(const PlistDictionary& archive,
                                                                                std::int32_t index,
                                                                                QNLKeyset* keyset)
{
    std::unique_ptr<VYR7100Layer> layer(new VYR7100Layer(keyset, index));
    layer->readArchive(archive);
    // Without this step an archive with too few control groups would leave the list short, and
    // lookups for an absent group would quietly return a control of the last one present.
    layer->checkForMissingGroups();
    return layer;
}

std::int32_t VYR7100Layer::numGroups() const { return layout::kNumGroups; }
std::int32_t VYR7100Layer::numDisplayGroups() const { return layout::kNumDisplayGroups; }
std::int32_t VYR7100Layer::maxControlsPerGroup() const { return layout::kMaxControlsPerGroup; }
std::int32_t VYR7100Layer::maxDisplaysPerGroup() const { return layout::kMaxDisplaysPerGroup; }
std::int32_t VYR7100Layer::minControlsPerGroup() const { return layout::kMinControlsPerGroup; }
std::int32_t VYR7100Layer::minDisplaysPerGroup() const { return layout::kMinDisplaysPerGroup; }

std::span<const layout::LayoutRecord> VYR7100Layer::controlInitDataForGroupID(std::int32_t group) const
{
    return layout::controlRecords(group);
}

std::span<const layout::LayoutRecord> VYR7100Layer::displayInitDataForGroupID(std::int32_t group) const
{
    return layout::displayRecords(group);
}

std::unique_ptr<QNLControl> VYR7100Layer::controlFromTypeWithName(std::int32_t type, std::string name,
                                                                  const ControlPlacement& placement)
{
    return QNLControl::createWithTypeAndName(type, std::move(name), placement);
}

std::unique_ptr<QNLControl> VYR7100Layer::createControlFromArchiveForGroupAndControlIndex(
    const PlistDictionary& archive, std::int32_t group, std::int32_t index)
{
    return QNLControl::createWithArchive(archive, ControlPlacement { keyset(), this, group, index });
}

// Finds the row by the control's own group and index, so the result depends on its position and
// not on its name or current assignment. A null control, or a position without a row, gives no
// action.
std::unique_ptr<QNLAction> VYR7100Layer::createEmulatedActionForControl(QNLControl* control)
{
    if (!control)
        return nullptr;
    const auto row = layout::controlEmulation(control->groupID(), control->controlIndex());
    if (!row)
        return nullptr;
    // Filled by position, and the first two values have the same type, so swapping group and
    // control would still compile.
    const EmulationAssignment assignment { static_cast<std::int32_t>(row->emulatedGroup),
                                           static_cast<std::int32_t>(row->emulatedControl), row->named,
                                           row->onlyControlInGroup };
    return QNLStandardActionTypes::createEmulationAction(emulationActionType(row->kind), control, assignment);
}

// Works like the control variant but on the display table, and passes on a single source number in
// place of an EmulationAssignment.
std::unique_ptr<QNLAction> VYR7100Layer::createEmulatedActionForDisplay(QNLControl* display)
{
    if (!display)
        return nullptr;
    const auto row = layout::displayEmulation(display->groupID(), display->controlIndex());
    if (!row)
        return nullptr;
    return QNLStandardActionTypes::createEmulatedDisplayFunction(emulatedDisplayType(row->kind), display,
                                                                 static_cast<std::int32_t>(row->source));
}

} // namespace editor
