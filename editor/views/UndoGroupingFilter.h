// UndoGroupingFilter: every mouse press, release, double click and key
// press of the application runs as one user event of the controller
// (QNLController::userEvent), so that whatever it changes is one undo step.
// An application event filter, made once after the QApplication; main
// thread only.
#pragma once

#include <QObject>

namespace editor::views {

class UndoGroupingFilter : public QObject {
    Q_OBJECT

public:
    explicit UndoGroupingFilter(QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool delivering_ = false;
};

} // namespace editor::views
