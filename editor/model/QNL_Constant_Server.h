// QNL_Constant_Server: the surface description service. It answers what
// the layout tables do not: the number of layers, the names that action
// descriptors use, the mapping between the on-screen picture's groups and
// cells and the model's data groups and indexes, display widths and name
// sources, expander windows, group names and icon and image names.
//
// The base holds the tables that do not depend on the console model and
// declares the model-specific questions as hooks (which log and answer
// 0, false or none); VYR7100_Constant_Server answers them for this console.
// The application makes one VYR7100_Constant_Server at start; the last one
// constructed is the default instance until it is destroyed. Every table is
// fixed data; record lookups hand out entries that live for the program.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace editor {

using OptionalName = std::optional<std::string_view>;

// Where a display's name list comes from: a data group, its first index,
// how many names and the display's width in characters.
struct SourceControlGroup {
    std::int32_t group;
    std::int32_t first;
    std::int32_t count;
    std::int32_t width;
};

// The shape of an emulated display: encoders shown and width.
struct EmulatedDisplayInfo {
    std::int32_t encoders;
    std::int32_t width;
};

// A position on screen or in the model: group and index (or cell).
struct GroupPosition {
    std::int32_t group;
    std::int32_t index;
};

class QNL_Constant_Server {
public:
    static constexpr std::int32_t kNumLayers = 4;

    // The instance constructed last and still alive; none before.
    static QNL_Constant_Server* defaultConstantServer();
    // Tests: forget the default instance.
    static void resetDefaultConstantServer();

    QNL_Constant_Server();
    virtual ~QNL_Constant_Server();
    QNL_Constant_Server(const QNL_Constant_Server&) = delete;
    QNL_Constant_Server& operator=(const QNL_Constant_Server&) = delete;

    std::int32_t numLayers() const { return kNumLayers; }

    // Name tables. Texts with "%@" and "%.0f" are format texts for the
    // caller to fill: the vertical number, the horizontal number, then the
    // window name.
    OptionalName specialModeDescriptor(std::int32_t mode) const;
    std::string_view midiModeDescriptor(std::int32_t mode) const;
    std::string_view captureModeFormatString(std::int32_t locationType) const;
    std::string_view captureModeShortFormatString(std::int32_t locationType) const;
    OptionalName mouseActionString(std::int32_t operation) const;
    OptionalName buttonEmulationGroupName(std::int32_t group) const;
    OptionalName encoderEmulationGroupName(std::int32_t group) const;
    OptionalName buttonEmulationControlNameControl(std::int32_t group, std::int32_t control) const;

    // On-screen picture <-> model. The first answers false and leaves
    // `out` as it is for a group outside the picture.
    virtual bool onscreenGroupAndControlToDataGroupIndexAndControlIndex(std::int32_t group, std::int32_t cell,
                                                                        GroupPosition& out) const;
    // Leaves out.group as the caller set it where the data position has no
    // on-screen group.
    virtual void modelDataGroupIDAndControlIndexToOnscreenGroupAndControl(std::int32_t group, std::int32_t index,
                                                                          GroupPosition& out) const;
    virtual std::int32_t onscreenTrackballGroupIDForTrackball(std::int32_t trackball) const;
    virtual std::int32_t trackballDataGroupID() const;
    virtual bool onscreenGroupContainsChannelControls(std::int32_t group) const;

