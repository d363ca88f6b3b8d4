/*
 * Builds a layer's groups of controls and displays and passes drawing, activation and shutdown on
 * to them. Building runs either from init records or from an archive dictionary, and both paths
 * get their objects from the factory that QNL_DriverStandardControls::ControlCreator() returns.
 * Both append to controlGroups_ and displayGroups_, where a group's place in the vector is its
 * number, so building has to start from empty vectors. After an archive build,
 * CheckForMissingGroups() adds the control groups the archive left out. The driving methods then
 * walk the stored groups and skip empty positions.
 */
#include "driver/model/QNL_DriverLayer.h"

#include "driver/model/QNL_DriverDisplayControl.h"

#include "driver/actions/QNL_DriverAction.h"
#include "driver/actions/QNL_Driver_Constants.h"
#include "driver/model/QNL_DriverControl.h"
#include "driver/model/QNL_DriverDisplayControl.h"
#include "driver/model/QNL_DriverStandardControls.h"
#include "ipc/ArchiveKeys.h"
#include "platform/plist/Plist.h"

namespace {

using Group = std::vector<std::unique_ptr<QNL_DriverControl>>;

// Both indices are tested before use, so a bad group, a bad index and an empty position all give
// null.
QNL_DriverControl* At(const std::vector<Group>& groups, unsigned group, unsigned index)
{
    return group < groups.size() && index < groups[group].size() ? groups[group][index].get() : nullptr;
}

// A group past the end is a no-op. UpdateDisplays() relies on this: it counts to
// NumDisplayGroups(), while an archive may have supplied fewer display groups.
template <class F>
void ForEachIn(const std::vector<Group>& groups, std::uint32_t group, F f)
{
    if (group >= groups.size())
        return;
    for (const auto& object : groups[group])
        if (object)
            f(*object);
}

} // namespace

// No groups are built here, because the group counts and init records come from pure virtuals that
// a base constructor cannot dispatch to a subclass.
QNL_DriverLayer::QNL_DriverLayer(QNL_DriverModelData* model, QNL_DriverKeyset* keyset, unsigned layerIndex)
    : model_(model), keyset_(keyset), layerIndex_(layerIndex)
{
}

// Defaulted here because destroying the owned controls needs the complete QNL_DriverControl type,
// which the header only forward-declares.
QNL_DriverLayer::~QNL_DriverLayer() = default;

QNL_DriverControl* QNL_DriverLayer::ControlAt(unsigned group, unsigned control)
{
    return At(controlGroups_, group, control);
}

QNL_DriverControl* QNL_DriverLayer::DisplayAt(unsigned group, unsigned display)
{
    return At(displayGroups_, group, display);
}

std::uint32_t QNL_DriverLayer::ControlsInGroup(unsigned group) const
{
    return group < controlGroups_.size() ? std::uint32_t(controlGroups_[group].size()) : 0;
}

std::uint32_t QNL_DriverLayer::DisplaysInGroup(unsigned group) const
{
    return group < displayGroups_.size() ? std::uint32_t(displayGroups_[group].size()) : 0;
}

// ---------------------------------------------------------------------------
// Building

void QNL_DriverLayer::CreateControls()
{
    // CreateGroup(g) must land at position g, which holds only if controlGroups_ is empty when the
    // loop starts.
    for (std::uint32_t g = 0; g < NumGroups(); ++g)
        controlGroups_.push_back(CreateGroup(g));
}

void QNL_DriverLayer::CreateDisplays()
{
    for (std::uint32_t g = 0; g < NumDisplayGroups(); ++g)
        displayGroups_.push_back(CreateDisplayGroup(g));
}

