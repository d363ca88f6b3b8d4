/*
 * Keeps the panel controller constructed last in one process-wide slot and reads both banks
 * through it.
 */
#include "editor/model/QNL_FramoraController.h"

#include "platform/base/CurrentInstance.h"

namespace editor {

namespace {
using Current = platform::CurrentInstance<QNL_FramoraController>;
}

QNL_FramoraController* QNL_FramoraController::defaultFramoraController() { return Current::get(); }

void QNL_FramoraController::resetDefaultFramoraController() { Current::set(nullptr); }

std::int32_t QNL_FramoraController::currentParamBank() { return Current::get() ? Current::get()->paramBank() : 0; }

std::int32_t QNL_FramoraController::currentActionBank() { return Current::get() ? Current::get()->actionBank() : 0; }

// The slot is filled before the derived panel is built, so the pure virtual bank getters must not
// be reached through it until then.
QNL_FramoraController::QNL_FramoraController() { Current::set(this); }

QNL_FramoraController::~QNL_FramoraController()
{
    Current::release(this);
}

} // namespace editor
