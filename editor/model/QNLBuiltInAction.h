// Built-in command actions: a ready-made command of the command library,
// either one keystroke (mode 0) or one of the driver's procedures (any
// other mode). The editor stores the command's identity and numbers; the
// driver gives them their meaning.
//
// makeBuiltInActionFromLibraryEntry() is the step the inspector's built-in
// page runs when the user picks a library command.
#pragma once

#include "editor/model/QNLKeySequenceAction.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace editor {

// The fields of the designated initialiser
// `initWithControl:delay:repeat:commandGroup:command:commandGroupName:commandName:mode:procedure:keyCode:andModifiers:`
// after the control.
struct BuiltInCommand {
    std::uint32_t delay = 0;
    bool repeat = false;
    std::int32_t commandGroupIndex = 0;
    std::int32_t commandIndex = 0;
    std::optional<std::string> commandGroupName;
    std::optional<std::string> commandName;
    std::int64_t mode = 0;
    std::int32_t procedure = 0;
    std::uint16_t keyCode = 0;
    std::uint32_t modifierFlags = 0;
};

class QNLBuiltInAction : public QNLKeySequenceAction {
public:
    std::optional<std::string> editorTabID() const override;
    // "Built In- group: command".
    std::optional<std::string> actionDescriptor() const override;
    void writeTo(platform::PlistDictionary& archive) const override;

    std::int32_t commandGroupIndex() const { return commandGroupIndex_; }
    void setCommandGroupIndex(std::int32_t index) { commandGroupIndex_ = index; }
    std::int32_t commandIndex() const { return commandIndex_; }
    void setCommandIndex(std::int32_t index) { commandIndex_ = index; }
    const std::optional<std::string>& commandGroupName() const { return commandGroupName_; }
    void setCommandGroupName(std::optional<std::string> name) { commandGroupName_ = std::move(name); }
    const std::optional<std::string>& commandName() const { return commandName_; }
    void setCommandName(std::optional<std::string> name) { commandName_ = std::move(name); }
    // 0: send the keystroke; any other value: run the procedure.
    std::int64_t mode() const { return mode_; }
    void setMode(std::int64_t mode) { mode_ = mode; }
    std::int32_t procedure() const { return procedure_; }
    void setProcedure(std::int32_t procedure) { procedure_ = procedure; }
    KeySequence& sequence() { return sequence_; }
    const KeySequence& sequence() const { return sequence_; }

protected:
    explicit QNLBuiltInAction(QNLControl* control) : QNLKeySequenceAction(control) {}
    QNLBuiltInAction(QNLControl* control, const BuiltInCommand& command);
    QNLBuiltInAction(const QNLBuiltInAction&) = default;
    void readArchive(const platform::PlistDictionary& archive) override;

private:
    std::int32_t commandGroupIndex_ = 0;
    std::int32_t commandIndex_ = 0;
    std::int64_t mode_ = 0;
    std::int32_t procedure_ = 0;
    std::optional<std::string> commandGroupName_;
    std::optional<std::string> commandName_;
    KeySequence sequence_;
};

// The control classes: 0x101 button, 0x201 encoder, 0x301 trackball,
// 0x401 shuttle, 0x501 jog. The display classes (0x100008, 0x100208) are
// display functions and live with them.
template <std::int32_t Code>
class QNLControlBuiltInAction : public QNLBuiltInAction {
public:
    explicit QNLControlBuiltInAction(QNLControl* control = nullptr) : QNLBuiltInAction(control) {}
    QNLControlBuiltInAction(QNLControl* control, const BuiltInCommand& command) : QNLBuiltInAction(control, command)
    {
    }
    std::unique_ptr<QNLAction> clone() const override { return std::make_unique<QNLControlBuiltInAction>(*this); }
    std::int32_t actionType() const override { return Code; }
};

using QNLButtonBuiltInAction = QNLControlBuiltInAction<0x101>;
using QNLEncoderBuiltInAction = QNLControlBuiltInAction<0x201>;
using QNL4WayBuiltInAction = QNLControlBuiltInAction<0x301>;
using QNLShuttleBuiltInAction = QNLControlBuiltInAction<0x401>;
using QNLJogBuiltInAction = QNLControlBuiltInAction<0x501>;

// A new built-in action of the code's class (none for a code that names
// no built-in class).
std::unique_ptr<QNLBuiltInAction> createBuiltInAction(std::int32_t actionType, QNLControl* control,
                                                      const BuiltInCommand& command);

// The modifier flags of a library "Modifiers" text: none when it holds a
// blank, else "cmd", "shift", "opt" and "ctrl" wherever they appear.
std::uint32_t parseModifierString(std::string_view text);

// The action for command `commandRow` (dictionary `command`) of group
// `groupRow` (dictionary `group`) of the library as the built-in page of
// code `actionType` lists it. When `current` is of that code it is changed
// in place and returned; otherwise a new action (no control, delay 0, no
// repeat) is returned. None when `actionType` names no built-in class.
std::unique_ptr<QNLAction> makeBuiltInActionFromLibraryEntry(std::unique_ptr<QNLAction> current,
                                                             std::int32_t actionType, std::int32_t groupRow,
                                                             std::int32_t commandRow,
                                                             const platform::PlistDictionary& group,
                                                             const platform::PlistDictionary& command);

} // namespace editor
