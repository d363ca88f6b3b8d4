// QNLAction: the base of every action and display function that a control
// or display of the model holds.
//
// An action belongs to exactly one control, which owns it; the action names
// that control weakly as its owning control (none for a detached action,
// and none again once the control is gone). Controls never keep an action
// they are given: they store clone(), which has the same class, the same
// owning control and deep copies of every field.
//
// A concrete action class:
//   - has a constructor taking the owning control (QNLControl*, may be
//     nullptr): the `initWithControl:` form, which the archive factory uses;
//   - overrides actionType(), editorTabID(), actionDescriptor() and clone()
//     (clone() is `return std::make_unique<Self>(*this);` with a copy
//     constructor that copies its fields deeply);
//   - overrides writeTo() and readArchive(), each calling its base first,
//     to write and read its own keys after "QNLActnType";
//   - is listed in the factory's class table (QNLStandardActionTypes.cpp),
//     with QNLAction::createFromArchive<Self> as its archive creator.
//
// Archive values of the wrong kind read as absent (the key's default).
#pragma once

#include "editor/model/WeakHandle.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace platform {
class PlistDictionary;
}

namespace editor {

class QNLControl;

class QNLAction {
public:
    virtual ~QNLAction();
    QNLAction& operator=(const QNLAction&) = delete;

    // The polymorphic copy (`copyWithZone:`).
    virtual std::unique_ptr<QNLAction> clone() const = 0;

    // The one-line text of the inspector and the keyset summary; none in
    // the base.
    virtual std::optional<std::string> actionDescriptor() const;
    // The action type code (ActionTypeCodes.h); 0 in the base.
    virtual std::int32_t actionType() const;
    // The inspector page that edits the action ("KEYS", "MIDI", ...); the
    // base logs that subclasses must override it and answers none.
    virtual std::optional<std::string> editorTabID() const;

    // Writes "QNLActnType" and then the class's keys into `archive`.
    virtual void writeTo(platform::PlistDictionary& archive) const;

    QNLControl* owningControl() const { return owningControl_.get(); }
    // Virtual: functions that take their source from the control take it
    // again when the control changes.
    virtual void setOwningControl(QNLControl* control);

    // What controls that name themselves after their action ask: the
    // emulated group of an emulation action and the special mode of a
    // special action; none for every other action.
    virtual std::optional<std::int32_t> emulatedGroupIndex() const;
    virtual std::optional<std::int32_t> specialMode() const;

    // `initWithArchive:andControl:` for class A: A's control constructor,
    // then A's readArchive. The factory's class table names this.
    template <class A>
    static std::unique_ptr<QNLAction> createFromArchive(const platform::PlistDictionary& archive, QNLControl* control)
    {
        std::unique_ptr<QNLAction> action = std::make_unique<A>(control);
        action->readArchive(archive);
        return action;
    }

protected:
    // `init`: no owning control.
    QNLAction() = default;
    // `initWithControl:`.
    explicit QNLAction(QNLControl* control);
    // The base copy: the same owning control.
    QNLAction(const QNLAction& other) = default;

    // Reads the class's own keys; subclasses call their base first. The
    // base reads nothing ("QNLActnType" chose the class).
    virtual void readArchive(const platform::PlistDictionary& archive);

private:
    WeakHandle<QNLControl> owningControl_;
};

} // namespace editor
