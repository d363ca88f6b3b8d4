/*
 * Supplies the type code that marks an action object as "no action".
 */
#include "editor/model/QNLNULLAction.h"

#include "editor/model/ActionTypeCodes.h"

namespace editor {

std::int32_t QNLNULLAction::actionType() const { return action_type::kNoAction; }

} // namespace editor
