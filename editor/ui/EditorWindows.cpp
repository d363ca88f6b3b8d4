/*
 * Turns a nib name into a window by testing it against the known names in a fixed order. Most
 * branches need a layout from the bundle of the shared QNLController, and some need the controller
 * itself. When either is absent the branch returns nothing and the later tests still run, ending
 * at a plain QNLWindow, so the result is not null.
 */
#include "editor/ui/EditorWindows.h"

#include "editor/app/QNLController.h"
#include "editor/app/QNLViewModels.h"
#include "editor/model/QNL_Constant_Server.h"
#include "editor/inspector/InspectorController.h"
#include "editor/ui/WindowLayout.h"
#include "editor/views/ExpanderController.h"
#include "editor/views/KeysetSummaryController.h"
#include "editor/views/MainWindow.h"
#include "editor/views/QNLAboutBoxController.h"
#include "editor/views/QNL_FramoraWindowController.h"
#include "editor/views/QNL_PeripheralController.h"
#include "platform/bundle/Bundle.h"
#include "platform/log/Log.h"

namespace editor::ui {

namespace {

// The name under which the console's controller asks for its summary.
constexpr const char* kKeysetSummaryNib = "VYR7kKeysetSummary";

// The layout of `nibName` from the editor's bundle, if it has one.
std::optional<WindowLayout> layoutForNib(const std::string& nibName)
{
    // The shared controller may be null, and so may its bundle. Both cases end like a file that is
    // not found: logged, with an empty result.
    const QNLController* controller = QNLController::controller();
    const platform::Bundle* bundle = controller ? controller->mainBundle() : nullptr;
    const auto path = bundle ? bundle->resourcePath(nibName, "plist") : std::nullopt;
    if (!path) {
        platform::log::error("editor: no layout for %s", nibName.c_str());
        return std::nullopt;
    }
    // A layout file that exists but cannot be read is logged with its reason, then reported like
    // an absent one, so callers have one failure to handle.
    auto layout = WindowLayout::fromFile(*path);
    if (!layout) {
        platform::log::error("editor: layout %s: %s", nibName.c_str(), layout.error().c_str());
        return std::nullopt;
    }
    return std::move(*layout);
}

// A unit's window that the base peripheral controller shows: a nib that
// the surface description names for a peripheral index.
bool isPeripheralNib(const QNLController& controller, const std::string& nibName)
{
    // The names come from the surface description at each call, so the set of peripheral windows
    // is not fixed in this code.
    const QNL_Constant_Server& server = controller.constantServer();
    for (std::int32_t i = 0; i < server.peripheralCount(); ++i)
        if (server.nibNameForPeripheralAtIndex(i) == nibName)
            return true;
    return false;
}

} // namespace

std::unique_ptr<QNLWindow> makeEditorWindow(const std::string& nibName)
{
    // The inner test has no else: without a layout, control goes on to the tests below rather than
    // returning null.
    if (nibName == views::MainWindow::kNibName)
        if (auto layout = layoutForNib(nibName))
            return std::make_unique<views::MainWindow>(*layout);
    // The one named window made without a controller: it then receives a null bundle.
    if (nibName == inspector::InspectorController::kNibName) {
        const QNLController* controller = QNLController::controller();
        return std::make_unique<inspector::InspectorController>(controller ? controller->mainBundle() : nullptr);
    }
    if (nibName == kKeysetSummaryNib)
        if (QNLController* controller = QNLController::controller())
            return std::make_unique<views::VYR7kKeysetSummaryController>(controller->modelData(), controller);
    // The controller is used here without its own null test because layoutForNib() yields a layout
    // only when the controller and its bundle exist. If layouts ever come from elsewhere, this
    // line needs a test.
    if (nibName == views::VYR7kAboutBoxController::kNibName)
        if (auto layout = layoutForNib(nibName))
            return std::make_unique<views::VYR7kAboutBoxController>(*layout, QNLController::controller()->mainBundle());
    if (nibName == views::QNL_FramoraWindowController::kNibName)
        if (QNLController* controller = QNLController::controller())
            if (auto layout = layoutForNib(nibName))
                return std::make_unique<views::QNL_FramoraWindowController>(std::move(*layout), *controller);
    // This test depends on data, so its place in the order matters: the fixed names above are
    // tried first, while a name listed in the surface description is tried as a peripheral before
    // the expander.
    if (QNLController* controller = QNLController::controller(); controller && isPeripheralNib(*controller, nibName))
        if (auto layout = layoutForNib(nibName))
            return std::make_unique<views::QNL_PeripheralController>(std::move(*layout), nibName, *controller);
    if (nibName == views::ExpanderController::kNibName)
        if (auto layout = layoutForNib(nibName))
            return std::make_unique<views::ExpanderController>(*layout);
    // Reached by names that match nothing above and by known names whose layout or controller was
    // absent.
    return std::make_unique<QNLWindow>(nibName);
}

} // namespace editor::ui
