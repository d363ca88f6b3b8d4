#include "editor/model/QNL_FramoraController.h"

namespace editor {

namespace {
QNL_FramoraController* gDefault = nullptr;
}

QNL_FramoraController* QNL_FramoraController::defaultFramoraController() { return gDefault; }

void QNL_FramoraController::resetDefaultFramoraController() { gDefault = nullptr; }

std::int32_t QNL_FramoraController::currentParamBank() { return gDefault ? gDefault->paramBank() : 0; }

std::int32_t QNL_FramoraController::currentActionBank() { return gDefault ? gDefault->actionBank() : 0; }

QNL_FramoraController::QNL_FramoraController() { gDefault = this; }

QNL_FramoraController::~QNL_FramoraController()
{
    if (gDefault == this)
        gDefault = nullptr;
}

} // namespace editor
