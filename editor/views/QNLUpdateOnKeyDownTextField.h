// QNLUpdateOnKeyDownTextField: a text field that reports every key press
// and the start of every edit, after the field has handled it: the
// application-port sheet selects its "will connect" choice as soon as the
// user types.
#pragma once

#include <QLineEdit>

#include <functional>

namespace editor::views {

class QNLUpdateOnKeyDownTextField : public QLineEdit {
    Q_OBJECT

public:
    using QLineEdit::QLineEdit;

    // Runs after each key press and when editing begins (the focus comes).
    std::function<void()> appPortChanged;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    void report();
};

} // namespace editor::views
