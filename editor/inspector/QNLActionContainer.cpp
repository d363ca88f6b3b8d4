/*
 * Holds the single action being edited and answers queries about it, with a neutral result when
 * empty.
 */
#include "editor/inspector/QNLActionContainer.h"

namespace editor::inspector {

QNLActionContainer::QNLActionContainer(std::unique_ptr<QNLAction> action) : action_(std::move(action)) {}

// The previous action is destroyed here, so pointers obtained earlier from action() or actionAs()
// must not be used afterwards.
void QNLActionContainer::setAction(std::unique_ptr<QNLAction> action) { action_ = std::move(action); }

std::int32_t QNLActionContainer::actionType() const { return action_ ? action_->actionType() : 0; }

std::optional<std::string> QNLActionContainer::editorTabID() const
{
    return action_ ? action_->editorTabID() : std::nullopt;
}

std::optional<std::string> QNLActionContainer::actionDescriptor() const
{
    return action_ ? action_->actionDescriptor() : std::nullopt;
}

} // namespace editor::inspector
