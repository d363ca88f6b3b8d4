// BuiltInEditing: a built-in command editor without its widgets. On every
// keyset change it reads the command library for the selected keyset's
// application and keeps the groups with commands for its kind of control;
// choosing a command stores a built-in action that carries it, changing a
// stored action of the editor's type in place (its delay, repeat and, for
// a procedural command, its keystroke stay).
//
//   BuiltInEditing editing(*builtInEditorForControlType(0), container);
//   editing.reload(model.selectedKeyset());      // "QNLSelectedKeysetChange"
//   if (editing.chooseCommand(group, command))   // a double click
//       inspector.actionParameterChanged(), inspector.changeUserName(...);
//
// The jog editor makes shuttle built-in actions (the type the driver runs)
// and recognises them as its own. Group and command indexes stored in an
// action are rows of the filtered list. The container must outlive this
// object (the inspector owns both). Main thread only.
#pragma once

#include "editor/inspector/BuiltInCommandLibrary.h"

#include <cstdint>
#include <optional>
#include <string>

namespace editor {
class QNLKeyset;
}

namespace editor::inspector {

class QNLActionContainer;

struct BuiltInEditorKind {
    std::int32_t actionType;   // the editor's own code
    const char* usage;         // the library's "Usage" of its commands
    std::int32_t madeType;     // the code of the actions it makes and edits
};

// The built-in editor of the page of `controlType`; none when the page has
// no built-in commands.
const BuiltInEditorKind* builtInEditorForControlType(std::int32_t controlType);

// A stored command as the browser finds it again.
struct BuiltInCommandPath {
    std::string group;
    std::string command;
};

class BuiltInEditing {
public:
    BuiltInEditing(const BuiltInEditorKind& kind, QNLActionContainer& container);

    std::int32_t actionType() const { return kind_.actionType; }
    const char* usage() const { return kind_.usage; }

    // Reads the library for `keyset` (none: an empty list).
    void reload(const QNLKeyset* keyset);
    // None until the first keyset change.
    const std::optional<BuiltInCommandList>& commandList() const { return list_; }
    // The browser's title for the keyset last read.
    const std::string& title() const { return title_; }

    // Stores command `command` of group `group` of the list; false (nothing
    // stored) when there is no such command.
    bool chooseCommand(std::int32_t group, std::int32_t command);
    // The container's command when it holds an action of the editor's kind.
    std::optional<BuiltInCommandPath> storedCommand() const;

private:
    const BuiltInEditorKind& kind_;
    QNLActionContainer& container_;
    std::optional<BuiltInCommandList> list_;
    std::string title_;
};

} // namespace editor::inspector
