/*
 * Turns edit notifications into changes of the model, the driver and the selection. A handler
 * reads the new value and the copy flag from the notification, picks a target from the current
 * selection and passes both to a setter with one value per layer written. The setter looks up the
 * control of each layer, writes the model and then tells the messenger, if there is one. The
 * latch, colour and action setters also collect the old values and register a call to themselves
 * with those values, so undo and redo run through the same code as the first edit. The handlers
 * check that a model is loaded; the target helpers and the setters rely on that check.
 */
#include "editor/app/QNLPropertyEdits.h"

#include "editor/app/QNLController.h"
#include "editor/app/QNLNotificationNames.h"
#include "editor/app/QNL_PrivateMessenger.h"
#include "editor/model/ActionTypeCodes.h"
#include "editor/model/QNLControl.h"
#include "editor/model/QNLModelData.h"
#include "editor/model/QNLNULLAction.h"
#include "editor/model/QNL_Constant_Server.h"

#include "platform/app/NotificationCenter.h"

namespace editor {

namespace {

namespace key = notification_key;
namespace note = notification;
using platform::app::UserInfo;

// Each of these casts gives null for a control of another class. The entries of kProperties use
// them both to test whether a property applies and to reach the setters of the concrete class.
QNL4WayControl* fourWay(QNLControl& c) { return dynamic_cast<QNL4WayControl*>(&c); }
QNLMultiColorButtonControl* multiColor(QNLControl& c) { return dynamic_cast<QNLMultiColorButtonControl*>(&c); }
QNLJogControl* jog(QNLControl& c) { return dynamic_cast<QNLJogControl*>(&c); }
QNLJoystickControl* joystick(QNLControl& c) { return dynamic_cast<QNLJoystickControl*>(&c); }

// A notification without the flag counts as an edit of one layer only.
bool copyToLayers(const UserInfo& info) { return info.boolValue(key::kCopyToLayers).value_or(false); }

} // namespace

// One control property: whether a control has it, its value, its setter
// and the driver's property code.
struct QNLPropertyEdits::Property {
    // Sent to the messenger to name the property that changed; the new value is not sent with it.
    std::int32_t code;
    // Must have returned true for a control before get or set is called on it: most of those
    // dereference the result of a cast without a check of their own.
    bool (*applies)(QNLControl&);
    // Values of every property travel as 64-bit integers, so one list type serves flags, colours
    // and sensitivities; set narrows or converts back to what the control takes.
    std::int64_t (*get)(QNLControl&);
    void (*set)(QNLControl&, std::int64_t);
};

namespace {

// The table of edited properties, in driver code order where they have one.
const struct {
    // The initialisers below are matched to these members by position, so a new property must be
    // inserted at the same place in both lists. Brightness is stricter than the other entries: the
    // control must report the four-way type as well as pass the cast. The table has static
    // storage, which setColor needs because its undo steps keep a reference to an entry and it
    // recognises the on colour by the entry's address.
    QNLPropertyEdits::Property latch, onColor, brightness, offColor, jogSensitivity, joystickSensitivity;
} kProperties {
    { control_property::kLatch, [](QNLControl&) { return true; },
      [](QNLControl& c) { return std::int64_t(c.latched()); }, [](QNLControl& c, std::int64_t v) { c.setLatched(v); } },
    { control_property::kColor, [](QNLControl& c) { return fourWay(c) || multiColor(c); },
      [](QNLControl& c) { return std::int64_t(fourWay(c) ? fourWay(c)->onColor() : multiColor(c)->onColor()); },
      [](QNLControl& c, std::int64_t v) {
          // The same order of tests as in the getter, so a value is read from and written to the
          // same class.
          if (fourWay(c))
              fourWay(c)->setOnColor(std::int32_t(v));
          else
              multiColor(c)->setOnColor(std::int32_t(v));
      } },
    { control_property::kBrightness,
      [](QNLControl& c) { return c.qnlControlType() == control_type::kFourWay && fourWay(c) != nullptr; },
      [](QNLControl& c) { return std::int64_t(fourWay(c)->brightness()); },
      [](QNLControl& c, std::int64_t v) { fourWay(c)->setBrightness(std::int32_t(v)); } },
    { control_property::kOffColor, [](QNLControl& c) { return multiColor(c) != nullptr; },
      [](QNLControl& c) { return std::int64_t(multiColor(c)->offColor()); },
      [](QNLControl& c, std::int64_t v) { multiColor(c)->setOffColor(std::int32_t(v)); } },
    { control_property::kJogSensitivity, [](QNLControl& c) { return jog(c) != nullptr; },
      [](QNLControl& c) { return std::int64_t(jog(c)->sensitivity()); },
      [](QNLControl& c, std::int64_t v) { jog(c)->setSensitivity(std::int32_t(v)); } },
    { control_property::kJoystickSensitivity, [](QNLControl& c) { return joystick(c) != nullptr; },
      [](QNLControl& c) { return std::int64_t(joystick(c)->joystickSensitivity()); },
      [](QNLControl& c, std::int64_t v) { joystick(c)->setJoystickSensitivity(std::uint64_t(v)); } },
};

} // namespace

// Keeps a reference only, so the controller must outlive this object.
QNLPropertyEdits::QNLPropertyEdits(QNLController& controller) : controller_(controller) {}

// Binds each notification name to one handler through the caller's observe function. The
// registered closures hold this object's address, so they must not be called after it is gone.
void QNLPropertyEdits::registerHandlers(const Observe& observe)
{
    auto on = [&](const char* name, void (QNLPropertyEdits::*handler)(const UserInfo&)) {
        // The member pointer is captured by value because the closure is called long after this
        // function and its parameters have gone.
        observe(name, [this, handler](const platform::app::Notification& n) { (this->*handler)(n.userInfo); });
    };
    on(note::kUserNameChange, &QNLPropertyEdits::handleUserNameChange);
    on(note::kDisplayUserNameChange, &QNLPropertyEdits::handleDisplayUserNameChange);
    on(note::kLatchChange, &QNLPropertyEdits::handleLatchStyleChange);
    on(note::kColorChange, &QNLPropertyEdits::handleOnColorChange);
    on(note::kOffColorChange, &QNLPropertyEdits::handleOffColorChange);
    on(note::kBrightnessChange, &QNLPropertyEdits::handleBrightnessChange);
    on(note::kJogSensChange, &QNLPropertyEdits::handleJogSensitivityChange);
    on(note::kJoySensChange, &QNLPropertyEdits::handleJoystickSensitivityChange);
    on(note::kInsertEditedAction, &QNLPropertyEdits::handleInsertEditedAction);
    on(note::kDeleteAction, &QNLPropertyEdits::handleDeleteAction);
    // The two display action handlers need nothing from the notification, so they do not fit the
    // signature that the helper above expects and are registered directly.
    observe(note::kInsertEditedDisplayAction, [this](const auto&) { handleInsertEditedDisplayAction(); });
    observe(note::kDeleteDisplayAction, [this](const auto&) { handleDeleteDisplayAction(); });
}

// Gives the layers in the order in which value lists are indexed: entry i of a list belongs to
// entry i of this result. With copying on, the layer argument is ignored, so four layers give 0,
// 1, 2, 3; with it off, layer 2 gives just 2. Callers that only need the length of a list pass 0
// as the layer.
std::vector<std::int32_t> QNLPropertyEdits::layersWritten(std::int32_t layer, bool copyToAllLayers) const
{
    if (!copyToAllLayers)
        return { layer };
    std::vector<std::int32_t> layers;
    for (std::int32_t l = 0; l < controller_.constantServer().numLayers(); ++l)
        layers.push_back(l);
    return layers;
}

// Target of the name and value edits, read from the model's own selection. The model is
// dereferenced unchecked, so the caller tests modelData() first.
QNLEditTarget QNLPropertyEdits::propertyTarget() const
{
    const QNLModelData* model = controller_.modelData();
    return { model->selectedKeysetIndex(), model->selectedLayerIndex(), model->selectedGroupIndex(),
             model->selectedControlIndex() };
}

// Target of control actions. Unlike propertyTarget it asks the controller, whose group and control
// here are the model data indices and not the onscreen ones that selectedGroup() and
// selectedControl() give.
QNLEditTarget QNLPropertyEdits::actionTarget() const
{
    return { controller_.selectedKeyset(), controller_.selectedLayer(), controller_.modelDataGroupIndex(),
             controller_.modelDataControlIndex() };
}

QNLEditTarget QNLPropertyEdits::displayTarget() const
{
    return { controller_.selectedKeyset(), controller_.selectedLayer(), controller_.selectedDisplayGroup(),
             controller_.selectedDisplay() };
}

// Compares object identity, not position. A null control is never the selected one, and the model
// is not touched in that case.
bool QNLPropertyEdits::isSelectedControl(const QNLControl* control) const
{
    return control && control == controller_.modelData()->selectedControl();
}

// Handlers --------------------------------------------------------------------

void QNLPropertyEdits::handleUserNameChange(const UserInfo& info)
{
    if (!controller_.modelData())
        return;
    // A notification without a string sets an empty name.
    const std::string* name = info.stringValue(key::kString);
    undoableSetUserName(name ? *name : std::string(), propertyTarget(), copyToLayers(info));
}

void QNLPropertyEdits::handleDisplayUserNameChange(const UserInfo& info)
{
    const QNLModelData* model = controller_.modelData();
    if (!model || !controller_.displaySelected())
        return;
    const std::string* name = info.stringValue(key::kString);
    // Keyset and layer come from the model here, while displayTarget takes them from the
    // controller.
    const QNLEditTarget target { model->selectedKeysetIndex(), model->selectedLayerIndex(),
                                 controller_.selectedDisplayGroup(), controller_.selectedDisplay() };
    undoableSetDisplayUserName(name ? *name : std::string(), target, copyToLayers(info));
}

// Shared path of the single-value edits: reads one value and repeats it for each layer to be
// written, then calls the setter. With copying on and four layers, a value of 3 becomes 3, 3, 3,
// 3; otherwise the list is a single 3. A flag becomes 1 or 0, and a value missing from the
// notification becomes 0. The setters take lists because undo has to restore values that may
// differ between layers.
void QNLPropertyEdits::applyValueList(const UserInfo& info, const char* valueKey, ValueSetter setter)
{
    if (!controller_.modelData())
        return;
    const bool copy = copyToLayers(info);
    // A number, or a flag for the latch.
    const std::int64_t value = info.intValue(valueKey).value_or(info.boolValue(valueKey).value_or(false));
    (this->*setter)(std::vector<std::int64_t>(layersWritten(0, copy).size(), value), propertyTarget(), copy);
}

void QNLPropertyEdits::handleLatchStyleChange(const UserInfo& info)
{
    applyValueList(info, key::kBool, &QNLPropertyEdits::undoableSetLatchStyle);
}

void QNLPropertyEdits::handleOnColorChange(const UserInfo& info)
{
    applyValueList(info, key::kColor, &QNLPropertyEdits::undoableSetOnColor);
}

void QNLPropertyEdits::handleOffColorChange(const UserInfo& info)
{
    applyValueList(info, key::kOffColor, &QNLPropertyEdits::undoableSetOffColor);
}

void QNLPropertyEdits::handleBrightnessChange(const UserInfo& info)
{
    applyValueList(info, key::kBrightness, &QNLPropertyEdits::undoableSetBrightness);
}

void QNLPropertyEdits::handleJogSensitivityChange(const UserInfo& info)
{
    applyValueList(info, key::kJogSens, &QNLPropertyEdits::undoableSetJogSensitivity);
}

void QNLPropertyEdits::handleJoystickSensitivityChange(const UserInfo& info)
{
    applyValueList(info, key::kJoySens, &QNLPropertyEdits::undoableSetJoystickSensitivity);
}

void QNLPropertyEdits::handleInsertEditedAction(const UserInfo& info)
{
    // Both the source and its action may be absent, and then nothing is edited.
    const QNLEditedActionSource* source = controller_.editedActionSource();
    const QNLAction* edited = source ? source->editedAction() : nullptr;
    if (!edited || !controller_.modelData())
        return;
    ActionList actions;
    // Every layer gets its own clone, so no two entries share an object with each other or with
    // the action still being edited.
    for (std::size_t i = 0; i < layersWritten(0, copyToLayers(info)).size(); ++i)
        actions.push_back(edited->clone());
    undoableInsertAction(std::move(actions), actionTarget(), "Edit Control Action", copyToLayers(info));
}

void QNLPropertyEdits::handleDeleteAction(const UserInfo& info)
{
    if (!controller_.modelData())
        return;
    // Deletion goes through the same setter as insertion, with placeholder entries instead of an
    // action, and so gets the same undo, driver and selection steps. One shared placeholder is
    // enough for all layers since the list holds pointers to const.
    const auto none = std::make_shared<const QNLNULLAction>();
    ActionList actions(layersWritten(0, copyToLayers(info)).size(), none);
    undoableInsertAction(std::move(actions), actionTarget(), "Delete Control Action", copyToLayers(info));
}

void QNLPropertyEdits::handleInsertEditedDisplayAction()
{
    const QNLEditedActionSource* source = controller_.editedActionSource();
    const QNLAction* edited = source ? source->editedAction() : nullptr;
    if (!edited || !controller_.modelData())
        return;
    undoableInsertDisplayAction(edited->clone(), displayTarget(), "Edit Display Function");
}

void QNLPropertyEdits::handleDeleteDisplayAction()
{
    // A null action clears the display's function.
    if (controller_.modelData())
        undoableInsertDisplayAction(nullptr, displayTarget(), "Delete Display Function");
}

// Plain setters ---------------------------------------------------------------

void QNLPropertyEdits::undoableSetUserName(const std::string& name, QNLEditTarget t, bool copyToAllLayers)
{
    // Despite its name this setter registers no undo step; the change is written and announced at
    // once.
    QNLModelData* model = controller_.modelData();
    QNL_PrivateMessenger* messenger = controller_.messenger();
    QNLControl* last = nullptr;
    for (std::int32_t layer : layersWritten(t.layer, copyToAllLayers)) {
        QNLControl* control = model->controlForKeysetLayerGroupAtIndex(t.keyset, layer, t.group, t.control);
        if (!control)
            return;
        control->setUserName(name);
        last = control;
        // The call carries the position and the property code but not the name, so the model is
        // written before it.
        if (messenger)
            messenger->updatePropertyForKeysetLayerGroupAndControl(control_property::kUserName, std::uint32_t(t.keyset),
                                                                   std::uint32_t(layer), std::uint32_t(t.group),
                                                                   std::uint32_t(t.control));
    }
    controller_.notifyOfControlUserNameChange(last);
}

void QNLPropertyEdits::undoableSetDisplayUserName(const std::string& name, QNLEditTarget t, bool copyToAllLayers)
{
    // Changes the model only: no message to the driver, no notification and no undo step.
    QNLModelData* model = controller_.modelData();
    for (std::int32_t layer : layersWritten(t.layer, copyToAllLayers)) {
        QNLControl* display = model->displayForKeysetLayerGroupAtIndex(t.keyset, layer, t.group, t.control);
        if (!display)
            return;
        display->setUserName(name);
    }
}

// Common body of the brightness and sensitivity setters: writes each layer's value and informs the
// driver, without undo, notification or change of selection.
void QNLPropertyEdits::setPlain(const Property& property, const std::vector<std::int64_t>& values,
                                QNLEditTarget t, bool copyToAllLayers)
{
    QNLModelData* model = controller_.modelData();
    QNL_PrivateMessenger* messenger = controller_.messenger();
    const auto layers = layersWritten(t.layer, copyToAllLayers);
    // Stops at the shorter list, so a value list that is too short leaves the remaining layers
    // alone and never reads past its end.
    for (std::size_t i = 0; i < layers.size() && i < values.size(); ++i) {
        QNLControl* control = model->controlForKeysetLayerGroupAtIndex(t.keyset, layers[i], t.group, t.control);
        if (!control)
            return;
        // Moves on to the next layer instead of ending the edit, since the control at the same
        // position can be of another class there. The index still advances, so later values stay
        // paired with their layers.
        if (!property.applies(*control))
            continue;
        property.set(*control, values[i]);
        if (messenger)
            messenger->updatePropertyForKeysetLayerGroupAndControl(property.code, std::uint32_t(t.keyset),
                                                                   std::uint32_t(layers[i]), std::uint32_t(t.group),
                                                                   std::uint32_t(t.control));
    }
}

void QNLPropertyEdits::undoableSetBrightness(std::vector<std::int64_t> values, QNLEditTarget t, bool copy)
{
    setPlain(kProperties.brightness, values, t, copy);
}

void QNLPropertyEdits::undoableSetJogSensitivity(std::vector<std::int64_t> values, QNLEditTarget t, bool copy)
{
    setPlain(kProperties.jogSensitivity, values, t, copy);
}

void QNLPropertyEdits::undoableSetJoystickSensitivity(std::vector<std::int64_t> values, QNLEditTarget t, bool copy)
{
    setPlain(kProperties.joystickSensitivity, values, t, copy);
}

// Undoable setters ------------------------------------------------------------

void QNLPropertyEdits::moveSelectionTo(QNLEditTarget t, bool visibleEditorUpdate)
{
    // Starts from the current selection, which therefore stays in force should the conversion
    // write nothing. The target holds model data indices, while the controller's selected group
    // and control are onscreen ones, hence the conversion before they are set.
    GroupPosition onscreen { controller_.selectedGroup(), controller_.selectedControl() };
    controller_.constantServer().modelDataGroupIDAndControlIndexToOnscreenGroupAndControl(t.group, t.control,
                                                                                           onscreen);
    controller_.setSelectedGroup(onscreen.group);
    controller_.setSelectedControl(onscreen.index);
    controller_.notifyOfRemoteControlChange(onscreen.index, onscreen.group, visibleEditorUpdate);
}

// Writes the latch flag for each layer and registers itself with the old flags as the inverse. If
// four layers held 0, 1, 0, 0 and all are set to 1, undo calls this method with 0, 1, 0, 0, and
// that call in turn registers 1, 1, 1, 1.
void QNLPropertyEdits::undoableSetLatchStyle(std::vector<std::int64_t> values, QNLEditTarget t, bool copy)
{
    QNLModelData* model = controller_.modelData();
    const auto layers = layersWritten(t.layer, copy);
    std::vector<std::int64_t> previous;
    QNLControl* last = nullptr;
    for (std::size_t i = 0; i < layers.size() && i < values.size(); ++i) {
        QNLControl* control = model->controlForKeysetLayerGroupAtIndex(t.keyset, layers[i], t.group, t.control);
        if (!control)
            return;
        // Read before the write below, or undo would restore the new value. Every control has a
        // latch, so the list has no gaps and entry i belongs to layers[i].
        previous.push_back(control->latched());
        control->setLatched(values[i] != 0);
        last = control;
    }
    // Still null only if there was no layer or no value to write; then no empty undo step is left
    // behind.
    if (!last)
        return;
    auto& undo = controller_.undoManager();
    // The list and the target are copied into the closure, but this object is held by address and
    // must still exist when the step is run.
    undo.registerUndo([this, previous, t, copy] { undoableSetLatchStyle(previous, t, copy); });
    undo.setActionName("Change Latch Style");
    // The control of the last layer written is compared with the selection. If it is the selected
    // one, a property notification is enough; otherwise the edited position is selected again
    // first, as happens when an undo reaches a control the user has since left.
    if (isSelectedControl(last))
        controller_.notifyOfControlPropertyChange(last);
    else
        controller_.reselectControl(t.keyset, t.layer, t.group, t.control);
    if (QNL_PrivateMessenger* messenger = controller_.messenger()) {
        // Sized by the old values, so it covers exactly the layers written above.
        for (std::size_t i = 0; i < previous.size(); ++i)
            messenger->updatePropertyForKeysetLayerGroupAndControl(control_property::kLatch, std::uint32_t(t.keyset),
                                                                   std::uint32_t(layers[i]), std::uint32_t(t.group),
                                                                   std::uint32_t(t.control));
    }
    moveSelectionTo(t, false);
}

void QNLPropertyEdits::undoableSetOnColor(std::vector<std::int64_t> values, QNLEditTarget t, bool copy)
{
    setColor(kProperties.onColor, std::move(values), t, copy);
}

void QNLPropertyEdits::undoableSetOffColor(std::vector<std::int64_t> values, QNLEditTarget t, bool copy)
{
    setColor(kProperties.offColor, std::move(values), t, copy);
}

// Common body of both colour setters. Unlike setPlain it records the old colours, announces the
// change and registers an undo step; the property argument must be an entry of kProperties itself,
// not a copy.
void QNLPropertyEdits::setColor(const Property& property, std::vector<std::int64_t> values, QNLEditTarget t,
                                bool copy)
{
    QNLModelData* model = controller_.modelData();
    QNL_PrivateMessenger* messenger = controller_.messenger();
    const auto layers = layersWritten(t.layer, copy);
    // One entry per layer written (a layer whose control lacks the colour
    // keeps its slot, so an undo list has the shape of the edit).
    std::vector<std::int64_t> previous(layers.size(), 0);
    // Set even for a control without the colour, so it alone does not show that anything was
    // written; the changed flag does.
    QNLControl* last = nullptr;
    bool changed = false;
    std::int64_t colorOfSelectedLayer = 0;
    for (std::size_t i = 0; i < layers.size() && i < values.size(); ++i) {
        QNLControl* control = model->controlForKeysetLayerGroupAtIndex(t.keyset, layers[i], t.group, t.control);
        if (!control)
            return;
        last = control;
        if (!property.applies(*control))
            continue;
        // Stored by index and not appended. If layer 1 of four lacks the colour, the list may be
        // 5, 0, 5, 5; on undo the same layer is skipped again, so its filler 0 is not written.
        previous[i] = property.get(*control);
        property.set(*control, values[i]);
        changed = true;
        // Only one colour can be announced. For a copied edit it is that of the selected layer,
        // which matters on undo: restoring 1, 2, 3, 4 with layer 2 selected announces 3. An edit
        // of a single layer announces its own value.
        if (layers[i] == model->selectedLayerIndex() || !copy)
            colorOfSelectedLayer = values[i];
        if (messenger)
            messenger->updatePropertyForKeysetLayerGroupAndControl(property.code, std::uint32_t(t.keyset),
                                                                   std::uint32_t(layers[i]), std::uint32_t(t.group),
                                                                   std::uint32_t(t.control));
    }
    // No layer had this colour, so there is nothing to announce or undo.
    if (!changed)
        return;
    GroupPosition onscreen { controller_.selectedGroup(), controller_.selectedControl() };
    controller_.constantServer().modelDataGroupIDAndControlIndexToOnscreenGroupAndControl(t.group, t.control,
                                                                                           onscreen);
    // Compares addresses to tell which of the two notifications to send.
    if (&property == &kProperties.onColor)
        controller_.notifyOfControlOnColorChange(std::int32_t(colorOfSelectedLayer), onscreen.group, onscreen.index);
    else
        controller_.notifyOfControlOffColorChange(std::int32_t(colorOfSelectedLayer), onscreen.group, onscreen.index);
    auto& undo = controller_.undoManager();
    // The property is captured by reference, which stays valid because the table lives as long as
    // the program. The old colours are copied, one entry per layer.
    undo.registerUndo([this, &property, previous, t, copy] { setColor(property, previous, t, copy); });
    undo.setActionName("Change Color");
    // Passed on as visibleEditorUpdate. It is false only for a direct edit of the control that is
    // already selected; undo, redo and edits of another control pass true.
    bool flag = true;
    if (isSelectedControl(last))
        flag = undo.isUndoing() || undo.isRedoing();
    else
        controller_.reselectControl(t.keyset, t.layer, t.group, t.control);
    moveSelectionTo(t, flag);
}

// Replaces the action of each layer's control and registers itself with the former actions as the
// inverse. The undo name travels along, so undoing a deletion is still labelled as a deletion.
void QNLPropertyEdits::undoableInsertAction(ActionList actions, QNLEditTarget t, const std::string& undoName,
                                            bool copy)
{
    QNLModelData* model = controller_.modelData();
    const auto layers = layersWritten(t.layer, copy);
    ActionList previous;
    QNLControl* last = nullptr;
    const QNLAction* lastNew = nullptr;
    for (std::size_t i = 0; i < layers.size() && i < actions.size(); ++i) {
        QNLControl* control = model->controlForKeysetLayerGroupAtIndex(t.keyset, layers[i], t.group, t.control);
        if (!control)
            return;
        // A null entry and one of type kNoAction both mean no action, and the control is then
        // given a null pointer.
        const QNLAction* fresh = actions[i] && actions[i]->actionType() != action_type::kNoAction ? actions[i].get()
                                                                                                : nullptr;
        // Cloned before setAction, so the undo list does not depend on what becomes of the old
        // object. A control without an action adds a placeholder, which keeps one entry per layer.
        if (control->action())
            previous.push_back(std::shared_ptr<const QNLAction>(control->action()->clone()));
        else
            previous.push_back(std::make_shared<const QNLNULLAction>(control));
        control->setAction(fresh);
        last = control;
        lastNew = fresh;
    }
    if (!last)
        return;
    auto& undo = controller_.undoManager();
    undo.registerUndo([this, previous, t, undoName, copy] { undoableInsertAction(previous, t, undoName, copy); });
    undo.setActionName(undoName);
    bool flag = true;
    const bool selected = isSelectedControl(last);
    // While undoing, or for another control, the flag stays true. For the selected control it is
    // false after inserting an action directly, and true after a deletion or a redo.
    if (selected && !undo.isUndoing())
        flag = lastNew == nullptr || undo.isRedoing();
    if (!selected)
        controller_.reselectControl(t.keyset, t.layer, t.group, t.control);
    if (QNL_PrivateMessenger* messenger = controller_.messenger()) {
        // Sent after all layers are written, since the message names only position and code.
        for (std::size_t i = 0; i < previous.size(); ++i)
            messenger->updatePropertyForKeysetLayerGroupAndControl(control_property::kAction, std::uint32_t(t.keyset),
                                                                   std::uint32_t(layers[i]), std::uint32_t(t.group),
                                                                   std::uint32_t(t.control));
    }
    // The same steps as in moveSelectionTo, with the keyset summary refreshed before the change of
    // selection is announced.
    GroupPosition onscreen { controller_.selectedGroup(), controller_.selectedControl() };
    controller_.constantServer().modelDataGroupIDAndControlIndexToOnscreenGroupAndControl(t.group, t.control,
                                                                                           onscreen);
    controller_.setSelectedGroup(onscreen.group);
    controller_.setSelectedControl(onscreen.index);
    controller_.notifyKeysetSummaryNeedsUpdate();
    controller_.notifyOfRemoteControlChange(onscreen.index, onscreen.group, flag);
}

// Edits one display on one layer; there is no copying to other layers. A null action removes the
// function.
void QNLPropertyEdits::undoableInsertDisplayAction(std::shared_ptr<const QNLAction> action, QNLEditTarget t,
                                                   const std::string& undoName)
{
    QNLModelData* model = controller_.modelData();
    QNLControl* display = model->displayForKeysetLayerGroupAtIndex(t.keyset, t.layer, t.group, t.control);
    if (!display)
        return;
    // Stays null if the display had no action, so undoing a first insertion calls this method with
    // null and removes it again.
    std::shared_ptr<const QNLAction> previous;
    if (display->action())
        previous = display->action()->clone();
    display->setAction(action.get());
    auto& undo = controller_.undoManager();
    undo.registerUndo([this, previous, t, undoName] { undoableInsertDisplayAction(previous, t, undoName); });
    undo.setActionName(undoName);
    bool flag = true;
    if (display == model->selectedDisplay()) {
        // For the selected display, only a direct insertion of an action gives false; removal,
        // undo and redo give true.
        flag = undo.isUndoing() || !action || undo.isRedoing();
    } else {
        // The edited display is not the selected one, so the model's selection moves to it. The
        // keyset goes first because the icon update below reads selectedKeyset(). Note that
        // setSelectedDisplayGroup takes the display before the group, the reverse of the lookup
        // above.
        model->setSelectedKeysetIndex(t.keyset);
        model->setSelectedLayerIndex(t.layer);
        model->setSelectedDisplayGroup(t.control, t.group);
        controller_.setIconForKeyset(model->selectedKeyset());
    }
    // Reads the action back from the display and does not pass the argument on, so this has to
    // follow setAction.
    if (QNL_PrivateMessenger* messenger = controller_.messenger())
        messenger->updateDisplayActionForKeysetLayerGroupAndDisplay(display->action(), std::uint32_t(t.keyset),
                                                                    std::uint32_t(t.layer), std::uint32_t(t.group),
                                                                    std::uint32_t(t.control));
    controller_.notifyOfRemoteDisplayChange(t.control, t.group, flag);
}

} // namespace editor
