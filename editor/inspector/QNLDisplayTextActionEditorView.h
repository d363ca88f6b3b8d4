// QNLDisplayTextActionEditorView: the "TEXT" tab of the display pages, the
// editors of custom display text. A check box (tag 2) switches the text on
// and off; the text entry (tag 3) is one field for an LCD line and a column
// of line fields (`linesText`, cell tags 0 to n - 1) for an LCD button,
// whose lines are joined with line feeds. Entering a text checks the box.
//
// Every change builds a new function with no owning control and puts it
// into the container (or none, which deletes the display's function); the
// inspector gives it its display when it posts. The abstract classes make
// nothing: their creation hook logs and returns none.
#pragma once

#include "editor/inspector/QNLActionEditorView.h"

#include <memory>
#include <vector>

class QString;

namespace editor {
class QNLAction;
} // namespace editor

class QCheckBox;
class QLineEdit;

namespace editor::inspector {

class QNLDisplayTextActionEditorView : public QNLActionEditorView {
    Q_OBJECT
public:
    static constexpr int kTextCheckBoxTag = 2;
    static constexpr int kTextEntryTag = 3;

    void updateActionWithDataFromSender(int tag) override;
    void updateForNewAction() override;

    // A new function from the entry's text, or none.
    virtual std::unique_ptr<QNLAction> makeCustomTextDisplayAction() const;

    QCheckBox* textCheckBox() const { return textCheckBox_; }

protected:
    explicit QNLDisplayTextActionEditorView(QNLActionContainer& container, QWidget* parent = nullptr);

    // The entry's text, and showing a stored one ("" empties the entry).
    virtual QString enteredText() const = 0;
    virtual void showText(const QString& text) = 0;
    // Showing the editor's tab shows the container's function again: another
    // tab may have replaced it since.
    void showEvent(QShowEvent* event) override;

private:
    QCheckBox* textCheckBox_ = nullptr;
};

// 0x100001: one line of text.
class QNLLCDDisplayTextActionEditorView : public QNLDisplayTextActionEditorView {
    Q_OBJECT
public:
    explicit QNLLCDDisplayTextActionEditorView(QNLActionContainer& container, QWidget* parent = nullptr);

    std::int32_t actionType() const override;
    std::unique_ptr<QNLAction> makeCustomTextDisplayAction() const override;

    QLineEdit* textField() const { return textField_; }

protected:
    QString enteredText() const override;
    void showText(const QString& text) override;

private:
    QLineEdit* textField_ = nullptr;
};

// The lines of an LCD button, one field per line. No page shows it on its
// own: the two subclasses say which function a text becomes.
class QNLLCDButtonDisplayTextActionEditorView : public QNLDisplayTextActionEditorView {
    Q_OBJECT
public:
    static constexpr int kLines = 3;

    // The fields of lines 0 to n - 1, in tag order.
    const std::vector<QLineEdit*>& linesText() const { return linesText_; }

protected:
    explicit QNLLCDButtonDisplayTextActionEditorView(QNLActionContainer& container, QWidget* parent = nullptr);

    // The lines joined by line feeds, none after the last; empty lines count.
    QString enteredText() const override;
    // Line i in field i; fields without a line are emptied, lines beyond
    // the last field are not shown.
    void showText(const QString& text) override;

private:
    std::vector<QLineEdit*> linesText_;
};

// 0x100601: the LCD buttons of the unit with rows of LCD buttons.
class QNLSpanloLCDButtonDisplayTextActionEditorView : public QNLLCDButtonDisplayTextActionEditorView {
    Q_OBJECT
public:
    explicit QNLSpanloLCDButtonDisplayTextActionEditorView(QNLActionContainer& container, QWidget* parent = nullptr);

    std::int32_t actionType() const override;
    std::unique_ptr<QNLAction> makeCustomTextDisplayAction() const override;
};

// 0x101001: the panel's LCD buttons.
class QNLFramoraLCDButtonDisplayTextActionEditorView : public QNLLCDButtonDisplayTextActionEditorView {
    Q_OBJECT
public:
    explicit QNLFramoraLCDButtonDisplayTextActionEditorView(QNLActionContainer& container, QWidget* parent = nullptr);

    std::int32_t actionType() const override;
    std::unique_ptr<QNLAction> makeCustomTextDisplayAction() const override;
};

} // namespace editor::inspector
