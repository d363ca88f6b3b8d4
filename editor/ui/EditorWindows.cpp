#include "editor/ui/EditorWindows.h"

#include "editor/app/QNLViewModels.h"

namespace editor::ui {

std::unique_ptr<QNLWindow> makeEditorWindow(const std::string& nibName)
{
    return std::make_unique<QNLWindow>(nibName);
}

} // namespace editor::ui
