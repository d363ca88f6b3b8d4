// QNLActionEditorView: the base of every action editor of the inspector.
// An editor works on the inspector's edited-action container; the base
// fixes how it learns that the inspected action changed, how it reports an
// edit and how it locks.
//
// - "QNLNewActionSelected" runs updateForNewAction(), on every editor of
//   every page, shown or not.
// - A control of the editor reports a change with handleActionParameterChange
//   (its tag says which control it is): updateActionWithDataFromSender,
//   then actionEdited, which the inspector takes as actionParameterChanged.
// - "QNLLockStateChange" locks every control of the editor at any depth;
//   unlocking gives each control back the state it had, so controls that
//   the editor disabled for their own reasons stay disabled.
//
// Subclasses supply the three hooks; the base logs that they are missing
// and actionType() reads 0, which matches no action. Main thread only; an
// editor observes the default notification centre for its lifetime.
#pragma once

#include <QWidget>

class QCheckBox;
class QVBoxLayout;

#include <cstdint>

namespace editor::inspector {

class QNLActionContainer;

class QNLActionEditorView : public QWidget {
    Q_OBJECT
public:
    QNLActionEditorView(QNLActionContainer& container, QWidget* parent = nullptr);
    ~QNLActionEditorView() override;

    QNLActionContainer& action() const { return container_; }
    bool isLocked() const { return locked_; }
    void setLocked(bool locked);

    // The hooks.
    virtual void updateActionWithDataFromSender(int tag);
    virtual void updateForNewAction();
    virtual std::int32_t actionType() const;

    void handleActionParameterChange(int tag);
    // Every widget of `views` and below: disabled when `locked`.
    static void setLockStateForSubviews(bool locked, const QList<QWidget*>& views);

Q_SIGNALS:
    // The container's action was edited, made or removed.
    void actionEdited();

protected:
    // The one child that holds the editor's controls, in a column: the lock
    // disables it, so each control inside keeps its own enabled state.
    QWidget* contentView() const { return content_; }
    QVBoxLayout* contentLayout() const { return contentLayout_; }
    // A check box of `tag` added to the column; the user's click on it is
    // reported as a change of that tag (setting it from code is not).
    QCheckBox* addCheckBox(const QString& title, int tag);

private:
    QNLActionContainer& container_;
    QWidget* content_ = nullptr;
    QVBoxLayout* contentLayout_ = nullptr;
    bool locked_ = false;
};

} // namespace editor::inspector
