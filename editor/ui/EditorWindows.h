// EditorWindows: the window factory that the editor program and its tests
// give the application controller. It makes the Qt window of a nib name,
// and the plain window model for a nib that has no Qt view yet.
#pragma once

#include <memory>
#include <string>

namespace editor {
class QNLWindow;
}

namespace editor::ui {

std::unique_ptr<QNLWindow> makeEditorWindow(const std::string& nibName);

} // namespace editor::ui