// Shared by controls and displays; `make` is the one step that differs, the factory call for a
// single record.
template <class Make>
QNL_DriverLayer::Group QNL_DriverLayer::CreateFromRecords(const QNL_DriverInitRecord* records, std::uint32_t group,
                                                          std::uint32_t max, Make make)
{
    Group made;
    QNL_DriverStandardControls* factory = QNL_DriverStandardControls::ControlCreator();
    // The limit is tested before the name, so a table filled to `max` needs no terminating record.
    // With max 4 and the names "A", "B", "", the group gets two positions. Null records give an
    // empty group.
    for (std::uint32_t i = 0; records && i < max && records[i].name[0] != '\0'; ++i) {
        const QNL_DriverControlPlace place {model_, keyset_, this, group, i};
        // A null is stored when there is no factory or it makes nothing. Skipping the record
        // instead would shift later objects away from the index in their place.
        made.push_back(factory ? make(*factory, records[i], place) : nullptr);
    }
    return made;
}

QNL_DriverLayer::Group QNL_DriverLayer::CreateGroup(std::uint32_t group)
{
    return CreateFromRecords(ControlInitDataForGroup(group), group, MaxControlsPerGroup(),
                             [](QNL_DriverStandardControls& factory, const QNL_DriverInitRecord& record,
                                const QNL_DriverControlPlace& place) {
                                 return factory.CreateControlFromType(record.type, record.name, place,
                                                                      record.respondsToMIDI);
                             });
}

QNL_DriverLayer::Group QNL_DriverLayer::CreateDisplayGroup(std::uint32_t group)
{
    // Unlike the control version, this passes no respondsToMIDI flag, since
    // CreateDisplayFromType() takes none.
    return CreateFromRecords(DisplayInitDataForGroup(group), group, MaxDisplaysPerGroup(),
                             [](QNL_DriverStandardControls& factory, const QNL_DriverInitRecord& record,
                                const QNL_DriverControlPlace& place) {
                                 return factory.CreateDisplayFromType(record.type, record.name, place);
                             });
}

void QNL_DriverLayer::CreateControlsFromArchive(const platform::PlistDictionary& layer)
{
    const platform::PlistArray* groups = layer.array(archive_keys::layer::kGroups);
    if (!groups)
        return;
    for (const platform::Plist& group : *groups) {
        const platform::PlistArray* controls = group.asArray();
        // ControlGroupCount() is read before the push, so it equals the number the new group is
        // about to get. An element that is not an array still adds an empty group, which keeps the
        // numbers of the groups after it.
        controlGroups_.push_back(controls ? CreateGroupFromArchive(*controls, ControlGroupCount()) : Group());
    }
}

void QNL_DriverLayer::CreateDisplaysFromArchive(const platform::PlistDictionary& layer)
{
    const platform::PlistArray* groups = layer.array(archive_keys::layer::kDisplays);
    if (!groups)
        return;
    for (const platform::Plist& group : *groups) {
        const platform::PlistArray* displays = group.asArray();
        displayGroups_.push_back(displays ? CreateDisplayGroupFromArchive(*displays, DisplayGroupCount()) : Group());
    }
}

// Each archive element yields exactly one position, null if it is not a dictionary or the factory
// makes nothing. That is why made.size() serves as the element's index.
QNL_DriverLayer::Group QNL_DriverLayer::CreateGroupFromArchive(const platform::PlistArray& controls,
                                                               std::uint32_t group)
{
    Group made;
    // Consulted only for the respondsToMIDI flag. With null records, or at a position of
    // MaxControlsPerGroup() or more, the flag is false.
    const QNL_DriverInitRecord* records = ControlInitDataForGroup(group);
    QNL_DriverStandardControls* factory = QNL_DriverStandardControls::ControlCreator();
    for (const platform::Plist& element : controls) {
        const auto i = std::uint32_t(made.size());
        // The archive carries no lamp flag: it comes from the init record.
        const bool respondsToMIDI = records && i < MaxControlsPerGroup() && records[i].respondsToMIDI;
        const platform::PlistDictionary* control = element.asDictionary();
        const QNL_DriverControlPlace place {model_, keyset_, this, group, i};
        made.push_back(factory && control ? factory->CreateControlFromArchive(*control, place, respondsToMIDI)
                                          : nullptr);
    }
    return made;
}

