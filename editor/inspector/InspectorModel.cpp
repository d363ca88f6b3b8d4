/*
 * Tracks the inspected object and translates between notifications and the panel. Incoming
 * selection and property notifications either replace the object, with a fresh clone of its
 * action, or merely report changed properties. Outgoing edits pass through one private method that
 * picks the control or display name and adds the copy-to-layers flag. The window is told through
 * three optional callbacks, which are tested before each call.
 */
#include "editor/inspector/InspectorModel.h"

#include "editor/app/QNLNotificationNames.h"
#include "editor/inspector/InspectorPageTable.h"
#include "editor/model/QNLControl.h"
#include "editor/model/QNLKeyset.h"
#include "editor/model/QNLLayer.h"
#include "platform/app/NotificationCenter.h"
#include "platform/bundle/Bundle.h"

namespace editor::inspector {

namespace note = notification;
namespace key = notification_key;
using platform::app::Notification;
using platform::app::NotificationCenter;
using platform::app::UserInfo;

namespace {

NotificationCenter& centre() { return NotificationCenter::defaultCenter(); }

} // namespace

InspectorModel::InspectorModel(const platform::Bundle* bundle) : bundle_(bundle)
{
    // Remote selection shares the property handler, not the selection handler: unless its flag is
    // set, a repeat for the object already inspected keeps the action being edited. Registering
    // with this as observer lets the destructor remove all five at once.
    const auto selection = [this](const Notification& n) { handleControlSelection(n.userInfo); };
    const auto property = [this](const Notification& n) { handleControlPropertyChange(n.userInfo); };
    centre().addObserver(note::kSelectionChange, platform::app::kAnySender, this, selection);
    centre().addObserver(note::kDisplaySelectionChange, platform::app::kAnySender, this, selection);
    centre().addObserver(note::kRemoteDisplaySelectionChange, platform::app::kAnySender, this, selection);
    centre().addObserver(note::kControlPropertyChange, platform::app::kAnySender, this, property);
    centre().addObserver(note::kRemoteSelectionChange, platform::app::kAnySender, this, property);
}

// The registered handlers capture this, so they must be gone before the object is.
InspectorModel::~InspectorModel() { centre().removeObserversOf(this); }

void InspectorModel::handleControlSelection(const UserInfo& info)
{
    updateForNewControl(info.object<QNLControl>(key::kControlObject));
}

void InspectorModel::handleControlPropertyChange(const UserInfo& info)
{
    QNLControl* control = info.object<QNLControl>(key::kControlObject);
    // The same control without a new action: only its properties show
    // again, so an action being edited stays in the container.
    if (!info.boolValue(key::kBool).value_or(false) && control == theControl_) {
        if (propertiesChanged)
            propertiesChanged();
        return;
    }
    // Reached for a different object, or for the same one when the flag announces a new action;
    // both need a fresh clone.
    updateForNewControl(control);
}

// The order matters: pending text is dropped while the old object is still current, then the state
// is replaced, and only then are the window and other observers told. A null control is valid and
// gives an empty container.
void InspectorModel::updateForNewControl(QNLControl* control)
{
    if (objectWillChange)
        objectWillChange();
    theControl_ = control;
    // The flag follows the object's own type, whichever notification
    // brought it.
    controlIsADisplay_ = control && control->isDisplay();
    const QNLAction* action = control ? control->action() : nullptr;
    // The editors work on a clone, so the object's own action stays as it was until an edit is
    // posted.
    editedAction_.setAction(action ? action->clone() : nullptr);
    currentActionType_ = editedAction_.actionType();

    const std::string prefix = bundle_ ? bundle_->localizedString("QNLInspectorName", "InfoPlist", "This isn't working - ")
                                       : std::string("This isn't working - ");
    const QNLKeyset* keyset = control ? control->keyset() : nullptr;
    const QNLLayer* layer = control ? control->layer() : nullptr;
    // Layer indexes count from 0 but are shown from 1: name F1, keyset K1 and index 2 give "F1 (K1
    // Layer 3)" after the prefix. A missing keyset gives an empty name, a missing layer shows as
    // 1.
    title_ = prefix + (control ? control->name() : std::string()) + " (" + (keyset ? keyset->name() : std::string())
        + " Layer " + std::to_string((layer ? layer->index() : 0) + 1) + ")";
    const std::int32_t type = control ? control->qnlControlType() : 0;
    // An unknown code keeps the previous page, so selectedEditor_ remains a valid index for the
    // window's unchecked lookups.
    if (control_type::isValid(type))
        selectedEditor_ = type;
    if (changed)
        changed();
    // Comes last, so observers that query the inspector find the new object and action in place.
    centre().post(note::kNewActionSelected, this);
}

std::string InspectorModel::actionDescriptor() const
{
    if (!editedAction_.action())
        return controlIsADisplay_ ? "No Function Assigned" : "No Action Assigned";
    // An action without a descriptor gives an empty text, not the text for nothing assigned. A
    // descriptor "A\nB" becomes "A | B".
    std::string text = editedAction_.actionDescriptor().value_or(std::string());
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += " | ";
        else
            out += c;
    }
    return out;
}

