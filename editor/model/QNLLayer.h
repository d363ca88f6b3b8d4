// QNLLayer: one complete set of the surface's controls and displays, in 41
// control groups and 4 display groups (the console's numbers); a keyset
// owns four.
//
// The base holds the group logic (building groups from layout records,
// reading and completing an archive, clamped lookups, action modes); the
// console's VYR7100Layer supplies the numbers, the layout and emulation
// tables and the control factories. Layers are made through VYR7100Layer's
// factory functions, which run the hooks once the object exists. A layer's
// group lists keep their length for its whole life.
#pragma once

#include "editor/model/LayoutTables.h"
#include "editor/model/QNLControl.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace platform {
class Plist;
class PlistDictionary;
}

namespace editor {

class QNLKeyset;
class QNLModelData;

class QNLLayer {
public:
    using ControlGroup = std::vector<std::unique_ptr<QNLControl>>;

    virtual ~QNLLayer();
    QNLLayer(const QNLLayer&) = delete;
    QNLLayer& operator=(const QNLLayer&) = delete;

    QNLModelData* owner() const;
    QNLKeyset* keyset() const { return keyset_; }
    std::int32_t index() const { return index_; }
    const std::vector<ControlGroup>& groups() const { return groups_; }
    const std::vector<ControlGroup>& displayGroups() const { return displayGroups_; }

    // The group is clamped to the layer's groups; an index outside the
    // group gives the group's first control. None only for a layer without
    // groups or an empty group.
    QNLControl* controlForGroupAtIndex(std::int32_t group, std::int32_t index) const;
    QNLControl* displayControlForGroupAtIndex(std::int32_t group, std::int32_t index) const;

    void setAllControlsToActionMode(std::int32_t mode);
    // Pairs the controls by group and index; `source` comes from the same
    // layout.
    void copyFromLayerWithoutEmulation(const QNLLayer& source);

    // Writes "QNLGroups" and "QNLDisplays".
    void writeTo(platform::PlistDictionary& archive) const;

    // Surface numbers; the base answers 0.
    virtual std::int32_t numGroups() const;
    virtual std::int32_t numDisplayGroups() const;
    virtual std::int32_t maxControlsPerGroup() const;
    virtual std::int32_t maxDisplaysPerGroup() const;
    virtual std::int32_t minControlsPerGroup() const;
    virtual std::int32_t minDisplaysPerGroup() const;
    // The layout records of a group; empty outside the table (the base has
    // none).
    virtual std::span<const layout::LayoutRecord> controlInitDataForGroupID(std::int32_t group) const;
    virtual std::span<const layout::LayoutRecord> displayInitDataForGroupID(std::int32_t group) const;

    // A new control of the class of `type` (none outside 0 to 13; the base
    // gives none).
    virtual std::unique_ptr<QNLControl> controlFromTypeWithName(std::int32_t type, std::string name,
                                                                const ControlPlacement& placement);
    // A control from its archive dictionary at that place (none for a type
    // code without class; the base logs and gives none).
    virtual std::unique_ptr<QNLControl> createControlFromArchiveForGroupAndControlIndex(
        const platform::PlistDictionary& archive, std::int32_t group, std::int32_t index);
    // The default emulation of a control or display position (none where
    // the tables give none; the base logs and gives none).
    virtual std::unique_ptr<QNLAction> createEmulatedActionForControl(QNLControl* control);
    virtual std::unique_ptr<QNLAction> createEmulatedActionForDisplay(QNLControl* display);

protected:
    QNLLayer(QNLKeyset* keyset, std::int32_t index);

    void createControls();
    ControlGroup createGroupWithID(std::int32_t group);
    ControlGroup createDisplayGroupWithID(std::int32_t group);
    // Builds the groups from an archive with repair (groups past the
    // layer's counts ignored, a group read up to its first control without
    // class, then completed from the table).
    void readArchive(const platform::PlistDictionary& archive);
    void checkGroupForMissingControlsGroupID(ControlGroup& group, std::int32_t groupID);
    void checkGroupForMissingDisplaysGroupID(ControlGroup& group, std::int32_t groupID);
    void checkForMissingGroups();
    void checkForMissingDisplayGroups();

private:
    ControlPlacement placementOf(std::int32_t group, std::int32_t index);
    ControlGroup buildGroup(std::span<const layout::LayoutRecord> records, std::int32_t group, std::int32_t capacity,
                            std::int32_t max);
    void completeGroup(ControlGroup& list, std::span<const layout::LayoutRecord> records, std::int32_t group,
                       std::int32_t max);
    ControlGroup readGroup(const platform::Plist& element, std::int32_t group, std::int32_t max);

    QNLKeyset* keyset_;
    std::int32_t index_;
    std::vector<ControlGroup> groups_;
    std::vector<ControlGroup> displayGroups_;
};

class VYR7100Layer : public QNLLayer {
public:
    // `initWithOwner:index:andKeyset:`: every group fresh from the tables.
    static std::unique_ptr<VYR7100Layer> createWithIndexAndKeyset(std::int32_t index, QNLKeyset* keyset);
    // `initFromArchive:withOwner:index:andKeyset:`, with repair.
    static std::unique_ptr<VYR7100Layer> createFromArchiveWithIndexAndKeyset(const platform::PlistDictionary& archive,
                                                                            std::int32_t index, QNLKeyset* keyset);

    std::int32_t numGroups() const override;
    std::int32_t numDisplayGroups() const override;
    std::int32_t maxControlsPerGroup() const override;
    std::int32_t maxDisplaysPerGroup() const override;
    std::int32_t minControlsPerGroup() const override;
    std::int32_t minDisplaysPerGroup() const override;
    std::span<const layout::LayoutRecord> controlInitDataForGroupID(std::int32_t group) const override;
    std::span<const layout::LayoutRecord> displayInitDataForGroupID(std::int32_t group) const override;
    std::unique_ptr<QNLControl> controlFromTypeWithName(std::int32_t type, std::string name,
                                                        const ControlPlacement& placement) override;
    std::unique_ptr<QNLControl> createControlFromArchiveForGroupAndControlIndex(
        const platform::PlistDictionary& archive, std::int32_t group, std::int32_t index) override;
    std::unique_ptr<QNLAction> createEmulatedActionForControl(QNLControl* control) override;
    std::unique_ptr<QNLAction> createEmulatedActionForDisplay(QNLControl* display) override;

private:
    VYR7100Layer(QNLKeyset* keyset, std::int32_t index) : QNLLayer(keyset, index) {}
};

} // namespace editor
