// QNLMouseEditing: the mouse editor without its widgets. It applies the
// editor's operations to the container's mouse action (operation, location
// type, partial window name, window name, modifier flags), keeps what the
// editor's controls show (MouseControls), and runs the end of a pointer
// capture: the point under the pointer, made relative to the window of the
// selected keyset's application that lies there, or the screen point.
//
//   QNLMouseEditing mouse(EditorFamily::Button, inspector.editedAction());
//   if (mouse.operationChosen(1))
//       inspector.actionParameterChanged();
//   mouse.captureStarted();           // the capture button; then, on "QNLEndCapture":
//   if (mouse.endCapture(&axUtilities, QNLModelData::defaultModelData()))
//       inspector.actionParameterChanged();
//   apply(mouse.controls());          // the widgets follow
//
// Edit rule: an operation that changes the action changes the container's
// action when it is of the editor's type, else first puts a new one of that
// type into the container (operation 1, or the operation chosen). The
// operations return true when the inspector is to be told of the change.
//
// A capture waits from captureStarted() to the next endCapture() or
// updateForNewAction(); only an editor of the container's action type in
// which a capture waits acts on its end. The container must outlive this
// object (the inspector owns both).
#pragma once

#include "editor/inspector/InspectorPageTable.h"
#include "platform/plist/PlistText.h"

#include <cstdint>
#include <optional>
#include <string>

namespace editor {
class QNLAXUtilities;
class QNLModelData;
class QNLMouseAction;
} // namespace editor

namespace editor::inspector {

class QNLActionContainer;

// Tags of the editor's controls.
namespace mouse_tag {
inline constexpr int kOperationPopUp = 0;
inline constexpr int kCapturePopUp = 1;
inline constexpr int kPartialNameCheck = 2;
inline constexpr int kPartialNameField = 3;
inline constexpr int kModifierMatrix = 4;
} // namespace mouse_tag

struct MouseControls {
    std::int32_t operation = 0;      // selected item of the operation pop-up
    std::uint32_t locationType = 0;  // selected item of the capture pop-up
    bool partialName = false;
    std::string windowName;          // the name field
    std::uint32_t modifierFlags = 0; // the modifier cells
    std::string description;
    bool capturePopUpEnabled = false;
    bool modifiersEnabled = false;
    bool partialNameEnabled = false;
    bool nameFieldEnabled = false;
    bool captureButtonShown = false;
    bool captureWaiting = false; // the progress indicator animates
};

class QNLMouseEditing {
public:
    // What a capture asks the pointer to be over, and how it waits.
    static constexpr const char* kSetupForCaptureText =
        "Make sure destination application is visible in background and click Capture button. Position mouse "
        "pointer over desired starting point and hit <CTRL K> to complete capture.";
    static constexpr const char* kCaptureWaitingText =
        "Ready to capture mouse pointer Location...\nPress <CTRL K> to Capture";
    static constexpr const char* kCaptureFailedFormat = "Please place the mouse pointer over the application %@";
    static constexpr const char* kScreenWindowName = "Screen";

    // `family` None is the abstract editor: type 3, and it makes no action.
    QNLMouseEditing(EditorFamily family, QNLActionContainer& container);

    // (family << 8) | mouse kind: 0x103, 0x203, 0x303, 0x403, 0x503.
    std::int32_t actionType() const;
    const MouseControls& controls() const { return controls_; }

    // The operation pop-up: 1 to 10 sets the operation, any other removes
    // the action.
    bool operationChosen(std::int32_t operation);
    // The capture pop-up: type 0 needs no point; any other asks for a capture.
    bool locationTypeChosen(std::uint32_t type);
    bool partialNameChecked(bool partial);
    bool windowNameTyped(const std::string& name);
    bool modifiersChosen(std::uint32_t flags);

    // The capture button.
    void captureStarted();
    // "QNLEndCapture". `ax` none fails the capture unless the type is 7.
    bool endCapture(QNLAXUtilities* ax, const QNLModelData* model);

    // Shows the container's action, or the empty state when it holds none
    // of the editor's type.
    void updateForNewAction();

    // The text for a stored point: the capture-mode format of `type`
    // filled with the vertical value, the horizontal one (per cent of the
    // width for types 3 and 6) and the window name.
    static std::string captureResultText(platform::PlistPoint point, const std::optional<std::string>& name,
                                         std::uint32_t type);

private:
    QNLMouseAction* editedAction() const;
    // The action to edit: the container's, else a new one; none for the abstract editor.
    QNLMouseAction* actionForEdit(std::int32_t operation);
    // Runs `edit` on actionForEdit(1); false when there is none.
    template <class Edit>
    bool editAction(Edit&& edit);
    void showCaptureResults(platform::PlistPoint point, const std::optional<std::string>& name, std::uint32_t type);
    void handleControlEnabling();
    void captureFailed(const QNLModelData* model);

    EditorFamily family_;
    QNLActionContainer& container_;
    MouseControls controls_;
};

} // namespace editor::inspector