// Without an object or a keyset there is no mode to test, and the tab is allowed.
bool InspectorModel::shouldSelectTab(const std::string& identifier) const
{
    const QNLKeyset* keyset = theControl_ ? theControl_->keyset() : nullptr;
    return !(identifier == "EMUL" && keyset && keyset->emulationMode() == 0);
}

// Takes the info by value, so it can add the flag and move the result into the notification.
// Callers pass the same name twice when controls and displays share one notification.
void InspectorModel::post(const char* controlName, const char* displayName, UserInfo info)
{
    info.set(key::kCopyToLayers, copyToAllLayers_);
    centre().post(controlIsADisplay_ ? displayName : controlName, this, std::move(info));
}

// Whether the container still holds an action decides between insert and delete. The owner is set
// before posting because observers run inside the post, and the action pointer is not used
// afterwards, since an observer may cause the container to be refilled.
void InspectorModel::actionParameterChanged()
{
    if (QNLAction* action = editedAction_.action()) {
        action->setOwningControl(theControl_);
        post(note::kInsertEditedAction, note::kInsertEditedDisplayAction, {});
    } else {
        post(note::kDeleteAction, note::kDeleteDisplayAction, {});
    }
    if (changed)
        changed();
}

// Emptying the container first makes actionParameterChanged take its delete branch.
void InspectorModel::deleteAction()
{
    editedAction_.setAction(nullptr);
    actionParameterChanged();
}

void InspectorModel::userNameChanged(const std::string& name)
{
    post(note::kUserNameChange, note::kDisplayUserNameChange, UserInfo().set(key::kString, name));
}

// The name didn't come from the name field, so the field must be refreshed after the post.
void InspectorModel::changeUserName(const std::string& name)
{
    userNameChanged(name);
    if (propertiesChanged)
        propertiesChanged();
}

void InspectorModel::latchChanged(bool latched)
{
    post(note::kLatchChange, note::kLatchChange, UserInfo().set(key::kBool, latched));
}

void InspectorModel::onColorChanged(std::int32_t color)
{
    post(note::kColorChange, note::kColorChange, UserInfo().set(key::kColor, std::int64_t(color)));
}

// Uses its own key as well as its own notification, distinct from those of the on colour.
void InspectorModel::offColorChanged(std::int32_t color)
{
    post(note::kOffColorChange, note::kOffColorChange, UserInfo().set(key::kOffColor, std::int64_t(color)));
}

// Clamps before posting, whatever the caller sends: 200 becomes 127 and -5 becomes 0. The two
// sensitivities do the same with their own ranges.
void InspectorModel::brightnessChanged(std::int32_t brightness)
{
    post(note::kBrightnessChange, note::kBrightnessChange,
         UserInfo().set(key::kBrightness, std::int64_t(kBrightnessRange.clamp(brightness))));
}

void InspectorModel::sensitivityChanged(std::int32_t sensitivity)
{
    post(note::kJogSensChange, note::kJogSensChange,
         UserInfo().set(key::kJogSens, std::int64_t(kJogSensitivityRange.clamp(sensitivity))));
}

void InspectorModel::joystickSensitivityChanged(std::int32_t sensitivity)
{
    post(note::kJoySensChange, note::kJoySensChange,
         UserInfo().set(key::kJoySens, std::int64_t(kJoystickSensitivityRange.clamp(sensitivity))));
}

} // namespace editor::inspector
