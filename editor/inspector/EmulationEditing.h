// EmulationEditing: the emulation editors of the button, encoder, jog and
// fader pages without their widgets. The editor chooses a group of the
// emulated surface and a control in it, by name from the group's menu or by
// channel number; every change builds a new emulation action with no owning
// control and puts it into the container (or removes the action).
//
//   EmulationEditing editing(EmulationKind::Button, container);
//   editing.groupChosen(17);          // "mute": number 1, control 0
//   editing.numberTyped(12);          // shown as 8, control 7
//   view.show(editing.elements());
//
// Elements() is what the widgets show; the editor's widgets forward each
// change to the matching call and then show the elements again. A stored
// group outside the editor's table (archive input) shows the box on and
// both views hidden; nothing is looked up out of range. The container must
// outlive this object (the inspector owns both). Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace editor {
class QNLAction;
}

namespace editor::inspector {

class QNLActionContainer;

enum class EmulationKind { Button, Encoder, Jog, Fader };

// A group of the emulated surface: its controls and whether they are
// chosen by name.
struct EmulationGroupInfo {
    std::int32_t count;
    bool named;
};

// The group's record (`infoForGroup:`); none beyond the kind's table.
std::optional<EmulationGroupInfo> emulationGroupInfo(EmulationKind kind, std::int32_t group);
// The groups the group pop-up offers, 0 to n - 1 (0 for the jog editor).
std::int32_t emulationGroupCount(EmulationKind kind);
// The highest channel number the field and stepper take in the group.
std::int32_t emulationChannelLimit(EmulationKind kind, std::int32_t group);
// 0x106, 0x206, 0x506, 0x606.
std::int32_t emulationActionType(EmulationKind kind);
// The timecode display editor's title for a keyset emulation mode.
std::string timecodeEmulationTitle(std::uint32_t emulationMode);

class EmulationEditing {
public:
    // What the editor's elements show.
    struct Elements {
        bool checked = false;         // emulationCheckBox (tag 0)
        std::int32_t group = 0;       // tag of the group pop-up's item (tag 1)
        std::int32_t namedControl = 0; // tag of the named-control item (tag 2)
        std::int64_t number = 0;      // number field and stepper (tags 3, 4)
        bool nameShown = false;       // controlNameEnabler
        bool numberShown = false;     // controlNumberEnabler
        bool operator==(const Elements&) const = default;
    };

    EmulationEditing(EmulationKind kind, QNLActionContainer& container);

    EmulationKind kind() const { return kind_; }
    std::int32_t actionType() const { return emulationActionType(kind_); }
    const Elements& elements() const { return elements_; }

    // The controls' changes; each stores a new action or none.
    void checkBoxChanged(bool on);
    void groupChosen(std::int32_t group);
    void namedControlChosen(std::int32_t control);
    void numberTyped(std::int64_t value);
    void stepperChanged(std::int64_t value);
    // Shows the container's action, or the empty state.
    void updateForNewAction();

    // A new action from the elements (none outside the table).
    std::unique_ptr<QNLAction> makeNewEmulationAction() const;

private:
    void setupForNewGroupSelection(std::int32_t group);
    void storeNewAction();

    EmulationKind kind_;
    QNLActionContainer& container_;
    Elements elements_;
};

} // namespace editor::inspector
