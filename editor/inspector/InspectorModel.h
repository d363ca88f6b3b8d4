// InspectorModel: the inspector without its window. It follows the
// inspected control or display from the selection notifications, keeps
// the edited-action container filled with a copy of its action, and turns
// every change of the panel's controls into the notification that the
// application controller makes an undoable edit of (each with
// "QNLCopyToLayers"). It never changes the model itself.
//
//   InspectorModel inspector(bundle);          // observes the default centre
//   controller.setEditedActionSource(&inspector.editedAction());
//   inspector.changed = [&] { window.refresh(inspector); };
//   keysEditor.actionEdited -> inspector.actionParameterChanged();
//
// The display flag follows the inspected object's type on every change,
// local or remote, so an edit never posts the notification of the other
// kind. Main thread only; notifications are delivered synchronously, so
// the controller has made its edit when a post returns.
#pragma once

#include "editor/inspector/QNLActionContainer.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace platform {
class Bundle;
}

namespace platform::app {
class UserInfo;
}

namespace editor {
class QNLControl;
}

namespace editor::inspector {

class InspectorModel {
public:
    // `bundle` gives the localised title prefix; may be nullptr.
    explicit InspectorModel(const platform::Bundle* bundle);
    ~InspectorModel();
    InspectorModel(const InspectorModel&) = delete;
    InspectorModel& operator=(const InspectorModel&) = delete;

    QNLActionContainer& editedAction() { return editedAction_; }
    QNLControl* inspectedControl() const { return theControl_; }
    bool controlIsADisplay() const { return controlIsADisplay_; }
    std::int32_t currentActionType() const { return currentActionType_; }
    // The page shown: the inspected object's type code (0 to 13).
    std::int32_t selectedEditor() const { return selectedEditor_; }
    // "Inspector: F1 (K1 Layer 1)".
    const std::string& title() const { return title_; }
    // The action's descriptor on one line (" | " for each line break), or
    // the text for nothing assigned.
    std::string actionDescriptor() const;
    bool deleteActionEnabled() const { return editedAction_.action() != nullptr; }
    // The tab of the edited action, when it names one.
    std::optional<std::string> actionTab() const { return editedAction_.editorTabID(); }
    // The tab view's delegate: no "EMUL" while the keyset has emulation
    // mode 0.
    bool shouldSelectTab(const std::string& identifier) const;

    bool copyToAllLayers() const { return copyToAllLayers_; }
    void setCopyToAllLayers(bool copy) { copyToAllLayers_ = copy; }

    // An editor edited, made or removed the container's action.
    void actionParameterChanged();
    void deleteAction();
    void userNameChanged(const std::string& name);
    // A built-in command's name for the inspected object (`changeUserName:`):
    // posted as a name change; the panel then shows the object's name again.
    void changeUserName(const std::string& name);
    // The pixel size of the built-in command titles.
    int builtInCommandsFontSize() const { return builtInCommandsFontSize_; }
    void latchChanged(bool latched);
    void onColorChanged(std::int32_t color);
    void offColorChanged(std::int32_t color);
    void brightnessChanged(std::int32_t brightness);
    void sensitivityChanged(std::int32_t sensitivity);
    void joystickSensitivityChanged(std::int32_t sensitivity);

    // Another object is about to be inspected (or the same one with a
    // fresh copy of its action): what the user typed for the old one and
    // did not enter must go, before the window shows the new one.
    std::function<void()> objectWillChange;
    // The inspected object or the action changed: the window refreshes.
    std::function<void()> changed;
    // The inspected object's properties changed (name, latch, colours,
    // sliders) but the action in the container stayed.
    std::function<void()> propertiesChanged;

private:
    void handleControlSelection(const platform::app::UserInfo& info);
    void handleControlPropertyChange(const platform::app::UserInfo& info);
    void updateForNewControl(QNLControl* control);
    void post(const char* controlName, const char* displayName, platform::app::UserInfo info);

    const platform::Bundle* bundle_;
    QNLActionContainer editedAction_;
    QNLControl* theControl_ = nullptr;
    bool controlIsADisplay_ = false;
    bool copyToAllLayers_ = false;
    int builtInCommandsFontSize_ = 12;
    std::int32_t selectedEditor_ = 0;
    std::int32_t currentActionType_ = 0;
    std::string title_;
};

} // namespace editor::inspector