    // Displays.
    virtual std::int32_t lcdDisplayGroupID() const;
    virtual std::int32_t tcDisplayGroupID() const;
    virtual std::int32_t idForLCDDisplayLine(std::int32_t display, std::int32_t line) const;
    virtual std::int32_t idForTimecodeDisplay(std::int32_t display) const;
    virtual std::int32_t widthOfDisplayInGroup(std::int32_t display, std::int32_t group) const;
    virtual const SourceControlGroup* sourceControlGroupFromGroupAndDisplay(std::int32_t group,
                                                                            std::int32_t display) const;
    virtual const SourceControlGroup* sourceButtonGroupFromGroupAndDisplay(std::int32_t group,
                                                                           std::int32_t display) const;
    virtual const EmulatedDisplayInfo* emulatedDisplayInfoFromGroupAndDisplay(std::int32_t group,
                                                                              std::int32_t display) const;
    virtual void modelDataDisplayGroupIDAndControlIndexToOnscreenDisplayGroupAndControl(std::int32_t group,
                                                                                        std::int32_t index,
                                                                                        GroupPosition& out) const;
    virtual bool onscreenDisplayGroupAndControlToDataDisplayGroupIndexAndControlIndex(std::int32_t group,
                                                                                      std::int32_t cell,
                                                                                      GroupPosition& out) const;

    // Expander windows, group names and images.
    virtual std::int32_t peripheralCount() const;
    virtual OptionalName nibNameForPeripheralAtIndex(std::int32_t index) const;
    virtual OptionalName groupIconNameForGroup(std::int32_t group) const;
    virtual OptionalName dataModelGroupNameForGroup(std::int32_t group) const;
    // "" for a colour outside 0 to 7 (the base: none).
    virtual OptionalName lcdButtonOnImageNameAtIndex(std::int32_t color) const;
    virtual OptionalName lcdButtonOffImageNameAtIndex(std::int32_t color) const;
    virtual OptionalName lcdButtonSelectedOnImageNameAtIndex(std::int32_t color) const;
    virtual OptionalName lcdButtonSelectedOffImageNameAtIndex(std::int32_t color) const;
};

class VYR7100_Constant_Server : public QNL_Constant_Server {
public:
    bool onscreenGroupAndControlToDataGroupIndexAndControlIndex(std::int32_t group, std::int32_t cell,
                                                                GroupPosition& out) const override;
    void modelDataGroupIDAndControlIndexToOnscreenGroupAndControl(std::int32_t group, std::int32_t index,
                                                                  GroupPosition& out) const override;
    std::int32_t onscreenTrackballGroupIDForTrackball(std::int32_t trackball) const override;
    std::int32_t trackballDataGroupID() const override;
    bool onscreenGroupContainsChannelControls(std::int32_t group) const override;
    std::int32_t lcdDisplayGroupID() const override;
    std::int32_t tcDisplayGroupID() const override;
    std::int32_t idForLCDDisplayLine(std::int32_t display, std::int32_t line) const override;
    std::int32_t idForTimecodeDisplay(std::int32_t display) const override;
    std::int32_t widthOfDisplayInGroup(std::int32_t display, std::int32_t group) const override;
    const SourceControlGroup* sourceControlGroupFromGroupAndDisplay(std::int32_t group,
                                                                    std::int32_t display) const override;
    const EmulatedDisplayInfo* emulatedDisplayInfoFromGroupAndDisplay(std::int32_t group,
                                                                      std::int32_t display) const override;
    void modelDataDisplayGroupIDAndControlIndexToOnscreenDisplayGroupAndControl(std::int32_t group,
                                                                                std::int32_t index,
                                                                                GroupPosition& out) const override;
    bool onscreenDisplayGroupAndControlToDataDisplayGroupIndexAndControlIndex(std::int32_t group, std::int32_t cell,
                                                                              GroupPosition& out) const override;
    std::int32_t peripheralCount() const override;
    OptionalName nibNameForPeripheralAtIndex(std::int32_t index) const override;
    OptionalName groupIconNameForGroup(std::int32_t group) const override;
    OptionalName dataModelGroupNameForGroup(std::int32_t group) const override;
    OptionalName lcdButtonOnImageNameAtIndex(std::int32_t color) const override;
    OptionalName lcdButtonOffImageNameAtIndex(std::int32_t color) const override;
    OptionalName lcdButtonSelectedOnImageNameAtIndex(std::int32_t color) const override;
    OptionalName lcdButtonSelectedOffImageNameAtIndex(std::int32_t color) const override;
};

} // namespace editor
