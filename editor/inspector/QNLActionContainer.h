// QNLActionContainer: the inspector's edited action, the one object that
// every action editor works on. The inspector fills it with a copy of the
// inspected object's action; editors change that copy in place or replace
// it by an action of their own kind, and the application controller takes
// it (editedAction()) when it stores an edit. The container owns its
// action; it is empty when the inspected object has none.
//
// Main thread only, like the inspector that owns it.
#pragma once

#include "editor/app/QNLController.h"
#include "editor/model/QNLAction.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace editor::inspector {

class QNLActionContainer : public QNLEditedActionSource {
public:
    // `initWithAction:`; the inspector makes it empty.
    explicit QNLActionContainer(std::unique_ptr<QNLAction> action = nullptr);

    QNLAction* action() const { return action_.get(); }
    void setAction(std::unique_ptr<QNLAction> action);
    // The action, leaving the container empty: an editor that changes it
    // in place puts the same object back.
    std::unique_ptr<QNLAction> takeAction() { return std::move(action_); }
    // The action as its concrete class A when it is one, else none: what
    // an editor edits in place.
    template <class A>
    A* actionAs() const
    {
        return dynamic_cast<A*>(action_.get());
    }

    // Forwarded to the action; 0, none and none without one.
    std::int32_t actionType() const;
    std::optional<std::string> editorTabID() const;
    std::optional<std::string> actionDescriptor() const;

    const QNLAction* editedAction() const override { return action_.get(); }

private:
    std::unique_ptr<QNLAction> action_;
};

} // namespace editor::inspector