QNL_DriverLayer::Group QNL_DriverLayer::CreateDisplayGroupFromArchive(const platform::PlistArray& displays,
                                                                      std::uint32_t group)
{
    Group made;
    QNL_DriverStandardControls* factory = QNL_DriverStandardControls::ControlCreator();
    for (const platform::Plist& element : displays) {
        const platform::PlistDictionary* display = element.asDictionary();
        const QNL_DriverControlPlace place {model_, keyset_, this, group, std::uint32_t(made.size())};
        made.push_back(factory && display ? factory->CreateDisplayFromArchive(*display, place) : nullptr);
    }
    return made;
}

// Call this after CreateControlsFromArchive(): it starts at the first number not yet stored. If
// NumGroups() is 5 and the archive held 3 groups, groups 3 and 4 are built from init records. If
// the archive held 5 or more, nothing is added.
void QNL_DriverLayer::CheckForMissingGroups()
{
    for (std::uint32_t g = ControlGroupCount(); g < NumGroups(); ++g)
        controlGroups_.push_back(CreateGroup(g));
}

// ---------------------------------------------------------------------------
// Driving the surface

void QNL_DriverLayer::UpdateDisplays()
{
    for (std::uint32_t g = 0; g < NumDisplayGroups(); ++g)
        UpdateDisplaysInGroup(g);
}

void QNL_DriverLayer::UpdateControlStates()
{
    for (std::uint32_t g = 0; g < NumGroups(); ++g)
        UpdateControlsInGroup(g);
}

void QNL_DriverLayer::UpdateDisplaysInGroup(std::uint32_t group)
{
    ForEachIn(displayGroups_, group, [](QNL_DriverControl& display) { display.Display(); });
}

void QNL_DriverLayer::UpdateControlsInGroup(std::uint32_t group)
{
    // Displays are redrawn unconditionally, but a control is activated only if it responds to MIDI
    // and can be shown at this moment.
    ForEachIn(controlGroups_, group, [](QNL_DriverControl& control) {
        if (control.RespondsToMIDI() && control.IsCurrentlyDisplayable())
            control.Activate();
    });
}

void QNL_DriverLayer::EmulationScrollAmountChanged()
{
    for (std::uint32_t g = 0; g < DisplayGroupCount(); ++g)
        ForEachIn(displayGroups_, g, [](QNL_DriverControl& display) {
            // Displays are stored as plain QNL_DriverControl pointers, so the cast picks out those
            // that know about scrolling and passes over the others.
            if (auto* text = dynamic_cast<QNL_DriverDisplayControl*>(&display))
                text->EmulationScrollAmountChanged();
        });
}

void QNL_DriverLayer::Deactivate()
{
    // Counts the stored groups rather than NumDisplayGroups() and NumGroups(), so archived groups
    // beyond those numbers are deactivated as well.
    for (std::uint32_t g = 0; g < DisplayGroupCount(); ++g)
        ForEachIn(displayGroups_, g, [](QNL_DriverControl& display) { display.Deactivate(); });
    for (std::uint32_t g = 0; g < ControlGroupCount(); ++g)
        ForEachIn(controlGroups_, g, [](QNL_DriverControl& control) { control.Deactivate(); });
}

void QNL_DriverLayer::EncoderUserNameChanged(std::uint32_t group, std::uint32_t control)
{
    QNL_Driver_Constants* constants = QNL_Driver_Constants::DriverConstants();
    if (!constants)
        return;
    // Only the main display group is searched, and a display without an action is skipped.
    ForEachIn(displayGroups_, constants->MainDisplayGroupID(), [group, control](QNL_DriverControl& display) {
        const QNL_DriverAction* action = display.Action();
        if (action && action->ListsControlName(group, control))
            display.Display();
    });
}
