/*
 * Turns choices made in the mouse editor into changes to the container's mouse action and mirrors
 * the outcome in controls_, which the widgets are drawn from. Edits go through actionForEdit,
 * which reuses a matching action or installs a new one, while display code goes through
 * editedAction, which creates nothing. A capture runs in two steps: captureStarted raises
 * controls_.captureWaiting, and endCapture acts only while that flag is up. Its point is stored
 * relative to a window of the selected keyset's application, except for screen points.
 * updateForNewAction rebuilds controls_ from the action and drops a capture still waiting.
 */
#include "editor/inspector/QNLMouseEditing.h"

#include "editor/app/QNLAXUtilities.h"
#include "editor/inspector/QNLActionContainer.h"
#include "editor/model/ActionTypeCodes.h"
#include "editor/model/QNLModelData.h"
#include "editor/model/QNLMouseAction.h"
#include "editor/model/QNL_Constant_Server.h"
#include "editor/model/TextFormat.h"
#include "platform/log/Log.h"
#include "platform/plist/FourCharCode.h"

#include <array>

namespace editor::inspector {

namespace {

// Also the operation that a new action receives when another control is used before an operation
// has been chosen (see editAction).
constexpr std::int32_t kFirstOperation = 1;
constexpr std::int32_t kLastOperation = 10;
// The location type whose point stays in screen coordinates; endCapture looks for no window or
// keyset when it is set.
constexpr std::uint32_t kScreenPoint = 7;

// The class must fit the family, because editedAction compares the action's type code with the
// editor's. Family None gives null, which actionForEdit passes on and the edit operations report
// as false.
std::unique_ptr<QNLMouseAction> makeNewMouseAction(EditorFamily family, std::uint32_t operation)
{
    switch (family) {
    case EditorFamily::Button: return std::make_unique<QNLButtonMouseAction>(operation, nullptr);
    case EditorFamily::Encoder: return std::make_unique<QNLEncoderMouseAction>(operation, nullptr);
    case EditorFamily::FourWay: return std::make_unique<QNL4WayMouseAction>(operation, nullptr);
    case EditorFamily::Shuttle: return std::make_unique<QNLShuttleMouseAction>(operation, nullptr);
    case EditorFamily::Jog: return std::make_unique<QNLJogMouseAction>(operation, nullptr);
    case EditorFamily::None: break;
    }
    platform::log::error("subclasses must override makeNewMouseActionWithOperation");
    return nullptr;
}

bool xIsFraction(std::uint32_t type)
{
    return type == mouse_location::kFractionFromTop || type == mouse_location::kFractionFromBottom;
}

// Without a constant server the format is empty, so the description built from it is empty too.
std::string_view captureFormat(std::uint32_t type)
{
    const QNL_Constant_Server* server = QNL_Constant_Server::defaultConstantServer();
    return server ? server->captureModeFormatString(std::int32_t(type)) : std::string_view();
}

// A keyset without a signature of its own names its application by bundle
// identifier; any other by signature.
bool isKeysetsApplication(const QNLKeyset& keyset, const QNLAXObjectInfo& info)
{
    const std::uint32_t signature = keyset.signature();
    // The unknown signature counts as none. On the bundle identifier path both sides must have an
    // identifier; two absent ones do not match.
    if (signature == 0 || signature == platform::kUnknownSignature)
        return keyset.bundleID() && info.appID && *keyset.bundleID() == *info.appID;
    return signature == info.appSignature;
}

// The pointer's place relative to the window, as the location type reads it.
platform::PlistPoint relativePoint(std::uint32_t type, platform::Point p, const QNLAXObjectInfo& info)
{
    // Example: window at (100, 50), size 800 by 600, pointer at (300, 200), so dx = 200 and dy =
    // 150. Type 1 gives (200, 150), type 2 (600, 150), type 3 (0.25, 150), type 4 (200, 450), type
    // 5 (600, 450) and type 6 (0.25, 450). Only x is ever a fraction. Types 3 and 6 divide by the
    // width, so the caller must rule out zero first.
    const double dx = p.x - info.windowPos.x, dy = p.y - info.windowPos.y;
    const double ww = info.windowSize.width, wh = info.windowSize.height;
    switch (type) {
    case 1: return { dx, dy };
    case 2: return { ww - dx, dy };
    case 3: return { dx / ww, dy };
    case 4: return { dx, wh - dy };
    case 5: return { ww - dx, wh - dy };
    case 6: return { dx / ww, wh - dy };
    default: return { p.x, p.y };
    }
}

} // namespace

QNLMouseEditing::QNLMouseEditing(EditorFamily family, QNLActionContainer& container)
    : family_(family), container_(container)
{
}

std::int32_t QNLMouseEditing::actionType() const
{
    return family_ == EditorFamily::None ? action_type::kMouse
                                         : action_type::controlAction(std::int32_t(family_), action_type::kMouse);
}

// Null when the container holds nothing or an action of another type, such as an encoder's mouse
// action in a button editor.
QNLMouseAction* QNLMouseEditing::editedAction() const
{
    auto* action = container_.actionAs<QNLMouseAction>();
    return action && action->actionType() == actionType() ? action : nullptr;
}

// The operation matters only when an action is made here; one already present is returned
// unchanged, so operationChosen still sets it afterwards. An action of another type in the
// container is replaced.
QNLMouseAction* QNLMouseEditing::actionForEdit(std::int32_t operation)
{
    if (QNLMouseAction* action = editedAction())
        return action;
    auto made = makeNewMouseAction(family_, std::uint32_t(operation));
    // Taken before the move, which leaves `made` empty; the container owns the action from then
    // on.
    QNLMouseAction* action = made.get();
    if (made)
        container_.setAction(std::move(made));
    return action;
}

bool QNLMouseEditing::operationChosen(std::int32_t operation)
{
    // Anything outside 1 to 10, for example 0 or 11, removes the action. handleControlEnabling
    // then finds none and disables the controls that depend on it.
    if (operation < kFirstOperation || operation > kLastOperation) {
        container_.setAction(nullptr);
        controls_.operation = 0;
        handleControlEnabling();
        return true;
    }
    QNLMouseAction* action = actionForEdit(operation);
    if (!action)
        return false;
    // Must come before handleControlEnabling, which reads the operation back from the action.
    action->setOperation(std::uint32_t(operation));
    controls_.operation = operation;
    // An action that keeps a captured point goes on showing where it moves to.
    if (action->locationType() != mouse_location::kNone)
        showCaptureResults(action->location(), action->windowName(), action->locationType());
    else
        controls_.description = captureFormat(mouse_location::kNone);
    handleControlEnabling();
    return true;
}

template <class Edit>
bool QNLMouseEditing::editAction(Edit&& edit)
{
    // A missing action is created with operation 1, so a location type, a name or modifiers can be
    // set first. The callback runs before this returns, so the callers' lambdas may capture by
    // reference.
    QNLMouseAction* action = actionForEdit(kFirstOperation);
    if (!action)
        return false;
    edit(*action);
    return true;
}

bool QNLMouseEditing::locationTypeChosen(std::uint32_t type)
{
    return editAction([&](QNLMouseAction& action) {
        action.setLocationType(type);
        controls_.locationType = type;
        if (type == mouse_location::kNone) {
            controls_.description = captureFormat(mouse_location::kNone);
        } else {
            // The action has its new type now, but its point stays as it was until endCapture
            // succeeds.
            controls_.description = kSetupForCaptureText;
            controls_.captureButtonShown = true;
        }
    });
}

bool QNLMouseEditing::partialNameChecked(bool partial)
{
    return editAction([&](QNLMouseAction& action) {
        action.setUsePartialWindowName(partial);
        controls_.partialName = partial;
        controls_.nameFieldEnabled = partial;
    });
}

bool QNLMouseEditing::windowNameTyped(const std::string& name)
{
    return editAction([&](QNLMouseAction& action) {
        action.setWindowName(name);
        controls_.windowName = name;
    });
}

bool QNLMouseEditing::modifiersChosen(std::uint32_t flags)
{
    return editAction([&](QNLMouseAction& action) {
        action.setModifierFlags(flags);
        controls_.modifierFlags = flags;
    });
}

// Changes only what is shown; the action is neither created nor touched until the capture ends.
void QNLMouseEditing::captureStarted()
{
    controls_.captureButtonShown = false;
    controls_.description = kCaptureWaitingText;
    controls_.captureWaiting = true;
}

// Shared by the failure paths of endCapture. The action keeps its earlier point and window name,
// and the button comes back so that the capture can be tried again. Without a selected keyset the
// name in the message is blank.
void QNLMouseEditing::captureFailed(const QNLModelData* model)
{
    const QNLKeyset* keyset = model ? model->selectedKeyset() : nullptr;
    const std::array<text::FormatArg, 1> name = { keyset ? std::string_view(keyset->name()) : std::string_view() };
    controls_.description = text::fillFormat(kCaptureFailedFormat, name);
    controls_.captureWaiting = false;
    controls_.captureButtonShown = true;
}

bool QNLMouseEditing::endCapture(QNLAXUtilities* ax, const QNLModelData* model)
{
    QNLMouseAction* action = editedAction();
    // Returns without touching the controls, so an end of capture that this editor was not waiting
    // for has no effect on it.
    if (!action || !controls_.captureWaiting)
        return false;
    // Without `ax` there is no pointer position, and the capture fails whatever the location type.
    const std::optional<platform::Point> pointer = ax ? ax->pointerLocation() : std::nullopt;
    if (!pointer) {
        captureFailed(model);
        return false;
    }
    const std::uint32_t type = action->locationType();
    QNLAXObjectInfo info;
    platform::PlistPoint stored { pointer->x, pointer->y };
    if (type == kScreenPoint) {
        info.windowName = kScreenWindowName;
    } else {
        const QNLKeyset* keyset = model ? model->selectedKeyset() : nullptr;
        const bool found = ax->getAXObjectsUnderMousePtr(info, *pointer);
        // A fraction of a window without width would be stored as infinity.
        const bool measurable = !xIsFraction(type) || info.windowSize.width > 0;
        // All of these are checked before the action is written, so a failed capture never leaves
        // it half changed. The pointer must be over a window of the selected keyset's own
        // application.
        if (!found || !keyset || !isKeysetsApplication(*keyset, info) || !measurable) {
            captureFailed(model);
            return false;
        }
        stored = relativePoint(type, *pointer, info);
    }
    action->setLocation(stored);
    action->setWindowName(info.windowName);
    handleControlEnabling();
    showCaptureResults(stored, info.windowName, type);
    controls_.captureWaiting = false;
    controls_.captureButtonShown = false;
    return true;
}

std::string QNLMouseEditing::captureResultText(platform::PlistPoint point, const std::optional<std::string>& name,
                                               std::uint32_t type)
{
    // With no point to show, the format is returned as it is, without filling.
    if (type == mouse_location::kNone)
        return std::string(captureFormat(type));
    // Fractions of the width are shown as per cent, computed in single precision.
    const double horizontal = xIsFraction(type) ? double(float(point.x) * 100.0f) : point.x;
    // The order is fixed by the formats: vertical value first, then horizontal, then the window
    // name.
    const std::array<text::FormatArg, 3> args = { point.y, horizontal, name ? std::string_view(*name)
                                                                            : std::string_view() };
    return text::fillFormat(captureFormat(type), args);
}

void QNLMouseEditing::showCaptureResults(platform::PlistPoint point, const std::optional<std::string>& name,
                                         std::uint32_t type)
{
    controls_.description = captureResultText(point, name, type);
    controls_.windowName = name.value_or("");
}

void QNLMouseEditing::handleControlEnabling()
{
    const QNLMouseAction* action = editedAction();
    const bool enabled = action && action->operation() != 0;
    controls_.capturePopUpEnabled = enabled;
    controls_.modifiersEnabled = enabled;
    // `enabled` already implies an action, so the short circuit keeps a null pointer from being
    // read here, and in the next line through partialNameEnabled.
    controls_.partialNameEnabled = enabled && action->locationType() != mouse_location::kNone;
    controls_.nameFieldEnabled = controls_.partialNameEnabled && action->usePartialWindowName();
}

void QNLMouseEditing::updateForNewAction()
{
    if (const QNLMouseAction* action = editedAction()) {
        controls_.operation = std::int32_t(action->operation());
        controls_.locationType = action->locationType();
        controls_.partialName = action->usePartialWindowName();
        controls_.modifierFlags = action->modifierFlags();
        showCaptureResults(action->location(), action->windowName(), action->locationType());
        // Overrides the name that showCaptureResults has just set: without a location type the
        // field is empty even if the action still carries a window name.
        controls_.windowName = action->locationType() != mouse_location::kNone && action->windowName()
            ? *action->windowName()
            : std::string();
        handleControlEnabling();
    } else {
        controls_ = MouseControls {};
    }
    // A capture begun for the previous action must not end up in this one, so waiting stops in
    // both branches.
    controls_.captureWaiting = false;
    controls_.captureButtonShown = false;
}

} // namespace editor::inspector
