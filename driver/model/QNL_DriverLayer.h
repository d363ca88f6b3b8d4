// QNL_DriverLayer: one of the four layers of a driver keyset: control
// groups, each an ordered list of controls, and display groups, each an
// ordered list of displays. An object's position in its group is its index;
// a position may be empty (no class for the type code), so that positions
// stay equal to indices. Lookups answer null for a group or index the layer
// does not hold, and for an empty position.
//
// A layer is built fresh from its init tables or from one layer dictionary
// of the archive; a subclass supplies the group counts and the init
// records and calls the building steps in its constructor. The layer owns
// its controls and displays.
//
// Driver run-loop thread only.
#pragma once

#include "driver/model/VYR7kDriverInitTables.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace platform {
class Plist;
class PlistDictionary;
}
class QNL_DriverControl;
class QNL_DriverKeyset;
class QNL_DriverModelData;

class QNL_DriverLayer {
public:
    virtual ~QNL_DriverLayer();
    QNL_DriverLayer(const QNL_DriverLayer&) = delete;
    QNL_DriverLayer& operator=(const QNL_DriverLayer&) = delete;

    // The layer's index, 0 to 3, in its keyset.
    unsigned LayerIndex() const { return layerIndex_; }
    QNL_DriverKeyset* Keyset() const { return keyset_; }
    virtual QNL_DriverControl* ControlAt(unsigned group, unsigned control);
    virtual QNL_DriverControl* DisplayAt(unsigned group, unsigned display);
    std::uint32_t ControlGroupCount() const { return std::uint32_t(controlGroups_.size()); }
    std::uint32_t DisplayGroupCount() const { return std::uint32_t(displayGroups_.size()); }
    // Positions of the group, empty ones included; 0 past the groups.
    std::uint32_t ControlsInGroup(unsigned group) const;
    std::uint32_t DisplaysInGroup(unsigned group) const;

    // The layer starts driving the surface: every display, then every
    // control with feedback that can show itself now.
    virtual void UpdateDisplays();
    virtual void UpdateControlStates();
    // Redraws each display of the main display group whose action lists
    // the name of the control.
    void EncoderUserNameChanged(std::uint32_t group, std::uint32_t control);
    // The keyset's emulated display scroll amount changed: every display
    // hears of it.
    void EmulationScrollAmountChanged();
    // Every display, then every control, stops driving the surface.
    virtual void Deactivate();

    virtual std::uint32_t NumGroups() const = 0;
    virtual std::uint32_t MaxControlsPerGroup() const = 0;
    virtual std::uint32_t NumDisplayGroups() const = 0;
    virtual std::uint32_t MaxDisplaysPerGroup() const = 0;
    // The group's first init record, or null.
    virtual const QNL_DriverInitRecord* ControlInitDataForGroup(std::uint32_t group) const = 0;
    virtual const QNL_DriverInitRecord* DisplayInitDataForGroup(std::uint32_t group) const = 0;

protected:
    QNL_DriverLayer(QNL_DriverModelData* model, QNL_DriverKeyset* keyset, unsigned layerIndex);

    using Group = std::vector<std::unique_ptr<QNL_DriverControl>>;

    // Building fresh: every group from its init records, up to the first
    // empty name.
    void CreateControls();
    void CreateDisplays();
    // Building from a layer dictionary: every archived group ("QNLGroups",
    // "QNLDisplays"), also beyond the counts; the lamp flags come from the
    // init records.
    void CreateControlsFromArchive(const platform::PlistDictionary& layer);
    void CreateDisplaysFromArchive(const platform::PlistDictionary& layer);
    // Control groups missing at the end are built fresh; display groups are
    // not completed.
    void CheckForMissingGroups();

    virtual void UpdateDisplaysInGroup(std::uint32_t group);
    virtual void UpdateControlsInGroup(std::uint32_t group);

private:
    // One position for each record up to the first empty name, empty ones
    // included.
    template <class Make>
    Group CreateFromRecords(const QNL_DriverInitRecord* records, std::uint32_t group, std::uint32_t max, Make make);
    Group CreateGroup(std::uint32_t group);
    Group CreateDisplayGroup(std::uint32_t group);
    Group CreateGroupFromArchive(const std::vector<platform::Plist>& controls, std::uint32_t group);
    Group CreateDisplayGroupFromArchive(const std::vector<platform::Plist>& displays, std::uint32_t group);

    QNL_DriverModelData* model_;
    QNL_DriverKeyset* keyset_;
    unsigned layerIndex_;
    std::vector<Group> controlGroups_;
    std::vector<Group> displayGroups_;
};
