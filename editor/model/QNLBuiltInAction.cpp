/*
 * Builds, archives and updates actions that stand for a command of the library. The group and
 * command dictionaries are first flattened into one BuiltInCommand; that record then either passes
 * through the class table to construct a new action or is copied field by field into an existing
 * one. The keystroke lives in the key sequence, apart from mode and procedure, so an archive
 * carries both whichever of them the mode selects.
 */
#include "editor/model/QNLBuiltInAction.h"

#include "editor/model/ActionTypeCodes.h"
#include "editor/model/QNLDisplayAction.h"
#include "ipc/ArchiveKeys.h"
#include "platform/plist/Plist.h"

#include <array>

namespace editor {

namespace {

using platform::Plist;
using platform::PlistDictionary;

// Copies the text, so the result does not depend on the dictionary's lifetime. A missing key gives
// none, while an empty text stays an empty text; the archive round trip relies on that difference.
std::optional<std::string> optionalString(const PlistDictionary& dict, const char* key)
{
    const std::string* s = dict.string(key);
    return s ? std::optional<std::string>(*s) : std::nullopt;
}

// Gives the constructors of all the classes one signature, so that the table below can hold plain
// function pointers.
template <class A>
std::unique_ptr<QNLBuiltInAction> make(QNLControl* control, const BuiltInCommand& command)
{
    return std::make_unique<A>(control, command);
}

// Code, class of the built-in actions.
struct BuiltInClass {
    std::int32_t actionType;
    std::unique_ptr<QNLBuiltInAction> (*create)(QNLControl*, const BuiltInCommand&);
};
// A row's code must equal what its class answers from actionType(). Otherwise
// makeBuiltInActionFromLibraryEntry() would not recognise an action it had built itself and would
// replace it at each pick instead of updating it.
constexpr std::array kBuiltInClasses = {
    BuiltInClass { action_type::kButtonBuiltIn, make<QNLButtonBuiltInAction> },
    BuiltInClass { action_type::kEncoderBuiltIn, make<QNLEncoderBuiltInAction> },
    BuiltInClass { action_type::kFourWayBuiltIn, make<QNL4WayBuiltInAction> },
    BuiltInClass { action_type::kShuttleBuiltIn, make<QNLShuttleBuiltInAction> },
    BuiltInClass { action_type::kJogBuiltIn, make<QNLJogBuiltInAction> },
    BuiltInClass { action_type::kBuiltInLCDDisplay, make<QNLBuiltInLCDDisplayAction> },
    BuiltInClass { action_type::kBuiltInTimecodeDisplay, make<QNLBuiltInTimecodeDisplayAction> },
};

// Flag words of the library's "Modifiers" texts.
struct ModifierWord {
    std::string_view word;
    std::uint32_t flag;
};
constexpr std::array kModifierWords = {
    ModifierWord { "cmd", modifier_flag::kCommand },
    ModifierWord { "shift", modifier_flag::kShift },
    ModifierWord { "opt", modifier_flag::kOption },
    ModifierWord { "ctrl", modifier_flag::kControl },
};

// The command fields of a library entry (delay, repeat and rows left 0).
BuiltInCommand commandFromEntry(const PlistDictionary& group, const PlistDictionary& entry)
{
    BuiltInCommand command;
    command.commandGroupName = optionalString(group, archive_keys::built_in_action::kGroupName);
    command.commandName = optionalString(entry, archive_keys::built_in_action::kCommandName);
    command.mode = entry.number<std::int64_t>(archive_keys::built_in_action::kMode).value_or(0);
    // Only the half that the mode selects is read. A procedure entry keeps key code and modifiers
    // at 0, and a keystroke entry keeps the procedure at 0.
    if (command.mode != 0) {
        command.procedure = entry.number<std::int32_t>(archive_keys::built_in_action::kProcedure).value_or(0);
    } else {
        const std::int64_t keyCode = entry.number<std::int64_t>(archive_keys::built_in_action::kKeyCode).value_or(0);
        // Key codes are 16 bits wide, so higher bits are dropped: 0x10024 becomes 0x24.
        command.keyCode = static_cast<std::uint16_t>(keyCode & 0xFFFF);
        const std::string* modifiers = entry.string(archive_keys::built_in_action::kModifiers);
        command.modifierFlags = modifiers ? parseModifierString(*modifiers) : 0;
    }
    return command;
}

} // namespace

// The sequence gets exactly one element whatever the mode is; for a procedure command read from
// the library that element has key code 0 and no flags.
QNLBuiltInAction::QNLBuiltInAction(QNLControl* control, const BuiltInCommand& command)
    : QNLKeySequenceAction(control, command.delay, command.repeat), commandGroupIndex_(command.commandGroupIndex),
      commandIndex_(command.commandIndex), mode_(command.mode), procedure_(command.procedure),
      commandGroupName_(command.commandGroupName), commandName_(command.commandName),
      sequence_ { QNLKeystrokeElement(std::nullopt, command.keyCode, command.modifierFlags) }
{
}

std::optional<std::string> QNLBuiltInAction::editorTabID() const { return "BILT"; }

std::optional<std::string> QNLBuiltInAction::actionDescriptor() const
{
    // A missing name just leaves its place empty: group "Edit" without a command name gives "Built
    // In- Edit: ".
    return "Built In- " + commandGroupName_.value_or("") + ": " + commandName_.value_or("");
}

void QNLBuiltInAction::writeTo(PlistDictionary& archive) const
{
    QNLKeySequenceAction::writeTo(archive);
    archive.set(archive_keys::common::kKeySequence, archiveKeySequence(sequence_));
    archive.set(archive_keys::built_in_action::kGroupIndex, Plist::integer(commandGroupIndex_));
    archive.set(archive_keys::built_in_action::kCommandIndex, Plist::integer(commandIndex_));
    // Names that are none are left out rather than written as empty text, so they read back as
    // none.
    if (commandGroupName_)
        archive.set(archive_keys::built_in_action::kGroupName, Plist::string(*commandGroupName_));
    if (commandName_)
        archive.set(archive_keys::built_in_action::kCommandName, Plist::string(*commandName_));
    // The archive keeps the low 32 bits of the mode.
    archive.set(archive_keys::built_in_action::kMode, Plist::integer(static_cast<std::int32_t>(mode_)));
    archive.set(archive_keys::built_in_action::kProcedure, Plist::integer(procedure_));
}

void QNLBuiltInAction::readArchive(const PlistDictionary& archive)
{
    QNLKeySequenceAction::readArchive(archive);
    sequence_ = unarchiveKeySequence(archive.find(archive_keys::common::kKeySequence));
    // Absent numbers become 0 and absent names become none; nothing the action held before
    // survives the read.
    commandGroupIndex_ = archive.number<std::int32_t>(archive_keys::built_in_action::kGroupIndex).value_or(0);
    commandIndex_ = archive.number<std::int32_t>(archive_keys::built_in_action::kCommandIndex).value_or(0);
    commandGroupName_ = optionalString(archive, archive_keys::built_in_action::kGroupName);
    commandName_ = optionalString(archive, archive_keys::built_in_action::kCommandName);
    mode_ = archive.number<std::int32_t>(archive_keys::built_in_action::kMode).value_or(0);
    procedure_ = archive.number<std::int32_t>(archive_keys::built_in_action::kProcedure).value_or(0);
}

std::unique_ptr<QNLBuiltInAction> createBuiltInAction(std::int32_t actionType, QNLControl* control,
                                                      const BuiltInCommand& command)
{
    for (const BuiltInClass& row : kBuiltInClasses) {
        if (row.actionType == actionType)
            return row.create(control, command);
    }
    // No row matched, so callers have to test the result before using it.
    return nullptr;
}

std::uint32_t parseModifierString(std::string_view text)
{
    if (text.find(' ') != std::string_view::npos)
        return 0;
    std::uint32_t flags = 0;
    // Words are found as case-sensitive substrings in any order: "shift+cmd" sets both flags,
    // "option" sets the option flag, and "Cmd" sets nothing.
    for (const ModifierWord& row : kModifierWords) {
        if (text.find(row.word) != std::string_view::npos)
            flags |= row.flag;
    }
    return flags;
}

// Takes ownership of the current action. An updated action keeps its owning control, delay and
// repeat; one of another code is destroyed on return, and its replacement has no control until the
// receiver sets one, as QNLControl::adoptCopyOf() does.
std::unique_ptr<QNLAction> makeBuiltInActionFromLibraryEntry(std::unique_ptr<QNLAction> current,
                                                             std::int32_t actionType, std::int32_t groupRow,
                                                             std::int32_t commandRow, const PlistDictionary& group,
                                                             const PlistDictionary& command)
{
    BuiltInCommand entry = commandFromEntry(group, command);
    entry.commandGroupIndex = groupRow;
    entry.commandIndex = commandRow;
    // This pointer only borrows from current, which stays the owner until it is returned. The code
    // is compared first because the cast alone would also accept a built-in action of another
    // control type.
    auto* action = current && current->actionType() == actionType ? dynamic_cast<QNLBuiltInAction*>(current.get())
                                                                   : nullptr;
    if (!action)
        return createBuiltInAction(actionType, nullptr, entry);
    action->setCommandGroupIndex(groupRow);
    action->setCommandIndex(commandRow);
    action->setCommandGroupName(entry.commandGroupName);
    action->setCommandName(entry.commandName);
    action->setMode(entry.mode);
    action->setProcedure(entry.procedure);
    // A procedure command leaves the old keystroke in the sequence. A keystroke command replaces
    // the first element only, so further elements stay.
    if (entry.mode == 0) {
        const QNLKeystrokeElement keystroke(std::nullopt, entry.keyCode, entry.modifierFlags);
        KeySequence& sequence = action->sequence();
        // An action constructed from a control alone starts with an empty sequence, so element 0
        // may not exist yet.
        if (sequence.empty())
            sequence.push_back(keystroke);
        else
            sequence[0] = keystroke;
    }
    return current;
}

} // namespace editor
