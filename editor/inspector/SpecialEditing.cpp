/*
 * Keeps the container's special action in step with the chosen mode. The container is the only
 * place where the mode is stored: modeChosen writes it there and shownMode reads it back. Both
 * compare the action's type code with the editor's, so a special action of another family is
 * neither shown nor edited.
 */
#include "editor/inspector/SpecialEditing.h"

#include "editor/inspector/QNLActionContainer.h"
#include "editor/model/ActionTypeCodes.h"
#include "editor/model/QNLSpecialAction.h"

namespace editor::inspector {

namespace {

std::unique_ptr<QNLSpecialAction> makeNewSpecialAction(EditorFamily family)
{
    switch (family) {
    case EditorFamily::Encoder:
        return std::make_unique<QNLEncoderSpecialAction>();
    case EditorFamily::FourWay:
        return std::make_unique<QNLSpecial4WayAction>();
    case EditorFamily::Shuttle:
        return std::make_unique<QNLShuttleSpecialAction>();
    case EditorFamily::Jog:
        return std::make_unique<QNLSpecialJogAction>();
    case EditorFamily::Button:
    case EditorFamily::None:
        // Button and None share the button action made below, so the result is never null and
        // modeChosen can use it unchecked.
        break;
    }
    return std::make_unique<QNLButtonSpecialAction>();
}

} // namespace

SpecialEditing::SpecialEditing(EditorFamily family, QNLActionContainer& container)
    : family_(family == EditorFamily::None ? EditorFamily::Button : family), container_(container)
{
}

std::int32_t SpecialEditing::actionType() const
{
    // The cast relies on the values of EditorFamily being the control kinds: an encoder, kind 2,
    // gives 0x205.
    return action_type::controlAction(std::int32_t(family_), action_type::kSpecial);
}

std::int32_t SpecialEditing::shownMode() const
{
    const auto* action = container_.actionAs<QNLSpecialAction>();
    return action && action->actionType() == actionType() ? action->mode() : special_mode::kUndefined;
}

bool SpecialEditing::modeChosen(std::int32_t mode)
{
    if (mode == special_mode::kUndefined) {
        container_.setAction(nullptr);
        return true;
    }
    auto* action = container_.actionAs<QNLSpecialAction>();
    // An action of any other type is replaced; one of the right type stays in place and only its
    // mode changes.
    if (!action || action->actionType() != actionType()) {
        auto made = makeNewSpecialAction(family_);
        // Taken before the move empties `made`, because setMode below still needs the object.
        action = made.get();
        container_.setAction(std::move(made));
    }
    action->setMode(mode);
    return true;
}

} // namespace editor::inspector
