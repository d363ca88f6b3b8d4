// QNLPropertyEdits: the controller's handlers of the inspector's edit
// notifications and the setters behind them. Each setter changes the model,
// sends the change to the driver at once, registers the inverse with the
// controller's undo manager where the edit is undoable (latch, colours,
// actions and display functions, each one step also when it is copied to
// all four layers) and moves the selection back to the edited control.
//
// Values travel as lists with one entry per layer written: every layer when
// the edit is copied to all layers, else the one layer. A control that does
// not have the property is skipped; a lookup that finds no control does
// nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::app {
struct Notification;
class UserInfo;
} // namespace platform::app

namespace editor {

class QNLAction;
class QNLControl;
class QNLController;

// Where an edit goes: keyset, layer, data group (or display group) and
// control (or display).
struct QNLEditTarget {
    std::int32_t keyset = 0;
    std::int32_t layer = 0;
    std::int32_t group = 0;
    std::int32_t control = 0;
};

class QNLPropertyEdits {
public:
    using Handler = std::function<void(const platform::app::Notification&)>;
    using Observe = std::function<void(const char* name, Handler handler)>;
    // An action entry: none stands for no action.
    using ActionList = std::vector<std::shared_ptr<const QNLAction>>;

    explicit QNLPropertyEdits(QNLController& controller);

    // Registers the handlers of the inspector's notifications.
    void registerHandlers(const Observe& observe);

    void handleUserNameChange(const platform::app::UserInfo& info);
    void handleDisplayUserNameChange(const platform::app::UserInfo& info);
    void handleLatchStyleChange(const platform::app::UserInfo& info);
    void handleOnColorChange(const platform::app::UserInfo& info);
    void handleOffColorChange(const platform::app::UserInfo& info);
    void handleBrightnessChange(const platform::app::UserInfo& info);
    void handleJogSensitivityChange(const platform::app::UserInfo& info);
    void handleJoystickSensitivityChange(const platform::app::UserInfo& info);
    void handleInsertEditedAction(const platform::app::UserInfo& info);
    void handleDeleteAction(const platform::app::UserInfo& info);
    void handleInsertEditedDisplayAction();
    void handleDeleteDisplayAction();

    void undoableSetUserName(const std::string& name, QNLEditTarget target, bool copyToAllLayers);
    void undoableSetDisplayUserName(const std::string& name, QNLEditTarget target, bool copyToAllLayers);
    void undoableSetLatchStyle(std::vector<std::int64_t> values, QNLEditTarget target, bool copyToAllLayers);
    void undoableSetOnColor(std::vector<std::int64_t> values, QNLEditTarget target, bool copyToAllLayers);
    void undoableSetOffColor(std::vector<std::int64_t> values, QNLEditTarget target, bool copyToAllLayers);
    void undoableSetBrightness(std::vector<std::int64_t> values, QNLEditTarget target, bool copyToAllLayers);
    void undoableSetJogSensitivity(std::vector<std::int64_t> values, QNLEditTarget target, bool copyToAllLayers);
    void undoableSetJoystickSensitivity(std::vector<std::int64_t> values, QNLEditTarget target,
                                        bool copyToAllLayers);
    void undoableInsertAction(ActionList actions, QNLEditTarget target, const std::string& undoName,
                              bool copyToAllLayers);
    void undoableInsertDisplayAction(std::shared_ptr<const QNLAction> action, QNLEditTarget target,
                                     const std::string& undoName);

    // One control property of the table in the source.
    struct Property;

private:
    using ValueSetter = void (QNLPropertyEdits::*)(std::vector<std::int64_t>, QNLEditTarget, bool);
    void applyValueList(const platform::app::UserInfo& info, const char* valueKey, ValueSetter setter);
    std::vector<std::int32_t> layersWritten(std::int32_t layer, bool copyToAllLayers) const;
    QNLEditTarget propertyTarget() const;
    QNLEditTarget actionTarget() const;
    QNLEditTarget displayTarget() const;
    void setPlain(const Property& property, const std::vector<std::int64_t>& values, QNLEditTarget target,
                  bool copyToAllLayers);
    void setColor(const Property& property, std::vector<std::int64_t> values, QNLEditTarget target,
                  bool copyToAllLayers);
    void moveSelectionTo(QNLEditTarget target, bool visibleEditorUpdate);
    bool isSelectedControl(const QNLControl* control) const;

    QNLController& controller_;
};

} // namespace editor
