/*
 * Connects the command library to the action being edited. A control type selects one of the fixed
 * editor kinds; reload() then fills the list with that kind's commands for a keyset, and
 * chooseCommand() turns a row of the list into a built-in action in the container. storedCommand()
 * goes the other way, from the container's action to the names that locate it. Choosing works only
 * after a reload, since the rows refer to the list last read.
 */
#include "editor/inspector/BuiltInEditing.h"

#include "editor/inspector/QNLActionContainer.h"
#include "editor/model/ActionTypeCodes.h"
#include "editor/model/QNLBuiltInAction.h"
#include "editor/model/QNLControl.h"
#include "editor/model/QNLKeyset.h"

namespace editor::inspector {

namespace {

namespace code = action_type;

// These objects are told apart by address in storedCommand(), so an editor must be built from the
// one that builtInEditorForControlType() returns, not from a copy with equal fields.
constexpr BuiltInEditorKind kButton {code::kButtonBuiltIn, "button", code::kButtonBuiltIn};
constexpr BuiltInEditorKind kEncoder {code::kEncoderBuiltIn, "encoder", code::kEncoderBuiltIn};
constexpr BuiltInEditorKind kFourWay {code::kFourWayBuiltIn, "trackball", code::kFourWayBuiltIn};
constexpr BuiltInEditorKind kShuttle {code::kShuttleBuiltIn, "ring", code::kShuttleBuiltIn};
// The driver runs shuttle built-in actions for the jog wheel; it has none
// of the jog's own code.
constexpr BuiltInEditorKind kJog {code::kJogBuiltIn, "wheel", code::kShuttleBuiltIn};
constexpr BuiltInEditorKind kLCDLine {code::kBuiltInLCDDisplay, "lcd", code::kBuiltInLCDDisplay};
constexpr BuiltInEditorKind kTimecode {code::kBuiltInTimecodeDisplay, "led", code::kBuiltInTimecodeDisplay};

} // namespace

const BuiltInEditorKind* builtInEditorForControlType(std::int32_t controlType)
{
    switch (controlType) {
    case control_type::kButton:
    case control_type::kMultiColorButton:
    case control_type::kFramoraLCDButton:
        return &kButton;
    case control_type::kEncoder:
        return &kEncoder;
    case control_type::kFourWay:
    case control_type::kJoystick:
        return &kFourWay;
    case control_type::kShuttle:
        return &kShuttle;
    case control_type::kJog:
        return &kJog;
    case control_type::kLCDLine:
        return &kLCDLine;
    case control_type::kTimecodeDisplay:
        return &kTimecode;
    default:
        return nullptr;
    }
}

BuiltInEditing::BuiltInEditing(const BuiltInEditorKind& kind, QNLActionContainer& container)
    : kind_(kind), container_(container)
{
}

void BuiltInEditing::reload(const QNLKeyset* keyset)
{
    const std::string name = keyset ? keyset->name() : std::string();
    // Without a keyset the list is set but empty, which differs from the unset list before the
    // first reload.
    list_ = keyset ? readBuiltInCommands(builtInCommandLibraryPath(),
                                         builtInCommandApplicationKey(keyset->signature(), keyset->bundleID()),
                                         kind_.usage)
                   : BuiltInCommandList {};
    title_ = list_->empty() ? "No Built In Commands available for " + name : "Built In Commands for " + name + ":";
}

bool BuiltInEditing::chooseCommand(std::int32_t group, std::int32_t command)
{
    // Both indexes are checked before the action is taken out of the container, so a refused
    // choice leaves the stored action where it was. The sign tests come before the casts to an
    // unsigned type.
    if (!list_ || group < 0 || std::size_t(group) >= list_->size())
        return false;
    const BuiltInCommandGroup& chosen = (*list_)[std::size_t(group)];
    if (command < 0 || std::size_t(command) >= chosen.commands.size())
        return false;
    // The old action is handed over so that it can be changed in place, and the result has to be
    // put back because takeAction() gives up the container's hold on it.
    auto action = makeBuiltInActionFromLibraryEntry(container_.takeAction(), kind_.madeType, group, command,
                                                    chosen.entry, chosen.commands[std::size_t(command)]);
    container_.setAction(std::move(action));
    return true;
}

std::optional<BuiltInCommandPath> BuiltInEditing::storedCommand() const
{
    const auto* action = container_.actionAs<QNLBuiltInAction>();
    if (!action || action->actionType() != kind_.madeType)
        return std::nullopt;
    // The jog wheel's commands have the shuttle ring's code: a stored one
    // is the editor's own only when its control is of the editor's kind.
    if (const QNLControl* owner = action->owningControl();
        owner && builtInEditorForControlType(owner->qnlControlType()) != &kind_)
        return std::nullopt;
    // An action with no owning control gets here on its type alone. A missing group or command
    // name becomes an empty string and does not cancel the result.
    return BuiltInCommandPath {action->commandGroupName().value_or(std::string()),
                               action->commandName().value_or(std::string())};
}

} // namespace editor::inspector
