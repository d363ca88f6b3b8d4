// QNLNULLAction: "no action" where an object is needed (undo records and
// the action messages to the driver). Its archive holds only
// "QNLActnType" = 7, which no factory turns back into an object.
#pragma once

#include "editor/model/QNLAction.h"

namespace editor {

class QNLNULLAction : public QNLAction {
public:
    explicit QNLNULLAction(QNLControl* control = nullptr) : QNLAction(control) {}
    std::unique_ptr<QNLAction> clone() const override { return std::make_unique<QNLNULLAction>(*this); }
    std::int32_t actionType() const override;
};

} // namespace editor
